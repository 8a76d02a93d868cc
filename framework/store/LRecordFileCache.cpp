#include "framework/store/LRecordFileCache.h"

#include "framework/store/LRecord.h"
#include "framework/store/LRecordCachedValues.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>

#include <cstring>

#include "framework/core/LSameBytes.h"
#include "framework/store/LRecordFileDecode.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordNameIndex.h"
#include "framework/store/LRecordValue.h"

namespace {
// File times advance in clock ticks of the kernel (a few milliseconds); a file changed
// within this margin of the read could share its times with a successor.
constexpr int64_t kSettleMarginNs = 200 * 1000 * 1000LL;
constexpr uint64_t kDefaultBudget = 256ull * 1024 * 1024;
// Per entry beyond its text: the entry and its share of the name index.
constexpr uint64_t kEntryOverhead = 160;

constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

struct Entry {
    std::string name;
    LRecordFileIdentity identity;
    const LRecordCachedValues* values = nullptr;
    // The entry a walk of the folder met after this one last time: the next walk looks
    // there first, whatever order the entries were stored in.
    uint32_t walkNext = kNoEntry;
    // The folder listing that saw this very entry (its generation); 0 for none.
    uint32_t listed = 0;
    // The hash of name, as the folder's index holds it.
    uint32_t nameHash = 0;
    bool used = false;
    // The values came from a listing another process kept, not from the file: only
    // walks take them (a read for a write, an editor's load or a save's merge reads the
    // file, and the values read then replace these).
    bool adopted = false;
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

uint32_t NameHashOf(const char* name, size_t length) { return LRecordNameIndex::HashOf(std::string_view(name, length)); }

uint64_t CostOf(const Entry& entry) {
    return entry.name.size() + (entry.values ? entry.values->Bytes() : 0) + kEntryOverhead;
}

// The shapes in use, by the hash of their names.
struct Shapes {
    std::mutex lock;
    std::unordered_multimap<uint64_t, LRecordShape*> byKey;
};

Shapes& TheShapes() {
    static Shapes* shapes = new Shapes;  // outlives every thread that may still read at exit
    return *shapes;
}

}  // namespace

int RecordShapeIndexProbe(const LRecordShape* shape, const char* name, size_t length) {
    for (uint32_t i = NameHashOf(name, length) & shape->mask;; i = (i + 1) & shape->mask) {
        uint32_t at = shape->slots[i];
        if (!at) return -1;
        const char* stored = shape->names.data() + shape->nameAt[at - 1];
        if (uint8_t(stored[0]) == length && memcmp(stored + 1, name, length) == 0) return int(at - 1);
    }
}

namespace {

// The answers this thread found last, by where the caller keeps the name (mostly a
// literal, asked again for every record of a walk); each keeps a copy of the name, so a
// buffer that now holds another name is never taken for it.
struct ShapeMemo {
    uint64_t serial = 0;
    const char* where = nullptr;
    int index = -1;
    uint32_t length = 0;
    char name[kRecordValueNameSize];
};
constexpr unsigned kShapeMemoBits = 6;
constexpr size_t kShapeMemos = size_t(2) << kShapeMemoBits;
thread_local ShapeMemo t_shapeMemos[kShapeMemos];

bool MemoHolds(const ShapeMemo& memo, const LRecordShape* shape, const char* name, size_t length) {
    return memo.serial == shape->serial && memo.where == name && memo.length == length &&
           LSameBytes(memo.name, name, length);
}

int ShapeIndexOf(const LRecordShape* shape, const char* name, size_t length) {
    // Spread by multiplying: names kept side by side (an array of names a few bytes
    // apart) must not crowd into a few places. Two memos a place, the newer first, so
    // two names meeting in one place both stay.
    uint64_t spread = (uint64_t(uintptr_t(name)) ^ (shape->serial << 40)) * 0x9E3779B97F4A7C15ull;
    ShapeMemo* memos = &t_shapeMemos[2 * (spread >> (64 - kShapeMemoBits))];
    if (MemoHolds(memos[0], shape, name, length)) return memos[0].index;
    if (MemoHolds(memos[1], shape, name, length)) return memos[1].index;
    int index = RecordShapeIndexProbe(shape, name, length);
    if (length < kRecordValueNameSize) {
        memos[1] = memos[0];
        ShapeMemo& memo = memos[0];
        memo.serial = shape->serial;
        memo.where = name;
        memo.index = index;
        memo.length = uint32_t(length);
        memcpy(memo.name, name, length);
    }
    return index;
}

}  // namespace

// Made when no record in use has these names.
LRecordShape* RecordShapeOf(std::string&& names, uint32_t count) {
    uint64_t key = std::hash<std::string_view>{}(names) ^ count;
    Shapes& shapes = TheShapes();
    std::lock_guard<std::mutex> guard(shapes.lock);
    auto range = shapes.byKey.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        LRecordShape* found = it->second;
        if (found->count != count || found->names != names) continue;
        uint32_t refs = found->refs.load(std::memory_order_relaxed);
        while (refs && !found->refs.compare_exchange_weak(refs, refs + 1, std::memory_order_relaxed)) {
        }
        if (refs) return found;
    }
    auto* shape = new LRecordShape;
    static uint64_t serials = 0;  // under the shape lock
    shape->count = count;
    shape->key = key;
    shape->serial = ++serials;
    shape->names = std::move(names);
    shape->nameAt.reserve(count);
    uint32_t tableSize = 4;
    while (tableSize < count * 2) tableSize *= 2;
    shape->mask = tableSize - 1;
    shape->slots.reset(new uint32_t[tableSize]());
    for (size_t at = 0; at < shape->names.size(); at += size_t(uint8_t(shape->names[at])) + 2) {
        uint32_t index = uint32_t(shape->nameAt.size());
        shape->nameAt.push_back(uint32_t(at));
        size_t length = uint8_t(shape->names[at]);
        // The first value of a name wins, as in a scan of the record's list.
        if (RecordShapeIndexProbe(shape, shape->names.data() + at + 1, length) >= 0) continue;
        for (uint32_t i = NameHashOf(shape->names.data() + at + 1, length) & shape->mask;; i = (i + 1) & shape->mask) {
            if (!shape->slots[i]) {
                shape->slots[i] = index + 1;
                break;
            }
        }
    }
    shapes.byKey.emplace(key, shape);
    return shape;
}

