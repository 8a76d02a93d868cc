// The engine link: frames, the engine's pipe server and request handling, and the
// application's proxy, over a real local socket in a temporary home.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LMainLoop.h"
#include "framework/core/LStandardFolders.h"
#include "framework/web/LApiCommandLine.h"
#include "framework/web/LEngineProxy.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LNamedPipe.h"
#include "framework/web/LWebletEngine.h"
#include "support/TempDir.h"

namespace {

// How long a test waits for something the engine's threads do: generous for a loaded
// machine under the sanitizers, since only a failing test waits it out.
constexpr int kWaitMs = 30000;

// One frame as a client reads it. The payload is empty both for a zero length and for a frame that
// carries a value, whose number then stays in header.length.
struct Message {
    LEngineHeader header;
    std::string payload;
};

// Loops because a stream socket may hand over a frame in pieces. The time-out starts afresh at
// each poll, so it bounds the silence between pieces, not the whole read. After a false result
// some bytes may already be taken, and the stream can no longer be read frame by frame.
bool ReadExact(int fd, void* data, size_t n, int timeoutMs) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, timeoutMs) <= 0) return false;
        ssize_t got = recv(fd, p, n, 0);
        if (got <= 0) {
            if (got < 0 && errno == EAGAIN) continue;
            return false;
        }
        p += got;
        n -= size_t(got);
    }
    return true;
}

bool ReadMessage(int fd, Message& out, int timeoutMs = kWaitMs) {
    uint8_t bytes[kEngineHeaderSize];
    if (!ReadExact(fd, bytes, sizeof bytes, timeoutMs) || !LEngineHeaderDecode(bytes, out.header)) return false;
    // With the value flag set, length is a number and no bytes follow; waiting for them would run
    // into the time-out.
    out.payload.assign(LEngineHeaderHasPayload(out.header) ? out.header.length : 0, '\0');
    return out.payload.empty() || ReadExact(fd, out.payload.data(), out.payload.size(), timeoutMs);
}

// The length is given apart from the payload, so a test can announce more bytes than it sends, or
// pass a value. A failed ASSERT leaves only this helper, not the test calling it. MSG_NOSIGNAL
// turns a write to a closed peer into an error instead of a SIGPIPE that would end the test
// program.
void SendRaw(int fd, uint16_t kind, uint32_t code, uint32_t length, uint32_t sequence, const std::string& payload = "") {
    LEngineHeader h;
    h.kind = kind;
    h.code = code;
    h.length = length;
    h.sequence = sequence;
    uint8_t bytes[kEngineHeaderSize];
    LEngineHeaderEncode(h, bytes);
    std::string all(reinterpret_cast<char*>(bytes), sizeof bytes);
    all += payload;
    ASSERT_EQ(send(fd, all.data(), all.size(), MSG_NOSIGNAL), ssize_t(all.size()));
}

// Closed by the peer: a read gives end of file within the time.
bool PeerClosed(int fd, int timeoutMs = kWaitMs) {
    // A waiting byte makes recv return 1 and the answer false, so replies still due must be read
    // before asking this.
    char c;
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, timeoutMs) <= 0) return false;
    // A peer that closes with our bytes still unread resets the connection instead of
    // ending it: both mean it is gone.
    ssize_t n = recv(fd, &c, 1, 0);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

// RelayRequest is a free function without an engine argument and finds the engine here;
// StartEngine sets it before the engine can take a request.
LWebletEngine* g_testEngine = nullptr;
std::atomic<int> g_lastRequestLength{-1};
void RelayRequest(int code, const void* data, size_t length) {
    // Stored before the broadcast, so a test that has received the notification can rely on
    // finding this request's length here.
    g_lastRequestLength = int(length);
    // Null data means length is a value: a value of 5 is recorded above as 5 but broadcast with
    // length 0, since there are no bytes to read.
    g_testEngine->Broadcast(uint32_t(code), data, data ? length : 0);
}

