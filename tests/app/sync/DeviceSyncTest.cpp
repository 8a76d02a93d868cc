// Linking a device, unlinking it, and the sync command's start and wait, with the
// windows replaced by a scripted host.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "SyncEngineFixture.h"
#include "app/sync/DeviceSyncCommands.h"
#include "app/sync/DeviceSyncPage.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/store/LRecordStoreConfig.h"

namespace synctest {
namespace {

// Drives device linking, unlinking and the sync start command through the real page and engine,
// and checks the stored settings, the shared /devices.dat list and the messages shown.
// ScriptedHost replaces the windows: a test queues answers first, presses a button, then reads
// what was asked, told and laid out. Another device is played by a hook that changes the server
// while a question is open. For the sync command, a handler turns the engine's finished notice
// into the signal that the host waits for while it runs the main loop.
class ScriptedHost : public LDeviceSyncHost {
public:
    // In these tests 0 agrees and 1 refuses. With the queue empty the reply is 1, so an unplanned
    // question is refused and still shows up in asked. The hook runs after the question is
    // recorded and before the answer is taken.
    int Ask(const char* informative, const char*, const char* const*, int) override {
        asked.push_back(informative);
        if (beforeAnswer) beforeAnswer();
        if (answers.empty()) return 1;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    void Tell(const char* informative, const char*) override { told.push_back(informative); }
    void ShowBubbleTip(const char* text) override { tips.push_back(text); }
    LTaskMonitor& BeginProgress(const char*) override { return monitor; }
    void EndProgress() override {}
    // The signal's state is recorded before the loop runs, so a test can tell whether a stale
    // signal was cleared. A cancel and running out of rounds both return false, so a missing
    // notice fails the test instead of hanging it.
    bool WaitForSignal(const LSignalObject& signal) override {
        signalledAtStart = signal.IsSignalled();
        for (int i = 0; i < 1000; i++) {
            if (cancelWait) return false;
            // The wait happens on the main loop's own thread, so the loop must be turned here.
            // Without it the queued notice would not reach the handler that raises the signal.
            LMainLoopIterate(false);
            if (signal.Wait(10)) return true;
        }
        return false;
    }
    // A round width makes the expected part edges easy to read: a fraction of 0.6 puts an edge at
    // 600.
    int MainWindowWidth() override { return 1000; }
    void SetStatusBarParts(const int* widths, int count) override { parts.assign(widths, widths + count); }
    // The part number is put before the text, so "abc" in part 1 is recorded as "1abc".
    void SetStatusBarText(int part, const char* text) override { texts.push_back(std::to_string(part) + text); }

    std::deque<int> answers;
    // Runs while a question is open: what another device does meanwhile.
    std::function<void()> beforeAnswer;
    std::vector<std::string> asked, told, tips, texts;
    std::vector<int> parts;
    // Set before the command runs. The wait then returns false in its first round, after
    // signalledAtStart has been recorded.
    bool cancelWait = false;
    bool signalledAtStart = false;
    LPlainTaskMonitor monitor;
};

// A missing key also reads as "", so a check against "" does not tell a cleared setting from one
// that was not written.
std::string UserSetting(const char* key) {
    char value[260];
    LUserSettingsGetString("Sync", key, "", value);
    return value;
}

class DeviceSync : public SyncEngineTest {
protected:
    // Links a page as the user would: box ticked, Dropbox chosen, link pressed.
    void Link(DeviceSyncPage& page) {
        // OnInit loads the stored state into the page, so the user's choices are set after it, and
        // Refresh then brings the page in line with them before the button is pressed.
        page.OnInit();
        page.enableBox = true;
        page.dropboxChoice = true;
        page.Refresh();
        page.OnCommand(kDeviceSyncLinkButton);
    }
    ScriptedHost host;
};

TEST_F(DeviceSync, TheFirstDeviceBecomesTheMainDeviceOrStaysUnlinked) {
    // Refusing to be the main device must leave no list behind, because the list's existence is
    // what tells later devices that a main device is there.
    host.answers = {1};
    DeviceSyncPage refused(host);
    Link(refused);
    EXPECT_FALSE(refused.linked);
    EXPECT_FALSE(refused.enableBox);
    EXPECT_FALSE(server->Exists("/devices.dat"));

    host.answers = {0};
    DeviceSyncPage page(host);
    Link(page);
    EXPECT_TRUE(page.linked);
    EXPECT_EQ(UserSetting("bIsHeadDevice"), "1");
    EXPECT_STREQ(page.prefix, "");
    // The main device has no prefix, so its new list is a single empty line. The next device to
    // link finds that file and takes "A".
    EXPECT_EQ(server->Content("/devices.dat"), "\r\n");
    EXPECT_TRUE(page.Save());
    EXPECT_EQ(UserSetting("SyncDevicePrefix"), "");
}

TEST_F(DeviceSync, ALaterDeviceTakesTheNextPrefix) {
    struct Case {
        const char* list;
        const char* prefix;
        const char* written;
    } cases[] = {
        {"\"A\"\r\n", "B", "\"A\",\"B\"\r\n"},
        {"\r\n", "A", "\"A\"\r\n"},
        {"\"Z\"\r\n", "[", "\"Z\",\"[\"\r\n"},
        {"\"A\",\"C\"\r\n\r\n\"B\"\r\n", "D", "\"A\",\"C\",\"B\",\"D\"\r\n"},
    };
    // The new prefix is one past the highest in the list, not the first gap: A, C and B give D,
    // and Z gives "[", the next character code. Entries spread over several lines are written back
    // as one. Settings last from case to case, so a prefix saved earlier must not influence the
    // next choice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        server->PutFile("/devices.dat", c.list);
        host.answers = {0};
        DeviceSyncPage page(host);
        Link(page);
        EXPECT_TRUE(page.linked);
        EXPECT_STREQ(page.prefix, c.prefix);
        EXPECT_EQ(server->Content("/devices.dat"), c.written);
        EXPECT_TRUE(page.Save());
        EXPECT_EQ(UserSetting("SyncDevicePrefix"), c.prefix);
    }
}

TEST_F(DeviceSync, AFormerMainDeviceIsAskedNothing) {
    // The stored flag alone makes this the main device again. It links without a question, keeps
    // the empty prefix and leaves the existing list as it was.
    LSettingsSetString(kSettingsCurrentUser, "Sync", "bIsHeadDevice", "1");
    server->PutFile("/devices.dat", "\"A\"\r\n");
    DeviceSyncPage page(host);
    Link(page);
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(page.linked);
    EXPECT_STREQ(page.prefix, "");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\"\r\n");
}

TEST_F(DeviceSync, DevicesLinkingAtOnceGetDifferentPrefixes) {
    server->PutFile("/devices.dat", "\"A\"\r\n");
    DeviceSyncPage first(host), second(host);
    first.dropboxChoice = second.dropboxChoice = true;
    char a[260], b[260];
    // Reading and writing are called separately here so that both reads come before either write.
    // Both pages see only "A" and so both pick "B".
    ASSERT_EQ(DeviceSyncReadDevices(first, monitor, a), 0);
    ASSERT_EQ(DeviceSyncReadDevices(second, monitor, b), 0);
    EXPECT_STREQ(a, "B");
    EXPECT_STREQ(b, "B");
    EXPECT_EQ(DeviceSyncWriteDevices(first, monitor, a), 0);
    // The second write finds that the list is no longer the one it read and reports this instead
    // of writing. Otherwise two devices would share "B".
    EXPECT_EQ(DeviceSyncWriteDevices(second, monitor, b), kDeviceListChanged);
    // The whole link reads the list again and chooses anew.
    host.answers = {0};
    DeviceSyncPage again(host);
    Link(again);
    EXPECT_STREQ(again.prefix, "C");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\",\"B\",\"C\"\r\n");
}

