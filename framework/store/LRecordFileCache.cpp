#include "framework/store/LRecordFileCache.h"

#include <time.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include <cstring>

#include "framework/store/LRecordValue.h"

namespace {
// File times advance in clock ticks of the kernel (a few milliseconds); a file changed
// within this margin of the read could share its times with a successor.
constexpr int64_t kSettleMarginNs = 200 * 1000 * 1000LL;
constexpr uint64_t kDefaultBudget = 256ull * 1024 * 1024;
// Per entry beyond its text: the key, the node and the map's bucket.
constexpr uint64_t kEntryOverhead = 96;

// The values of a record one after the other: name length, name, text length, text
// (lengths as 4 bytes), so loading is copying.
struct Entry {
    LRecordFileIdentity identity;
    LStringLongTemplate<char> flat;
};

void PutLength(LStringLongTemplate<char>& out, uint64_t n) {
    uint32_t length = uint32_t(n);
    out.Append(reinterpret_cast<const char*>(&length), sizeof length);
}

uint32_t TakeLength(const char*& p) {
    uint32_t length;
    memcpy(&length, p, sizeof length);
    p += sizeof length;
    return length;
}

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
    return key.size() + entry.flat.GetLength() + kEntryOverhead;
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

bool RecordCacheLoad(const char* path, const LRecordFileIdentity& identity, LRecordValue*& head,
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
    const char* p = found->second.flat.GetText();
    const char* end = p + found->second.flat.GetLength();
    while (p < end) {
        LRecordValue* value = LRecordValueAcquire();
        uint32_t nameLength = TakeLength(p);
        memcpy(value->name, p, nameLength);
        value->name[nameLength] = 0;
        p += nameLength;
        uint32_t textLength = TakeLength(p);
        value->text.Append(p, textLength);
        p += textLength;
        if (tail)
            tail->next = value;
        else
            head = value;
        tail = value;
    }
    return true;
}

void RecordCacheStore(const char* path, const LRecordFileIdentity& identity, int64_t readNs,
                      const LRecordValue* values) {
    if (!identity.SettledAt(readNs)) return;
    Cache& cache = TheCache();
    // Values too long for a 4-byte length are left to the file.
    LStringLongTemplate<char> flat;
    for (const LRecordValue* v = values; v; v = v->next) {
        if (v->isBinary || v->text.GetLength() > 0xFFFFFFFFull) return;
        size_t nameLength = strlen(v->name);
        PutLength(flat, nameLength);
        flat.Append(v->name, nameLength);
        PutLength(flat, v->text.GetLength());
        flat.Append(v->text.GetText(), v->text.GetLength());
    }
    if (!flat.data) flat.SetText("");
    std::string key(path);
    std::lock_guard<std::mutex> guard(cache.lock);
    auto found = cache.entries.find(key);
    if (found != cache.entries.end()) {
        cache.bytes -= CostOf(found->first, found->second);
        cache.entries.erase(found);
    }
    uint64_t cost = key.size() + flat.GetLength() + kEntryOverhead;
    // A full cache keeps what it has: a table larger than the budget is then partly
    // served from memory instead of evicting itself on every walk.
    if (cache.bytes + cost > cache.budget) return;
    Entry& entry = cache.entries[key];
    entry.identity = identity;
    entry.flat = static_cast<LStringLongTemplate<char>&&>(flat);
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