// An engine on the temporary home's engine pipe whose messages a pump thread handles
// (the service's main thread in the program).
class EngineFixture : public ::testing::Test {
protected:
    // The home member already exists when this runs; the cached folder path is reset before the
    // engine starts, so that the pipe path is worked out for this test's home and not an earlier
    // one.
    void SetUp() override {
        LSharedFolderPathCachedReset();
        StartEngine();
    }
    // A test that closes a client itself must also take it out of fds: the same number would be
    // closed twice here, and by then it may belong to another descriptor.
    void TearDown() override {
        StopEngine();
        for (int fd : fds) close(fd);
    }
    // The pipe name and the request handler are set before Start, and the pump begins once the
    // engine listens, so a client that connects afterwards finds both ready. The restart test
    // calls this a second time on the same home.
    void StartEngine() {
        engine = new LWebletEngine();
        g_testEngine = engine;
        engine->SetPipeName(kEnginePipeName);
        engine->onRequest = RelayRequest;
        engine->Start(20);
        ASSERT_TRUE(engine->WaitListening(kWaitMs));
        pumping = true;
        pump = std::thread([this] {
            // The wait is bounded so that the loop sees pumping turn false even when no message
            // arrives; otherwise the join in StopEngine could hang.
            while (pumping)
                if (engine->MessageSignal().Wait(20)) engine->HandlePendingClients();
        });
    }
    // The pump uses the engine pointer, so it is joined before the delete. The null check lets a
    // test stop the engine early and TearDown call this again.
    void StopEngine() {
        if (!engine) return;
        pumping = false;
        pump.join();
        delete engine;
        engine = nullptr;
    }
    // A connection may succeed before the engine has counted the client, so tests that depend on
    // the count or on a broadcast call WaitClients next.
    int Client() {
        int fd = LNamedPipe::Connect(kEnginePipeName);
        EXPECT_GE(fd, 0);
        fds.push_back(fd);
        return fd;
    }
    // Looks for exactly n clients every 10 ms, for about 30 seconds. It suits counts that settle:
    // one passing through n between two looks is missed.
    bool WaitClients(size_t n) {
        for (int i = 0; i < kWaitMs / 10; i++) {
            if (engine->ClientCount() == n) return true;
            usleep(10000);
        }
        return engine->ClientCount() == n;
    }

    testsupport::ScopedUserHome home;
    LWebletEngine* engine = nullptr;
    std::thread pump;
    std::atomic<bool> pumping{false};
    std::vector<int> fds;
};

}  // namespace

TEST(EngineFrame, HeaderRoundTripAndCaps) {
    LEngineHeader h;
    h.kind = kEngineKindRequestData;
    h.code = kEngineCodeVersion;
    h.length = 7;
    h.sequence = 0xA1B2C3D4;
    uint8_t bytes[kEngineHeaderSize];
    LEngineHeaderEncode(h, bytes);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    // The sequence starts at byte 12 with its low byte first, so 0xA1B2C3D4 puts 0xD4 there.
    EXPECT_EQ(bytes[12], 0xD4);
    LEngineHeader back;
    ASSERT_TRUE(LEngineHeaderDecode(bytes, back));
    EXPECT_EQ(back.kind, h.kind);
    EXPECT_EQ(back.code, h.code);
    EXPECT_EQ(back.length, h.length);
    EXPECT_EQ(back.sequence, h.sequence);
    // One changed byte in the leading mark is enough for the decoder to refuse the header.
    bytes[0] = 0x35;
    EXPECT_FALSE(LEngineHeaderDecode(bytes, back));

    h.length = kEngineMaxPayload + 1;
    EXPECT_FALSE(LEngineHeaderPayloadAllowed(h));
    h.kind |= kEngineKindValueFlag;  // a value, no payload: any size is fine
    EXPECT_TRUE(LEngineHeaderPayloadAllowed(h));
    EXPECT_FALSE(LEngineHeaderHasPayload(h));
}

