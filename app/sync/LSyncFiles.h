#pragma once
// File steps of the data-folder sync. Every file the sync writes, in the shared data
// folder or in its own reference and mirror copies, is written whole to a temp file
// beside it and renamed into place under the record store's exclusive lock, so a record
// reader, a crash or a second device never sees a cut file. Reading a file for a
// comparison or a copy takes its shared lock with retry; a file that stays locked is
// reported as such, never as "different". Any thread.
#include <string>
#include <vector>

enum class LSyncRead { kRead, kMissing, kLocked };
enum class LSyncCompare { kSame, kDifferent, kLocked };

// How long a comparison or copy waits for a record's shared lock.
constexpr unsigned kSyncReadLockMs = 3000;

LSyncRead SyncReadFile(const char* path, std::string& out);
// A missing file differs from everything, also from another missing file.
LSyncCompare SyncCompareFiles(const char* a, const char* b);
// Writes bytes over path by temp file and rename under path's exclusive lock, creating
// the folders above it. False when the lock or the write failed (path unchanged).
bool SyncWriteFile(const char* path, const std::string& bytes);
// Copies src over dst; kMissing or kLocked when src could not be read (dst unchanged),
// kLocked too when dst could not be written.
LSyncRead SyncCopyFile(const char* src, const char* dst);
// Removes path under its exclusive lock; true when it is gone (or was never there).
bool SyncRemoveFile(const char* path);

// Changes a file that a save may change at the same moment (the shared data folder's
// records): only while it still holds expected (null: only while it does not exist),
// checked under its exclusive lock. kChanged when somebody saved it since it was read.
enum class LSyncSwap { kDone, kChanged, kFailed };
LSyncSwap SyncReplaceFile(const char* path, const std::string* expected, const std::string& bytes);
LSyncSwap SyncRemoveFileIf(const char* path, const std::string& expected);

// A relative path the sync may apply: not absolute; no empty, "." or ".." component;
// no backslash or control byte; shorter than 260 bytes.
bool SyncRelativePathIsSafe(const char* path);
// The files below folder (relative paths with '/'), skipping names that begin with '.'
// (temp files, sockets, the list's own files) and what the program set aside.
void SyncListFiles(const std::string& folder, std::vector<std::string>& out);
// Removes the temp files that the sync's writes and downloads leave when they are cut
// short (only for the sync's own folders: nothing else writes there): by the store's
// rule, only those whose writer's lock nobody holds and that were last written more
// than kRecordTempSettledSeconds ago.
void SyncRemoveTempFiles(const std::string& folder);
