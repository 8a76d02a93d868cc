// Stock changes from SyncItems to the inventory server, one pass of the sync thread at
// a time against the fake server: folding, the server's replies, failures and the queue
// that must neither lose nor resend a change.
#include <gtest/gtest.h>

#include <string>

#include "app/sync/InventoryLinkPush.h"
#include "app/sync/InventoryLinkWire.h"
#include "app/sync/ItemSyncThread.h"
#include "tests/app/sync/InventoryLinkFixture.h"

namespace synctest {
namespace {

class InventoryPush : public InventoryLinkTest {
protected:
    // Runs one pass on the calling thread, with a new ItemSyncThread each time, so what links two
    // passes in a test is the stored records. The returned summary is empty when the pass had no
    // error to report.
    std::string Pass() {
        ItemSyncThread thread(&profile);
        char summary[kItemSyncSummarySize];
        thread.RunPass(monitor, summary);
        return summary;
    }
    // The port belongs to the running fake server, so the expected text is built for each test.
    std::string NoConnect() {
        return "127.0.0.1をポート" + std::to_string(server.Port()) + "経由で接続できません。";
    }
};

TEST_F(InventoryPush, FoldsRecordsPerItemSkipsZeroAndEncodesValues) {
    // The two records of A fold into one request of -3, and B with a sum of 0 sends none. All
    // three records leave the queue.
    Queue("A", -2);
    Queue("A", -1);
    Queue("B", 0);
    EXPECT_EQ(Pass(), "");
    auto targets = server.Targets();
    ASSERT_EQ(targets.size(), 2u);  // the change, then the item list
    EXPECT_EQ(targets[0], std::string("/link-quantitychange?auth=") + kAuthEncoded + "&item=A&loc=W%201&qty=-3.000000");
    EXPECT_EQ(targets[1].rfind("/link-sync?", 0), 0u);
    int records = -1;
    QueueTotals(&records);
    EXPECT_EQ(records, 0);
}

TEST_F(InventoryPush, ServerRepliesDecideWhatStaysQueued) {
    // Each case queues A and B and answers the requests in turn. The replies do not say which item
    // comes first, so the checks count records and name no item. "Not supported" as the first
    // answer ends the pass after one request and empties the queue without an error; after a
    // success it is an error, and the item it answered stays queued.
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        int requests;
        bool summaryIsReply2;  // else empty
        int recordsLeft;
    } cases[] = {
        {"invalid item is dropped, the next goes on", {"Quantity change failed -- invalid item name: X\n", "Quantity Change Successful\n"}, 2, false, 0},
        {"not supported first empties the pass", {"Quantity Change Not Supported\n"}, 1, false, 0},
        {"not supported later is an error", {"Quantity Change Successful\n", "Quantity Change Not Supported\n"}, 2, true, 1},
        {"any other reply is an error", {"Quantity Change Successful\n", "Database busy\n"}, 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& r : c.replies) server.QueueQuantityReply(r);
        // The server's list of targets grows over all cases, so the requests of this one are the
        // difference.
        int before = QuantityRequests();
        Queue("A", -1);
        Queue("B", -4);
        std::string summary = Pass();
        EXPECT_EQ(QuantityRequests() - before, c.requests);
        EXPECT_EQ(summary, c.summaryIsReply2 ? c.replies[1] : "");
        int records = -1;
        QueueTotals(&records);
        EXPECT_EQ(records, c.recordsLeft);
        // The error cases leave a record behind, which would otherwise be added to the sums of the
        // next case.
        ClearQueue();
    }
}

TEST_F(InventoryPush, RefusedConnectionKeepsOneFoldedRecordPerRemainingItem) {
    server.QueueQuantityReply("Quantity Change Successful\n");
    // The second request is reset, and the third item must not be tried: two requests in all for
    // three items.
    server.QueueQuantityReply(testfakes::FakeInventoryServer::kReset);
    Queue("A", -1);
    Queue("A", -1);
    Queue("B", -2);
    Queue("B", -2);
    Queue("C", -3);
    EXPECT_EQ(Pass(), NoConnect());
    ASSERT_EQ(QuantityRequests(), 2);
    // The first item sent is done; the other two are one record each with their sums.
    std::string sent = server.Targets()[0];
    // The codes here are one letter long, so the character after the six of "&item=" is the whole
    // code.
    char first = sent[sent.find("&item=") + 6];
    int records = -1;
    auto totals = QueueTotals(&records);
    EXPECT_EQ(records, 2);
    EXPECT_EQ(totals.count(std::string(1, first)), 0u);
    // These are the full sums per item. If A went first, the queue must hold B with -4 and C with
    // -3, one record each.
    std::map<std::string, double> all = {{"A", -2}, {"B", -4}, {"C", -3}};
    for (auto& [name, qty] : totals) EXPECT_DOUBLE_EQ(qty, all[name]) << name;
}

TEST_F(InventoryPush, ChangeQueuedDuringTheReplySurvivesForTheNextPass) {
    // The new record arrives after the pass has read the queue and before the reply. Clearing the
    // item as a whole at the reply would lose it, and leaving the old record would give a sum of 4
    // rather than 5.
    server.OnRequest([this](const std::string& target) {
        if (target.rfind("/link-quantitychange", 0) == 0) Queue("A", 5);
    });
    Queue("A", -1);
    EXPECT_EQ(Pass(), "");
    // Without this the second pass would queue yet another change.
    server.OnRequest(nullptr);
    int records = -1;
    auto totals = QueueTotals(&records);
    EXPECT_EQ(records, 1);
    EXPECT_DOUBLE_EQ(totals["A"], 5);
    EXPECT_EQ(Pass(), "");
    // The first pass made targets 0 and 1, the change and the item list, so the second pass starts
    // at index 2.
    EXPECT_EQ(server.Targets()[2], std::string("/link-quantitychange?auth=") + kAuthEncoded + "&item=A&loc=W%201&qty=5.000000");
}

TEST_F(InventoryPush, OverlongSettingsSendNothingAndKeepTheQueue) {
    // A key of 3000 characters does not fit a request. Neither stage may send a shortened one, so
    // the server sees no target at all.
    SetOptions(std::string(3000, 'k'), server.Port(), "W 1");
    Queue("A", -1);
    Queue("A", -2);
    EXPECT_EQ(Pass(), kInventoryLinkTooLongText);
    EXPECT_EQ(server.Targets().size(), 0u);
    auto totals = QueueTotals();
    // The sum is checked and not the number of records, so it does not matter here whether -1 and
    // -2 were already folded.
    EXPECT_DOUBLE_EQ(totals["A"], -3);
}

TEST_F(InventoryPush, TestModeAcceptsBothTestAnswers) {
    // A test request carries test=1 and neither item nor quantity, and goes out although nothing
    // is queued. "Not Supported" passes too, because a server has to accept the connection to
    // answer that; a refusal gives 2 with the reply as the message.
    state.test = true;
    for (const char* reply : {"Connection test successful.\n", "Quantity Change Not Supported\n"}) {
        server.QueueQuantityReply(reply);
        EXPECT_EQ(InventoryLinkPushChanges(&monitor, &state), 0) << reply;
    }
    server.QueueQuantityReply("Connection rejected\n");
    EXPECT_EQ(InventoryLinkPushChanges(&monitor, &state), 2);
    EXPECT_STREQ(state.message, "Connection rejected\n");
    EXPECT_EQ(server.Targets()[0], std::string("/link-quantitychange?auth=") + kAuthEncoded + "&loc=W%201&test=1");
}

}  // namespace
}  // namespace synctest