// Every record read takes and drops a reference: no lock for that, only for the last.
void RecordShapeRetain(LRecordShape* shape, uint32_t times) { shape->refs.fetch_add(times, std::memory_order_relaxed); }

void RecordShapeRelease(LRecordShape* shape) {
    if (shape->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Nobody can take it again (a search skips a shape at 0), so it goes.
    Shapes& shapes = TheShapes();
    std::lock_guard<std::mutex> guard(shapes.lock);
    auto range = shapes.byKey.equal_range(shape->key);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == shape) {
            shapes.byKey.erase(it);
            break;
        }
    }
    delete shape;
}

namespace {
// Null for values the cache does not keep (binary ones, texts beyond 4-byte lengths)
// and for those that would not read back from the file as they are (an empty name, a
// NUL inside a text). Removed values are left out, as the file leaves them out.
LRecordCachedValues* MakeValues(const LRecordValue* values) {
    uint64_t total = 0;
    uint32_t count = 0;
    size_t namesSize = 0;
    for (const LRecordValue* v = values; v; v = v->next) {
        if (v->deleted) continue;
        if (v->isBinary || v->text.GetLength() > 0xFFFFFFF0ull || !v->name[0]) return nullptr;
        if (memchr(v->text.GetText(), 0, v->text.GetLength())) return nullptr;
        total += sizeof(uint32_t) + v->text.GetLength() + 1;
        namesSize += strlen(v->name) + 2;
        count++;
    }
    if (total > 0xFFFFFFF0ull) return nullptr;
    std::string names;
    names.reserve(namesSize);
    for (const LRecordValue* v = values; v; v = v->next) {
        if (v->deleted) continue;
        size_t nameLength = strlen(v->name);  // at most 63 bytes
        names.push_back(char(uint8_t(nameLength)));
        names.append(v->name, nameLength + 1);
    }
    void* memory = ::operator new(sizeof(LRecordCachedValues) + uint64_t(count) * sizeof(uint32_t) + total);
    auto* made = new (memory) LRecordCachedValues;
    made->count = count;
    made->size = total;
    made->shape = RecordShapeOf(std::move(names), count);
    char* texts = made->InlineTexts();
    char* p = texts;
    uint32_t index = 0;
    for (const LRecordValue* v = values; v; v = v->next) {
        if (v->deleted) continue;
        made->InlineAt()[index++] = uint32_t(p - texts);
        uint32_t length = uint32_t(v->text.GetLength());
        memcpy(p, &length, sizeof length);
        p += sizeof length;
        if (length) memcpy(p, v->text.GetText(), length);
        p += length;
        *p++ = 0;
    }
    return made;
}
}  // namespace

