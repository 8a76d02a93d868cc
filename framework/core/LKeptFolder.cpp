/*
 * Judges whether a folder may be used from its lstat or fstat data, and replaces the program's own
 * folders when they fail. The checks by path, from the data root down and by descriptor share one
 * judgement, LKeptFolderFaultOf, so they agree on what is sound. LOwnFolderEnsureNoting builds on
 * them: it looks, sets a faulty folder aside, makes a new one and looks again, so a folder counts
 * as good only after a check has passed.
 */
#include "framework/core/LKeptFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "framework/core/LDirTree.h"
#include "framework/core/LLog.h"
#include "framework/core/LPath.h"
#include "framework/core/LStandardFolders.h"

namespace {

// A folder raced into the name between the set-aside and the make is set aside again;
// past this many rounds someone is playing with the parent, and the folder is refused.
constexpr int kRenewRounds = 4;

// Covers the folders above the parent too, up to the data root; a path that yields no parent text
// counts as unsound.
bool ParentIsSound(const char* path) {
    LStringShortTemplate<char> parent, failed;
    LPathGetFolder(parent, path);
    return !parent.IsEmpty() && LKeptFolderCheckFromDataRoot(parent.GetText(), failed) == LKeptFolderFault::None;
}

// Shared by the maker and the recogniser of set-aside names: with another mark, folders set aside
// earlier would no longer be recognised.
constexpr char kSetAsideMark[] = ".untrusted-";

}  // namespace

bool LKeptFolderSetAsideName(const char* path, LStringLongTemplate<char>& out) {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char date[32];
    strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
    struct stat st;
    out.Format("%s%s%s", path, kSetAsideMark, date);
    // lstat also finds a dangling link, so its name counts as taken. The plain name is tried
    // first, then -2, -3 and on to -1000.
    for (int n = 2; lstat(out.GetText(), &st) == 0; n++) {
        if (n > 1000) return false;
        out.Format("%s%s%s-%d", path, kSetAsideMark, date, n);
    }
    return true;
}

bool LKeptFolderIsSetAsideName(const char* name) { return name && strstr(name, kSetAsideMark) != nullptr; }

LKeptFolderFault LKeptFolderFaultOf(const struct stat& info) {
    // A link seen by lstat is not a directory either, so it must be tested first or it would be
    // reported as NotFolder.
    if (S_ISLNK(info.st_mode)) return LKeptFolderFault::Link;
    if (!S_ISDIR(info.st_mode)) return LKeptFolderFault::NotFolder;
    if (info.st_uid != geteuid()) return LKeptFolderFault::OtherOwner;
    // Mode 0755 passes, while 0775 fails on the group bit.
    if (info.st_mode & (S_IWGRP | S_IWOTH)) return LKeptFolderFault::OpenToOthers;
    return LKeptFolderFault::None;
}

LKeptFolderFault LKeptFolderCheck(const char* path, struct stat* info) {
    struct stat st;
    if (!info) info = &st;
    if (!path || !*path) return LKeptFolderFault::Missing;
    // Only ENOENT means Missing, which lets LOwnFolderEnsureNoting make the folder; a path through
    // a plain file (ENOTDIR) is Unreadable.
    if (lstat(path, info) != 0) return errno == ENOENT ? LKeptFolderFault::Missing : LKeptFolderFault::Unreadable;
    return LKeptFolderFaultOf(*info);
}

LKeptFolderFault LKeptFolderCheckFromDataRoot(const char* path, LStringShortTemplate<char>& failed, struct stat* info) {
    struct stat st;
    if (!info) info = &st;
    failed.Set(path ? path : "");
    if (!path || !*path) return LKeptFolderFault::Missing;
    LStringShortTemplate<char> root;
    LStandardFolderName(LStandardFolder::DataRoot, root);
    size_t rootLength = strlen(root.GetText()), length = strlen(path);
    // The byte after the root must end a name: with root /data, /data/x is inside but /database is
    // not.
    bool inside = rootLength && length >= rootLength && strncmp(path, root.GetText(), rootLength) == 0 &&
                  (path[rootLength] == 0 || path[rootLength] == '/');
    if (!inside) return LKeptFolderCheck(path, info);
    // Each folder from the data root down: the path cut after each of its names.
    char folder[kShortTextSize];
    if (length >= sizeof folder) return LKeptFolderFault::Unreadable;
    memcpy(folder, path, length + 1);
    // With root /d and path /d/a/b the cuts fall at 2, 4 and 6, checking /d, /d/a and /d/a/b; end
    // reaches length so that the last folder is checked too.
    for (size_t end = rootLength; end <= length; end++) {
        if (end < length && folder[end] != '/') continue;
        // A doubled separator, or one that ends the path, names no folder of its own.
        if (folder[end - 1] == '/') continue;
        char kept = folder[end];
        folder[end] = 0;
        LKeptFolderFault fault = LKeptFolderCheck(folder, info);
        if (fault != LKeptFolderFault::None) {
            failed.Set(folder);
            return fault;
        }
        folder[end] = kept;
    }
    return LKeptFolderFault::None;
}

