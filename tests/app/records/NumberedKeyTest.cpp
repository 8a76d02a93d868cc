// Numbered value names are the names the formatter wrote before: the same text for any
// number, pattern and length, cut at the 64-byte buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/records/NumberedKey.h"

TEST(NumberedKey, WritesWhatTheFormatterWrote) {
    const std::string longTail(80, 'x');
    const struct {
        const char* pattern;
        long number;
    } cases[] = {{"TaxName%d", 1},        {"TaxName%d", 0},          {"Item%dQty", 12},
                 {"Item%dQty", -3},       {"TaxAmount%d", 1000000},  {"Item%d", 2147483647},
                 {longTail.c_str(), 5},   {"Item%d" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 123456}};
    for (const auto& c : cases) {
        char expected[64], key[64];
        snprintf(expected, sizeof expected, c.pattern, int(c.number));
        NumberedKey(key, c.pattern, c.number);
        EXPECT_STREQ(key, expected) << c.pattern << " " << c.number;
    }
}
