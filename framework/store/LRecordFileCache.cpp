#include "framework/store/LRecordFileCache.h"

#include <time.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "framework/store/LRecordFileFormat.h"

namespace {
// File times advance in clock ticks of the kernel (a few milliseconds); a file changed
// within this margin of the read could share its times with a successor.
constexpr int64_t kSettleMarginNs = 200 * 1000 * 1000LL;
constexpr uint64_t kDefaultBudget = 256ull * 1024 * 1024;
// Per entry beyond its text: the key, the node and the map's bucket.
constexpr uint64_t kEntryOverhead = 96;

struct Entry {
    LRecordFileIdentity identity;
    LStringLongTemplate<char> text;
};

struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, Entry> entries;
    uint64_t bytes = 0;
    uint64_t budget = kDefaultBudget;
};

Cache& TheCache() {
    static Cache* cache = new Cache;  // outlives every thread that may still read at exit
    return *cache;
}

uint64_t CostOf(const std::string& key, const Entry& entry) {
    return key.size() + entry.text.GetLength() + kEntryOverhead;
}
}  // namespace

LRecordFileIdentity LRecordFileIdentity::Of(const struct stat& st) {
    LRecordFileIdentity id;
    id.device = uint64_t(st.st_dev);
    id.inode = uint64_t(st.st_ino);
    id.size = int64_t(st.st_size);
    id.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    id.changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return id;
}

bool LRecordFileIdentity::SettledAt(int64_t nowNs) const {
    int64_t last = modifiedNs > changedNs ? modifiedNs : changedNs;
    return last < nowNs - kSettleMarginNs;
}

int64_t RecordWallClockNs() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

bool RecordCacheParse(const char* path, const LRecordFileIdentity& identity, LRecordValue*& head,
                      LRecordValue*& tail) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto found = cache.entries.find(path);
    if (found == cache.entries.end()) return false;
    if (!(found->second.identity == identity)) {
        cache.bytes -= CostOf(found->first, found->second);
        cache.entries.erase(found);
        return false;
    }
    tail = LRecordParseText(found->second.text.GetText(), head, tail);
    return true;
}

void RecordCacheStore(const char* path, const LRecordFileIdentity& identity, int64_t readNs,
                      const LStringLongTemplate<char>& text) {
    if (!identity.SettledAt(readNs)) return;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    std::string key(path);
    auto found = cache.entries.find(key);
    if (found != cache.entries.end()) {
        cache.bytes -= CostOf(found->first, found->second);
        cache.entries.erase(found);
    }
    uint64_t cost = key.size() + text.GetLength() + kEntryOverhead;
    // A full cache keeps what it has: a table larger than the budget is then partly
    // served from memory instead of evicting itself on every walk.
    if (cache.bytes + cost > cache.budget) return;
    Entry& entry = cache.entries[key];
    entry.identity = identity;
    entry.text.Append(text.GetText(), text.GetLength());
    if (!entry.text.data) entry.text.SetText("");
    cache.bytes += cost;
}

void RecordCacheForget(const char* path) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto found = cache.entries.find(path);
    if (found == cache.entries.end()) return;
    cache.bytes -= CostOf(found->first, found->second);
    cache.entries.erase(found);
}

void RecordCacheSetBudget(uint64_t bytes) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.entries.clear();
    cache.bytes = 0;
    cache.budget = bytes;
}
