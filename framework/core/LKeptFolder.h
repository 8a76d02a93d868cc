#pragma once
// The one check of a folder the program keeps (the data root, the Shared folder, a
// business's data folder and its tables, Images, Web, the logs, the sessions, the
// caches and the configuration): a folder, not a symbolic link, this user's, and
// writable by nobody else. Anyone who may write a folder may put files of their own in
// it or rename the user's, and be taken for them (a logon, a record, a session), so a
// folder that fails is never read or written as it stands. Any thread.
#include <sys/stat.h>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

enum class LKeptFolderFault {
    None,
    Missing,
    Link,          // a symbolic link: whatever it leads to is someone's choice
    NotFolder,     // a file, a pipe, a socket or a device has the folder's name
    OtherOwner,    // another user's folder (st_uid)
    OpenToOthers,  // this user's, but its group or everyone may write it
    Unreadable,    // lstat failed for another reason than a missing name
};

// The fault of what an lstat of the folder gave (never Missing or Unreadable).
LKeptFolderFault LKeptFolderFaultOf(const struct stat& info);
// lstat of path, then the fault; info receives the lstat when given.
LKeptFolderFault LKeptFolderCheck(const char* path, struct stat* info = nullptr);
// The one rule for a folder inside the data root (a business's data folder, a table, a
// folder of the program's own in Shared): it and every folder it lies in, from the data
// root down, pass LKeptFolderCheck. Whoever may change any of them may rename the
// folders below and put their own in their place, so the data root open to others
// refuses every record as the Shared folder does. Outermost first: failed receives the
// first folder that fails or is missing (info its lstat), with its fault. A folder
// outside the data root (the caches, a test's folder) is judged alone: its parents are
// the user's home layout.
LKeptFolderFault LKeptFolderCheckFromDataRoot(const char* path, LStringShortTemplate<char>& failed,
                                              struct stat* info = nullptr);
// The folder opened (O_DIRECTORY, never through a link at its name) when it passes the
// check as opened, so what is read relative to it lies in the folder that was checked
// even if the name is taken over meanwhile; -1 otherwise, with fault (and info, the
// folder's lstat or fstat) saying why. A file a caller opens there with openat and
// O_NOFOLLOW is one of that folder's entries. The At form opens name inside the folder
// open at folderFd (AT_FDCWD for a path).
int LKeptFolderOpen(const char* path, LKeptFolderFault* fault = nullptr, struct stat* info = nullptr);
int LKeptFolderOpenAt(int folderFd, const char* name, LKeptFolderFault* fault = nullptr, struct stat* info = nullptr);
// Why the folder fails, as the part of a sentence that follows its name for the user
// and the log: "はシンボリックリンクです", "は他のユーザー（uid 4242）の所有です",
// "は他のユーザーも書き込めます（0777）" ... Empty for None.
void LKeptFolderFaultText(LKeptFolderFault fault, const struct stat& info, LStringLongTemplate<char>& out);
// "フォルダ <path> <why>" of a folder that failed, for the log and the windows.
void LKeptFolderSentence(const char* path, LKeptFolderFault fault, const struct stat& info,
                         LStringLongTemplate<char>& out);

// "<path>.untrusted-<date>" (numbered when taken): the name a folder or file that
// failed is moved to, which nothing of the program reads. False when none is free.
bool LKeptFolderSetAsideName(const char* path, LStringLongTemplate<char>& out);
// Whether a name is one that LKeptFolderSetAsideName made.
bool LKeptFolderIsSetAsideName(const char* name);

// Where the parent of a folder of the program's own small files stands.
enum class LOwnFolderParent {
    // The user's home layout ($XDG_CACHE_HOME, $XDG_CONFIG_HOME), taken as it stands.
    HomeLayout,
    // A folder the program keeps itself: nothing is made in it unless it passes the
    // check (a folder made in another user's folder is theirs to rename).
    Kept,
};
// What becomes of a folder that failed once it is set aside.
enum class LOwnFolderSetAside {
    Remove,  // sessions, kept listings, caches: nothing in them is worth keeping
    Keep,    // the logs and the settings, which the user may want to look at
};

// A folder of the program's own small files, made (0700) when missing. One that fails
// the check is never repaired and trusted: it is renamed aside ("<path>.untrusted-
// <date>", a link as the link itself) and made anew, empty, so nothing planted in it is
// ever read; the set-aside folder is then removed or kept. note receives what was done
// and why (empty when nothing was). False when no sound folder can be had.
bool LOwnFolderEnsureNoting(const char* path, LOwnFolderParent parent, LOwnFolderSetAside setAside,
                            LStringLongTemplate<char>& note);
// The same, logging the note as a warning.
bool LOwnFolderEnsure(const char* path, LOwnFolderParent parent = LOwnFolderParent::Kept,
                      LOwnFolderSetAside setAside = LOwnFolderSetAside::Remove);