TEST(EngineFrame, LogRecordBuildAndSplit) {
    char buffer[64];
    uint32_t first = 0;
    size_t length = LEngineLogRecordBuild("12:34:56", "abc", buffer, sizeof buffer, &first);
    // Each part keeps its terminator: 8 + 1 bytes of time and 3 + 1 of text make 13, and the text
    // starts at offset 9.
    EXPECT_EQ(length, 13u);
    EXPECT_EQ(first, 9u);
    const char* time;
    const char* text;
    ASSERT_TRUE(LEngineLogRecordSplit(buffer, length, first, &time, &text));
    EXPECT_STREQ(time, "12:34:56");
    EXPECT_STREQ(text, "abc");

    // Offsets out of range are clamped rather than read past the payload.
    struct Case { uint32_t offset; const char* time; const char* text; } cases[] = {
        {0, "", "bcd"}, {99, "ab", "d"}, {2, "a", "cd"}};
    // The results match an offset held between 1 and length - 1, with the byte before it turned
    // into the time's terminator. For 4 bytes, 0 becomes 1 and leaves "" and "bcd"; 99 becomes 3
    // and leaves "ab" and "d". Each round needs a fresh array because the split cuts the buffer in
    // place.
    for (const Case& c : cases) {
        char p[8] = "abcd";
        ASSERT_TRUE(LEngineLogRecordSplit(p, 4, c.offset, &time, &text));
        EXPECT_STREQ(time, c.time) << c.offset;
        EXPECT_STREQ(text, c.text) << c.offset;
    }
    char one[2] = "x";
    // A single byte leaves no valid offset between 1 and length - 1, so the record is refused.
    EXPECT_FALSE(LEngineLogRecordSplit(one, 1, 1, &time, &text));
}

TEST(EngineFrame, PeerOfAnotherUserIsRefused) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(LNamedPipe::PeerIsUser(pair[0], geteuid()));
    // Both ends of the pair belong to this process, so asking for the next user id plays the part
    // of a foreign peer without needing a second account.
    EXPECT_FALSE(LNamedPipe::PeerIsUser(pair[0], geteuid() + 1));
    close(pair[0]);
    close(pair[1]);
    // A descriptor whose peer cannot be determined counts as refused.
    EXPECT_FALSE(LNamedPipe::PeerIsUser(-1, geteuid()));
}

TEST(ApiCommandLine, Table) {
    struct Case { std::vector<const char*> args; bool handled; int result; const char* reply; } cases[] = {
        {{"-version"}, true, 0, "12.17"},
        {{"-testapi", "x"}, true, 0, "APIテスト完了[x]。"},
        {{"-testapi"}, true, -1, "APIテスト失敗（データ無し）。"},
        {{}, true, -2, "コマンドが指定されていません。"},
        {{"-other"}, false, 0, ""},
    };
    // Reply and result are reset for each row, so the "-other" row shows that an unknown command
    // leaves an empty reply and a zero result. No arguments at all still counts as handled, with
    // -2.
    for (const Case& c : cases) {
        char reply[kApiReplySize] = "";
        int result = 0;
        EXPECT_EQ(HandleApiCommandLine(int(c.args.size()), c.args.data(), reply, &result), c.handled);
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(reply, c.reply);
    }
}

