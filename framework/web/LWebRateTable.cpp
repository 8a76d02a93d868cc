/*
 * Counts attempts per peer in a short and a long window and decides when a peer is refused. A peer
 * hashes to one bucket, whose few records and trusted marks it shares with other peers; the
 * table's lock is taken by the free functions, and the lookup and counting methods rely on it
 * being held. LWebRateLimitCheck tests and counts in one step, while LWebSessionAttemptLimit only
 * tests and leaves counting to LWebRateCountAttempt. Times are 32-bit milliseconds compared by
 * unsigned subtraction, which stays right when the clock wraps.
 */
#include "framework/web/LWebRateTable.h"

#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "framework/web/LWebHost.h"
#include "framework/web/LWebRefusedSessions.h"

namespace {

// The floors apply before the factor, so one penalty leaves a short count of at least 16 and a
// long count of at least 64.
constexpr uint32_t kPenaltyShortFloor = 4;
constexpr uint32_t kPenaltyLongFloor = 16;
constexpr uint32_t kPenaltyFactor = 4;
constexpr unsigned kLogonRefusalPauseMs = 20;

std::atomic<LWebRateClock> g_clock{nullptr};
std::atomic<void*> g_clockContext{nullptr};
std::atomic<uint32_t> g_limitFactor{1};

uint32_t WallClockMs() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Cut to 32 bits, this wraps about every 49.7 days; compare two times only by their
    // difference.
    return (uint32_t)((uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_usec / 1000u);
}

uint32_t Scaled(uint32_t limit) {
    uint64_t scaled = (uint64_t)limit * g_limitFactor.load();
    // The ceiling lets OverCapped multiply the returned limit by kWebRateCapFactor without
    // wrapping.
    return scaled > 0xFFFFFFFFu / kWebRateCapFactor ? 0xFFFFFFFFu / kWebRateCapFactor : (uint32_t)scaled;
}

LWebRateBucket& BucketOf(LWebRateTable& table, const LWebPeer& peer) { return table.buckets[LWebRateBucketOf(peer)]; }

bool Holds(const LWebRateRecord& record, const LWebPeer& peer) {
    return record.address == peer.address && record.user == peer.user;
}

// Halves at most once a call and moves the start by one window. With a window of 1000 and a count
// of 10, an age of 1500 gives a count of 5 and an age of 500; an age of 2500 also gives 5 but
// leaves 1500, so the next call halves again. From 3000 on the count is cleared.
void AgeWindow(uint32_t& count, uint32_t& start, uint32_t window, uint32_t now) {
    uint32_t age = now - start;
    if (age < window) return;
    if (age < 3 * window) {
        count /= 2;
        start += window;
    } else {
        count = 0;
        start = now;
    }
}

// Lowers a count that is over its limit to the cap, so a silent address is free
// again after three windows.
bool OverCapped(uint32_t& count, uint32_t limit) {
    if (count <= limit) return false;
    if (count > kWebRateCapFactor * limit) count = kWebRateCapFactor * limit;
    return true;
}

}  // namespace

int LWebRateBucketOf(const LWebPeer& peer) {
    // Every loopback address has the same lowest byte: one user's many keys must not
    // crowd the others' out of one bucket.
    uint32_t mixed = peer.user == kWebPeerNoUser ? peer.address : peer.address ^ peer.user;
    // The mask picks a valid bucket evenly only while kWebRateBuckets is a power of two.
    return int(mixed & (kWebRateBuckets - 1));
}

void LWebRateTable::Reset() {
    std::lock_guard<std::mutex> guard(lock);
    // All zero is the empty state: no counts, and a markedAt of 0 means an unused trusted entry.
    memset(buckets, 0, sizeof buckets);
}

LWebRateRecord* LWebRateTable::FindExisting(const LWebPeer& peer) {
    LWebRateBucket& bucket = BucketOf(*this, peer);
    for (LWebRateRecord& record : bucket.records)
        if (Holds(record, peer)) return &record;
    return nullptr;
}

