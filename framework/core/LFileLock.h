#pragma once
// Cross-process file locks (flock) taken with a bounded retry. The retry sleeps the
// calling thread and does not watch a stop request. Any thread.

// Sleeps the retry's pauses; tests replace it to run the schedule without waiting.
struct LFileLockClock {
    void (*sleep)(unsigned ms, void* context);
    void* context;
};

// The retry budgets in use.
constexpr unsigned kFileLockLogTimeoutMs = 500;
constexpr unsigned kFileLockReadTimeoutMs = 5000;
constexpr unsigned kFileLockRecordTimeoutMs = 10000;

// flock(fd, operation | LOCK_NB), retried while another holder has the file: the
// pause starts at timeout / 32 + 1 ms and doubles after each try, and the retry gives
// up once the doubled pause has reached the timeout. 0 when the lock was taken, -1
// otherwise (also at once for any error other than the file being locked).
int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs);
int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs, const LFileLockClock& clock);
// True when another holder has the file under an exclusive lock.
bool LFileIsLocked(const char* path);
