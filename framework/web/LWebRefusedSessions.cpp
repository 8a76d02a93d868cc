#include "framework/web/LWebRefusedSessions.h"

#include <cstring>
#include <mutex>

#include "framework/web/LWebRateTable.h"

namespace {

struct Refused {
    uint32_t address;
    uint32_t user;
    uint32_t seenAt;  // 0: a free entry
    uint64_t idHash;
};

std::mutex g_lock;  // guards g_buckets
Refused g_buckets[kWebRateBuckets][kWebRefusedIdsPerBucket];

// FNV-1a: ids are random text, so a 64-bit hash tells them apart.
uint64_t HashOf(const char* id) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(id ? id : ""); *p; p++) {
        hash ^= *p;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

bool LWebRefusedSessionIsNew(const LWebPeer& peer, const char* id) {
    uint32_t now = LWebRateNow();
    uint32_t stamp = now ? now : 1;
    uint64_t hash = HashOf(id);
    std::lock_guard<std::mutex> guard(g_lock);
    Refused* bucket = g_buckets[LWebRateBucketOf(peer)];
    Refused* oldest = &bucket[0];
    for (int i = 0; i < kWebRefusedIdsPerBucket; i++) {
        Refused& entry = bucket[i];
        bool fresh = entry.seenAt != 0 && now - entry.seenAt < kWebRateLongWindowMs;
        if (fresh && entry.address == peer.address && entry.user == peer.user && entry.idHash == hash) {
            entry.seenAt = stamp;
            return false;
        }
        if (!fresh) entry.seenAt = 0;
        if (oldest->seenAt != 0 && (entry.seenAt == 0 || now - entry.seenAt > now - oldest->seenAt)) oldest = &entry;
    }
    *oldest = {peer.address, peer.user, stamp, hash};
    return true;
}

void LWebRefusedSessionsReset() {
    std::lock_guard<std::mutex> guard(g_lock);
    memset(g_buckets, 0, sizeof g_buckets);
}
