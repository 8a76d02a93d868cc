// The one line reader against a scripted peer, on an LSocket and on a bare descriptor.
#include "framework/net/LSocketReadLine.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "fakes/TestMonitor.h"
#include "fakes/TestPeer.h"
#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LSocket.h"
#include "NetTestUtil.h"

using testfakes::PeerConnection;
using testfakes::TestMonitor;
using testfakes::TestPeer;

namespace {

// Drives the line readers, waits, sends and connects against scripted peers. A table gives the
// bytes a peer sends, what it does next and the reads expected in order; it runs through a socket,
// a bare descriptor and a bounded buffer. Across these calls 0 means done, 1 a requested stop and
// 2 a timeout, closed connection or other failure. The remaining tests cover single edges:
// truncation, zero timeouts, high descriptor numbers, large sends and failed connects.
struct Read {
    int result;
    std::string line;
};

// One scripted conversation. The reads are made one after another on the same connection, so a
// later entry also checks that the earlier read consumed no more than its own line.
struct Case {
    const char* name;
    std::string sent;
    bool closeAfter;  // else the peer keeps the connection open without sending more
    int stopAfterMs;  // 0: never stops
    // Reaching this limit without a line end gives 2 and keeps what was read: 300 z's with a limit
    // of 100 leave 100 z's.
    uint64_t maxLength;
    std::vector<Read> reads;
};

std::vector<Case> Cases() {
    // The CR is byte number kSocketLineChunk, the last of a first full chunk, and no LF follows
    // it. The expected line joins the x's directly to "yz".
    std::string crAtChunkEnd = std::string(kSocketLineChunk - 1, 'x') + "\ryz\n";
    std::string manyChunks(3 * kSocketLineChunk + 5, 'q');
    return {
        {"crlf", "abc\r\n", true, 0, kSocketLineMaxLength, {{0, "abc"}, {2, ""}}},
        {"lone lf", "\nnext\n", true, 0, kSocketLineMaxLength, {{0, ""}, {0, "next"}}},
        {"two lines, nothing beyond consumed", "one\r\ntwo\n", true, 0, kSocketLineMaxLength, {{0, "one"}, {0, "two"}}},
        {"close mid-line", "ab", true, 0, kSocketLineMaxLength, {{0, "ab"}, {2, ""}}},
        {"close before any byte", "", true, 0, kSocketLineMaxLength, {{2, ""}}},
        {"stop during a wait", "", false, 150, kSocketLineMaxLength, {{1, ""}}},
        {"stop after part of a line", "par", false, 150, kSocketLineMaxLength, {{1, "par"}}},
        {"long line in many chunks", manyChunks + "\r\n", true, 0, kSocketLineMaxLength, {{0, manyChunks}}},
        {"over-long line", std::string(300, 'z') + "\n", true, 0, 100, {{2, std::string(100, 'z')}}},
        {"CR ending a chunk is dropped", crAtChunkEnd, true, 0, kSocketLineMaxLength,
         {{0, std::string(kSocketLineChunk - 1, 'x') + "yz"}}},
    };
}

TestPeer::Handler Script(const Case& c) {
    // The case is captured by value, so the handler owns its strings while the peer uses them.
    return [c](PeerConnection& connection) {
        if (!c.sent.empty()) connection.Send(c.sent);
        if (c.closeAfter)
            connection.Close();
        else
            connection.HoldUntilStopped();
    };
}

}  // namespace

