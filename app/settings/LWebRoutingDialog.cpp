/*
 * Edits the web server's local and public ports and how its two addresses are chosen. OnInit reads
 * the current values into the m_ members and the controls; those members are the baseline OnOK
 * compares with, so an untouched value is not written again. Choosing a mode refreshes the address
 * shown for it, which on the public side may run a detection under a progress panel. Network work
 * goes through the functions of WebRoutingCurrent, and file-level variables carry data between the
 * dialog and that work.
 */
#include "app/settings/LWebRoutingDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/install/OpenURL.h"
#include "app/settings/EngineProgress.h"
#include "app/settings/WebRouting.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebServerControl.h"

namespace {

LWebRoutingDialog* g_current = nullptr;
constexpr int kRowHeight = 21;
constexpr char kReservedPortQuestion[] =
    "Webブラウザの多くは、httpまたはhttpsがポート%uにアクセスできないようにしています。\n\nこのまま続けますか？";

// Returns 0 when nothing is stored. The value is not checked here; OnInit brings it into range.
int StoredMode(const char* key) {
    int64_t mode = LUserSettingsGetInt64("Routing", key, 0);
    return int(mode);
}

// Settings are kept as text. Sixteen characters hold any 32-bit value: -2147483648 takes eleven
// and the terminator.
void StoreInt(const char* section, const char* key, int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    LSettingsSetUserString(section, key, text);
}

// The work functions receive only a monitor, so the detected address is returned through this
// buffer. ShowPublicAddress reads it only after a result of 0.
char g_detected[260];
int DetectWork(LTaskMonitor& monitor) { return WebRoutingCurrent().detectPublicAddress(monitor, g_detected); }
// Set by the test button's handler before TestWork starts, since the work function has no
// parameter for the port.
int g_testPort = 0;
int TestWork(LTaskMonitor& monitor) {
    monitor.SetStatusText("接続テスト", 0);
    return WebRoutingCurrent().testPort(monitor, g_testPort);
}

}  // namespace

// Both port boxes take digits only, but that does not limit the value, so ReadPort still checks
// the range. The local address is plain text, while the public one can be typed. Without
// withButtons the bottom row is left out.
void WebRoutingDialogLayout(LWindow* window, int x, int y, int withButtons) {
    LStaticTextStyle style;
    LEditFlags number;
    number.numberOnly = true;
    window->CreateGroupBoxAtRect(101, "ローカルアクセス", x + 18, y + 14, 508, 112);
    window->CreateStaticTextAtRect(104, "ローカルポート：", style, x + 30, y + 40, 150, kRowHeight);
    window->CreateTextInputAtRect(kRoutingLocalPortId, number, x + 186, y + 38, 120);
    window->CreateStaticTextAtRect(106, "モード：", style, x + 30, y + 70, 150, kRowHeight);
    window->CreatePullDownListAtRect(kRoutingLocalModeId, x + 186, y + 68, 328, kRowHeight);
    window->CreateStaticTextAtRect(108, "アドレス：", style, x + 30, y + 100, 150, kRowHeight);
    window->CreateStaticTextAtRect(kRoutingLocalAddressId, "", style, x + 186, y + 100, 328, kRowHeight);
    window->CreateGroupBoxAtRect(110, "パブリックアクセス", x + 18, y + 136, 508, 168);
    window->CreateStaticTextAtRect(113, "パブリックポート：", style, x + 30, y + 162, 150, kRowHeight);
    window->CreateTextInputAtRect(kRoutingPublicPortId, number, x + 186, y + 160, 120);
    window->CreateStaticTextAtRect(115, "モード：", style, x + 30, y + 192, 150, kRowHeight);
    window->CreatePullDownListAtRect(kRoutingPublicModeId, x + 186, y + 190, 328, kRowHeight);
    window->CreateStaticTextAtRect(117, "アドレス：", style, x + 30, y + 222, 150, kRowHeight);
    window->CreateTextInputAtRect(kRoutingPublicAddressId, LEditFlags(), x + 186, y + 220, 328);
    window->CreateStaticTextAtRect(kRoutingTestResultId, "", style, x + 30, y + 262, 330, kRowHeight);
    window->CreatePushButton(kRoutingTestButtonId, "接続テスト", x + 366, y + 260, 148, kRowHeight);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 324);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 312, y + 324, 100, kRowHeight);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "OK", x + 426, y + 324, 100, kRowHeight);
    window->SetDefaultButton(kCommandOK);
}

