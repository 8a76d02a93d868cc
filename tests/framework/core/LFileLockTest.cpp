/*
 * Tests taking a file lock with retries against a real lock held by a forked child, while time is
 * simulated. The child takes the lock and reports through a pipe before the test goes on, so the
 * file is known to be busy. The retry code pauses through a fake clock that records each length
 * without sleeping, and that clock can let the child go at a chosen pause, which makes the number
 * of attempts predictable.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "framework/core/LFileLock.h"
#include "support/TempDir.h"

namespace {

// A child process that holds an exclusive lock on a file until released.
class LockHolder {
public:
    // Returns once the child has reported whether it got the lock, so Locked() is settled from
    // then on. If a pipe cannot be made it stays false.
    explicit LockHolder(const std::string& path) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            // The child must drop its own copy of the write end, or the read below would never see
            // the end of the pipe.
            close(release[1]);
            // The file is opened anew because a flock lock belongs to the open file description;
            // one inherited through fork would not conflict with the parent's.
            int fd = open(path.c_str(), O_RDWR);
            char byte = flock(fd, LOCK_EX) == 0 ? 1 : 0;
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            // Blocks until the parent closes its end. The exit that follows closes the descriptor
            // and with it drops the lock.
            while (read(release[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char byte = 0;
        m_locked = read(ready[0], &byte, 1) == 1 && byte == 1;
        close(ready[0]);
    }
    ~LockHolder() { Release(); }
    bool Locked() const { return m_locked; }
    // Waits for the child to end, so the lock is gone on return. Both fields are reset to -1,
    // which makes the later call from the destructor harmless after the clock has already released
    // the holder.
    void Release() {
        if (m_release >= 0) close(m_release);
        m_release = -1;
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};

// Notes each pause instead of sleeping. With a holder set, it is released during pause number
// releaseAfter, counted from 1.
struct FakeClock {
    std::vector<unsigned> pauses;
    LockHolder* releaseAtPause = nullptr;
    size_t releaseAfter = 0;

    static void Sleep(unsigned ms, void* self) {
        FakeClock* c = static_cast<FakeClock*>(self);
        c->pauses.push_back(ms);
        if (c->releaseAtPause && c->pauses.size() == c->releaseAfter) c->releaseAtPause->Release();
    }
    // The result carries a pointer to this object, which must therefore outlive the locking call.
    LFileLockClock Clock() { return LFileLockClock{Sleep, this}; }
};

class LFileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.Sub("table.dat");
        ASSERT_TRUE(testsupport::WriteFile(path, "a=1"));
        fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { close(fd); }
    testsupport::TempDir dir;
    std::string path;
    int fd = -1;
};

// The pauses must add up to exactly the timeout: with 0 there is none, and with 3 the last one is
// cut so the sum is 3.
TEST_F(LFileLockTest, RetriesWithShortPausesUntilTheBudgetIsSpent) {
    LockHolder holder(path);
    ASSERT_TRUE(holder.Locked());
    EXPECT_TRUE(LFileIsLocked(path.c_str()));
    for (unsigned timeout : {0u, 3u, 500u, 10000u}) {
        for (int operation : {LOCK_EX, LOCK_SH}) {
            FakeClock clock;
            EXPECT_EQ(LFileLockWithRetry(fd, operation | LOCK_NB, timeout, clock.Clock()), -1) << timeout;
            unsigned long long slept = 0;
            for (size_t i = 0; i < clock.pauses.size(); i++) {
                unsigned pause = clock.pauses[i];
                slept += pause;
                EXPECT_GE(pause, 1u) << timeout << " pause " << i;
                EXPECT_LE(pause, kFileLockMaxPauseMs) << timeout << " pause " << i;
            }
            // The whole budget is used, in pauses of a few milliseconds.
            EXPECT_EQ(slept, timeout);
            if (timeout >= 500) {
                EXPECT_GE(clock.pauses.size(), timeout / kFileLockMaxPauseMs);
            }
            if (!clock.pauses.empty()) {
                EXPECT_EQ(clock.pauses[0], kFileLockFirstPauseMs);
            }
        }
    }
}

// Pauses are counted by length, one slot for each value up to the maximum. Fixed steps would give
// few different lengths; at least three must occur.
TEST_F(LFileLockTest, JitterKeepsTwoWaitersOutOfStep) {
    LockHolder holder(path);
    ASSERT_TRUE(holder.Locked());
    FakeClock clock;
    EXPECT_EQ(LFileLockWithRetry(fd, LOCK_EX | LOCK_NB, 2000, clock.Clock()), -1);
    std::vector<unsigned> seen(kFileLockMaxPauseMs + 1, 0);
    for (unsigned pause : clock.pauses) seen[pause]++;
    int distinct = 0;
    for (unsigned n : seen) distinct += n > 0;
    EXPECT_GE(distinct, 3);
}

TEST_F(LFileLockTest, TakesTheLockOnceTheHolderLetsGo) {
    LockHolder holder(path);
    ASSERT_TRUE(holder.Locked());
    FakeClock clock;
    clock.releaseAtPause = &holder;
    // The first attempt fails and pauses 1 ms, the second fails and pauses up to 2 ms while the
    // holder lets go, and the third succeeds, so exactly two pauses are recorded.
    clock.releaseAfter = 2;
    EXPECT_EQ(LFileLockWithRetry(fd, LOCK_EX | LOCK_NB, 10000, clock.Clock()), 0);
    ASSERT_EQ(clock.pauses.size(), 2u);
    EXPECT_EQ(clock.pauses[0], 1u);
    EXPECT_LE(clock.pauses[1], 2u);
}

TEST_F(LFileLockTest, FreeFileLocksAtOnceAndOtherErrorsFailAtOnce) {
    FakeClock clock;
    EXPECT_EQ(LFileLockWithRetry(fd, LOCK_SH | LOCK_NB, 10000, clock.Clock()), 0);
    EXPECT_TRUE(clock.pauses.empty());
    // A bad descriptor is not a busy lock, so waiting cannot help and no pause may be made.
    EXPECT_EQ(LFileLockWithRetry(-1, LOCK_EX | LOCK_NB, 10000, clock.Clock()), -1);
    EXPECT_TRUE(clock.pauses.empty());
    EXPECT_FALSE(LFileIsLocked(dir.Sub("missing").c_str()));
}

}  // namespace
