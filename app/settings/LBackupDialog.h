#pragma once
// The backup dialog ("データをバックアップ"): a network folder, removable media (the
// disc-burning program) or an external drive. The copy runs under a progress window
// and counts as a backup only when every file was copied. Main thread.
#include <ctime>

#include "framework/gui/LDialog.h"

enum : int {
    kBackupNetworkRadioId = 103,
    kBackupNetworkFolderId = 105,
    kBackupNetworkChooseId = 106,
    kBackupDiscRadioId = 107,
    kBackupDriveRadioId = 109,
    kBackupDriveFolderId = 111,
    kBackupDriveChooseId = 112,
};

// The disc-burning program, found through the run-program lookup.
constexpr const char* kDiscBurnerProgramName = "OrvantaDiscBurner";

void LayoutBackupDialog(LWindow* window, int x, int y, int withButtons);

class LBackupDialog : public LDialog {
public:
    explicit LBackupDialog(const char* dataFolder);
    ~LBackupDialog() override;

    // True when a backup was made.
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void UpdateControls() override;
    void OnHelp() override;

    const char* GetDataFolder() const { return m_dataFolder; }
    // The dialog being run (null when none), for tests that answer it.
    static LBackupDialog* Current();

private:
    void ChooseFolder(int fieldId, const char* title);

    char m_dataFolder[260];
};

// Runs the dialog over owner for the data folder; true when a backup was made.
bool ShowBackupDialog(LViewHandle ownerView, const char* dataFolder);
// Option 0 (network folder) or 2 (drive): the dated copy inside target; 1: the disc-
// burning program. A refusal or failure is said in the dialog; true when backed up.
bool RunBackup(LBackupDialog& dialog, const char* target, int option);
// Where the backups are written: the folder of the target last chosen (network folder
// or drive), else where the folder fields start (removable media, else home). The
// restore's folder choice starts there. out260: 260 bytes.
void BackupTargetFolder(char* out260);
// A message box whose first button cancels; true when the user chose second.
bool AskTwoChoice(LViewHandle ownerView, const char* text, const char* heading, const char* second, const char* first);

// Test seam: the tests answer the folder panel.
// The choose-folder panel (the windowed program installs the GTK one; tests their own).
using LBackupFolderChooser = bool (*)(LViewHandle owner, const char* title, const char* start, char* out260);
void BackupSetFolderChooser(LBackupFolderChooser chooser);
// The same unless one is set (a test's stays).
void BackupSetFolderChooserIfNone(LBackupFolderChooser chooser);
bool BackupChooseFolder(LViewHandle owner, const char* title, const char* start, char* out260);
// Test seam: the tests fix the date the backup folder is named by.
// The clock that dates the backup folder (null restores time()).
void BackupSetClock(time_t (*now)());

class LTaskMonitorJob;
// Runs job under a progress window titled title over parentView; the job's result, or
// -1 when the window could not be made now.
int RunJobUnderProgress(LViewHandle parentView, const char* title, LTaskMonitorJob& job);
// The time on the clock above.
time_t BackupNow();