void RecordCachedValuesRetain(const LRecordCachedValues* values) {
    if (values) values->refs.fetch_add(1, std::memory_order_relaxed);
}

void RecordCachedValuesRelease(const LRecordCachedValues* values) {
    if (values && values->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (values->arena) {
            RecordKeptArenaRelease(values->arena);
            return;
        }
        RecordShapeRelease(values->shape);
        values->~LRecordCachedValues();
        ::operator delete(const_cast<LRecordCachedValues*>(values));
    }
}

const char* RecordCachedValuesFind(const LRecordCachedValues* values, const char* name, size_t nameLength,
                                   uint64_t& textLength) {
    int index = ShapeIndexOf(values->shape, name, nameLength);
    if (index < 0) return nullptr;
    const char* p = values->Texts() + values->At()[index];
    textLength = RecordCachedTextLength(p);
    return p + sizeof(uint32_t);
}

void RecordCachedValuesPrefetch(const LRecordCachedValues* values) {
    if (!values) return;
    // The header, the offsets and the first texts: what a walk's reads mostly meet.
    __builtin_prefetch(values);
    const char* p = values->data;
    uint64_t bytes = values->Bytes() - sizeof(LRecordCachedValues);
    if (bytes > 1024) bytes = 1024;
    for (uint64_t at = 0; at < bytes; at += 64) __builtin_prefetch(p + at);
}

void RecordCachedValuesCopy(const LRecordCachedValues* values, LRecordValue*& head, LRecordValue*& tail) {
    const LRecordShape* shape = values->shape;
    for (uint32_t i = 0; i < values->count; i++) {
        LRecordValue* value = LRecordValueAcquire();
        const char* name = shape->names.data() + shape->nameAt[i];
        memcpy(value->name, name + 1, size_t(uint8_t(name[0])) + 1);
        const char* p = values->Texts() + values->At()[i];
        uint32_t textLength = RecordCachedTextLength(p);
        value->text.Append(p + sizeof(uint32_t), textLength);
        if (tail)
            tail->next = value;
        else
            head = value;
        tail = value;
    }
}

struct LRecordCacheFolder {
    // A deque never moves its entries, so growing it leaves no position stale.
    std::deque<Entry> entries;
    LRecordNameIndex byName;
    // The slot of fileName (hashed as hash) in the index, or LRecordNameIndex::kNone.
    uint32_t SlotOf(std::string_view fileName, uint32_t hash) const {
        return byName.Find(fileName, hash, [this](uint32_t slot) { return std::string_view(entries[slot].name); });
    }
    std::vector<uint32_t> freeSlots;
    uint32_t walkFirst = kNoEntry;
    // The last full check of a settled folder: its identity then and what it held.
    LRecordFileIdentity listedIdentity;
    std::shared_ptr<const LRecordFolderListing> listing;
    // Whether listing is set, for a look without the lock (set and cleared under it).
    std::atomic<bool> hasListing{false};
    uint32_t generation = 0;
    // Counts every change to the entries, so a published listing can tell that the
    // values it holds are still the entries' without looking at them.
    std::atomic<uint64_t> changes{0};
    // How many entries there are per hash of their names, so a read of a file that has
    // none learns it without the lock. Counts change under the lock; one that reaches
    // its top stays there (it then only ever says "maybe"). Saves make entries that go
    // again when their files are let go, so a count must come down with its entry.
    static constexpr uint32_t kNameCounts = 32768;
    std::atomic<uint8_t> nameCounts[kNameCounts] = {};

    void CountName(uint32_t hash, int change) {
        std::atomic<uint8_t>& count = nameCounts[hash % kNameCounts];
        uint8_t now = count.load(std::memory_order_relaxed);
        if (now == 0xFF || (change < 0 && now == 0)) return;
        count.store(uint8_t(now + change), std::memory_order_relaxed);
    }
    bool MayHold(uint32_t hash) const { return nameCounts[hash % kNameCounts].load(std::memory_order_relaxed) != 0; }
};

