#include "app/records/BackupRestore.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/records/WorkingDrafts.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LLog.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr mode_t kFolderMode = 0700;
// No reader of the program takes a larger file (records, pictures, imports): one in the
// tree is no data, and copying it (a sparse file of gigabytes reads as all of them)
// would hold the copy, and fill the disk, for nothing.
constexpr uint64_t kCopiedFileMaxBytes = kOutsideFileMaxBytes;

LBackupFileCopier g_copier = nullptr;

bool CopyOneFile(int sourceFolder, const char* name, int destinationFolder) {
    if (g_copier) return g_copier(sourceFolder, name, destinationFolder);
    return LFileCopyAt(sourceFolder, name, destinationFolder, name, kCopiedFileMaxBytes);
}

// A browser editor's unsaved copy is nobody's draft: a backup carries none (and a
// restore brings none back for a session that is gone).
bool IsWorkingDraftFile(int folderFd, const char* folderName, const char* fileName) {
    if (!DocumentPathIsDraftFile((std::string(folderName) + "/" + fileName).c_str())) return false;
    struct stat info;
    int fd = LFileOpenReadAt(folderFd, fileName, kRecordFileBytesMax, LFileTrust::Outside, &info);
    if (fd < 0) return false;
    LStringLongTemplate<char> text;
    bool read = LFileReadOpened(fd, uint64_t(info.st_size), text);
    close(fd);
    return read && DocumentTextIsWorkingDraft(text.GetText());
}

int OpenFolderAt(int parent, const char* name) {
    int fd;
    do fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

const char* LastComponent(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash && slash[1] ? slash + 1 : path;
}

void SplitParent(const char* path, std::string& parent, std::string& name) {
    std::string text(path);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    size_t slash = text.rfind('/');
    parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
    name = slash == std::string::npos ? text : text.substr(slash + 1);
}

// Leftover folders of a restore are named after the folder they were to replace.
std::string LeftoverPrefix(const std::string& name) { return "." + name + "-restore-"; }

uint64_t FreeSpaceOf(const char* folder) {
    struct statvfs st;
    if (statvfs(folder, &st) != 0) return 0;
    return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

LBackupFreeSpaceProbe g_freeSpace = FreeSpaceOf;

// The bytes of the regular files a restore of folder copies (links are not followed,
// the session folder at the top is left out as the copy leaves it).
uint64_t TreeSizeAt(int folderFd, bool top) {
    DIR* dir = fdopendir(folderFd);
    if (!dir) {
        close(folderFd);
        return 0;
    }
    uint64_t sum = 0;
    while (struct dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        if (top && strcasecmp(entry->d_name, kSharedSessionFolderName) == 0) continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            if (uint64_t(st.st_size) <= kCopiedFileMaxBytes) sum += uint64_t(st.st_size);
        } else if (S_ISDIR(st.st_mode)) {
            int child = OpenFolderAt(dirfd(dir), entry->d_name);
            if (child >= 0) sum += TreeSizeAt(child, false);
        }
    }
    closedir(dir);
    return sum;
}

uint64_t BackupTreeSize(const char* folder) {
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? 0 : TreeSizeAt(fd, true);
}

// A folder's own entries, or (wholeTree) the file system that holds the tree in one
// flush: cheaper than a flush per file of a whole data folder.
bool FlushFolder(const char* folder, bool wholeTree = false) {
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool flushed = (wholeTree ? syncfs(fd) : fsync(fd)) == 0;
    close(fd);
    return flushed;
}

// A web account's reset link opens a door by itself, as a session does: the copy keeps
// none (an older backup's too). Returns the accounts that could not be cleared.
uint64_t ClearResetLinks(const char* folder) {
    std::string path = std::string(folder) + "/" + kSharedAccountsTableName;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    LRecordTable accounts;
    accounts.OpenFolder(folder, kSharedAccountsTableName);
    std::vector<std::string> holders;
    LRecord record;
    LRecordEnumerator* walk = accounts.EnumerateRecords(record);
    for (; walk && record.IsBound(); walk->Next(record))
        if (record.HasValue(kAccountResetTokenValue) || record.HasValue(kAccountResetExpiresValue))
            holders.push_back(record.GetId());
    record.Reset();
    if (walk) walk->DeleteThis();
    uint64_t failures = 0;
    for (const std::string& id : holders) {
        bool cleared = accounts.UpdateRecordWith(id.c_str(), [](LRecord& account) {
            account.RemoveValue(kAccountResetTokenValue);
            account.RemoveValue(kAccountResetExpiresValue);
            return true;
        });
        if (!cleared) {
            LLogFormatError("Backup copy: cannot clear the reset link of %s", id.c_str());
            failures++;
        }
    }
    return failures;
}

}  // namespace

