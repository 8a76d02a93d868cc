// Rate limits with an injected clock: the counts at which addresses are refused, the
// aging of the windows, trust, bot penalties and bucket take-over.
#include <gtest/gtest.h>
#include <arpa/inet.h>

#include <chrono>
#include <string>
#include <thread>

#include "WebTestSupport.h"
#include "framework/web/LWebRateTable.h"

namespace {

uint32_t g_now = 0;
uint32_t TestClock(void*) { return g_now; }

class RateTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 1000000;
        LWebRateSetClock(TestClock, nullptr);
        LWebRateTablesReset();
    }
    void TearDown() override {
        LWebRateSetClock(nullptr, nullptr);
        LWebRateSetLimitFactor(1);
        LWebRateTablesReset();
    }
    static bool Connect(uint32_t address) { return Connect(At(address)); }
    static bool Connect(const LWebPeer& peer) {
        return LWebRateLimitCheck(LWebConnectionTable(), peer, kWebConnectionShortLimit, kWebConnectionLongLimit);
    }
    // A client elsewhere: its address alone.
    static LWebPeer At(uint32_t address) { return LWebPeer{address}; }
    // Connections until the first refusal; 0 when none of max was refused.
    static int FirstRefusal(uint32_t address, int max) {
        for (int i = 1; i <= max; i++)
            if (Connect(address)) return i;
        return 0;
    }
    const uint32_t address = inet_addr("203.0.113.7");
};

TEST_F(RateTableTest, ConnectionLimitsPlainAndTrusted) {
    EXPECT_EQ(FirstRefusal(address, 500), 76);
    EXPECT_TRUE(Connect(address));
    const uint32_t trusted = inet_addr("198.51.100.9");
    LWebMarkTrusted(LWebConnectionTable(), At(trusted));
    EXPECT_EQ(FirstRefusal(trusted, 1000), 376);
    // Refused connections are not counted: hammering (a flood from another user of the
    // same address) does not keep the address refused beyond what was let in.
    for (int i = 0; i < 1000; i++) Connect(address);
    LWebRateRecord* record = LWebConnectionTable().FindExisting(At(address));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->shortCount, kWebConnectionShortLimit);
    EXPECT_EQ(record->longCount, kWebConnectionShortLimit);
    g_now += kWebRateShortWindowMs;
    EXPECT_FALSE(Connect(address));
}

TEST_F(RateTableTest, WindowsAge) {
    for (int i = 0; i < 60; i++) Connect(address);
    g_now += 35000;
    EXPECT_FALSE(Connect(address));
    LWebRateRecord* record = LWebConnectionTable().FindExisting(At(address));
    EXPECT_EQ(record->shortCount, 31u);
    EXPECT_EQ(record->shortStart, 1000000u + 30000u);

    // A refused address that stays silent 90 s is free at its next connection.
    const uint32_t other = inet_addr("203.0.113.8");
    EXPECT_EQ(FirstRefusal(other, 100), 76);
    g_now += 90000;
    EXPECT_FALSE(Connect(other));
    EXPECT_EQ(LWebConnectionTable().FindExisting(At(other))->shortCount, 1u);
}

TEST_F(RateTableTest, LongWindowLimit) {
    LWebRateTable& table = LWebConnectionTable();
    int refusedAt = 0;
    // 35 connections every 31 s keep the halved short count at or below 70; the long
    // window (12 hours) stops them at its 3001st connection.
    for (int burst = 0; burst < 100 && !refusedAt; burst++) {
        for (int i = 0; i < 35; i++)
            if (Connect(address)) {
                refusedAt = burst * 35 + i + 1;
                break;
            }
        g_now += 31000;
    }
    EXPECT_EQ(refusedAt, 3001);
    EXPECT_LE(table.FindExisting(At(address))->longCount, 8 * kWebConnectionLongLimit);
    // Three long windows later the address is free again.
    g_now += 3 * kWebRateLongWindowMs;
    EXPECT_FALSE(Connect(address));
}