namespace {
// A file this process wrote, held open until its times settle.
struct HeldFile {
    LRecordCacheFolder* folder;
    std::string name;
    LRecordFileIdentity identity;
    int fd;
};

struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, std::unique_ptr<LRecordCacheFolder>, NameHash, std::equal_to<>> folders;
    uint64_t bytes = 0;
    uint64_t budget = kDefaultBudget;
    // Oldest first: they settle in the order they were written.
    std::deque<HeldFile> held;
};

// Files held open at most: a small share of what the process may open, so a burst of
// saves never takes descriptors the rest of the program needs.
size_t HeldFilesMax() {
    static const size_t limit = [] {
        struct rlimit fds;
        if (getrlimit(RLIMIT_NOFILE, &fds) != 0 || fds.rlim_cur == RLIM_INFINITY) return size_t(64);
        size_t share = size_t(fds.rlim_cur / 16);
        return share < 16 ? size_t(0) : share > 64 ? size_t(64) : share;
    }();
    return limit;
}

Cache& TheCache() {
    static Cache* cache = new Cache;  // outlives every thread that may still read at exit
    return *cache;
}

// The entry of fileName, the one that followed the walk's last entry last time first;
// null when there is none. A walk's cursor is moved on to the entry by the caller.
// Under the lock.
// hashOut (may be null) gets the name's hash when the index was searched, so a new
// entry is added without hashing its name again.
Entry* FindEntry(LRecordCacheFolder& folder, std::string_view fileName, uint32_t* cursor, uint32_t& slot,
                 uint32_t* hashOut = nullptr) {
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
    uint32_t hash = LRecordNameIndex::HashOf(fileName);
    if (hashOut) *hashOut = hash;
    uint32_t found = folder.SlotOf(fileName, hash);
    if (found == LRecordNameIndex::kNone) return nullptr;
    slot = found;
    if (link) *link = slot;
    return &folder.entries[slot];
}

// The entry of a listed file when it still holds what the listing saw. Under the lock.
Entry* FindListed(LRecordCacheFolder& folder, const LRecordListedFile& file) {
    Entry* entry = nullptr;
    if (file.slot < folder.entries.size() && folder.entries[file.slot].used &&
        folder.entries[file.slot].name == file.fileName) {
        entry = &folder.entries[file.slot];
    } else {
        uint32_t found = folder.SlotOf(file.fileName, LRecordNameIndex::HashOf(file.fileName));
        if (found != LRecordNameIndex::kNone) entry = &folder.entries[found];
    }
    return entry && entry->identity == file.identity ? entry : nullptr;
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
    folder.CountName(entry.nameHash, -1);
    folder.byName.Erase(entry.nameHash, slot);
    entry.name.clear();
    RecordCachedValuesRelease(entry.values);
    entry.values = nullptr;
    entry.used = false;
    entry.listed = 0;
    folder.freeSlots.push_back(slot);
    folder.changes.fetch_add(1, std::memory_order_release);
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
    std::string_view folder(path, size_t(slash - path));
    // Reads by id mostly come one table after another: the folder found last by this
    // thread is compared before the folders are searched. Folders live as long as the
    // process, so the pointer kept stays good.
    struct LastFolder {
        std::string path;
        LRecordCacheFolder* folder = nullptr;
    };
    thread_local LastFolder last;
    if (last.folder && folder == last.path) return last.folder;
    Cache& cache = TheCache();
    LRecordCacheFolder* found = nullptr;
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        auto at = cache.folders.find(folder);
        if (at != cache.folders.end()) found = at->second.get();
    }
    if (!found) found = RecordCacheFolderOf(std::string(folder).c_str());
    last.path.assign(folder);
    last.folder = found;
    return found;
}

const LRecordCachedValues* RecordCacheBorrow(LRecordCacheFolder* folder, const char* fileName,
                                             const LRecordFileIdentity& identity, uint32_t* cursor, bool walk) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    uint32_t slot = 0;
    Entry* entry = FindEntry(*folder, fileName, cursor, slot);
    if (!entry) return nullptr;
    if (cursor) *cursor = slot;
    if (!(entry->identity == identity)) {
        DropEntry(cache, *folder, slot);
        return nullptr;
    }
    if (entry->adopted && !walk) return nullptr;
    RecordCachedValuesRetain(entry->values);
    return entry->values;
}

