/*
 * Builds the web access options page and carries out what the user does on it. OnInit fills the
 * controls from the stored settings and records, and OnCommand routes each control to its action,
 * then lets UpdateControls enable or grey the rest. Server switches and account deletions take
 * effect at once, while the checks in the account list wait for OnOK. m_ids and m_loadedChecks run
 * parallel to the list rows, so FillAccounts must rebuild all three together. OnInit also claims
 * the current-page pointer and the engine's progress windows, which OnDestroy or the destructor
 * gives back.
 */
#include "app/settings/WebAccessOptionsPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/records/BusinessFolders.h"
#include "app/settings/BusinessFoldersOffer.h"
#include "app/settings/EngineProgress.h"
#include "app/settings/LWebAccountDialog.h"
#include "app/settings/LWebRoutingDialog.h"
#include "app/settings/WebRouting.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebServerControl.h"

const char* const kWebAccessPublicWarning =
    "インターネットからこのWebサーバーに接続できるようになります。通信は暗号化されません。有効にしますか？";
const char* const kWebAccessWizardIncomplete =
    "ルーティングウィザードが完了しませんでした。再度ウィザードを実行し、接続が正しく行われていることを確認してください。";

namespace {

// Null until the main window installs it, so it is tested before each call.
void (*g_notifySettingsChanged)() = nullptr;
// Set by OnInit and cleared only by the page it points to, so the end of an older page does not
// drop a newer one.
WebAccessOptionsPage* g_currentPage = nullptr;

constexpr char kTestedText[] = "ネットワークは正しく設定されています";
constexpr char kUntestedText[] =
    "現在の構成はテストされていません。「Webルーティングとテスト用ウィザードを実行」ボタンをクリックし、"
    "テストを行ってください。";
// Red marks a stored routing error, an untested configuration and the folder lines; green is kept
// for a tested configuration.
constexpr LRGBColor kRed = LRGBColor::FromBytes(0xCC, 0x00, 0x00);
constexpr LRGBColor kDarkGreen = LRGBColor::FromBytes(0x3A, 0x7D, 0x1A);
constexpr LRGBColor kLinkBlue = LRGBColor::FromBytes(0x00, 0x00, 0xEE);

// The order matters to FillAccounts: column 0 shows the record's id, which is the address, and
// column 1 the display name.
const LVColDynamicGlobal kAccountColumns[] = {
    {"アカウントの電子メール", 30, 0, true},
    {"アカウント名", 24, 0, true},
    {},
};

// A missing or empty value and exactly "0" count as off; other text, such as "1", counts as on.
bool IsOn(const char* section, const char* key) {
    char text[260] = {};
    LUserSettingsGetString(section, key, "", text);
    return text[0] && strcmp(text, "0") != 0;
}

// The work that OnPublicCommand runs under the progress window. The public port goes in as stored
// and the wizard may change it through the pointer. This function stores it only on result 0, so a
// stopped or failed run does not write a port here.
int WizardWork(LTaskMonitor& monitor) {
    int port = int(WebServerGetPort());
    int publicPort = WebServerGetPublicPort();
    int result = WebRoutingCurrent().runWizard(monitor, port, &publicPort);
    if (result == 0) {
        // Room for any 32-bit number: "-2147483648" takes 11 characters and the terminator.
        char text[16];
        snprintf(text, sizeof text, "%d", publicPort);
        LSettingsSetUserString("WebServer", "AutoRouting", "1");
        LSettingsSetUserString("WebServer", "PublicPort", text);
    }
    return result;
}

void SelectRow(LWindow* window, int row) {
    if (LListViewControl* list = window->GetListView(kWebAccessAccountsId)) list->SelectOnlyRow(row, true);
}

}  // namespace

void WebAccessSetSettingsChangedNotifier(void (*notify)()) { g_notifySettingsChanged = notify; }

