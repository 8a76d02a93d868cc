// The notice poller against a fake notice host and a fake main window: what it fetches
// and when, which notice reaches the window, the buttons' stored effects and stopping.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/install/LPushNotificationClient.h"
#include "app/install/LPushNotificationHost.h"
#include "app/install/OpenURL.h"
#include "app/install/PushNoticeStore.h"
#include "fakes/FakeHttpServer.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"

namespace {

using testfakes::FakeHttpServer;
using testfakes::HttpReply;

// Stands in for the main window and records what it is asked to do. The command list has a lock
// because commands can arrive from the client's thread while the test polls it; notices and
// programs are recorded during OnCommand, which the tests call on their own thread.
class FakeHost : public LPushNotificationHost {
public:
    void PostCommand(int command) override {
        std::lock_guard<std::mutex> guard(lock);
        commands.push_back(command);
    }
    void ShowNotice(const char* body, const char* label1, int command1, const char* label2, int command2,
                    int closeCommand) override {
        shown.push_back(std::string(body) + "|" + (label1 ? label1 : "<none>") + "|" + (label2 ? label2 : "<none>"));
    }
    bool RunProgram(const char* key, const char* title) override {
        programs.push_back(std::string(key) + "|" + title);
        return programResult;
    }
    std::vector<int> Commands() {
        // The copy is made under the lock, so the caller can compare it while the client goes on
        // posting.
        std::lock_guard<std::mutex> guard(lock);
        return commands;
    }

