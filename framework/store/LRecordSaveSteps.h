#pragma once
// Steps that a single save and a batch of saves of a record table share (store-internal).
#include <sys/stat.h>

struct LRecordValue;

// Marks every value as written.
void RecordClearMarks(LRecordValue* values);
// The values of the record file locked as fd (locked: its status when known), in file
// order and clean: taken from memory when the cache holds this very file, which no
// writer changes in place; otherwise read and parsed.
bool RecordLockedFileValues(const char* file, int fd, const struct stat* locked, LRecordValue*& head,
                            LRecordValue*& tail);
// Tells the sync engine of a changed file while sync is on.
void RecordNoticeIfActive(const char* path);
// The first number to try for a new numeric record of folder (its status goes to
// folderInfo, for RecordSetNumberHint), and the next one to try after n was taken.
unsigned long RecordNumberHint(const char* folder, struct stat& folderInfo);
void RecordSetNumberHint(const char* folder, const struct stat& folderInfo, unsigned long next);
