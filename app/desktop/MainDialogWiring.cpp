// The main window's business half: the active business, the command tables, the
// command line of second starts, the close question, the layout and the engine link.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/desktop/DocumentListWiring.h"
#include "framework/gui/LToolBar.h"
#include "app/desktop/RecurringWiring.h"
#include "app/desktop/MainDialog.h"
#include "app/editors/LCreditNoteWindow.h"
#include "framework/core/LMainLoop.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LOrderWindow.h"
#include "app/editors/LQuickInvoiceDialog.h"
#include "app/editors/LQuoteWindow.h"
#include "app/editors/LPaymentDialog.h"
#include "app/editors/LRefundsReturnsWindow.h"
#include "app/lists/LCustomerListWindow.h"
#include "app/lists/LItemListWindow.h"
#include "app/lists/ListOpeners.h"
#include "app/reportwindows/LCsvImportWizard.h"
#include "app/reportwindows/LImportFromBusinessDialog.h"
#include "app/outputwindows/LAutoStatementDialog.h"
#include "app/outputwindows/LPrintDialog.h"
#include "app/outputwindows/OptionsSamples.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/records/BusinessFormat.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/render/DocumentRef.h"
#include "app/render/TemplatePreview.h"
#include "app/install/AgentChecks.h"
#include "app/install/LinkParameters.h"
#include "app/install/MakerLinks.h"
#include "app/install/OpenURL.h"
#include "app/install/UsageCountTable.h"
#include "app/install/UsagePrompts.h"
#include "app/installwindows/LRelatedProgramsOfferPage.h"
#include "app/installwindows/LRelatedProgramsWindow.h"
#include "app/installwindows/LRunProgramTask.h"
#include "app/installwindows/PriorVersionImportWindows.h"
#include "app/records/LProfile.h"
#include "app/records/RecordingIntentsWatch.h"
#include "app/settings/EngineProgress.h"
#include "app/settings/LColorSwatch.h"
#include "app/settings/LInvoiceContentOptionsPage.h"
#include "framework/cocoa/LColorPanel.h"
#include "framework/cocoa/LFileDialog.h"
#include "app/settings/LMultipleBusinessDialog.h"
#include "app/settings/LOptionsDialog.h"
#include "app/settings/LLogoOptionsPage.h"
#include "app/settings/OptionsDialog.h"
#include "app/settings/QuickStartWizard.h"
#include "app/settings/WebAccessOptionsPage.h"
#include "app/output/AutomatedEmail.h"
#include "app/settings/WebAccessShell.h"
#include "app/shell/CommandLineOptions.h"
#include "app/settings/BusinessFoldersOffer.h"
#include "app/shell/EngineLink.h"
#include "app/shell/HomeScreen.h"
#include "app/shell/WebLinks.h"
#include "app/shell/MainCommandTable.h"
#include "app/shell/MainStartup.h"
#include "app/shell/MainWindowStatus.h"
#include "app/shell/XmlDocumentImport.h"
#include "app/sync/LSyncEngine.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LSystem.h"
#include "framework/core/LSystemFolders.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LDateFieldLook.h"
#include "framework/gui/LInterWinMessageHandler.h"
#include "framework/gui/LListWindow.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "app/reportwindows/ReportCommands.h"
#include "app/reportwindows/StatementCommands.h"
#include "framework/net/MailTransports.h"
#include "framework/store/LRecord.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LEngineProxy.h"
#include "framework/web/LWebServerControl.h"

namespace {

void ShowFailure(const char* text) { LMessageBoxOKNoOwner(text, "Orvanta"); }

// The actions whose commands are list openers: available command by command.
bool IsOpenerAction(MainAction action) {
    switch (action) {
    case MainAction::OpenList:
    case MainAction::NewItem:
    case MainAction::NewCustomer:
    case MainAction::RecurringInvoices:
    case MainAction::RecurringOrders:
        return true;
    default:
        return false;
    }
}

// The help and web commands of every list window: the main window's own answers.
bool ListWindowCommand(LListWindow& window, int command) {
    if (command == 9090) {
        LAboutBoxShowModal(&window);
        return true;
    }
    if (command == kCommandCatalogue) {
        ShowRelatedProgramsWindow(window.GetViewHandle(), kSuiteDefaultTab);
        return true;
    }
    if (command == kCommandRelatedProgramsChooser) {
        ShowRelatedProgramsChooser(window.GetViewHandle());
        return true;
    }
    return HandleWebCommand(command);
}

// Another window changed the web access settings.
constexpr int kMessageWebSettingsChanged = 30;

}  // namespace

