/*
 * Edits what invoices, estimates and purchase orders show and how invoices are numbered, kept in
 * the "Invoice" and "Options" records of the business's "Misc" folder. OnInit fills the controls
 * from them, and OnOK validates, copies new seal pictures and then writes both records. Custom
 * fields are edited in place in a list, where LCustomFieldColumnHandler checks each name and
 * reports to the page. A name that is too long is put back later, by a posted command. Switching a
 * seal box can change the template style at once, before OnOK.
 */
#include "app/settings/LInvoiceContentOptionsPage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/CustomFieldNames.h"
#include "app/records/LProfile.h"
#include "app/render/BusinessPictures.h"
#include "app/render/CustomTemplate.h"
#include "app/render/TemplateRecord.h"
#include "app/settings/DocumentOptionsPage.h"
#include "app/settings/OptionsTabStrip.h"
#include "app/settings/TemplateChoice.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The two place words are also data: OnOK compares a row's second cell with kTop to decide which
// stored list the names go to.
constexpr const char* kTop = "上";
constexpr const char* kBottom = "下";
constexpr const char* kStampTip =
    "印鑑のデジタル画像を使う場合は画像を選択してください。空の検印欄を使う場合は画像を選択する必要はありません。";
constexpr const char* kNumberTip = "入力した数値は大きすぎます。別の数値を入力してください。";
// Stays below the largest 32-bit int, 2147483647, so that OnOK can store the number as an int
// without loss.
constexpr long long kNumberMax = 2000000000LL;

const LVColDynamicGlobal kColumns[] = {
    {"カスタム設定", 20, 0, true}, {"上/下", 12, 0, false}, {nullptr, -1, 0, false}};
// Column 0 is edited as text and column 1 through a pull-down list; the -1 row ends the table.
const LVExtCol kEditColumns[] = {{0, kLVExtEditText}, {1, kLVExtPullDown}, {-1, 0}};

// Ties a check box to its settings key and to the value that counts while the key has never been
// stored.
struct Check {
    int id;
    const char* key;
    int defaultValue;
};
// Stored in "Misc"/"Invoice" as "1"/"0".
const Check kChecks[] = {{10009, "PrintDueDate", 1},   {10004, "PrintSalesperson", 1},
                         {10005, "HideBillShipLabels", 0}, {10007, "HideBillLabelSameAsShip", 1},
                         {10010, "PaidWatermark", 1},  {10011, "OverdueWatermark", 1},
                         {10012, "CopyWatermark", 0},  {10013, "RemittanceSlip", 0},
                         {10002, "ShowItemCode", 1},   {10006, "InvoiceCommentsReplaceText", 0}};

// One seal box: the ids of its check box, file field and browse button, and the keys of its two
// settings. The index in kStamps is the slot number used by StoredStamp and BrowseStamp.
struct Stamp {
    int box, file, browse;
    const char* enabledKey;
    const char* pathKey;
};
const Stamp kStamps[3] = {{10025, 10026, 10027, "LeftStampEnabled", "LeftStampPath"},
                          {10029, 10030, 10031, "MiddleStampEnabled", "MiddleStampPath"},
                          {10033, 10034, 10035, "RightStampEnabled", "RightStampPath"}};

// The position in the list is the stored value, 0 for left, 1 for centre and 2 for right, so a new
// order would change the meaning of saved settings. The same holds for kSizes.
const char* const kAlignments[] = {"左", "中央", "右", nullptr};
const char* const kSizes[] = {"標準", "小", nullptr};

StampFileChooser g_chooser = nullptr;

