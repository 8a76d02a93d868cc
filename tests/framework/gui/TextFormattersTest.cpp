// What number-only, length-limited and owner-filtered inputs take while typing.
#include <gtest/gtest.h>

#include <string>

#include "framework/gui/LCocoaTextFieldFormatter.h"
#include "framework/gui/LEditControlFormatter.h"
#include "framework/gui/LNumberValueFormatter.h"

namespace {

TEST(TextFormatters, WholeNumbersTakeSignsAndSpacesAndRefuseOthersWithTheMessage) {
    struct Case { const char* text; bool valid; bool message; };
    const Case cases[] = {
        {"", true, false}, {"-", true, false}, {"-12", true, false}, {" 12", true, false}, {"12 ", true, false},
        {"+3", true, false}, {"1.5", false, true}, {"12a", false, true}, {"--1", false, true}, {" ", false, true},
        {"１２", false, true},
    };
    LNumberValueFormatter f;
    for (const Case& c : cases) {
        const char* error = "x";
        EXPECT_EQ(f.IsPartialStringValid(c.text, &error), c.valid) << c.text;
        EXPECT_EQ(error != nullptr, c.message) << c.text;
        if (c.message) {
            EXPECT_STREQ(error, "ここには数字のみ入力できます。");
        }
    }
}

TEST(TextFormatters, LengthLimitsCountPlatformUnitsAndRefuseSilently) {
    LNumberValueFormatter number;
    number.SetMaximumTextLength(3);
    const char* error = "x";
    EXPECT_TRUE(number.IsPartialStringValid("123", &error));
    EXPECT_FALSE(number.IsPartialStringValid("1234", &error));
    EXPECT_EQ(error, nullptr);
    EXPECT_STREQ(number.GetPartialString(), "123");  // the last accepted text stays
    number.ClearPartialString();
    EXPECT_EQ(number.GetPartialString(), nullptr);

    // Decimal style takes anything up to the length while typing.
    number.SetDecimalFormat(true);
    EXPECT_TRUE(number.IsPartialStringValid("1.x", &error));
    EXPECT_FALSE(number.IsPartialStringValid("1.25", &error));

    LCocoaTextFieldFormatter text;
    EXPECT_TRUE(text.IsPartialStringValid(std::string(5000, 'a').c_str(), &error));  // 0: no limit
    text.SetMaximumTextLength(10);
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "語";
    EXPECT_TRUE(text.IsPartialStringValid(ten.c_str(), &error));
    EXPECT_FALSE(text.IsPartialStringValid((ten + "語").c_str(), &error));
    EXPECT_EQ(error, nullptr);
    // A character outside the basic plane counts twice, as the platform strings count it.
    EXPECT_EQ(LTextUtf16Length("a語😀"), 4u);
}

TEST(TextFormatters, AnOwnerFilterDecidesAndNoFilterRefusesAll) {
    LEditControlFormatter f;
    EXPECT_FALSE(f.IsPartialStringValid("", nullptr));
    EXPECT_FALSE(f.IsPartialStringValid("a", nullptr));
    static std::string seen;
    f.SetFilterFunction([](LWindow*, const char* text) {
        seen = text;
        return std::string(text).find('x') == std::string::npos;
    });
    EXPECT_TRUE(f.IsPartialStringValid("abc", nullptr));
    EXPECT_EQ(seen, "abc");
    EXPECT_FALSE(f.IsPartialStringValid("axc", nullptr));
}

TEST(TextFormatters, DecimalInputIsReadWithTheDecimalMark) {
    double v = 0;
    EXPECT_TRUE(LNumberValueFormatter::ConvertDecimal(" 1.25 ", &v));
    EXPECT_DOUBLE_EQ(v, 1.25);
    EXPECT_TRUE(LNumberValueFormatter::ConvertDecimal("-3", &v));
    EXPECT_DOUBLE_EQ(v, -3);
    for (const char* bad : {"", "  ", "1.2.3", "inf", "0x10", "1,5x"})
        EXPECT_FALSE(LNumberValueFormatter::ConvertDecimal(bad, &v)) << bad;
}
}  // namespace