void BackupSetFreeSpaceProbe(LBackupFreeSpaceProbe probe) { g_freeSpace = probe ? probe : FreeSpaceOf; }

void BackupCopySetFileCopier(LBackupFileCopier copier) { g_copier = copier; }

LBackupCopyTask::LBackupCopyTask(const char* source, const char* destination)
    : m_source(source), m_destination(destination) {}

int LBackupCopyTask::Run(LTaskMonitor& monitor) {
    m_failures = 0;
    m_leftOut = 0;
    monitor.BeginIndeterminateProgress();
    monitor.SetStatusText("フォルダにコピー...", 0);
    struct stat st;
    if (stat(m_destination, &st) != 0) LDirCreateWithParents(m_destination);
    // The roots are the caller's choice and may be links; below them nothing is followed.
    int sourceFd = open(m_source, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int destinationFd = open(m_destination, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sourceFd < 0 || destinationFd < 0 || fstat(destinationFd, &st) != 0) {
        LLogFormatError("Backup copy: cannot open %s or %s", m_source.GetText(), m_destination.GetText());
        if (sourceFd >= 0) close(sourceFd);
        if (destinationFd >= 0) close(destinationFd);
        m_result = kBackupCopyFailed;
        monitor.EndIndeterminateProgress();
        return m_result;
    }
    // A destination inside the source is not copied into itself.
    m_skipDevice = st.st_dev;
    m_skipInode = st.st_ino;
    int result = CopyFolder(monitor, sourceFd, destinationFd, LastComponent(m_source), true);
    close(destinationFd);
    m_failures += ClearResetLinks(m_destination);
    m_result = result != kBackupCopyDone ? result : (m_failures ? kBackupCopyFailed : kBackupCopyDone);
    if (m_leftOut)
        LLogFormat("Backup copy of %s: %llu entries left out (links, special files, files larger than any the "
                   "program reads)",
                   m_source.GetText(), (unsigned long long)m_leftOut);
    monitor.EndIndeterminateProgress();
    return m_result;
}

// Takes over sourceFd.
int LBackupCopyTask::CopyFolder(LTaskMonitor& monitor, int sourceFd, int destinationFd, const char* name, bool top) {
    monitor.SetStatusText(name, 1);
    DIR* dir = fdopendir(sourceFd);
    if (!dir) {
        close(sourceFd);
        m_failures++;
        return kBackupCopyDone;
    }
    int result = kBackupCopyDone;
    while (struct dirent* entry = readdir(dir)) {
        const char* entryName = entry->d_name;
        if (strcmp(entryName, ".") == 0 || strcmp(entryName, "..") == 0) continue;
        if (monitor.IsStopRequested()) {
            result = kBackupCopyStopped;
            break;
        }
        struct stat st;
        if (fstatat(dirfd(dir), entryName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            LLogFormatError("Backup copy: cannot read %s", entryName);
            m_failures++;
        } else if (S_ISDIR(st.st_mode)) {
            if (st.st_dev == m_skipDevice && st.st_ino == m_skipInode) continue;
            // Web logons are no data: a backup carries none, and a restore (of an older
            // backup too) brings none back, so every cookie from before is refused.
            if (top && strcasecmp(entryName, kSharedSessionFolderName) == 0) continue;
            if (mkdirat(destinationFd, entryName, kFolderMode) != 0 && errno != EEXIST) {
                LLogFormatError("Backup copy: cannot make the folder %s", entryName);
                m_failures++;
                continue;
            }
            int childSource = OpenFolderAt(dirfd(dir), entryName);
            int childDestination = OpenFolderAt(destinationFd, entryName);
            if (childSource < 0 || childDestination < 0) {
                LLogFormatError("Backup copy: cannot open the folder %s", entryName);
                m_failures++;
                if (childSource >= 0) close(childSource);
            } else {
                result = CopyFolder(monitor, childSource, childDestination, entryName, false);
            }
            if (childDestination >= 0) close(childDestination);
            if (result != kBackupCopyDone) break;
            monitor.SetStatusText(name, 1);
        } else if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > kCopiedFileMaxBytes) {
            LLogFormat("Backup copy: skipped %s (larger than any file the program reads)", entryName);
            m_leftOut++;
        } else if (S_ISREG(st.st_mode) && IsWorkingDraftFile(dirfd(dir), name, entryName)) {
            continue;
        } else if (S_ISREG(st.st_mode)) {
            if (!CopyOneFile(dirfd(dir), entryName, destinationFd)) {
                LLogFormatError("Backup copy: cannot copy %s", entryName);
                m_failures++;
            }
        } else {
            // A link may lead out of the data folder; sockets and devices are no data.
            LLogFormat("Backup copy: skipped %s (not a file or folder)", entryName);
            m_leftOut++;
        }
    }
    closedir(dir);
    return result;
}

void BackupFolderPath(const char* target, time_t now, LStringShortTemplate<char>& out) {
    struct tm local;
    localtime_r(&now, &local);
    char text[300];
    snprintf(text, sizeof text, "%s/Orvanta-バックアップ-%04d-%02d-%02d", target, local.tm_year + 1900,
             local.tm_mon + 1, local.tm_mday);
    out.Set(text);
}

bool IsDataFolder(const char* folder) {
    static const char* const kTables[] = {"CreditNotes", "CreditNotesDrafts", "Invoices",        "InvoicesDrafts",
                                          "InvoicesRecurring", "Logs",      "Misc",            "Orders",
                                          "OrdersDrafts",      "OrdersRecurring", "Payments",  "Quotes",
                                          "QuotesDrafts",      "SalesPerson"};
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    int count = 0;
    bool found = false;
    while (struct dirent* entry = readdir(dir)) {
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
        for (const char* table : kTables)
            if (strcasecmp(entry->d_name, table) == 0) {
                count++;
                break;
            }
        if (count > 7) {
            found = true;
            break;
        }
    }
    closedir(dir);
    if (!found) return false;
    // Folders named like tables are not yet data: a business always keeps its company
    // or its options among the "Misc" records.
    LRecordTable misc;
    std::string miscPath = std::string(folder) + "/Misc";
    struct stat st;
    if (lstat(miscPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    misc.OpenFolder(folder, "Misc");
    for (const char* id : {"Company", "Options"}) {
        LRecord record;
        if (misc.OpenRecord(record, id) && record.GetValues()) return true;
    }
    return false;
}

void RestoreRemoveLeftovers(const char* shared) {
    std::string parent, name;
    SplitParent(shared, parent, name);
    std::string prefix = LeftoverPrefix(name);
    DIR* dir = opendir(parent.c_str());
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        std::string path = parent + "/" + entry->d_name;
        LLogFormat("Restore: removing %s left by an earlier restore", path.c_str());
        LDirDeleteTreeForce(path.c_str());
    }
    closedir(dir);
}

int RestoreSharedFolder(LRestoreHost& host, const char* backup, const char* shared, uint64_t* leftOut) {
    if (leftOut) *leftOut = 0;
    RestoreRemoveLeftovers(shared);
    std::string parent, name;
    SplitParent(shared, parent, name);
    // The copy stands beside Shared until the swap: the backup must fit beside it.
    uint64_t needed = BackupTreeSize(backup), free = g_freeSpace(parent.c_str());
    if (needed > free) {
        LLogFormatError("Restore: %llu bytes are needed beside %s, %llu are free", (unsigned long long)needed,
                        shared, (unsigned long long)free);
        return kBackupCopyFailed;
    }
    std::string fresh = parent + "/" + LeftoverPrefix(name) + "XXXXXX";
    if (!mkdtemp(fresh.data())) {
        LLogFormatError("Restore: cannot make a folder beside %s", shared);
        return kBackupCopyFailed;
    }
    LBackupCopyTask task(backup, fresh.c_str());
    int result = host.RunJob("ファイルを復元", task) ? task.GetResult() : kBackupCopyNotRun;
    if (leftOut) *leftOut = task.GetLeftOut();
    if (result != kBackupCopyDone) {
        LDirDeleteTreeForce(fresh.c_str());
        return result;
    }
    // The copy is on disk before it takes Shared's place: a power cut after the swap
    // must not leave a Shared of empty or missing files.
    if (!FlushFolder(fresh.c_str(), true)) {
        LLogFormatError("Restore: cannot flush %s", fresh.c_str());
        LDirDeleteTreeForce(fresh.c_str());
        return kBackupCopyFailed;
    }
    // One step swaps the two trees: at every moment Shared is either the old tree or
    // the whole new one.
    if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, shared, RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT && renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, shared, RENAME_NOREPLACE) == 0) {
            FlushFolder(parent.c_str());
            return kBackupCopyDone;
        }
        LLogFormatError("Restore: cannot swap %s into %s (%s)", fresh.c_str(), shared, strerror(errno));
        LDirDeleteTreeForce(fresh.c_str());
        return kBackupCopyFailed;
    }
    FlushFolder(parent.c_str());
    // fresh now holds the old tree.
    LDirDeleteTreeForce(fresh.c_str());
    return kBackupCopyDone;
}