struct MainDialog::Links : MainStartupHost,
                           MainCommandTarget,
                           CommandLineHost,
                           XmlImportHost,
                           CloseRequestTarget,
                           SyncNotifyTarget,
                           LEngineNotifyHandler,
                           ListOpenerHost,
                           LInterWinMessageHandler,
                           LTimerReceiver {
    explicit Links(MainDialog& d) : d(d), web(d, timers), engineProxy(this), timers(this) {}

    // The web access command's questions and dialogs over the main window.
    struct WebHost : WebAccessCommandHost {
        WebHost(MainDialog& d, LTimerMap& timers) : d(d), timers(timers) {}
        MainDialog& d;
        LTimerMap& timers;
        bool Ask(const char* text, const char* caption, const char* yes, const char* no) override {
            return LMessageBoxYesNo(d.GetViewHandle(), text, caption, yes, no);
        }
        void SetTimer(int id, int ms) override { timers.SetTimer(id, unsigned(ms)); }
        void UpdateExplorerBarStates() override { d.UpdateExplorerBarStates(); }
        bool OpenOptionsDialog(int page) override { return d.ShowOptions(page); }
        void CountUse(const char* name) override { UsageStatsIncrement(name); }
    };

    MainDialog& d;
    WebHost web;
    LEngineProxy engineProxy;
    LTimerMap timers;
    std::unique_ptr<LAutomatedEmailThread> automation;
    char dataFolder[260] = "";

    // --- MainStartupHost
    bool IsAdministrator() override { return LUserIsAdmin(); }
    void ShowMessage(const char* text, const char* caption) override {
        LMessageBoxOK(d.GetViewHandle(), text, caption);
    }
    void PostQuit() override { d.PostCommand(kCommandQuitContinues); }
    void BuildMenuBar(const LMenuTemplateEntry* menu, size_t count, const LKeyToCommandMap* keys,
                      size_t keyCount) override {
        d.LMainWindow::BuildMenuBar(menu, int(count), keys, keyCount);
    }
    void AddHelpLinks(const MainHelpLink* links, size_t count) override {
        const char* titles[8];
        size_t n = count < 8 ? count : 8;
        for (size_t i = 0; i < n; i++) titles[i] = links[i].title;
        d.LMainWindow::AddHelpLinks(titles, int(n));
    }
    void CreateToolBar(const LToolBarItem* items, size_t count, const LKeyToCommandMap* keys,
                       size_t keyCount) override {
        // The toolbar takes its band from the window's frame, which stays as placed.
        int x = 0, y = 0, width = 0, height = 0;
        d.GetWindowPosPixels(&x, &y);
        d.GetWindowSizePixels(&width, &height);
        d.CreateWithShareMenu(&d, items, count, keys, keyCount);
        d.SetWindowRect(x, y, width, height);
        d.SetDropDownCommand(103, 103);
        d.SetDropDownCommand(3000, 3000);
        d.UpdateToolBarMenuTitle();
        // The toolbar takes the top of the content: the status bar moves down with it.
        int w = 0, h = 0;
        d.GetClientSizePixels(&w, &h);
        d.OnResize(w, h);
    }
    void CreateExplorerBar() override { d.CreateExplorerBar(); }
    void SetExplorerItemVisible(int command, bool visible) override { d.SetExplorerItemVisible(command, visible); }
    void BuildHomeDiagram() override { d.BuildHomeDiagram(); }
    void AttachInterWindowHandler() override { Attach(&d); }
    void OnInterWinMessage(int id, int64_t, int64_t) override {
        if (id == kMessageWebSettingsChanged) d.OnWebSettingsChanged();
    }
    void UpdateTitle() override { d.LMainWindow::UpdateTitle(""); }
    int ClientWidth() override {
        int w = 0, h = 0;
        d.GetClientSizePixels(&w, &h);
        return w;
    }
    void SetStatusBar(const MainStatusBarParts& parts, const char* product, const char* version) override {
        SetStatusParts(parts);
        char text[260];
        snprintf(text, sizeof text, "%s %s", product, version);
        d.SetPartText(text, 0);
        d.SetPartCommand(1, 1007);
    }
    void SetTimer(int id, int milliseconds) override { timers.SetTimer(id, unsigned(milliseconds)); }
    void UpdateListItemStates() override { d.UpdateListItemStates(); }
    void ConnectEngineLink() override { ::ConnectEngineLink(engineProxy); }
    void StartTemplateThumbnails() override {}
    void StartDeviceSync() override { d.StartDeviceSync(); }
    // The daily follow-ups and statements run beside the windows; the thread is stopped
    // (its day's wait ended) when the main window goes.
    void StartAutomatedEmail() override {
        if (!automation) automation = std::make_unique<LAutomatedEmailThread>();
        automation->Start(0);
    }

    // --- MainCommandTarget
    bool IsActionAvailable(MainAction action) override {
        if (action == MainAction::AutomaticStatements) return AutomaticStatementsAvailable();
        return action != MainAction::None;
    }
    bool IsCommandAvailable(MainAction action, int command) override {
        return IsOpenerAction(action) ? ListOpenerAvailable(command) : IsActionAvailable(action);
    }
    void RunAction(MainAction action, int command, int detail) override {
        if (IsOpenerAction(action)) {
            if (!d.m_profile || !RunListOpener(*this, command)) return;
            d.UpdateListItemStates();
            return;
        }
        switch (action) {
        case MainAction::ListsMenu:
            ShowListsMenu(d);
            break;
        case MainAction::Options:
            d.ShowOptions(kOptionsCompanyPage);
            break;
        case MainAction::OptionsLogoPage:
            d.ShowOptions(kOptionsLogoPage);
            break;
        case MainAction::WebAccess:
            OpenWebAccess(web);
            break;
        case MainAction::SyncNow:
            d.SyncNow();
            break;
        case MainAction::HideWindow:
            HideMainWindow();
            break;
        case MainAction::ShowAllReports:
            d.AddReportsToExplorerBar();
            break;
        case MainAction::ReportMenu:
            ShowReportMenu(&d);
            break;
        case MainAction::RunReport:
            if (d.m_profile) RunReportCommand(&d, d.m_profile.get(), command);
            break;
        case MainAction::CsvImport:
            if (d.m_profile) RunCsvImportCommand(d.GetViewHandle(), *d.m_profile, command);
            d.UpdateListItemStates();
            break;
        case MainAction::CustomerStatements:
            if (d.m_profile) RunCustomerStatements(&d, d.m_profile.get());
            break;
        case MainAction::AutomaticStatements:
            if (d.m_profile)
                RunAutomaticStatementsDialog(&d, d.m_profile.get(), [](LWindow* main) {
                    auto* dialog = static_cast<MainDialog*>(main);
                    dialog->UpdateListItemStates();
                    dialog->UpdateExplorerBarStates();
                });
            break;
        case MainAction::Tutorial:
            OpenMakerPage("+orvanta/jp/tutorial");
            break;
        case MainAction::NewInvoice:
            if (d.m_profile) OpenInvoiceWindow(d.GetViewHandle(), *d.m_profile, "", nullptr, false, false, false, false);
            break;
        case MainAction::NewCreditNote:
            if (d.m_profile) OpenCreditNoteWindow(d.GetViewHandle(), *d.m_profile, "", "", false, false);
            break;
        case MainAction::QuickEntry:
            if (d.m_profile) {
                LQuickInvoiceDialog sale(d.m_profile.get());
                RunQuickInvoiceDialog(sale, d.GetViewHandle());
            }
            break;
        case MainAction::NewQuote:
            if (d.m_profile) OpenQuoteWindow(d.GetViewHandle(), *d.m_profile, "", nullptr, false, false);
            break;
        case MainAction::NewOrder:
            if (d.m_profile) OpenOrderWindow(d.GetViewHandle(), *d.m_profile, "", nullptr, false, false);
            break;
        case MainAction::NewPayment:
            if (d.m_profile) {
                char paymentId[260] = "";
                ShowPaymentDialog(d.GetViewHandle(), *d.m_profile, paymentId, "", "", false);
            }
            break;
        case MainAction::ReturnsAndRefunds:
            d.ShowRefundsReturns();
            break;
        case MainAction::Backup:
            d.OnBackupCommand();
            break;
        case MainAction::MultipleBusinesses:
            if (d.m_profile) RunMultipleBusinessesDialog(*d.m_profile, d.GetViewHandle());
            break;
        case MainAction::MultipleCurrencies:
            if (d.m_profile) RunMultipleCurrenciesDialog(*d.m_profile, d.GetViewHandle());
            break;
        case MainAction::Restore:
            d.OnRestoreCommand();
            break;
        case MainAction::ShowApplication:
            ::BringApplicationToFront();
            break;
        case MainAction::RunSibling: {
            // A program not installed yet is first downloaded from the maker and
            // installed; a download that fails says so and starts nothing.
            const char* key = MainSiblingProgramKey(command);
            char title[300];
            snprintf(title, sizeof title, "%sを実行します", key);
            RunRelatedProgramWindowed(d.GetViewHandle(), RelatedProgramRequestFor(key, "co"), title);
            break;
        }
        default:
            break;
        }
    }
    void Refresh(unsigned what) override {
        if (what & kRefreshCompanyTitle) d.UpdateCompanyTitle();
        if (what & kRefreshListStates) d.UpdateListItemStates();
        if (what & (kRefreshTodoStates | kRefreshExplorerStates)) d.UpdateExplorerBarStates();
        if (what & kRefreshStartupNotices) d.ShowStartupNotices();
    }
    void DefaultCommand(int command, int detail) override { d.RunOwnCommand(command, detail); }
    bool HandleHelpLink(int command) override { return d.helpLinks.HandleHelpLink(command); }
    bool IsItemSyncRunning() override { return d.IsItemSyncRunning(); }
    void WakeItemSync() override { d.WakeItemSync(); }
    void HideMainWindow() override { d.LMainWindow::OnCommand(LFourCharCode("clos"), 0); }
    const char* ActiveDataFolder() override { return d.m_profile ? d.m_profile->dataFolder : ""; }
    void RestartInventorySync() override { d.RestartInventorySync(); }

    // --- ListOpenerHost
    LWindow& OpenerWindow() override { return d; }
    LProfile& OpenerProfile() override { return *d.m_profile; }
    void ShowInfoBarText(const char* text) override { d.infoBar.Show(text); }

    // --- CommandLineHost and XmlImportHost
    void BringApplicationToFront() override { ::BringApplicationToFront(); }
    bool ImportInvoices(const char* path) override {
        return d.m_profile && ImportInvoicesFromXml(path, *d.m_profile, *this);
    }
    bool ImportOrders(const char* path) override { return d.m_profile && ImportOrdersFromXml(path, *d.m_profile, *this); }
    void UpdateStates() override {
        d.UpdateListItemStates();
        d.UpdateExplorerBarStates();
    }
    void ShowImportMessage(const char* caption, const char* text) override {
        LMessageBoxOK(d.GetViewHandle(), text, caption);
    }
    void OpenRecordedDocument(XmlDocumentKind kind, const char* id) override {
        char line[400];
        snprintf(line, sizeof line, "Recorded %s %s", kind == XmlDocumentKind::Invoice ? "invoice" : "order", id);
        LLogProgram().WriteLine(line, kLogNormal);
        // The document opens in its editor once the command line that handed it over has
        // had its answer: a modal editor opened at once would keep the sender waiting.
        if (!d.m_profile) return;
        struct Pending {
            MainDialog* dialog;
            LViewHandle main;
            std::string id;
            bool order;
        };
        LMainThreadPost(
            [](void* data) {
                std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                // Only while the main window that asked is still there.
                MainDialog* main = pending->dialog;
                if (LWindow::FromViewHandle(pending->main) != static_cast<LWindow*>(main) || !main->m_profile) return;
                if (pending->order)
                    OpenOrderWindow(pending->main, *main->m_profile, pending->id.c_str(), nullptr, false, false);
                else
                    OpenInvoiceWindow(pending->main, *main->m_profile, pending->id.c_str(), nullptr, false, false,
                                      false, false);
                main->m_links->UpdateStates();
            },
            new Pending{&d, d.GetViewHandle(), id, kind == XmlDocumentKind::Order});
    }

    // --- CloseRequestTarget
    void HideToBackground() override { d.HideToBackground(); }
    // Only this installation's agent (its own program under this data folder) counts:
    // an agent process of another home is not the one the window would leave running.
    bool IsHelperAgentRunning() override { return MainDialogSeamsCurrent().agentRunning(); }
    // Over the window the quit was asked from (a list's Ctrl+Q): the keyboard goes back to
    // it when the user cancels, not to the main window behind it, which the list keeps
    // from taking any.
    int Ask(const char* text, const char* caption, const char* first, const char* second,
            const char* third) override {
        LWindow* modal = d.GetOtherModalWindow();
        LViewHandle owner = modal ? modal->GetViewHandle() : d.GetViewHandle();
        int answer = MainDialogSeamsCurrent().askThreeButtons(owner, text, caption, first, second, third);
        // Cancelled (the second answer), the window goes on taking the keys, also where no
        // window manager hands the focus back to it when the box goes.
        if (answer == 2 && modal && modal->IsAlive()) modal->GetWindowManager()->BringToFront();
        return answer;
    }

    // --- SyncNotifyTarget
    void SendUserNotification(const char* title, const char* text, int timeout) override {
        d.ShowNotification(text, title, timeout);
    }
    void SetSyncDoneSignal() override { d.SignalSyncDone(); }
    void SetStatusText(int part, const char* text) override { d.SetPartText(text, part); }
    void SetStatusParts(const MainStatusBarParts& parts) override { d.SetPartWidths(parts.count, parts.ends); }
    void RefreshAfterSync() override {
        d.UpdateCompanyTitle();
        d.UpdateListItemStates();
        if (d.m_profile) LoadRegionalOptions(*d.m_profile);
    }
    void StopSyncEngine() override { SyncEngineStop(); }
    void RestartSyncEngine() override { d.RestartDeviceSync(); }
    int Ask(const char* text, const char* caption, const char* first, const char* second) override {
        return LMessageBoxYesNo(d.GetViewHandle(), text, caption, first, second) ? 1 : 2;
    }

    // --- engine notices and timers
    void OnEngineNotify(int code, const void*, size_t) override {
        // The web pages queued stock changes, or changed the link's settings.
        if (code == int(kEngineCodeStockChanged) || code == int(kEngineCodeInventoryRestart)) {
            d.PostCommand(code);
            return;
        }
        WebAccessOnEngineNotify(&engineProxy, code, d.GetViewHandle());
    }
    void OnTimer(int id) override {
        switch (id) {
        case 2:
            WebAccessOnApplyStateTimer();
            break;
        case 3:
            // The inventory link starts once the window stands.
            timers.KillTimer(3);
            d.RestartInventorySync();
            break;
        case 9:
            WebAccessRestartWebServer(&engineProxy);
            break;
        case 12:
            WebAccessOnOpenStartPageTimer(OpenURL, ShowFailure);
            break;
        case kTimerAccountingSibling:
            d.OfferAccountingSibling();
            break;
        case kTimerToDoStates:
            d.UpdateExplorerBarStates();
            break;
        default:
            break;
        }
    }
};

