/*
 * Fills the inventory link page from the "Options" record of the business's "Misc" table, and
 * checks and stores the fields before an exchange with the server runs. The exchange functions are
 * handed a profile and a state object, not the fields, so each exchange is preceded by
 * CheckAndStoreSettings(true); RunExchange then runs it under a progress window. A result of 1
 * means cancelled and 2 failed. Accepting the page goes through SaveAndTest, which makes two test
 * exchanges before it stores the on/off switch; the two buttons run the item download and the
 * location request on their own.
 */
#include "app/settings/InventoryLinkPage.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/install/MakerLinks.h"
#include "app/records/LProfile.h"
#include "app/sync/InventoryLinkPull.h"
#include "app/sync/InventoryLinkPush.h"
#include "app/sync/InventoryLinkState.h"
#include "app/sync/InventoryLocationRequest.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// An exchange under its progress window; its result stays 2 until the exchange ran.
class InventoryExchangeTask : public LProgressTask {
public:
    // The task is its own monitor: Run passes this object to the exchange as the LTaskMonitor.
    InventoryExchangeTask(const char* title, std::function<int(LTaskMonitor*)> exchange)
        : LProgressTask(title), m_exchange(std::move(exchange)) {}
    int Run() override {
        result = m_exchange(this);
        return result;
    }
    int result = 2;

private:
    std::function<int(LTaskMonitor*)> m_exchange;
};

// The callers' lambdas capture their state objects by reference and the task is a local here, so
// this relies on Execute returning only after the exchange has ended. A window that never ran the
// exchange gives 2, the same value as a failed one.
int RunExchange(LWindow& over, const char* title, std::function<int(LTaskMonitor*)> exchange) {
    InventoryExchangeTask task(title, std::move(exchange));
    task.Execute(over.GetViewHandle());
    return task.result;
}

// 1, 2 or 3 for the button chosen.
int AskButtons(LWindow& over, const char* heading, const char* body, const char* first, const char* second,
               const char* third, int style) {
    LMessageBox box(over.GetViewHandle(), body, heading);
    box.style = style;
    LMessageBox::SetText(box.button1, first);
    // A null label leaves the button as the box made it; callers pass null for the buttons they do
    // not use.
    if (second) LMessageBox::SetText(box.button2, second);
    if (third) LMessageBox::SetText(box.button3, third);
    return box.Run();
}

// Trims first and cuts to 259 bytes afterwards, so leading blanks take no room in the buffer.
void Trimmed(LWindow& page, int id, char (&out)[260]) {
    LStringLongTemplate<char> text;
    page.GetControlTextLong(id, text);
    TrimPageText(text);
    snprintf(out, sizeof out, "%s", text.GetText());
}

}  // namespace

// The link's fields are filled only while ClientEnabled is set; otherwise just the warning box is
// read. A port never stored shows as 0, which CheckAndStoreSettings refuses.
void InventoryLinkPage::OnInit() {
    LOptionsPage::OnInit();
    if (business) {
        LRecordTable misc;
        misc.OpenFolder(business->dataFolder, "Misc");
        LRecord options;
        if (misc.OpenRecord(options, "Options")) {
            SetCheck(kInventoryWarnBox, options.GetBool("WarnAboutQty", 0));
            if (options.GetBool("ClientEnabled", 0)) {
                char text[260];
                SetCheck(kInventoryLinkBox, 1);
                options.GetString("ClientAuthKey", "", text);
                SetControlText(kInventoryAuthKeyField, text);
                options.GetString("ServerAddress", "", text);
                SetControlText(kInventoryAddressField, text);
                snprintf(text, sizeof text, "%d", options.GetInt("ServerPort", 0));
                SetControlText(kInventoryPortField, text);
                options.GetString("ClientLocation", "", text);
                SetComboText(kInventoryLocationCombo, text);
            }
        }
    }
    UpdateControls();
}

