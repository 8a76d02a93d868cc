#pragma once
// Backing up the whole Shared folder and putting a backup in its place. The copy walk
// takes only folders and regular files no larger than any the program reads, leaves the
// web session folder out and the web accounts' reset links behind, asks for a stop
// before every entry and counts what it could not copy. A restore copies the backup
// into a new folder beside Shared and swaps it in only when the copy is complete, so a
// stop, a failure or a killed process leaves Shared as it was. No window: the caller's
// host asks the user and runs the copy under its progress window.
#include <cstdint>
#include <ctime>

#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTaskMonitorRunInThread.h"

class LTaskMonitor;

// Results of the copy walk.
enum : int { kBackupCopyDone = 0, kBackupCopyStopped = 1, kBackupCopyNotRun = 2, kBackupCopyFailed = 3 };

class LBackupCopyTask final : public LTaskMonitorJob {
public:
    LBackupCopyTask(const char* source, const char* destination);
    // Copies the tree of source into destination (made when missing). Returns and
    // keeps the result.
    int Run(LTaskMonitor& monitor) override;
    int GetResult() const { return m_result; }
    // Entries that could not be read or copied.
    uint64_t GetFailures() const { return m_failures; }
    // Entries left out on purpose (links, pipes and other special files, files larger
    // than any the program reads): no failure, but not in the copy either.
    uint64_t GetLeftOut() const { return m_leftOut; }

private:
    // top: sourceFd is the copy's root, whose session folder stays behind.
    int CopyFolder(LTaskMonitor& monitor, int sourceFd, int destinationFd, const char* name, bool top);

    LStringShortTemplate<char> m_source;
    LStringShortTemplate<char> m_destination;
    int m_result = kBackupCopyNotRun;
    uint64_t m_failures = 0;
    uint64_t m_leftOut = 0;
    uint64_t m_skipDevice = 0;
    uint64_t m_skipInode = 0;
};

// Tests only: replaces the copy of one regular file (null restores LFileCopyAt).
using LBackupFileCopier = bool (*)(int sourceFolder, const char* name, int destinationFolder);
void BackupCopySetFileCopier(LBackupFileCopier copier);


// "Orvanta-バックアップ-YYYY-MM-DD" (local date of now) inside target.
void BackupFolderPath(const char* target, time_t now, LStringShortTemplate<char>& out);

// Tests only: the free bytes of a folder's file system (null restores statvfs).
using LBackupFreeSpaceProbe = uint64_t (*)(const char* folder);
void BackupSetFreeSpaceProbe(LBackupFreeSpaceProbe probe);

// Whether folder holds at least eight sub-folders named (ignoring case) after the
// tables of a business, and a "Misc" folder whose "Company" or "Options" record holds
// values.
bool IsDataFolder(const char* folder);

// What a restore needs from the program around it.
class LRestoreHost {
public:
    // A message box whose first button cancels; true when the user chose second.
    virtual bool AskTwoChoice(const char* text, const char* heading, const char* second, const char* first) = 0;
    virtual void ShowMessage(const char* text, const char* heading) = 0;
    // The choose-folder panel; false when cancelled.
    virtual bool ChooseFolder(const char* title, const char* start, LStringShortTemplate<char>& out) = 0;
    // Runs the job under a progress window (or the test's monitor); false when it
    // could not be started.
    virtual bool RunJob(const char* title, LTaskMonitorJob& job) = 0;
    // Everything that writes into Shared (the engine, the sync engine, this process's
    // open tables) stops before the copy: true once all have stopped, false when one did
    // not within its time (the host has told the user why; nothing is restored then).
    // StartWriters runs either way, after the swap; what depends on the restored data
    // (sync, the inventory link) is the caller's to start once the tables reopen.
    virtual bool StopWriters() = 0;
    virtual void StartWriters() = 0;

protected:
    ~LRestoreHost() = default;
};

using LBackupFolderCheck = bool (*)(const char* folder);

// Asks, lets the user choose a backup folder (check, when given, must accept it) and
// replaces the folder shared with it. False when the user gave up after a refused
// folder or the restore failed; true when declined, cancelled or restored.
bool RestoreFromBackup(LRestoreHost& host, const char* shared, const char* start, LBackupFolderCheck check);
// The name the main window's restore command knows it by.
inline bool RestoreDataFromBackup(LRestoreHost& host, const char* shared, const char* start,
                                  LBackupFolderCheck check) {
    return RestoreFromBackup(host, shared, start, check);
}

// The copy and the swap alone: kBackupCopyDone when backup now stands at shared.
// Leftovers of an earlier restore that was killed are removed first; a backup larger
// than the free space beside shared is refused (kBackupCopyFailed) before anything is
// copied, and the copy is flushed to disk before the swap. leftOut, when given, receives
// how many entries of the backup the copy left out.
int RestoreSharedFolder(LRestoreHost& host, const char* backup, const char* shared, uint64_t* leftOut = nullptr);
// Removes the folders a killed restore left beside shared.
void RestoreRemoveLeftovers(const char* shared);
