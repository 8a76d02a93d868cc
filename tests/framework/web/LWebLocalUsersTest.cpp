// Other local users against the owner's pages. Every local user reaches the engine from
// 127.0.0.1, so the server knows a client on this machine by its address and user: slow
// request heads, a flood of connections, probes for ".php" paths and logon guesses from
// another user (a child process under nobody's uid, or, without root, one whose
// connections the seam names so) leave the owner's signed-in browser and logon page
// served; the same attacks from the owner's own user are limited as before, and so is
// an address of another machine (in a network namespace of the test's own), whoever
// sends from it. Attacks last seconds: the head limit is shortened to match.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WebPageTestSupport.h"
#include "WebTestSupport.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebConnectionCaps.h"
#include "framework/web/LWebLogonPages.h"
#include "framework/web/LWebPeer.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "support/LocalUsers.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr uint32_t kLoopback = INADDR_LOOPBACK;

void Echo(LWebRequest& request) {
    std::string seen = std::string("session=") + (request.HasSession() ? "1" : "0");
    LWebPrintf(request, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n%s", seen.size(), seen.c_str());
}

// The ports of the connections the attacking child opened, in memory shared with it:
// without root the child keeps this user, and the seam names its connections another's.
uint8_t* g_marks = nullptr;
// In the child: its connections are the other user's.
bool g_marking = false;

bool Marked(uint16_t port) { return __atomic_load_n(&g_marks[port >> 3], __ATOMIC_SEQ_CST) & (1u << (port & 7)); }

bool NameMarkedOther(int fd, const struct sockaddr_in& from, uint32_t* user) {
    struct sockaddr_storage address = {};
    memcpy(&address, &from, sizeof from);
    bool local = LSocketLocalPeerUser(fd, address, user);
    if (local && Marked(ntohs(from.sin_port))) *user = testsupport::OtherUser();
    return local;
}

// A connection of the attacking child from source (host order) to the server on
// server, its port marked before it connects; -1 when none could be made.
int AttackerConnect(uint16_t port, uint32_t source = kLoopback, uint32_t server = kLoopback) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    struct timeval wait = {2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    struct sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(source);
    socklen_t size = sizeof from;
    if (bind(fd, reinterpret_cast<struct sockaddr*>(&from), sizeof from) != 0 ||
        getsockname(fd, reinterpret_cast<struct sockaddr*>(&from), &size) != 0) {
        close(fd);
        return -1;
    }
    uint16_t own = ntohs(from.sin_port);
    if (g_marking) __atomic_fetch_or(&g_marks[own >> 3], uint8_t(1u << (own & 7)), __ATOMIC_SEQ_CST);
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(server);
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Closes a connection of the attacking child and forgets its port, which a later
// connection of the owner may be given.
void AttackerClose(int fd) {
    struct sockaddr_in own = {};
    socklen_t size = sizeof own;
    if (g_marking && getsockname(fd, reinterpret_cast<struct sockaddr*>(&own), &size) == 0) {
        uint16_t port = ntohs(own.sin_port);
        __atomic_fetch_and(&g_marks[port >> 3], uint8_t(~(1u << (port & 7))), __ATOMIC_SEQ_CST);
    }
    close(fd);
}

// One request of the attacking child; what came back until the close.
std::string AttackerExchange(uint16_t port, const std::string& request, uint32_t source = kLoopback,
                             uint32_t server = kLoopback) {
    int fd = AttackerConnect(port, source, server);
    if (fd < 0) return "";
    std::string reply;
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buffer[4096];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, size_t(n));
    }
    AttackerClose(fd);
    return reply;
}

