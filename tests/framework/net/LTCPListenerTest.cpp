// The listener thread: bind retries, listening, accepting, stopping, and writes to a
// peer that reset.
#include "framework/net/LTCPListener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "NetTestUtil.h"
#include "fakes/TestMonitor.h"
#include "framework/net/LSocket.h"

using testfakes::TestMonitor;

namespace {

// Records what the listener thread does, so that tests on another thread can wait for it. The
// overrides count failed binds, listening, accepts and descriptor shortages in atomics, which the
// tests poll with WaitFor. OnAccept either leaves the connection to the listener or adopts it and
// writes until a send fails. Options are set before Start, because the thread reads them without a
// lock.
class TestListener : public LTCPListener {
public:
    // Stopping here, while the counters and overrides still exist, keeps the thread from calling
    // into a half-destroyed object. It also covers a test that returns early from a failed ASSERT.
    ~TestListener() override { Stop(); }

    std::atomic<int> bindFailed{0};
    std::atomic<int> listening{0};
    std::atomic<int> accepted{0};
    std::atomic<int> shortages{0};
    std::atomic<uint32_t> lastPeer{0};
    // Holds -1 until the write loop has ended, which is what the reset test waits for.
    std::atomic<int> sendResult{-1};
    bool writeToResetPeer = false;

protected:
    void OnBindFailed() override { bindFailed++; }
    void OnListening() override { listening++; }
    void OnAcceptShortage(int) override { shortages++; }
    void OnAccept(int* holder) override {
        // Stored before the count goes up, so a test that has seen the accept can read the
        // matching peer address.
        lastPeer = peerAddress.sin_addr.s_addr;
        accepted++;
        if (!writeToResetPeer) return;
        LSocket socket;
        socket.Adopt(holder);
        // Let the reset arrive, then keep writing into the dead connection.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        TestMonitor monitor;
        // Static, so the 64 KiB do not sit on the thread's stack.
        static char block[65536];
        int r = 0;
        // An early send may still succeed, so the loop goes on until one fails, for at most 20
        // blocks, or 1280 KiB.
        for (int i = 0; i < 20 && r == 0; i++) r = LSocketSendAll(monitor, &socket, block, sizeof block, 2000);
        sendResult = r;
    }
};

template <typename Pred>
bool WaitFor(Pred pred, int ms = 5000) {
    // Checks about every 10 ms and once more after the last sleep, so a condition met during that
    // sleep still counts.
    for (int waited = 0; waited < ms; waited += 10) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pred();
}

// Occupies a loopback port picked by the system and reports its number. The caller closes the
// returned descriptor to free the port.
int HoldPort(uint16_t* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a);
    listen(fd, 1);
    getsockname(fd, reinterpret_cast<struct sockaddr*>(&a), &size);
    *port = ntohs(a.sin_port);
    return fd;
}

std::string Spec(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

}  // namespace

TEST(LTCPListener, HeldPortRetriesThenListensAndAccepts) {
    uint16_t port = 0;
    int holder = HoldPort(&port);
    TestListener listener;
    listener.port = port;
    listener.bindAddress = htonl(INADDR_LOOPBACK);
    listener.retryDelayMs = 50;
    listener.Start(0);
    // Two failures show that the bind is retried, not just attempted once.
    ASSERT_TRUE(WaitFor([&] { return listener.bindFailed >= 2; }));
    EXPECT_EQ(listener.listening, 0);
    close(holder);
    ASSERT_TRUE(WaitFor([&] { return listener.listening == 1; }));
    EXPECT_EQ(listener.ListeningPort(), port);

    TestMonitor monitor;
    LSocket client;
    ASSERT_EQ(ConnectSocket(monitor, &client, Spec(port)), 0);
    ASSERT_TRUE(WaitFor([&] { return listener.accepted == 1; }));
    EXPECT_EQ(listener.lastPeer.load(), htonl(INADDR_LOOPBACK));
    // The connection nobody took is closed by the listener.
    char byte;
    size_t count = 0;
    EXPECT_EQ(LSocketReceive(monitor, &client, &byte, 1, &count, 5000), 2);
    listener.Stop();
}

TEST(LTCPListener, StopEndsTheThreadPromptly) {
    for (bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "waiting for connections" : "waiting to retry the bind");
        uint16_t port = 0;
        // In the second round the port is already taken, which keeps the listener in its retry
        // wait.
        int holder = listening ? -1 : HoldPort(&port);
        TestListener listener;
        listener.port = port;
        listener.bindAddress = htonl(INADDR_LOOPBACK);
        listener.Start(0);
        ASSERT_TRUE(WaitFor([&] { return listener.listening == 1 || listener.bindFailed == 1; }));
        auto start = std::chrono::steady_clock::now();
        listener.Stop();
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // The retry wait is 30 s; the stop must not sit it out.
        EXPECT_LT(took.count(), 5000);
        if (holder >= 0) close(holder);
    }
}

TEST(LTCPListener, WritingToAResetPeerFailsWithoutKillingTheProcess) {
    struct sigaction saved, deflt = {};
    // The default action for SIGPIPE ends the process. Restoring it for this test ensures that an
    // ignored signal set elsewhere cannot hide a raised one.
    deflt.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &deflt, &saved);
    TestListener listener;
    listener.bindAddress = htonl(INADDR_LOOPBACK);
    listener.writeToResetPeer = true;
    listener.Start(0);
    ASSERT_TRUE(WaitFor([&] { return listener.listening == 1; }));
    TestMonitor monitor;
    int fd = -1;
    ASSERT_EQ(ConnectDescriptor(monitor, &fd, Spec(listener.ListeningPort())), 0);
    // Lingering for zero seconds makes close send a reset instead of an orderly end.
    struct linger reset = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
    ASSERT_TRUE(WaitFor([&] { return listener.sendResult != -1; }));
    EXPECT_EQ(listener.sendResult, 2);
    listener.Stop();
    sigaction(SIGPIPE, &saved, nullptr);
}

TEST(LTCPListener, ADescriptorShortageKeepsThePortAndAcceptsOnceDescriptorsAreBack) {
    TestListener listener;
    listener.bindAddress = htonl(INADDR_LOOPBACK);
    // Were the socket closed and rebuilt, nothing would be accepted within the test.
    listener.retryDelayMs = 3600 * 1000;
    listener.Start(0);
    ASSERT_TRUE(WaitFor([&] { return listener.listening == 1; }));
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(listener.ListeningPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Created before the descriptors run out, since the connect below then needs no new one.
    int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    // Every descriptor of the process taken, as a crowd of connections would take them.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit lowered = saved;
    // A low limit keeps the number of descriptors needed to fill the table small.
    lowered.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> taken;
    for (int fd; (fd = fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0;) taken.push_back(fd);
    // The kernel completes the connection from the listen backlog, so this succeeds before the
    // listener can accept it.
    ASSERT_EQ(connect(client, reinterpret_cast<struct sockaddr*>(&address), sizeof address), 0);
    // The outcome is asserted after the descriptors and the limit are restored; returning here
    // would leave later tests without any.
    bool short_ = WaitFor([&] { return listener.shortages >= 1; });
    for (int fd : taken) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(short_);
    EXPECT_TRUE(WaitFor([&] { return listener.accepted == 1; }));
    // Still one: the same socket went on listening and was not rebuilt.
    EXPECT_EQ(listener.listening, 1);
    close(client);
    listener.Stop();
}