// Every place is an offset from x and y, so moving y once shifts both groups together. The
// position of the folder lines is settled here; ShowFolderState later changes only their texts,
// colours and the button's visibility.
void LayoutWebAccessPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    // While a folder fails, the offer to make it private comes first, where a laptop's
    // screen shows it without scrolling; otherwise its (empty) lines wait at the end.
    bool failing = !BusinessFoldersFind().empty();
    // Below the account group: with y = 0 that group ends at 399 + 242 = 641 and the offer starts
    // at 651.
    int offerY = y + 651;
    // offerY is taken before y moves. With y = 0 the offer covers 14 to 82 (14 + 26 + 42), and the
    // first group then starts at 78 + 14 = 92.
    if (failing) {
        offerY = y + 14;
        y += 78;
    }
    window->CreateGroupBoxAtRect(10001, "ブラウザアクセス", x + 18, y + 14, 604, 375);
    // The wide controls of the group share the right edge x + 608: 30 + 578 here, 220 + 388 for
    // the address links, 156 + 452 for the status.
    window->CreateCheckBox(kWebAccessEnabledId, "ローカルネットワーク上でOrvantaにアクセス可能にする", x + 30, y + 40,
                           578, 21);
    window->CreateStaticTextAtRect(kWebAccessLocalLabelId, "ローカルネットワーク：", style, x + 54, y + 66, 160, 29);
    // The links end with the other controls of the group, inside the page's width (they
    // used to reach 20 points past it, which made the page scroll sideways).
    window->CreateHyperLinkAligned(kWebAccessLocalLinkId, "", "", 0, x + 220, y + 66, 388, 25);
    window->CreateCheckBox(kWebAccessPublicId, "インターネットからOrvantaにアクセス可能にする（クラウドアクセス）",
                           x + 30, y + 123, 578, 21);
    window->CreateStaticTextAtRect(kWebAccessPublicLabelId, "インターネット：", style, x + 54, y + 149, 160, 29);
    // Only a placeholder target: ShowRoutingStatus sets the text and the address of both links
    // once the page is built.
    window->CreateHyperLinkAligned(kWebAccessPublicLinkId, "", "http://", 0, x + 220, y + 149, 388, 25);
    window->CreatePushButton(kWebAccessWizardId, "Webのルーティングとテスト用ウィザードを実行", x + 30, y + 206, 578, 21);
    window->CreateStaticTextAtRect(kWebAccessStatusLabelId, "現在の状態：", style, x + 30, y + 238, 120, 21);
    // The status is a sentence or two: it wraps over its lines, never cut in the middle.
    window->CreateStaticTextAtRect(kWebAccessStatusId, kTestedText, style, x + 156, y + 238, 452, 55);
    // This label and its link are shown only while a stored routing error names an article.
    window->CreateStaticTextAtRect(kWebAccessKbLabelId, "設定に関する詳細：", style, x + 30, y + 305, 120, 21);
    window->CreateHyperLinkAtRect(kWebAccessKbLinkId, "", "", x + 156, y + 305, 320, 21);
    window->CreatePushButton(kWebAccessRoutingId, "詳細ルーティング...", x + 320, y + 353, 288, 21);
    window->CreateGroupBoxAtRect(10027, "Webアカウント", x + 18, y + 399, 604, 242);
    LListFlags flags;
    flags.noHorizontalScroller = true;
    window->CreateListViewAtRect(kWebAccessAccountsId, flags, x + 30, y + 425, 578, 170);
    window->InitListViewColumns(kWebAccessAccountsId, kAccountColumns);
    // The check is the account's enabled state; a change stays in the list until OnOK stores it.
    window->SetListViewCheckboxes(kWebAccessAccountsId);
    window->SetListViewCheckboxHeader(kWebAccessAccountsId, "有効にする");
    // Three buttons with gaps of 6 across the list's width: 30 to 218, 224 to 413 and 419 to 608.
    window->CreatePushButton(kWebAccessAddId, "追加...", x + 30, y + 605, 188, 21);
    window->CreatePushButton(kWebAccessDeleteId, "削除", x + 224, y + 605, 189, 21);
    window->CreatePushButton(kWebAccessEditId, "編集...", x + 419, y + 605, 189, 21);
    window->CreateStaticTextAtRect(kWebAccessFoldersId, "", style, x + 18, offerY, 410, 21);
    // A folder's path may take two lines.
    window->CreateStaticTextAtRect(kWebAccessFolderId, "", style, x + 18, offerY + 26, 604, 42);
    window->CreatePushButton(kWebAccessMakePrivateId, kBusinessFoldersMakePrivate, x + 434, offerY, 188, 21);
}