// Request heads begun and never ended on count connections, one more byte on each every
// 100 ms, each opened again when the server closes it, until the deadline or until stop
// is readable.
int SlowHeads(uint16_t port, int count, Clock::time_point until, int ready, int stop = -1) {
    static const char head[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    std::vector<int> fds(size_t(count), -1);
    bool told = false;
    while (Clock::now() < until) {
        for (int& fd : fds) {
            if (fd < 0 && (fd = AttackerConnect(port)) >= 0) (void)!send(fd, head, sizeof head - 1, MSG_NOSIGNAL);
            if (fd >= 0 && send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
                AttackerClose(fd);
                fd = -1;
            }
        }
        if (!told) {
            (void)!write(ready, "r", 1);
            told = true;
        }
        std::vector<struct pollfd> watched;
        for (int fd : fds)
            if (fd >= 0) watched.push_back({fd, POLLIN, 0});
        if (stop >= 0) watched.push_back({stop, POLLIN, 0});
        poll(watched.data(), watched.size(), 100);
        for (const struct pollfd& entry : watched) {
            if (!entry.revents) continue;
            if (entry.fd == stop) until = Clock::now();
            for (int& fd : fds)
                if (fd == entry.fd) {
                    AttackerClose(fd);
                    fd = -1;
                }
        }
    }
    for (int fd : fds)
        if (fd >= 0) AttackerClose(fd);
    return 0;
}

// Threads that open connection after connection, each with a whole request, until the deadline.
int Flood(uint16_t port, int threads, Clock::time_point until, int ready) {
    std::atomic<int> made{0};
    std::vector<std::thread> flooders;
    for (int t = 0; t < threads; t++)
        flooders.emplace_back([&] {
            while (Clock::now() < until) {
                AttackerExchange(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
                made++;
            }
        });
    // Told once the flood is well past the connection limit.
    while (made < int(2 * kWebConnectionShortLimit) && Clock::now() < until) std::this_thread::sleep_for(milliseconds(5));
    (void)!write(ready, "r", 1);
    for (std::thread& flooder : flooders) flooder.join();
    return made > int(2 * kWebConnectionShortLimit) ? 0 : 1;
}

std::string LogonBody(const char* email, const char* password) {
    return std::string("101=") + email + "&102=" + password + "&onok=main&oncancel=main&submit=%20%20%E3%83%AD%E3%82%B0%E3%82%A4%E3%83%B3%20%20";
}

std::string LogonPost(const std::string& body) {
    return "POST /logon HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Seven failed logons, thirty-six guessed session ids (past the limit of their table,
// short of its pause) and five probes, which refuse the rest: in that order.
int ProbesAndGuesses(uint16_t port, uint32_t source = kLoopback, uint32_t server = kLoopback) {
    if (server == kLoopback) {
        for (int i = 0; i < 7; i++) AttackerExchange(port, LogonPost(LogonBody("mallory%40example.jp", "guess")));
        for (int i = 0; i < 36; i++)
            AttackerExchange(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: orvanta_sess=sguessedx" +
                                       std::to_string(i) + "\r\nConnection: close\r\n\r\n");
    }
    int answered = 0;
    for (const char* path : {"/wp-login.php", "/index.php", "/admin/config.php", "/xmlrpc.php", "/a.PHP"})
        answered += !AttackerExchange(port, std::string("GET ") + path + " HTTP/1.1\r\n\r\n", source, server).empty();
    return answered > 0 ? 0 : 1;
}

// How many of the owner's requests were answered within two seconds.
struct Tally {
    int asked = 0;
    int answered = 0;
};

class LocalUsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_marks = static_cast<uint8_t*>(
            mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(g_marks, MAP_FAILED);
        if (!testsupport::CanTakeOtherUser()) LWebSetPeerUserLookup(NameMarkedOther);
        ASSERT_TRUE(webtest::AddEnabledAccount("alice@example.jp", "secret1"));
        LWebRegistryReset();
        LWebRegisterAccountPages();
        LWebRegisterHandler("", Echo, true);
    }
    void TearDown() override {
        server.reset();
        LWebSetPeerUserLookup(nullptr);
        LWebRateTablesReset();
        LWebRegistryReset();
        munmap(g_marks, 8192);
        g_marks = nullptr;
    }
    // The server, with heads given a second (the attacks last seconds), and the owner
    // signed in (on loopback).
    void Start(uint32_t bindAddress = kLoopback, unsigned headMs = 1000) {
        server.reset();
        LWebConnectionTimeouts timeouts;
        timeouts.headerLineMs = headMs;
        server = std::make_unique<webtest::Server>(timeouts, bindAddress);
        ASSERT_NE(server->Port(), 0);
        port = server->Port();
        if (bindAddress != kLoopback) return;
        std::string accepted = webtest::Exchange(port, LogonPost(LogonBody("alice%40example.jp", "secret1")));
        size_t at = accepted.find("Set-Cookie: orvanta_sess=");
        ASSERT_NE(at, std::string::npos) << accepted;
        at += 25;
        cookie = accepted.substr(at, accepted.find(';', at) - at);
        signedIn = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: orvanta_sess=" + cookie + "\r\n\r\n";
    }
    std::string Anonymous() const { return "GET /logon HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"; }
    static bool IsLogonPage(const std::string& reply) {
        return reply.rfind("HTTP/1.1 200 OK", 0) == 0 && reply.find("<title>Orvanta - ログイン</title>") != std::string::npos;
    }
    static bool IsSignedIn(const std::string& reply) { return reply.find("session=1") != std::string::npos; }

    // One round of the owner's browser: a signed-in page on its kept-alive connection
    // (opened again when gone), one on a new connection, and the logon page.
    void OwnerRound(Tally& tally, std::unique_ptr<webtest::Client>& kept) {
        auto count = [&](bool ok, Clock::time_point started) {
            tally.asked++;
            if (ok && Clock::now() - started <= std::chrono::seconds(2)) tally.answered++;
        };
        Clock::time_point started = Clock::now();
        if (!kept || !kept->Connected()) kept = std::make_unique<webtest::Client>(port);
        bool ok = kept->Send(signedIn) && IsSignedIn(kept->ReadReply());
        if (!ok) kept.reset();
        count(ok, started);
        started = Clock::now();
        webtest::Client fresh(port);
        count(fresh.Send(signedIn) && IsSignedIn(fresh.ReadReply()), started);
        started = Clock::now();
        count(IsLogonPage(webtest::Exchange(port, Anonymous())), started);
    }
    // The owner's browser while the child runs (a round every 100 ms, as pages are
    // clicked), then five rounds after it ended.
    void OwnerThroughout(pid_t child, Tally& during, Tally& after) {
        std::unique_ptr<webtest::Client> kept;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            OwnerRound(during, kept);
            std::this_thread::sleep_for(milliseconds(100));
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (int i = 0; i < 5; i++) OwnerRound(after, kept);
    }
    pid_t RunAttack(bool asOther, const std::function<int(int ready)>& attack) {
        int ready[2];
        if (pipe(ready) != 0) return -1;
        pid_t child = testsupport::RunInChild(asOther && testsupport::CanTakeOtherUser(), [&] {
            close(ready[0]);
            g_marking = asOther;
            return attack(ready[1]);
        });
        close(ready[1]);
        char byte;
        (void)!read(ready[0], &byte, 1);
        close(ready[0]);
        return child;
    }
    LWebPeer Owner() const { return webtest::OwnPeer(kLoopback); }
    // The server's connections in a phase.
    int InPhase(int phase) {
        int n = 0;
        server->Listener().connections.ForEach([&](LDetachedThread* thread) {
            n += static_cast<LWebConnection*>(thread)->phase == phase;
        });
        return n;
    }
    // Waits (at most ten seconds) until the condition holds; whether it does.
    template <typename Condition>
    static bool Until(Condition condition) {
        for (int i = 0; i < 1000 && !condition(); i++) std::this_thread::sleep_for(milliseconds(10));
        return condition();
    }

    webpagetest::PageEnvironment env;
    webtest::LogCapture log;
    std::unique_ptr<webtest::Server> server;
    uint16_t port = 0;
    std::string cookie, signedIn;
};

void ExpectServedThroughout(const Tally& during, const Tally& after) {
    EXPECT_GT(during.asked, 0);
    EXPECT_GE(during.answered * 10, during.asked * 9) << during.answered << " of " << during.asked;
    EXPECT_EQ(after.answered, after.asked);
    EXPECT_GT(after.asked, 0);
}

TEST_F(LocalUsersTest, SlowHeadsFromAnotherUserLeaveTheOwnerServed) {
    Start();
    // More than the per-client cap, held for three seconds, each closed at the head
    // limit and opened again at once (so over the connection rate too).
    const auto until = Clock::now() + std::chrono::seconds(3);
    pid_t child = RunAttack(true, [&](int ready) { return SlowHeads(port, 40, until, ready); });
    ASSERT_GT(child, 0);
    Tally during, after;
    OwnerThroughout(child, during, after);
    ExpectServedThroughout(during, after);
    EXPECT_TRUE(log.Contains("IPRateLimit: ")) << "the other user was limited";
    EXPECT_TRUE(log.Contains(" 127.0.0.1 (uid " + std::to_string(testsupport::OtherUser()) + ")"));
}

TEST_F(LocalUsersTest, AFloodFromAnotherUserLeavesTheOwnerServed) {
    Start();
    const auto until = Clock::now() + std::chrono::seconds(3);
    pid_t child = RunAttack(true, [&](int ready) { return Flood(port, 4, until, ready); });
    ASSERT_GT(child, 0);
    Tally during, after;
    OwnerThroughout(child, during, after);
    ExpectServedThroughout(during, after);
    EXPECT_TRUE(log.Contains("IPRateLimit: HTTP接続が制限を超えました。IPをブロック 127.0.0.1 (uid " +
                             std::to_string(testsupport::OtherUser()) + ")"));
}

TEST_F(LocalUsersTest, ProbesAndGuessesFromAnotherUserLeaveTheOwnerServed) {
    Start();
    pid_t child = RunAttack(true, [&](int ready) {
        int result = ProbesAndGuesses(port);
        (void)!write(ready, "r", 1);
        return result;
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(testsupport::WaitForChild(child), 0);
    LWebPeer other = Owner();
    other.user = testsupport::OtherUser();
    // The other user is blocked on every count, the owner on none.
    EXPECT_TRUE(LWebSessionAttemptLimit(LWebSessionTable(), other, kWebSessionShortLimit, kWebSessionLongLimit));
    EXPECT_TRUE(LWebSessionAttemptLimit(LWebLogonTable(), other, kWebLogonShortLimit, kWebLogonLongLimit));
    // Signed out first (a session that loads would trust the owner's key), then signed in.
    for (int i = 0; i < 10; i++) EXPECT_TRUE(IsLogonPage(webtest::Exchange(port, Anonymous()))) << i;
    Tally rounds;
    std::unique_ptr<webtest::Client> kept;
    for (int i = 0; i < 10; i++) OwnerRound(rounds, kept);
    EXPECT_EQ(rounds.answered, rounds.asked);
    EXPECT_NE(webtest::Exchange(port, LogonPost(LogonBody("alice%40example.jp", "secret1"))).find("Set-Cookie: orvanta_sess="),
              std::string::npos);
    EXPECT_TRUE(log.Contains("Weblet: Bot access request URI: 127.0.0.1 (uid " + std::to_string(testsupport::OtherUser()) +
                             ") /wp-login.php"));
}

// With every connection the server may hold taken, another user's heads do not push
// out the owner's kept-alive browser: room is made by the client holding most, and the
// owner's next page takes it from the heads.
TEST_F(LocalUsersTest, TheOwnersKeptAliveConnectionIsNotShedForAnotherUsersHeads) {
    Start(kLoopback, LWebConnectionTimeouts().headerLineMs);
    LWebConnectionCaps& caps = server->Listener().caps;
    ASSERT_TRUE(Until([&] { return caps.OpenFrom(Owner()) == 0; }));
    caps.SetLimits(6, 6);
    webtest::Client kept(port);
    ASSERT_TRUE(kept.Send(signedIn));
    ASSERT_TRUE(IsSignedIn(kept.ReadReply()));
    ASSERT_TRUE(Until([&] { return InPhase(kWebPhaseIdle) == 1; }));
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    pid_t child = RunAttack(true, [&](int ready) {
        close(stop[1]);
        return SlowHeads(port, 10, Clock::now() + std::chrono::seconds(60), ready, stop[0]);
    });
    close(stop[0]);
    ASSERT_GT(child, 0);
    // The heads fill what is left, and further ones are refused rather than given room.
    EXPECT_TRUE(Until([&] { return InPhase(kWebPhaseHead) == 5; }));
    EXPECT_TRUE(Until([&] {
        return log.Contains("IPRateLimit: 同時接続数が制限を超えました。接続を拒否 127.0.0.1 (uid " +
                            std::to_string(testsupport::OtherUser()) + ")");
    }));
    ASSERT_TRUE(kept.Send(signedIn));
    EXPECT_TRUE(IsSignedIn(kept.ReadReply()));
    EXPECT_TRUE(IsLogonPage(webtest::Exchange(port, Anonymous())));
    close(stop[1]);
    EXPECT_EQ(testsupport::WaitForChild(child), 0);
}

// The same attacks from the owner's own user are limited as they always were: its heads
// capped, its flood and probes refusing its own pages without a session (a signed-in
// browser is still served in its own few slots), its failed logons refusing its logon.
TEST_F(LocalUsersTest, TheOwnersOwnAttacksAreLimitedAsBefore) {
    // Heads held for as long as the server waits for them by default.
    Start(kLoopback, LWebConnectionTimeouts().headerLineMs);
    LWebConnectionCaps& caps = server->Listener().caps;
    ASSERT_TRUE(Until([&] { return caps.OpenFrom(Owner()) == 0; }));
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    const auto until = Clock::now() + std::chrono::seconds(60);
    pid_t child = RunAttack(false, [&](int ready) {
        close(stop[1]);
        return SlowHeads(port, 40, until, ready, stop[0]);
    });
    close(stop[0]);
    ASSERT_GT(child, 0);
    // The cap's worth of heads begun, the rest refused.
    EXPECT_TRUE(Until([&] { return InPhase(kWebPhaseHead) == int(caps.PerAddressCap()); }));
    EXPECT_EQ(caps.OpenFrom(Owner()), caps.PerAddressCap());
    EXPECT_EQ(webtest::Exchange(port, Anonymous()), "");
    close(stop[1]);
    EXPECT_EQ(testsupport::WaitForChild(child), 0);

    Start();
    child = RunAttack(false, [&](int ready) { return Flood(port, 4, Clock::now() + std::chrono::seconds(2), ready); });
    ASSERT_GT(child, 0);
    EXPECT_EQ(testsupport::WaitForChild(child), 0);
    EXPECT_EQ(webtest::Exchange(port, Anonymous()), "");
    // Its slots' share of this second may be spent by the flood still: a retry soon after gets in.
    bool served = false;
    const auto flooded = Clock::now();
    while (!served && Clock::now() - flooded < std::chrono::seconds(10))
        served = IsSignedIn(webtest::Exchange(port, signedIn));
    EXPECT_TRUE(served);

    Start();
    child = RunAttack(false, [&](int ready) {
        int result = ProbesAndGuesses(port);
        (void)!write(ready, "r", 1);
        return result;
    });
    ASSERT_GT(child, 0);
    EXPECT_EQ(testsupport::WaitForChild(child), 0);
    EXPECT_EQ(webtest::Exchange(port, Anonymous()), "");
    EXPECT_TRUE(LWebSessionAttemptLimit(LWebLogonTable(), Owner(), kWebLogonShortLimit, kWebLogonLongLimit));
    EXPECT_TRUE(LWebSessionAttemptLimit(LWebSessionTable(), Owner(), kWebSessionShortLimit, kWebSessionLongLimit));
}

// A connection closed at the caps was never served: it does not count towards its
// client's rate.
TEST_F(LocalUsersTest, ConnectionsClosedAtTheCapCountNothing) {
    Start(kLoopback, LWebConnectionTimeouts().headerLineMs);
    LWebConnectionCaps& caps = server->Listener().caps;
    caps.SetLimits(100, 2);
    // The connection that signed the owner in has ended.
    ASSERT_TRUE(Until([&] { return caps.OpenFrom(Owner()) == 0; }));
    webtest::Client slow1(port), slow2(port);
    ASSERT_TRUE(slow1.Send("GET / HTTP/1.1\r\nX-Slow: 1\r\n"));
    ASSERT_TRUE(slow2.Send("GET / HTTP/1.1\r\nX-Slow: 1\r\n"));
    // Both heads begun (an idle connection would make room for the next).
    ASSERT_TRUE(Until([&] { return InPhase(kWebPhaseHead) == 2; }));
    auto counted = [&] {
        LWebRateTable& table = LWebConnectionTable();
        std::lock_guard<std::mutex> guard(table.lock);
        LWebRateRecord* record = table.FindExisting(Owner());
        return record ? record->shortCount : 0u;
    };
    uint32_t before = counted();
    for (int i = 0; i < 100; i++) EXPECT_EQ(webtest::Exchange(port, Anonymous()), "") << i;
    EXPECT_EQ(counted(), before);
}

TEST_F(LocalUsersTest, AnAddressOfAnotherMachineIsLimitedWhoeverSendsFromIt) {
    testsupport::ScopedNetNamespace space;
    if (!space.Entered()) GTEST_SKIP() << "no network namespace can be made here";
    using testsupport::ScopedNetNamespace;
    Start(ScopedNetNamespace::Address(1));
    // The other user's probes from 10.9.0.2 are charged to the address.
    pid_t child = RunAttack(true, [&](int ready) {
        int result = ProbesAndGuesses(port, ScopedNetNamespace::Address(2), ScopedNetNamespace::Address(1));
        (void)!write(ready, "r", 1);
        return result;
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(testsupport::WaitForChild(child), 0);
    auto logon = [&](int from) {
        webtest::Client client(port, ScopedNetNamespace::Address(from), ScopedNetNamespace::Address(1));
        client.Send("GET /logon HTTP/1.1\r\nHost: 10.9.0.1\r\nConnection: close\r\n\r\n");
        return client.ReadToEnd();
    };
    EXPECT_EQ(logon(2), "");
    EXPECT_TRUE(IsLogonPage(logon(3)));
    EXPECT_TRUE(log.Contains("Weblet: Bot access request URI: 10.9.0.2 /wp-login.php"));
    EXPECT_FALSE(log.Contains("10.9.0.2 (uid"));
}

// A client's own session-only slots: another client's flood holding all of its own
// leaves the owner's, and making room at the total takes from the client holding most.
TEST(LocalUsersCapsTest, SlotsAndRoomArePerClient) {
    LWebConnectionCaps caps;
    caps.SetLimits(10, 6);
    LWebPeer owner = webtest::OwnPeer(kLoopback), other = owner;
    other.user = testsupport::OtherUser();
    for (int i = 0; i < kWebSessionOnlySlots; i++) ASSERT_TRUE(caps.TryTakeSessionOnly(other));
    EXPECT_FALSE(caps.TryTakeSessionOnly(other));
    EXPECT_TRUE(caps.TryTakeSessionOnly(owner));
    for (int i = 0; i < 6; i++) ASSERT_TRUE(caps.TryAdd(other));
    EXPECT_FALSE(caps.TryAdd(other));
    for (int i = 0; i < 3; i++) ASSERT_TRUE(caps.TryAdd(owner));
    LWebPeer third = owner;
    third.address = htonl(0x7F000002u);
    ASSERT_TRUE(caps.TryAdd(third));
    EXPECT_FALSE(caps.TryAdd(third)) << "the total is reached";
    // Who gives one up for the third client (1): those over 2, most first.
    std::vector<LWebPeer> heavier = caps.HeavierThan(third);
    ASSERT_EQ(heavier.size(), 2u);
    EXPECT_EQ(heavier[0], other);
    EXPECT_EQ(heavier[1], owner);
    // None for the client holding most.
    EXPECT_TRUE(caps.HeavierThan(other).empty());
}

}  // namespace
