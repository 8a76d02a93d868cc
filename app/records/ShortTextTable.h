#pragma once
// Short texts (customer ids, dates) to values, for walks that look one up for each of
// thousands of records. The probed table holds only a tag of each text's hash and where
// its entry is, so it stays small enough for the processor's nearest caches; the text
// itself is compared only when the tag matches.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

template <typename V>
class ShortTextTable {
public:
    // Room for expected texts without growing.
    explicit ShortTextTable(size_t expected = 8) {
        size_t size = 16;
        while (size < expected * 2) size *= 2;
        slots.assign(size, 0);
        entries.reserve(expected);
    }
    // The value of text, or null.
    const V* Find(const char* text, size_t length) const {
        uint32_t entry = slots[Probe(text, length, HashOf(text, length))] & kEntryMask;
        return entry ? &entries[entry - 1].value : nullptr;
    }
    V* Find(const char* text, size_t length) {
        return const_cast<V*>(static_cast<const ShortTextTable*>(this)->Find(text, length));
    }
    // The value of text; added (value-initialised) when missing, as added tells.
    V& Add(const char* text, size_t length, bool& added) {
        uint64_t hash = HashOf(text, length);
        size_t at = Probe(text, length, hash);
        uint32_t entry = slots[at] & kEntryMask;
        added = !entry;
        if (!added) return entries[entry - 1].value;
        if ((entries.size() + 1) * 2 > slots.size()) {
            Grow();
            at = Probe(text, length, hash);
        }
        entries.push_back({std::string(text, length), V{}});
        slots[at] = (TagOf(hash) << 32) | uint64_t(entries.size());
        return entries.back().value;
    }

private:
    static constexpr uint64_t kEntryMask = 0xFFFFFFFFull;
    struct Entry {
        std::string text;
        V value;
    };
    static uint64_t Mix(uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        return hash ^ (hash >> 31);
    }
    // Reads whole words only: the last word overlaps the one before it rather than being
    // put together byte by byte, which the processor would have to wait for.
    static uint64_t HashOf(const char* text, size_t length) {
        uint64_t hash = 0x9E3779B97F4A7C15ull ^ length;
        const char* end = text + length;
        uint64_t word;
        if (length >= 8) {
            for (; end - text > 8; text += 8) {
                memcpy(&word, text, 8);
                hash = Mix(hash, word);
            }
            memcpy(&word, end - 8, 8);
            hash = Mix(hash, word);
        } else if (length >= 4) {
            uint32_t first, last;
            memcpy(&first, text, 4);
            memcpy(&last, end - 4, 4);
            hash = Mix(hash, (uint64_t(first) << 32) | last);
        } else if (length) {
            hash = Mix(hash, uint64_t(uint8_t(text[0])) | uint64_t(uint8_t(text[length / 2])) << 8 |
                                 uint64_t(uint8_t(end[-1])) << 16);
        }
        // Every input bit reaches the low bits the table's index takes.
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 33;
        hash *= 0xC4CEB9FE1A85EC53ull;
        return hash ^ (hash >> 33);
    }
    static uint64_t TagOf(uint64_t hash) { return hash >> 32; }
    // By hand: short texts compare faster inline than through the library's memcmp.
    static bool SameBytes(const std::string& stored, const char* text, size_t length) {
        if (stored.size() != length) return false;
        const char* p = stored.data();
        for (; length >= 8; p += 8, text += 8, length -= 8) {
            uint64_t a, b;
            memcpy(&a, p, 8);
            memcpy(&b, text, 8);
            if (a != b) return false;
        }
        for (; length; p++, text++, length--)
            if (*p != *text) return false;
        return true;
    }
    // The slot of text, or the empty slot where it would go.
    size_t Probe(const char* text, size_t length, uint64_t hash) const {
        size_t mask = slots.size() - 1;
        uint64_t tag = TagOf(hash);
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            uint64_t slot = slots[i];
            if (!slot || ((slot >> 32) == tag && SameBytes(entries[(slot & kEntryMask) - 1].text, text, length)))
                return i;
        }
    }
    void Grow() {
        slots.assign(slots.size() * 2, 0);
        size_t mask = slots.size() - 1;
        for (size_t e = 0; e < entries.size(); e++) {
            uint64_t hash = HashOf(entries[e].text.data(), entries[e].text.size());
            size_t i = hash & mask;
            while (slots[i]) i = (i + 1) & mask;
            slots[i] = (TagOf(hash) << 32) | uint64_t(e + 1);
        }
    }
    std::vector<uint64_t> slots;  // tag (high half), entry index + 1 (low half); 0 empty
    std::vector<Entry> entries;
};
