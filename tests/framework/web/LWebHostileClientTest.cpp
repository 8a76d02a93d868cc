// The server against hostile clients on loopback (127.0.0.x addresses stand for
// different clients): slow heads, framing that could smuggle a request, slow bodies,
// floods of refusals, replies followed by unread bytes, cookie-less page loads and
// foreign Host names. Every load loop is bounded in count and time.
#include <arpa/inet.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WebTestSupport.h"
#include "framework/core/LUtf.h"
#include "framework/net/LSocketFd.h"
#include "framework/web/LWebBodyBudget.h"
#include "framework/web/LWebHostCheck.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebResponse.h"
#include "framework/web/LWebSession.h"

namespace {

std::atomic<int> g_calls{0};

void Echo(LWebRequest& request) {
    g_calls++;
    std::string seen = std::string("session=") + (request.HasSession() ? "1" : "0") + ";x=" + request.GetParam("x");
    LWebPrintf(request, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n%s", seen.size(), seen.c_str());
}

void Login(LWebRequest& request) {
    request.session.CreateNew(false);
    request.session.SetValue("user", "u");
    LStringLongTemplate<char> cookie;
    LWebSessionCookieHeader(request.session.id, false, cookie);
    LWebPrintf(request, "HTTP/1.1 200 OK\r\n%sContent-Length: 2\r\n\r\nok", cookie.GetText());
}

class PlainPage : public LWebResponse {
public:
    using LWebResponse::LWebResponse;
    bool CheckAccess() override { return true; }
    void Build() override { Write("<p>page</p>"); }
};

void Page(LWebRequest& request) {
    PlainPage page(request);
    page.Process();
}

constexpr uint32_t Loopback(int last) { return 0x7f000000u | (uint32_t)last; }

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

class HostileClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        LWebRegistryReset();
        LWebRegisterHandler("", Echo, true);
        LWebRegisterHandler("post", Echo, true);
        LWebRegisterHandler("login", Login, true);
        LWebRegisterHandler("page", Page, true);
        g_calls = 0;
    }
    void TearDown() override {
        server.reset();
        // What a flood left in the tables must not refuse the next test's clients.
        LWebRateTablesReset();
        LWebRegistryReset();
        LWebBodyBudgetSetLimit(0);
        LWebHostSetResolver(nullptr);
    }
    void Start(const LWebConnectionTimeouts& timeouts = LWebConnectionTimeouts()) {
        server = std::make_unique<webtest::Server>(timeouts);
        ASSERT_NE(server->Port(), 0);
    }

    webtest::LogCapture log;
    std::unique_ptr<webtest::Server> server;
};

TEST_F(HostileClientTest, SlowConnectionsFromOneAddressLeaveRoomForOthers) {
    // The cap follows the open-file limit as the engine has it: 1,024 here.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit lowered = saved;
    if (lowered.rlim_cur > 1024) lowered.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    Start();
    std::vector<std::unique_ptr<webtest::Client>> slow;
    for (int i = 0; i < 300; i++) {
        auto client = std::make_unique<webtest::Client>(server->Port(), Loopback(2));
        // A head begun and never ended, as a slow client keeps it.
        client->Send("GET / HTTP/1.1\r\nX-Slow: 1\r\n");
        slow.push_back(std::move(client));
    }
    LWebConnectionCaps& caps = server->Listener().caps;
    EXPECT_LE(caps.OpenFrom(webtest::OwnPeer(Loopback(2))), caps.PerAddressCap());
    EXPECT_LT(caps.PerAddressCap(), LWebConnectionCapForFileLimit(LWebCurrentFileLimit()));
    webtest::Client other(server->Port(), Loopback(3));
    ASSERT_TRUE(other.Send("GET / HTTP/1.1\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(other.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    slow.clear();
    server.reset();
    setrlimit(RLIMIT_NOFILE, &saved);
}

// Holds idle connections and begun heads from many addresses in a child process (a
// crowd of other machines, with descriptors of its own) until the returned pipe is
// closed; returns once every connection is made (or after two minutes).
pid_t StartCrowd(uint16_t port, int idle, int slow, int* release) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        close(hold[1]);
        struct rlimit limit;
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        static const char head[] = "GET / HTTP/1.1\r\nX-Slow: 1\r\n";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int i = 0; i < idle + slow && std::chrono::steady_clock::now() < deadline; i++) {
            // A connect met by a full accept queue waits out the kernel's SYN retries
            // (1, 3, 7, 15… seconds): on a loaded machine the crowd took minutes. A
            // fresh connect after a short wait keeps the crowd in order without them.
            for (;;) {
                int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                struct sockaddr_in source = {};
                source.sin_family = AF_INET;
                // Spread so no per-address cap or connection-rate limit stops them.
                source.sin_addr.s_addr = htonl(Loopback(10 + i / 20));
                bind(fd, (struct sockaddr*)&source, sizeof source);
                struct sockaddr_in address = {};
                address.sin_family = AF_INET;
                address.sin_port = htons(port);
                address.sin_addr.s_addr = htonl(Loopback(1));
                pollfd entry = {fd, POLLOUT, 0};
                int error = 0;
                socklen_t length = sizeof error;
                bool made = (connect(fd, (struct sockaddr*)&address, sizeof address) == 0 ||
                             (errno == EINPROGRESS && poll(&entry, 1, 100) == 1)) &&
                            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
                if (made || std::chrono::steady_clock::now() >= deadline) {
                    if (made && i >= idle) (void)!send(fd, head, sizeof head - 1, MSG_NOSIGNAL);
                    break;
                }
                close(fd);
            }
        }
        (void)!write(ready[1], "r", 1);
        char byte;
        (void)!read(hold[0], &byte, 1);
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    char byte;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    *release = hold[1];
    return pid;
}

