/*
 * Lets the user pick a backup target, remembers the choice in the user settings and runs the
 * backup under a progress window. OnOK checks and stores the chosen option and folder, then
 * RunBackup either starts the disc-burning program or copies the data folder into a dated folder
 * inside the target. Both kinds of work are LTaskMonitorJob objects run through
 * RunJobUnderProgress. The folder chooser, the clock and the running dialog are kept in file-wide
 * pointers without locking, so all of this belongs on the main thread.
 */
#include "app/settings/LBackupDialog.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/records/BackupRestore.h"
#include "app/records/LRunProgram.h"
#include "framework/core/LFile.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LWindowCommands.h"

namespace {

LBackupDialog* g_current = nullptr;
LBackupFolderChooser g_chooser = nullptr;
time_t (*g_clock)() = nullptr;

constexpr const char* kNotWritable = "出力先フォルダに書き込むことができません。書き込みアクセスを確認してください。";

class LJobProgressTask : public LProgressTask {
public:
    LJobProgressTask(const char* title, LTaskMonitorJob& job) : LProgressTask(title), m_job(job) {}
    int Run() override {
        // Set before the job starts, so Ran() tells a job that returned some value from a window
        // that never got to run it.
        m_ran = true;
        return m_job.Run(*this);
    }
    bool Ran() const { return m_ran; }

private:
    LTaskMonitorJob& m_job;
    bool m_ran = false;
};

// Blanks at both ends, the full-width space included.
void TrimBlanks(char* text) {
    const char* start = text;
    for (;;) {
        if (*start == ' ' || *start == '\t') start++;
        else if (strncmp(start, "　", 3) == 0) start += 3;
        else break;
    }
    // The terminator moves along with the text, and memmove is needed because the two ranges
    // overlap.
    memmove(text, start, strlen(start) + 1);
    size_t n = strlen(text);
    for (;;) {
        if (n && (text[n - 1] == ' ' || text[n - 1] == '\t')) n--;
        else if (n >= 3 && strncmp(text + n - 3, "　", 3) == 0) n -= 3;
        else break;
    }
    text[n] = 0;
}

// Where the folder fields start with nothing stored: the user's removable media, where
// the desktop mounts them, else the home folder.
void DefaultBackupFolder(char* out260) {
    const char* user = getenv("USER");
    // The password database is asked only when USER is unset or empty.
    struct passwd* entry = user && *user ? nullptr : getpwuid(getuid());
    if (entry) user = entry->pw_name;
    struct stat st;
    if (user && *user) {
        snprintf(out260, 260, "/media/%s", user);
        // If the media folder does not exist, the path just written is replaced by the home folder
        // below.
        if (stat(out260, &st) == 0 && S_ISDIR(st.st_mode)) return;
    }
    LStringShortTemplate<char> home;
    LUserHomePath(home);
    snprintf(out260, 260, "%s", home.GetText());
}

// A job that starts the disc-burning program with the data folder.
class LDiscBurnJob : public LTaskMonitorJob {
public:
    // Keeps the pointer and not a copy, so the folder string must outlive the job; RunBackup
    // passes the dialog's own buffer.
    explicit LDiscBurnJob(const char* folder) : m_folder(folder) {}
    int Run(LTaskMonitor& monitor) override {
        const char* const args[] = {"-type", "data", "-burn", "-exit", m_folder, nullptr};
        return LRunNamedProgram(monitor, kDiscBurnerProgramName, args);
    }

private:
    const char* m_folder;
};

}  // namespace

// The job is held by reference and must live until Execute returns. A job may use -1 as its own
// result too, and callers could not tell the two apart.
int RunJobUnderProgress(LViewHandle parentView, const char* title, LTaskMonitorJob& job) {
    LJobProgressTask task(title, job);
    int result = task.Execute(parentView);
    return task.Ran() ? result : -1;
}

// Only options 0 and 2 have a stored folder; any other number gives the fallback. Text that is no
// number reads as 0 and so means the network folder. A stored folder of nothing but blanks is
// trimmed to empty and also ends as the fallback.
void BackupTargetFolder(char* out260) {
    char option[260], fallback[260];
    LUserSettingsGetString("Backup", "Option", "1", option);
    DefaultBackupFolder(fallback);
    int chosen = atoi(option);
    if (chosen == 0) LUserSettingsGetString("Backup", "NetworkFolder", fallback, out260);
    else if (chosen == 2) LUserSettingsGetString("Backup", "Drive", fallback, out260);
    else snprintf(out260, 260, "%s", fallback);
    TrimBlanks(out260);
    if (!out260[0]) snprintf(out260, 260, "%s", fallback);
}

