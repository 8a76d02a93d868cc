// The server over real loopback sockets: request lines, probes, decoding, bodies,
// keep-alive, caps, and sessions carried by the cookie.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WebTestSupport.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebSession.h"
#include "framework/web/LWebStaticFile.h"

namespace {

std::mutex g_seenLock;  // guards g_seen
std::string g_seen;
std::atomic<int> g_calls{0};

void Remember(const std::string& text) {
    std::lock_guard<std::mutex> guard(g_seenLock);
    g_seen = text;
}

std::string Seen() {
    std::lock_guard<std::mutex> guard(g_seenLock);
    return g_seen;
}

// The listener whose open connections EchoHandler counts while it serves (null: none).
std::atomic<LWebListener*> g_countingListener{nullptr};
std::atomic<int> g_openWhileServing{-1};

// A fixed reply with a length: the connection may stay open after it.
void EchoHandler(LWebRequest& request) {
    g_calls++;
    if (LWebListener* listener = g_countingListener) g_openWhileServing = int(listener->caps.Open());
    std::string seen = std::string("path=") + request.path + ";x=" + request.GetParam("x") +
                       ";user=" + request.session.GetValue("user", "-") + ";session=" + (request.HasSession() ? "1" : "0");
    Remember(seen);
    LWebPrintf(request, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n%s", seen.size(), seen.c_str());
}

// A page: no length, so the connection closes after it.
void PageHandler(LWebRequest& request) {
    g_calls++;
    request.keepAlive = false;
    LWebPrintf(request, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<p>%H</p><a href=\"?q=%U\">", request.GetParam("x"),
               request.GetParam("x"));
}

// The escapes of a text built apart from a format, sent through the escaped writer,
// whose "%%" gives "%".
void EscapedHandler(LWebRequest& request) {
    g_calls++;
    request.keepAlive = false;
    LStringLongTemplate<char> html, json, attr;
    LWebHtmlEscapeText(html, request.GetParam("x"));
    LWebJsonEscape(json, request.GetParam("x"));
    LWebAttrEscape(attr, request.GetParam("x"));
    LWebPrintfEscaped(request, "HTTP/1.1 200 OK\r\n\r\n100%%|%s|%s|%s", html.GetText(), json.GetText(), attr.GetText());
}

void LoginHandler(LWebRequest& request) {
    g_calls++;
    request.session.CreateNew(false);
    request.session.SetValue("user", request.GetParam("user"));
    LStringLongTemplate<char> cookie;
    LWebSessionCookieHeader(request.session.id, false, cookie);
    LWebPrintf(request, "HTTP/1.1 200 OK\r\n%sContent-Length: 2\r\n\r\nok", cookie.GetText());
}

void AjaxHandler(LWebRequest& request) {
    g_calls++;
    LWebBeginAjaxReply(request, true);
    LWebPrintf(request, "name=%U&count=%d", request.GetParam("x"), 3);
}

// A handler that never looks at its stop request: it runs until the test lets it go.
std::atomic<bool> g_release{false};
std::atomic<bool> g_stuckRunning{false};
void StuckHandler(LWebRequest& request) {
    g_stuckRunning = true;
    while (!g_release) usleep(1000);
    LWebPrintf(request, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
}

void RedirectHandler(LWebRequest& request) { LWebRedirect(request, request.GetParam("to")); }

void DownloadHandler(LWebRequest& request) {
    LWebSendDownload(request, "a,b\n", 4, "text/csv\r\nX: 1", request.GetParam("name"), *request.GetParam("inline"));
}

// True once the listener has read its wake-up, so it has seen that a parked thread
// watches the socket: a client connecting now goes to that thread, not to a new one.
bool ListenerTookTheHint(LWebListener& listener) {
    struct pollfd wake = {listener.parked.WakeFd(), POLLIN, 0};
    return poll(&wake, 1, 0) == 0;
}

// Whether test comes true within some 20 s, looked at every 5 ms.
template <class Test>
bool Until(Test test) {
    for (int i = 0; i < 4000 && !test(); i++) usleep(5000);
    return test();
}

// Serves two clients at once and waits until both their threads are parked and the
// listener has left the socket to them.
bool ParkTwoThreads(uint16_t port, LWebListener& listener) {
    {
        webtest::Client first(port), second(port);
        if (!first.Send("GET / HTTP/1.1\r\n\r\n") || !second.Send("GET / HTTP/1.1\r\n\r\n")) return false;
        first.ReadReply();
        second.ReadReply();
    }
    return Until([&] { return listener.parked.Count() == 2; }) && Until([&] { return ListenerTookTheHint(listener); });
}

class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LWebRegistryReset();
        LWebRegisterHandler("", EchoHandler, true);
        LWebRegisterHandler("a/b", EchoHandler, true);
        LWebRegisterHandler("post", EchoHandler, true);
        LWebRegisterHandler("page", PageHandler, true);
        LWebRegisterHandler("escaped", EscapedHandler, true);
        LWebRegisterHandler("login", LoginHandler, true);
        LWebRegisterHandler("ajax", AjaxHandler, true);
        LWebRegisterHandler("redirect", RedirectHandler, true);
        LWebRegisterHandler("download", DownloadHandler, true);
        LWebRegisterFrameworkHandlers();
        g_calls = 0;
        Remember("");
        server = std::make_unique<webtest::Server>();
        ASSERT_NE(server->Port(), 0);
    }
    void TearDown() override {
        g_countingListener = nullptr;
        server.reset();
        LWebRegistryReset();
    }

    webtest::LogCapture log;
    std::unique_ptr<webtest::Server> server;
};

TEST_F(WebServerTest, RawRequestTable) {
    struct Case {
        const char* request;
        const char* replyStart;  // the whole reply when exact is set
        bool exact;
        int calls;
        const char* seen;  // what the handler saw ("" when not called)
        const char* logPart;  // PEER: how the lines name this process's connection
    };
    // A client on this machine is named with its user.
    const std::string peer = webtest::OwnPeerText();
    const Case cases[] = {
        {"GET / HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK", false, 1, "path=;x=;user=-;session=0", nullptr},
        {"HEAD / HTTP/1.1\r\n\r\n", "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n", true, 0, "", nullptr},
        {"OPTIONS / HTTP/1.1\r\n\r\n", "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n", true, 0, "", nullptr},
        {"get / HTTP/1.1\r\n\r\n", "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n", true, 0, "", nullptr},
        {"GET /wp-admin HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n", true, 0, "",
         "Weblet: Bot access request URI: PEER /wp-admin"},
        {"GET /index.PHP HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n", true, 0, "",
         "Weblet: Bot access request URI: PEER /index.PHP"},
        {"GET /wp-admin/ HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
         true, 0, "", "Weblet: File not found:"},
        {"GET /a%2Fb?x=1+2 HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK", false, 1, "path=a/b;x=1 2;user=-;session=0", nullptr},
        {"GET x HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n", true, 0, "",
         "Weblet: Invalid Request URI: PEER x"},
        {"GET /../secret HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n", true, 0, "",
         "Weblet: Bad request: PEER ../secret. If this is a bot"},
        {"GET /%2E%2E/secret HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n", true, 0, "",
         "Weblet: Bad request:"},
        {"POST /post HTTP/1.0\r\nContent-Length: 3000001\r\n\r\n",
         "HTTP/1.1 500 Content Length Too Long\r\nConnection: close\r\nCache-Control: no-store\r\n"
         "Content-Type: text/html; charset=utf-8\r\nContent-Length: 294\r\n\r\n<!DOCTYPE html><html lang=\"ja\"><head>"
         "<meta charset=\"utf-8\"><title>Orvanta</title></head><body><p>送信された内容が大きすぎます。入力を短くするか、"
         "添付を小さくしてから、もう一度送信してください。</p><p><a href=\"main\">メイン</a></p></body></html>",
         true, 0, "",
         "Weblet: Content too long: PEER post"},
        {"POST /post?x=q HTTP/1.0\r\nContent-Length: 7\r\n\r\ny=1&x=b", "HTTP/1.1 200 OK", false, 1, nullptr, nullptr},
        {"GET /page?x=%3Cb%3E%26 HTTP/1.1\r\n\r\n",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<p>&lt;b&gt;&amp;</p><a href=\"?q=%3Cb%3E%26\">", true, 1, nullptr,
         nullptr},
        {"GET /escaped?x=%3Ca+%22q%22%3E%27 HTTP/1.1\r\n\r\n",
         "HTTP/1.1 200 OK\r\n\r\n100%|&lt;a &quot;q&quot;&gt;&#39;|<a \\\"q\\\">'|<a \\\"q\\\">\\'", true, 1,
         nullptr, nullptr},
        {"GET /ajax?x=a+b HTTP/1.1\r\n\r\n",
         "HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache, no-store\r\nContent-Type: text/plain; "
         "charset=utf-8\r\n\r\nname=a%20b&count=3",
         true, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        g_calls = 0;
        Remember("");
        log.Clear();
        LWebRateTablesReset();
        std::string reply = webtest::Exchange(server->Port(), c.request);
        if (c.exact)
            EXPECT_EQ(reply, c.replyStart);
        else
            EXPECT_EQ(reply.rfind(c.replyStart, 0), 0u) << reply;
        EXPECT_EQ(g_calls.load(), c.calls);
        if (c.seen) {
            EXPECT_EQ(Seen(), c.seen);
        }
        if (!c.logPart) continue;
        std::string part = c.logPart;
        if (size_t at = part.find("PEER"); at != std::string::npos) part.replace(at, 4, peer);
        EXPECT_TRUE(log.Contains(part)) << part;
    }
}

TEST_F(WebServerTest, KeepAliveServesASecondRequestAndOldVersionsClose) {
    webtest::Client client(server->Port());
    ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(client.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    EXPECT_FALSE(client.ServerClosed());
    ASSERT_TRUE(client.Send("GET /a%2Fb?x=2 HTTP/1.1\r\nKeep-Alive: 5\r\n\r\n"));
    std::string second = client.ReadReply();
    EXPECT_NE(second.find("path=a/b;x=2"), std::string::npos) << second;
    EXPECT_FALSE(client.ServerClosed());
    // Header names compare without case: a lower-case "connection" closes too.
    ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\nconnection: Close\r\n\r\n"));
    EXPECT_EQ(client.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    EXPECT_TRUE(client.ServerClosed());
    EXPECT_EQ(g_calls.load(), 3);

    webtest::Client old(server->Port());
    ASSERT_TRUE(old.Send("GET / HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(old.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    EXPECT_TRUE(old.ServerClosed());
}

TEST_F(WebServerTest, QueryAndBodyValuesAreBothKept) {
    webtest::Client client(server->Port());
    ASSERT_TRUE(client.Send("POST /post?x=q HTTP/1.1\r\nContent-Length: 7\r\n\r\ny=1&x=b"));
    std::string reply = client.ReadReply();
    EXPECT_NE(reply.find("x="), std::string::npos);
    // The body was read exactly: the next request on the connection is understood.
    ASSERT_TRUE(client.Send("GET /a%2Fb HTTP/1.1\r\n\r\n"));
    EXPECT_NE(client.ReadReply().find("path=a/b"), std::string::npos);
}

TEST_F(WebServerTest, OverlongAndEndlessHeadsAreRefused) {
    std::string longLine = "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n";
    EXPECT_EQ(webtest::Exchange(server->Port(), longLine), "");
    std::string longHeader = "GET / HTTP/1.1\r\nX-Big: " + std::string(17000, 'b') + "\r\n\r\n";
    EXPECT_EQ(webtest::Exchange(server->Port(), longHeader), "");
    std::string many = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 200; i++) many += "X-H" + std::to_string(i) + ": v\r\n";
    EXPECT_EQ(webtest::Exchange(server->Port(), many + "\r\n"), "");
    EXPECT_EQ(g_calls.load(), 0);
    // The server still answers.
    EXPECT_EQ(webtest::Exchange(server->Port(), "GET / HTTP/1.0\r\n\r\n").rfind("HTTP/1.1 200 OK", 0), 0u);
}

TEST_F(WebServerTest, IdleConnectionEndsAfterTheRequestLineTimeout) {
    server.reset();
    // A listener whose connections wait only briefly for a request line.
    webtest::Server quick;
    quick.Listener().timeouts.requestLineMs = 200;
    webtest::Client client(quick.Port());
    ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\n\r\n"));
    client.ReadReply();
    EXPECT_TRUE(client.ReadToEnd().empty());
    EXPECT_TRUE(client.ServerClosed());
}

// A thread whose connection ended waits for the next one: it serves it with the
// listener's waits as they are then (not those it started with), counts as no open
// connection while it waits, and a shutdown ends its wait at once.
TEST_F(WebServerTest, AThreadWhoseConnectionEndedServesTheNextWithTheWaitsOfNow) {
    LWebListener& listener = server->Listener();
    auto parked = [&](size_t count) {
        for (int i = 0; i < 2000 && listener.parked.Count() != count; i++) usleep(5000);
        return listener.parked.Count() == count;
    };
    EXPECT_EQ(webtest::Exchange(server->Port(), "GET / HTTP/1.0\r\n\r\n").rfind("HTTP/1.1 200 OK", 0), 0u);
    ASSERT_TRUE(parked(1));
    EXPECT_EQ(listener.caps.Open(), 0u);
    // Until the listener has seen that the parked thread watches the socket, it may
    // accept the next client itself and start a thread for it.
    ASSERT_TRUE(Until([&] { return ListenerTookTheHint(listener); }));
    listener.timeouts.requestLineMs = 200;
    // Counted while it is served: by the time the reply is read its short wait may be over.
    g_openWhileServing = -1;
    g_countingListener = &listener;
    webtest::Client client(server->Port());
    ASSERT_TRUE(client.Send("GET /a%2Fb?x=2 HTTP/1.1\r\n\r\n"));
    EXPECT_NE(client.ReadReply().find("path=a/b;x=2"), std::string::npos);
    EXPECT_EQ(listener.connections.Count(), 1u) << "the waiting thread took it; none was started";
    EXPECT_EQ(g_openWhileServing, 1);
    // Idle past the wait set after the thread started: closed.
    EXPECT_TRUE(client.ReadToEnd().empty());
    EXPECT_TRUE(client.ServerClosed());
    ASSERT_TRUE(parked(1));
    EXPECT_TRUE(listener.Shutdown()) << "a parked thread ends with the server";
    EXPECT_EQ(listener.connections.Count(), 0u);
}

std::atomic<uint64_t> g_parkedNow{0};
uint64_t ParkedNow() { return g_parkedNow; }

// A waiting thread woken to take over the listening socket from one that accepted may
// find its own wait over by then: it ends, and the socket must not be left to no one
// (the listener had left it to the thread that accepted). The next client is answered.
TEST_F(WebServerTest, AThreadWokenPastItsWaitLeavesTheSocketWatched) {
    g_parkedNow = 1000;
    LWebConnectionTimeouts timeouts;
    timeouts.parkedNowMs = ParkedNow;
    server.reset();
    server = std::make_unique<webtest::Server>(timeouts);
    LWebListener& listener = server->Listener();
    // The listener has left the socket to the first thread parked.
    ASSERT_TRUE(ParkTwoThreads(server->Port(), listener));
    g_parkedNow += LWebParkedConnections::kParkedMs;

    // Kept open, so the thread that accepts it stays busy with it.
    webtest::Client kept(server->Port());
    ASSERT_TRUE(kept.Send("GET / HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(kept.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    ASSERT_TRUE(Until([&] { return listener.parked.Count() == 0; })) << "the other thread's wait was over";
    webtest::Client next(server->Port());
    ASSERT_TRUE(next.Send("GET / HTTP/1.1\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(next.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u) << "someone still accepts";
}

// Threads whose connection ended take the next ones (accepting them themselves) under
// the listener's caps: an address at its cap makes room from its own idle connection,
// never from one still sending its head (the newcomer is refused then), and no thread
// is started for any of it.
TEST_F(WebServerTest, WaitingThreadsTakeNewConnectionsUnderTheListenersCaps) {
    LWebListener& listener = server->Listener();
    ASSERT_TRUE(ParkTwoThreads(server->Port(), listener));
    listener.caps.SetLimits(8, 1);

    {
        webtest::Client idle(server->Port());
        ASSERT_TRUE(Until([&] { return listener.caps.Open() == 1; }));
        webtest::Client next(server->Port());
        ASSERT_TRUE(next.Send("GET / HTTP/1.1\r\nConnection: close\r\n\r\n"));
        EXPECT_EQ(next.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
        EXPECT_TRUE(idle.ReadToEnd().empty());
        EXPECT_TRUE(idle.ServerClosed()) << "the idle connection made room";
    }
    // The shed connection's thread ended with it (it leaves the list last, after closing).
    ASSERT_TRUE(Until([&] {
        return listener.caps.Open() == 0 && listener.parked.Count() == 1 && listener.connections.Count() == 1 &&
               ListenerTookTheHint(listener);
    }));

    webtest::Client slow(server->Port());
    ASSERT_TRUE(slow.Send("GET / HTTP/1.1\r\n"));
    ASSERT_TRUE(Until([&] {
        bool heading = false;
        listener.connections.ForEach([&](LDetachedThread* thread) {
            heading |= static_cast<LWebConnection*>(thread)->phase == kWebPhaseHead;
        });
        return heading;
    }));
    webtest::Client refused(server->Port());
    EXPECT_TRUE(refused.ReadToEnd().empty());
    EXPECT_TRUE(refused.ServerClosed());
    ASSERT_TRUE(slow.Send("Connection: close\r\n\r\n"));
    EXPECT_EQ(slow.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    EXPECT_EQ(listener.connections.Count(), 1u) << "no thread was started";
    EXPECT_TRUE(listener.Shutdown());
    EXPECT_EQ(listener.connections.Count(), 0u);
}

TEST_F(WebServerTest, ShutdownGivesUpOnAHandlerThatNeverStopsAndSaysSo) {
    LWebRegisterHandler("stuck", StuckHandler, false);
    g_release = false;
    g_stuckRunning = false;
    webtest::Client client(server->Port());
    ASSERT_TRUE(client.Send("GET /stuck HTTP/1.1\r\n\r\n"));
    while (!g_stuckRunning) usleep(1000);
    LWebListener& listener = server->Listener();
    listener.shutdownWaitMs = 100;
    EXPECT_FALSE(listener.Shutdown()) << "the wait is bounded";
    EXPECT_TRUE(listener.stuck.load());
    EXPECT_EQ(listener.caps.Open(), 1u) << "the running thread is left alone, not deleted under it";
    g_release = true;
    listener.shutdownWaitMs = kWebShutdownWaitMs;
    EXPECT_TRUE(listener.Shutdown()) << "a thread that ends is waited for";
    EXPECT_EQ(listener.caps.Open(), 0u);
}

TEST_F(WebServerTest, SessionCookieCarriesTheSessionAcrossConnections) {
    std::string reply = webtest::Exchange(server->Port(), "GET /login?user=a%26b%3Dc+d HTTP/1.0\r\n\r\n");
    size_t at = reply.find("Set-Cookie: orvanta_sess=");
    ASSERT_NE(at, std::string::npos) << reply;
    std::string cookieLine = reply.substr(at, reply.find("\r\n", at) - at);
    EXPECT_NE(cookieLine.find("; Path=/; HttpOnly; SameSite=Lax"), std::string::npos);
    std::string id = cookieLine.substr(25, cookieLine.find(';') - 25);
    EXPECT_EQ(id[0], 's');

    std::string next = webtest::Exchange(server->Port(),
                                         "GET / HTTP/1.0\r\nCookie: other=1; orvanta_sess=" + id + "\r\n\r\n");
    EXPECT_NE(next.find("user=a&b=c d;session=1"), std::string::npos) << next;
    std::string refused = webtest::Exchange(server->Port(), "GET / HTTP/1.0\r\nCookie: orvanta_sess=../" + id + "\r\n\r\n");
    EXPECT_NE(refused.find("session=0"), std::string::npos) << refused;
}

TEST_F(WebServerTest, SessionAttemptsOverTheLimitRefuseGuessesButServeRealSessions) {
    std::string reply = webtest::Exchange(server->Port(), "GET /login?user=u HTTP/1.0\r\n\r\n");
    size_t at = reply.find("orvanta_sess=") + 13;
    std::string id = reply.substr(at, reply.find(';', at) - at);
    // Each new unknown id counts one attempt (a trusted address may make five times 35);
    // one stale id sent again and again counts once.
    LWebRateTablesReset();
    for (int i = 0; i < 40; i++)
        webtest::Exchange(server->Port(), "GET / HTTP/1.0\r\nCookie: orvanta_sess=sstale\r\n\r\n");
    std::string kept = webtest::Exchange(server->Port(), "GET / HTTP/1.0\r\nCookie: orvanta_sess=" + id + "\r\n\r\n");
    EXPECT_NE(kept.find("session=1"), std::string::npos) << kept;
    LWebRateTablesReset();
    for (int i = 0; i < 36; i++)
        webtest::Exchange(server->Port(),
                          "GET / HTTP/1.0\r\nCookie: orvanta_sess=sunknown" + std::to_string(i) + "\r\n\r\n");
    log.Clear();
    // Blocked, the address's guesses go on without a session; its real session does not.
    std::string guessed = webtest::Exchange(server->Port(), "GET / HTTP/1.0\r\nCookie: orvanta_sess=sunknown99\r\n\r\n");
    EXPECT_NE(guessed.find("session=0"), std::string::npos) << guessed;
    EXPECT_TRUE(log.Contains("[30] IPRateLimit: セッションログインを試みる回数が制限を超えました。IPをブロック 127.0.0.1"));
    std::string served = webtest::Exchange(server->Port(), "GET / HTTP/1.0\r\nCookie: orvanta_sess=" + id + "\r\n\r\n");
    EXPECT_NE(served.find("user=u;session=1"), std::string::npos) << served;
}

// A download's name and type never end a header line, and the name reaches browsers that
// read only "filename" in an ASCII form.
TEST_F(WebServerTest, DownloadsKeepTheirHeaderWhole) {
    struct Case {
        const char* query;
        const char* disposition;
    } cases[] = {
        {"name=r%22%0D%0A.csv", "attachment; filename=\"r___.csv\"; filename*=UTF-8''r%22%0D%0A.csv"},
        {"name=%E8%A6%8B%E7%A9%8D.csv&inline=1", "inline; filename=\"__.csv\"; filename*=UTF-8''%E8%A6%8B%E7%A9%8D.csv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(webtest::Exchange(server->Port(), std::string("GET /download?") + c.query + " HTTP/1.0\r\n\r\n"),
                  std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Type: text/csvX: 1\r\n"
                              "Content-Disposition: ") +
                      c.disposition +
                      "\r\nCache-Control: private, no-store\r\nExpires: Sun, 01 Jan 2012 00:00:01 GMT\r\n"
                      "Connection: close\r\n\r\na,b\n")
            << c.query;
    }
}

TEST_F(WebServerTest, RedirectsAndLangFiles) {
    EXPECT_EQ(webtest::Exchange(server->Port(), "GET /redirect?to=%2Flogon%0D%0ASet-Cookie:+x=1 HTTP/1.0\r\n\r\n"),
              "HTTP/1.1 302 Found\r\nLocation: /logonSet-Cookie: x=1\r\nContent-Length: 0\r\n\r\n");

    std::string lang = server->Dir().Sub("Lang");
    mkdir(lang.c_str(), 0700);
    ASSERT_TRUE(testsupport::WriteFile(lang + "/strings.js", "var s;"));
    ASSERT_TRUE(testsupport::WriteFile(server->Dir().Sub("passwd"), "secret"));
    LWebSetLangFolderOverride(lang.c_str());
    std::string served = webtest::Exchange(server->Port(), "GET /_webscriptlxamapdownload?file=x%2Fstrings.js HTTP/1.0\r\n\r\n");
    EXPECT_NE(served.find("Content-Type: text/javascript"), std::string::npos) << served;
    EXPECT_EQ(served.substr(served.size() - 6), "var s;");
    for (const char* file : {"..%2Fpasswd", "..", "", "..%5Cpasswd"}) {
        std::string reply = webtest::Exchange(
            server->Port(), std::string("GET /_webscriptlxamapdownload?file=") + file + " HTTP/1.0\r\n\r\n");
        EXPECT_EQ(reply, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n") << file;
    }
    LWebSetLangFolderOverride(nullptr);
}

// A waiting thread that accepted a connection and is still admitting it is off the
// list of waiting threads but keeps its wake-up slot: a thread whose connection ends
// meanwhile must not park beyond the slots (it ends instead), nor may stopping lose
// the admitted connection.
TEST(ParkedConnectionsTest, AThreadAdmittingItsConnectionKeepsItsSlot) {
    int listening = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    struct sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof local;
    ASSERT_EQ(bind(listening, reinterpret_cast<struct sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(listen(listening, 8), 0);
    getsockname(listening, reinterpret_cast<struct sockaddr*>(&local), &size);

    LWebParkedConnections parked;
    parked.SetSocket(listening);
    std::atomic<bool> admitting{false}, release{false};
    parked.admit = [&](LWebConnection* connection, int* holder, const struct sockaddr_in& from) {
        admitting = true;
        while (!release) usleep(1000);
        LWebParkedConnections::Prepare(connection, LWebPeer{from.sin_addr.s_addr}, holder, "", LWebConnectionTimeouts());
        return true;
    };
    constexpr size_t kSlots = LWebParkedConnections::kMaxParked;
    std::vector<std::unique_ptr<LWebConnection>> connections;
    std::vector<std::thread> threads;
    std::atomic<int> served{0}, ended{0};
    auto park = [&] {
        LWebConnection* connection = connections.emplace_back(new LWebConnection(LWebPeer(), "", {})).get();
        threads.emplace_back([&, connection] { (parked.Wait(connection) ? served : ended)++; });
    };
    for (size_t i = 0; i < kSlots; i++) park();
    ASSERT_TRUE(Until([&] { return parked.Count() == kSlots; }));

    webtest::Client client(ntohs(local.sin_port));
    ASSERT_TRUE(Until([&] { return admitting.load(); }));
    EXPECT_EQ(parked.Count(), kSlots - 1);
    park();
    ASSERT_TRUE(Until([&] { return ended == 1 || parked.Count() == kSlots; }));
    EXPECT_EQ(ended, 1) << "every slot is held: the newcomer ends";
    EXPECT_EQ(parked.Count(), kSlots - 1);

    release = true;
    EXPECT_TRUE(Until([&] { return served == 1; }));
    parked.Stop();
    for (auto& connection : connections) connection->RequestStop();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(served, 1);
    EXPECT_EQ(ended, int(kSlots));
    EXPECT_EQ(parked.Count(), 0u);
    parked.SetSocket(-1);
    close(listening);
}

}  // namespace
