// One instance per user: the message, the hand-over over the local socket, peers that
// misbehave, and which of two instances becomes the first.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/SingleInstance.h"
#include "framework/core/LMainLoop.h"
#include "support/TempDir.h"

namespace {

std::vector<std::vector<std::string>> g_received;

void Record(void*, int count, const char* const* args) { g_received.emplace_back(args, args + count); }

// Runs the main loop until n messages arrived or about ms milliseconds passed.
bool PumpUntil(size_t n, int ms = 5000) {
    for (int i = 0; i < ms / 10 && g_received.size() < n; i++) {
        while (LMainLoopIterate(false)) {
        }
        usleep(10000);
    }
    return g_received.size() >= n;
}

int RawConnect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class SingleInstanceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        SingleInstanceSetReceiver(Record, nullptr);
        timeouts.firstInstanceMs = 2000;
        timeouts.maxConnections = 4;
        path = dir.Sub(".spipe.Orvanta");
    }
    void TearDown() override { SingleInstanceSetReceiver(nullptr, nullptr); }

    testsupport::TempDir dir;
    SingleInstanceTimeouts timeouts;
    std::string path;
};

}  // namespace

TEST(SingleInstanceMessage, HoldsAtMost128ArgumentsOf259Bytes) {
    static_assert(kSingleInstanceMessageSize == 33284);
    std::vector<std::string> words;
    for (int i = 0; i < 129; i++) words.push_back("w" + std::to_string(i));
    words[5] = std::string(300, 'x');
    std::vector<const char*> args;
    for (auto& w : words) args.push_back(w.c_str());
    std::vector<uint8_t> message(kSingleInstanceMessageSize, 0xff);
    SingleInstanceMessageFill(message.data(), int(args.size()), args.data());
    const char* slots[kSingleInstanceMaxArguments];
    ASSERT_EQ(SingleInstanceMessageRead(message.data(), slots), 128);
    EXPECT_EQ(std::string(slots[5]), std::string(259, 'x'));
    EXPECT_STREQ(slots[127], "w127");

    // A count the sender cannot have written, and a slot without its NUL.
    message[0] = 0xff, message[1] = 0xff, message[2] = 0xff, message[3] = 0x7f;
    memset(message.data() + 4, 'y', kSingleInstanceSlotSize);
    ASSERT_EQ(SingleInstanceMessageRead(message.data(), slots), 128);
    EXPECT_EQ(strlen(slots[0]), 259u);
    message[3] = 0xff;
    EXPECT_EQ(SingleInstanceMessageRead(message.data(), slots), 0);
}

TEST_F(SingleInstanceFixture, SecondInstanceHandsItsCommandLineOverAndEnds) {
    SingleInstanceLock firstLock, secondLock;
    SingleInstanceListener first(timeouts), second(timeouts);
    const char* mine[] = {"/usr/bin/orvanta"};
    ASSERT_EQ(SingleInstanceStartUp(firstLock, first, path.c_str(), 1, mine, timeouts), SingleInstanceStart::First);

    const char* theirs[] = {"/opt/orvanta", "a", "b c"};
    EXPECT_EQ(SingleInstanceStartUp(secondLock, second, path.c_str(), 3, theirs, timeouts),
              SingleInstanceStart::HandedOver);
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ(g_received[0], (std::vector<std::string>{"/opt/orvanta", "a", "b c"}));
    EXPECT_FALSE(second.IsRunning());

    // The first instance gone (socket removed, lock released): the next one is first.
    first.StopAll();
    firstLock.Release();
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_EQ(SingleInstanceStartUp(secondLock, second, path.c_str(), 1, mine, timeouts), SingleInstanceStart::First);
}

TEST_F(SingleInstanceFixture, LockMakesOnlyOneFirstEvenBeforeItListens) {
    SingleInstanceLock holder, other;
    std::string lockPath = path + ".lock";
    ASSERT_TRUE(holder.TryAcquire(lockPath.c_str()));
    EXPECT_FALSE(other.TryAcquire(lockPath.c_str()));
    // The holder never listens: the other waits its while, then gives up instead of
    // becoming a second first instance.
    SingleInstanceListener listener(timeouts);
    timeouts.firstInstanceMs = 100;
    const char* args[] = {"p"};
    EXPECT_EQ(SingleInstanceStartUp(other, listener, path.c_str(), 1, args, timeouts), SingleInstanceStart::Failed);
    EXPECT_FALSE(listener.IsRunning());
}