namespace {

// A picture for the settings pages, from the user's Pictures folder. Only the kinds the
// document renderer can draw (PNG and JPEG) are offered: a GIF or TIFF would be taken
// here and then never printed.
bool ChooseSettingsPicture(LWindow* page, char* path260, const char* title) {
    LStringShortTemplate<char> pictures;
    LFileGetPicturesFolder(pictures);
    char folder[260];
    snprintf(folder, sizeof folder, "%s", pictures.GetText());
    path260[0] = 0;
    return ShowFileDialog(page ? page->GetViewHandle() : 0, path260, title, folder,
                          "画像ファイル\0*.jpeg;*.jpg;*.png\0", nullptr, nullptr);
}

}  // namespace

MainDialog::MainDialog() {
    // One run per start; the use counts the maker's links report are the file's, kept
    // for the run and written back at exit.
    UsagePromptsStartRun();
    ProgramCountsRead();
    // The customer list's imports live with the report windows, above the lists.
    CustomerListOpeners().importFromBusiness = RunCustomerImportFromBusiness;
    CustomerListOpeners().importAddressBook = RunAddressBookImport;
    CustomerListOpeners().csvImport = RunCustomersCsvImport;
    ItemListOpeners().csvImport = RunItemsCsvImport;
    ItemListOpeners().importFromBusiness = RunItemImportFromBusiness;
    ItemListOpeners().inventoryReport = RunInventoryReport;
    helpLinks.table = kApplicationHelpLinks;
    helpLinks.count = 1;
}

