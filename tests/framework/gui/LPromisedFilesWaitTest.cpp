// Waiting for promised files: growing files, a file still locked by its writer, moves
// that never replace a file, and a stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/gui/LPromisedFilesWait.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

struct RecordingMonitor : LPlainTaskMonitor {
    std::vector<std::string> messages;
    std::atomic<bool> stop{false};
    bool IsStopRequested() override { return stop; }
    void ShowMessage(const char* text) override { messages.emplace_back(text); }
};

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A sender writing a.jpg in three steps, and b.jpg while holding it locked for a while.
// b.jpg is locked before it appears in the folder (made beside it, then moved in), as a
// sender that opens and locks in one step would have it.
struct Sender {
    std::thread thread;
    std::atomic<bool> bReleased{false};
    explicit Sender(const std::string& folder) {
        thread = std::thread([this, folder] {
            std::string outside = folder + "/../b.jpg.part";
            int locked = open(outside.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            flock(locked, LOCK_EX);
            rename(outside.c_str(), (folder + "/b.jpg").c_str());
            int a = open((folder + "/a.jpg").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            for (int step = 0; step < 3; step++) {
                (void)!write(a, "AAAA", 4);
                (void)!write(locked, "BB", 2);
                Pause(40);
            }
            close(a);
            Pause(150);  // the scan sees a.jpg unchanged while b.jpg is still locked
            bReleased = true;
            flock(locked, LOCK_UN);
            close(locked);
        });
    }
    ~Sender() { thread.join(); }
};

TEST(PromisedFilesWait, FilesCountOnceTheyStopGrowingAndAreUnlocked) {
    TempDir dir;
    std::string receiving = dir.Sub("0recv");
    mkdir(receiving.c_str(), 0700);
    LPromisedFilesSetScanIntervalMs(20);
    RecordingMonitor monitor;
    LPromisedFilesJob job;
    job.Init(receiving.c_str(), 2, nullptr);
    int result;
    {
        Sender sender(receiving);
        result = LPromisedFilesWait(monitor, job);
        EXPECT_TRUE(sender.bReleased);
    }
    ASSERT_EQ(result, 0);
    ASSERT_EQ(job.files.size(), 2u);
    EXPECT_EQ(job.files[0].path, receiving + "/b.jpg");  // newest first
    EXPECT_EQ(job.files[0].size, 6);
    EXPECT_EQ(job.files[1].path, receiving + "/a.jpg");
    EXPECT_EQ(job.files[1].size, 12);
    EXPECT_TRUE(monitor.messages.empty());
}

TEST(PromisedFilesWait, MovesKeepEveryFileAlreadyThere) {
    TempDir dir;
    std::string receiving = dir.Sub("0recv");
    std::string destination = dir.Sub("dest");
    mkdir(receiving.c_str(), 0700);
    mkdir(destination.c_str(), 0700);
    WriteFile(receiving + "/a.jpg", "new a");
    WriteFile(receiving + "/b.jpg", "new b");
    WriteFile(destination + "/b.jpg", "old b");
    // Not a regular file: never counted or moved.
    symlink("/etc/passwd", (receiving + "/link.jpg").c_str());
    LPromisedFilesSetScanIntervalMs(10);
    RecordingMonitor monitor;
    LPromisedFilesJob job;
    job.Init(receiving.c_str(), 2, destination.c_str());
    ASSERT_EQ(LPromisedFilesWait(monitor, job), 0);
    std::vector<std::string> paths;
    for (const LPromisedFile& f : job.files) paths.push_back(f.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{destination + "/a.jpg", destination + "/b_0.jpg"}));
    EXPECT_EQ(ReadFile(destination + "/b.jpg"), "old b");
    EXPECT_EQ(ReadFile(destination + "/b_0.jpg"), "new b");
    EXPECT_EQ(monitor.messages, (std::vector<std::string>{"「b.jpg」がコピー先フォルダに既に存在するため、ファイル名を「" +
                                                          destination + "/b_0.jpg」に変更します"}));
    struct stat st;
    EXPECT_EQ(lstat((destination + "/link.jpg").c_str(), &st), -1);
}

TEST(PromisedFilesWait, AStopDeletesTheReceivingFolder) {
    TempDir dir;
    std::string receiving = dir.Sub("0recv");
    mkdir(receiving.c_str(), 0700);
    WriteFile(receiving + "/only.jpg", "x");
    LPromisedFilesSetScanIntervalMs(10);
    RecordingMonitor monitor;
    LPromisedFilesJob job;
    job.Init(receiving.c_str(), 3, "");  // a sender that writes fewer files than promised
    std::thread stopper([&] {
        Pause(60);
        monitor.stop = true;
    });
    EXPECT_EQ(LPromisedFilesWait(monitor, job), 1);
    stopper.join();
    EXPECT_TRUE(job.files.empty());
    EXPECT_NE(access(receiving.c_str(), F_OK), 0);
}

}  // namespace
