#pragma once
// The record cache's index of a folder's entries by file name. Every first read of a
// record adds a name, so adding and finding cost one hash of the name and a few loads
// in one array of words, with nothing allocated per name: open addressing, linear
// probing, and removal by moving later names of the same run back (no markers left).
// The index holds (hash, slot) pairs; the names stay with the entries and are compared
// through the caller's nameOf(slot). Not thread-safe: the cache's lock covers it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class LRecordNameIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // FNV-1a: file names are short, and the index spreads the hash again.
    static uint32_t HashOf(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
        return h;
    }

    // The slot of name (hashed as hash), or kNone.
    template <typename NameOf>
    uint32_t Find(std::string_view name, uint32_t hash, const NameOf& nameOf) const {
        if (cells.empty()) return kNone;
        for (size_t i = Home(hash);; i = (i + 1) & Mask()) {
            uint64_t cell = cells[i];
            if (!cell) return kNone;
            uint32_t slot = uint32_t(cell) - 1;
            if (uint32_t(cell >> 32) == hash && nameOf(slot) == name) return slot;
        }
    }

    // Adds slot under hash; its name must not be in the index.
    void Insert(uint32_t hash, uint32_t slot) {
        if ((used + 1) * 2 > cells.size()) Grow();
        size_t i = Home(hash);
        while (cells[i]) i = (i + 1) & Mask();
        cells[i] = (uint64_t(hash) << 32) | (uint64_t(slot) + 1);
        used++;
    }

    // Removes slot, added under hash.
    void Erase(uint32_t hash, uint32_t slot) {
        if (cells.empty()) return;
        uint64_t wanted = (uint64_t(hash) << 32) | (uint64_t(slot) + 1);
        size_t i = Home(hash);
        for (; cells[i] != wanted; i = (i + 1) & Mask())
            if (!cells[i]) return;
        // Later cells of the run move back into the gap when their home lies at or
        // before it, so every name stays reachable from its home without markers.
        for (size_t j = (i + 1) & Mask(); cells[j]; j = (j + 1) & Mask()) {
            size_t home = Home(uint32_t(cells[j] >> 32));
            if (((j - home) & Mask()) >= ((j - i) & Mask())) {
                cells[i] = cells[j];
                i = j;
            }
        }
        cells[i] = 0;
        used--;
    }

    void Clear() {
        cells.clear();
        used = 0;
        shift = 64;
    }

    size_t Size() const { return used; }

private:
    size_t Mask() const { return cells.size() - 1; }
    size_t Home(uint32_t hash) const { return size_t((uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> shift); }

    void Grow() {
        std::vector<uint64_t> old;
        old.swap(cells);
        size_t size = old.empty() ? 64 : old.size() * 2;
        cells.assign(size, 0);
        shift = 64 - uint32_t(__builtin_ctzll(size));
        used = 0;
        for (uint64_t cell : old)
            if (cell) Insert(uint32_t(cell >> 32), uint32_t(cell) - 1);
    }

    std::vector<uint64_t> cells;  // hash << 32 | slot + 1; 0: empty
    size_t used = 0;
    uint32_t shift = 64;
};
