#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LErrorEmailQueue.h"
#include "framework/core/LErrorThrottle.h"
#include "framework/core/LFrameworkStatics.h"
#include "framework/core/LLog.h"
#include "framework/core/LLogClock.h"
#include "framework/core/LLogView.h"
#include "support/TempDir.h"

using testsupport::ReadFile;
using testsupport::TempDir;

namespace {
std::atomic<time_t> g_now{0};
void FakeClock(struct timeval* now) {
    now->tv_sec = g_now.load();
    now->tv_usec = 0;
}

time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return mktime(&t);
}

std::string FileOf(const std::string& folder, int year, int month, int day) {
    char name[260];
    LLogFileName(year, month, day, name);
    return ReadFile(folder + "/" + name);
}

// The fake clock for one test, and the program log moved into the test's folder.
class LogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LLogSetClock(FakeClock);
        g_now = LocalTime(2024, 3, 1, 10, 0, 0);
        LLogProgram().SetFolder(dir.Path().c_str());
        LLogProgram().SetEnabled(true);
    }
    void TearDown() override {
        LLogProgram().SetView(nullptr);
        LLogProgram().SetFolder("");
        LLogSetClock(nullptr);
    }
    std::string Today() { return FileOf(dir.Path(), 2024, 3, 1); }
    // Whichever test builds the framework's statics first builds them in a home of its own.
    testsupport::ScopedUserHome home;
    TempDir dir;
};

class RecordingView : public LLogView {
public:
    std::vector<int> levels;
    int notified = 0;

protected:
    void PostRedraw(int level) override { levels.push_back(level); }
    void NotifyOwner() override { notified++; }
};
}  // namespace

TEST_F(LogFixture, DailyFilesAcrossMidnight) {
    TempDir other;
    LLog log((other.Path() + "/Logs/deeper").c_str());
    g_now = LocalTime(2024, 2, 29, 23, 59, 59);
    log.WriteLine("before midnight", kLogNormal);
    log.WriteLine("", kLogNormal);
    g_now = LocalTime(2024, 3, 1, 0, 0, 1);
    log.WriteLine("after \xE6\x97\xA5", kLogError);
    const std::string folder = other.Path() + "/Logs/deeper";
    EXPECT_EQ(FileOf(folder, 2024, 2, 29), "23:59:59 before midnight\r\n");
    EXPECT_EQ(FileOf(folder, 2024, 3, 1), "00:00:01 after \xE6\x97\xA5\r\n");

    char name[260];
    LLogFileName(2024, 3, 1, name);
    EXPECT_STREQ(name, "2024-03-01 Orvanta履歴.txt");
    // The service writes its own file beside the program's.
    LLogSetServiceProcess(true);
    LLogFileName(2024, 3, 1, name);
    EXPECT_STREQ(name, "2024-03-01 Orvanta Service履歴.txt");
    LLog serviceLog(folder.c_str());
    serviceLog.WriteLine("service line", kLogNormal);
    LLogSetServiceProcess(false);
    log.WriteLine("program line", kLogNormal);
    EXPECT_EQ(ReadFile(folder + "/2024-03-01 Orvanta Service履歴.txt"), "00:00:01 service line\r\n");
    EXPECT_EQ(FileOf(folder, 2024, 3, 1), "00:00:01 after \xE6\x97\xA5\r\n00:00:01 program line\r\n");

    // A day a month later is a new file even though the day of the month is the same.
    g_now = LocalTime(2024, 4, 1, 9, 0, 0);
    log.WriteLine("a month on", kLogNormal);
    EXPECT_EQ(FileOf(folder, 2024, 4, 1), "09:00:00 a month on\r\n");

    log.SetEnabled(false);
    log.WriteLine("not written", kLogNormal);
    EXPECT_EQ(FileOf(folder, 2024, 4, 1), "09:00:00 a month on\r\n");
}

TEST_F(LogFixture, FrontEndsAndLevels) {
    RecordingView view;
    LLogProgram().SetView(&view);
    LLogText("plain");
    LLogTextParam("with ", "param");
    LLogFormat("%d items", 3);
    LLogFormatWarning("careful %s", "now");
    LLogFormatError("failed %d", 7);
    std::string longText(600, 'z');
    LLogFormat("%s", longText.c_str());
    EXPECT_EQ(Today(), "10:00:00 plain\r\n10:00:00 with param\r\n10:00:00 3 items\r\n10:00:00 careful now\r\n"
                       "10:00:00 failed 7\r\n10:00:00 " + std::string(511, 'z') + "\r\n");
    EXPECT_EQ(view.levels, (std::vector<int>{0, 0, 0, 2, 1, 0}));
    EXPECT_EQ(view.notified, 6);
    char shown[4096];
    view.CopyText(shown, sizeof shown);
    EXPECT_EQ(std::string(shown).substr(0, 15), "10:00:00\tplain\n");
}

