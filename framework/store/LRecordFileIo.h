#pragma once
// The file steps under the record store's write protocol. A record file is never
// written in place: the new text goes to a temp file in the same folder, is flushed to
// disk and renamed over the record (or linked to a new name), so a reader or a crash
// sees the whole old or the whole new record. Locks are taken on the record file and
// checked to still be on the file at the path, since a save replaces that file.
// Any thread; no state beyond a counter for temp names.
#include <sys/stat.h>

#include <cstddef>

#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecordFileFormat.h"

enum class LRecordOpenResult { kLocked, kMissing, kLockTimeout, kFailed };

// Opens the record file without following a symbolic link and takes flock operation
// (LOCK_SH or LOCK_EX) within the store's lock budget; for LOCK_EX it reopens when the
// locked file was replaced or removed meanwhile. fd is set only for kLocked.
LRecordOpenResult RecordFileOpenLocked(const char* path, int operation, int& fd);
// The same, also giving the locked file's status (as fstat sees it), so a caller that
// needs the file's identity or size asks the system no more.
LRecordOpenResult RecordFileOpenLocked(const char* path, int operation, int& fd, struct stat& locked);
// The same within timeoutMs instead of the store's budget (0: only if the lock is free now).
LRecordOpenResult RecordFileOpenLockedWithin(const char* path, int operation, int& fd, struct stat& locked,
                                             unsigned timeoutMs);

// Reads the whole of an open file from its start.
bool RecordFileReadAll(int fd, LStringLongTemplate<char>& out);
// The same when the file's size is known (a file that has grown since is still read whole).
bool RecordFileReadAll(int fd, LStringLongTemplate<char>& out, uint64_t expectedSize);

// Writes text into a new temp file of folder and flushes it to disk; the temp name
// never ends in ".dat"; its path goes to tempPath (size bytes). False (and nothing left
// behind) on failure, also when the path would not fit. With keptFd the file stays open
// there on success (the caller closes it), so the finished record can be told by its
// descriptor after it is moved into place. Without flush the text is only handed to
// the system (a batch flushes its temp files together, see RecordTempsFlush).
bool RecordTempWrite(const char* folder, const LStringLongTemplate<char>& text, char* tempPath, size_t size,
                     int* keptFd = nullptr, bool flush = true);
template <size_t N>
bool RecordTempWrite(const char* folder, const LStringLongTemplate<char>& text, char (&tempPath)[N],
                     int* keptFd = nullptr, bool flush = true) {
    return RecordTempWrite(folder, text, tempPath, N, keptFd, flush);
}

// Flushes the written temp files open as fds to disk, all of them at one durability
// point: the write-back of every file is started, then their file system (all fds are
// files of one folder) is flushed once. False when the flush failed.
bool RecordTempsFlush(const int* fds, size_t count);

// How many temp files this process has begun for saves so far: one per record write,
// so a caller can tell how many writes an operation cost.
unsigned RecordTempWriteCount();

// Flushes a folder's entries to disk, so a rename or link made in it survives a power
// loss. False when the folder could not be opened or flushed.
bool RecordFolderSync(const char* folder);

// Moves from onto to unless to exists; errno EEXIST when it does.
bool RecordRenameNoReplace(const char* from, const char* to);

// The first numeric record name ("N.dat", N from 1) that the folder does not hold.
unsigned long RecordFirstFreeNumber(const char* folder);
// The same over file names already known (a trusted listing of the folder): for each
// name, next returns it and advances, or null at the end. names, when not 0, is how
// many names next gives at most (so nothing is collected first).
unsigned long RecordFirstFreeNumberAmong(const char* (*next)(void* context), void* context, size_t names = 0);

// Removes temp files of writers that are gone (their process no longer runs, or the
// file is an hour old). Done once per folder and process.
void RecordTempCleanStale(const char* folder);