MainDialog::~MainDialog() {
    LaunchHandoffSetTarget(nullptr);
    ReleaseLinks();
}

void MainDialog::OnCommand(int id, int extraDetail) {
    if (m_links) {
        DispatchMainCommand(*m_links, id, extraDetail);
        return;
    }
    RunOwnCommand(id, extraDetail);
}

bool MainDialog::RunStartUpInitialisation() {
    m_profile = std::make_unique<LProfile>();
    m_links = std::make_unique<Links>(*this);
    EngineProxySetGlobal(&m_links->engineProxy);
    EngineProgressInstall();
    LListWindowSetCommandHandler(ListWindowCommand);
    // Printing asks for the printer, copies and pages in the program's own dialog.
    LCupsPrintBackendSetDialogHook(RunPrintDialogWindow);
    // The customer sheet's "送信" and the statements hand messages to the desktop's mail
    // program through the shipped helper.
    LMailAppSetScriptRunner(LMailAppRunShippedScript);
    // A failed send offers the sending settings in the Options dialog.
    GetPreviewSeams().openOptionsPage = [](LWindow* parent, LProfile* business, int page) {
        OpenOptionsDialog(business, parent ? parent->GetViewHandle() : 0, page);
    };
    // The logo page's and the stamps' browse buttons run open panels of their own titles
    // (tests answer them themselves).
    LogoPageSetFileChooserIfNone([](LWindow* page, char* path260) {
        return ChooseSettingsPicture(page, path260, "会社ロゴを検索");
    });
    InvoiceContentSetStampChooserIfNone([](LWindow* page, char* path260) {
        return ChooseSettingsPicture(page, path260, "印鑑画像を参照");
    });
    // The text attributes dialog's colour chip picks in the colour panel.
    ColorSwatchSetChooser([](LRGBColor& colour, LWindow* owner) {
        LRGBColor before = colour;
        LColorPanel::ChooseWithDialog(colour, owner);
        return colour.red != before.red || colour.green != before.green || colour.blue != before.blue;
    });
    InstallListPickers();
    InstallDocumentListHooks();
    // The automatic statements: how to issue them, then the run under its progress window.
    GetAutomaticStatementSeams().askMethod = RunAutoStatementDialog;
    GetAutomaticStatementSeams().createStatements = RunCreateStatementsWithProgress;
    InstallRecurringHooks();
    // The Options pages' sample buttons preview throw-away documents.
    OptionsSetSampleRunner(RunOptionsSample);
    // A saved web access page restarts the web server half a second later.
    WebAccessSetSettingsChangedNotifier([] {
        if (auto* window = static_cast<MainDialog*>(LMainWindow::GetCurrent())) window->OnWebSettingsChanged();
    });
    if (!RunMainStartup(*m_profile, *m_links)) return false;
    // Folders refused at the start may be made private while the window stands.
    BusinessFoldersAddWatcher(FoldersLookedAt, this);
    // What a process killed from now on leaves is finished while the window stands.
    RecordingIntentsWatchStart();
    UpdateCompanyTitle();
    UpdateCommandStates();
    return true;
}

