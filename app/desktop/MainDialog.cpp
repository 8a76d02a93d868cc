#include "app/desktop/MainDialog.h"

#include <cstdio>
#include <string>

#include "app/install/AgentChecks.h"
#include "app/install/MakerLinks.h"
#include "app/install/OpenURL.h"
#include "app/install/RelatedPrograms.h"
#include "app/install/RunMarker.h"
#include "app/install/UpdateCheck.h"
#include "app/installwindows/CrashReportWindows.h"
#include "app/installwindows/InstallerStart.h"
#include "app/installwindows/LRelatedProgramsWindow.h"
#include "app/installwindows/LRunProgramTask.h"
#include "app/installwindows/LRelatedProgramsOfferPage.h"
#include "app/installwindows/RelatedProgramsInstallWindows.h"
#include "app/installwindows/UpdateCheckWindows.h"
#include "app/installwindows/UsagePromptWindows.h"
#include "app/records/CorbelleExport.h"
#include "app/records/RecordingIntentsWatch.h"
#include "app/settings/BusinessFoldersOffer.h"
#include "app/settings/EngineProgress.h"
#include "app/settings/OptionsDialog.h"
#include "app/settings/WebAccessShell.h"
#include "app/shell/CommandLineOptions.h"
#include "app/shell/MainCommandTable.h"
#include "app/shell/ExitBookkeeping.h"
#include "app/shell/ScreenFrame.h"
#include "app/shell/SingleInstance.h"
#include "framework/core/LFrameworkInit.h"
#include "framework/core/LLog.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/platform/LLaunchAgent.h"
#include "framework/platform/LRectangle.h"
#include "framework/web/LApiCommandLine.h"

namespace {

void OpenHelp(LViewHandle owner, const char* topic) { OpenHelpTopic(reinterpret_cast<void*>(owner), topic); }

// A preferences file that could not be read was kept beside and the program starts on
// defaults: the user hears of it once, with the kept file's name.
void TellPreferencesSetAside() {
    // The store reads its file on the first question: ask one, so an unreadable file
    // is found now and not behind the window.
    LPreferencesStore::App().Exists("Settings/FirstRun");
    LStringLongTemplate<char> kept;
    if (!LPreferencesTakeSetAsideNotice(kept)) return;
    LStringLongTemplate<char> text;
    // What the file held is what the user must set again; the businesses' data lives
    // elsewhere and is untouched.
    text.Format("環境設定ファイルを読み込むことができません。既定の設定で起動します。"
                "電子メールの送信設定、Webアクセスの設定、ウィンドウの位置と大きさなどの環境設定が既定に戻りました。"
                "会社のデータ（取引先、品目、請求書など）はそのままです。"
                "読み込めなかったファイルは次の名前で残してあります：\n%s",
                kept.GetText());
    LLogProgram().WriteLine(text.GetText(), kLogWarning);
    LMessageBoxOK(0, text.GetText(), "環境設定を読み込めません");
}

void RunStartUpInitialisation(MainDialog& dialog) { dialog.RunStartUpInitialisation(); }

int AskThreeButtons(LViewHandle owner, const char* text, const char* caption, const char* first, const char* second,
                    const char* third) {
    return LMessageBoxThreeButtons(owner, text, caption, first, third, second);
}

// The engine's command-line service answers what it knows; the program log keeps a
// line per command line so that a hand-over can be followed.
void RunCommandLine(MainDialog& dialog, const char* const* args, int count) {
    std::string line = "Command line:";
    for (int i = 0; i < count; i++) line += std::string(" \"") + args[i] + "\"";
    LLogProgram().WriteLine(line.c_str(), kLogNormal);
    if (count < 2) return;
    // The document imports first; what they do not know goes to the engine's service.
    char answer[kCommandLineReplySize] = "";
    if (dialog.GetProfile()) {
        int status = dialog.RunCommandLineOptions(count - 1, args + 1, answer);
        std::string done = std::string("Command line reply: ") + answer + " (" + std::to_string(status) + ")";
        LLogProgram().WriteLine(done.c_str(), kLogNormal);
        if (status == 0) return;
    }
    char reply[8192] = "";
    int result = 0;
    HandleApiCommandLine(count - 1, args + 1, reply, &result);
}

// The Options dialog on its first page.
void ShowOptionsDialog(MainDialog& dialog) { dialog.ShowOptions(kOptionsCompanyPage); }

bool CreateServiceMarker() { return SetServiceDisabledMarker(false); }

void RunAgentStartUpSteps(bool firstRun) {
    WebAccessStartUpAgentSteps(firstRun, CreateServiceMarker, ServiceDisabledMarkerExists);
}

bool AccountingSiblingInstalled() { return IsRelatedProgramInstalled(kCorbelleProgramName); }

constexpr MainDialogSeams kDefaults = {RunStartUpInitialisation, RunCommandLine,  ShowOptionsDialog,   RunInstallerRelatedPrograms,
                                       CheckForUpdatesAtStartup, AskThreeButtons, AgentIsRunning,
                                       RunAgentStartUpSteps,     AccountingSiblingInstalled};
MainDialogSeams g_seams = kDefaults;

const char* const kHelpLinkTitles[] = {kApplicationHelpLinks[0].title};

}  // namespace

