// Saves while another process takes and releases the record's lock many times a second.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "framework/core/LFileLock.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {

long long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// Takes the record's lock for about 1 ms every 2 ms for up to five seconds, the way a
// busy peer reading the same record does. Runs in a child process.
[[noreturn]] void HoldAndReleaseOften(const std::string& path, int readyFd) {
    bool told = false;
    long long end = NowMs() + 5000;
    while (NowMs() < end) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && flock(fd, LOCK_EX) == 0) {
            if (!told) {
                char byte = 1;
                told = write(readyFd, &byte, 1) == 1;
            }
            usleep(1000);
            flock(fd, LOCK_UN);
        }
        if (fd >= 0) close(fd);
        usleep(1000);
    }
    _exit(0);
}

// A table with record "1001" saved once.
struct RecordSaveContention : ::testing::Test {
    void SetUp() override {
        table.OpenFolder(dir.Path().c_str(), "Invoices");
        table.BindRecord(record, "1001");
        record.SetString("Count", "0");
        ASSERT_TRUE(table.WriteRecord(record));
    }
    testsupport::TempDir dir;
    LRecordTable table;
    LRecord record;
};

TEST_F(RecordSaveContention, EverySaveSucceedsWhileAPeerTakesTheLockEvery2Ms) {
    RecordStoreSetLockTimeout(kFileLockRecordTimeoutMs);
    char path[260];
    ASSERT_TRUE(table.GetRecordPath(path, "1001"));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(ready[0]);
        HoldAndReleaseOften(path, ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);

    int saved = 0;
    for (int i = 1; i <= 200; i++) {
        table.BindRecord(record, "1001");
        record.SetString("Count", std::to_string(i).c_str());
        saved += table.WriteRecord(record) ? 1 : 0;
    }
    int status = 0;
    bool holderStillRan = waitpid(holder, &status, WNOHANG) == 0;
    if (holderStillRan) {
        kill(holder, SIGTERM);
        waitpid(holder, &status, 0);
    }
    EXPECT_EQ(saved, 200);
    // The saves met the peer: it was still taking the lock when they ended.
    EXPECT_TRUE(holderStillRan);
    LRecord back;
    ASSERT_TRUE(table.OpenRecord(back, "1001"));
    char count[260];
    back.GetString("Count", "", count);
    EXPECT_STREQ(count, "200");
}

// A child forked by a process that has saved goes on from its parent's serial of temp
// names: its own names must still differ, or its save and its parent's next one would
// want the same temp file.
TEST_F(RecordSaveContention, AForkedChildsTempFilesNeverTakeItsParentsNames) {
    LStringLongTemplate<char> text;
    text.Append("Count=1");
    int names[2];
    ASSERT_EQ(pipe(names), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Left in place, as a save still at work leaves it.
        char temp[260];
        int kept = -1;
        bool written = RecordTempWrite(table.GetPath(), text, temp, &kept);
        _exit(written && write(names[1], temp, strlen(temp) + 1) > 0 ? 0 : 1);
    }
    close(names[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char childTemp[260] = {};
    ASSERT_GT(read(names[0], childTemp, sizeof childTemp), 0);
    close(names[0]);

    char temp[260];
    int kept = -1;
    ASSERT_TRUE(RecordTempWrite(table.GetPath(), text, temp, &kept)) << "beside " << childTemp;
    EXPECT_STRNE(temp, childTemp);
    close(kept);
    table.BindRecord(record, "1001");
    record.SetString("Count", "2");
    EXPECT_TRUE(table.WriteRecord(record));
}

}  // namespace
