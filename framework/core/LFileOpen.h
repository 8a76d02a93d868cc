#pragma once
// The one way the program opens a file it did not just create: the files it keeps
// itself (web sessions, kept listings, sync change lists, preferences, logs, drafts)
// and those it is handed (imports, pictures, templates, backups). Whatever sits at the
// name, an open never waits (a pipe or a device is opened without blocking and
// refused), never follows a symbolic link, and the file's kind and size are known from
// fstat before a byte is read. Every descriptor is close-on-exec. Any thread.
//
// A refusal is -1 (or false) with errno: ENOENT missing, ELOOP a symbolic link,
// EISDIR a folder, EINVAL another kind of file (a pipe, a socket, a device), EFBIG
// larger than the caller's bound, EMLINK a second name of a file kept elsewhere, EPERM
// another user's file where the program's own is expected.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>

template <typename C>
class LStringLongTemplate;

enum class LFileTrust {
    // Handed to the program (an import, a picture, a system file): a regular file of
    // any owner and any number of names.
    Outside,
    // One the program keeps in its own folder: also this user's, and its only name.
    // A hard link there would let a write meant for it land in a file kept elsewhere
    // (a record), and a file another user left there would be taken for the program's.
    Own,
};

// Bounds for files of no other stated size: the program's own small files (sessions,
// preferences, lists of names), and a document or picture the user hands over.
constexpr uint64_t kOwnSmallFileMaxBytes = 16ull << 20;
constexpr uint64_t kOutsideFileMaxBytes = 256ull << 20;
// For a file that is streamed or appended to, never read whole into memory.
constexpr uint64_t kStreamedFileMaxBytes = UINT64_MAX;

// Checks what an open descriptor holds against trust and the bound (kind, size, owner
// and names from fstat, written to info when given). False with errno as above.
bool LFileCheckOpened(int fd, uint64_t maxBytes, LFileTrust trust, struct stat* info = nullptr);
// The same checks on what a stat of the file gave.
bool LFileCheckInfo(const struct stat& info, uint64_t maxBytes, LFileTrust trust);

// The file at path (or name in the folder open at folderFd) opened read-only.
int LFileOpenRead(const char* path, uint64_t maxBytes, LFileTrust trust, struct stat* info = nullptr);
int LFileOpenReadAt(int folderFd, const char* name, uint64_t maxBytes, LFileTrust trust, struct stat* info = nullptr);

// One of the program's own files opened for reading and writing, made (mode 0600) when
// missing. O_APPEND may be given; O_TRUNC empties the file once it is checked.
int LFileOpenOwn(const char* path, uint64_t maxBytes, int extraFlags = 0, struct stat* info = nullptr);

// A file made now, for writing, where nothing was (O_EXCL, no link followed): what it
// holds is the program's alone. With replaceStale, whatever is at the name is
// removed first: for a temp name that a process of the same id may have left.
int LFileCreateNew(const char* path, mode_t mode = 0600, bool replaceStale = false);

// The same as a stdio stream for reading line by line; null with errno as above.
FILE* LFileOpenStream(const char* path, uint64_t maxBytes, LFileTrust trust);

// The first size bytes of an open file (as its fstat gave them), NUL-terminated; a
// file that shrank meanwhile gives what it has. False on a read error.
bool LFileReadOpened(int fd, uint64_t size, LStringLongTemplate<char>& out);
// The whole file: opened as LFileOpenRead, under a shared lock when lockMs is not 0
// (false when it cannot be had within that time), read and closed.
bool LFileReadWhole(const char* path, uint64_t maxBytes, LFileTrust trust, LStringLongTemplate<char>& out,
                    unsigned lockMs = 0);
