// The inventory server's item list into Items: the fields of a line, what a full list
// removes, when a download is due, and downloads that must leave Items alone.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <thread>

#include "app/sync/InventoryLinkPull.h"
#include "support/TempDir.h"
#include "tests/app/sync/InventoryLinkFixture.h"

namespace synctest {
namespace {

// Time stands still during a test, so the times a pull stores can be compared exactly.
int64_t g_now = 1800000000;
int64_t FixedClock() { return g_now; }

using Body = testfakes::FakeInventoryServer::Body;

class InventoryPull : public InventoryLinkTest {
protected:
    void SetUp() override {
        InventoryLinkTest::SetUp();
        state.clock = FixedClock;
    }
    // File name -> bytes of every record in Items.
    std::map<std::string, std::string> ItemFiles() {
        // Names and bytes together let a test prove that nothing was added, removed or rewritten;
        // names beginning with a dot are left out.
        std::map<std::string, std::string> files;
        std::string folder = items.GetPath();
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') files[e->d_name] = testsupport::ReadFile(folder + "/" + e->d_name);
            closedir(d);
        }
        return files;
    }
    // Kept in the order the server received them, with the quantity requests filtered out.
    std::vector<std::string> SyncTargets() {
        std::vector<std::string> out;
        for (auto& t : server.Targets())
            if (t.rfind("/link-sync", 0) == 0) out.push_back(t);
        return out;
    }
};

// Mixes the forms a list may take: a byte order mark, CRLF and LF ends, an empty line, spaces
// around fields, quoted fields with commas or doubled quotes, and an encoded description. As the
// expectations below show, the fields used are code, price, description, quantity, tax rate, ideal
// and warning quantity, with the second one not checked. The price is stored in hundredths, so
// "1,234.50" becomes 123450.
const char* kList =
    "\xEF\xBB\xBF"
    "A1,x,\"1,234.50\",Blue+%2C+100%25,7,1,,\r\n"
    "\n"
    "B2 , x ,3.00,Plain,2,0,5,6\n"
    "C3,x,4,\"He said \"\"hi\"\"\",1,,,\n"
    // A code too long for a record id is passed over, never cut into another item's.
    "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"
    "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"
    "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ,x,1,d,1,,,\n";

TEST_F(InventoryPull, FullListWritesFieldsAndDropsUnlistedLinkedItems) {
    // B2 is linked and listed, so its ideal quantity goes from 9 to 5 and its warning quantity
    // from 8 to 6, yet a listed tax rate of 0 leaves the old 3. C3 is listed but was never linked:
    // it takes the description, keeps its old numbers where the fields are empty, and does not
    // become linked. Z9 is linked but not listed and is deleted, while Y8 is neither and stays.
    PutItem("B2", {{"TaxRate", "3"}, {"IdealQuantity", "9"}, {"WarnQuantity", "8"}, {"Sync", "1"}});
    PutItem("C3", {{"TaxRate", "2"}, {"IdealQuantity", "4"}, {"WarnQuantity", "3"}});
    PutItem("Z9", {{"Sync", "1"}});
    PutItem("Y8", {{"Description", "mine"}});
    server.SetSyncReply("Connection Accepted", kList);
    ASSERT_EQ(InventoryLinkPullItems(&monitor, &state), 0) << state.message;

    // A first pull asks for the full list, so the target has no sinceseconds; the location "W 1"
    // is encoded like the key.
    EXPECT_EQ(SyncTargets(), std::vector<std::string>{std::string("/link-sync?auth=") + kAuthEncoded + "&loc=W%201"});
    EXPECT_EQ(server.SecondRequests(), std::vector<std::string>{"GET  HTTP/1.0\r\nHost: \r\n\r\n"});

    struct Expect {
        const char* id;
        const char* key;
        const char* value;
    } expected[] = {
        {"A1", "Value", "123450"},      {"A1", "Description", "Blue , 100%"}, {"A1", "TaxRate", "1"},
        {"A1", "Sync", "1"},            {"A1", "ManageInventory", "1"},        {"A1", "IdealQuantity", "<none>"},
        {"B2", "Value", "300"},         {"B2", "TaxRate", "3"},                {"B2", "IdealQuantity", "5.000000"},
        {"B2", "WarnQuantity", "6.000000"}, {"B2", "ManageInventory", "1"},
        {"C3", "Description", "He said \"hi\""}, {"C3", "TaxRate", "2"},      {"C3", "IdealQuantity", "4"},
        {"C3", "WarnQuantity", "3"},    {"C3", "Sync", "<none>"},             {"Z9", "Sync", "<missing>"},
        {"Y8", "Description", "mine"},
    };
    EXPECT_EQ(ItemFiles().size(), 4u);  // A1, B2, C3 and Y8: nothing for the long code
    for (const Expect& e : expected) EXPECT_EQ(ItemValue(e.id, e.key), e.value) << e.id << "/" << e.key;
    // Compared as a number, so the test does not depend on how many decimals the stored text has.
    EXPECT_DOUBLE_EQ(atof(ItemValue("A1", "Quantity").c_str()), 7);
    EXPECT_EQ(state.lastFullTime, g_now);
    EXPECT_EQ(state.lastPullTime, g_now);
}

TEST_F(InventoryPull, DownloadIsDueByTheTimesOfTheLastOnes) {
    server.SetSyncReply("No New Items");
    // With a full download 100 seconds ago and the last pull 600 seconds ago, nothing is due and
    // the call succeeds without a request.
    state.lastFullTime = g_now - 100;
    state.lastPullTime = g_now - 600;
    EXPECT_EQ(InventoryLinkPullItems(&monitor, &state), 0);
    EXPECT_TRUE(SyncTargets().empty());
    // After 1200 seconds a partial download is due. It asks for 1201 seconds, one more than the
    // gap, so the two periods overlap.
    state.lastPullTime = g_now - 1200;
    EXPECT_EQ(InventoryLinkPullItems(&monitor, &state), 0);
    // One second more than a day since the last full list makes the next download a full one,
    // whatever the time of the last pull.
    state.lastFullTime = g_now - 86401;
    EXPECT_EQ(InventoryLinkPullItems(&monitor, &state), 0);
    auto targets = SyncTargets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], std::string("/link-sync?auth=") + kAuthEncoded + "&sinceseconds=1201&loc=W%201");
    EXPECT_EQ(targets[1].find("since"), std::string::npos);
    // "No New Items" moves neither time.
    EXPECT_EQ(state.lastPullTime, g_now - 1200);
}