TEST_F(HostileClientTest, IdleAndSlowHeadCrowdsMakeRoomForANewAddress) {
    // The open-file limit of a default session: 1,024, so the server holds 120.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit lowered = saved;
    if (lowered.rlim_cur > 1024) lowered.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    Start();
    LWebListener& listener = server->Listener();
    int release = -1;
    pid_t crowd = StartCrowd(server->Port(), 500, 200, &release);
    ASSERT_GT(crowd, 0);
    const size_t total = LWebConnectionCapForFileLimit(LWebCurrentFileLimit());
    for (int i = 0; i < 1000 && listener.caps.Open() < total; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    webtest::Client newcomer(server->Port(), Loopback(3));
    ASSERT_TRUE(newcomer.Send("GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    std::string reply = newcomer.ReadReply();
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK", 0), 0u) << reply;
    EXPECT_NE(reply.find("<p>page</p>"), std::string::npos);
    EXPECT_LE(listener.caps.Open(), total);

    // Room is made by the clients holding most, so the crowd is levelled: idle or slow,
    // no address of it keeps much more than another.
    std::map<uint32_t, int> held;
    listener.connections.ForEach([&](LDetachedThread* thread) {
        LWebConnection* connection = static_cast<LWebConnection*>(thread);
        if (connection->phase == kWebPhaseIdle || connection->phase == kWebPhaseHead)
            held[connection->peer.address]++;
    });
    held.erase(htonl(Loopback(3)));
    int most = 0, fewest = INT32_MAX;
    for (const auto& [address, count] : held) {
        most = std::max(most, count);
        fewest = std::min(fewest, count);
    }
    EXPECT_GT(held.size(), 30u);
    EXPECT_LE(most - fewest, 2);
    close(release);
    int status = 0;
    waitpid(crowd, &status, 0);
    server.reset();
    setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(HostileClientTest, AConnectionBeingServedIsNeverShed) {
    Start();
    server->Listener().caps.SetLimits(1, 1);
    webtest::Client held(server->Port(), Loopback(2));
    ASSERT_TRUE(held.Send("POST /post HTTP/1.1\r\nContent-Length: 10\r\n\r\nx="));
    // Its head read, the connection waits for the rest of its body.
    auto serving = [&] {
        bool found = false;
        server->Listener().connections.ForEach([&](LDetachedThread* thread) {
            found = found || static_cast<LWebConnection*>(thread)->phase == kWebPhaseServing;
        });
        return found;
    };
    for (int i = 0; i < 1000 && !serving(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(serving());
    webtest::Client newcomer(server->Port(), Loopback(3));
    newcomer.Send("GET /page HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(newcomer.ReadReply(), "");
    ASSERT_TRUE(held.Send("12345678"));
    EXPECT_NE(held.ReadReply().find("x=12345678"), std::string::npos);
}

// Browsers behind one router keep connections alive between pages: the next page of
// any of them takes the place of the address's connection idle longest, while heads
// begun and never ended from one address stay capped.
TEST_F(HostileClientTest, AnAddressAtItsCapMakesRoomFromItsOwnIdleConnections) {
    Start();
    LWebListener& listener = server->Listener();
    listener.caps.SetLimits(100, 2);
    auto inPhase = [&](uint32_t address, int wanted) {
        int n = 0;
        listener.connections.ForEach([&](LDetachedThread* thread) {
            LWebConnection* connection = static_cast<LWebConnection*>(thread);
            if (connection->peer.address == htonl(address) && connection->phase == wanted) n++;
        });
        return n;
    };
    auto waitFor = [](auto condition) {
        for (int i = 0; i < 3000 && !condition(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    };
    const std::string page = "GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    webtest::Client first(server->Port(), Loopback(2));
    ASSERT_TRUE(first.Send(page));
    ASSERT_EQ(first.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    ASSERT_TRUE(waitFor([&] { return inPhase(Loopback(2), kWebPhaseIdle) == 1; }));
    // Idle times are told apart by the millisecond, and of two equal ones the newer
    // connection goes: the second goes idle in a later millisecond than the first.
    uint64_t firstIdleSince = 0;
    listener.connections.ForEach([&](LDetachedThread* thread) {
        LWebConnection* connection = static_cast<LWebConnection*>(thread);
        if (connection->peer.address == htonl(Loopback(2))) firstIdleSince = connection->phaseSinceMs;
    });
    ASSERT_TRUE(waitFor([&] { return LSocketNowMs() > firstIdleSince; }));
    webtest::Client second(server->Port(), Loopback(2));
    ASSERT_TRUE(second.Send(page));
    ASSERT_EQ(second.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    ASSERT_TRUE(waitFor([&] { return inPhase(Loopback(2), kWebPhaseIdle) == 2; }));

    webtest::Client next(server->Port(), Loopback(2));
    ASSERT_TRUE(next.Send(page));
    std::string reply = next.ReadReply();
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK", 0), 0u) << reply;
    EXPECT_TRUE(waitFor([&] { return first.ServerClosed(); })) << "the connection idle longest goes";
    ASSERT_TRUE(second.Send(page));
    EXPECT_EQ(second.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    EXPECT_LE(listener.caps.OpenFrom(webtest::OwnPeer(Loopback(2))), 2u);

    webtest::Client slow1(server->Port(), Loopback(4)), slow2(server->Port(), Loopback(4));
    ASSERT_TRUE(slow1.Send("GET / HTTP/1.1\r\nX-Slow: 1\r\n"));
    ASSERT_TRUE(slow2.Send("GET / HTTP/1.1\r\nX-Slow: 1\r\n"));
    ASSERT_TRUE(waitFor([&] { return inPhase(Loopback(4), kWebPhaseHead) == 2; }));
    webtest::Client third(server->Port(), Loopback(4));
    third.Send("GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(third.ReadReply(), "");
    EXPECT_EQ(inPhase(Loopback(4), kWebPhaseHead), 2);
}

TEST_F(HostileClientTest, HeadTrickledLineByLineEndsAtItsDeadline) {
    LWebConnectionTimeouts timeouts;
    timeouts.headerLineMs = 300;
    Start(timeouts);
    webtest::Client client(server->Port());
    ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\n"));
    bool closed = false;
    // Each header line comes in time for a per-line wait; the whole head does not.
    for (int i = 0; i < 30 && !closed; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        closed = !client.Send("X-Line: " + std::to_string(i) + "\r\n") || client.ServerClosed();
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(g_calls.load(), 0);
}

TEST_F(HostileClientTest, LowerCaseContentLengthCannotSmuggleASecondRequest) {
    Start();
    ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/style.css", "body{}"));
    std::string hidden = "GET / HTTP/1.1\r\nX: 12345678\r\n\r\n";
    std::string reply = webtest::Exchange(server->Port(), "GET /style.css HTTP/1.1\r\ncontent-length: " +
                                                              std::to_string(hidden.size()) + "\r\n\r\n" + hidden);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK", 0), 0u) << reply;
    EXPECT_EQ(CountOf(reply, "HTTP/1.1 "), 1) << reply;
    EXPECT_EQ(g_calls.load(), 0);
}

TEST_F(HostileClientTest, MalformedFramingGets400OrTransferEncoding501AndClose) {
    Start();
    struct Case {
        std::string head;
        const char* status;
    };
    const Case cases[] = {
        {"Content-Length: 5\r\nContent-Length: 6\r\n", "HTTP/1.1 400 "},
        {"Content-Length: -1\r\n", "HTTP/1.1 400 "},
        {"Content-Length: 0x25\r\n", "HTTP/1.1 400 "},
        {"Content-Length: +37\r\n", "HTTP/1.1 400 "},
        {"Content-Length: 37abc\r\n", "HTTP/1.1 400 "},
        {"Content-Length : 5\r\n", "HTTP/1.1 400 "},
        {"X-A: 1\r\n folded: 2\r\nContent-Length: 5\r\n", "HTTP/1.1 400 "},
        {std::string("X-N\0ul: 1\r\nContent-Length: 5\r\n", 30), "HTTP/1.1 400 "},
        {"Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", "HTTP/1.1 501 "},
        {"transfer-encoding: chunked\r\n", "HTTP/1.1 501 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        webtest::Client client(server->Port());
        ASSERT_TRUE(client.Send("POST /post HTTP/1.1\r\n" + c.head + "\r\nx=abc\r\n0\r\n\r\n"));
        std::string reply = client.ReadToEnd();
        EXPECT_EQ(reply.rfind(c.status, 0), 0u) << reply;
        EXPECT_EQ(CountOf(reply, "HTTP/1.1 "), 1) << reply;
        EXPECT_FALSE(client.WasReset());
    }
    EXPECT_EQ(g_calls.load(), 0);
}

TEST_F(HostileClientTest, SlowLargeBodiesHoldOnlyWhatArrivedWithinTheBudget) {
    Start();
    const std::string chunk(65536, 'a');
    std::vector<std::unique_ptr<webtest::Client>> clients;
    // A hundred clients, each from its own address, announce almost the largest body
    // and send only its first 64 KiB.
    for (int i = 0; i < 100; i++) {
        auto client = std::make_unique<webtest::Client>(server->Port(), Loopback(10 + i));
        client->Send("POST /post HTTP/1.1\r\nContent-Length: 2999999\r\n\r\nx=" + chunk);
        clients.push_back(std::move(client));
    }
    for (int i = 0; i < 300 && LWebBodyBudgetInUse() < 100 * 65536; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(LWebBodyBudgetInUse(), 100 * 65536);
    clients.clear();
    server.reset();
    EXPECT_EQ(LWebBodyBudgetInUse(), 0);

    // A body that does not fit what is left of the budget is refused whole.
    LWebBodyBudgetSetLimit(1 << 20);
    Start();
    webtest::Client big(server->Port());
    big.Send("POST /post HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n" + std::string(2000000, 'b'));
    EXPECT_EQ(big.ReadToEnd().rfind("HTTP/1.1 503 ", 0), 0u);
    EXPECT_EQ(g_calls.load(), 0);
}

TEST_F(HostileClientTest, RefusalFloodWritesAHandfulOfLines) {
    Start();
    for (int i = 0; i < 1000; i++) {
        webtest::Client client(server->Port(), Loopback(2));
        if (i < 80) client.Send("GET /wp-admin HTTP/1.1\r\n\r\n");
    }
    int lines = 0;
    uint64_t bytes = 0;
    for (const std::string& line : log.Lines()) {
        lines++;
        bytes += line.size();
    }
    EXPECT_LE(lines, 4);
    EXPECT_LT(bytes, 1000u);
    EXPECT_TRUE(log.Contains("IPRateLimit: HTTP接続が制限を超えました。IPをブロック 127.0.0.2"));

    // What a client sent reaches the log as valid UTF-8 without control bytes.
    log.Clear();
    std::string reply = webtest::Exchange(server->Port(), "GET /a%FF%C3%01b/../c HTTP/1.1\r\n\r\n");
    // The line is written before the reply: no line means no reply, the server not accepting.
    ASSERT_EQ(reply.rfind("HTTP/1.1 404 ", 0), 0u) << reply;
    std::vector<std::string> written = log.Lines();
    ASSERT_FALSE(written.empty());
    for (const std::string& line : written) {
        EXPECT_TRUE(LUtf8IsValid(line.c_str(), line.size())) << line;
        for (unsigned char c : line) EXPECT_GE(c, 32) << line;
    }
}

TEST_F(HostileClientTest, FixedRepliesArriveWholeBeforeAnOrderlyClose) {
    Start();
    const std::string unread(200000, 'z');
    const std::string cases[] = {
        "HEAD / HTTP/1.1\r\nContent-Length: 200000\r\n\r\n",
        "GET /wp-admin HTTP/1.1\r\nContent-Length: 200000\r\n\r\n",
        "POST /post HTTP/1.1\r\nContent-Length: 3000001\r\n\r\n",
    };
    const char* expected[] = {"HTTP/1.1 501 ", "HTTP/1.1 404 ", "HTTP/1.1 500 "};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(cases[i]);
        LWebRateTablesReset();
        webtest::Client client(server->Port());
        std::thread sender([&] { client.Send(cases[i] + unread); });
        std::string reply = client.ReadToEnd();
        sender.join();
        EXPECT_EQ(reply.rfind(expected[i], 0), 0u) << reply;
        EXPECT_NE(reply.find("\r\n\r\n"), std::string::npos);
        EXPECT_FALSE(client.WasReset());
    }
}

TEST_F(HostileClientTest, CookieLessPageLoadsDoNotRefuseAValidSession) {
    Start();
    std::string reply = webtest::Exchange(server->Port(), "GET /login HTTP/1.0\r\n\r\n");
    size_t at = reply.find("orvanta_sess=");
    ASSERT_NE(at, std::string::npos);
    at += 13;
    std::string id = reply.substr(at, reply.find(';', at) - at);
    LWebRateTablesReset();
    webtest::Client client(server->Port(), Loopback(2));
    for (int i = 0; i < 500; i++) {
        ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\n\r\n"));
        ASSERT_EQ(client.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u) << i;
    }
    ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\nCookie: orvanta_sess=" + id + "\r\n\r\n"));
    EXPECT_NE(client.ReadReply().find("session=1"), std::string::npos);
}

// One connection opened and reset at once, as a flood makes them; false when none could be had.
bool OpenAndReset(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = connect(fd, reinterpret_cast<struct sockaddr*>(&to), sizeof to) == 0;
    // A reset leaves no TIME_WAIT behind: fifty thousand of them would use up the ports.
    struct linger reset = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
    return connected;
}

std::string SessionIdOf(const std::string& reply) {
    size_t at = reply.find("orvanta_sess=");
    if (at == std::string::npos) return "";
    at += 13;
    return reply.substr(at, reply.find(';', at) - at);
}

TEST_F(HostileClientTest, AFloodLocksOutNeitherTheSignedInOwnerAtItsAddressNorOtherAddresses) {
    Start();
    const uint16_t port = server->Port();
    const std::string id = SessionIdOf(webtest::Exchange(port, "GET /login HTTP/1.0\r\n\r\n"));
    ASSERT_FALSE(id.empty());
    const std::string signedIn = "GET / HTTP/1.1\r\nCookie: orvanta_sess=" + id + "\r\nConnection: close\r\n\r\n";
    ASSERT_NE(webtest::Exchange(port, signedIn).find("session=1"), std::string::npos);

    // Another local user floods 127.0.0.1: at most 50,000 connections in at most 10 s.
    constexpr int kFlood = 50000;
    std::atomic<int> opened{0}, next{0};
    const auto floodEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::atomic<bool> flooding{true};
    // Meanwhile another address opens a new connection now and then (well within its own
    // limit), and every one is served.
    std::atomic<int> otherServed{0}, otherRefused{0};
    std::thread other([&] {
        for (int i = 0; i < 60 && flooding; i++) {
            webtest::Client client(port, Loopback(2));
            client.Send("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
            if (client.ReadToEnd().rfind("HTTP/1.1 200 OK", 0) == 0)
                otherServed++;
            else
                otherRefused++;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    std::vector<std::thread> flooders;
    for (int t = 0; t < 2; t++)
        flooders.emplace_back([&] {
            while (next++ < kFlood && std::chrono::steady_clock::now() < floodEnd)
                if (OpenAndReset(port)) opened++;
        });
    for (std::thread& flooder : flooders) flooder.join();
    flooding = false;
    const auto stopped = std::chrono::steady_clock::now();
    other.join();
    // Past what the address may open in its windows, even trusted.
    EXPECT_GT(opened.load(), int(kWebRateTrustedFactor * kWebConnectionShortLimit));
    EXPECT_TRUE(log.Contains("IPRateLimit: HTTP接続が制限を超えました。IPをブロック 127.0.0.1"));
    EXPECT_GT(otherServed.load(), 0);
    EXPECT_EQ(otherRefused.load(), 0);

    // The owner's signed-in browser is served again at once; its refused retries, if
    // any, do not count. (Which user the flood's connections are charged to depends on
    // whether they were still there to be asked: the tests of local users say more.)
    bool served = false;
    int tries = 0;
    while (!served && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(20)) {
        tries++;
        served = webtest::Exchange(port, signedIn).find("session=1") != std::string::npos;
    }
    EXPECT_TRUE(served) << tries << " tries";
}

TEST_F(HostileClientTest, AnAddressOverItsWindowsServesOnlySessionsAndSilentConnectionsHoldNoSlotLong) {
    LWebConnectionTimeouts timeouts;
    timeouts.sessionOnlyHeadMs = 300;
    Start(timeouts);
    const uint16_t port = server->Port();
    const std::string id = SessionIdOf(webtest::Exchange(port, "GET /login HTTP/1.0\r\n\r\n"));
    ASSERT_FALSE(id.empty());
    const std::string signedIn = "GET / HTTP/1.1\r\nCookie: orvanta_sess=" + id + "\r\nConnection: close\r\n\r\n";
    const std::string anonymous = "GET / HTTP/1.1\r\nConnection: close\r\n\r\n";
    // Far over both windows (as twelve hours of probes would leave it).
    for (int i = 0; i < 8; i++) LWebPenaliseIp(LWebConnectionTable(), webtest::OwnPeer(INADDR_LOOPBACK));
    EXPECT_EQ(webtest::Exchange(port, anonymous), "");
    EXPECT_EQ(webtest::Exchange(port, "GET / HTTP/1.1\r\nCookie: orvanta_sess=sGuessedGuessedGuessed1\r\n\r\n"), "");
    // More signed-in requests than there are slots: each gives its slot back.
    for (int i = 0; i < 2 * kWebSessionOnlySlots; i++)
        ASSERT_NE(webtest::Exchange(port, signedIn).find("session=1"), std::string::npos) << i;
    // Connections that send nothing take every slot, for their short wait only (well
    // before the wait of a connection admitted as usual).
    ASSERT_GT(LWebConnectionTimeouts().requestLineMs, 20 * 300u);
    std::vector<std::unique_ptr<webtest::Client>> silent;
    for (int i = 0; i < kWebSessionOnlySlots; i++) silent.push_back(std::make_unique<webtest::Client>(port));
    for (auto& client : silent) {
        bool closed = false;
        for (int i = 0; i < 20 && !closed; i++) closed = client->ServerClosed();
        EXPECT_TRUE(closed);
    }
    bool served = false;
    for (int i = 0; i < 100 && !served; i++)
        served = webtest::Exchange(port, signedIn).find("session=1") != std::string::npos;
    EXPECT_TRUE(served);
    // A refused address is still refused: none of this counted towards lifting it or
    // pushing it further.
    EXPECT_EQ(webtest::Exchange(port, anonymous), "");
}

int ResolveElsewhere(const char*, unsigned* addresses, int) {
    addresses[0] = inet_addr("203.0.113.5");
    return 1;
}
int ResolveHere(const char*, unsigned* addresses, int) {
    addresses[0] = htonl(INADDR_LOOPBACK);
    return 1;
}

TEST_F(HostileClientTest, ForeignHostGets421AndPagesRefuseFraming) {
    Start();
    std::string port = std::to_string(server->Port());
    struct Case {
        const char* method;
        std::string host;
        LWebHostResolver resolver;
        const char* status;
    };
    const Case cases[] = {
        {"GET", "127.0.0.1:" + port, ResolveElsewhere, "HTTP/1.1 200 "},
        {"GET", "LOCALHOST:" + port, ResolveElsewhere, "HTTP/1.1 200 "},
        {"POST", "[::1]:" + port, ResolveElsewhere, "HTTP/1.1 200 "},
        {"POST", "rebind.example:" + port, ResolveHere, "HTTP/1.1 421 "},
        {"GET", "rebind.example:" + port, ResolveElsewhere, "HTTP/1.1 421 "},
        {"GET", "alias.example", ResolveHere, "HTTP/1.1 200 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        LWebHostSetResolver(c.resolver);
        std::string reply = webtest::Exchange(server->Port(), std::string(c.method) + " /page HTTP/1.1\r\nHost: " +
                                                                  c.host + "\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(reply.rfind(c.status, 0), 0u) << reply;
        if (reply.rfind("HTTP/1.1 200 ", 0) == 0) {
            EXPECT_NE(reply.find("\r\nX-Frame-Options: DENY\r\n"), std::string::npos);
            EXPECT_NE(reply.find("\r\nContent-Security-Policy: frame-ancestors 'none'\r\n"), std::string::npos);
        }
    }
}

}  // namespace
