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

}  // namespace