TEST_F(SingleInstanceFixture, ShortStalledAndExcessPeersDoNotHoldTheFirstUp) {
    // Short, so that the stalled peer is dropped soon; the other tests keep the usual
    // receive time, which a loaded machine's scheduling never reaches.
    timeouts.receiveMs = 300;
    SingleInstanceLock lock;
    SingleInstanceListener listener(timeouts);
    const char* mine[] = {"p"};
    ASSERT_EQ(SingleInstanceStartUp(lock, listener, path.c_str(), 1, mine, timeouts), SingleInstanceStart::First);

    std::vector<uint8_t> message(kSingleInstanceMessageSize);
    const char* shortArgs[] = {"short"};
    SingleInstanceMessageFill(message.data(), 1, shortArgs);
    // One byte short, then closed: dropped.
    int shortPeer = RawConnect(path);
    ASSERT_GE(shortPeer, 0);
    ASSERT_EQ(write(shortPeer, message.data(), message.size() - 1), ssize_t(message.size() - 1));
    close(shortPeer);
    // Half a message and silence: dropped after the receive time.
    int stalled = RawConnect(path);
    ASSERT_GE(stalled, 0);
    ASSERT_EQ(write(stalled, message.data(), message.size() / 2), ssize_t(message.size() / 2));

    const char* args[] = {"p", "after"};
    ASSERT_TRUE(SendCommandLineToRunningInstance(path.c_str(), 2, args, timeouts));
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ(g_received[0], (std::vector<std::string>{"p", "after"}));
    // Once both peers' threads have ended, nothing more can arrive.
    for (int i = 0; i < 3000 && listener.ClientThreadCount() > 0; i++) usleep(10000);
    EXPECT_EQ(listener.ClientThreadCount(), 0u);
    EXPECT_FALSE(PumpUntil(2, 200)) << "neither the short nor the stalled message arrives";

    // Beyond the bound, connections are closed at once.
    std::vector<int> silent;
    for (size_t i = 0; i < timeouts.maxConnections + 2; i++) silent.push_back(RawConnect(path));
    usleep(100000);
    EXPECT_LE(listener.ClientThreadCount(), timeouts.maxConnections);
    for (int fd : silent) close(fd);
    close(stalled);
    listener.StopAll();
    EXPECT_EQ(listener.ClientThreadCount(), 0u);
}

TEST_F(SingleInstanceFixture, MessageForAReceiverThatLeftIsDropped) {
    SingleInstanceLock lock;
    SingleInstanceListener listener(timeouts);
    const char* args[] = {"p", "x"};
    ASSERT_EQ(SingleInstanceStartUp(lock, listener, path.c_str(), 1, args, timeouts), SingleInstanceStart::First);
    ASSERT_TRUE(SendCommandLineToRunningInstance(path.c_str(), 2, args, timeouts));
    // The message is posted but the window went before the main loop ran it.
    usleep(200000);
    SingleInstanceSetReceiver(nullptr, nullptr);
    while (LMainLoopIterate(false)) {
    }
    EXPECT_TRUE(g_received.empty());
}

TEST_F(SingleInstanceFixture, ACommandLineNobodyReadsIsReportedAsNotSent) {
    // An instance that holds the socket but closes the connection unread (ending, or
    // over its cap): the bytes fit the socket's buffer, yet nothing was delivered.
    int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 4), 0);
    const char* args[] = {"p", "lost"};
    std::atomic<int> result{-1};
    std::thread second([&] { result = SendCommandLineToRunningInstance(path.c_str(), 2, args, timeouts) ? 1 : 0; });
    pollfd pending{server, POLLIN, 0};
    ASSERT_EQ(poll(&pending, 1, 10000), 1);
    int accepted = accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    // Wait until the whole message sits unread in the buffer, then close.
    for (int i = 0; i < 1000; i++) {
        int queued = 0;
        ioctl(accepted, FIONREAD, &queued);
        if (size_t(queued) >= kSingleInstanceMessageSize) break;
        usleep(10000);
    }
    close(accepted);
    second.join();
    EXPECT_EQ(result, 0);
    close(server);
}