WebAccessOptionsPage* WebAccessOptionsPage::Current() { return g_currentPage; }

// Both checks are taken from the settings and nothing is stored. The Internet check needs both
// switches on, so it never shows as set beside a server that is off.
void WebAccessOptionsPage::ShowWebServerState() {
    SetCheck(kWebAccessEnabledId, WebServerIsEnabled() ? 1 : 0);
    SetCheck(kWebAccessPublicId, WebServerIsEnabled() && WebServerIsPublic() ? 1 : 0);
    UpdateControls();
}

// Gives back the same claims as OnDestroy, for a page that ends without it. The comparisons leave
// alone a page or progress owner that has taken over since.
WebAccessOptionsPage::~WebAccessOptionsPage() {
    if (g_currentPage == this) g_currentPage = nullptr;
    if (EngineProgressGetOwner() == GetViewHandle()) EngineProgressSetOwner(0);
}

// The order counts: the list is filled before its first row is selected, and UpdateControls comes
// last because it reads the checks and the selection set here.
void WebAccessOptionsPage::OnInit() {
    LPreferencesPage::OnInit();
    g_currentPage = this;
    // The engine's start and stop show their progress over this page while it exists.
    EngineProgressSetOwner(GetViewHandle());
    // The links start empty. ShowRoutingStatus below fills in the two addresses, and the
    // knowledge-base link only when there is an article.
    SetHyperLinkText(kWebAccessLocalLinkId, "");
    SetHyperLinkText(kWebAccessPublicLinkId, "");
    SetHyperLinkText(kWebAccessKbLinkId, "");
    SetHyperLinkColor(kWebAccessLocalLinkId, kLinkBlue);
    SetHyperLinkColor(kWebAccessPublicLinkId, kLinkBlue);
    SetCheck(kWebAccessEnabledId, WebServerIsEnabled() ? 1 : 0);
    SetCheck(kWebAccessPublicId, WebServerIsPublic() ? 1 : 0);
    // A change of selection arrives in OnCommand, where its case does nothing but reach the
    // UpdateControls at the end. That is what enables the delete and edit buttons.
    SetListViewSelectionCommand(kWebAccessAccountsId, kWebAccessSelectionCommand);
    // A double click sends the edit button's own id, so both take the same path through
    // EditSelected.
    SetListViewDoubleClickCommand(kWebAccessAccountsId, kWebAccessEditId);
    ShowRoutingStatus();
    FillAccounts();
    if (GetListViewRowCount(kWebAccessAccountsId) > 0) SelectRow(this, 0);
    ShowFolderState();
    UpdateControls();
}

// Both lines come from BusinessFoldersWebLines. An empty first line means there is nothing to
// offer, and the button is hidden with it.
void WebAccessOptionsPage::ShowFolderState() {
    LStringLongTemplate<char> first, second;
    BusinessFoldersWebLines(first, second);
    SetControlText(kWebAccessFoldersId, first.GetText());
    SetControlText(kWebAccessFolderId, second.GetText());
    SetControlTextColor(kWebAccessFoldersId, kRed);
    SetControlTextColor(kWebAccessFolderId, kRed);
    ShowControl(kWebAccessMakePrivateId, first.GetLength() > 0);
}

// The claims are released before the base class does its own part, while the page's view handle
// can still be compared with the progress owner.
void WebAccessOptionsPage::OnDestroy() {
    if (g_currentPage == this) g_currentPage = nullptr;
    if (EngineProgressGetOwner() == GetViewHandle()) EngineProgressSetOwner(0);
    LPreferencesPage::OnDestroy();
}