    std::mutex lock;
    std::vector<int> commands;
    std::vector<std::string> shown, programs;
    bool programResult = true;
};

std::vector<std::string> g_opened;
// Reports success without opening a browser, so a web page button takes the path of a page that
// did open.
bool RecordOpen(const char* url) {
    g_opened.push_back(url);
    return true;
}

std::string Setting(const char* section, const char* key) {
    char out[260];
    return LSettingsGetString(kSettingsCurrentUser, section, key, "<none>", out) ? out : "<none>";
}

class PushClient : public ::testing::Test {
protected:
    void SetUp() override {
        LSharedFolderPathCachedReset();
        // Fetching begins with the second run, so 2 is the lowest count at which the client starts
        // its thread. Tests about other counts overwrite it.
        LSettingsSetString(kSettingsCurrentUser, "Settings", "Runs", "2");
        LPushNotificationSetBaseUrl(server.BaseUrl().c_str());
        OpenURLSetHandler(RecordOpen);
        // The list is global and would otherwise carry addresses over from an earlier test.
        g_opened.clear();
    }
    void TearDown() override {
        LPushNotificationSetBaseUrl(nullptr);
        OpenURLSetHandler(nullptr);
    }
    void Serve(const std::string& file) { server.SetReply(kPushNoticePath, HttpReply(200, file)); }
    // Called before Start, so that the short delays are in place when the client's thread begins.
    // The retry delay is the pause between looks at a host that is not ready yet.
    void Fast(LPushNotificationClient& client) {
        client.firstDelayMs = 0;
        client.retryDelayMs = 20;
    }
    template <typename P>
    bool WaitFor(P pred) {
        // A minute at most: the client's thread under ThreadSanitizer on a loaded machine.
        for (int i = 0; i < 6000 && !pred(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Asked once more after the loop, so a condition that came true during the last sleep
        // still counts.
        return pred();
    }
    // Counts each request the server received, whatever its path or answer.
    int Fetches() { return static_cast<int>(server.Requests().size()); }

    testsupport::ScopedUserHome home;
    FakeHttpServer server;
    // Clients are locals of the test bodies, so they are destroyed before this host and the
    // server, which their thread may still be using.
    FakeHost host;
};

// The first line is meant for another system and is passed over, the second fits, and the third
// must not be reached. Showing takes two steps: the client posts a command, and the notice appears
// when that command is handed back through OnCommand.
TEST_F(PushClient, FirstMatchingNoticeReachesTheReadyHost) {
    Serve("id=1&os=win&body=not+here\nid=2&body=Hello&btn1act=later&btn1label=Later\nid=3&body=third\n");
    host.readyForNotice = false;
    LPushNotificationClient client;
    Fast(client);
    client.Start(&host);
    ASSERT_TRUE(WaitFor([&] { return Fetches() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a few passes while not ready
    EXPECT_TRUE(host.Commands().empty());
    host.readyForNotice = true;
    ASSERT_TRUE(WaitFor([&] { return !host.Commands().empty(); }));
    EXPECT_EQ(host.Commands(), std::vector<int>{kPushNoticeShow});
    EXPECT_TRUE(client.OnCommand(kPushNoticeShow));
    EXPECT_EQ(host.shown, std::vector<std::string>{"Hello|Later|<none>"});
    // False tells the caller that the command is not one of the client's, so the window can deal
    // with it itself.
    EXPECT_FALSE(client.OnCommand(5555));
    // One attempt a week: the time is kept.
    EXPECT_NE(Setting("PushNotifications", "Polled"), "<none>");
}

// "Later" stores a reminder time. Closing the notice, opening its page or running its program
// successfully marks it viewed. A program that fails to run counts as "later", so the notice can
// come back. Setting one state removes the other.
TEST_F(PushClient, ButtonsWriteAndRemoveTheNoticeState) {
    struct Case {
        const char* line;
        int command;
        bool programResult;
        const char* viewed;  // "set" or "<none>"
        const char* remind;
    } cases[] = {
        {"id=n&body=b&btn1act=later&btn1label=L", kPushNoticeButton1, true, "<none>", "set"},
        {"id=n&body=b&btn1act=later", kPushNoticeClose, true, "set", "<none>"},
        {"id=n&body=b&btn1act=later&btn2act=webpage&btn2data=https%3A%2F%2Fexample.com%2Fx", kPushNoticeButton2, true,
         "set", "<none>"},
        {"id=n&body=b&btn1act=install&btn1data=key%3DHelper", kPushNoticeButton1, true, "set", "<none>"},
        {"id=n&body=b&btn1act=later&btn2act=install&btn2data=key%3DHelper", kPushNoticeButton2, false, "<none>", "set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Start each case from "later" so the removal of the other state shows.
        LSettingsSetString(kSettingsCurrentUser, "PushNotifications/n/", "RemindLater", "5");
        LSettingsDelete(kSettingsCurrentUser, "PushNotifications/n/", "Viewed");
        LPushNotificationData notice;
        bool supported;
        ASSERT_TRUE(notice.ParseLine(c.line, supported));
        host.programResult = c.programResult;
        LPushNotificationClient withHost;
        // With an hour to wait, the thread fetches nothing during the test, and the notice handed
        // over by PostNotice is the one the commands act on.
        withHost.firstDelayMs = 3600000;
        withHost.Start(&host);
        withHost.PostNotice(notice);
        EXPECT_TRUE(withHost.OnCommand(c.command));
        std::string viewed = Setting("PushNotifications/n/", "Viewed");
        std::string remind = Setting("PushNotifications/n/", "RemindLater");
        // The stored values are times that differ from run to run, so just their presence is
        // compared.
        EXPECT_EQ(viewed == "<none>" ? "<none>" : "set", std::string(c.viewed));
        EXPECT_EQ(remind == "<none>" ? "<none>" : "set", std::string(c.remind));
        // The notice was let go: the same press again finds none and writes nothing.
        LSettingsDelete(kSettingsCurrentUser, "PushNotifications/n/", "Viewed");
        LSettingsDelete(kSettingsCurrentUser, "PushNotifications/n/", "RemindLater");
        // The command is still recognised as the client's and gives true, even though no notice is
        // held any more.
        EXPECT_TRUE(withHost.OnCommand(c.command));
        EXPECT_EQ(Setting("PushNotifications/n/", "Viewed"), "<none>");
        EXPECT_EQ(Setting("PushNotifications/n/", "RemindLater"), "<none>");
    }
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://example.com/x"});
    // Both install cases appear, including the one whose program reported failure. The title is
    // built from the key found in the button's data.
    EXPECT_EQ(host.programs, (std::vector<std::string>{"Helper|Helperを実行します", "Helper|Helperを実行します"}));
}

// A second button counts only beside a first one. With btn1 missing, neither label is shown, and
// both button commands are accepted without storing anything or letting go of the notice.
TEST_F(PushClient, SecondButtonAloneShowsNoButtonsAndIsIgnored) {
    LPushNotificationClient client;
    client.firstDelayMs = 3600000;
    client.Start(&host);
    LPushNotificationData notice;
    bool supported;
    ASSERT_TRUE(notice.ParseLine("id=q&body=b&btn2act=later&btn2label=L", supported));
    client.PostNotice(notice);
    client.OnCommand(kPushNoticeShow);
    EXPECT_EQ(host.shown, std::vector<std::string>{"b|<none>|<none>"});
    EXPECT_TRUE(client.OnCommand(kPushNoticeButton1));
    EXPECT_TRUE(client.OnCommand(kPushNoticeButton2));
    EXPECT_EQ(Setting("PushNotifications/q/", "RemindLater"), "<none>");
    // Still held: closing it marks it viewed.
    EXPECT_TRUE(client.OnCommand(kPushNoticeClose));
    EXPECT_NE(Setting("PushNotifications/q/", "Viewed"), "<none>");
}

TEST_F(PushClient, FetchesOnlyFromTheSecondRunAndOnceAWeek) {
    Serve("id=w&body=stored\n");
    {
        // On the first run Start returns without a thread, so IsRunning is false right away and no
        // waiting is needed.
        LSettingsSetString(kSettingsCurrentUser, "Settings", "Runs", "1");
        LPushNotificationClient client;
        Fast(client);
        client.Start(&host);
        EXPECT_FALSE(client.IsRunning());
    }
    LSettingsSetString(kSettingsCurrentUser, "Settings", "Runs", "3");
    host.readyForNotice = true;
    {
        LPushNotificationClient client;
        Fast(client);
        client.Start(&host);
        // The client is destroyed at the end of this block, so its thread has finished before the
        // requests are counted.
        ASSERT_TRUE(WaitFor([&] { return host.Commands().size() == 1; }));
    }
    EXPECT_EQ(Fetches(), 1);
    LStringShortTemplate<char> folder;
    LFileGetAppSupportFolder(folder);
    struct stat st;
    ASSERT_EQ(stat((std::string(folder.GetText()) + "/" + kPushNoticeFileName).c_str(), &st), 0);
    // The stored notices are readable and writable by their owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second start within the week uses the stored file.
    {
        LPushNotificationClient client;
        Fast(client);
        client.Start(&host);
        // The host still holds the command from the first client, so the second client's one
        // brings the count to 2.
        ASSERT_TRUE(WaitFor([&] { return host.Commands().size() == 2; }));
        client.OnCommand(kPushNoticeShow);
        EXPECT_EQ(host.shown.back(), "stored|<none>|<none>");
    }
    // Still the single request of the first client: the notice shown above came from the file on
    // disk.
    EXPECT_EQ(Fetches(), 1);
}

TEST_F(PushClient, FailedFetchCountsStoppedOneDoesNot) {
    server.SetReply(kPushNoticePath, HttpReply(404, "gone"));
    {
        LPushNotificationClient client;
        Fast(client);
        client.Start(&host);
        // After a failed download the thread ends by itself instead of trying again, and the time
        // of the attempt is kept, so the next one waits for the week to pass.
        ASSERT_TRUE(WaitFor([&] { return !client.IsRunning(); }));
    }
    EXPECT_NE(Setting("PushNotifications", "Polled"), "<none>");

    LSettingsDelete(kSettingsCurrentUser, "PushNotifications", "Polled");
    // This peer accepts the connection and then stays silent, so the download is certain to be
    // unfinished when the client is destroyed.
    testfakes::TestPeer silent([](testfakes::PeerConnection& c) { c.HoldUntilStopped(); });
    LPushNotificationSetBaseUrl(("http://" + silent.HostSpec()).c_str());
    {
        LPushNotificationClient client;
        Fast(client);
        client.Start(&host);
        // An accepted connection shows that the download has begun; destroying the client any
        // earlier could hit the first wait instead.
        ASSERT_TRUE(WaitFor([&] { return silent.Accepted() == 1; }));
    }  // destroyed during the download
    // A download cut short by the client's end leaves no time behind, so the next start may try
    // again without waiting a week.
    EXPECT_EQ(Setting("PushNotifications", "Polled"), "<none>");
    silent.Stop();
}

// Start leaves the thread asleep for minutes, and the destructor has to wake it instead of waiting
// until the delay has run out.
TEST_F(PushClient, DestroyingDuringTheFirstWaitReturnsAtOnce) {
    auto start = std::chrono::steady_clock::now();
    {
        LPushNotificationClient client;  // the real five-minute wait
        client.Start(&host);
        ASSERT_TRUE(client.IsRunning());
    }
    // The limit is generous on purpose: anything below the full delay proves that the wait was cut
    // short, even on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kPushNoticeFirstDelayMs));
    EXPECT_EQ(Fetches(), 0);
}

}  // namespace