// Uses the table's own limits, without the trusted factor, to decide which records FindRecord must
// not recycle. A zero address or a table with no short limit never counts as blocked.
bool LWebRateTable::IsBlocked(const LWebRateRecord& record, uint32_t now) const {
    if (!record.address || !shortLimit) return false;
    if (record.shortCount > Scaled(shortLimit) && now - record.shortStart < kWebRateShortStaleMs) return true;
    return record.longCount > Scaled(longLimit) && now - record.longStart < kWebRateLongStaleMs;
}

// Gives the peer's record or claims one for it: first any whose short window began long enough
// ago, then the oldest that is not blocked. The caller must hold the lock and handle null.
LWebRateRecord* LWebRateTable::FindRecord(const LWebPeer& peer, uint32_t now) {
    if (LWebRateRecord* found = FindExisting(peer)) return found;
    LWebRateBucket& bucket = BucketOf(*this, peer);
    LWebRateRecord* taken = nullptr;
    for (LWebRateRecord& record : bucket.records)
        if (now - record.shortStart > kWebRateRecordReuseMs) {
            taken = &record;
            break;
        }
    if (!taken) {
        for (LWebRateRecord& record : bucket.records) {
            if (IsBlocked(record, now)) continue;
            // Ages are compared, not start times, so the choice holds across a clock wrap: of
            // records aged 5000 and 9000, the second is taken.
            if (!taken || now - record.shortStart > now - taken->shortStart) taken = &record;
        }
        // Every record holds a blocked address: the newcomer goes uncounted rather than
        // freeing one of them.
        if (!taken) return nullptr;
    }
    // The record changes owner here, so both counts and both starts must be reset or the newcomer
    // would inherit the old peer's attempts.
    taken->address = peer.address;
    taken->user = peer.user;
    taken->shortCount = 0;
    taken->longCount = 0;
    taken->shortStart = now;
    taken->longStart = now;
    return taken;
}

LWebRateRecord* LWebRateTable::CountShortWindow(const LWebPeer& peer, uint32_t now) {
    LWebRateRecord* record = FindRecord(peer, now);
    if (!record) return nullptr;
    // Ageing comes before the increment, so the new attempt is counted whole and not halved with
    // the old ones.
    AgeWindow(record->shortCount, record->shortStart, kWebRateShortWindowMs, now);
    AgeWindow(record->longCount, record->longStart, kWebRateLongWindowMs, now);
    record->shortCount++;
    record->longCount++;
    return record;
}

bool LWebRateTable::CheckLongWindow(LWebRateRecord* record, uint32_t shortLimit, uint32_t longLimit, uint32_t now) {
    // Here a count must exceed the limit: with a limit of 10, a count of 10 passes and 11 is
    // refused. An expired long window is cleared and the short one is still tested.
    if (record->longCount > longLimit) {
        if (now - record->longStart < kWebRateLongStaleMs) {
            OverCapped(record->longCount, longLimit);
            return true;
        }
        record->longCount = 0;
        record->longStart = now;
    }
    if (record->shortCount <= shortLimit) return false;
    if (now - record->shortStart >= kWebRateShortStaleMs) {
        record->shortCount = 0;
        record->shortStart = now;
        return false;
    }
    OverCapped(record->shortCount, shortLimit);
    return true;
}

// A mark has no expiry here: it holds until another peer takes over the entry or the table is
// reset.
bool LWebRateTable::IsTrusted(const LWebPeer& peer) const {
    const LWebRateBucket& bucket = buckets[LWebRateBucketOf(peer)];
    for (const LWebTrustedEntry& entry : bucket.trusted)
        if (entry.address == peer.address && entry.user == peer.user && entry.markedAt != 0) return true;
    return false;
}

