// The main window's backup and restore commands: the dialogs around the record
// routines, and after a restore the business reopened on the restored folder.
#include <sys/stat.h>

#include <cstdio>

#include "app/desktop/MainDialog.h"
#include "app/records/BackupRestore.h"
#include "app/records/BusinessList.h"
#include "app/records/LProfile.h"
#include "app/records/RestoreAftercare.h"
#include "app/render/PicturePaths.h"
#include "app/render/TemplatePreview.h"
#include "app/settings/LBackupDialog.h"
#include "app/shell/EnginePause.h"
#include "app/shell/MainStartup.h"
#include "app/shell/StartupSteps.h"
#include "app/sync/ItemSyncThread.h"
#include "app/sync/LSyncEngine.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LMessageBox.h"

namespace {

bool ChooseFolderPanel(LViewHandle owner, const char* title, const char* start, char* out260) {
    return ShowChooseFolderDialog(owner, title, start, out260);
}

bool FolderExists(const char* path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The restore's questions and progress over the main window. Meanwhile the engine is
// stopped and the business's tables are closed, so nothing of this process or the
// engine writes into the folder being replaced.
class MainRestoreHost : public LRestoreHost {
public:
    MainRestoreHost(MainDialog& d) : d(d) {}
    bool AskTwoChoice(const char* text, const char* heading, const char* second, const char* first) override {
        return ::AskTwoChoice(d.GetViewHandle(), text, heading, second, first);
    }
    void ShowMessage(const char* text, const char* heading) override { LMessageBoxOK(d.GetViewHandle(), text, heading); }
    bool ChooseFolder(const char* title, const char* start, LStringShortTemplate<char>& out) override {
        char chosen[260] = "";
        if (!BackupChooseFolder(d.GetViewHandle(), title, start, chosen)) return false;
        out.Set(chosen);
        return true;
    }
    bool RunJob(const char* title, LTaskMonitorJob& job) override {
        return RunJobUnderProgress(d.GetViewHandle(), title, job) != -1;
    }
    bool StopWriters() override {
        // The engine goes first: while it serves, the web pages write into the folder.
        // Its stop is only for the copy's time, never the user's web access switch.
        if (!engine.Stop(d.GetViewHandle(), EnginePauseWaitMs())) {
            LStringLongTemplate<char> text;
            text.Format("Webサーバーを停止できないため、データを復元しませんでした。現在のデータはそのままです。\n\n%s",
                        engine.Why());
            LMessageBoxOK(d.GetViewHandle(), text.GetText(), "データの復元に失敗しました");
            return false;
        }
        // The engine copies between Shared and the cloud: it must not meet a half-swapped tree.
        syncWasRunning = SyncEnginePause();
        inventoryWasRunning = d.StopInventorySync();
        // The pictures are drawn from the folder's templates through tables of their own.
        d.StopTemplatePreviews();
        if (LProfile* profile = d.GetProfile()) profile->CloseTables();
        return true;
    }
    // Sync and the inventory link start again from the tables reopened on the restored
    // data (RestartAfterRestore), never from what ran before alone. The engine reads its
    // tables afresh when it starts.
    void StartWriters() override { engine.Resume(d.GetViewHandle()); }
    void RestartAfterRestore(MainDialog& dialog, const LProfile& profile) const {
        SyncEngineResume(syncWasRunning && MainDeviceSyncWanted());
        if (inventoryWasRunning && InventoryLinkIsEnabled(profile)) dialog.RestartInventorySync();
    }

private:
    MainDialog& d;
    EnginePause engine;
    bool syncWasRunning = false;
    bool inventoryWasRunning = false;
};

}  // namespace

void MainDialog::StartTemplatePreviews() {
    if (!m_profile) return;
    if (!m_templatePreviews) m_templatePreviews = std::make_unique<LTemplatePreviewThread>(m_profile.get());
    m_templatePreviews->Begin();
}

bool MainDialog::StopTemplatePreviews() {
    if (!m_templatePreviews) return false;
    bool running = m_templatePreviews->IsRunning();
    m_templatePreviews->Stop();
    return running;
}

void MainDialog::OnBackupCommand() {
    BackupSetFolderChooserIfNone(ChooseFolderPanel);
    if (ShowBackupDialog(GetViewHandle(), LSharedFolderPathCached())) {
        char text[32];
        snprintf(text, sizeof text, "%lld", (long long)BackupNow());
        LSettingsSetUserString("Setting", "LastBackup", text);
        LMessageBoxOK(GetViewHandle(), "バックアップが完了しました", "バックアップ");
    }
    UpdateExplorerBarStates();
}

void MainDialog::OnRestoreCommand() {
    BackupSetFolderChooserIfNone(ChooseFolderPanel);
    const char* shared = LSharedFolderPathCached();
    // The folder choice starts where the backup dialog writes its dated copies.
    char start[260];
    BackupTargetFolder(start);
    MainRestoreHost host(*this);
    RestoreDataFromBackup(host, shared, start, IsDataFolder);
    // The day's log file stood in the folder a restore replaces: the next line opens the
    // file of the folder now in place instead of writing on into a removed one.
    LLogProgram().CloseFile();
    // Every step below runs whether or not data was restored: each only brings what is
    // out of line into line. The restored folders are new, so the tables reopen on them.
    if (!m_profile) return;
    LProfile& profile = *m_profile;
    SelectBusiness(profile, FolderExists(profile.dataFolder) ? profile.dataFolder : shared);
    LoadRegionalOptions(profile);
    PublishSalesPersons(profile.dataFolder);
    RestoreLogoPath(profile.dataFolder, shared);
    // The logo and the three stamps of every restored business point at the picture
    // folder again, by the one rule the pictures are read by.
    LBusinessList businesses;
    BusinessCollectList(businesses, LBusinessKinds::WithCurrencies);
    for (uint64_t i = 0; i < businesses.GetCount(); i++) PictureRestorePaths(businesses.folders.Get(i));
    RerootBusinessLinks(shared);
    SaveInvoiceStyleAsTemplate(profile);
    host.RestartAfterRestore(*this, profile);
    StartTemplatePreviews();
    UpdateCompanyTitle();
    UpdateListItemStates();
    UpdateExplorerBarStates();
    RefreshCombinedTaxRates(profile.dataFolder);
}