TEST(LLogView, TrimsWithoutSplittingACharacter) {
    RecordingView view;
    std::string filler;
    while (filler.size() + 3 <= 3999) filler += "\xE3\x81\x82";  // 1333 characters, 3999 bytes
    memcpy(view.text, filler.data(), filler.size());
    view.length = filler.size();
    view.text[view.length] = 0;
    view.AppendLine("12:00:00", "new", kLogWarning);
    // Byte 2048 is inside a character: the kept text starts at the next character.
    ASSERT_EQ(view.length, 3999u - 2049u + 13u);
    EXPECT_EQ(static_cast<unsigned char>(view.text[0]), 0xE3);
    EXPECT_EQ(std::string(view.text + view.length - 13), "12:00:00\tnew\n");

    // A line longer than the room is cut on a character and keeps its line end.
    RecordingView fresh;
    std::string longLine;
    for (int i = 0; i < 200; i++) longLine += "\xE3\x81\x82";
    fresh.AppendLine("t", longLine.c_str(), kLogNormal);
    EXPECT_EQ(fresh.text[fresh.length - 1], '\n');
    EXPECT_LE(fresh.length, 259u);
    EXPECT_EQ((fresh.length - 3) % 3, 0u);
}

TEST_F(LogFixture, ThrottledErrors) {
    LLogFormatThrottled(60, "X %d", 1);
    g_now = g_now + 10;
    LLogFormatThrottled(60, "X %d", 1);
    g_now = g_now + 10;
    LLogFormatThrottled(60, "X %d", 1);
    EXPECT_EQ(Today(), "10:00:00 X 1\r\n");
    g_now = g_now + 45;  // 65 s after the first
    LLogFormatThrottled(60, "X %d", 1);
    EXPECT_EQ(Today(), "10:00:00 X 1\r\n10:01:05 X 1 [2]\r\n");

    // An entry with repeats that aged past twice its window is summarised when the next
    // throttled message comes, and that message is then handled as usual.
    LLogThrottledError(5, "Y");
    LLogThrottledError(5, "Y");
    LLogThrottledError(5, "Y");
    g_now = g_now + 11;
    LLogThrottledError(60, "Z");
    EXPECT_EQ(Today(), "10:00:00 X 1\r\n10:01:05 X 1 [2]\r\n10:01:05 Y\r\n10:01:16 Y [~2]\r\n10:01:16 Z\r\n");
    g_now = g_now + 200;
    LLogThrottledError(60, "Y");
    EXPECT_NE(Today().find("10:04:36 Y\r\n"), std::string::npos);
}

namespace {
std::mutex g_sentLock;
std::string g_sent;
std::atomic<int> g_sends{0};
bool Enabled() { return true; }
int NoDelay() { return 0; }
int Send(LTaskMonitor&, const char* text) {
    std::lock_guard<std::mutex> guard(g_sentLock);
    g_sent += text;
    g_sends++;
    return 0;
}
}  // namespace

TEST_F(LogFixture, ErrorsQueuedForEmail) {
    LErrorEmailHooks hooks;
    hooks.isEnabled = Enabled;
    hooks.delayAfterErrorSeconds = NoDelay;
    hooks.send = Send;
    LErrorEmailSetHooks(hooks);

    LLogFormatWarning("a warning is never mailed");
    LLogFormatError("disk full %d", 1);
    // Mailed from a thread of its own: a minute at most under the sanitizers beside other tests.
    for (int i = 0; i < 6000 && g_sends.load() == 0; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        std::lock_guard<std::mutex> guard(g_sentLock);
        EXPECT_EQ(g_sent, "disk full 1\r\n");
    }
    // While a view shows the log, errors are only logged.
    RecordingView view;
    LLogProgram().SetView(&view);
    LLogFormatError("seen in the view");
    LLogProgram().SetView(nullptr);
    LStringLongTemplate<char> pending;
    LFrameworkStaticsGet().errorEmail.CopyPending(pending);
    EXPECT_STREQ(pending.GetText(), "");
    LErrorEmailSetHooks(LErrorEmailHooks());
    LFrameworkStaticsGet().errorEmail.Stop();
}
