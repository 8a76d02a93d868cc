#pragma once
// A per-process cache of record file texts, so that walking a table again reads only
// the files that changed. An entry is keyed by the file's folder and name and trusted
// only while the file there is still the very file it was read from: same device, inode,
// size, modification and change time. Saves never write a record in place (they rename
// a new file over it), so a changed record is always a new inode; and an entry is only
// kept for a file whose modification time was already well in the past when it was
// read, so a later file that reuses the inode number cannot carry the same times.
// Any thread.
#include <sys/stat.h>

#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

struct LRecordValue;

struct LRecordFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    static LRecordFileIdentity Of(const struct stat& st);
    bool operator==(const LRecordFileIdentity&) const = default;
    // Whether a file with these times may be told apart from any later file by them:
    // its last change lies more than the file system's clock step before nowNs.
    bool SettledAt(int64_t nowNs) const;
};

// The wall clock in nanoseconds (file times are wall-clock times).
int64_t RecordWallClockNs();

// One table folder's part of the cache, found once by the folder's path and valid for
// the life of the process. Entries are kept by file name, in the order they were first
// stored, so a walk that goes through the folder in the same order finds each one
// right after the last without hashing.
struct LRecordCacheFolder;
LRecordCacheFolder* RecordCacheFolderOf(const char* folder);

// Where a walk is in a folder's entries (the last one it found); start at kRecordCacheStart.
constexpr uint32_t kRecordCacheStart = 0xFFFFFFFFu;

// Appends clean copies of the cached values of fileName after tail when the entry was
// read from the file with that identity; false (nothing appended) otherwise. cursor
// (may be null) is a walk's position: looked at first, moved to the entry.
bool RecordCacheLoad(LRecordCacheFolder* folder, const char* fileName, const LRecordFileIdentity& identity,
                     LRecordValue*& head, LRecordValue*& tail, uint32_t* cursor = nullptr);
// Keeps the values parsed from fileName's file with that identity (already decoded, so
// a hit costs no decoding), when the file was settled at readNs (the time taken after
// the file was read and closed) and the cache has room.
void RecordCacheStore(LRecordCacheFolder* folder, const char* fileName, const LRecordFileIdentity& identity,
                      int64_t readNs, const LRecordValue* values, uint32_t* cursor = nullptr);
// Drops the entry of a record file given by its whole path (a deleted record).
void RecordCacheForget(const char* path);
// Splits a record file's path into its folder's cache and the file name within it.
LRecordCacheFolder* RecordCacheFolderOfPath(const char* path, const char*& fileName);
// Bytes of text the cache keeps at most (0 turns it off); drops every entry.
void RecordCacheSetBudget(uint64_t bytes);
