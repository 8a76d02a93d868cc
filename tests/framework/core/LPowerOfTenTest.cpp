// The power of ten of a currency's digits, with its bounds.
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/core/LPowerOfTen.h"

TEST(LPowerOfTen, DigitsBelowZeroAndBeyondEighteenStayWithinInt64) {
    struct Case {
        int digits;
        int64_t expected;
    };
    const Case cases[] = {{-3, 1}, {0, 1}, {2, 100}, {3, 1000}, {18, 1000000000000000000}, {40, 1000000000000000000}};
    for (const Case& c : cases) EXPECT_EQ(LPowerOfTen(c.digits), c.expected) << c.digits;
}
