// The local-socket listener base: each accepted connection served on a thread of its
// own, the socket file removed at the end, a path it cannot bind reported; and the
// whole-buffer send that cuts off a client that cannot take it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "framework/web/LEngineProtocol.h"
#include "framework/web/LPipeListener.h"
#include "framework/web/LWebletEngine.h"
#include "support/TempDir.h"

namespace {

// Answers every byte it reads with the same byte plus one.
class EchoThread : public LDetachedThread {
public:
    explicit EchoThread(int socketFd) : fd(socketFd) {}
    ~EchoThread() override { close(fd); }

protected:
    void Run() override {
        uint8_t byte;
        while (LEngineReadAll(*this, fd, &byte, 1, -1) == kWaitReady) {
            byte++;
            if (!LEngineSendAll(*this, fd, &byte, 1, 10)) break;
        }
    }

private:
    int fd;
};

class EchoListener : public LPipeListenerWithThreads {
public:
    ~EchoListener() override {
        Stop();
        StopClients();
    }
    std::atomic<int> accepted{0};

protected:
    void OnConnection(int fd) override {
        accepted++;
        StartClientThread(new EchoThread(fd), 20);
    }
};

int Connect(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(PipeListener, EveryConnectionGetsItsOwnThreadAndTheFileGoesAtTheEnd) {
    testsupport::TempDir dir;
    std::string path = dir.Sub("echo.sock");
    {
        EchoListener listener;
        listener.SetPipePath(path.c_str());
        listener.Start(0);
        ASSERT_TRUE(listener.WaitListening(3000));
        int a = Connect(path), b = Connect(path);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        uint8_t byte = 41;
        ASSERT_EQ(write(b, &byte, 1), 1);
        ASSERT_EQ(read(b, &byte, 1), 1);
        EXPECT_EQ(byte, 42);
        byte = 7;
        ASSERT_EQ(write(a, &byte, 1), 1);
        ASSERT_EQ(read(a, &byte, 1), 1);
        EXPECT_EQ(byte, 8);
        EXPECT_EQ(listener.accepted.load(), 2);
        EXPECT_EQ(listener.ClientThreadCount(), 2u);
        close(a);
        close(b);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);

    EchoListener nowhere;
    nowhere.SetPipePath(dir.Sub("missing/folder/echo.sock").c_str());
    nowhere.Start(0);
    EXPECT_FALSE(nowhere.WaitListening(3000));
}

TEST(PipeListener, QueueWritesWholeBuffersAndCutsOffAClientThatIsGone) {
    signal(SIGPIPE, SIG_IGN);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
    LWebletEngine engine;
    // Not started: the client's own thread would read the socket; the queue writes what
    // the socket takes at once.
    LWebPipeClient* client = new LWebPipeClient(&engine, pair[0]);
    EXPECT_TRUE(client->QueueParts("hel", 3, "lo", 2));
    char text[6] = {};
    ASSERT_EQ(read(pair[1], text, 5), 5);
    EXPECT_STREQ(text, "hello");
    EXPECT_TRUE(client->connection.SendAll("again", 5));
    ASSERT_EQ(read(pair[1], text, 5), 5);
    EXPECT_STREQ(text, "again");
    close(pair[1]);
    EXPECT_FALSE(client->QueueParts("again", 5, nullptr, 0));
    EXPECT_FALSE(client->QueueParts("more", 4, nullptr, 0));  // cut off for good
    EXPECT_FALSE(client->connection.SendAll("more", 4));
    LPipeConnection unowned;
    EXPECT_FALSE(unowned.SendAll("x", 1));
    delete client;
}

}  // namespace
