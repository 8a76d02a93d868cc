/*
 * Reads, compares, writes and removes files for the sync under the record store's locks, and walks
 * its folders. Writers put the bytes in a temp file beside the target and move it into place while
 * holding the target's lock, if the target exists. SyncReplaceFile and SyncRemoveFileIf also
 * compare the present bytes under that same lock, so a caller reads first, decides, then passes
 * what it read as expected. A file that could not be read comes back as kLocked, so callers can
 * try again instead of taking it for missing.
 */
#include "app/sync/LSyncFiles.h"

#include <dirent.h>
#include <errno.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "framework/core/LDirTree.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecordFileIo.h"

namespace {

// "data/x.rec" gives "data" and a bare "x.rec" gives ".". The temp file is created in this folder
// because rename and link work only within one file system.
std::string FolderOf(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? std::string(path, size_t(slash - path)) : std::string(".");
}

}  // namespace

LSyncRead SyncReadFile(const char* path, std::string& out) {
    out.clear();
    int fd = -1;
    struct stat st;
    // The store's opening: a pipe, device, link or oversize file under a synced name is
    // never waited on nor read; it stays as it is and is looked at again later (as a
    // "missing" file it would be deleted in the cloud or written over).
    switch (RecordFileOpenLockedWithin(path, LOCK_SH, fd, st, kSyncReadLockMs)) {
    case LRecordOpenResult::kLocked:
        break;
    case LRecordOpenResult::kMissing:
        return LSyncRead::kMissing;
    case LRecordOpenResult::kFailed:
        // ENOTDIR means a parent in the path is itself a file, so nothing can exist at this path.
        // Other failures prove nothing about the file and count as locked.
        return errno == ENOTDIR ? LSyncRead::kMissing : LSyncRead::kLocked;
    case LRecordOpenResult::kDamaged:
    case LRecordOpenResult::kLockTimeout:
        return LSyncRead::kLocked;
    }
    LStringLongTemplate<char> text;
    bool ok = RecordFileReadAll(fd, text, uint64_t(st.st_size));
    close(fd);
    if (!ok) return LSyncRead::kLocked;
    // The length is passed along with the pointer, so zero bytes inside the file survive the copy
    // and count in comparisons.
    out.assign(text.GetText() ? text.GetText() : "", size_t(text.GetLength()));
    return LSyncRead::kRead;
}

LSyncCompare SyncCompareFiles(const char* a, const char* b) {
    std::string left, right;
    LSyncRead ra = SyncReadFile(a, left);
    LSyncRead rb = SyncReadFile(b, right);
    // Tested before the missing case: one locked and one missing file give kLocked, not
    // kDifferent.
    if (ra == LSyncRead::kLocked || rb == LSyncRead::kLocked) return LSyncCompare::kLocked;
    if (ra != LSyncRead::kRead || rb != LSyncRead::kRead) return LSyncCompare::kDifferent;
    return left == right ? LSyncCompare::kSame : LSyncCompare::kDifferent;
}

bool SyncWriteFile(const char* path, const std::string& bytes) {
    std::string folder = FolderOf(path);
    LDirCreateWithParents(folder.c_str());
    int fd = -1;
    LRecordOpenResult opened = RecordFileOpenLocked(path, LOCK_EX, fd);
    // With a missing target there is no descriptor to lock, fd stays -1 and the rename below
    // creates the file.
    if (opened != LRecordOpenResult::kLocked && opened != LRecordOpenResult::kMissing) return false;
    LStringLongTemplate<char> text;
    text.Append(bytes.data(), bytes.size());
    char temp[kRecordPathSize];
    bool ok = RecordTempWrite(folder.c_str(), text, temp);
    if (ok && rename(temp, path) != 0) {
        unlink(temp);
        ok = false;
    }
    if (ok) RecordFolderSync(folder.c_str());
    if (fd >= 0) close(fd);
    return ok;
}

LSyncRead SyncCopyFile(const char* src, const char* dst) {
    std::string bytes;
    LSyncRead read = SyncReadFile(src, bytes);
    // The source's lock is already released here, so the source and target locks are never held
    // together.
    if (read != LSyncRead::kRead) return read;
    return SyncWriteFile(dst, bytes) ? LSyncRead::kRead : LSyncRead::kLocked;
}

bool SyncRemoveFile(const char* path) {
    int fd = -1;
    LRecordOpenResult opened = RecordFileOpenLocked(path, LOCK_EX, fd);
    if (opened == LRecordOpenResult::kMissing) return true;
    if (opened != LRecordOpenResult::kLocked) return false;
    bool ok = unlink(path) == 0 || errno == ENOENT;
    close(fd);
    return ok;
}

