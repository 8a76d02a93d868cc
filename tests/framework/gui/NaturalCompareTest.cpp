// The order people expect in a list, without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/gui/NaturalCompare.h"

namespace {
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
}  // namespace

TEST(NaturalCompare, OrdersPairsAsPeopleRead) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"007", "7", 1},            // same value at both ends: the shorter spelling first
        {"7", "7", 0},
        {"007x", "7y", -1},         // same value, not at the ends: x against y decides
        {"007y", "7x", 1},
        {"Item 9", "item 10", -1},  // digit runs by value, letters without case
        {"日本", "1", -1},          // a Japanese first byte is negative: before digits
        {"日本", "A", -1},
        {"1", "a", -1},             // digits before letters
        {"", "", 0},
        {"", "a", -1},
        {"a", "", 1},
        {nullptr, "", 0},
        {"x123456789012", "x123456789013", -1},  // 12-digit runs by value, no overflow
        {"x999999999999", "x1000000000000", -1},
        {"x00000000000000000000001", "x2", -1},  // leading zeros do not make a run long
        {"99999999999999999999999", "99999999999999999999998", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Sign(NaturalCompare(c.a, c.b)), c.sign) << c.a << " / " << (c.b ? c.b : "");
    // Runs of at most nine digits answer the difference of their values.
    EXPECT_EQ(NaturalCompare("a999999999", "a0"), 999999999);
    EXPECT_EQ(NaturalCompare("a2", "a10"), -8);
}

TEST(NaturalCompare, SortsATable) {
    std::vector<std::string> texts = {"a10", "A2", "a1"};
    std::sort(texts.begin(), texts.end(),
              [](const std::string& a, const std::string& b) { return NaturalCompare(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(texts, (std::vector<std::string>{"a1", "A2", "a10"}));
}