void MainDialog::OnWindowReady() {
    LMainWindow::OnWindowReady();
    UpdateReadyForNotice();
    if (!firstReadyPending) return;
    firstReadyPending = false;
    // The earlier generation's data comes first: it may already name the business.
    if (ImportPriorVersionDataOver(GetViewHandle()) == PriorVersionImportResult::Imported && m_profile) {
        SelectBusiness(*m_profile, "");
        UpdateCompanyTitle();
    }
    CheckFirstReady();
}

void MainDialog::CheckFirstReady() {
    if (!m_profile || !m_links) return;
    char name[260] = "";
    LRecordRefusalScope refusals;
    LRecordTable misc;
    misc.OpenFolder(m_profile->dataFolder, "Misc");
    LRecord company;
    if (misc.OpenRecord(company, "Company")) company.GetString("Name", "", name);
    company.Close();
    // A business whose folder another user could change is not read, and its name is
    // not missing: the quick start would write a new business over the user's records.
    if (!name[0] && !refusals.Refused()) RunFirstRunWizard();
    else m_links->timers.SetTimer(kTimerToDoStates, 0);
}

void MainDialog::FoldersLookedAt(void* self) { static_cast<MainDialog*>(self)->OnFoldersMadePrivate(); }

void MainDialog::OnFoldersMadePrivate() {
    if (!m_profile || !m_links || !IsAlive()) return;
    LProfile& profile = *m_profile;
    // The tables refused at the start read at once by themselves; what the start read
    // from them into the business and the window is read again, as a restart would.
    LoadRegionalOptions(profile);
    if (!RunFoldersMadePrivateSteps(profile, *m_links, RecordStoreIsSyncActive())) return;
    UpdateCompanyTitle();
    UpdateCommandStates();
    UpdateListItemStates();
    UpdateExplorerBarStates();
}

