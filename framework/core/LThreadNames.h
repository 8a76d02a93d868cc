#pragma once
// Process-wide table of short thread names and crash tags, at most 64 threads. New
// entries are added under a process-wide mutex; a thread writes its own entry's name
// and tag without it (nobody else writes that entry).

struct LThreadNameEntry {
    int machThreadId;  // kThreadNameFree, kThreadNameFilling or the kernel thread id
    char tag[32];
    char name[8];
};

constexpr int kThreadNameTableSize = 64;
constexpr int kThreadNameFree = -1;
constexpr int kThreadNameFilling = -2;
constexpr int kThreadNameLength = 4;

// Records the calling thread; a null name gives "%.4d" of the thread id modulo 10000.
// Nothing is recorded when the table is full.
void LThreadRegisterName(const char* name);
// Sets (at most 4 characters of) the calling thread's name when it has an entry.
void LThreadSetName(const char* name);
// The calling thread's entry, or null.
LThreadNameEntry* LThreadFindNameEntry();
// Tags the calling thread's entry (when it has one) with prefix and the last, the
// second-last and the third-last decimal digit of its id, in that order, for the lines
// of a crash report.
// Interface: the crash tag of a thread, which no thread of this program sets yet.
void SetCurrentThreadTag(const char* prefix);