TEST_F(DeviceSync, TwoDevicesOnAnEmptyCloudMakeOneMainDevice) {
    // The other device's list appears while this one asks (found by the write's read),
    // or only just before the upload (the create-only upload is refused).
    for (bool atUpload : {false, true}) {
        SCOPED_TRACE(atUpload);
        // Both rounds run in the same home and against the same server, so the list, the flag and
        // the messages of the first round are cleared before the second.
        server->RemoveFile("/devices.dat");
        LSettingsSetString(kSettingsCurrentUser, "Sync", "bIsHeadDevice", "");
        host.told.clear();
        host.answers = {0};
        host.beforeAnswer = [&] {
            if (!atUpload) {
                server->PutFile("/devices.dat", "\r\n");
                return;
            }
            // Only the refusal is simulated; no list is created. The test therefore puts the other
            // device's list in place itself before linking again.
            testfakes::CloudFault conflict;
            conflict.status = 409;
            conflict.errorBody = "{\"error_summary\":\"path/conflict/file/\",\"error\":{\".tag\":\"path\"}}";
            server->AddFault("/2/files/upload", conflict);
        };
        DeviceSyncPage page(host);
        Link(page);
        // The hook refers to the loop's variable and would run again at the next question, so it
        // is removed before the second link.
        host.beforeAnswer = nullptr;
        EXPECT_FALSE(page.linked);
        // The message asks for "接続" again: it stays there to press.
        EXPECT_TRUE(page.enableBox);
        EXPECT_TRUE(page.dropboxChoice);
        EXPECT_TRUE(page.linkButtonEnabled);
        // A flag left set here would make the next link take the path of a former main device,
        // which asks nothing, and the cloud would end up with two main devices.
        EXPECT_EQ(UserSetting("bIsHeadDevice"), "");
        ASSERT_EQ(host.told.size(), 1u);
        EXPECT_EQ(host.told[0], kDeviceSyncMainTaken);
        // Linking again, it joins the main device's list.
        if (atUpload) server->PutFile("/devices.dat", "\r\n");
        host.answers = {0};
        DeviceSyncPage again(host);
        Link(again);
        EXPECT_TRUE(again.linked);
        EXPECT_STREQ(again.prefix, "A");
        EXPECT_EQ(server->Content("/devices.dat"), "\"A\"\r\n");
    }
}

