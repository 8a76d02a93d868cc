#pragma once
// Process-wide settings of the record store: how long a record file lock is waited for,
// how long a sync change notice may take, and the seams that tests use to stop a writer
// at a chosen point of a save. Any thread.

// Both processes wait this long for a record file's lock before a read or save fails.
constexpr unsigned kRecordLockTimeoutMs = 10000;
// A change notice that the sync engine does not take within this time is dropped.
constexpr unsigned kRecordNoticeBudgetMs = 1000;

// Test seam: the tests shorten the wait so a held lock fails quickly.
void RecordStoreSetLockTimeout(unsigned milliseconds);
unsigned RecordStoreGetLockTimeout();
unsigned RecordStoreGetNoticeBudget();

// Called at fixed points of a save with the point's name ("temp-written": the new text
// is on disk in its temp file and not yet in place) and the record path. Null: none.
using LRecordSaveHook = void (*)(const char* point, const char* path);
// Test seam: the tests stop or kill a writer at a chosen point of a save.
void RecordStoreSetSaveHook(LRecordSaveHook hook);
void RecordStoreCallSaveHook(const char* point, const char* path);

// Whether saves and deletions announce changed files to the sync engine. The default
// asks the shared setting "Settings"/"SyncIsActive".
using LRecordSyncActiveProbe = bool (*)();
// Test seam: the tests replace the probe to have sync on or off.
void RecordStoreSetSyncActiveProbe(LRecordSyncActiveProbe probe);

// One line in the history log (level 0 normal, 1 error, 2 warning).
void RecordStoreLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