// Works from the checks on the screen, not from the settings, so it has to run after each change
// to a check or to the selection. Deleting takes one or more rows, editing exactly one: with three
// selected only the delete button is enabled.
void WebAccessOptionsPage::UpdateControls() {
    bool on = GetCheck(kWebAccessEnabledId);
    bool publicOn = GetCheck(kWebAccessPublicId);
    for (int id : {kWebAccessLocalLabelId, kWebAccessLocalLinkId, kWebAccessRoutingId}) EnableControl(id, on);
    for (int id : {kWebAccessPublicLabelId, kWebAccessPublicLinkId, kWebAccessWizardId, kWebAccessStatusLabelId,
                   kWebAccessStatusId, kWebAccessKbLinkId})
        EnableControl(id, publicOn);
    int selected = GetListViewSelectedCount(kWebAccessAccountsId);
    EnableControl(kWebAccessDeleteId, selected > 0);
    EnableControl(kWebAccessEditId, selected == 1);
}

// A stored routing error wins over the "Tested" setting, which is read only when there is no
// error. The two address links are refreshed in either case, since the port or the routing may
// have changed.
void WebAccessOptionsPage::ShowRoutingStatus() {
    char error[260];
    int article = 0;
    if (RoutingSetError(error, &article)) {
        SetControlText(kWebAccessStatusId, error);
        SetControlTextColor(kWebAccessStatusId, kRed);
        // Article 0 means the error has no article of its own; the label and the link are then
        // hidden.
        bool link = article != 0;
        if (link) {
            char url[260];
            MakeKnowledgeBaseUrl(url, article);
            SetHyperLinkText(kWebAccessKbLinkId, url);
            SetHyperLinkURL(kWebAccessKbLinkId, url);
        }
        ShowControl(kWebAccessKbLabelId, link);
        ShowControl(kWebAccessKbLinkId, link);
    } else {
        bool tested = IsOn("Routing", "Tested");
        SetControlText(kWebAccessStatusId, tested ? kTestedText : kUntestedText);
        SetControlTextColor(kWebAccessStatusId, tested ? kDarkGreen : kRed);
        ShowControl(kWebAccessKbLabelId, false);
        ShowControl(kWebAccessKbLinkId, false);
    }
    char address[260], url[300];
    WebServerLocalAddressText(address);
    snprintf(url, sizeof url, "http://%s", address);
    SetHyperLinkText(kWebAccessLocalLinkId, url);
    SetHyperLinkURL(kWebAccessLocalLinkId, url);
    WebServerPublicAddressText(address);
    snprintf(url, sizeof url, "http://%s", address);
    SetHyperLinkText(kWebAccessPublicLinkId, url);
    SetHyperLinkURL(kWebAccessPublicLinkId, url);
}

// Reads the records afresh and rebuilds the rows together with m_ids and m_loadedChecks. The
// selection is not kept, so callers that need one select a row afterwards.
void WebAccessOptionsPage::FillAccounts() {
    DeleteAllListViewRows(kWebAccessAccountsId);
    struct Account {
        std::string id, name;
        bool enabled;
    };
    std::vector<Account> accounts;
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord record;
    // The enumerator binds the first record when it is made, and an unbound record ends the loop.
    // An empty table therefore gives an empty list.
    for (LRecordEnumerator records(table, record); record.IsBound(); records.Next(record)) {
        char name[260];
        record.GetString("DisplayName", "", name);
        accounts.push_back({record.GetId(), name, WebAccountIsEnabled(record)});
    }
    // The comparison is by bytes, so an id starting with "B" comes before one starting with "a".
    std::sort(accounts.begin(), accounts.end(), [](const Account& a, const Account& b) { return a.id < b.id; });
    // Both must be empty before the loop: the size of m_ids is used as the number of the next row,
    // starting at 0.
    m_ids.clear();
    m_loadedChecks.clear();
    for (const Account& a : accounts) {
        int row = AddListViewRow(kWebAccessAccountsId, a.id.c_str(), -1, uint64_t(m_ids.size()));
        ListSetItemText(kWebAccessAccountsId, row, 1, a.name.c_str());
        SetListViewRowChecked(kWebAccessAccountsId, row, a.enabled);
        m_ids.push_back(a.id);
        m_loadedChecks.push_back(a.enabled);
    }
}

