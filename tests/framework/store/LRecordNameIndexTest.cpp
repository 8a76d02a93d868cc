// The record cache's index of names against a plain map, through adds and removals
// that make long runs of names sharing a home and removals from their middle.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/store/LRecordNameIndex.h"

TEST(RecordNameIndex, FindsWhatAPlainMapFindsThroughAddsAndRemovals) {
    std::vector<std::string> names;
    for (int i = 0; i < 3000; i++) names.push_back(std::to_string(i) + ".dat");
    auto nameOf = [&names](uint32_t slot) { return std::string_view(names[slot]); };
    // A hash kept to 16 values crowds the names into a few long runs; the real one spreads them.
    for (bool crowded : {true, false}) {
        auto hashOf = [crowded](const std::string& name) {
            uint32_t hash = LRecordNameIndex::HashOf(name);
            return crowded ? hash % 16 : hash;
        };
        LRecordNameIndex index;
        std::map<uint32_t, bool> held;
        uint32_t seed = 7;
        for (int step = 0; step < 20000; step++) {
            seed = seed * 1103515245u + 12345u;
            uint32_t slot = (seed >> 8) % uint32_t(names.size());
            if (held[slot])
                index.Erase(hashOf(names[slot]), slot);
            else
                index.Insert(hashOf(names[slot]), slot);
            held[slot] = !held[slot];
            if (step % 1000 == 999) {
                size_t count = 0;
                for (uint32_t s = 0; s < names.size(); s++) {
                    uint32_t found = index.Find(names[s], hashOf(names[s]), nameOf);
                    ASSERT_EQ(held[s] ? s : LRecordNameIndex::kNone, found) << names[s] << (crowded ? " crowded" : "");
                    count += held[s];
                }
                EXPECT_EQ(count, index.Size());
            }
        }
        index.Clear();
        EXPECT_EQ(LRecordNameIndex::kNone, index.Find(names[0], hashOf(names[0]), nameOf));
    }
}
