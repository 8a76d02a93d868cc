// The background e-mail sender and the error notices: queued mail (a web account's
// login details among it) reaches Debian's SMTP server over STARTTLS in queue order on
// the "BGEmail" thread; failed sends are retried on the monotonic clock 16 times and
// dropped; a flush stops a hanging send; error lines become one notice per quiet
// period, and a failing notice never causes another.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/StalledServer.h"
#include "framework/core/LErrorEmailQueue.h"
#include "framework/core/LFrameworkStatics.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/net/LEmailMessage.h"
#include "framework/net/MailTestUtil.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/ErrorEmailSender.h"
#include "framework/web/LBackgroundEmailItem.h"
#include "framework/web/LBackgroundEmailThread.h"
#include "framework/web/LWebAccounts.h"

testfakes::TestPki* MailTest::s_pki = nullptr;

namespace {

constexpr int kWaitMs = 60000;

template <typename F>
bool WaitFor(F condition, int ms = kWaitMs) {
    for (int waited = 0; waited < ms; waited += 5) {
        if (condition()) return true;
        usleep(5000);
    }
    return condition();
}

void SetEmail(const char* key, const char* value) { LSettingsSetString(kSettingsCurrentUser, "Email", key, value); }
void SetErrors(const char* key, const char* value) {
    LSettingsSetString(kSettingsCurrentUser, "EmailErrors", key, value);
}

// What the transports under test saw.
struct Record {
    std::mutex lock;  // guards everything below
    std::vector<std::string> threads, subjects, bodies;
    std::vector<uint64_t> times;
};
Record g_record;
std::atomic<int> g_result{0};

uint64_t MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

void Note(const LEmailMessage& message) {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard<std::mutex> hold(g_record.lock);
    g_record.threads.push_back(name);
    g_record.subjects.push_back(message.subject);
    g_record.bodies.push_back(message.body);
    g_record.times.push_back(MonotonicMs());
}

int RecordingSmtp(LTaskMonitor& monitor, const LEmailMessage& message) {
    Note(message);
    return SendEmailViaSmtp(monitor, message);
}

int Failing(LTaskMonitor&, const LEmailMessage& message) {
    Note(message);
    return kWaitTimeout;
}

// A server that takes the connection and never answers: the send waits until stopped.
int Hanging(LTaskMonitor& monitor, const LEmailMessage& message) {
    Note(message);
    return monitor.Sleep(600000) ? kWaitStopped : kWaitReady;
}

// Every line the program log writes meanwhile.
std::mutex g_logLock;  // guards g_log
std::string g_log;
void KeepLogLine(const char*, const char* text, int) {
    std::lock_guard<std::mutex> hold(g_logLock);
    g_log += text;
    g_log += "\n";
}

size_t Count() {
    std::lock_guard<std::mutex> hold(g_record.lock);
    return g_record.subjects.size();
}

class BackgroundEmail : public MailTest {
protected:
    void SetUp() override {
        MailTest::SetUp();
        std::lock_guard<std::mutex> hold(g_record.lock);
        g_record.threads.clear();
        g_record.subjects.clear();
        g_record.bodies.clear();
        g_record.times.clear();
    }
    void TearDown() override {
        BackgroundEmailFlushAndStop();
        BackgroundEmailInstall(nullptr);
        BackgroundEmailSender().DropAll();
        ErrorEmailInstall(nullptr);
        MailTest::TearDown();
    }
};

TEST_F(BackgroundEmail, QueuedMailAndANewAccountsLoginDetailsReachTheServerInOrder) {
    AioSmtpd server(*s_pki);
    ASSERT_GT(server.port, 0);
    SetEmail("UseAppleMail", "0");
    SetEmail("UseSMTPHost", "1");
    SetEmail("MailSMTPHost", ("127.0.0.1:" + std::to_string(server.port)).c_str());
    SetEmail("UseSSL", "1");
    SetEmail("SMTPUserName", "mailer");
    ASSERT_TRUE(LSettingsSetSecret("Email", "SMTPPassword", "S3cr3t-PW"));
    SetEmail("ReplyToEmail", "office@sink.test");
    g_log.clear();
    LLogSetBroadcaster(KeepLogLine);
    // Queued before the sender is installed (as at the engine's start): they wait.
    BackgroundEmailEnqueue("first@sink.test", "一通目", "本文1\r\n", "office@sink.test", nullptr, 0, false);
    BackgroundEmailEnqueue("second@sink.test", "二通目", "本文2\r\n", "office@sink.test", nullptr, 0, false);
    EXPECT_EQ(BackgroundEmailQueueCount(), 2u);
    BackgroundEmailInstall(RecordingSmtp);

    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord account;
    table.BindRecord(account, "hanako@sink.test");
    ASSERT_TRUE(WebAccountSetPassword(account, "pw-hanako"));
    ASSERT_TRUE(table.WriteRecord(account));
    ASSERT_TRUE(WebAccessLoginDetailsText(account));

    ASSERT_TRUE(WaitFor([&] {
        struct stat st;
        return stat(server.Message(3).c_str(), &st) == 0 && BackgroundEmailSender().IsIdle();
    }));
    {
        std::lock_guard<std::mutex> hold(g_record.lock);
        ASSERT_EQ(g_record.subjects.size(), 3u);
        EXPECT_EQ(g_record.subjects[0], "一通目");
        EXPECT_EQ(g_record.subjects[1], "二通目");
        EXPECT_EQ(g_record.subjects[2], "Orvanta 請求書作成ソフト: ログイン詳細");
        for (const std::string& name : g_record.threads) EXPECT_EQ(name, "BGEmail");
    }
    std::string first = server.Check(1), third = server.Check(3);
    EXPECT_TRUE(Contains(first, "一通目")) << first;
    EXPECT_TRUE(Contains(server.Check(2), "二通目"));
    EXPECT_TRUE(Contains(third, "hanako@sink.test")) << third;
    EXPECT_TRUE(Contains(third, "resetpassword?account=")) << third;
    // Neither the password nor the reset link's token reaches the log.
    LLogSetBroadcaster(nullptr);
    size_t at = third.find("token=");
    ASSERT_NE(at, std::string::npos);
    std::string token = third.substr(at + 6, 16);
    std::lock_guard<std::mutex> hold(g_logLock);
    EXPECT_TRUE(Contains(g_log, "電子メールを送信中")) << g_log;
    EXPECT_FALSE(Contains(g_log, "S3cr3t-PW")) << g_log;
    EXPECT_FALSE(Contains(g_log, token)) << token;
    // The first send takes the first-use defaults.
    char set[260];
    LUserSettingsGetString("Email", "DefaultsSet", "", set);
    EXPECT_STREQ(set, "1");
}

TEST_F(BackgroundEmail, AFailingMessageIsTriedSixteenTimesWithGrowingPausesThenDropped) {
    testsupport::TempDir dir;
    std::string kept = dir.Sub("kept.pdf"), removed = dir.Sub("removed.pdf");
    std::ofstream(kept) << "x";
    std::ofstream(removed) << "y";
    LBackgroundEmailTiming timing;
    timing.retryStepMs = 15;
    timing.retryHoldMs = 0;
    BackgroundEmailInstall(Failing, &timing);
    const char* keptPaths[] = {kept.c_str()};
    const char* removedPaths[] = {removed.c_str()};
    BackgroundEmailEnqueue("a@sink.test", "keep", "b", "", keptPaths, 1, false);
    BackgroundEmailEnqueue("a@sink.test", "remove", "b", "", removedPaths, 1, true);
    ASSERT_TRUE(WaitFor([] { return Count() == 32 && BackgroundEmailSender().RetryCount() == 0; }));
    BackgroundEmailFlushAndStop();
    std::lock_guard<std::mutex> hold(g_record.lock);
    for (const char* subject : {"keep", "remove"}) {
        std::vector<uint64_t> times;
        for (size_t i = 0; i < g_record.subjects.size(); i++)
            if (g_record.subjects[i] == subject) times.push_back(g_record.times[i]);
        ASSERT_EQ(times.size(), 16u) << subject;
        // After the k-th failure, the next try comes only once more than k steps passed.
        for (size_t k = 1; k < times.size(); k++) EXPECT_GE(times[k] - times[k - 1], k * 15) << subject << " " << k;
    }
    struct stat st;
    EXPECT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_NE(stat(removed.c_str(), &st), 0);
}

// A clock set back an hour after the first failure (as a wall clock can be): the
// retry is not held back for that hour.
uint64_t BackAnHourAfterFirstFailure() { return MonotonicMs() - (Count() >= 1 ? 3600000u : 0u); }

TEST_F(BackgroundEmail, AClockSetBackDoesNotStallTheRetries) {
    LBackgroundEmailTiming timing;
    timing.nowMs = BackAnHourAfterFirstFailure;
    timing.retryStepMs = 15;
    timing.retryHoldMs = 0;
    BackgroundEmailInstall(Failing, &timing);
    BackgroundEmailEnqueue("a@sink.test", "again", "b", "", nullptr, 0, false);
    ASSERT_TRUE(WaitFor([] { return Count() >= 3; }));
}

TEST_F(BackgroundEmail, AFlushStopsAHangingSendAndKeepsWhatWasNotTried) {
    LBackgroundEmailTiming timing;
    timing.flushMs = 200;
    BackgroundEmailInstall(Hanging, &timing);
    BackgroundEmailEnqueue("a@sink.test", "hangs", "b", "", nullptr, 0, false);
    ASSERT_TRUE(WaitFor([] { return Count() == 1; }));
    BackgroundEmailEnqueue("a@sink.test", "waits", "b", "", nullptr, 0, false);
    BackgroundEmailFlushAndStop();
    EXPECT_FALSE(BackgroundEmailSender().IsRunning());
    EXPECT_EQ(Count(), 1u);
    // The message never tried stays queued; the stopped send is not retried.
    EXPECT_EQ(BackgroundEmailQueueCount(), 1u);
    EXPECT_EQ(BackgroundEmailSender().RetryCount(), 0);
}

// The SMTP transport against a server that takes the connection and never says a
// word: the greeting's wait (a minute) is cut short by the flush's stop, so the flush
// ends after its own time-out (shortened here) and the send counts as stopped, not
// failed: it is not retried.
TEST_F(BackgroundEmail, AFlushStopsASendToAStalledSmtpServer) {
    testfakes::StalledServer server;
    ASSERT_TRUE(server.Ok());
    SetEmail("UseAppleMail", "0");
    SetEmail("UseSMTPHost", "1");
    SetEmail("MailSMTPHost", server.HostSpec().c_str());
    SetEmail("SMTPDownSend", "0");
    g_result = -1;
    LBackgroundEmailTiming timing;
    timing.flushMs = 50;
    BackgroundEmailInstall(
        [](LTaskMonitor& monitor, const LEmailMessage& message) {
            Note(message);
            int r = SendEmailViaSmtp(monitor, message);
            g_result = r;
            return r;
        },
        &timing);
    BackgroundEmailEnqueue("a@sink.test", "stalls", "b", "", nullptr, 0, false);
    ASSERT_TRUE(server.AcceptOne(kWaitMs));
    BackgroundEmailFlushAndStop();
    EXPECT_FALSE(BackgroundEmailSender().IsRunning());
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(g_result.load(), kWaitStopped);
    EXPECT_EQ(BackgroundEmailSender().RetryCount(), 0);
}

class ErrorNotices : public BackgroundEmail {
protected:
    LBackgroundEmailErrorThread& Thread() { return LFrameworkStaticsGet().errorEmail; }
    void SetUp() override {
        BackgroundEmail::SetUp();
        SetErrors("On", "1");
        SetErrors("Email", "admin@sink.test");
        SetEmail("ReplyToEmail", "office@sink.test");
        // A stop would be final (the log queues nothing for a stopped thread): a test
        // waits for the notice of the one before to end instead.
        ASSERT_TRUE(WaitFor([&] { return !Thread().IsRunning(); }));
        LLockGuard guard(Thread().pendingLock);
        Thread().nextAllowed = 0;
        Thread().pending.SetText("");
    }
    void TearDown() override {
        EXPECT_TRUE(WaitFor([&] { return !Thread().IsRunning(); }));
        BackgroundEmail::TearDown();
    }
};

TEST_F(ErrorNotices, LinesWithinTheDelayMakeOneNoticeAndLaterOnesAreNotCollected) {
    SetErrors("DelayAfterError", "1");
    ErrorEmailInstall(Failing);
    LLogFormatError("エラー一");
    LLogFormatError("エラー二");
    LLogFormatError("エラー三");
    ASSERT_TRUE(WaitFor([] { return Count() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return !Thread().IsRunning(); }));
    {
        std::lock_guard<std::mutex> hold(g_record.lock);
        EXPECT_EQ(g_record.subjects[0], "Orvanta 請求書作成ソフト エラー");
        const std::string& body = g_record.bodies[0];
        EXPECT_TRUE(Contains(body, "エラー一") && Contains(body, "エラー二") && Contains(body, "エラー三")) << body;
    }
    // The quiet period (the delay in minutes) collects nothing.
    LLogFormatError("エラー四");
    LStringLongTemplate<char> pending;
    Thread().CopyPending(pending);
    EXPECT_STREQ(pending.GetText(), "");
    EXPECT_FALSE(Thread().IsRunning());
}

// With no delay a notice whose own send fails and logs errors would start the next
// one, and that one the next: the lines the notice's send logs are not collected.
int FailingLoudly(LTaskMonitor& monitor, const LEmailMessage& message) {
    Note(message);
    LLogFormatError("SMTPサーバーに接続できません");
    return kWaitTimeout;
}

TEST_F(ErrorNotices, WithNoServerOneNoticeIsAttempted) {
    SetErrors("DelayAfterError", "0");
    ErrorEmailInstall(FailingLoudly);
    LLogFormatError("最初のエラー");
    ASSERT_TRUE(WaitFor([] { return Count() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return !Thread().IsRunning(); }));
    LStringLongTemplate<char> pending;
    Thread().CopyPending(pending);
    EXPECT_STREQ(pending.GetText(), "");
    EXPECT_EQ(Count(), 1u);
}

}  // namespace
