#include "framework/store/LRecordFileCache.h"

#include <time.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <cstring>

#include "framework/store/LRecordValue.h"

namespace {
// File times advance in clock ticks of the kernel (a few milliseconds); a file changed
// within this margin of the read could share its times with a successor.
constexpr int64_t kSettleMarginNs = 200 * 1000 * 1000LL;
constexpr uint64_t kDefaultBudget = 256ull * 1024 * 1024;
// Per entry beyond its text: the entry, its name's map node and bucket.
constexpr uint64_t kEntryOverhead = 160;

constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

// The values of a record one after the other: name length, name, text length, text
// (lengths as 4 bytes), so loading is copying.
struct Entry {
    std::string name;
    LRecordFileIdentity identity;
    LStringLongTemplate<char> flat;
    // The entry a walk of the folder met after this one last time: the next walk looks
    // there first, whatever order the entries were stored in.
    uint32_t walkNext = kNoEntry;
    bool used = false;
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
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

uint64_t CostOf(const Entry& entry) { return entry.name.size() + entry.flat.GetLength() + kEntryOverhead; }
}  // namespace

struct LRecordCacheFolder {
    // A deque never moves its entries, so growing it leaves no position stale.
    std::deque<Entry> entries;
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> byName;
    std::vector<uint32_t> freeSlots;
    uint32_t walkFirst = kNoEntry;
};

namespace {
struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, std::unique_ptr<LRecordCacheFolder>, NameHash, std::equal_to<>> folders;
    uint64_t bytes = 0;
    uint64_t budget = kDefaultBudget;
};

Cache& TheCache() {
    static Cache* cache = new Cache;  // outlives every thread that may still read at exit
    return *cache;
}

// The entry of fileName, the one that followed the walk's last entry last time first;
// null when there is none. A walk's cursor is moved on to the entry by the caller.
// Under the lock.
Entry* FindEntry(LRecordCacheFolder& folder, std::string_view fileName, uint32_t* cursor, uint32_t& slot) {
    uint32_t* link = nullptr;
    if (cursor) {
        link = *cursor == kRecordCacheStart ? &folder.walkFirst
               : *cursor < folder.entries.size() ? &folder.entries[*cursor].walkNext
                                                 : nullptr;
        uint32_t next = link ? *link : kNoEntry;
        if (next < folder.entries.size() && folder.entries[next].used && folder.entries[next].name == fileName) {
            slot = next;
            return &folder.entries[next];
        }
    }
    auto found = folder.byName.find(fileName);
    if (found == folder.byName.end()) return nullptr;
    slot = found->second;
    if (link) *link = slot;
    return &folder.entries[slot];
}

// Remembers that a walk met slot right after its cursor.
void LinkWalk(LRecordCacheFolder& folder, const uint32_t* cursor, uint32_t slot) {
    if (!cursor) return;
    if (*cursor == kRecordCacheStart)
        folder.walkFirst = slot;
    else if (*cursor < folder.entries.size())
        folder.entries[*cursor].walkNext = slot;
}

void DropEntry(Cache& cache, LRecordCacheFolder& folder, uint32_t slot) {
    Entry& entry = folder.entries[slot];
    cache.bytes -= CostOf(entry);
    folder.byName.erase(entry.name);
    entry.name.clear();
    entry.flat = LStringLongTemplate<char>();
    entry.used = false;
    folder.freeSlots.push_back(slot);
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

LRecordCacheFolder* RecordCacheFolderOf(const char* folder) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto found = cache.folders.find(std::string_view(folder));
    if (found != cache.folders.end()) return found->second.get();
    auto& made = cache.folders[std::string(folder)];
    made = std::make_unique<LRecordCacheFolder>();
    return made.get();
}

LRecordCacheFolder* RecordCacheFolderOfPath(const char* path, const char*& fileName) {
    const char* slash = strrchr(path, '/');
    if (!slash) {
        fileName = path;
        return RecordCacheFolderOf("");
    }
    fileName = slash + 1;
    std::string folder(path, size_t(slash - path));
    return RecordCacheFolderOf(folder.c_str());
}

bool RecordCacheLoad(LRecordCacheFolder* folder, const char* fileName, const LRecordFileIdentity& identity,
                     LRecordValue*& head, LRecordValue*& tail, uint32_t* cursor) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    uint32_t slot = 0;
    Entry* entry = FindEntry(*folder, fileName, cursor, slot);
    if (!entry) return false;
    if (cursor) *cursor = slot;
    if (!(entry->identity == identity)) {
        DropEntry(cache, *folder, slot);
        return false;
    }
    const char* p = entry->flat.GetText();
    const char* end = p + entry->flat.GetLength();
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

void RecordCacheStore(LRecordCacheFolder* folder, const char* fileName, const LRecordFileIdentity& identity,
                      int64_t readNs, const LRecordValue* values, uint32_t* cursor) {
    if (!identity.SettledAt(readNs)) return;
    Cache& cache = TheCache();
    // Values too long for a 4-byte length are left to the file.
    uint64_t total = 1;
    for (const LRecordValue* v = values; v; v = v->next) {
        if (v->isBinary || v->text.GetLength() > 0xFFFFFFFFull) return;
        total += 2 * sizeof(uint32_t) + strlen(v->name) + v->text.GetLength();
    }
    LStringLongTemplate<char> flat;
    flat.Reserve(total);
    for (const LRecordValue* v = values; v; v = v->next) {
        size_t nameLength = strlen(v->name);
        PutLength(flat, nameLength);
        flat.Append(v->name, nameLength);
        PutLength(flat, v->text.GetLength());
        flat.Append(v->text.GetText(), v->text.GetLength());
    }
    if (!flat.data) flat.SetText("");
    size_t nameLength = strlen(fileName);
    std::lock_guard<std::mutex> guard(cache.lock);
    uint32_t slot = 0;
    uint64_t cost = nameLength + flat.GetLength() + kEntryOverhead;
    if (Entry* existing = FindEntry(*folder, std::string_view(fileName, nameLength), cursor, slot)) {
        cache.bytes -= CostOf(*existing);
        if (cache.bytes + cost > cache.budget) {
            cache.bytes += CostOf(*existing);
            DropEntry(cache, *folder, slot);
            return;
        }
        existing->identity = identity;
        existing->flat = static_cast<LStringLongTemplate<char>&&>(flat);
        cache.bytes += cost;
        if (cursor) *cursor = slot;
        return;
    }
    // A full cache keeps what it has: a table larger than the budget is then partly
    // served from memory instead of evicting itself on every walk.
    if (cache.bytes + cost > cache.budget) return;
    if (!folder->freeSlots.empty()) {
        slot = folder->freeSlots.back();
        folder->freeSlots.pop_back();
    } else {
        slot = uint32_t(folder->entries.size());
        folder->entries.emplace_back();
    }
    Entry& entry = folder->entries[slot];
    entry.name.assign(fileName, nameLength);
    entry.identity = identity;
    entry.flat = static_cast<LStringLongTemplate<char>&&>(flat);
    entry.used = true;
    entry.walkNext = kNoEntry;
    folder->byName.emplace(entry.name, slot);
    LinkWalk(*folder, cursor, slot);
    cache.bytes += cost;
    if (cursor) *cursor = slot;
}

void RecordCacheForget(const char* path) {
    const char* fileName = nullptr;
    LRecordCacheFolder* folder = RecordCacheFolderOfPath(path, fileName);
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    uint32_t slot = 0;
    if (FindEntry(*folder, fileName, nullptr, slot)) DropEntry(cache, *folder, slot);
}

void RecordCacheSetBudget(uint64_t bytes) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    // Folders stay (walks may hold them); their entries go.
    for (auto& [path, folder] : cache.folders) {
        folder->entries.clear();
        folder->byName.clear();
        folder->freeSlots.clear();
        folder->walkFirst = kNoEntry;
    }
    cache.bytes = 0;
    cache.budget = bytes;
}