void BackupSetFolderChooser(LBackupFolderChooser chooser) { g_chooser = chooser; }

void BackupSetFolderChooserIfNone(LBackupFolderChooser chooser) {
    if (!g_chooser) g_chooser = chooser;
}

// With no chooser set this returns false and leaves out260 untouched, just as if nothing had been
// chosen.
bool BackupChooseFolder(LViewHandle owner, const char* title, const char* start, char* out260) {
    return g_chooser && g_chooser(owner, title, start, out260);
}

void BackupSetClock(time_t (*now)()) { g_clock = now; }

time_t BackupNow() { return g_clock ? g_clock() : time(nullptr); }

bool AskTwoChoice(LViewHandle ownerView, const char* text, const char* heading, const char* second, const char* first) {
    // The box's yes button carries the first label, so the answer is turned round to make true
    // mean the second.
    return !LMessageBoxYesNo(ownerView, text, heading, first, second);
}

// All positions are offsets from x and y, so the block can be placed inside another window;
// withButtons 0 leaves out the help, cancel and OK buttons. From an origin of 0 the OK button ends
// at 522 + 100 = 622 across and 276 + 21 = 297 down, inside the 640 by 313 that Run asks for.
void LayoutBackupDialog(LWindow* window, int x, int y, int withButtons) {
    LEditFlags flags;
    window->CreateGroupBoxAtRect(102, "バックアップオプション", x + 18, y + 14, 604, 236);
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(kBackupNetworkRadioId, "ネットワークフォルダにバックアップ", x + 30, y + 40, 578, 21);
    window->CreateTextInputAtRect(kBackupNetworkFolderId, flags, x + 50, y + 66, 558);
    window->CreatePushButton(kBackupNetworkChooseId, "フォルダを選択", x + 320, y + 98, 288, 21);
    window->CreateRadioButton(kBackupDiscRadioId, "着脱式メディアにバックアップ", x + 30, y + 130, 578, 21);
    window->CreateRadioButton(kBackupDriveRadioId, "外付けドライブにバックアップ", x + 30, y + 156, 578, 21);
    window->CreateTextInputAtRect(kBackupDriveFolderId, flags, x + 50, y + 182, 558);
    window->CreatePushButton(kBackupDriveChooseId, "ドライブを選択...", x + 320, y + 214, 288, 21);
    window->CreateSeparator(9501, x + 18, y + 260, 604);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 276);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 408, y + 276, 100, 21);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "OK", x + 522, y + 276, 100, 21);
    window->SetDefaultButton(kCommandOK);
}

LBackupDialog::LBackupDialog(const char* dataFolder) { snprintf(m_dataFolder, sizeof m_dataFolder, "%s", dataFolder); }

LBackupDialog::~LBackupDialog() {
    if (g_current == this) g_current = nullptr;
}

LBackupDialog* LBackupDialog::Current() { return g_current; }

bool LBackupDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("データをバックアップ", 640, 313, LayoutBackupDialog, false);
    // The previous dialog is put back afterwards, so a dialog run from within another does not
    // leave Current() null for the outer one.
    LBackupDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

void LBackupDialog::OnInit() {
    char option[260], folder[260], fallback[260];
    LUserSettingsGetString("Backup", "Option", "1", option);
    int chosen = atoi(option);
    // Uses the same mapping as BackupTargetFolder: 0 is the network folder, 2 the drive, and any
    // other number the disc.
    SetCheck(chosen == 0 ? kBackupNetworkRadioId : chosen == 2 ? kBackupDriveRadioId : kBackupDiscRadioId, 1);
    DefaultBackupFolder(fallback);
    LUserSettingsGetString("Backup", "NetworkFolder", fallback, folder);
    SetControlText(kBackupNetworkFolderId, folder);
    LUserSettingsGetString("Backup", "Drive", fallback, folder);
    SetControlText(kBackupDriveFolderId, folder);
    SetButtonText(kCommandOK, "バックアップ");
    UpdateControls();
}

// Only the field and button of the selected target can be used; with the disc selected, both pairs
// are disabled.
void LBackupDialog::UpdateControls() {
    bool network = GetCheck(kBackupNetworkRadioId);
    bool drive = GetCheck(kBackupDriveRadioId);
    EnableControl(kBackupNetworkFolderId, network);
    EnableControl(kBackupNetworkChooseId, network);
    EnableControl(kBackupDriveFolderId, drive);
    EnableControl(kBackupDriveChooseId, drive);
}

