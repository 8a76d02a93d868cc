// The change-notice socket and the background list, without a running engine.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>

#include "SyncEngineFixture.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LNamedPipe.h"

namespace synctest {
namespace {

// A client sends a path as one 260-byte message, the listener adds it to the list as a line, and
// the tests read the list file back. Only the listener runs, so nothing takes lines out again and
// they add up within a test.
class SyncNotices : public SyncEngineTest {
protected:
    void SetUp() override {
        SyncEngineTest::SetUp();
        listPath = sharedFolder + "/bgsync.lst";
        engine().SetListPath(listPath.c_str());
        // The engine object is shared between tests. A wake signal left by an earlier one would
        // make the check for a signal pass without any notice.
        engine().wake.Drain();
        engine().StartNoticeListener();
        // Listening once a connection is taken (the probe sends nothing: nothing queued).
        ASSERT_TRUE(Eventually(
            [] {
                // The probe is closed at once because the listener serves one connection at a time
                // and would otherwise be held by it.
                int probe = LNamedPipe::Connect(kSyncNoticePipeName);
                if (probe >= 0) close(probe);
                return probe >= 0;
            },
            5000));
    }
    static LSyncEngine& engine() { return SyncEngineGet(); }
    // A raw client: connects and sends the parts given, pausing between them.
    static void SendParts(const std::vector<std::string>& parts) {
        int fd = LNamedPipe::Connect(kSyncNoticePipeName);
        ASSERT_GE(fd, 0);
        int flags = fcntl(fd, F_GETFL);
        // In blocking mode send waits for room, so a full buffer does not show up as a short or
        // failed send.
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        for (const std::string& part : parts) {
            // MSG_NOSIGNAL turns a connection already closed by the listener into a failed
            // assertion instead of a SIGPIPE that ends the test program.
            ASSERT_EQ(send(fd, part.data(), part.size(), MSG_NOSIGNAL), ssize_t(part.size()));
            // The pause lets the listener read the parts separately.
            usleep(30000);
        }
        close(fd);
    }
    static std::string Message(const std::string& path) {
        // The path is padded with zero bytes to the fixed length. It may have at most 259
        // characters, so that a terminating zero remains.
        std::string message(260, '\0');
        memcpy(message.data(), path.data(), path.size());
        return message;
    }
    std::string List() { return testsupport::ReadFile(listPath); }
    std::string listPath;
};

TEST_F(SyncNotices, ThreeSavesOfOneRecordGiveOneLineAndWakeTheEngine) {
    // The store is told that a sync is active, so that its writes send notices. The probe is
    // removed after the saves to keep it out of other tests.
    RecordStoreSetSyncActiveProbe([] { return true; });
    LRecordTable table;
    table.Open(sharedFolder.c_str(), "Invoices", "ID");
    for (int i = 0; i < 3; i++) {
        LRecord record;
        table.OpenOrCreateRecord(record, "12");
        record.SetInt("Total", i);
        ASSERT_TRUE(table.WriteRecord(record));
    }
    RecordStoreSetSyncActiveProbe(nullptr);
    std::string line = sharedFolder + "/Invoices/12.dat\n";
    EXPECT_TRUE(Eventually([&] { return List() == line; }, 3000)) << List();
    // A second line could still arrive after the first match, so the list is compared again a
    // little later.
    usleep(100000);
    EXPECT_EQ(List(), line);
    EXPECT_TRUE(engine().wake.IsSignalled());
}

TEST_F(SyncNotices, MessagesArriveWholeOrNotAtAll) {
    // With a shared folder of 40 characters this adds a slash and 218 letters: 40 + 1 + 218 = 259,
    // the longest path a message can carry.
    std::string longPath = sharedFolder + "/" + std::string(259 - sharedFolder.size() - 1, 'p');
    ASSERT_EQ(longPath.size(), 259u);
    SendParts({Message(longPath)});
    EXPECT_TRUE(Eventually([&] { return List() == longPath + "\n"; }, 3000)) << List();

    std::string shortPath = sharedFolder + "/Invoices/3.dat";
    SendParts({Message(shortPath).substr(0, 100)});
    std::string split = Message(sharedFolder + "/Invoices/4.dat");
    // Bytes 0 to 49, 50 to 199 and 200 to 259: together exactly one message, which has to be put
    // together from several reads.
    SendParts({split.substr(0, 50), split.substr(50, 150), split.substr(200)});
    EXPECT_TRUE(Eventually([&] { return List().find("4.dat") != std::string::npos; }, 3000));
    // Connections are served in turn, so once 4.dat is listed the cut message before it has been
    // dealt with.
    EXPECT_EQ(List().find("3.dat"), std::string::npos);
    // A message that names nothing.
    SendParts({std::string(260, '\0')});
    usleep(50000);
    EXPECT_EQ(List(), longPath + "\n" + sharedFolder + "/Invoices/4.dat\n");
}

TEST_F(SyncNotices, ARemovedListIsMadeAgain) {
    unlink(listPath.c_str());
    // Called directly and not through the socket, so the line must be there on return and no
    // waiting is needed.
    engine().QueueChange((sharedFolder + "/Misc/1.dat").c_str());
    EXPECT_EQ(List(), sharedFolder + "/Misc/1.dat\n");
}

TEST_F(SyncNotices, ASilentClientHoldsTheListenerOnlyUntilItsLimit) {
    int silent = LNamedPipe::Connect(kSyncNoticePipeName);
    ASSERT_GE(silent, 0);
    // The listener serves one connection at a time: a second notice gets through once
    // the silent one has been dropped at the limit (500 ms here).
    SendParts({Message(sharedFolder + "/Invoices/5.dat")});
    EXPECT_TRUE(Eventually([&] { return List().find("5.dat") != std::string::npos; }, 3000));
    // A second silent client, so that the stop meets a listener that is being held up.
    int again = LNamedPipe::Connect(kSyncNoticePipeName);
    ASSERT_GE(again, 0);
    auto before = std::chrono::steady_clock::now();
    SyncEngineStop();
    auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, std::chrono::milliseconds(500 + 1000));
    // Both clients stay open until here, since closing one earlier would free the listener without
    // its limit.
    close(silent);
    close(again);
}

}  // namespace
}  // namespace synctest
