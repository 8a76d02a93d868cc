/*
 * Admits or refuses connections by a table with one entry per client and a running total, all
 * under one lock. A successful TryAdd must be matched by one Remove, and a successful
 * TryTakeSessionOnly by one ReleaseSessionOnly. Entries are made through Find and dropped through
 * Forget, either of which can move the others in the vector, so an Entry pointer is good only
 * under the lock and until the next such call. Caps not given by SetLimits are worked out from the
 * open-file limit.
 */
#include "framework/web/LWebConnectionCaps.h"

#include <sys/resource.h>

#include <algorithm>

#include "framework/net/LSocketFd.h"

size_t LWebConnectionCapForFileLimit(uint64_t openFileLimit) {
    // Compared before subtracting, as the unsigned difference would wrap below the reserve. A
    // limit of 1024 leaves 960, so 120 connections; a limit of 64 or less leaves 0 and gets the
    // floor of 4.
    uint64_t usable = openFileLimit > kWebDescriptorReserve ? openFileLimit - kWebDescriptorReserve : 0;
    uint64_t cap = usable / kWebDescriptorsPerConnection;
    if (cap < 4) cap = 4;
    if (cap > 100000) cap = 100000;
    return (size_t)cap;
}

size_t LWebPerAddressCapFor(size_t totalCap) {
    size_t cap = totalCap / 4;
    if (cap > kWebMaxConnectionsPerAddress) cap = kWebMaxConnectionsPerAddress;
    // A total of 120 gives 30 per client; the smallest total, 4, would give 1 and is lifted to 2.
    return cap < 2 ? 2 : cap;
}

uint64_t LWebCurrentFileLimit() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
    return (uint64_t)limit.rlim_cur;
}

uint64_t LWebRaiseFileLimit() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Read back rather than assumed, since setrlimit may have failed and left the old limit in
    // force.
    return LWebCurrentFileLimit();
}

void LWebConnectionCaps::SetLimits(size_t total, size_t perAddress) {
    if (total == 0) total = LWebConnectionCapForFileLimit(LWebCurrentFileLimit());
    if (perAddress == 0) perAddress = LWebPerAddressCapFor(total);
    std::lock_guard<std::mutex> guard(lock);
    totalCap = total;
    perAddressCap = perAddress;
}

LWebConnectionCaps::Entry* LWebConnectionCaps::Find(const LWebPeer& peer, bool make) {
    for (Entry& entry : entries)
        if (entry.peer == peer) return &entry;
    if (!make) return nullptr;
    entries.push_back(Entry());
    entries.back().peer = peer;
    return &entries.back();
}

// An entry with 30 tokens left may go 400 ms after its refill stamp: 20 earned and 30 left make
// the 50 a new entry starts with, so dropping it gives nothing away.
void LWebConnectionCaps::Forget(Entry* entry) {
    if (entry->count > 0 || entry->sessionOnly > 0) return;
    // Kept while its second's share is spent: a flood whose connections all end between
    // two of its attempts must not find its share whole again at each one.
    if (entry->sessionOnlyTokens < kWebSessionOnlyPerSecond &&
        (LSocketNowMs() - entry->sessionOnlyRefilledMs) * kWebSessionOnlyPerSecond / 1000 +
                entry->sessionOnlyTokens < kWebSessionOnlyPerSecond)
        return;
    *entry = entries.back();
    entries.pop_back();
}

bool LWebConnectionCaps::TryAdd(const LWebPeer& peer) {
    std::lock_guard<std::mutex> guard(lock);
    if (totalCap == 0) {
        totalCap = LWebConnectionCapForFileLimit(LWebCurrentFileLimit());
        perAddressCap = LWebPerAddressCapFor(totalCap);
    }
    if (open >= totalCap) return false;
    Entry* entry = Find(peer, true);
    // The per-client cap is at least 1 here, so an entry just made always passes and a refusal
    // leaves no empty entry behind.
    if (entry->count >= perAddressCap) return false;
    entry->count++;
    open++;
    return true;
}

bool LWebConnectionCaps::TryTakeSessionOnly(const LWebPeer& peer) {
    std::lock_guard<std::mutex> guard(lock);
    Entry* entry = Find(peer, true);
    bool taken = false;
    if (entry->sessionOnly < kWebSessionOnlySlots) {
        uint64_t now = LSocketNowMs();
        uint64_t earned = (now - entry->sessionOnlyRefilledMs) * kWebSessionOnlyPerSecond / 1000;
        // One token is earned every 20 ms. After 19 ms the division gives 0 and the stamp stays,
        // so calls in quick succession cannot keep resetting the time already waited.
        if (earned > 0) {
            entry->sessionOnlyTokens = std::min(kWebSessionOnlyPerSecond, entry->sessionOnlyTokens + earned);
            entry->sessionOnlyRefilledMs = now;
        }
        if (entry->sessionOnlyTokens > 0) {
            entry->sessionOnlyTokens--;
            entry->sessionOnly++;
            taken = true;
        }
    }
    if (!taken) Forget(entry);
    return taken;
}

void LWebConnectionCaps::ReleaseSessionOnly(const LWebPeer& peer) {
    std::lock_guard<std::mutex> guard(lock);
    Entry* entry = Find(peer, false);
    if (!entry) return;
    if (entry->sessionOnly > 0) entry->sessionOnly--;
    Forget(entry);
}

void LWebConnectionCaps::Remove(const LWebPeer& peer) {
    std::lock_guard<std::mutex> guard(lock);
    Entry* entry = Find(peer, false);
    // An unmatched Remove changes nothing, which keeps the total equal to the sum of the entries'
    // counts.
    if (!entry || entry->count == 0) return;
    entry->count--;
    if (open) open--;
    Forget(entry);
}

size_t LWebConnectionCaps::Open() {
    std::lock_guard<std::mutex> guard(lock);
    return open;
}

size_t LWebConnectionCaps::OpenFrom(const LWebPeer& peer) {
    std::lock_guard<std::mutex> guard(lock);
    Entry* entry = Find(peer, false);
    return entry ? entry->count : 0;
}

size_t LWebConnectionCaps::PerAddressCap() {
    std::lock_guard<std::mutex> guard(lock);
    return perAddressCap;
}

std::vector<LWebPeer> LWebConnectionCaps::HeavierThan(const LWebPeer& peer) {
    std::lock_guard<std::mutex> guard(lock);
    Entry* own = Find(peer, false);
    // With 3 connections of its own the client would hold 4, so only clients with 5 or more are
    // listed: each still holds at least as many after giving one up.
    uint32_t after = (own ? own->count : 0) + 1;
    std::vector<const Entry*> heavier;
    for (const Entry& entry : entries)
        if (entry.count > after && entry.peer != peer) heavier.push_back(&entry);
    std::sort(heavier.begin(), heavier.end(), [](const Entry* a, const Entry* b) { return a->count > b->count; });
    std::vector<LWebPeer> peers;
    for (const Entry* entry : heavier) peers.push_back(entry->peer);
    return peers;
}