void MainDialog::RunFirstRunWizard() {
    if (!m_profile) return;
    if (!RunQuickStartWizard(*m_profile, GetViewHandle())) {
        char text[600];
        snprintf(text, sizeof text,
                 "ウィザードがキャンセルされました。\n\nデフォルトの会社名が作成されました。後から社名を変更する場合は%s内の"
                 "ビジネスタブから行います。\n\n",
                 "環境設定");
        LMessageBoxOK(GetViewHandle(), text, "ウィザードがキャンセルされました");
    }
    UpdateCompanyTitle();
    UpdateListItemStates();
    if (m_links) m_links->web.UpdateExplorerBarStates();
}

void MainDialog::OnWebSettingsChanged() {
    if (m_links) m_links->timers.SetTimer(9, 500);
}

void MainDialog::ReleaseLinks() {
    if (!m_links) return;
    BusinessFoldersRemoveWatcher(FoldersLookedAt, this);
    WebAccessSetSettingsChangedNotifier(nullptr);
    LListWindowSetCommandHandler(nullptr);
    m_links->Detach();
    ReleaseDocumentListHooks();
    ReleaseRecurringHooks();
    m_links->timers.KillAllTimers();
    if (EngineProxyGetGlobal() == &m_links->engineProxy) EngineProxySetGlobal(nullptr);
    m_links.reset();
}

