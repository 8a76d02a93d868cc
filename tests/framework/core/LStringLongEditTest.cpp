/*
 * Checks the long string's editing operations and the string list's growth. Many cases pin the
 * exact capacity or a null buffer besides the text, so a change that keeps the text right but
 * allocates differently fails here.
 */
#include <gtest/gtest.h>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LTextUtils.h"

TEST(LStringLong, ReplaceAllDoesNotRescanReplacement) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"aba", "a", "aa", "aabaa"},
        {"aaa", "aa", "b", "ba"},
        {"x--y--", "--", "", "xy"},
        {"none", "z", "q", "none"},
        {"abc", "", "q", "abc"},
    };
    for (const Case& c : cases) {
        LLongString s(c.text);
        s.ReplaceAll(c.pattern, c.replacement);
        EXPECT_STREQ(s.GetText(), c.expected) << c.text;
        // The buffer is an exact fit, text plus terminator, also where nothing was replaced.
        EXPECT_EQ(s.capacity, s.length + 1) << c.text;
    }
    LLongString empty;
    empty.ReplaceAll("a", "b");
    // A string that never had a buffer must not gain one.
    EXPECT_EQ(empty.data, nullptr);
}

TEST(LStringLong, CrLfRule) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a\nb", "a\r\nb"}, {"\nx", "\r\nx"}, {"a\r\nb\n", "a\r\nb\r\n"}, {"\n\n", "\r\n\r\n"}, {"plain", "plain"},
    };
    for (const Case& c : cases) {
        LLongString s(c.text);
        s.ToCrLf();
        EXPECT_STREQ(s.GetText(), c.expected);
        LLongString copy;
        TextToCrLfCopy(c.text, copy);
        EXPECT_STREQ(copy.GetText(), c.expected);
    }
    LLongString s("a\nb");
    s.ToCrLf();
    // The converted text has only 4 characters, yet it sits in a buffer of 260, not an exact fit
    // of 5.
    EXPECT_EQ(s.capacity, 260u);
}

TEST(LStringLong, AssignRangeCopyAndResize) {
    LLongString s;
    // The count of 10 is cut to the 4 characters left after offset 2, so the capacity is 4 + 1.
    s.AssignRange("abcdef", 6, 2, 10);
    EXPECT_STREQ(s.GetText(), "cdef");
    EXPECT_EQ(s.capacity, 5u);
    // A start at the very end selects nothing and drops the old buffer.
    s.AssignRange("abcdef", 6, 6, 1);
    EXPECT_EQ(s.data, nullptr);
    EXPECT_STREQ(s.GetText(), "");

    LLongString withNul;
    // The explicit length makes the NUL part of the text; the copy must go by length, or it would
    // stop after 'a'.
    withNul.Append("a\0b", 3);
    LLongString copy(withNul);
    EXPECT_EQ(copy.length, 3u);
    EXPECT_EQ(copy.capacity, 4u);
    EXPECT_EQ(copy.data[2], 'b');
    LLongString none, noneCopy(none);
    EXPECT_EQ(noneCopy.data, nullptr);

    LLongString r("abc");
    r.Resize(10);
    EXPECT_EQ(r.capacity, 11u);
    EXPECT_EQ(r.length, 10u);
}

TEST(LStringLong, SetFromUtf16) {
    const uint16_t text[] = {'A', 0x00E9, 0xD83D, 0xDE00, 0};
    LLongString s("old");
    s.SetFromUtf16(text);
    // One byte for A, two for U+00E9 and four for the surrogate pair, which must be joined into
    // one code point, make 7.
    EXPECT_STREQ(s.GetText(), "A\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(s.length, 7u);
}

TEST(LStringList, GrowsInStepsAndStaysNullTerminated) {
    LStringList list;
    list.Clear();  // never held an item
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items, nullptr);
    list.Add("a");
    EXPECT_EQ(list.capacity, 7u);
    for (int i = 0; i < 7; i++) list.Add("x");
    EXPECT_EQ(list.capacity, 63u);
    EXPECT_EQ(list.items[8], nullptr);
    char* buffer = list.AddBuffer(16);
    EXPECT_STREQ(buffer, "");
    EXPECT_STREQ(list.Get(0), "a");
    // Clear keeps the array and only puts the null end mark back in slot 0.
    list.Clear();
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items[0], nullptr);
}