TEST(LSocketReadLine, CaseTableOnSocketAndDescriptor) {
    for (const Case& c : Cases()) {
        for (int variant = 0; variant < 3; variant++) {
            SCOPED_TRACE(std::string(c.name) + (variant == 0 ? " (socket)" : variant == 1 ? " (descriptor)" : " (bounded)"));
            // A fresh peer and connection for each variant keep bytes left by one reader from
            // reaching the next.
            TestPeer peer(Script(c));
            TestMonitor monitor;
            LSocket socket;
            // Stays -1 in the two socket variants, which is how the cleanup below knows there is
            // no bare descriptor to close.
            int fd = -1;
            ASSERT_EQ(variant == 1 ? ConnectDescriptor(monitor, &fd, peer.HostSpec())
                                   : ConnectSocket(monitor, &socket, peer.HostSpec()),
                      0);
            if (c.stopAfterMs && !c.sent.empty()) {
                // The stop is meant to come after the bytes: a peer thread slow to send
                // them on a loaded machine must not turn this into a stop before any byte.
                pollfd ready{variant == 1 ? fd : socket.fd, POLLIN, 0};
                ASSERT_EQ(poll(&ready, 1, 30000), 1);
            }
            // The timer starts after the connect and after the bytes are known to have arrived, so
            // it interrupts the read and not the setup.
            if (c.stopAfterMs) monitor.StopAfterMs(c.stopAfterMs);
            for (const Read& expected : c.reads) {
                LStringLongTemplate<char> line;
                // An expected line has to fit in 4095 characters, or the bounded variant would
                // return a shortened one and fail.
                char bounded[4096];
                LBoundedTextBuffer buffer(bounded, sizeof bounded);
                int r;
                if (variant == 0) {
                    r = LSocketReadLine(monitor, &socket, &line, 5000, c.maxLength);
                } else if (variant == 1) {
                    r = LSocketReadLine(monitor, &fd, &line, 5000, c.maxLength);
                } else {
                    r = LSocketReadLineBounded(monitor, &socket, &buffer, 5000, c.maxLength);
                    // Copied over so that the three variants share one comparison.
                    line.SetText(bounded);
                }
                EXPECT_EQ(r, expected.result);
                EXPECT_EQ(std::string(line.GetText()), expected.line);
            }
            if (fd >= 0) close(fd);
            socket.Close();
            peer.Stop();
        }
    }
}

TEST(LSocketReadLine, BoundedBufferDropsWhatDoesNotFit) {
    TestPeer peer([](PeerConnection& c) {
        c.Send("abcdefghij\r\nrest\n");
        c.Close();
    });
    TestMonitor monitor;
    int fd = -1;
    ASSERT_EQ(ConnectDescriptor(monitor, &fd, peer.HostSpec()), 0);
    // Room for four characters and the terminator. The first read still consumes the whole
    // ten-letter line, otherwise the second would return its remainder instead of "rest".
    char small[5];
    LBoundedTextBuffer buffer(small, sizeof small);
    EXPECT_EQ(LSocketFdReadLine(monitor, &fd, &buffer, 5000), 0);
    EXPECT_STREQ(small, "abcd");
    // A new buffer object over the same storage starts writing at its beginning again.
    LBoundedTextBuffer next(small, sizeof small);
    EXPECT_EQ(LSocketFdReadLine(monitor, &fd, &next, 5000), 0);
    EXPECT_STREQ(small, "rest");
    close(fd);
}

TEST(LSocketReadLine, TimeoutGivesTwoWithoutStop) {
    TestPeer peer([](PeerConnection& c) { c.HoldUntilStopped(); });
    TestMonitor monitor;
    LSocket socket;
    ASSERT_EQ(ConnectSocket(monitor, &socket, peer.HostSpec()), 0);
    LStringLongTemplate<char> line;
    // With a timeout of 0 and a silent peer the result is 2; 1 would claim a stop that nobody
    // requested.
    EXPECT_EQ(LSocketReadLine(monitor, &socket, &line, 0), 2);
}