// The warning box is not in the list: it can be changed whether the link is on or off.
void InventoryLinkPage::UpdateControls() {
    bool on = GetCheck(kInventoryLinkBox);
    for (int id : {kInventoryAuthKeyField, kInventoryAddressField, kInventoryPortField, kInventoryLocationCombo,
                   kInventoryRequestLocationsButton, kInventorySyncNowButton})
        EnableControl(id, on);
}

void InventoryLinkPage::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kInventoryLinkBox:
        OnEnableChanged();
        break;
    case kInventoryRequestLocationsButton:
        RequestLocations();
        break;
    case kInventorySyncNowButton:
        SyncItemsNow();
        break;
    default:
        LOptionsPage::OnCommand(id, extraDetail);
        break;
    }
    UpdateControls();
}

// Unticking the box empties the fields at once, and ticking it again does not bring them back. The
// stored values stay until SaveAndTest clears them.
void InventoryLinkPage::OnEnableChanged() {
    if (GetCheck(kInventoryLinkBox)) return;
    for (int id : {kInventoryAuthKeyField, kInventoryAddressField, kInventoryPortField}) SetControlText(id, "");
    SetComboText(kInventoryLocationCombo, "");
}

// Checks in the order key, address, port and stops at the first one that fails, before anything is
// written. The location may be empty.
bool InventoryLinkPage::CheckAndStoreSettings(bool store) {
    char key[260], address[260], port[260], location[260];
    Trimmed(*this, kInventoryAuthKeyField, key);
    Trimmed(*this, kInventoryAddressField, address);
    Trimmed(*this, kInventoryPortField, port);
    if (!key[0]) {
        ShowBubbleTip(kInventoryAuthKeyField, "PellvaneまたはBrasqueに接続するためのアクセス認証コードを入力してください。");
        return false;
    }
    if (!address[0]) {
        ShowBubbleTip(kInventoryAddressField, "PellvaneまたはBrasqueに接続するためのサーバーまたはIPアドレスを入力してください。");
        return false;
    }
    if (!port[0]) {
        ShowBubbleTip(kInventoryPortField, "主プログラムがWeb接続に使用しているポート番号を入力してください。");
        return false;
    }
    // The number the text begins with ("80abc" is 80); a sign or blank is no number.
    long number = port[0] >= '0' && port[0] <= '9' ? strtol(port, nullptr, 10) : 0;
    // Text without a leading digit has become 0 and fails here, as does 70000. A run of digits too
    // long for a long comes back from strtol as LONG_MAX and is refused too.
    if (number < 1 || number > 65535) {
        ShowBubbleTip(kInventoryPortField, "主プログラムがWeb接続に使用している正しいポート番号を入力してください。");
        return false;
    }
    char combo[260];
    GetComboText(kInventoryLocationCombo, combo);
    LStringLongTemplate<char> trimmed(combo);
    TrimPageText(trimmed);
    snprintf(location, sizeof location, "%s", trimmed.GetText());
    if (!store || !business) return true;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    // The existing record is opened, so its other values are kept. ClientEnabled is not touched
    // here: the switch is stored only by SaveAndTest.
    misc.OpenOrCreateRecord(options, "Options");
    options.SetString("ClientAuthKey", key);
    options.SetString("ServerAddress", address);
    options.SetString("ClientLocation", location);
    options.SetInt("ServerPort", int(number));
    return misc.WriteRecord(options);
}

// Only the first button accepts the failure. Opening the manual counts as a refusal, so the user
// can read it and then change the settings.
bool InventoryLinkPage::AcceptFailedTest(const char* heading, const char* message) {
    int answer = AskButtons(*this, heading, message, "設定を保存", "設定を変更", "製品マニュアルを表示", kMessageBoxCritical);
    if (answer == 1) return true;
    if (answer == 3) OpenHelpTopic(nullptr, "linksyncclient");
    return false;
}