// A null or empty path, a folder and a path that cannot be examined all give false.
bool IsRegularFile(const char* path) {
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// "/a/seal.png" gives "seal.png", and "/a/" gives "", which OnOK takes as no picture. The result
// points into path, so it lives no longer than that text.
const char* FileNameOf(const char* path) {
    const char* last = path;
    for (const char* p = path; *p; p++)
        if (*p == '/') last = p + 1;
    return last;
}

// The stored path of a stamp as it may be opened, repaired when its file moved to the
// shared Images folder; "" for one outside it.
void StoredStamp(LProfile* business, int slot, char (&out)[4096]) {
    // Set first, so that a business without an "Invoice" record gives an empty path.
    out[0] = 0;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord settings;
    if (!misc.OpenRecord(settings, "Invoice")) return;
    char path[kShortTextSize];
    // The record is written back only when the call reports true, so an ordinary read leaves it
    // alone.
    if (TemplateFixImagePath(settings, kStamps[slot].pathKey, path, true)) misc.WriteRecord(settings);
    snprintf(out, sizeof out, "%s", path);
}

// AddField counts on the new row being the last one.
void AppendRow(LWindow& page, const char* name, const char* place) {
    const char* texts[] = {name, place};
    if (LListViewControl* list = page.GetListView(kContentFieldsId)) list->addRow(texts, 2, -1, 0);
}

// Strips only plain spaces: "  a b " gives "a b", while tabs and ideographic spaces stay. A null
// text or one of spaces alone gives an empty string.
std::string Trimmed(const char* text) {
    std::string s = text ? text : "";
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A row may hold several names separated by commas.
void SplitNames(const char* text, std::vector<std::string>& out) {
    // "A, B,,C" gives A, B and C: each part is trimmed and empty parts are dropped. The names are
    // added after those already in out.
    std::string s = text ? text : "";
    for (size_t start = 0;;) {
        size_t comma = s.find(',', start);
        std::string name = Trimmed(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str());
        if (!name.empty()) out.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

}  // namespace

void InvoiceContentSetStampChooser(StampFileChooser chooser) { g_chooser = chooser; }
void InvoiceContentSetStampChooserIfNone(StampFileChooser chooser) {
    // A chooser that is already set is kept.
    if (!g_chooser) g_chooser = chooser;
}

void LayoutInvoiceContentPage(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags line;
    w->CreateGroupBoxAtRect(10001, "請求書、見積書、注文書のオプション", x + 18, y + 14, 644, 186);
    const struct {
        int id, top;
        const char* text;
    } checks[] = {{10002, 40, "品目欄を表示"},
                  {10003, 66, "割引欄を表示"},
                  {10004, 92, "営業担当者名を印刷"},
                  {10005, 118, "「請求先」および「送付先」のラベルを表示しない"},
                  {10006, 144, "備考欄の「%TEXT%」を実際の値や名称に置換え（詳しくはマニュアルをご覧ください）"},
                  {10007, 170, "請求先と送付先が同じ場合は送付先を非表示にする"},
                  {10009, 236, "請求書の支払い期日を印刷"},
                  {10010, 262, "支払い処理済の請求書に「支払い済み」の文字を入れる"},
                  {10011, 288, "支払い期限の過ぎた請求書に「期限超過」の文字を入れる"},
                  {10012, 314, "再発行の請求書に「コピー」の文字を入れる"},
                  {10013, 340, "請求書の下に送金伝票を添付する"}};
    for (const auto& c : checks) {
        // The second group box is made just before the first check box that belongs in it.
        if (c.id == 10009) w->CreateGroupBoxAtRect(10008, "請求書オプション", x + 18, y + 210, 644, 160);
        w->CreateCheckBox(c.id, c.text, x + 30, y + c.top, 618, 21);
    }
    w->CreateGroupBoxAtRect(10014, "請求書番号付け", x + 18, y + 380, 644, 62);
    w->CreateStaticTextAtRect(10017, "接頭番号（任意）：", style, x + 30, y + 408, 138, 21);
    w->CreateTextInputAtRect(kContentPrefixId, line, x + 176, y + 406, 145);
    w->CreateStaticTextAtRect(10018, "", style, x + 327, y + 406, 24, 21);
    w->CreateStaticTextAtRect(10020, "番号：", style, x + 357, y + 408, 138, 21);
    LEditFlags digits;
    // The field takes digits only, but OnOK still checks for an empty or too large number.
    digits.numberOnly = true;
    w->CreateTextInputAtRect(kContentNumberId, digits, x + 503, y + 406, 145);
    w->CreateGroupBoxAtRect(10021, "検印欄", x + 18, y + 452, 644, 152);
    w->CreateCheckBox(kContentStampsId, "検印欄を挿入", x + 30, y + 478, 618, 21);
    const char* const boxes[] = {"検印欄（左）", "検印欄（中）", "検印欄（右）"};
    for (int i = 0; i < 3; i++) {
        // The three rows stand 32 apart, at y + 504, y + 536 and y + 568, in the order of kStamps.
        int top = y + 504 + 32 * i;
        w->CreateCheckBox(kStamps[i].box, boxes[i], x + 54, top, 194, 21);
        w->CreateTextInputAtRect(kStamps[i].file, line, x + 254, top, 240);
        w->CreatePushButton(kStamps[i].browse, "...", x + 502, top, 56, 21);
    }
    // The controls of all three tabs are created over one another in this area; ShowTab later
    // leaves visible the ids that belong to the selected tab. A new control therefore needs an id
    // inside the range of its tab.
    w->CreateTabView(kContentTabsId, x + 18, y + 614, 644, 374);
    w->CreateStaticTextAtRect(10041,
                              "請求書の上/下部に表示する項目を追加。カンマ区切りで複数の項目を挿入できます。"
                              "入力できる文字数は半角10文字までです。",
                              style, x + 34, y + 654, 612, 46);
    LListFlags flags;
    w->CreateListViewAtRect(kContentFieldsId, flags, x + 34, y + 712, 612, 170);
    w->CreatePushButton(kContentAddFieldId, "追加", x + 34, y + 892, 303, 21);
    w->CreatePushButton(kContentDeleteFieldId, "削除", x + 343, y + 892, 303, 21);
    LEditFlags multi;
    const struct {
        int edit, label, placeLabel, align, size;
        const char* text;
    } comments[] = {{kContentNotesId, 10047, 10049, 10051, 10052, "メモ："},
                    {kContentFooterId, 10054, 10056, 10058, 10059, "フッタコメント："}};
    // Both comments use the same coordinates, since they stand on different tabs.
    for (const auto& c : comments) {
        w->CreateStaticTextAtRect(c.label, c.text, style, x + 34, y + 657, 322, 21);
        w->CreateEditView(c.edit, &multi, x + 356, y + 654, 290, 57);
        w->CreateStaticTextAtRect(c.placeLabel, "配置/フォントサイズ：", style, x + 34, y + 721, 303, 21);
        w->CreatePullDownListAtRect(c.align, x + 343, y + 721, 148, 21);
        w->CreatePullDownListAtRect(c.size, x + 497, y + 721, 149, 21);
    }
    w->CreatePushButton(kContentPreviewId, "請求書をプレビュー", x + 340, y + 998, 322, 21);
}

void LCustomFieldColumnHandler::OnFillList(int, int, int) {
    m_page->AddOpenedPullDownItem(kTop);
    m_page->AddOpenedPullDownItem(kBottom);
}

// Copies the chosen place into the cell; anything but a choice in the second column of this list
// is ignored.
void LCustomFieldColumnHandler::OnItemChosen(int listId, int row, int column, int, const char* title) {
    if (listId != m_listId || column != 1 || !title) return;
    if (LListViewControl* list = m_page->GetListView(m_listId)) list->setItemText(title, row, 1);
}

// Remembers the name the row had, for OnEndEdit to restore if the new one is refused. Column comes
// before row here, the reverse of OnEndEdit.
void LCustomFieldColumnHandler::OnBeginEdit(int listId, int column, int row) {
    m_before[0] = 0;
    // The cell as stored: the editor already holds what is being typed.
    LListViewControl* list = m_page->GetListView(m_listId);
    if (listId == m_listId && column == 0 && list) list->getCommittedItemText(m_before, row, 0);
}

// An edit ends in one of three ways: an empty name removes the row, one that is too long is
// refused, and any other is put in the cell trimmed.
void LCustomFieldColumnHandler::OnEndEdit(int listId, int row, int column, const char* text, LWindow*) {
    LListViewControl* list = m_page->GetListView(m_listId);
    if (listId != m_listId || column != 0 || !list) return;
    std::string name = Trimmed(text);
    if (name.empty()) {
        m_page->DeleteListViewRow(m_listId, row);
        // The removed row may have been the selected one, so the delete button's state is worked
        // out again.
        m_page->OnListSelectionChanged();
        return;
    }
    // The limit counts bytes of the whole cell, commas included; a Japanese character in UTF-8
    // usually takes three.
    if (name.size() > size_t(kCustomFieldNameBytes)) {
        // The name the row had comes back once the list has taken the edit.
        m_page->RefuseName(row, m_before);
        return;
    }
    list->setItemText(name.c_str(), row, 0);
    m_page->EnsureListViewRowVisible(m_listId, row);
}

void LInvoiceContentOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    InitListViewColumnsEx(kContentFieldsId, kColumns, nullptr, &m_fields, kEditColumns);
    SetListViewSelectionCommand(kContentFieldsId, kContentFieldSelected);
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord settings;
    misc.OpenRecord(settings, "Invoice");  // none: the defaults
    const struct {
        const char* key;
        const char* place;
    } lists[] = {{"CustomFieldsTop", kTop}, {"CustomFieldsNotes", kBottom}};
    for (const auto& l : lists) {
        // Top names are added first, then bottom ones, each row carrying its place word, from
        // which OnOK separates them again.
        std::vector<std::string> names;
        ReadCustomFieldNames(settings, l.key, names);
        for (const std::string& name : names) AppendRow(*this, name.c_str(), l.place);
    }
    for (int id : {10051, 10058}) AddPullDownItems(id, kAlignments);
    for (int id : {10052, 10059}) AddPullDownItems(id, kSizes);
    char text[260];
    snprintf(text, sizeof text, "%d", settings.GetInt("Number", 10000));
    SetControlText(kContentNumberId, text);
    // While syncing is active, the device's own prefix is shown instead of the business's. The
    // shown text is kept so that OnOK can tell whether the user changed it.
    if (RecordStoreIsSyncActive()) LUserSettingsGetString("Sync", "SyncDevicePrefix", "", m_shownPrefix);
    else settings.GetString("NumberPrefix", "", m_shownPrefix);
    SetControlText(kContentPrefixId, m_shownPrefix);
    for (const Check& c : kChecks) SetCheck(c.id, settings.GetInt(c.key, c.defaultValue) != 0);
    const char* const tabs[] = {"カスタム設定", "備考欄コメント", "フッタコメント", nullptr};
    InsertTabs(kContentTabsId, tabs);
    SetTabSelectedCommand(kContentTabsId, kContentTabSelected);
    SelectTab(kContentTabsId, 0);
    ShowTab();
    LStringLongTemplate<char> comment;
    settings.GetLongString("NotesText", "", comment);
    SetControlTextSafe(kContentNotesId, &comment);
    settings.GetLongString("FooterText", "", comment);
    SetControlTextSafe(kContentFooterId, &comment);
    SelectPullDownItem(10051, settings.GetInt("NotesAlign", 0));
    SelectPullDownItem(10052, settings.GetInt("NotesFontSize", 0));
    SelectPullDownItem(10058, settings.GetInt("FooterAlign", 0));
    SelectPullDownItem(10059, settings.GetInt("FooterFontSize", 0));
    // The list starts without a selection, so there is nothing to delete yet.
    EnableControl(kContentDeleteFieldId, false);
    LRecord options;
    misc.OpenRecord(options, "Options");
    // The setting is the opposite of the box: a stored 0 ticks "show", and 1, also the default,
    // clears it.
    SetCheck(10003, options.GetInt("DontShowDiscountColumn", 1) == 0);
    char style[260];
    TemplateStyleName(business, style);
    // Under this style all the seal boxes show as ticked, whatever the record says.
    m_defaultStamps = strcmp(style, "DefaultStamps") == 0;
    SetCheck(kContentStampsId, m_defaultStamps || settings.GetInt("StampsEnabled", 0) != 0);
    for (int i = 0; i < 3; i++) {
        SetCheck(kStamps[i].box, m_defaultStamps || settings.GetInt(kStamps[i].enabledKey, 0) != 0);
        char stored[4096];
        StoredStamp(business, i, stored);
        // Only the file name is shown. OnOK compares the field with this name to see that the
        // picture was left as it was.
        SetControlText(kStamps[i].file, FileNameOf(stored));
    }
    EnableStamps();
}

void LInvoiceContentOptionsPage::ShowTab() {
    // One id range for each tab, in the order the tabs were inserted; together they fill 10041 to
    // 10059.
    const OptionsTabRange tabs[] = {{10041, 10045}, {10046, 10052}, {10053, 10059}};
    OptionsShowTab(*this, kContentTabsId, 10041, 10059, tabs, 3);
    ClearListViewSelection(kContentFieldsId);
}

// Enabling has two levels: the section's box frees the three seal boxes, and each of those frees
// its own file field and browse button. Ticks are kept while disabled.
void LInvoiceContentOptionsPage::EnableStamps() {
    bool on = GetCheck(kContentStampsId);
    for (const Stamp& s : kStamps) {
        EnableControl(s.box, on);
        bool box = on && GetCheck(s.box);
        EnableControl(s.file, box);
        EnableControl(s.browse, box);
    }
}

void LInvoiceContentOptionsPage::StampsSwitched() {
    EnableStamps();
    // The seal boxes no longer follow the template that prints all three.
    char style[260];
    TemplateStyleName(business, style);
    if (strcmp(style, "DefaultStamps") == 0) TemplateStyleMakeCustom(business);
}

void LInvoiceContentOptionsPage::BrowseStamp(int slot) {
    char chosen[260] = "";
    // No chooser, a cancelled choice and an empty name all leave the field unchanged.
    if (!g_chooser || !g_chooser(this, chosen) || !chosen[0]) return;
    // The field takes the full path for now; the picture is copied only in OnOK.
    SetControlText(kStamps[slot].file, chosen);
    char stored[4096];
    StoredStamp(business, slot, stored);
    std::string text = Trimmed(chosen);
    // Only a hint: the chosen text stays in the field even when it names no regular file.
    if (!text.empty() && text != FileNameOf(stored) && !IsRegularFile(text.c_str()))
        ShowBubbleTip(kStamps[slot].browse, kStampTip);
}

// Appends an empty row with the place "top" and opens its name for typing. If the edit ends empty,
// OnEndEdit removes the row again.
void LInvoiceContentOptionsPage::AddField() {
    ClearListViewSelection(kContentFieldsId);
    AppendRow(*this, "", kTop);
    int row = GetListViewRowCount(kContentFieldsId) - 1;
    LListViewExtColumnHandler::ShowExtControl(this, kContentFieldsId, row, 0, false);
}

void LInvoiceContentOptionsPage::DeleteFields() {
    if (GetListViewSelectedCount(kContentFieldsId) == 0) return;
    LMessageBox box(GetViewHandle(), "選択した項目を削除します。よろしいですか？ ", "削除する");
    LMessageBox::SetText(box.button1, "削除");
    LMessageBox::SetText(box.button2, "キャンセル");
    // 1 is the first button, the one that deletes; any other answer keeps the rows.
    if (box.Run() != 1) return;
    // Goes from the bottom up, because a deletion moves the later rows: with row 1 gone, the old
    // row 2 is row 1 and a forward loop would pass over it.
    for (int row = GetListViewRowCount(kContentFieldsId) - 1; row >= 0; row--)
        if (IsListViewRowSelected(kContentFieldsId, row)) DeleteListViewRow(kContentFieldsId, row);
    OnListSelectionChanged();
}

void LInvoiceContentOptionsPage::RefuseName(int row, const char* before) {
    m_refusedRow = row;
    // The name is copied because the handler's buffer is overwritten when the next edit begins.
    snprintf(m_refusedName, sizeof m_refusedName, "%s", before);
    PostCommand(kContentNameRefused);
}

void LInvoiceContentOptionsPage::RestoreRefusedName() {
    LListViewControl* list = GetListView(kContentFieldsId);
    // The command arrives later than the edit, and the row may have been deleted by then.
    if (!list || m_refusedRow < 0 || m_refusedRow >= GetListViewRowCount(kContentFieldsId)) return;
    list->setItemText(m_refusedName, m_refusedRow, 0);
    // The edit stays open so the user can shorten the name at once; ending it empty
    // removes a row that never had a name.
    list->editItem(m_refusedRow, 0);
    // Cleared so that a repeated command finds no row to restore.
    m_refusedRow = -1;
    char tip[260];
    snprintf(tip, sizeof tip, "この領域に入力できる文字数は%d文字までです。", int(kCustomFieldNameBytes));
    ShowBubbleTip(kContentFieldsId, tip);
}

void LInvoiceContentOptionsPage::OnListSelectionChanged() {
    EnableControl(kContentDeleteFieldId, GetListViewSelectedCount(kContentFieldsId) > 0);
}

void LInvoiceContentOptionsPage::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kContentTabSelected: ShowTab(); return;
    case kContentFieldSelected: OnListSelectionChanged(); return;
    case kContentNameRefused: RestoreRefusedName(); return;
    // The section's box and the three seal boxes are handled alike, since each can change both
    // what is enabled and whether the template still fits.
    case kContentStampsId:
    case 10025:
    case 10029:
    case 10033: StampsSwitched(); return;
    case 10027: BrowseStamp(0); return;
    case 10031: BrowseStamp(1); return;
    case 10035: BrowseStamp(2); return;
    case kContentAddFieldId: AddField(); return;
    case kContentDeleteFieldId: DeleteFields(); return;
    case kContentPreviewId:
        // The preview is requested only after the user agreed to save, and by a posted command, so
        // it starts after this handler has returned.
        if (ConfirmSaveForPreview(business, this)) PostCommandToTarget(2000);
        return;
    default: LOptionsPage::OnCommand(id, extraDetail);
    }
}

