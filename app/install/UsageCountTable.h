#pragma once
// Counts of program use, kept in the caches folder's "OrvantaCounts.txt": a uint32 count
// and that many {int32 id, int32 count} entries, host byte order. Loaded once when the
// main window is built and written back at exit; read without a lock in between.
#include <cstdint>

#include "framework/core/LVector.h"

struct UsageCountEntry {
    int32_t id = 0;
    int32_t count = 0;
};

constexpr int kUsageCountTableStart = 64;
constexpr uint32_t kUsageCountFileMax = 256;

// The process's table (64 zero entries until loaded).
LVector<UsageCountEntry>& UsageCountTable();
// Test seam: the tests start from an empty table.
// n zero entries (the start table by default).
void UsageCountTableReset(size_t n = kUsageCountTableStart);
void UsageCountFilePath(char* out260);
// Loads the table; a missing, locked or short file leaves (the rest of) it as it was.
void ProgramCountsRead();
// Writes the table under an exclusive lock; the file is the user's alone (0600) and is
// emptied only once the lock is held. False when it could not be written.
bool ProgramCountsWrite();
