#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/core/LFillArena.h"

// Pieces of many sizes and alignments, past the first small block and across several
// huge ones (one larger than a huge page): each aligned, and none written over by another.
TEST(LFillArena, PiecesStayAlignedAndApart) {
    struct Piece {
        unsigned char* at;
        size_t bytes;
        size_t align;
    };
    LFillArena arena;
    std::vector<Piece> pieces;
    const size_t sizes[] = {1, 7, 24, 1000, 32 * 1024, 70 * 1024, 3 * 1024 * 1024};
    const size_t aligns[] = {1, 8, 16, 64, 4096};
    for (int round = 0; round < 40; round++)
        for (size_t k = 0; k < std::size(sizes); k++) {
            size_t bytes = round % 10 == 9 || k + 1 < std::size(sizes) ? sizes[k] : 1;
            size_t align = aligns[(round + k) % std::size(aligns)];
            auto* at = static_cast<unsigned char*>(arena.Take(bytes, align));
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % align, 0u) << bytes << " aligned to " << align;
            memset(at, int(pieces.size() % 251), bytes);
            pieces.push_back({at, bytes, align});
        }
    for (size_t p = 0; p < pieces.size(); p++)
        for (size_t i = 0; i < pieces[p].bytes; i += 97)
            ASSERT_EQ(pieces[p].at[i], p % 251) << "piece " << p << " of " << pieces[p].bytes << " bytes";
}