// Leaves the pointer alone when it names another dialog.
LWebRoutingDialog::~LWebRoutingDialog() {
    if (g_current == this) g_current = nullptr;
}

LWebRoutingDialog* LWebRoutingDialog::Current() { return g_current; }

// The pointer names this dialog during the modal loop, then goes back to what it was, so a nested
// run does not lose the outer dialog.
bool LWebRoutingDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("ルーティングの詳細オプション", 544, 361, WebRoutingDialogLayout, false);
    LWebRoutingDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

// Fills the baseline first and the controls from it. Opening the dialog does not start a
// detection: the public box shows just the configured address, which may be empty.
void LWebRoutingDialog::OnInit() {
    m_localPort = int(WebServerGetPort());
    m_publicPort = WebServerGetPublicPort();
    m_localMode = StoredMode("LocalAddressMode");
    // An out-of-range mode, such as a stored -1, is treated as 0. This guards the list selection,
    // and since the baseline is then 0 as well, leaving the list alone stores nothing.
    if (m_localMode < 0 || m_localMode >= kLocalAddressModeCount) m_localMode = 0;
    m_publicMode = StoredMode("PublicAddressMode");
    if (m_publicMode < 0 || m_publicMode >= kPublicAddressModeCount) m_publicMode = 0;
    char text[16];
    snprintf(text, sizeof text, "%d", m_localPort);
    SetControlText(kRoutingLocalPortId, text);
    snprintf(text, sizeof text, "%d", m_publicPort);
    SetControlText(kRoutingPublicPortId, text);
    // Items are added in mode order, so a list index is the mode number itself; the selection code
    // here and in OnOK relies on that.
    for (int mode = 0; mode < kLocalAddressModeCount; mode++) AddPullDownItem(kRoutingLocalModeId, kLocalAddressModes[mode]);
    for (int mode = 0; mode < kPublicAddressModeCount; mode++)
        AddPullDownItem(kRoutingPublicModeId, kPublicAddressModes[mode]);
    SelectPullDownItem(kRoutingLocalModeId, m_localMode);
    SelectPullDownItem(kRoutingPublicModeId, m_publicMode);
    // Reads the list's selection, so it has to follow SelectPullDownItem.
    ShowLocalAddress();
    char address[260];
    RoutingGetConfiguredAddress(m_publicMode, address);
    // Mode 3 has no address of its own to show; OnOK likewise saves none for it.
    SetControlText(kRoutingPublicAddressId, m_publicMode == 3 ? "" : address);
    // The public controls are locked while the server is not public, but they are still filled,
    // because OnOK reads and checks the public port in either case.
    bool publicOn = WebServerIsPublic();
    for (int id : {kRoutingPublicPortId, kRoutingPublicModeId, kRoutingPublicAddressId, kRoutingTestButtonId})
        EnableControl(id, publicOn);
}

void LWebRoutingDialog::ShowLocalAddress() {
    char address[260];
    WebRoutingCurrent().localAddress(GetPullDownSelection(kRoutingLocalModeId), address);
    SetControlText(kRoutingLocalAddressId, address);
}

// Mode 2 shows its configured address, even if empty. Modes 0 and 1 prefer a configured address
// and run a detection only when there is none. Other modes clear the box. A detected address is
// only displayed here; it is stored when OnOK finds it differs from the configured one.
void LWebRoutingDialog::ShowPublicAddress() {
    int mode = GetPullDownSelection(kRoutingPublicModeId);
    char address[260] = {};
    if (mode == 2) {
        RoutingGetConfiguredAddress(2, address);
    } else if (mode == 0 || mode == 1) {
        RoutingGetConfiguredAddress(mode, address);
        if (!address[0]) {
            // Result 0 means g_detected holds the address and 2 brings up the failure message;
            // with 1 the box is simply left empty without a message.
            int result = EngineProgressRunOver(GetViewHandle(), "パブリックIPを検出しています", DetectWork);
            if (result == 0) snprintf(address, sizeof address, "%s", g_detected);
            if (result == 2)
                WebRoutingTell(GetViewHandle(), "パブリックIPが見つかりませんでした", "IP検出に失敗しました", "OK");
        }
    }
    SetControlText(kRoutingPublicAddressId, address);
}

