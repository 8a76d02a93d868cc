/*
 * Checks the table of paper sizes, the lookup from a name to an id, and the sizes in millimetres
 * and device units. An id doubles as the row's position in the table, so the order of rows matters
 * to each lookup. The two size functions treat rows without a size differently: one writes zeros,
 * the other leaves its outputs untouched.
 */
#include "framework/core/LPaperSize.h"

#include <gtest/gtest.h>

namespace {

TEST(LPaperSize, TableIsOrderedById) {
    for (int id = 0; id < kPaperSizeRowCount; id++) ASSERT_EQ(LPaperSizeGet(id)->id, id);
    EXPECT_EQ(LPaperSizeGet(kPaperSizeRowCount), nullptr);
    EXPECT_EQ(LPaperSizeGet(-1), nullptr);
    EXPECT_STREQ(LPaperSizeGet(kPaperSizeA4)->key, "a4");
    EXPECT_STREQ(LPaperSizeGet(26)->displayName, "感熱紙 - 80mm");
}

TEST(LPaperSize, FromName) {
    // Names must match in full and in case: "a4" and "A44" both give 28, the id returned for names
    // that aren't known.
    struct Case {
        const char* name;
        int id;
    } cases[] = {
        {"A0", 1},         {"A4", 5},        {"A7", 8},          {"B0", 9},         {"B7", 16},
        {"Statement", 17}, {"US Letter", 18}, {"Letter", 18},    {"Legal", 19},     {"US Ledger", 20},
        {"Tabloid", 21},   {"a4", 28},        {"A8", 28},        {"A44", 28},       {"letter", 28},
        {"", 28},
    };
    for (const Case& c : cases) EXPECT_EQ(LPaperSizeFromName(c.name), c.id) << c.name;
}

TEST(LPaperSize, Millimetres) {
    double w = -1, h = -1;
    LPaperSizeGetMm(kPaperSizeA4, w, h);
    EXPECT_EQ(w, 210);
    EXPECT_EQ(h, 297);
    LPaperSizeGetMm(22, w, h);
    EXPECT_DOUBLE_EQ(w, 127.54);
    for (int id : {0, 27, 28, -5}) {
        // Reset to -1 each time, so the zeros expected below must have been written by the call.
        w = h = -1;
        LPaperSizeGetMm(id, w, h);
        EXPECT_EQ(w, 0) << id;
        EXPECT_EQ(h, 0) << id;
    }
}

TEST(LPaperSize, DeviceUnits) {
    // Fractions are cut, not rounded: A4 is 297 mm high, which at 72 dpi is 297 / 25.4 * 72 =
    // 841.9 and gives 841.
    struct Case {
        int id;
        unsigned dpi, width, height;
    } cases[] = {{kPaperSizeA4, 72, 595, 841}, {kPaperSizeUsLetter, 72, 612, 790},
                 {kPaperSizeUsLetter, 300, 2551, 3295}, {26, 203, 639, 39960}};
    for (const Case& c : cases) {
        unsigned w = 0, h = 0;
        LPaperSizeGetDeviceUnits(c.id, c.dpi, w, h);
        EXPECT_EQ(w, c.width) << c.id;
        EXPECT_EQ(h, c.height) << c.id;
    }
    // Rows without a size and ids outside the table leave the outputs alone.
    for (int id : {0, 27, 28, -1}) {
        unsigned w = 7, h = 9;
        LPaperSizeGetDeviceUnits(id, 72, w, h);
        EXPECT_EQ(w, 7u) << id;
        EXPECT_EQ(h, 9u) << id;
    }
}

}  // namespace