bool InventoryLinkPage::SaveAndTest() {
    if (!business) return true;
    bool enabled = GetCheck(kInventoryLinkBox);
    if (enabled) {
        if (!CheckAndStoreSettings(true)) return false;
        InventoryLinkState pull;
        pull.profile = business;
        pull.test = true;
        // Only a result of 2 asks the user; a cancelled test goes on to the next step. If the user
        // accepts this failure, the push test still runs.
        if (RunExchange(*this, "品目同期テスト", [&](LTaskMonitor* m) { return InventoryLinkPullItems(m, &pull); }) == 2 &&
            !AcceptFailedTest("接続テスト失敗", pull.message))
            return false;
        InventoryLinkState push;
        push.profile = business;
        push.test = true;
        if (RunExchange(*this, "数量更新テスト", [&](LTaskMonitor* m) { return InventoryLinkPushChanges(m, &push); }) == 2 &&
            !AcceptFailedTest("数量更新テスト失敗", push.message))
            return false;
    }
    // Opened only now because CheckAndStoreSettings wrote the same record through its own table. A
    // copy read before that call would still hold the old key, address and port.
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    if (!enabled) {
        options.SetString("ClientAuthKey", "");
        options.SetString("ServerAddress", "");
        options.SetString("ClientLocation", "");
        options.SetInt("ServerPort", 0);
    }
    // The switch is written last, so a refused test leaves it as it was although the fields above
    // are already stored.
    options.SetString("ClientEnabled", enabled ? "1" : "0");
    options.SetString("WarnAboutQty", GetCheck(kInventoryWarnBox) ? "1" : "0");
    return misc.WriteRecord(options);
}

void InventoryLinkPage::SyncItemsNow() {
    if (AskButtons(*this, "更新する", "更新を行う前に現在の設定を保存する必要があります。作業を続けますか？", "更新",
                   "キャンセル", nullptr, kMessageBoxWarning) != 1)
        return;
    if (!CheckAndStoreSettings(true)) return;
    InventoryLinkState state;
    state.profile = business;
    int r = RunExchange(*this, "品目同期", [&](LTaskMonitor* m) { return InventoryLinkPullItems(m, &state); });
    // A cancelled download is neither an error nor a completed update.
    if (r == 1) return;
    if (state.message[0]) {
        AskButtons(*this, "同期エラー", state.message, "OK", nullptr, nullptr, kMessageBoxCritical);
        return;
    }
    AskButtons(*this, "同期完了", "更新が完了しました。", "OK", nullptr, nullptr, kMessageBoxInformational);
}

void InventoryLinkPage::RequestLocations() {
    if (AskButtons(*this, "倉庫一覧をリクエスト",
                   "倉庫一覧をリクエストするには、まずこれらの設定を保存してください。作業を続けますか？",
                   "リクエストを送信", "キャンセル", nullptr, kMessageBoxWarning) != 1)
        return;
    // This also stores the location now in the combo, before the next line removes the list's
    // items.
    if (!CheckAndStoreSettings(true)) return;
    DeleteAllComboBoxItems(kInventoryLocationCombo);
    InventoryLocationRequest request;
    request.profile = business;
    int r = RunExchange(*this, "倉庫情報をリクエスト",
                        [&](LTaskMonitor* m) { return InventoryLinkRequestLocations(m, &request); });
    if (r == 1) return;
    // The first button just returns to the page so the fields can be changed; any other answer
    // opens the help topic.
    if (r == 2) {
        if (AskButtons(*this, "倉庫のリクエスト失敗", request.message, "パラメータを変更", "ヘルプ", nullptr,
                       kMessageBoxCritical) != 1)
            OpenHelpTopic(nullptr, "linksyncclient");
        return;
    }
    // The request itself worked but brought no locations, so this is shown as information and not
    // as an error.
    if (!request.locations.GetText()[0]) {
        AskButtons(*this, "倉庫のリクエスト失敗",
                   "サーバーのプログラムは倉庫情報が入力されていないか、倉庫に対応していません。", "OK", nullptr,
                   nullptr, kMessageBoxInformational);
        return;
    }
    LStringListTemplate<char> names;
    InventoryLocationSplit(request.locations.GetText(), names);
    for (uint64_t i = 0; i < names.GetCount(); i++) AddComboItem(kInventoryLocationCombo, names.Get(i));
}
