/*
 * Pins the exact capacity a long string reaches when it grows by single characters, by appended
 * text and through the byte-wise helper.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTextUtils.h"

TEST(LStringLong, AppendCharGrowthContract) {
    LLongString s;
    s.AppendChar('a');
    EXPECT_EQ(s.capacity, 260u);
    while (s.length < 258) s.AppendChar('x');
    s.AppendChar('y');  // length 258 -> 259 fits in 260
    EXPECT_EQ(s.capacity, 260u);
    s.AppendChar('z');  // at 259 grows to 259 + 260 + 2
    EXPECT_EQ(s.capacity, 521u);
    EXPECT_EQ(s.length, 260u);
}

TEST(LStringLong, AppendTextGrowthContract) {
    LLongString s;
    s.Reserve(305);
    for (int i = 0; i < 300; i++) s.AppendChar('a');
    ASSERT_EQ(s.capacity, 305u);
    // The 310 characters no longer fit in 305; the expected 616 equals the old capacity 305 plus
    // the new length 310 plus one.
    s.Append("0123456789");
    EXPECT_EQ(s.capacity, 616u);
    LLongString empty;
    // Even an empty append makes the first buffer of 260.
    empty.Append("");
    EXPECT_EQ(empty.capacity, 260u);
    EXPECT_STREQ(empty.GetText(), "");
}

TEST(LStringLong, ByteWiseGrowthContract) {
    LLongString s;
    std::string text(300, 'b');
    LStringAppendText(s, text.c_str());
    // 260 filled to the brim, then four times that.
    EXPECT_EQ(s.capacity, 1040u);
    EXPECT_EQ(s.length, 300u);
    EXPECT_EQ(std::string(s.GetText()), text);
}