bool MainDialogPreferenceIsSet(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value[0] && !(value[0] == '0' && value[1] == 0);
}

bool MainDialogAskAboutFoldersAtStart() {
    return BusinessFoldersOfferPrivate(0, true) != LBusinessFoldersAnswer::BusinessNotFound;
}

MainDialogSeams& MainDialogSeamsCurrent() { return g_seams; }
void MainDialogSeamsReset() { g_seams = kDefaults; }

bool MainDialog::StartUp() {
    // Every window's help button and the Help menu's first item open the help pages.
    LSetOpenHelpTopic(OpenHelp);
    TellPreferencesSetAside();
    // The single-instance hand-over ran before the toolkit started. The operating
    // system needs no version check here: every supported desktop has what the program
    // uses.
    UpdateCheckWindowsInstall();
    UsagePromptWindowsInstall(nullptr);
    RelatedProgramsInstallWindowsInstall();
    if (!g_seams.updateCheckAtStart(MainDialogPreferenceIsSet("Settings", "OSCheckRequired"))) return false;
    LSettingsDeleteWithShadow("Settings", "OSCheckRequired");
    BringApplicationToFront();
    g_seams.agentStartUpSteps(!MainDialogPreferenceIsSet("Settings", "FirstRun"));
    return true;
}

bool MainDialog::CreateAndShow() {
    LRectangle screen;
    GetScreenFrame(1, screen);
    if (!CreateMainWindow(screen.Width(), screen.Height())) return false;
    ShowStatusItem();
    // The crash question stands over the main window, shown first: asked before it, the
    // question ends up behind the window, and hand-overs wait on an answer nobody sees.
    Show(true);
    AskToReportCrash(LRunMarkerProcess(), GetViewHandle());
    LaunchHandoffSetTarget(this);
    // The maker's notices poll from the second run on; the window takes one when its
    // info bar is free.
    pushClient.Start(&pushHost);
    // A quit at the session's end arranged this one start at log-in: the thanks page,
    // then the log-in start goes. (The delayed page for a first run depends on the
    // default browser being the maker's own, which no desktop here has.)
    if (!MainDialogPreferenceIsSet("Settings", "Thanks") && MainDialogPreferenceIsSet("Settings", "MacLaunchAtLogin")) {
        if (LLaunchAgentCheck()) {
            OpenThanksPage();
            LLaunchAgentRemove();
        }
        LSettingsSetUserString("Settings", "MacLaunchAtLogin", "0");
    }
    return true;
}

void MainDialog::OnInit() {
    LMainWindow::OnInit();
    BuildMenuBar(nullptr, 0, nullptr, 0);
    AddHelpLinks(kHelpLinkTitles, helpLinks.count);
    g_seams.startUpInitialisation(*this);
}

bool MainDialog::MainWindowIsMiniaturized() { return IsAlive() && GetWindowManager()->IsMiniaturized(); }

void MainDialog::HandleCommandLine(const char* const* args, int count) { g_seams.commandLine(*this, args, count); }

void MainDialog::RunOwnCommand(int id, int extraDetail) {
    if (HandleWebCommand(id) || helpLinks.HandleHelpLink(id) || HandleSyncCommand(id)) return;
    switch (id) {
    case kPushNoticeShow:
    case kPushNoticeButton1:
    case kPushNoticeButton2:
    case kPushNoticeClose:
        pushClient.OnCommand(id);
        return;
    case kCommandTrayHide:
        // The status menu's "終了 (トレイにしまう)": the window goes, the program and
        // its engine stay in the background.
        HideToBackground();
        return;
    case kCommandTrayQuit:
        // "終了（切にする）" says what it does: the program and its engine end, without
        // the close box's question whether to go on in the background.
        m_quitWithoutQuestion = true;
        if (!RequestQuit()) m_quitWithoutQuestion = false;
        return;
    case kCommandCatalogue:
        OpenRelatedProgramsWindow(GetViewHandle(), kSuiteDefaultTab);
        return;
    case kCommandRelatedProgramsChooser:
        ShowRelatedProgramsChooser(GetViewHandle());
        return;
    case 9405:
        CheckForUpdatesFromWindow(GetViewHandle());
        return;
    case kCommandPreviewInvoice:
        PreviewInvoice();
        return;
    default:
        LMainWindow::OnCommand(id, extraDetail);
    }
}

