// The sync thread as its owner drives it: error summaries posted to the main thread,
// wake, stop while the server keeps silent, and restart.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/sync/ItemSyncThread.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LQueuedNotifyDataHandler.h"
#include "tests/app/sync/InventoryLinkFixture.h"

namespace synctest {
namespace {

class Notices : public LQueuedNotifyDataHandler {
public:
    void OnNotifyData(uint32_t id, const void* data, uint64_t length) override {
        received.push_back({int(id), std::string(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), length))});
        lengths.push_back(size_t(length));
    }
    std::vector<std::pair<int, std::string>> received;
    std::vector<size_t> lengths;
};

class SyncThread : public InventoryLinkTest {
protected:
    // Runs the main loop until pred holds or a few seconds pass.
    template <typename P>
    bool PumpUntil(P pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (!LMainLoopIterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    int SyncRequests() {
        int n = 0;
        for (auto& t : server.Targets()) n += t.rfind("/link-sync", 0) == 0;
        return n;
    }
};

TEST_F(SyncThread, PassSummaryJoinsDifferentPushAndPullTextsOnly) {
    struct Case {
        const char* pushReply;
        const char* syncLine;
        const char* summary;
    } cases[] = {
        {"Bad thing\n", "Connection rejected -- code", "Bad thing\n\nConnection rejected -- code"},
        {"Connection rejected -- code", "Connection rejected -- code", "Connection rejected -- code"},
        {"Quantity Change Successful\n", "No New Items", ""},
    };
    for (const Case& c : cases) {
        server.QueueQuantityReply(c.pushReply);
        server.SetSyncReply(c.syncLine);
        Queue("A", -1);
        ItemSyncThread thread(&profile);
        char summary[kItemSyncSummarySize];
        thread.RunPass(monitor, summary);
        EXPECT_STREQ(summary, c.summary);
        ClearQueue();
    }
}

TEST_F(SyncThread, PostsOneSummaryLineWhenBothStagesFailAlike) {
    SetOptions(kAuth, 1, "W 1");  // nobody listens: push and pull fail with the same text
    Queue("A", -1);
    Notices notices;
    ItemSyncThread thread(&profile);
    thread.RestartInventorySync(&notices);
    ASSERT_TRUE(PumpUntil([&] { return !notices.received.empty(); }));
    thread.Stop();
    EXPECT_EQ(notices.received[0].first, kItemSyncErrorNotice);
    EXPECT_EQ(notices.received[0].second, "127.0.0.1をポート1経由で接続できません。");
    EXPECT_EQ(notices.lengths[0], kItemSyncSummarySize);
}

TEST_F(SyncThread, WakeStartsAPassAtOnceAndRestartDownloadsInFull) {
    server.SetSyncReply("Connection Accepted", "A1,x,1.00,d,1,,,\n");
    ItemSyncThread thread(&profile);
    thread.RestartInventorySync(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return SyncRequests() == 1; }));
    Queue("A1", -2);
    thread.Wake();
    ASSERT_TRUE(PumpUntil([&] { return QuantityRequests() == 1; }));
    // The pass after the wake came within 15 minutes of a full download: no request.
    ASSERT_TRUE(PumpUntil([&] { return server.Accepted() >= 3; }));
    thread.RestartInventorySync(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return SyncRequests() == 2; }));
    thread.Stop();
    for (auto& t : server.Targets()) EXPECT_EQ(t.find("sinceseconds"), std::string::npos) << t;
}

TEST_F(SyncThread, StopEndsAPassHeldBySilentServer) {
    server.SetSilent(true);
    ItemSyncThread thread(&profile);
    thread.RestartInventorySync(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return server.Accepted() >= 1; }));
    auto start = std::chrono::steady_clock::now();
    thread.Stop();
    // The server would hold the reply for a minute; a stop must not wait for that.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(SyncThread, DisabledLinkDoesNotStart) {
    SetOptions(kAuth, server.Port(), "W 1", false);
    ItemSyncThread thread(&profile);
    thread.RestartInventorySync(nullptr);
    EXPECT_FALSE(thread.IsRunning());
}

}  // namespace
}  // namespace synctest