TEST_F(RateTableTest, SessionAndLogonChecksCountSeparately) {
    LWebRateTable& sessions = LWebSessionTable();
    EXPECT_FALSE(LWebSessionAttemptLimit(sessions, At(address), kWebSessionShortLimit, kWebSessionLongLimit));
    EXPECT_EQ(sessions.FindExisting(At(address)), nullptr);  // a check makes no record
    for (int i = 0; i < 35; i++) LWebRateCountAttempt(sessions, At(address));
    EXPECT_FALSE(LWebSessionAttemptLimit(sessions, At(address), kWebSessionShortLimit, kWebSessionLongLimit));
    LWebRateCountAttempt(sessions, At(address));
    EXPECT_TRUE(LWebSessionAttemptLimit(sessions, At(address), kWebSessionShortLimit, kWebSessionLongLimit));

    webtest::LogCapture log;
    for (int i = 0; i < 6; i++) {
        EXPECT_FALSE(LWebLogonAttemptLimit(At(address)));
        LWebRateCountAttempt(LWebLogonTable(), At(address));  // a wrong password
    }
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(LWebLogonAttemptLimit(At(address)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_TRUE(log.Contains("[30] IPRateLimit: ログインを試みる回数が制限を超えました。IPをブロック 203.0.113.7"));
    // The logon table never trusts: a session does not lift it.
    LWebMarkTrusted(LWebSessionTable(), At(address));
    EXPECT_TRUE(LWebLogonAttemptLimit(At(address)));
    g_now += 90000;
    EXPECT_FALSE(LWebLogonAttemptLimit(At(address)));
}

TEST_F(RateTableTest, BotPenaltyRefusesAfterThreeProbes) {
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(Connect(address));
        LWebPenaliseIp(LWebConnectionTable(), At(address));
    }
    EXPECT_TRUE(Connect(address));
}

TEST_F(RateTableTest, SeventeenthAddressOfABucketTakesTheOldestRecord) {
    // Same lowest byte: one bucket.
    uint32_t addresses[17];
    for (int i = 0; i < 17; i++) {
        addresses[i] = inet_addr(("10.0.0." + std::to_string(i + 1)).c_str()) & 0x00FFFFFFu;
        addresses[i] |= (uint32_t)(i + 1) << 24;
        g_now += 10;
        Connect(addresses[i]);
    }
    LWebRateTable& table = LWebConnectionTable();
    EXPECT_EQ(table.FindExisting(At(addresses[0])), nullptr);
    for (int i = 1; i < 17; i++) EXPECT_NE(table.FindExisting(At(addresses[i])), nullptr) << i;
}

TEST_F(RateTableTest, BlockedAddressKeepsItsRecordAgainstNewcomers) {
    const uint32_t bot = inet_addr("10.0.0.200");
    for (int i = 0; i < 3; i++) LWebPenaliseIp(LWebConnectionTable(), At(bot));
    ASSERT_TRUE(Connect(bot));
    // Seventeen other addresses of the same bucket each connect once.
    for (int i = 0; i < 17; i++) {
        g_now += 10;
        uint32_t other = (bot & 0x00FFFFFFu) | (uint32_t)(i + 1) << 24;
        EXPECT_FALSE(Connect(other)) << i;
    }
    EXPECT_TRUE(Connect(bot));
    // Its window over, the record may go to another address again.
    g_now += kWebRateShortStaleMs + 1;
    for (int i = 0; i < 16; i++) Connect((bot & 0x00FFFFFFu) | (uint32_t)(i + 100) << 24);
    EXPECT_EQ(LWebConnectionTable().FindExisting(At(bot)), nullptr);
}

// Every local user reaches the server from 127.0.0.1: each user is counted on its own,
// and so is a local connection whose user was not learnt, never with the owner.
TEST_F(RateTableTest, LocalUsersAtOneAddressAreCountedApart) {
    const uint32_t loopback = htonl(0x7F000001u);
    const LWebPeer owner{loopback, 1000, true}, other{loopback, 1001, true}, unknown{loopback, kWebPeerNoUser, true};
    for (int i = 0; i < 3; i++) LWebPenaliseIp(LWebConnectionTable(), other);
    for (int i = 0; i < 6; i++) LWebRateCountAttempt(LWebLogonTable(), unknown);
    EXPECT_TRUE(Connect(other));
    EXPECT_FALSE(Connect(owner));
    EXPECT_FALSE(Connect(unknown));
    EXPECT_TRUE(LWebLogonAttemptLimit(unknown));
    EXPECT_FALSE(LWebLogonAttemptLimit(owner));
    EXPECT_FALSE(LWebLogonAttemptLimit(other));
    // A session of the owner's trusts the owner alone.
    LWebMarkTrusted(LWebConnectionTable(), owner);
    EXPECT_TRUE(LWebConnectionTable().IsTrusted(owner));
    EXPECT_FALSE(LWebConnectionTable().IsTrusted(other));
    EXPECT_FALSE(LWebConnectionTable().IsTrusted(At(loopback)));
}

TEST_F(RateTableTest, LimitFactorScalesEveryLimit) {
    LWebRateSetLimitFactor(2);
    EXPECT_EQ(FirstRefusal(address, 500), 151);
}

TEST_F(RateTableTest, ListenerClosesTheSeventySixthConnection) {
    webtest::LogCapture log;
    webtest::Server server;
    for (int i = 0; i < 75; i++) {
        webtest::Client client(server.Port());
        ASSERT_TRUE(client.Send("GET /x HTTP/1.1\r\nConnection: close\r\n\r\n"));
        ASSERT_EQ(client.ReadToEnd().rfind("HTTP/1.1 404", 0), 0u) << i;
    }
    EXPECT_FALSE(log.Contains("IPRateLimit"));
    webtest::Client refused(server.Port());
    refused.Send("GET /x HTTP/1.1\r\n\r\n");
    EXPECT_EQ(refused.ReadToEnd(), "");
    EXPECT_TRUE(log.Contains("[30] IPRateLimit: HTTP接続が制限を超えました。IPをブロック 127.0.0.1"));
    // Trusted (a session loaded from this address): refused only after 375.
    LWebRateTablesReset();
    LWebMarkTrusted(LWebConnectionTable(), webtest::OwnPeer(INADDR_LOOPBACK));
    int served = 0;
    for (int i = 0; i < 376; i++) {
        webtest::Client client(server.Port());
        client.Send("GET /x HTTP/1.1\r\nConnection: close\r\n\r\n");
        if (!client.ReadToEnd().empty()) served++;
    }
    EXPECT_EQ(served, 375);
}

}  // namespace
