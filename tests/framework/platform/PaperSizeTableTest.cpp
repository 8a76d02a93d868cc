/*
 * Checks the paper table from two sides: a paper setting must turn into a width and height in
 * millimetres, and a kind must lead to the row carrying the same id. Numbers the table does not
 * know are expected to give false or a null row.
 */
#include <gtest/gtest.h>

#include "framework/platform/LPaperSizeTable.h"

TEST(PaperSizeTable, SettingsMapToPaper) {
    struct Case {
        int setting;
        bool known;
        double width, height;
    } cases[] = {
        {0, true, 210, 297},   {1, true, 216, 279},         {2, true, 216, 356},  {4, true, 279, 216},
        {7, true, 125, 176},   {8, true, 127.54, 178.54},    {9, true, 210, 297},  {12, true, 297, 210},
        {13, true, 279, 216},  {14, true, 356, 216},         {15, true, 75, 105},  {17, true, 1189, 841},
        {23, true, 420, 297},  {24, true, 148, 210},          {25, true, 105, 148},    {26, true, 56, 5000},
        {29, true, 80, 5000},  {-1, false, 0, 0},            {30, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that both outputs are written even when the call returns false:
        // for setting 30 they must end up as 0 and 0.
        double w = -1, h = -1;
        EXPECT_EQ(PaperSizeGetDimensions(c.setting, &w, &h), c.known) << c.setting;
        EXPECT_DOUBLE_EQ(w, c.width) << c.setting;
        EXPECT_DOUBLE_EQ(h, c.height) << c.setting;
    }
}

TEST(PaperSizeTable, RowsAreTheirKinds) {
    for (int kind = 0; kind < kPaperKindCount; kind++) ASSERT_EQ(LPaperSizeTableRow(kind)->id, kind);
    EXPECT_EQ(LPaperSizeTableRow(-1), nullptr);
    EXPECT_EQ(LPaperSizeTableRow(kPaperKindUnknown), nullptr);
    EXPECT_DOUBLE_EQ(LPaperSizeTableRow(8)->widthMm, 75);  // A7 is 75 mm wide
    EXPECT_DOUBLE_EQ(LPaperSizeTableRow(20)->heightMm, LPaperSizeTableRow(21)->heightMm);
    EXPECT_STREQ(LPaperSizeTableRow(23)->displayName, "感熱紙 - 56mm");
}