TEST_F(EngineFixture, SocketFileIsPrivate) {
    struct stat st;
    ASSERT_EQ(stat(engine->GetPipePath(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EngineFixture, VersionAliveAndUnknownRequests) {
    int fd = Client();
    Message m;
    SendRaw(fd, kEngineKindRequestData, kEngineCodeVersion, 0, 7);
    ASSERT_TRUE(ReadMessage(fd, m));
    EXPECT_EQ(m.header.kind, kEngineKindReply);
    EXPECT_EQ(m.header.code, 1u);
    EXPECT_EQ(m.header.sequence, 7u);
    // The payload includes the terminator, 7 + 1 bytes, so the expected string is built with an
    // explicit length of 8.
    EXPECT_EQ(m.payload, std::string("12.17JP", 8));

    // An unknown code still gets a reply, with code 0. Its three payload bytes must be consumed
    // too, or the next request on this connection would be read from the middle of "abc".
    SendRaw(fd, kEngineKindRequestData, 0x1234567, 3, 8, "abc");
    ASSERT_TRUE(ReadMessage(fd, m));
    EXPECT_EQ(m.header.code, 0u);
    EXPECT_EQ(m.header.length, 0u);
    EXPECT_EQ(m.header.sequence, 8u);

    SendRaw(fd, kEngineKindRequestResult, kEngineCodeAlive, 0, 9);
    ASSERT_TRUE(ReadMessage(fd, m));
    EXPECT_EQ(m.header.code, 1u);
    SendRaw(fd, kEngineKindRequestResult, kEngineCodeConnect, 0, 10);
    ASSERT_TRUE(ReadMessage(fd, m));
    EXPECT_EQ(m.header.code, 0u);
}

TEST_F(EngineFixture, ClientsBeyondTheCapAreClosedAndTheOthersServed) {
    EXPECT_EQ(engine->maxClients.load(), kEngineMaxClients);
    engine->maxClients = 3;
    int a = Client(), b = Client(), c = Client();
    // All three must be counted before the fourth connects, or it would be uncertain which one
    // goes over the cap.
    ASSERT_TRUE(WaitClients(3));
    int over = Client();
    EXPECT_TRUE(PeerClosed(over));
    Message m;
    for (int fd : {a, b, c}) {
        SendRaw(fd, kEngineKindRequestResult, kEngineCodeAlive, 0, 5);
        ASSERT_TRUE(ReadMessage(fd, m));
        EXPECT_EQ(m.header.code, 1u);
    }
    // A slot that frees is taken again.
    close(a);
    fds.erase(fds.begin());
    ASSERT_TRUE(WaitClients(2));
    // The freed client's threads are waited for apart from the client count, for up to about 10
    // seconds. Running out of time is not a failure here; the request below decides.
    for (int i = 0; i < 1000 && engine->ClientThreadCount() > 2; i++) usleep(10000);
    int again = Client();
    SendRaw(again, kEngineKindRequestResult, kEngineCodeAlive, 0, 6);
    ASSERT_TRUE(ReadMessage(again, m));
    EXPECT_EQ(m.header.sequence, 6u);
}

TEST_F(EngineFixture, RequestReachesEveryClientAsNotification) {
    int a = Client(), b = Client();
    // A broadcast goes to the clients known at that moment, so both must be counted before the
    // request is sent. The sender hears its own request as well.
    ASSERT_TRUE(WaitClients(2));
    SendRaw(a, kEngineKindRequest, kEngineCodeSettingsChanged, 2, 1, "hi");
    for (int fd : {a, b}) {
        Message m;
        ASSERT_TRUE(ReadMessage(fd, m));
        EXPECT_EQ(m.header.kind, kEngineKindNotification);
        EXPECT_EQ(m.header.code, kEngineCodeSettingsChanged);
        EXPECT_EQ(m.payload, "hi");
    }
    // A value in place of a payload reaches the handler as the length, with no data.
    SendRaw(a, kEngineKindRequest | kEngineKindValueFlag, 77, 5, 2);
    Message m;
    // Receiving this also orders the check of g_lastRequestLength below, since RelayRequest stores
    // the length before it broadcasts.
    ASSERT_TRUE(ReadMessage(b, m));
    EXPECT_EQ(m.header.code, 77u);
    EXPECT_EQ(m.header.length, 0u);
    EXPECT_EQ(g_lastRequestLength.load(), 5);
}

TEST_F(EngineFixture, LogRecordsSplitIntoTimeAndText) {
    int fd = Client();
    ASSERT_TRUE(WaitClients(1));
    engine->PipeServerBroadcast("12:00:00", "abc", 1);
    // Read raw rather than through ReadMessage, to pin down the layout on the wire: 16 header
    // bytes, then 8 + 1 of time and 3 + 1 of text.
    uint8_t bytes[kEngineHeaderSize + 13];
    ASSERT_TRUE(ReadExact(fd, bytes, sizeof bytes, kWaitMs));
    uint32_t words[4];
    memcpy(words, bytes, sizeof words);
    // The low half is the mark 0x1234 and the upper half, 0x13, the kind. The next words are the
    // code (the last argument of the broadcast), the payload length and, in the sequence's place,
    // the offset where the text starts.
    EXPECT_EQ(words[0], 0x131234u);
    EXPECT_EQ(words[1], 1u);
    EXPECT_EQ(words[2], 13u);
    EXPECT_EQ(words[3], 9u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes) + 16, 13), std::string("12:00:00\0abc\0", 13));
}

TEST_F(EngineFixture, BadFramesDropTheClientOnly) {
    int good = Client();
    int oversized = Client(), badMagic = Client(), truncated = Client();
    ASSERT_TRUE(WaitClients(4));
    // No payload follows: the announced length, one above the cap, has to be enough to drop the
    // client.
    SendRaw(oversized, kEngineKindRequest, 1, kEngineMaxPayload + 1, 1);
    EXPECT_TRUE(PeerClosed(oversized));
    // The remaining bytes are zero and fill a whole header, so the engine judges the mark instead
    // of waiting for more.
    const char junk[16] = {0x35, 0x12};
    send(badMagic, junk, sizeof junk, MSG_NOSIGNAL);
    EXPECT_TRUE(PeerClosed(badMagic));
    // A header whose payload never comes: the engine gives up on it after its wait.
    engine->payloadTimeoutMs = 100;
    // Only 5 of the 100 announced bytes are sent, so the engine is left waiting for the other 95.
    SendRaw(truncated, kEngineKindRequest, 1, 100, 1, "short");
    EXPECT_TRUE(PeerClosed(truncated));
    ASSERT_TRUE(WaitClients(1));
    Message m;
    SendRaw(good, kEngineKindRequestResult, kEngineCodeAlive, 0, 3);
    ASSERT_TRUE(ReadMessage(good, m));
    EXPECT_EQ(m.header.code, 1u);
}

TEST_F(EngineFixture, StalledClientIsCutOffWithoutHoldingUpSenders) {
    int stalled = Client(), reader = Client();
    ASSERT_TRUE(WaitClients(2));
    // A small receive buffer makes the stalled connection back up after fewer records.
    int small = 4096;
    setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // Far more log records than the stalled client's queue holds: every call returns
    // without waiting for it (a web thread writing a log line), and it is cut off. The
    // reader takes each batch before the next is sent, so its own queue never fills
    // however slowly this machine runs the threads; only the stalled client overflows.
    std::string line(200, 'x');
    constexpr int kBatch = 100, kMostRecords = 20000;
    // Ends as soon as the engine drops the stalled client. Each record takes 16 + 9 + 201 = 226
    // bytes, so the limit of 20000 records is about 4.5 MB.
    for (int sent = 0; sent < kMostRecords && engine->ClientCount() > 1; sent += kBatch) {
        for (int i = 0; i < kBatch; i++) engine->PipeServerBroadcast("12:00:00", line.c_str(), 0);
        for (int i = 0; i < kBatch; i++) {
            Message m;
            ASSERT_TRUE(ReadMessage(reader, m)) << sent + i;
            ASSERT_EQ(m.header.kind, kEngineKindLogRecord);
        }
    }
    EXPECT_TRUE(WaitClients(1));
    Message m;
    SendRaw(reader, kEngineKindRequestResult, kEngineCodeAlive, 0, 9);
    do {
        ASSERT_TRUE(ReadMessage(reader, m));
    } while (m.header.kind != kEngineKindReply);
    EXPECT_EQ(m.header.sequence, 9u);
}

TEST_F(EngineFixture, SlowPayloadDoesNotHoldTheMainThread) {
    int slow = Client(), other = Client();
    ASSERT_TRUE(WaitClients(2));
    // A payload announced and sent a few bytes at a time: only that client waits on it.
    SendRaw(slow, kEngineKindRequest, 1, 1000, 1, "some");
    Message m;
    SendRaw(other, kEngineKindRequestResult, kEngineCodeAlive, 0, 5);
    ASSERT_TRUE(ReadMessage(other, m));
    EXPECT_EQ(m.header.sequence, 5u);
    // Stopping the engine does not wait for the slow client either.
    StopEngine();
    // This client was never sent a reply, so the end of the connection is the first thing it can
    // read.
    EXPECT_TRUE(PeerClosed(slow));
}

TEST_F(EngineFixture, StopCodeEndsTheEngineAndRemovesTheSocket) {
    int fd = Client();
    Message m;
    SendRaw(fd, kEngineKindRequestResult, kEngineCodeStop, 0, 4);
    // The reply comes while the engine still exists: the stop code only makes the stop descriptor
    // readable, and the owner does the teardown.
    ASSERT_TRUE(ReadMessage(fd, m));
    EXPECT_EQ(m.header.code, 1u);
    EXPECT_EQ(LPollReadable(engine->StopDescriptor(), kWaitMs), 1);
    // Copied because StopEngine deletes the engine that supplied the path.
    std::string path = engine->GetPipePath();
    StopEngine();
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

namespace {

// The vector has no lock; it relies on notifications arriving on the test's own thread while Until
// runs the main loop.
struct Recorder : LEngineNotifyHandler {
    std::vector<int> codes;
    void OnEngineNotify(int code, const void*, size_t) override { codes.push_back(code); }
};

// Runs the main loop between looks, which WaitClients does not, so notifications can be delivered
// meanwhile. Only the pauses count towards the time: a condition that itself waits for a reply
// makes the whole wait longer.
bool Until(const std::function<bool()>& done, int ms = kWaitMs) {
    for (int i = 0; i < ms / 10; i++) {
        LMainLoopIterate(false);
        if (done()) return true;
        usleep(10000);
    }
    return done();
}

}  // namespace

TEST_F(EngineFixture, ProxiesRequestAndHearNotifications) {
    Recorder ra, rb;
    LEngineProxy a(&ra), b(&rb);
    ASSERT_TRUE(a.Connect());
    ASSERT_TRUE(b.Connect());
    char version[32] = {};
    size_t length = 0;
    EXPECT_EQ(a.SendRequestAndWait(kEngineCodeVersion, nullptr, 0, version, sizeof version, &length), 1);
    EXPECT_EQ(length, 8u);
    EXPECT_STREQ(version, "12.17JP");
    EXPECT_EQ(b.SendRequestWithReply(kEngineCodeAlive, nullptr, 0), 1);
    // Both proxies must be counted before the request, or the broadcast could miss one of them.
    ASSERT_TRUE(WaitClients(2));
    EXPECT_TRUE(a.SendRequest(kEngineCodeSettingsChanged, nullptr, 0));
    EXPECT_TRUE(Until([&] { return ra.codes.size() == 1 && rb.codes.size() == 1; }));
    EXPECT_EQ(rb.codes[0], int(kEngineCodeSettingsChanged));
}

TEST_F(EngineFixture, ProxyReconnectsAfterEngineRestart) {
    Recorder r;
    LEngineProxy proxy(&r);
    // Shortened so that the request to the stopped engine, and each failed try while the proxy
    // reconnects, ends after a second at most.
    proxy.dataTimeoutMs = 1000;
    proxy.resultTimeoutMs = 1000;
    ASSERT_TRUE(proxy.Connect());
    ASSERT_TRUE(WaitClients(1));
    StopEngine();
    EXPECT_EQ(proxy.SendRequestWithReply(kEngineCodeAlive, nullptr, 0), 0);
    StartEngine();
    // The receive thread finds the new engine by itself: a request is answered again.
    ASSERT_TRUE(Until([&] { return proxy.SendRequestWithReply(kEngineCodeAlive, nullptr, 0) == 1; }));
    char version[16] = {};
    size_t length = 0;
    EXPECT_EQ(proxy.SendRequestAndWait(kEngineCodeVersion, nullptr, 0, version, sizeof version, &length), 1);
    EXPECT_STREQ(version, "12.17JP");
}

TEST(EngineProxy, StaleReplyIsIgnored) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    LStringShortTemplate<char> path;
    LNamedPipe::GetPath(kEnginePipeName, path);
    // The test listens on the engine's own pipe path, so the proxy connects to the scripted server
    // thread below instead of a real engine.
    int listener = LNamedPipe::Listen(path.GetText());
    ASSERT_GE(listener, 0);
    std::thread server([&] {
        pollfd pfd{listener, POLLIN, 0};
        poll(&pfd, 1, kWaitMs);
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        for (int round = 0; round < 2; round++) {
            Message m;
            if (!ReadMessage(fd, m)) break;
            // First an answer to an older request, then (second round) the right one.
            std::string data("old");
            // One less than the request's own sequence makes this a late answer. The first round
            // sends nothing else, so the first request has to run into its time-out.
            SendRaw(fd, kEngineKindReply, 1, 3, m.header.sequence - 1, data);
            if (round == 1) SendRaw(fd, kEngineKindReply, 1, 3, m.header.sequence, "new");
        }
        close(fd);
    });
    LEngineNotifyHandlerStub stub;
    LEngineProxy proxy(&stub);
    proxy.dataTimeoutMs = 300;
    ASSERT_TRUE(proxy.Connect());
    // Marker values: an ignored reply must leave both the buffer and the length as they were.
    char buffer[8] = "keep";
    size_t length = 99;
    EXPECT_EQ(proxy.SendRequestAndWait(kEngineCodeVersion, nullptr, 0, buffer, sizeof buffer, &length), 0);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(length, 99u);
    EXPECT_EQ(proxy.SendRequestAndWait(kEngineCodeVersion, nullptr, 0, buffer, sizeof buffer, &length), 1);
    // Compared by length because the reply's three bytes carry no terminator; written over "keep"
    // they alone would read "newp".
    EXPECT_EQ(std::string(buffer, length), "new");
    server.join();
    proxy.Disconnect();
    // No engine owns this listener, so the test closes it and removes the socket file itself.
    close(listener);
    unlink(path.GetText());
}

namespace {
// Global because startEngine takes a function without arguments. Setting it to null after the
// delete lets the test see that the deletion happened.
LEngineProxy* g_doomed = nullptr;
bool DeleteTheDoomedProxy() {
    delete g_doomed;
    g_doomed = nullptr;
    return false;
}
// The count lives in the handler, which outlives the proxy, so it can still be read after the
// deletion.
struct DeletingHandler : LEngineNotifyHandler {
    int heard = 0;
    void OnEngineNotify(int, const void*, size_t) override {
        heard++;
        DeleteTheDoomedProxy();
    }
};
}  // namespace

// A quit handled while the engine starts (its progress runs the main loop) or while the
// handler runs deletes the proxy under its own notification: nothing of it is touched after.
TEST(EngineProxy, ANotificationSurvivesItsProxyBeingDeletedUnderIt) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    Recorder quiet;
    g_doomed = new LEngineProxy(&quiet);
    g_doomed->startEngine = DeleteTheDoomedProxy;
    // Called directly on a proxy that never connected, so neither an engine nor a receive thread
    // is needed. The connect code leads to startEngine, which deletes the proxy; the handler must
    // then hear nothing.
    g_doomed->OnNotifyData(kEngineCodeConnect, nullptr, 0);
    EXPECT_EQ(g_doomed, nullptr);
    EXPECT_TRUE(quiet.codes.empty());

    DeletingHandler deleting;
    g_doomed = new LEngineProxy(&deleting);
    // Here the handler itself deletes the proxy, so control returns into OnNotifyData of an object
    // that is gone. It must have been told exactly once.
    g_doomed->OnNotifyData(kEngineCodeStop, nullptr, 0);
    EXPECT_EQ(g_doomed, nullptr);
    EXPECT_EQ(deleting.heard, 1);
}