LWebRateTable& LWebConnectionTable() {
    static LWebRateTable table(kWebConnectionShortLimit, kWebConnectionLongLimit);
    return table;
}

LWebRateTable& LWebSessionTable() {
    static LWebRateTable table(kWebSessionShortLimit, kWebSessionLongLimit);
    return table;
}

LWebRateTable& LWebLogonTable() {
    static LWebRateTable table(kWebLogonShortLimit, kWebLogonLongLimit);
    return table;
}

// Each table is locked and cleared in turn, so other threads may count in one while the next is
// being reset.
void LWebRateTablesReset() {
    LWebConnectionTable().Reset();
    LWebSessionTable().Reset();
    LWebLogonTable().Reset();
    LWebRefusedSessionsReset();
}

void LWebRateSetClock(LWebRateClock clock, void* context) {
    // The context is stored first, so a thread that loads the new clock does not call it with the
    // context from before.
    g_clockContext.store(context);
    g_clock.store(clock);
}

uint32_t LWebRateNow() {
    LWebRateClock clock = g_clock.load();
    return clock ? clock(g_clockContext.load()) : WallClockMs();
}

// A factor of 0 is taken as 1, since scaling by it would turn every limit into 0.
void LWebRateSetLimitFactor(uint32_t factor) { g_limitFactor.store(factor ? factor : 1); }

bool LWebRateLimitCheck(LWebRateTable& table, const LWebPeer& peer, uint32_t shortLimit, uint32_t longLimit) {
    uint32_t now = LWebRateNow();
    std::lock_guard<std::mutex> guard(table.lock);
    LWebRateRecord* record = table.FindRecord(peer, now);
    // A peer for which no record could be had is let in uncounted.
    if (!record) return false;
    AgeWindow(record->shortCount, record->shortStart, kWebRateShortWindowMs, now);
    AgeWindow(record->longCount, record->longStart, kWebRateLongWindowMs, now);
    shortLimit = Scaled(shortLimit);
    longLimit = Scaled(longLimit);
    if (table.IsTrusted(peer)) {
        shortLimit *= kWebRateTrustedFactor;
        longLimit *= kWebRateTrustedFactor;
    }
    // A refused attempt is not counted: a flood, counted whole, would keep the client's
    // own retries refused for the long window after it stopped (behind a router, the
    // retries of every browser there). What was let in still counts, so the client stays
    // refused for as long as the windows say.
    // (A bot penalty may have raised a count above its limit: it is capped as before.)
    OverCapped(record->shortCount, shortLimit);
    OverCapped(record->longCount, longLimit);
    // The counts do not yet include this attempt, hence the equality: with a limit of 10, the
    // tenth is let in and makes the count 10, and the eleventh is refused. Once the window has
    // passed, ageing halves that to 5 and there is room again.
    if (record->shortCount >= shortLimit || record->longCount >= longLimit) return true;
    record->shortCount++;
    record->longCount++;
    return false;
}

void LWebRateGiveBack(LWebRateTable& table, const LWebPeer& peer) {
    std::lock_guard<std::mutex> guard(table.lock);
    // Only an existing record will do: claiming one could push out another peer just to take back
    // nothing.
    LWebRateRecord* record = table.FindExisting(peer);
    if (!record) return;
    // The count may have been aged to 0 since the attempt, and an unsigned decrement would then
    // wrap to a huge value.
    if (record->shortCount > 0) record->shortCount--;
    if (record->longCount > 0) record->longCount--;
}

bool LWebSessionAttemptLimit(LWebRateTable& table, const LWebPeer& peer, uint32_t shortLimit, uint32_t longLimit) {
    uint32_t now = LWebRateNow();
    std::lock_guard<std::mutex> guard(table.lock);
    LWebRateRecord* record = table.FindExisting(peer);
    // A peer without a record has nothing counted against it, and this test does not create one.
    if (!record) return false;
    shortLimit = Scaled(shortLimit);
    longLimit = Scaled(longLimit);
    if (table.IsTrusted(peer)) {
        shortLimit *= kWebRateTrustedFactor;
        longLimit *= kWebRateTrustedFactor;
    }
    return LWebRateTable::CheckLongWindow(record, shortLimit, longLimit, now);
}