bool RecordCacheHolds(LRecordCacheFolder* folder, const char* fileName) {
    // A name whose count is 0 has no entry: no entry is made without counting it first.
    uint32_t hash = LRecordNameIndex::HashOf(fileName);
    if (!folder->MayHold(hash)) return false;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return folder->SlotOf(fileName, hash) != LRecordNameIndex::kNone;
}

namespace {
// Puts made under fileName (the cache takes it over either way); false when it was not
// kept for want of room. Under the lock.
bool PutEntry(Cache& cache, LRecordCacheFolder* folder, const char* fileName, size_t nameLength,
              const LRecordFileIdentity& identity, LRecordCachedValues* made, uint32_t* cursor,
              bool adopted = false) {
    uint32_t slot = 0;
    uint64_t cost = nameLength + made->Bytes() + kEntryOverhead;
    uint32_t hash = 0;
    if (Entry* existing = FindEntry(*folder, std::string_view(fileName, nameLength), cursor, slot, &hash)) {
        cache.bytes -= CostOf(*existing);
        if (cache.bytes + cost > cache.budget) {
            cache.bytes += CostOf(*existing);
            DropEntry(cache, *folder, slot);
            RecordCachedValuesRelease(made);
            return false;
        }
        existing->identity = identity;
        RecordCachedValuesRelease(existing->values);
        existing->values = made;
        existing->listed = 0;
        existing->adopted = adopted;
        folder->changes.fetch_add(1, std::memory_order_release);
        cache.bytes += cost;
        if (cursor) *cursor = slot;
        return true;
    }
    // A full cache keeps what it has: a table larger than the budget is then partly
    // served from memory instead of evicting itself on every walk.
    if (cache.bytes + cost > cache.budget) {
        RecordCachedValuesRelease(made);
        return false;
    }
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
    entry.values = made;
    entry.used = true;
    entry.listed = 0;
    entry.adopted = adopted;
    entry.walkNext = kNoEntry;
    entry.nameHash = hash;
    folder->byName.Insert(hash, slot);
    folder->CountName(hash, 1);
    folder->changes.fetch_add(1, std::memory_order_release);
    LinkWalk(*folder, cursor, slot);
    cache.bytes += cost;
    if (cursor) *cursor = slot;
    return true;
}

// Lets go of held files whose times have settled, and of the oldest others beyond
// keep; an entry whose file is let go unsettled could be mistaken for a later file on
// the same inode, so it goes too. Under the lock.
void ReleaseHeld(Cache& cache, int64_t nowNs, size_t keep) {
    while (!cache.held.empty()) {
        HeldFile& file = cache.held.front();
        bool settled = file.identity.SettledAt(nowNs);
        if (!settled && cache.held.size() <= keep) break;
        if (!settled) {
            uint32_t found = file.folder->SlotOf(file.name, LRecordNameIndex::HashOf(file.name));
            if (found != LRecordNameIndex::kNone && file.folder->entries[found].identity == file.identity)
                DropEntry(cache, *file.folder, found);
        }
        close(file.fd);
        cache.held.pop_front();
    }
}
}  // namespace

const LRecordCachedValues* RecordCachedValuesParse(const char* text) {
    return RecordCachedValuesParse(text ? text : "", text ? strlen(text) : 0);
}