void LBackupDialog::ChooseFolder(int fieldId, const char* title) {
    char start[260], chosen[260] = "";
    GetControlText(fieldId, start);
    TrimBlanks(start);
    // The field changes only when a folder was chosen; otherwise the user's text stays as typed.
    if (BackupChooseFolder(GetViewHandle(), title, start, chosen)) SetControlText(fieldId, chosen);
}

void LBackupDialog::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kBackupNetworkRadioId:
    case kBackupDiscRadioId:
    case kBackupDriveRadioId:
        UpdateControls();
        return;
    case kBackupNetworkChooseId:
        ChooseFolder(kBackupNetworkFolderId, "バックアップフォルダを選択");
        return;
    case kBackupDriveChooseId:
        ChooseFolder(kBackupDriveFolderId, "バックアップドライブを選択");
        return;
    default:
        LDialog::OnCommand(id, extraDetail);
    }
}

// An empty folder returns before anything is stored. Otherwise the folder and option are saved
// before the backup runs, so the choice is remembered even if the backup fails. For the disc,
// target stays empty, and RunBackup does not read it for option 1.
bool LBackupDialog::OnOK() {
    char target[260] = "";
    int option = 1;
    if (GetCheck(kBackupNetworkRadioId)) {
        GetControlText(kBackupNetworkFolderId, target);
        TrimBlanks(target);
        if (!target[0]) {
            ShowBubbleTip(kBackupNetworkChooseId, "バックアップ先のフォルダを選択してください。");
            return false;
        }
        LSettingsSetUserString("Backup", "NetworkFolder", target);
        option = 0;
    } else if (GetCheck(kBackupDriveRadioId)) {
        GetControlText(kBackupDriveFolderId, target);
        TrimBlanks(target);
        if (!target[0]) {
            ShowBubbleTip(kBackupDriveChooseId, "バックアップ先のドライブを選択してください。");
            return false;
        }
        LSettingsSetUserString("Backup", "Drive", target);
        option = 2;
    }
    char text[16];
    snprintf(text, sizeof text, "%d", option);
    LSettingsSetUserString("Backup", "Option", text);
    return RunBackup(*this, target, option);
}

void LBackupDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "backup"); }

bool RunBackup(LBackupDialog& dialog, const char* target, int option) {
    const char* dataFolder = dialog.GetDataFolder();
    if (option == 1) {
        LDiscBurnJob job(dataFolder);
        char title[300];
        snprintf(title, sizeof title, "%sを実行します", kDiscBurnerProgramName);
        // A program that is missing or cannot start is said by the task itself.
        return RunJobUnderProgress(dialog.GetViewHandle(), title, job) == 0;
    }
    // Refusals point at the field of the option in use, so the tip appears where the folder was
    // entered.
    int field = option == 2 ? kBackupDriveFolderId : kBackupNetworkFolderId;
    if (!LFolderIsWritable(target)) {
        dialog.ShowBubbleTip(field, kNotWritable);
        return false;
    }
    LStringShortTemplate<char> folder;
    BackupFolderPath(target, BackupNow(), folder);
    struct stat st;
    // A directory already at that path is accepted, so a second backup that gets the same dated
    // name goes into the same folder. mkdir makes only the last part of the path, so the target
    // itself must exist. Mode 0700 gives access to the owner alone.
    if (mkdir(folder, 0700) != 0 && !(stat(folder, &st) == 0 && S_ISDIR(st.st_mode))) {
        dialog.ShowBubbleTip(field, kNotWritable);
        return false;
    }
    LBackupCopyTask task(dataFolder, folder);
    int result = RunJobUnderProgress(dialog.GetViewHandle(), "バックアップファイル", task);
    if (result == kBackupCopyDone) return true;
    // A copy the user stopped returns false without a message; other failures are logged with
    // their count and shown.
    if (result != kBackupCopyStopped) {
        LLogFormatError("Backup into %s failed: %llu entries not copied", folder.GetText(),
                        (unsigned long long)task.GetFailures());
        LMessageBoxOK(dialog.GetViewHandle(), "バックアップ中にエラーが発生しました。", "バックアップ");
    }
    return false;
}

bool ShowBackupDialog(LViewHandle ownerView, const char* dataFolder) {
    LBackupDialog dialog(dataFolder);
    return dialog.Run(ownerView);
}