void LWebRateCountAttempt(LWebRateTable& table, const LWebPeer& peer) {
    uint32_t now = LWebRateNow();
    std::lock_guard<std::mutex> guard(table.lock);
    table.CountShortWindow(peer, now);
}

void LWebMarkTrusted(LWebRateTable& table, const LWebPeer& peer) {
    uint32_t now = LWebRateNow();
    std::lock_guard<std::mutex> guard(table.lock);
    LWebRateBucket& bucket = BucketOf(table, peer);
    LWebTrustedEntry* entry = nullptr;
    for (LWebTrustedEntry& candidate : bucket.trusted)
        if (candidate.address == peer.address && candidate.user == peer.user && candidate.markedAt != 0) {
            entry = &candidate;
            break;
        }
    if (!entry) {
        // Replaces the entry with the oldest mark. A free entry, marked 0, has an age equal to the
        // clock itself, so until the clock wraps it is chosen ahead of entries in use.
        entry = &bucket.trusted[0];
        for (LWebTrustedEntry& candidate : bucket.trusted)
            if (now - candidate.markedAt > now - entry->markedAt) entry = &candidate;
        entry->address = peer.address;
        entry->user = peer.user;
    }
    // 0 marks a free entry, so a mark at clock value 0 is stored as 1.
    entry->markedAt = now ? now : 1;
}

void LWebPenaliseIp(LWebRateTable& table, const LWebPeer& peer) {
    uint32_t now = LWebRateNow();
    std::lock_guard<std::mutex> guard(table.lock);
    LWebRateRecord* record = table.FindRecord(peer, now);
    if (!record) return;
    // A short count of 3 is raised to 4 and becomes 16; one of 10 becomes 40. LWebRateLimitCheck
    // later brings the result down to its cap.
    uint32_t shortCount = record->shortCount > kPenaltyShortFloor ? record->shortCount : kPenaltyShortFloor;
    uint32_t longCount = record->longCount > kPenaltyLongFloor ? record->longCount : kPenaltyLongFloor;
    // Saturate instead of wrapping: a wrapped count would free a hostile address.
    record->shortCount = shortCount > 0xFFFFFFFFu / kPenaltyFactor ? 0xFFFFFFFFu : shortCount * kPenaltyFactor;
    record->longCount = longCount > 0xFFFFFFFFu / kPenaltyFactor ? 0xFFFFFFFFu : longCount * kPenaltyFactor;
}

// Tests the peer before a logon and acts only on a refusal; an attempt that passes is not counted
// here, so the caller has to count it where it should weigh.
bool LWebLogonAttemptLimit(const LWebPeer& peer) {
    LWebRateTable& table = LWebLogonTable();
    if (!LWebSessionAttemptLimit(table, peer, kWebLogonShortLimit, kWebLogonLongLimit)) return false;
    char text[kWebPeerTextSize];
    LWebFormatPeer(peer, text);
    LWebTraceFormat(kWebTraceRateLimit, "IPRateLimit: ログインを試みる回数が制限を超えました。IPをブロック %s", text);
    // A refused attempt is counted too, so a peer that keeps trying stays over the limit for
    // longer.
    LWebRateCountAttempt(table, peer);
    // The table's lock has been released by now, so the pause delays this thread only.
    usleep(kLogonRefusalPauseMs * 1000);
    return true;
}

void LWebFormatAddress(uint32_t address, char out[16]) {
    // The address is in network order, so on a little-endian machine the lowest byte is the first
    // part: 0x0100007F prints as 127.0.0.1.
    snprintf(out, 16, "%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF, (address >> 16) & 0xFF,
             (address >> 24) & 0xFF);
}