// The comparison and the rename happen under one exclusive lock, so a writer that respects the
// lock cannot save between them. If expected is "A" and the file now holds "B", the answer is
// kChanged and the file keeps "B".
LSyncSwap SyncReplaceFile(const char* path, const std::string* expected, const std::string& bytes) {
    std::string folder = FolderOf(path);
    LDirCreateWithParents(folder.c_str());
    int fd = -1;
    LRecordOpenResult opened = RecordFileOpenLocked(path, LOCK_EX, fd);
    LStringLongTemplate<char> text;
    text.Append(bytes.data(), bytes.size());
    char temp[kRecordPathSize];
    if (opened == LRecordOpenResult::kMissing) {
        // The caller read a file that has since gone; creating it again would undo that removal.
        if (expected) return LSyncSwap::kChanged;
        int written = -1;
        if (!RecordTempWrite(folder.c_str(), text, temp, &written)) return LSyncSwap::kFailed;
        // A link never replaces: a record saved meanwhile wins and is looked at again.
        // The temp name goes while its writer's lock is held: nobody sees the record
        // with two names.
        bool linked = link(temp, path) == 0;
        // Kept now, because unlink and close may overwrite errno before EEXIST is tested.
        int error = errno;
        unlink(temp);
        close(written);
        if (linked) RecordFolderSync(folder.c_str());
        return linked ? LSyncSwap::kDone : error == EEXIST ? LSyncSwap::kChanged : LSyncSwap::kFailed;
    }
    if (opened != LRecordOpenResult::kLocked) return LSyncSwap::kFailed;
    // Stays kChanged for an existing file when expected is null, when the read fails or when the
    // bytes differ. Once they match, the result turns to kFailed until the rename succeeds.
    LSyncSwap result = LSyncSwap::kChanged;
    LStringLongTemplate<char> current;
    if (expected && RecordFileReadAll(fd, current) &&
        std::string(current.GetText() ? current.GetText() : "", size_t(current.GetLength())) == *expected) {
        result = LSyncSwap::kFailed;
        if (RecordTempWrite(folder.c_str(), text, temp)) {
            if (rename(temp, path) == 0) {
                RecordFolderSync(folder.c_str());
                result = LSyncSwap::kDone;
            } else {
                unlink(temp);
            }
        }
    }
    close(fd);
    return result;
}

LSyncSwap SyncRemoveFileIf(const char* path, const std::string& expected) {
    int fd = -1;
    LRecordOpenResult opened = RecordFileOpenLocked(path, LOCK_EX, fd);
    // Unlike a replacement, a removal that finds no file has already reached its goal.
    if (opened == LRecordOpenResult::kMissing) return LSyncSwap::kDone;
    if (opened != LRecordOpenResult::kLocked) return LSyncSwap::kFailed;
    LStringLongTemplate<char> current;
    LSyncSwap result = LSyncSwap::kChanged;
    if (RecordFileReadAll(fd, current) &&
        std::string(current.GetText() ? current.GetText() : "", size_t(current.GetLength())) == expected)
        result = unlink(path) == 0 ? LSyncSwap::kDone : LSyncSwap::kFailed;
    close(fd);
    return result;
}

bool SyncRelativePathIsSafe(const char* path) {
    size_t length = strlen(path);
    // At most 259 bytes pass, which leaves room for the ending zero in a 260-byte buffer.
    if (length == 0 || length >= 260 || path[0] == '/') return false;
    const char* start = path;
    for (const char* p = path;; p++) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and mistaken for control
        // bytes.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\\' || (c && c < 0x20) || c == 0x7f) return false;
        if (c == '/' || c == 0) {
            // Each component is judged at the slash or zero that ends it. "a//b" fails at the
            // second slash and "a/" at the end, both with n = 0, while "..a" passes with n = 3.
            size_t n = size_t(p - start);
            if (n == 0 || (n == 1 && start[0] == '.') || (n == 2 && start[0] == '.' && start[1] == '.')) return false;
            if (c == 0) return true;
            start = p + 1;
        }
    }
}

namespace {
// Appends in directory order without clearing out, so ScanForChanges can gather two trees in one
// list and sort it afterwards. A folder that cannot be opened adds nothing.
void Walk(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
    std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        // What the program set aside (a record's file that had a second name) is read by
        // nothing, and goes nowhere.
        if (entry->d_name[0] == '.' || LKeptFolderIsSetAsideName(entry->d_name)) continue;
        std::string rel = relative.empty() ? entry->d_name : relative + "/" + entry->d_name;
        struct stat st;
        // lstat does not follow links, so a link is neither listed nor entered and cannot lead the
        // walk in a circle.
        if (lstat((root + "/" + rel).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) Walk(root, rel, out);
        else if (S_ISREG(st.st_mode)) out.push_back(rel);
    }
    closedir(dir);
}

// A temp file of the sync's folders: a save's (the store's writes) or a download's
// before it is complete ("<target>.part" and six characters). Both writers lock theirs
// while they write it.
bool IsSyncTemp(const char* name) {
    if (RecordTempIsTempName(name)) return true;
    const char* at = strstr(name, ".part");
    // Finds the last ".part", since the target's own name may contain one: "a.part.rec.partAb12Cd"
    // matches by its final 11 characters.
    for (const char* next = at; next; next = strstr(next + 1, ".part")) at = next;
    return at && at > name && strlen(at) == 5 + 6;
}

void RemoveTemps(const std::string& folder) {
    RecordTempCleanStale(folder.c_str(), IsSyncTemp);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // Entering either of these would recurse without end. Other names beginning with a dot are
        // entered, unlike in Walk.
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveTemps(path);
    }
    closedir(dir);
}
}  // namespace

void SyncListFiles(const std::string& folder, std::vector<std::string>& out) { Walk(folder, "", out); }

void SyncRemoveTempFiles(const std::string& folder) { RemoveTemps(folder); }