bool MainDialog::ShowOptions(int page) { return ShowSyncSettings(page); }

void MainDialog::UpdateCompanyTitle() {
    if (!m_profile || !IsAlive()) return;
    char name[260] = "", parent[260] = "", currency[260] = "";
    LRecordTable misc;
    misc.OpenFolder(m_profile->dataFolder, "Misc");
    LRecord record;
    if (misc.OpenRecord(record, "Company")) {
        record.GetString("Name", "", name);
        record.GetString("ParentCompany", "", parent);
    }
    if (misc.OpenRecord(record, "Options")) record.GetString("CurrencyName", "円", currency);
    else snprintf(currency, sizeof currency, "円");
    // A currency business shows the name of the business it belongs to.
    if (parent[0]) {
        LRecordTable parentMisc;
        parentMisc.OpenFolder(parent, "Misc");
        if (parentMisc.OpenRecord(record, "Company")) record.GetString("Name", "", name);
    }
    char text[600];
    snprintf(text, sizeof text, "会社概要：%s (%s) ", name, currency);
    SetPartText(text, 1);
    // Runs whenever the business or its options change: the date fields follow.
    LDateFieldSetLook(ProfileGetDateFieldLook(*m_profile));
}

void MainDialog::UpdateCommandStates() {
    if (!m_links) return;
    UpdateMainCommandStates(
        *m_links,
        [](int command, bool on, void* self) {
            auto* dialog = static_cast<MainDialog*>(self);
            dialog->MenuEnableItem(command, on);
            dialog->EnableItem(command, on);
        },
        this);
    UpdateHomeCommandStates();
}