void MainDialog::ShowPreferences() { g_seams.showPreferences(*this); }

void MainDialog::RunAboutBox() {
    if (aboutBox.IsAlive()) return;
    aboutBox.RunModal(this);
}

void MainDialog::EndAboutBox() {
    if (aboutBox.IsAlive() && !aboutBox.IsDestroying()) aboutBox.EndDialog(kCommandOK);
}

bool MainDialog::HandleShareCommand(int command) {
    if (command == kCommandShare) {
        ShowShareMenu();
        return true;
    }
    char url[kTwitterUrlSize];
    if (!MakeShareUrl(command, url)) return false;
    OpenURL(url);
    return true;
}

void MainDialog::ShowShareMenu() {
    LRectangle item;
    if (!GetDropDownItemRect(kCommandShare, item)) return;
    // The item's rectangle counts from the top of the band; the menu is placed in the
    // content below it: the band's height comes off, so the menu drops from the item's
    // bottom-left corner.
    float scale = GetBackingScale();
    int bottom = item.bottom - LWindowGetContentTopInset(GetViewHandle());
    GetShareMenu().Popup(this, 0, false, float(item.left) / scale, float(bottom) / scale);
}

void MainDialog::ProcessLaunchArguments() {
    ::ProcessLaunchArguments(*this, pendingLaunchText, LArgsGetCount(), LArgsGetVector());
    LWindowSendCommand(this, kCommandWindowReady, 0);
}

bool MainDialog::PushHost::RunProgram(const char* key, const char* title) {
    return RunRelatedProgramWindowed(d.GetViewHandle(), RelatedProgramRequestFor(key, "pn"), title);
}

void BringApplicationToFront() {
    LMainWindow* main = LMainWindow::GetCurrent();
    if (!main) return;
    main->BringToFront();
    // A window running over the main window (a list, an editor, a dialog) holds the
    // user's work and blocks the main window: it and the windows it stands on come back
    // too, and it ends in front.
    LWindowBackend* backend = LWindowBackend::Get();
    LWindow* modal = backend ? backend->GetModalWindow() : nullptr;
    if (!modal || modal == main || !modal->IsAlive()) return;
    for (LWindow* w = modal; w && w != main; w = w->GetParentWindow())
        if (w->IsAlive() && w->GetWindowManager()->IsMiniaturized()) w->GetWindowManager()->Deminiaturize();
    modal->GetWindowManager()->BringToFront();
}

void MainDialog::HideToBackground() {
    RunUsagePrompts();
    // Without a status area to hold the program's item, nothing on screen leads back
    // to the hidden window: the user hears the way back before it goes.
    if (!m_statusItem.IsInStatusArea())
        LMessageBoxOK(GetViewHandle(), kBackgroundWayBackText, kBackgroundWayBackCaption);
    LWindow::Show(false);
    UpdateReadyForNotice();
}

void MainDialog::ShowStatusItem() {
    m_statusItem.Show(kStatusItemImage, "Orvanta 請求書作成ソフト",
                      [](void* self) { static_cast<MainDialog*>(self)->ShowStatusMenu(); }, this);
}

void MainDialog::BeforeTeardown() {
    // The agent serves the web pages once the window has gone.
    // The engine's stop progress shows over this window while it still stands.
    if (m_links) EngineProgressSetOwner(GetViewHandle());
    m_agentRanAtClose = WebServerDisableIfAgentRunning();
}

void MainDialog::AfterTeardown() {
    m_statusItem.Remove();
    pushClient.Stop();
    StopDeviceSync();
    RecordingIntentsWatchStop();
    if (m_links) EngineProgressSetOwner(0);
    ReleaseLinks();
    RecordExitUsage(time_t(startTime), time(nullptr), skipUsagePrompts);
    // Quit by the session's end before the thanks page was ever shown: start once at
    // the next log-in to show it. A plain signal (kill, a service manager) is no log-out
    // and leaves the session's start-up alone.
    if (sessionEnd && !MainDialogPreferenceIsSet("Settings", "Thanks") && !LLaunchAgentCheck() &&
        LLaunchAgentInstall())
        LSettingsSetUserString("Settings", "MacLaunchAtLogin", "1");
    if (m_listener) m_listener->StopAll();
    LaunchHandoffSetTarget(nullptr);
    RemoveCrashMarkers();
    if (m_agentRanAtClose) SetServiceDisabledMarker(true);
    if (m_closed) m_closed(m_closedContext);
}
