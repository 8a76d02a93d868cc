/*
 * Takes the program from launch to a filled main window, and repeats the data part of that while
 * running, once refused folders are made private. Both paths go through RunBusinessStartSteps
 * first, and its false result ends them before any thread starts. On a launch the host then builds
 * the window piece by piece, with background work left towards the end. Device sync and automated
 * e-mail start only if stored settings ask for them.
 */
#include "app/shell/MainStartup.h"

#include "app/install/MakerSites.h"
#include "app/records/LProfile.h"
#include "app/shell/DataFolderMigration.h"
#include "app/shell/StartupSteps.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Together the two lists name each command from 1201 to 1214 once; one left out of both would get
// no visibility set here.
constexpr int kShownReportItems[] = {1201, 1202, 1205, 1210};
constexpr int kHiddenReportItems[] = {1203, 1204, 1206, 1207, 1211, 1208, 1209, 1212, 1213, 1214};

// Either flag is enough, and an unset one counts as off. Callers ask after the business start
// steps, since those move old settings into the records read here.
bool AutomatedEmailWanted(const LProfile& profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord quote, company;
    misc.OpenRecord(quote, "Quote");
    misc.OpenRecord(company, "Company");
    return quote.GetBool("AutomatedFollowUp", 0) || company.GetBool("AutomatedStatement", 0);
}

}  // namespace

bool MainDeviceSyncWanted() {
    // An unset platform reads as 0, so enabling sync is enough unless another platform number is
    // stored.
    return MainDeviceSyncEnabled() && LSharedSettingsGetInt("Sync", "SyncDeviceStoragePlatform", 0) == 0;
}

bool RunBusinessStartSteps(LProfile& profile, MainStartupHost& host) {
    // A user who may not run the program gets nothing started: the later steps
    // would connect the engine and start threads for a window about to close.
    if (!StartupUserCheck(profile, host.IsAdministrator())) {
        host.ShowMessage(kAccessDeniedText, kAccessDeniedCaption);
        host.PostQuit();
        return false;
    }
    SelectWorkingBusiness(profile);
    // A read-only folder only brings a warning: the steps below still run and the start goes on.
    if (!DataFolderIsWritable(profile.dataFolder)) {
        char text[1024];
        DataFolderReadOnlyText(profile.dataFolder, text);
        host.ShowMessage(text, kDataFolderReadOnlyCaption);
    }
    MigrateAllDataFolders();
    RecoverInterruptedWork(true);
    UpgradeSalesPersonList(profile);
    RelinkCreditNotes(profile);
    return true;
}

bool RunFoldersMadePrivateSteps(LProfile& profile, MainStartupHost& host, bool syncRunning) {
    if (!RunBusinessStartSteps(profile, host)) return false;
    if (AutomatedEmailWanted(profile)) host.StartAutomatedEmail();
    // Its settings live in the Shared folder: refused at the start, it never began.
    if (!syncRunning && MainDeviceSyncWanted()) host.StartDeviceSync();
    return true;
}

bool RunMainStartup(LProfile& profile, MainStartupHost& host) {
    RunFirstRunSeeding(profile, host.InstallFolder());
    if (!RunBusinessStartSteps(profile, host)) return false;
    LSettingsSetUserString("InfoBar", "ShownRecurringInvoices", "0");
    host.BuildMenuBar(kMainMenuTable, kMainMenuEntryCount, MainShortcutTable(), MainShortcutCount());
    host.AddHelpLinks(kMainHelpLinks, sizeof kMainHelpLinks / sizeof kMainHelpLinks[0]);
    host.CreateToolBar(kMainToolBarItems, kMainToolBarItemCount, MainShortcutTable(), MainShortcutCount());
    host.CreateExplorerBar();
    // The explorer bar must exist before its items can be shown or hidden.
    for (int command : kShownReportItems) host.SetExplorerItemVisible(command, true);
    for (int command : kHiddenReportItems) host.SetExplorerItemVisible(command, false);
    // This item's visibility depends on the current time, so it is in neither list.
    host.SetExplorerItemVisible(1002, !QuickEntryItemHidden(host.Now()));
    host.BuildHomeDiagram();
    host.AttachInterWindowHandler();
    host.UpdateTitle();
    host.SetStatusBar(MainStatusBarPartsAtStart(host.ClientWidth()), kProductSoftwareName, kProductVersionText);
    host.SetTimer(3, 100);
    host.UpdateListItemStates();
    host.ConnectEngineLink();
    host.SetTimer(2, 100);
    host.StartTemplateThumbnails();
    host.SetTimer(11, 100);
    if (MainDeviceSyncWanted()) host.StartDeviceSync();
    if (AutomatedEmailWanted(profile)) host.StartAutomatedEmail();
    RunTemplateUpdateOnce(profile);
    return true;
}