// Descriptor numbers above select()'s 1024 limit must wait like any other.
TEST(LSocketWait, DescriptorsAboveOneThousandWork) {
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < 1300) {
        // The soft limit can be raised no further than the hard one, so a low hard limit leads to
        // the skip below.
        limit.rlim_cur = limit.rlim_max < 1300 ? limit.rlim_max : 1300;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < 1300) GTEST_SKIP() << "open-file limit too low";
    std::vector<int> filler;
    // With 0, 1 and 2 open, 1100 duplicates reach at least descriptor 1102, which puts the socket
    // pair above 1024.
    for (int i = 0; i < 1100; i++) filler.push_back(dup(0));
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    EXPECT_GT(pair[0], 1100);
    TestMonitor monitor;
    // Nothing has been written yet, so a zero timeout gives 2 at once.
    EXPECT_EQ(LSocketFdWaitReadable(monitor, &pair[0], 0), 2);
    ASSERT_EQ(write(pair[1], "hello\nworld", 11), 11);
    EXPECT_EQ(LSocketFdWaitReadable(monitor, &pair[0], 1000), 0);
    LStringLongTemplate<char> line;
    EXPECT_EQ(LSocketReadLine(monitor, &pair[0], &line, 1000), 0);
    EXPECT_STREQ(line.GetText(), "hello");
    EXPECT_EQ(LSocketFdSendAll(monitor, &pair[1], "x", 1, 1000), 0);
    close(pair[0]);
    close(pair[1]);
    for (int fd : filler) close(fd);
}

TEST(LSocket, ReceiveEdgesAndSendAll) {
    TestPeer peer([](PeerConnection& c) {
        // The peer answers with the number of bytes it received, so lost or repeated data changes
        // the reply. For the send below that is 600 * 1024 + 3 = 614403.
        std::string got = c.ReadUntil("END", 4 << 20);
        c.Send(std::to_string(got.size()));
        c.Close();
    });
    TestMonitor monitor;
    LSocket socket;
    ASSERT_EQ(ConnectSocket(monitor, &socket, peer.HostSpec()), 0);
    char buffer[64];
    // Starts at 99 to show that a zero-length receive writes the count.
    size_t count = 99;
    EXPECT_EQ(LSocketReceive(monitor, &socket, buffer, 0, &count, 5000), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(LSocketSendAll(monitor, &socket, "", 0, 5000), 0);
    std::string big(600 * 1024, 'a');
    big += "END";
    EXPECT_EQ(LSocketSendAll(monitor, &socket, big.data(), big.size(), 10000), 0);
    EXPECT_EQ(LSocketReceive(monitor, &socket, buffer, sizeof buffer, &count, 5000), 0);
    EXPECT_EQ(std::string(buffer, count), std::to_string(big.size()));
    // The peer has closed: readable, nothing to read.
    EXPECT_EQ(LSocketReceive(monitor, &socket, buffer, sizeof buffer, &count, 5000), 2);
    TestMonitor stopped;
    stopped.RequestStop();
    // The stop is reported as 1 although the peer has already closed.
    EXPECT_EQ(LSocketSendAll(stopped, &socket, "x", 1, 5000), 1);
}

TEST(LSocket, ConnectRefusedAndUnresolvedFail) {
    TestMonitor monitor;
    uint16_t freePort;
    {
        // The peer is destroyed at the end of this block, leaving a port number where a connect is
        // refused.
        TestPeer peer([](PeerConnection&) {});
        freePort = peer.Port();
    }
    LSocket socket;
    EXPECT_EQ(ConnectSocket(monitor, &socket, "127.0.0.1:" + std::to_string(freePort)), 2);
    EXPECT_EQ(socket.fd, -1);
    struct sockaddr_in none = {};
    none.sin_family = AF_INET;
    none.sin_addr.s_addr = kNetUnresolvedAddress;
    int fd = -1;
    EXPECT_EQ(LSocketFdConnect(monitor, &fd, none, 1000), 2);
    EXPECT_EQ(fd, -1);
    // A list that was never filled fails like a refused connect.
    LNetHostAddresses empty;
    EXPECT_EQ(LSocketFdConnectAny(monitor, &fd, &empty, 1000), 2);
}
