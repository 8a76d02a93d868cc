// The strict date check of dates taken from outside files.
#include <gtest/gtest.h>

#include "app/records/IsoDate.h"

// Runs a table of texts through IsValidIsoDate, covering month lengths, leap years and the exact
// ten-character form. The century rule is tested both ways: 2000-02-29 exists, 1900-02-29 does
// not. Blanks, signs and missing zeros are refused.
TEST(IsoDate, AcceptsOnlyRealDaysWrittenInFullForm) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"2024-02-29", true},  {"2000-02-29", true},  {"0000-01-01", true},   {"9999-12-31", true},
        {"2024-01-31", true},  {"2024-04-30", true},  {"2023-02-28", true},   {"2023-02-29", false},
        {"1900-02-29", false}, {"2024-04-31", false}, {"2024-13-01", false},  {"2024-00-10", false},
        {"2024-01-00", false}, {"2024-01-32", false}, {"2024-1-01", false},   {"2024/01/01", false},
        {"2024-01-01 ", false}, {" 2024-01-01", false}, {"2024-0a-01", false}, {"20x4-01-01", false},
        {"2024-01-0/", false}, {"", false},           {"2024-01-01-", false}, {"+024-01-01", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.valid, IsValidIsoDate(c.text)) << c.text;
    // A null pointer is refused like a malformed text and must not crash.
    EXPECT_FALSE(IsValidIsoDate(nullptr));
}
