#pragma once
// Cross-process file locks (flock) taken with a bounded retry. The retry sleeps the
// calling thread and does not watch a stop request. Any thread.

// Sleeps the retry's pauses; tests replace it to run the schedule without waiting.
struct LFileLockClock {
    void (*sleep)(unsigned ms, void* context);
    void* context;
    // Monotonic milliseconds; when null, the time slept stands for the time passed.
    unsigned long long (*nowMs)(void* context) = nullptr;
};

// The retry budgets in use.
constexpr unsigned kFileLockLogTimeoutMs = 500;
constexpr unsigned kFileLockReadTimeoutMs = 5000;
constexpr unsigned kFileLockRecordTimeoutMs = 10000;

// The retry's pauses: 1 ms, doubling to at most 8 ms, each drawn between half and all
// of that. Short pauses keep a waiter from missing a lock that is held briefly and
// often, and keep it from stalling its caller long after the holder let go.
constexpr unsigned kFileLockFirstPauseMs = 1;
constexpr unsigned kFileLockMaxPauseMs = 8;

// flock(fd, operation | LOCK_NB), retried while another holder has the file, with the
// pauses above until the timeout has passed (the last pause is cut to end at it).
// 0 when the lock was taken, -1 otherwise (also at once for any error other than the
// file being locked; a timeout of 0 makes one try).
int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs);
int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs, const LFileLockClock& clock);
// True when another holder has the file under an exclusive lock.
bool LFileIsLocked(const char* path);