TEST_F(InventoryPull, CutOrRefusedDownloadsLeaveItemsUntouched) {
    // Both items would show a list applied by mistake: A1 would go from 5 to 123450, and Q7,
    // linked but not in the list, would be deleted.
    PutItem("A1", {{"Sync", "1"}, {"Value", "5"}});
    PutItem("Q7", {{"Sync", "1"}});
    auto before = ItemFiles();
    struct Case {
        const char* line;
        Body body;
        const char* message;
    } cases[] = {
        {"Connection Accepted", Body::ResetMidBody, "ファイルのダウンロードに失敗しました。"},
        {"Connection Accepted", Body::ResetWithoutLength, "ファイルのダウンロードに失敗しました。"},
        {"Connection rejected -- bad code", Body::WithLength, "Connection rejected -- bad code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        server.SetSyncReply(c.line, kList, c.body);
        // Cleared so that the text of the case before cannot pass for this one; the first two
        // expect the same message.
        state.message[0] = 0;
        EXPECT_EQ(InventoryLinkPullItems(&monitor, &state), 2);
        EXPECT_STREQ(state.message, c.message);
        EXPECT_EQ(ItemFiles(), before);
        // The time of the last full list must stay 0, or a failed download would count as done and
        // put off the next full one.
        EXPECT_EQ(state.lastFullTime, 0);
    }
    // No download file is left behind.
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    // Counts the files whose names begin with "itemsync" after all three failures, so a leftover
    // from one of them is enough to fail.
    int left = 0;
    if (DIR* d = opendir(caches.GetText())) {
        while (dirent* e = readdir(d)) left += strncmp(e->d_name, "itemsync", 8) == 0;
        closedir(d);
    }
    EXPECT_EQ(left, 0);
}

TEST_F(InventoryPull, BodyWithoutLengthEndsAtTheServersClose) {
    // With no length given, the close of the connection is the normal end of the body and not a
    // cut. C3 is the last usable line of the list, so finding it shows the body was read that far.
    server.SetSyncReply("Connection Accepted", kList, Body::WithoutLength);
    ASSERT_EQ(InventoryLinkPullItems(&monitor, &state), 0) << state.message;
    EXPECT_EQ(ItemValue("C3", "Description"), "He said \"hi\"");
}

TEST_F(InventoryPull, TwoPullsAtOnceEachApplyTheWholeList) {
    std::string list;
    for (int i = 0; i < 200; i++) list += "I" + std::to_string(i) + ",x,1.00,d,1,,,\n";
    server.SetSyncReply("Connection Accepted", list);
    // The two pulls share the profile, and so the Items folder, but each has its own state and
    // monitor.
    InventoryLinkState other;
    other.profile = &profile;
    other.clock = FixedClock;
    // Starting at -1 keeps a pull that never stored its result from looking like success.
    int r1 = -1, r2 = -1;
    testfakes::TestMonitor monitor2;
    std::thread t([&] { r2 = InventoryLinkPullItems(&monitor2, &other); });
    r1 = InventoryLinkPullItems(&monitor, &state);
    // The join must come before r2 and the other state are read, since the second thread writes
    // both.
    t.join();
    EXPECT_EQ(r1, 0) << state.message;
    EXPECT_EQ(r2, 0) << other.message;
    // Exactly 200 files means that neither pull created a second record for a code or removed what
    // the other had written.
    EXPECT_EQ(ItemFiles().size(), 200u);
    EXPECT_EQ(ItemValue("I199", "Sync"), "1");
}

TEST_F(InventoryPull, UnreachableServerNamesAddressAndPort) {
    // Nothing listens on port 1, so the connection itself fails and the message has to name the
    // address and port from the options.
    SetOptions(kAuth, 1, "W 1");
    EXPECT_EQ(InventoryLinkPullItems(&monitor, &state), 2);
    EXPECT_STREQ(state.message, "127.0.0.1をポート1経由で接続できません。");
}

}  // namespace
}  // namespace synctest