TEST_F(DeviceSync, OnlyAMissingListMeansNoList) {
    server->PutFile("/devices.dat", "\"A\"\r\n");
    testfakes::CloudFault fault;
    fault.status = 500;
    server->AddFault("/2/files/download", fault);
    // Agreeing answers are queued on purpose. If a server error were mistaken for a missing list,
    // the device would become the main device and the checks below would fail.
    host.answers = {0, 0};
    DeviceSyncPage page(host);
    Link(page);
    EXPECT_FALSE(page.linked);
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(UserSetting("bIsHeadDevice"), "");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\"\r\n");
}

TEST_F(DeviceSync, AFailedListUploadLeavesTheDeviceUnlinked) {
    server->PutFile("/devices.dat", "\"A\"\r\n");
    testfakes::CloudFault fault;
    fault.status = 500;
    // Each fault answers one request, so one is queued for every try. With one fewer, the last try
    // would succeed and the device would be linked.
    for (int i = 0; i < kDeviceListTries; i++) server->AddFault("/2/files/upload", fault);
    host.answers = {0};
    DeviceSyncPage page(host);
    Link(page);
    EXPECT_FALSE(page.linked);
    EXPECT_STREQ(page.prefix, "");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\"\r\n");
}

TEST_F(DeviceSync, DisconnectKeepsThePrefixAndForgetsTheToken) {
    LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "1");
    LSettingsSetString(kSettingsCurrentUser, "Sync", "SyncDevicePrefix", "B");
    LSettingsSetString(kSettingsCurrentUser, "Sync", "bIsHeadDevice", "1");
    LSettingsSetString(kSettingsCurrentUser, kDropboxSection, kDropboxCursorName, "d|5");
    server->PutFile("/devices.dat", "\"A\",\"B\"\r\n");
    DeviceSyncPage page(host);
    page.OnInit();
    EXPECT_TRUE(page.linked);
    EXPECT_TRUE(page.unlinkButtonEnabled);
    page.OnCommand(kDeviceSyncUnlinkButton);
    EXPECT_FALSE(page.linked);
    EXPECT_FALSE(page.enableBox);
    EXPECT_EQ(UserSetting("SyncDevicePrefix"), "B");
    EXPECT_EQ(UserSetting("bIsHeadDevice"), "1");
    char cursor[260];
    // The default "x" would come back if the key were missing, so an empty result shows that the
    // cursor is stored as an empty value.
    LSettingsGetString(kSettingsCurrentUser, kDropboxSection, kDropboxCursorName, "x", cursor);
    EXPECT_STREQ(cursor, "");
    // A new client takes its token from the settings, so this checks the stored token and not just
    // the page's own copy.
    LDropboxClient fresh;
    EXPECT_STREQ(fresh.Token(), "");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\",\"B\"\r\n");
    char enabled[260];
    LSharedSettingsGetString("Sync", "SyncDeviceEnabled", "", enabled);
    EXPECT_STREQ(enabled, "0");
}