const LRecordCachedValues* RecordCachedValuesParse(const char* text, uint64_t textBytes) {
    // Staged per thread first: the block is made in one piece once its sizes are known.
    // Each pair is decoded straight into its place in the staging: names and texts are
    // never longer than their escaped forms.
    struct Staging {
        LStringLongTemplate<char> names, texts;
        std::vector<uint32_t> at;
    };
    thread_local Staging staged;
    staged.at.clear();
    const char* p = text;
    // A named pair takes two bytes of the text at least ("a=", or "a" and its "&").
    uint64_t total = textBytes, pairs = total / 2 + 1;
    staged.names.Reserve(total + 2 * pairs + 1);
    staged.texts.Reserve(total + (sizeof(uint32_t) + 1) * pairs + 1);
    char* names = staged.names.data;
    char* texts = staged.texts.data;
    uint64_t namesSize = 0, textsSize = 0, nameLength, length;
    while (LRecordDecodeNextPair(p, names + namesSize + 1, nameLength, texts + textsSize + sizeof(uint32_t),
                                 length)) {
        if (!nameLength) continue;
        // Cut as a value's name is cut.
        if (nameLength > uint64_t(kRecordValueNameSize - 1)) nameLength = kRecordValueNameSize - 1;
        names[namesSize] = char(uint8_t(nameLength));
        names[namesSize + 1 + nameLength] = 0;
        namesSize += nameLength + 2;
        staged.at.push_back(uint32_t(textsSize));
        uint32_t cut = length > 0xFFFFFFF0ull ? 0xFFFFFFFFu : uint32_t(length);
        memcpy(texts + textsSize, &cut, sizeof cut);
        texts[textsSize + sizeof cut + length] = 0;
        textsSize += sizeof cut + length + 1;
    }
    // Texts beyond what the block's offsets reach are read as a list.
    if (textsSize > 0xFFFFFFF0ull) return nullptr;
    uint32_t count = uint32_t(staged.at.size());
    uint64_t offsets = uint64_t(count) * sizeof(uint32_t);
    void* memory = ::operator new(sizeof(LRecordCachedValues) + offsets + textsSize);
    auto* made = new (memory) LRecordCachedValues;
    made->count = count;
    made->size = textsSize;
    // Records of a table mostly share their names: the shape this thread made last is
    // taken again without hashing the names.
    // The thread holds a reference of its own, so the shape stays; its names never change.
    thread_local LRecordShape* lastShape = nullptr;
    if (lastShape && lastShape->count == count && lastShape->names.size() == namesSize &&
        memcmp(lastShape->names.data(), names, namesSize) == 0) {
        RecordShapeRetain(lastShape, 1);
        made->shape = lastShape;
    } else {
        made->shape = RecordShapeOf(std::string(names, namesSize), count);
        RecordShapeRetain(made->shape, 1);
        if (lastShape) RecordShapeRelease(lastShape);
        lastShape = made->shape;
    }
    if (count) memcpy(made->InlineAt(), staged.at.data(), offsets);
    if (textsSize) memcpy(made->InlineTexts(), texts, textsSize);
    if (staged.texts.GetCapacity() > (1u << 20)) {
        staged.texts.Free();
        staged.names.Free();
    }
    return made;
}

void RecordCacheStoreValues(LRecordCacheFolder* folder, const char* fileName, const LRecordFileIdentity& identity,
                            int64_t readNs, const LRecordCachedValues* values, uint32_t* cursor) {
    if (!identity.SettledAt(readNs)) return;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (!cache.budget) return;
    RecordCachedValuesRetain(values);
    PutEntry(cache, folder, fileName, strlen(fileName), identity, const_cast<LRecordCachedValues*>(values), cursor);
}

void RecordCacheStoreWritten(const char* path, int fd, const LRecordValue* values) {
    const char* fileName = nullptr;
    LRecordCacheFolder* folder = RecordCacheFolderOfPath(path, fileName);
    struct stat st;
    LRecordCachedValues* made = nullptr;
    if (HeldFilesMax() && fstat(fd, &st) == 0) made = MakeValues(values);
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    int64_t nowNs = RecordWallClockNs();
    ReleaseHeld(cache, nowNs, HeldFilesMax() ? HeldFilesMax() - 1 : 0);
    LRecordFileIdentity identity = made ? LRecordFileIdentity::Of(st) : LRecordFileIdentity();
    if (!made || !cache.budget) {
        // What the cache held of the name is from an older file: lookups drop it when
        // they see the new one.
        RecordCachedValuesRelease(made);
        close(fd);
        return;
    }
    if (!PutEntry(cache, folder, fileName, strlen(fileName), identity, made, nullptr) || identity.SettledAt(nowNs)) {
        close(fd);
        return;
    }
    cache.held.push_back({folder, fileName, identity, fd});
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
    // Folders stay (walks may hold them); their entries and listings go.
    for (auto& [path, folder] : cache.folders) {
        for (Entry& entry : folder->entries) RecordCachedValuesRelease(entry.values);
        folder->entries.clear();
        folder->byName.Clear();
        folder->freeSlots.clear();
        folder->walkFirst = kNoEntry;
        for (auto& count : folder->nameCounts) count.store(0, std::memory_order_relaxed);
        folder->listing.reset();
        folder->hasListing.store(false, std::memory_order_relaxed);
        folder->listedIdentity = LRecordFileIdentity();
        folder->changes.fetch_add(1, std::memory_order_release);
    }
    for (HeldFile& file : cache.held) close(file.fd);
    cache.held.clear();
    cache.bytes = 0;
    cache.budget = bytes;
}