bool RestoreFromBackup(LRestoreHost& host, const char* shared, const char* start, LBackupFolderCheck check) {
    if (!host.AskTwoChoice("データを復元してもよろしいですか？現在の情報が全て失われます。", "復元します。よろしいですか？",
                           "バックアップから復元する", "復元しない"))
        return true;
    LStringShortTemplate<char> folder;
    for (;;) {
        if (!host.ChooseFolder("フォルダ名を復元する", start, folder)) return true;
        if (!check || check(folder)) break;
        if (!host.AskTwoChoice("復元に失敗しました。別のフォルダを指定しますか？", "データ復元エラー", "フォルダを選択", "いいえ"))
            return false;
    }
    // Nothing is copied while a writer of Shared may still be at work; the host has said
    // which one did not stop.
    if (!host.StopWriters()) {
        host.StartWriters();
        return false;
    }
    uint64_t leftOut = 0;
    int result = RestoreSharedFolder(host, folder, shared, &leftOut);
    host.StartWriters();
    if (result != kBackupCopyDone) {
        host.ShowMessage("データを復元中にエラーが発生しました。", "データの復元に失敗しました");
        return false;
    }
    if (!leftOut) {
        host.ShowMessage("データの復元に成功しました。", "データの復元に成功しました");
        return true;
    }
    // What the copy left out is said, not counted as nothing.
    LStringLongTemplate<char> text;
    text.Format("データの復元に成功しました。ただし、バックアップの%llu個の項目（リンク、特殊なファイル、"
                "大きすぎるファイル）は復元していません。詳しくはログを参照してください。",
                (unsigned long long)leftOut);
    LLogFormatWarning("Restore from %s: %llu entries of the backup were left out", folder.GetText(),
                      (unsigned long long)leftOut);
    host.ShowMessage(text.GetText(), "データの復元に成功しました");
    return true;
}