void LWebRoutingDialog::OnCommand(int id, int extraDetail) {
    if (id == kRoutingLocalModeId) {
        ShowLocalAddress();
        return;
    }
    if (id == kRoutingPublicModeId) {
        ShowPublicAddress();
        return;
    }
    if (id == kRoutingTestButtonId) {
        // Tests the port as typed, before it is stored. If the box holds no valid port, for
        // instance when it is empty, the baseline port is tested instead.
        g_testPort = ReadPort(kRoutingPublicPortId);
        if (g_testPort <= 0) g_testPort = m_publicPort;
        int result = EngineProgressRunOver(GetViewHandle(), "Orvanta 請求書作成ソフト", TestWork);
        // Result 1 ends without a message; 0 reports success and any other value failure.
        if (result == 1) return;
        char text[260];
        snprintf(text, sizeof text, result == 0 ? "%uポートの接続テストに成功しました" : "%uポートの接続テストに失敗しました",
                 unsigned(g_testPort));
        WebRoutingTell(GetViewHandle(), text, "Orvanta 請求書作成ソフト", "続行");
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

// Returns 0 for anything that is not entirely a port number, which works as a failure mark because
// 0 is outside the range. "8080" gives 8080; an empty box, "80a", "0" and "70000" all give 0. A
// number too long for strtol comes back as the largest or smallest long and fails the range test.
int LWebRoutingDialog::ReadPort(int id) {
    char text[260];
    GetControlText(id, text);
    char* end = nullptr;
    long port = strtol(text, &end, 10);
    if (end == text || *end || port < 1 || port > 65535) return 0;
    return int(port);
}

// Asks only for port 21; any other port passes without a question. False means the user declined,
// and OnOK then returns false so the port can be changed.
bool LWebRoutingDialog::ConfirmPort(int port) {
    if (port != 21) return true;
    char text[512];
    snprintf(text, sizeof text, kReservedPortQuestion, unsigned(port));
    return WebRoutingAsk(GetViewHandle(), text, "予約済みポート番号", "続行", "キャンセル");
}

// Compares each control with its baseline, writes what differs and moves the baseline along. Each
// port is parsed and confirmed before it is stored, and a false return keeps the dialog open. The
// confirmation is asked even when the port is unchanged.
bool LWebRoutingDialog::OnOK() {
    bool changed = false;
    int localMode = GetPullDownSelection(kRoutingLocalModeId);
    // An index below 0 means no selection and is not stored as a mode.
    if (localMode != m_localMode && localMode >= 0) {
        StoreInt("Routing", "LocalAddressMode", localMode);
        m_localMode = localMode;
        changed = true;
    }
    int localPort = ReadPort(kRoutingLocalPortId);
    if (!localPort) {
        ShowBubbleTip(kRoutingLocalPortId, "1から65535までのポート番号を入力してください。");
        return false;
    }
    if (!ConfirmPort(localPort)) return false;
    if (localPort != m_localPort) {
        WebServerStorePort(localPort);
        m_localPort = localPort;
        changed = true;
    }
    int publicMode = GetPullDownSelection(kRoutingPublicModeId);
    if (publicMode != m_publicMode && publicMode >= 0) {
        StoreInt("Routing", "PublicAddressMode", publicMode);
        m_publicMode = publicMode;
        changed = true;
    }
    char typed[260], configured[260];
    GetControlTextTrimmed(kRoutingPublicAddressId, typed);
    // The typed text is compared with the address configured for the mode now selected, not the
    // one the dialog opened with. Modes 0 to 2 each pass their number to RoutingSaveAddress; a
    // cleared box differs from a configured address and is saved as empty.
    RoutingGetConfiguredAddress(publicMode, configured);
    if (publicMode >= 0 && publicMode <= 2 && strcmp(typed, configured) != 0) {
        RoutingSaveAddress(publicMode, typed);
        changed = true;
    }
    int publicPort = ReadPort(kRoutingPublicPortId);
    if (!publicPort) {
        ShowBubbleTip(kRoutingPublicPortId, "1から65535までのポート番号を入力してください。");
        return false;
    }
    if (!ConfirmPort(publicPort)) return false;
    if (publicPort != m_publicPort) {
        StoreInt("WebServer", "PublicPort", publicPort);
        m_publicPort = publicPort;
        changed = true;
    }
    // Reached once both ports have been accepted. An OK that changed nothing leaves this setting
    // as it was.
    if (changed) LSettingsSetUserString("Routing", "Tested", "0");
    return true;
}

// The routing options are explained in two articles: the local and the public side.
void LWebRoutingDialog::OnHelp() {
    OpenKnowledgeBaseArticle(10234);
    OpenKnowledgeBaseArticle(10235);
}