uint64_t RecordCacheBudget() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.budget;
}

std::shared_ptr<const LRecordFolderListing> RecordCacheTrustedListing(LRecordCacheFolder* folder,
                                                                      const LRecordFileIdentity& folderIdentity) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (folder->listing && folder->listedIdentity == folderIdentity) return folder->listing;
    return nullptr;
}

namespace {
// Makes listing the folder's trusted one. Under the lock.
void PublishLocked(LRecordCacheFolder* folder, const LRecordFileIdentity& folderIdentity,
                   std::shared_ptr<LRecordFolderListing> listing) {
    folder->generation++;
    if (!folder->generation) folder->generation = 1;
    for (LRecordListedFile& file : *listing) {
        if (Entry* entry = FindListed(*folder, file)) {
            entry->listed = folder->generation;
            RecordCachedValuesRetain(entry->values);
            file.values.Take(entry->values);
        } else {
            file.values.Take(nullptr);
        }
    }
    listing->changes = folder->changes.load(std::memory_order_relaxed);
    folder->listedIdentity = folderIdentity;
    folder->listing = std::move(listing);
    folder->hasListing.store(true, std::memory_order_relaxed);
}
}  // namespace

bool RecordCachePublishListing(LRecordCacheFolder* folder, const LRecordFileIdentity& folderIdentity, int64_t checkNs,
                               std::shared_ptr<LRecordFolderListing> listing) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    // A folder changed within the clock step of the check may change again under the
    // same times: it is checked file by file until a check finds it settled.
    if (!cache.budget || !folderIdentity.SettledAt(checkNs)) {
        folder->listing.reset();
        folder->hasListing.store(false, std::memory_order_relaxed);
        return false;
    }
    PublishLocked(folder, folderIdentity, std::move(listing));
    return true;
}

bool RecordCacheAdoptListing(LRecordCacheFolder* folder, const LRecordFileIdentity& folderIdentity, int64_t checkNs,
                             std::shared_ptr<LRecordFolderListing> listing) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (!cache.budget || !folderIdentity.SettledAt(checkNs)) return false;
    folder->generation++;
    if (!folder->generation) folder->generation = 1;
    folder->listedIdentity = folderIdentity;
    folder->listing = std::move(listing);
    folder->hasListing.store(true, std::memory_order_relaxed);
    return true;
}

std::shared_ptr<const LRecordFolderListing> RecordCacheTakeKeptListing(LRecordCacheFolder* folder) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (!folder->listing || !folder->listing->kept) return nullptr;
    folder->hasListing.store(false, std::memory_order_relaxed);
    return std::move(folder->listing);
}

void RecordCacheStoreKept(LRecordCacheFolder* folder, const char* fileName, const LRecordFileIdentity& identity,
                          const LRecordCachedValues* values, uint32_t* cursor) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    uint32_t slot = 0;
    size_t length = strlen(fileName);
    // An entry of the name was read from a file by this process: it stays.
    if (!cache.budget || FindEntry(*folder, std::string_view(fileName, length), nullptr, slot)) {
        RecordCachedValuesRelease(values);
        return;
    }
    PutEntry(cache, folder, fileName, length, identity, const_cast<LRecordCachedValues*>(values), cursor, true);
}

const LRecordCachedValues* RecordCacheBorrowListed(LRecordCacheFolder* folder, const LRecordFolderListing& listing,
                                                   const LRecordListedFile& file) {
    // Nothing changed in the folder's cache since the listing took its values: they are
    // what the entries hold, and the listing keeps them alive.
    if (file.values.Get() && listing.changes == folder->changes.load(std::memory_order_acquire)) {
        RecordCachedValuesRetain(file.values.Get());
        return file.values.Get();
    }
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    Entry* entry = FindListed(*folder, file);
    if (!entry) return nullptr;
    RecordCachedValuesRetain(entry->values);
    return entry->values;
}

bool RecordCacheHasListing(LRecordCacheFolder* folder) {
    return folder->hasListing.load(std::memory_order_relaxed);
}