bool MainDialog::IsHomeCommandAvailable(int command) {
    return m_links && m_links->IsCommandAvailable(MainCommandAction(command), command);
}

void MainDialog::SetHomeTimer(int id, unsigned ms) {
    if (m_links) m_links->timers.SetTimer(id, ms);
}

int MainDialog::RunCommandLineOptions(int count, const char* const* args, char* reply260) {
    if (!m_links) {
        snprintf(reply260, kCommandLineReplySize, "%s", "");
        return -1;
    }
    return ::RunCommandLineOptions(count, args, reply260, *m_links);
}

void MainDialog::OnSyncNotify(int code, const char* data) {
    if (m_links) HandleSyncNotify(code, data, *m_links);
}

// The question to go on in the background is the user's; a quit the system asks for
// (a signal, the session's end) cannot wait on it.
bool MainDialog::OnCancel() {
    return !m_links || systemExit || m_quitWithoutQuestion || MainWindowMayClose(*m_links);
}

void MainDialog::OnResize(int clientWidth, int clientHeight) {
    LMainWindow::OnResize(clientWidth, clientHeight);
    if (!m_links) return;
    MainStatusBarParts parts = MainStatusBarPartsForResize(clientWidth, MainDeviceSyncEnabled());
    m_links->SetStatusParts(parts);
    UpdateCompanyTitle();
}

void MainDialog::ShowStatusMenu() { ShowTrayMenu(this); }

void MainDialog::OnRightClick(int) { ShowStatusMenu(); }

bool MainDialog::OnUnhandledKey(const LKey& key) {
    uint32_t letter = key.code & ~kKeyModifierMask;
    if ((key.code & kKeyModifierMask) == (kKeyCommand | kKeyShift) && (letter == 'P' || letter == 'p')) {
        PostCommand(kCommandPreviewInvoice);
        return true;
    }
    return LMainWindow::OnUnhandledKey(key);
}

// Until the invoice list and editor open previews of their own, the main window asks
// for the invoice's number.
void MainDialog::PreviewInvoice() {
    if (!m_profile || !*m_profile->dataFolder) return;
    char number[260] = "";
    if (!LDialogAskText(number, "印刷プレビュー", GetViewHandle(), "請求書番号：", nullptr, nullptr, "プレビュー"))
        return;
    LInvoiceRecord invoice;
    if (!*number || !ProfileFindInvoice(*m_profile, invoice, number)) {
        char text[400];
        snprintf(text, sizeof text, "請求書「%s」が見つかりませんでした。", number);
        LMessageBoxOK(GetViewHandle(), text, "印刷プレビュー");
        return;
    }
    DocumentRef ref;
    ref.business = m_profile.get();
    ref.id = number;
    ShowInvoicePreview(this, &ref, false, "請求書", false, false);
}

void MainDialog::ShowRefundsReturns() {
    if (m_profile) ShowRefundsReturnsWindow(GetViewHandle(), *m_profile);
}
