/*
 * Checks the UTF-8, UTF-16 and UTF-32 helpers on short strings whose results can be worked out by
 * hand. Characters of one, two, three and four bytes are mixed, so that counts in bytes and counts
 * in characters differ. Many inputs end right at a buffer's edge or break the encoding, which pins
 * down where a conversion stops, what it returns and whether its output is still terminated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LUtf.h"

TEST(LUtf, CountAndLength) {
    const char* text = "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80";
    EXPECT_EQ(LUtf8CharCount(text), 4u);
    // Three characters take 1 + 2 + 3 = 6 bytes; a request for 99 is held to the 10 bytes the text
    // has.
    EXPECT_EQ(LUtf8ByteLength(text, 3), 6u);
    EXPECT_EQ(LUtf8ByteLength(text, 99), 10u);
    // A lead byte promising more bytes than the text has never reads past the NUL.
    EXPECT_EQ(LUtf8CharCount("ab\xF0"), 3u);
    EXPECT_EQ(LUtf8ByteLength("\xE3\x81", 5), 2u);
}

TEST(LUtf, CopyNeverCutsInsideACharacter) {
    struct Case {
        const char* src;
        uint64_t size;
        const char* expected;
        // A copy that fits returns its bytes without the NUL (5 for the kana row of size 6), a cut
        // one counts the NUL ("abcd" gives 5), and a cut that leaves nothing gives 0, not 1.
        uint64_t result;
    } cases[] = {
        {"ab\xE3\x81\x82", 5, "ab", 3},
        {"abcdef", 5, "abcd", 5},
        {"ab\xE3\x81\x82", 6, "ab\xE3\x81\x82", 5},  // fits
        {"a\xC3\xA9z", 4, "a\xC3\xA9", 4},             // sequence ends at the cut
        {"\xE3\x81\x82\xE3\x81\x82", 3, "", 0},
        {"\x80\x80\x80\x80", 3, "", 0},
        {"ab\x80\x80\x80", 5, "ab", 3},  // stray continuation bytes dropped
    };
    for (const Case& c : cases) {
        char dst[16];
        memset(dst, 'Z', sizeof dst);
        EXPECT_EQ(LTextCopyUtf8(dst, c.src, c.size), c.result) << c.src;
        EXPECT_STREQ(dst, c.expected) << c.src;
    }
}

TEST(LUtf, ShortenMiddle) {
    char dst[128];
    std::string twenty = "abcdefghijklmnopqrst";
    // The limit includes the NUL, so 21 lets 20 characters through unchanged; a longer text
    // becomes 9 characters, three dots and the last 8.
    LTextShortenMiddle(dst, twenty.c_str(), 21);
    EXPECT_EQ(std::string(dst), twenty);
    LTextShortenMiddle(dst, (twenty + "u").c_str(), 21);
    EXPECT_STREQ(dst, "abcdefghi...nopqrstu");
    LTextShortenMiddle(dst, "abcdefghijklmnopqrstuvwxyz0123", 21);
    EXPECT_STREQ(dst, "abcdefghi...wxyz0123");
    // Room for three characters is used up by the dots alone.
    LTextShortenMiddle(dst, "abcdefgh", 4);
    EXPECT_STREQ(dst, "...");
    // Characters, not bytes, are counted and kept whole.
    std::string kana;
    for (int i = 0; i < 10; i++) kana += "\xE3\x81\x82";
    LTextShortenMiddle(dst, kana.c_str(), 8);
    EXPECT_EQ(LUtf8CharCount(dst), 7u);
    EXPECT_TRUE(LUtf8IsValid(dst, strlen(dst)));
}

TEST(LUtf, Utf8ToUtf32RefusesIllFormedInput) {
    // Refused input keeps what was decoded before the bad bytes. "\xC3" and "b" are separate
    // literals because the hex escape would otherwise take the b as a digit.
    struct Case {
        const char* src;
        int result;
        std::u32string expected;
    } cases[] = {
        {"a\xC3\xA9", kUtfComplete, U"a\u00E9"},
        {"a\xC3" "b", kUtfIllFormed, U"a"},
        {"\xED\xA0\x80", kUtfIllFormed, U""},        // surrogate
        {"\xC0\xAF", kUtfIllFormed, U""},            // overlong
        {"\xE0\x80\xAF", kUtfIllFormed, U""},        // overlong
        {"\xF0\x8F\xBF\xBF", kUtfIllFormed, U""},    // overlong
        {"\xF4\x90\x80\x80", kUtfIllFormed, U""},    // above U+10FFFF
        {"x\xF8\x88\x80\x80\x80", kUtfIllFormed, U"x"},
        {"\x80", kUtfIllFormed, U""},
        {"\xF0\x9F\x98\x80", kUtfComplete, U"\U0001F600"},
    };
    for (const Case& c : cases) {
        uint32_t out[8];
        EXPECT_EQ(LUtf8ToUtf32(out, c.src, 8), c.result) << c.src;
        // Building the string from a bare pointer needs a closing 0, so refused input must leave a
        // terminated output too.
        EXPECT_EQ(std::u32string(reinterpret_cast<char32_t*>(out)), c.expected) << c.src;
    }
    uint32_t small[3];
    EXPECT_EQ(LUtf8ToUtf32(small, "abc", 3), kUtfOutputFull);
    EXPECT_EQ(small[2], 0u);
}

TEST(LUtf, Utf32AndUtf16) {
    const uint32_t wide[] = {'a', 0xE9, 0x3042, 0x1F600, 0};
    char bytes[16];
    EXPECT_EQ(LUtf32ToUtf8(bytes, wide, sizeof bytes), kUtfComplete);
    EXPECT_STREQ(bytes, "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
    // A full output still counts as complete here, while LUtf8ToUtf32 reports kUtfOutputFull.
    EXPECT_EQ(LUtf32ToUtf8(bytes, wide, 6), kUtfComplete);  // stops before the 3-byte character
    EXPECT_STREQ(bytes, "a\xC3\xA9");
    // Bad code points do not end this conversion: each becomes U+FFFD and the next one is read.
    const uint32_t bad[] = {0x110000, 0xD800, 0};
    EXPECT_EQ(LUtf32ToUtf8(bytes, bad, sizeof bytes), kUtfIllFormed);
    EXPECT_STREQ(bytes, "\xEF\xBF\xBD\xEF\xBF\xBD");

    const uint32_t emoji[] = {0x1F600, 0};
    uint16_t units[4] = {1, 1, 1, 1};
    // The surrogate pair and the closing 0 need three units. With two, the output is empty rather
    // than half a pair.
    LUtf32ToUtf16(units, emoji, 2);
    EXPECT_EQ(units[0], 0);
    EXPECT_EQ(LUtf32ToUtf16(units, emoji, 3), 2u);
    EXPECT_EQ(units[0], 0xD83D);
    EXPECT_EQ(units[1], 0xDE00);

    uint32_t back[4];
    EXPECT_EQ(LUtf16ToUtf32(back, units, 4), 1u);
    EXPECT_EQ(back[0], 0x1F600u);
    // A low surrogate without its high one becomes U+FFFD; a high one right before the 0 is
    // dropped, which leaves two characters.
    const uint16_t lone[] = {0xDC00, 'x', 0xD800, 0};
    EXPECT_EQ(LUtf16ToUtf32(back, lone, 4), 2u);
    EXPECT_EQ(back[0], 0xFFFDu);
    EXPECT_EQ(back[1], uint32_t('x'));

    uint16_t sixteen[8];
    LUtf8ToUtf16(sixteen, "a\xE3\x81\x82", 8);
    EXPECT_EQ(sixteen[1], 0x3042);
    EXPECT_EQ(sixteen[2], 0);
    char eight[8];
    Utf16ToUtf8(eight, sixteen, sizeof eight);
    EXPECT_STREQ(eight, "a\xE3\x81\x82");
}

TEST(LUtf, MakeValid) {
    // A character cut off at the end is removed, but a byte that cannot start one has the text
    // read as Mac Roman.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"abc", "abc"},
        {"abc\xE3", "abc"},
        {"\x8Et\x8E", "\xC3\xA9t\xC3\xA9"},  // Mac Roman
        {"\xA5", "\xE2\x80\xA2"},
        {"", ""},
    };
    for (const Case& c : cases) {
        LLongString out;
        LMakeValidUtf8(out, c.text);
        EXPECT_STREQ(out.GetText(), c.expected) << c.text;
    }
    LLongString out;
    LMakeValidUtf8(out, nullptr);
    EXPECT_STREQ(out.GetText(), "");
}