TEST_F(DeviceSync, ClearingTheBoxAsksBeforeUnlinking) {
    LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "1");
    DeviceSyncPage page(host);
    page.OnInit();
    host.answers = {1};
    // The box is already clear when the command arrives, as with a real click. Refusing the
    // question must therefore tick it again.
    page.enableBox = false;
    page.OnCommand(kDeviceSyncEnableBox);
    EXPECT_TRUE(page.enableBox);
    EXPECT_TRUE(page.dropboxChoice);
    EXPECT_TRUE(page.linked);
    // While the page is busy, the unlink button does nothing and Save refuses.
    page.busy = true;
    page.OnCommand(kDeviceSyncUnlinkButton);
    EXPECT_TRUE(page.linked);
    EXPECT_FALSE(page.Save());
}

class SyncCommand : public DeviceSync {
protected:
    class Handler : public LQueuedNotifyDataHandler {
    public:
        explicit Handler(SyncCommand& owner) : test(owner) {}
        // As the main window's answer does: a finished poll ends the wait.
        void OnNotifyData(uint32_t code, const void*, uint64_t) override {
            if (code == kSyncNoticeDone) test.syncDone.Signal();
        }
        SyncCommand& test;
    };
    void SetUp() override {
        DeviceSync::SetUp();
        LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "1");
        RecordStoreSetSyncActiveProbe(nullptr);
    }
    void TearDown() override {
        // The engine stops first so that it queues no more notices, then the loop delivers those
        // already waiting while the handler still exists. Only after that can the handler and the
        // base fixture's objects go.
        SyncEngineStop();
        while (LMainLoopIterate(false)) {
        }
        mainHandler.Destroy();
        DeviceSync::TearDown();
    }
    LSignalObject syncDone;
    // Declared after syncDone, so it is destroyed before the signal it raises.
    Handler mainHandler{*this};
};

TEST_F(SyncCommand, OnAndNotActiveRunsTheFullPassAndWaitsForTheFirstPoll) {
    SaveLocal("Invoices/1.dat", "one", false);
    syncDone.Signal();  // left from an earlier notice
    DeviceSyncApplyState(host, 0.6, syncDone, &mainHandler);
    // The command must clear the old signal before it waits. Otherwise the wait would end at once,
    // before the first poll had finished.
    EXPECT_FALSE(host.signalledAtStart);
    EXPECT_TRUE(SyncEngineGet().IsRunning());
    EXPECT_EQ(server->Content("/Invoices/1.dat"), "one");
    EXPECT_EQ(host.parts, (std::vector<int>{400, 900, -1}));
    EXPECT_TRUE(host.told.empty());

    // On and active: nothing.
    host.parts.clear();
    // The part list was emptied just before, so finding it still empty shows that a second call
    // with the engine running does not even lay out the status bar.
    DeviceSyncApplyState(host, 0.6, syncDone, &mainHandler);
    EXPECT_TRUE(host.parts.empty());

    // Off: the engine stops and the status bar has two parts.
    LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "0");
    DeviceSyncApplyState(host, 0.6, syncDone, &mainHandler);
    EXPECT_FALSE(SyncEngineGet().IsRunning());
    // With sync off there are two parts, split at 0.6 of the width of 1000.
    EXPECT_EQ(host.parts, (std::vector<int>{600, -1}));
}

TEST_F(SyncCommand, ACancelledWaitWarnsAndStopsTheEngine) {
    // The wait fails in its first round, so the command has to give one warning and stop the
    // engine it has just started.
    host.cancelWait = true;
    DeviceSyncApplyState(host, 0.55, syncDone, &mainHandler);
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0], "同期が中断されました。データベースが破損してる可能性があります。バックアップから復元してみて下さい。");
    EXPECT_FALSE(SyncEngineGet().IsRunning());
}

}  // namespace
}  // namespace synctest
