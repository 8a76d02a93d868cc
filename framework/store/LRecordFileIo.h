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

// The most bytes a record file holds. The largest record the program writes is a
// document of 1,000 lines (the most a document takes): with every short text of a line
// (code, tax names) at its 259 bytes, a description of 1,000 Japanese characters and
// every byte escaped as the file format does, about 12 MB; the web form that edits a
// document takes at most 3,000,000 bytes, 9 MB once stored. A bigger file, or anything
// but a regular file, is no record: it reads as damaged and is never read into memory.
constexpr uint64_t kRecordFileBytesMax = 32ull << 20;

// Whether a file of this status can be a record file: a regular file of this user's of
// at most kRecordFileBytesMax bytes.
bool RecordFileIsSound(const struct stat& st);

// kDamaged: something other than a record file has the record's name (a folder, a
// pipe, a device, a symbolic link, a socket, or a file bigger than a record can be).
enum class LRecordOpenResult { kLocked, kMissing, kLockTimeout, kFailed, kDamaged };

// Opens the record file without following a symbolic link and without waiting for a
// writer of a pipe, checks that it is a record file (kDamaged before any lock is
// taken), and takes flock operation (LOCK_SH or LOCK_EX) within the store's lock
// budget; for LOCK_EX it reopens when the locked file was replaced or removed
// meanwhile. A file with a second name is set aside first (LRecordSecondNames.h) and
// the copy that took its name is opened; kFailed (errno EMLINK) when it cannot be. A
// file the store set aside so, met by its name beside the record, reads as damaged.
// fd is set only for kLocked.
LRecordOpenResult RecordFileOpenLocked(const char* path, int operation, int& fd);
// The same, also giving the locked file's status (as fstat sees it), so a caller that
// needs the file's identity or size asks the system no more.
LRecordOpenResult RecordFileOpenLocked(const char* path, int operation, int& fd, struct stat& locked);
// The same within timeoutMs instead of the store's budget (0: only if the lock is free now).
LRecordOpenResult RecordFileOpenLockedWithin(const char* path, int operation, int& fd, struct stat& locked,
                                             unsigned timeoutMs);

// Reads the whole of an open file from its start. False (errno EFBIG) for a file that
// holds more than kRecordFileBytesMax bytes: no more than that is ever read.
bool RecordFileReadAll(int fd, LStringLongTemplate<char>& out);
// The same when the file's size is known (a file that has grown since is still read
// whole, within the same bound).
bool RecordFileReadAll(int fd, LStringLongTemplate<char>& out, uint64_t expectedSize);

// Writes text into a new temp file of folder and flushes it to disk; the temp name
// never ends in ".dat"; its path goes to tempPath (size bytes). False (and nothing left
// behind) on failure, also when the path would not fit. With keptFd the file stays open
// there on success (the caller closes it), so the finished record can be told by its
// descriptor after it is moved into place. Without flush the text is only handed to
// the system (a batch flushes its temp files together, see RecordTempsFlush).
// The writer holds an exclusive flock on its temp file from its creation until the
// descriptor is closed or RecordTempPlaced lets go: that is how a cleaner tells a temp
// file somebody is still writing from one left by a writer that is gone.
bool RecordTempWrite(const char* folder, const LStringLongTemplate<char>& text, char* tempPath, size_t size,
                     int* keptFd = nullptr, bool flush = true);
template <size_t N>
bool RecordTempWrite(const char* folder, const LStringLongTemplate<char>& text, char (&tempPath)[N],
                     int* keptFd = nullptr, bool flush = true) {
    return RecordTempWrite(folder, text, tempPath, N, keptFd, flush);
}

// The temp file open as fd (kept by RecordTempWrite) is in place under the record's
// name: its writer's lock goes at once, so that readers of the record never wait on it.
void RecordTempPlaced(int fd);

// Flushes the written temp files open as fds to disk, all of them at one durability
// point: the write-back of every file is started, then their file system (all fds are
// files of one folder) is flushed once. False when the flush failed.
bool RecordTempsFlush(const int* fds, size_t count);

// Test seam: how many temp files this process has begun for saves so far, one per
// record write; the tests tell from it that an operation wrote nothing or once.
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

// Whether a name of a table folder is a save's temp file.
bool RecordTempIsTempName(const char* name);
// Removes the temp files of writers that are gone: a temp file whose lock nobody holds
// (see RecordTempWrite) and that was last written more than kRecordTempSettledSeconds
// ago (a writer locks its file as it creates it, and callers that close it before it
// takes the record's name touch it first). A file somebody still writes, in this
// process or another, is never removed. isTemp tells which names of the folder are
// temp files (other writers that lock theirs the same way have names of their own).
// Returns how many were removed.
constexpr int kRecordTempSettledSeconds = 10;
unsigned RecordTempCleanStale(const char* folder, bool (*isTemp)(const char* name) = RecordTempIsTempName);
// What a write to the table folder does first: removes stale temp files when this
// process has not looked for them in the folder yet, or a walk has met temp files in it
// since (RecordTempsSeen). A walk only reads, so it leaves them to the next write.
void RecordTempCleanBeforeWrite(const char* folder);
void RecordTempsSeen(const char* folder);