int LKeptFolderOpen(const char* path, LKeptFolderFault* fault, struct stat* info) {
    return LKeptFolderOpenAt(AT_FDCWD, path, fault, info);
}

int LKeptFolderOpenAt(int folderFd, const char* name, LKeptFolderFault* fault, struct stat* info) {
    struct stat st;
    if (!info) info = &st;
    LKeptFolderFault found = LKeptFolderFault::Missing;
    int fd = -1;
    if (name && *name) {
        do fd = openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            // Judged as opened: a folder put at the name after a look would not be.
            found = fstat(fd, info) == 0 ? LKeptFolderFaultOf(*info) : LKeptFolderFault::Unreadable;
        } else if (fstatat(folderFd, name, info, AT_SYMLINK_NOFOLLOW) == 0) {
            // Not opened (a link, a file, a folder this user may not enter): what it is says why.
            found = LKeptFolderFaultOf(*info);
            // Its attributes look sound but it would not open, so None must not go out together
            // with -1.
            if (found == LKeptFolderFault::None) found = LKeptFolderFault::Unreadable;
        } else if (errno != ENOENT) {
            found = LKeptFolderFault::Unreadable;
        }
    }
    // A folder that fails is closed here, so a descriptor is returned only with None, and the
    // caller then owns it.
    if (found != LKeptFolderFault::None && fd >= 0) {
        close(fd);
        fd = -1;
    }
    if (fault) *fault = found;
    return fd;
}

// info is read only for OtherOwner and OpenToOthers, so it may be unfilled for Missing or
// Unreadable.
void LKeptFolderFaultText(LKeptFolderFault fault, const struct stat& info, LStringLongTemplate<char>& out) {
    out.Empty();
    switch (fault) {
    case LKeptFolderFault::None: break;
    case LKeptFolderFault::Missing: out.SetText("がありません"); break;
    case LKeptFolderFault::Link: out.SetText("はシンボリックリンクです"); break;
    case LKeptFolderFault::NotFolder: out.SetText("はフォルダではありません"); break;
    case LKeptFolderFault::OtherOwner:
        out.Format("は他のユーザー（uid %u）の所有です", unsigned(info.st_uid));
        break;
    case LKeptFolderFault::OpenToOthers:
        out.Format("は他のユーザーも書き込めます（%04o）", unsigned(info.st_mode & 07777));
        break;
    case LKeptFolderFault::Unreadable: out.SetText("を調べることができません"); break;
    }
}

void LKeptFolderSentence(const char* path, LKeptFolderFault fault, const struct stat& info,
                         LStringLongTemplate<char>& out) {
    LStringLongTemplate<char> why;
    LKeptFolderFaultText(fault, info, why);
    out.Format("フォルダ %s %s", path, why.GetText());
}

// A round that makes the folder does not report success itself; the check opening the next round
// does. A missing folder is made in round 0 and accepted in round 1, and what the last round made
// is judged after the loop.
bool LOwnFolderEnsureNoting(const char* path, LOwnFolderParent parent, LOwnFolderSetAside setAside,
                            LStringLongTemplate<char>& note) {
    note.Empty();
    if (!path || !*path) return false;
    for (int round = 0; round < kRenewRounds; round++) {
        struct stat st;
        LKeptFolderFault fault = LKeptFolderCheck(path, &st);
        // Looked at first: a sound folder (every request's session folder) costs one call.
        if (fault == LKeptFolderFault::None) return true;
        // Nothing is known about what stands there, so it is not moved.
        if (fault == LKeptFolderFault::Unreadable) return false;
        if (parent == LOwnFolderParent::Kept && !ParentIsSound(path)) return false;
        if (fault != LKeptFolderFault::Missing) {
            LStringLongTemplate<char> aside, sentence;
            LKeptFolderSentence(path, fault, st, sentence);
            if (!LKeptFolderSetAsideName(path, aside) || rename(path, aside.GetText()) != 0) {
                // Another process set it aside first: the next round looks again.
                if (errno == ENOENT) continue;
                note.Format("%s。別の名前に移せないため使用しません", sentence.GetText());
                return false;
            }
            // Walks never follow a link: a link set aside goes as the link alone.
            bool removed = setAside == LOwnFolderSetAside::Remove && LDirDeleteTree(aside.GetText());
            if (removed)
                note.Format("%s。中のファイルは信頼できないため削除し、新しく作りました", sentence.GetText());
            else
                note.Format("%s。中のファイルは信頼できないため %s に移し、新しく作りました", sentence.GetText(),
                            aside.GetText());
        }
        // EEXIST means something took the name since the check; the next round judges it like any
        // other folder.
        if (mkdir(path, 0700) != 0 && errno != EEXIST) return false;
    }
    return LKeptFolderCheck(path) == LKeptFolderFault::None;
}

// A note can come with a false result as well, so it is logged either way.
bool LOwnFolderEnsure(const char* path, LOwnFolderParent parent, LOwnFolderSetAside setAside) {
    LStringLongTemplate<char> note;
    bool ok = LOwnFolderEnsureNoting(path, parent, setAside, note);
    if (note.GetLength()) LLogFormatWarning("%s", note.GetText());
    return ok;
}