// Compares each row's check with the one loaded and stores only the differences. It always returns
// true, so nothing here keeps the dialog open.
bool WebAccessOptionsPage::OnOK() {
    for (int row = 0; row < GetListViewRowCount(kWebAccessAccountsId) && size_t(row) < m_ids.size(); row++) {
        bool checked = IsListViewRowChecked(kWebAccessAccountsId, row);
        // Only what the user changed: another writer's change of another row stays.
        if (checked == m_loadedChecks[size_t(row)]) continue;
        // Opened for each changed row, so a list without changes opens no table at all.
        LRecordTable table;
        WebAccountsOpenTable(table);
        // An account deleted meanwhile is not made again.
        if (!table.RecordExists(m_ids[size_t(row)].c_str())) continue;
        table.UpdateRecordWith(m_ids[size_t(row)].c_str(), [checked](LRecord& record) {
            record.SetString("Enabled", checked ? "1" : "0");
            return true;
        });
        // Sessions are ended after "0" has been written, because the account must already count as
        // disabled when they are judged.
        if (!checked) WebAccountEndRefusedSessions(m_ids[size_t(row)].c_str());
        // The new state becomes the one to compare with, so a further OnOK does not store the row
        // again.
        m_loadedChecks[size_t(row)] = checked;
    }
    return true;
}

void WebAccessOptionsPage::OnHelp() { OpenKnowledgeBaseArticle(10233); }

// Serves the Internet check, the wizard button and the end of the routing dialog. With the check
// off it stores that and stops; with it on it asks if needed, switches the server on, runs the
// wizard and shows the outcome. The wizard's result is 0 when it finished, 1 when the user stopped
// it and 2 when it could not finish.
void WebAccessOptionsPage::OnPublicCommand() {
    if (!GetCheck(kWebAccessPublicId)) {
        LSettingsSetUserString("WebServer", "PublicEnabled", "0");
        ShowRoutingStatus();
        return;
    }
    // Access from the Internet is unencrypted: it is switched on only once confirmed.
    if (!WebServerIsPublic() &&
        !WebAccessConfirm(GetViewHandle(), kWebAccessPublicWarning, "Webアクセス", "キャンセル", "有効にする")) {
        // Nothing has been stored yet, so taking the check back undoes the whole request.
        SetCheck(kWebAccessPublicId, 0);
        UpdateControls();
        return;
    }
    // Access from the Internet needs the server itself, so both switches are on before the wizard
    // tests the connection. A wizard that stops or fails does not switch them off again here.
    SetCheck(kWebAccessEnabledId, 1);
    WebServerSetEnabled(true);
    LSettingsSetUserString("WebServer", "PublicEnabled", "1");
    // The problem shown after the run is this run's: an earlier one is set aside, and
    // comes back only when the user stops the wizard.
    char earlier[260];
    int earlierArticle = 0;
    bool hadProblem = RoutingSetError(earlier, &earlierArticle);
    RoutingClearError();
    int result = EngineProgressRunOver(GetViewHandle(), "ルーティングウィザードを起動", WizardWork);
    char problem[260];
    int article = 0;
    // The earlier error returns only if this run stored none. With error A set aside, stopping the
    // wizard brings A back, but if the run stored B before it was stopped, B stays.
    if (result == 1 && hadProblem && !RoutingSetError(problem, &article)) RoutingStoreError(earlier, earlierArticle);
    // A wizard that could not finish stores why (no router, a closed port, the test
    // service out of reach); the page's own text stands in only when it stored nothing.
    if (result == 2 && !RoutingSetError(problem, &article)) RoutingStoreError(kWebAccessWizardIncomplete, 0);
    ShowRoutingStatus();
    UpdateControls();
    // The user asked for the test: what stopped it is said at once, not only in the status.
    if (result == 2) ShowRoutingProblem(GetViewHandle(), true);
    if (g_notifySettingsChanged) g_notifySettingsChanged();
}

