#pragma once
// Per-client rate limits of the web server: how often a client connects, presents a
// session that does not load, and fails to log on. A client is its IPv4 address, and on
// this machine its address and local user (LWebPeer): one user's abuse is not charged
// to the others at 127.0.0.1. Three tables of one fixed layout, no allocation; a client
// elsewhere belongs to bucket (address & 63), one on this machine to the bucket of its
// address mixed with its uid. Addresses are the listener's 32-bit form (network byte
// order as stored in sockaddr_in).
// Any thread: each table has its own lock, held for one operation on one bucket.
#include <cstdint>
#include <mutex>

#include "framework/web/LWebPeer.h"

constexpr int kWebRateBuckets = 64;
constexpr int kWebRateRecordsPerBucket = 16;
constexpr int kWebRateTrustedPerBucket = 96;

constexpr uint32_t kWebRateShortWindowMs = 30000;
constexpr uint32_t kWebRateShortStaleMs = 90000;
constexpr uint32_t kWebRateLongWindowMs = 43200000;
constexpr uint32_t kWebRateLongStaleMs = 129600000;
constexpr uint32_t kWebRateRecordReuseMs = 129600000;
constexpr uint32_t kWebRateTrustedFactor = 5;
constexpr uint32_t kWebRateCapFactor = 8;

constexpr uint32_t kWebConnectionShortLimit = 75;
constexpr uint32_t kWebConnectionLongLimit = 3000;
constexpr uint32_t kWebSessionShortLimit = 35;
constexpr uint32_t kWebSessionLongLimit = 2000;
constexpr uint32_t kWebLogonShortLimit = 5;
constexpr uint32_t kWebLogonLongLimit = 25;

struct LWebRateRecord {
    uint32_t address;
    uint32_t user;
    uint32_t shortCount;
    uint32_t shortStart;
    uint32_t longCount;
    uint32_t longStart;
};

struct LWebTrustedEntry {
    uint32_t address;
    uint32_t user;
    uint32_t markedAt;
};

struct LWebRateBucket {
    LWebRateRecord records[kWebRateRecordsPerBucket];
    LWebTrustedEntry trusted[kWebRateTrustedPerBucket];
};

// The bucket of a client: (address & 63) for a client elsewhere; for one on this
// machine, the address mixed with its uid.
int LWebRateBucketOf(const LWebPeer& peer);

class LWebRateTable {
public:
    LWebRateTable() { Reset(); }
    // The table's own limits: a record over them is never taken over for another address
    // before its window ends (that would lift the block).
    LWebRateTable(uint32_t shortLimit, uint32_t longLimit) : shortLimit(shortLimit), longLimit(longLimit) { Reset(); }
    LWebRateTable(const LWebRateTable&) = delete;
    LWebRateTable& operator=(const LWebRateTable&) = delete;

    // Empties the table (every record and trusted entry zero).
    void Reset();

    // The caller holds lock for these three.
    // The client's record, taking over the stalest record of its bucket when absent;
    // null when every record of the bucket holds a client over its limit.
    LWebRateRecord* FindRecord(const LWebPeer& peer, uint32_t now);
    // The client's record or null; makes none.
    LWebRateRecord* FindExisting(const LWebPeer& peer);
    // Finds the record, ages both windows and counts one attempt in each (null as above).
    LWebRateRecord* CountShortWindow(const LWebPeer& peer, uint32_t now);
    // Whether the record is over either limit; resets a stale window, caps the count.
    static bool CheckLongWindow(LWebRateRecord* record, uint32_t shortLimit, uint32_t longLimit, uint32_t now);
    bool IsTrusted(const LWebPeer& peer) const;

    // Whether the record is over the table's limits within its windows.
    bool IsBlocked(const LWebRateRecord& record, uint32_t now) const;

    LWebRateBucket buckets[kWebRateBuckets];
    std::mutex lock;  // guards buckets
    const uint32_t shortLimit = 0;
    const uint32_t longLimit = 0;
};

// The process-wide tables; they start empty with the process.
LWebRateTable& LWebConnectionTable();
LWebRateTable& LWebSessionTable();
LWebRateTable& LWebLogonTable();
// Test seam: the tests empty the tables between cases.
void LWebRateTablesReset();

// The tables' millisecond clock: wall-clock seconds * 1000 + microseconds / 1000,
// wrapping at 2^32.
using LWebRateClock = uint32_t (*)(void* context);
uint32_t LWebRateNow();
// Test seam: the tests move the clock by hand (null restores the wall clock), and the
// tests and benchmarks multiply every limit by a factor (1 unless set).
void LWebRateSetClock(LWebRateClock clock, void* context);
void LWebRateSetLimitFactor(uint32_t factor);

// The connection table's single step: true when one more attempt would be over a limit,
// which is then not counted; otherwise counts it. A trusted client has five times the
// limits.
bool LWebRateLimitCheck(LWebRateTable& table, const LWebPeer& peer, uint32_t shortLimit, uint32_t longLimit);
// Takes back one attempt that LWebRateLimitCheck counted: the connection was closed all
// the same (at the caps), and a connection that was never served counts for nothing.
void LWebRateGiveBack(LWebRateTable& table, const LWebPeer& peer);
// Checks without counting; a client without a record is not limited.
bool LWebSessionAttemptLimit(LWebRateTable& table, const LWebPeer& peer, uint32_t shortLimit, uint32_t longLimit);
// Counts one attempt without checking.
void LWebRateCountAttempt(LWebRateTable& table, const LWebPeer& peer);
// Enters or refreshes the client among its bucket's trusted entries.
void LWebMarkTrusted(LWebRateTable& table, const LWebPeer& peer);
// The bot penalty on the client's record.
void LWebPenaliseIp(LWebRateTable& table, const LWebPeer& peer);
// The logon table's gate: when over 5 / 25, writes the trace line, counts one more
// attempt, pauses 20 ms and returns true.
bool LWebLogonAttemptLimit(const LWebPeer& peer);

// "%d.%d.%d.%d" from the lowest byte up.
void LWebFormatAddress(uint32_t address, char out[16]);
