#pragma once
// How the record cache lays out the values it keeps, for the store's own readers: a
// walk reads many values of many records, and each read should cost a few loads.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordValue.h"

// The names of a cached record's values in file order, with an open-addressing table
// of where each name first comes. Records of one table nearly always have the same
// names in the same order, so they share one shape: a lookup probes the shape's table,
// which stays in the processor's cache over a walk, and then reads one offset and the
// text from the record's own block. Shapes are kept by their names while used.
struct LRecordShape {
    // Taken and dropped without the shape lock; only a search under the lock may take a
    // shape found by its names, and never one whose count already fell to 0 (it is
    // being freed).
    std::atomic<uint32_t> refs{1};
    uint32_t count = 0;
    uint32_t mask = 0;
    uint64_t key = 0;
    uint64_t serial = 0;  // never reused, unlike the shape's address
    std::string names;             // per name: its length (1 byte), the name, NUL
    std::vector<uint32_t> nameAt;  // where name i starts in names
    std::unique_ptr<uint32_t[]> slots;  // index + 1 of the first value of a name; 0 empty
};

// The shape of these names (per name: its length byte, the name, NUL), shared with every
// block of the same names; retained once for the caller. A shape is freed with its last
// reference.
LRecordShape* RecordShapeOf(std::string&& names, uint32_t count);
void RecordShapeRetain(LRecordShape* shape, uint32_t times);
void RecordShapeRelease(LRecordShape* shape);

// Blocks laid over the mapped file of a kept listing, without a copy (see
// LRecordKeptListing.cpp): they hold no reference to their shapes of their own, and
// they go together, with the mapping, when the last of them is let go.
struct LRecordKeptArena;
void RecordKeptArenaRelease(LRecordKeptArena* arena);

// The offset of each value's text (a 4-byte length, the text, NUL) from the start of
// the texts, then the texts, so a reader gets C texts straight out of the block. A
// block made by this process is one allocation: this header, then its data.
struct LRecordCachedValues {
    mutable std::atomic<uint32_t> refs{1};
    uint32_t count = 0;
    LRecordShape* shape = nullptr;
    uint64_t size = 0;  // bytes of the texts
    // The offsets and the texts: right after this header, or in a kept listing's file.
    const char* data = reinterpret_cast<const char*>(this + 1);
    LRecordKeptArena* arena = nullptr;

    const uint32_t* At() const { return reinterpret_cast<const uint32_t*>(data); }
    const char* Texts() const { return data + uint64_t(count) * sizeof(uint32_t); }
    // Where the maker of a block of its own writes the offsets and texts.
    uint32_t* InlineAt() { return reinterpret_cast<uint32_t*>(this + 1); }
    char* InlineTexts() { return reinterpret_cast<char*>(InlineAt() + count); }
    uint64_t Bytes() const { return sizeof(LRecordCachedValues) + uint64_t(count) * sizeof(uint32_t) + size; }
};

// The length stored before each text.
inline uint32_t RecordCachedTextLength(const char* p) {
    uint32_t length;
    memcpy(&length, p, sizeof length);
    return length;
}

// The index of the first value named name, or -1, by the shape's table.
int RecordShapeIndexProbe(const LRecordShape* shape, const char* name, size_t length);

// The text of the value a walk's key names (see LRecordValueKey) and its length; null
// when the record has no such value. The key remembers the name's place in the shape
// it met last.
inline const char* RecordCachedValuesFindKeyed(const LRecordCachedValues* values, const LRecordValueKey& key,
                                               uint64_t& textLength) {
    constexpr int kIndexBits = 24;
    constexpr uint64_t kIndexMask = (uint64_t(1) << kIndexBits) - 1;
    const LRecordShape* shape = values->shape;
    uint64_t place = key.place.load(std::memory_order_relaxed);
    int index;
    if ((place >> kIndexBits) == shape->serial) {
        index = int(place & kIndexMask) - 1;
    } else {
        index = key.length < kRecordValueNameSize ? RecordShapeIndexProbe(shape, key.name, key.length) : -1;
        // Serials beyond 40 bits and indexes beyond 24 are never remembered, only probed.
        if (shape->serial < (uint64_t(1) << (64 - kIndexBits)) && uint64_t(index + 1) < kIndexMask)
            key.place.store((shape->serial << kIndexBits) | uint64_t(index + 1), std::memory_order_relaxed);
    }
    if (index < 0) return nullptr;
    const char* p = values->Texts() + values->At()[index];
    textLength = RecordCachedTextLength(p);
    return p + sizeof(uint32_t);
}