void LInvoiceContentOptionsPage::OnPageHidden(int) { ClearListViewSelection(kContentFieldsId); }

// The order matters: first the number, then the pictures, then the records, and last the removal
// of pictures no longer used. A failure in the first two steps returns false, which keeps the
// page's input from being stored.
bool LInvoiceContentOptionsPage::OnOK() {
    ClearListViewSelection(kContentFieldsId);
    char text[260];
    GetControlText(kContentNumberId, text);
    std::string digits = Trimmed(text);
    // strtoll reports overflow through errno but does not clear it on success, so an old value
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long number = strtoll(digits.c_str(), &end, 10);
    // "12a" is refused because end stops at the "a", "-5" because it is negative, and 2000000001
    // because it is over the limit; 0 is accepted.
    if (digits.empty() || *end || errno || number < 0 || number > kNumberMax) {
        ShowBubbleTip(kContentNumberId, kNumberTip);
        return false;
    }
    // Every picture is in Images before anything is stored: a copy that fails stores nothing.
    char stamps[3][4096], stored[3][4096];
    for (int i = 0; i < 3; i++) {
        StoredStamp(business, i, stored[i]);
        LStringLongTemplate<char> typed;
        GetControlTextLong(kStamps[i].file, typed);
        TrimPageText(typed);
        const char* path = typed.GetText() ? typed.GetText() : "";
        // Begins with the stored path, which then stands when the field still shows the stored
        // file's name or full path. Any other file is copied.
        snprintf(stamps[i], sizeof stamps[i], "%s", stored[i]);
        // An empty field, or a path that ends in "/" and so names no file, clears the picture.
        if (!*path || !*FileNameOf(path)) stamps[i][0] = 0;
        else if (strcmp(path, FileNameOf(stored[i])) != 0 && strcmp(path, stored[i]) != 0 &&
                 !CopyPictureIntoImages(path, stamps[i])) {
            ShowBubbleTip(kStamps[i].browse, kStampTip);
            return false;
        }
    }
    std::vector<std::string> top, bottom;
    // Rows are read from top to bottom, so the order on screen becomes the stored order. A cell
    // with several names is split into separate ones here, and a place other than kTop counts as
    // the bottom.
    for (int row = 0, rows = GetListViewRowCount(kContentFieldsId); row < rows; row++) {
        char name[260], place[260];
        GetListViewItemText(kContentFieldsId, row, 0, name);
        GetListViewItemText(kContentFieldsId, row, 1, place);
        SplitNames(name, strcmp(place, kTop) == 0 ? top : bottom);
    }
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    misc.UpdateRecordWith("Invoice", [&](LRecord& settings) {
        settings.SetInt("Number", int(number));
        // text is used again here; the number typed was already turned into a value above.
        GetControlText(kContentPrefixId, text);
        // The device's own prefix shown while syncing is not the business's.
        if (!RecordStoreIsSyncActive() || strcmp(text, m_shownPrefix) != 0) settings.SetString("NumberPrefix", text);
        LStringLongTemplate<char> comment;
        GetControlTextLong(kContentNotesId, comment);
        settings.SetString("NotesText", comment.GetText() ? comment.GetText() : "");
        GetControlTextLong(kContentFooterId, comment);
        settings.SetString("FooterText", comment.GetText() ? comment.GetText() : "");
        // A list without a selection gives -1, which is stored as 0, the first choice.
        settings.SetInt("NotesAlign", std::max(0, GetPullDownSelection(10051)));
        settings.SetInt("NotesFontSize", std::max(0, GetPullDownSelection(10052)));
        settings.SetInt("FooterAlign", std::max(0, GetPullDownSelection(10058)));
        settings.SetInt("FooterFontSize", std::max(0, GetPullDownSelection(10059)));
        for (const Check& c : kChecks) settings.SetString(c.key, GetCheck(c.id) ? "1" : "0");
        WriteCustomFieldNames(settings, "CustomFieldsTop", top);
        WriteCustomFieldNames(settings, "CustomFieldsNotes", bottom);
        settings.SetString("StampsEnabled", GetCheck(kContentStampsId) ? "1" : "0");
        for (int i = 0; i < 3; i++) {
            settings.SetString(kStamps[i].pathKey, stamps[i]);
            settings.SetString(kStamps[i].enabledKey, GetCheck(kStamps[i].box) ? "1" : "0");
        }
        return true;
    });
    misc.UpdateRecordWith("Options", [&](LRecord& options) {
        // Turned round again, as in OnInit: a ticked box stores "0".
        options.SetString("DontShowDiscountColumn", GetCheck(10003) ? "0" : "1");
        return true;
    });
    // A picture cleared or replaced goes once nothing names it any more.
    for (int i = 0; i < 3; i++)
        if (stored[i][0] && strcmp(stored[i], stamps[i]) != 0) RemovePictureIfUnused(stored[i]);
    return true;
}

void LInvoiceContentOptionsPage::OnDestroy() {
    // The list was given a pointer to this page's m_fields, so it is taken down here, ahead of the
    // base class's own clean-up.
    DestroyListView(kContentFieldsId);
    LOptionsPage::OnDestroy();
}
