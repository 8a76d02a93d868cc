/*
 * Checks the Blowfish key setup and the block functions, which change the two 32-bit halves of a
 * block in place. A key must be set before either block function runs, and decrypting with the
 * same key restores the halves.
 */
#include "framework/core/LBlowfish.h"

#include <gtest/gtest.h>

namespace {

TEST(LBlowfish, PublishedVectors) {
    struct Case {
        const char* key;
        uint32_t plainL, plainR, cipherL, cipherR;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz", 0x424C4F57, 0x46495348, 0x324ED0FE, 0xF413A203},
        {"Who is John Galt?", 0xFEDCBA98, 0x76543210, 0xCC91732B, 0x8022F684},
    };
    for (const Case& c : cases) {
        LBlowfishKey key;
        LBlowfishSetKey(key, c.key);
        uint32_t l = c.plainL, r = c.plainR;
        LBlowfishEncryptBlock(key, l, r);
        EXPECT_EQ(l, c.cipherL) << c.key;
        EXPECT_EQ(r, c.cipherR) << c.key;
        LBlowfishDecryptBlock(key, l, r);
        EXPECT_EQ(l, c.plainL) << c.key;
        EXPECT_EQ(r, c.plainR) << c.key;
    }
}

// Empty or null key text is ignored, so the key set from "abc" must stay the same byte for byte.
TEST(LBlowfish, EmptyKeyTextLeavesKeyUntouched) {
    LBlowfishKey key;
    LBlowfishSetKey(key, "abc");
    LBlowfishKey before = key;
    LBlowfishSetKey(key, "");
    LBlowfishSetKey(key, nullptr);
    EXPECT_EQ(0, memcmp(&before, &key, sizeof key));
}

TEST(LBlowfish, RoundTripOfManyBlocks) {
    LBlowfishKey key;
    LBlowfishSetKey(key, "some key text 123");
    for (uint32_t i = 0; i < 1000; i++) {
        // The product wraps modulo 2^32. Its multiplier is odd, so different i give different left
        // halves.
        uint32_t l = i * 2654435761u, r = ~i;
        LBlowfishEncryptBlock(key, l, r);
        EXPECT_FALSE(l == i * 2654435761u && r == ~i);
        LBlowfishDecryptBlock(key, l, r);
        ASSERT_EQ(l, i * 2654435761u);
        ASSERT_EQ(r, ~i);
    }
}

}  // namespace