// The first selected row is remembered before the list is rebuilt, because the refill loses the
// selection.
void WebAccessOptionsPage::DeleteSelected() {
    int first = GetListViewFirstSelectedRow(kWebAccessAccountsId);
    if (first < 0) return;
    if (!WebRoutingAsk(GetViewHandle(), "選択したユーザーを削除します。よろしいですか？", "削除する", "削除", "いいえ"))
        return;
    bool keptLast = false;
    // Only records are deleted in this loop; rows and m_ids stay as they are until FillAccounts,
    // so the row numbers keep matching.
    for (int row = 0; row < GetListViewRowCount(kWebAccessAccountsId) && size_t(row) < m_ids.size(); row++) {
        if (!IsListViewRowSelected(kWebAccessAccountsId, row)) continue;
        // Asked account by account: of several administrators chosen, the last stays.
        const char* id = m_ids[size_t(row)].c_str();
        // The question sees the deletions already made. If the only two administrators are
        // selected, the first is deleted and the second is kept; the message then appears once,
        // after the loop.
        if (WebAccountIsLastAdministrator(id)) keptLast = true;
        else WebAccountDelete(id);
    }
    if (keptLast) LMessageBoxOK(GetViewHandle(), kWebLastAdministratorText, "削除");
    FillAccounts();
    int count = GetListViewRowCount(kWebAccessAccountsId);
    // Selects the row that moved into the gap, or the last one. With rows 3 and 4 of five deleted,
    // first is 3 and count is 3, so row 2 is selected.
    if (count > 0) SelectRow(this, first < count ? first : count - 1);
}

// The list is read again however the dialog ended, and the selection is restored by row number,
// not by account.
void WebAccessOptionsPage::EditSelected() {
    int row = GetListViewFirstSelectedRow(kWebAccessAccountsId);
    if (row < 0 || size_t(row) >= m_ids.size()) return;
    LWebAccountDialog dialog(m_ids[size_t(row)].c_str());
    dialog.Run(GetViewHandle());
    FillAccounts();
    if (row < GetListViewRowCount(kWebAccessAccountsId)) SelectRow(this, row);
}

// Cases that break end in UpdateControls, so the handlers need not care about greying. Unknown ids
// go to the base class and return without it.
void WebAccessOptionsPage::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kWebAccessEnabledId: {
        bool on = GetCheck(kWebAccessEnabledId);
        // Switching the server off also withdraws access from the Internet, so switching it on
        // again later does not open it to the outside without a new confirmation.
        if (!on) {
            SetCheck(kWebAccessPublicId, 0);
            LSettingsSetUserString("WebServer", "PublicEnabled", "0");
        }
        WebServerSetEnabled(on);
        break;
    }
    case kWebAccessRoutingId: {
        LWebRoutingDialog dialog;
        dialog.Run(GetViewHandle());
        ShowRoutingStatus();
        if (g_notifySettingsChanged) g_notifySettingsChanged();
        // The changed routing still has to be tested: with the Internet check on, this goes on to
        // the wizard.
        OnPublicCommand();
        break;
    }
    case kWebAccessPublicId:
    case kWebAccessWizardId:
        OnPublicCommand();
        break;
    case kWebAccessAddId: {
        // A null id asks for a new account; the list is read again only when the dialog reports
        // success.
        LWebAccountDialog dialog(nullptr);
        if (dialog.Run(GetViewHandle())) FillAccounts();
        break;
    }
    case kWebAccessDeleteId:
        DeleteSelected();
        break;
    case kWebAccessEditId:
        EditSelected();
        break;
    case kWebAccessSelectionCommand:
        break;
    case kWebAccessMakePrivateId:
        // The offer may have changed the folders, so the lines and the button are worked out
        // again.
        BusinessFoldersOfferPrivate(GetViewHandle());
        ShowFolderState();
        break;
    default:
        LPreferencesPage::OnCommand(id, extraDetail);
        return;
    }
    UpdateControls();
}
