// What number-only, length-limited and owner-filtered inputs take while typing.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/ScopedLocale.h"
#include "framework/gui/LCocoaTextFieldFormatter.h"
#include "framework/gui/LEditControlFormatter.h"
#include "framework/gui/LNumberValueFormatter.h"

namespace {

// Refused text is what could no longer grow into a whole number: "" and "-" pass because digits
// may still follow, while "--1", "1.5", a lone blank and full-width digits do not. A refused
// character comes with a message, and accepted text must set the error to null.
TEST(TextFormatters, WholeNumbersTakeSignsAndSpacesAndRefuseOthersWithTheMessage) {
    struct Case { const char* text; bool valid; bool message; };
    const Case cases[] = {
        {"", true, false}, {"-", true, false}, {"-12", true, false}, {" 12", true, false}, {"12 ", true, false},
        {"+3", true, false}, {"1.5", false, true}, {"12a", false, true}, {"--1", false, true}, {" ", false, true},
        {"１２", false, true},
    };
    LNumberValueFormatter f;
    for (const Case& c : cases) {
        // Starts non-null, so an accepted text passes only if the call itself sets the pointer to
        // null; an untouched "x" would count as a message.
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
    // The limit is inclusive: three characters pass, the fourth is refused.
    number.SetMaximumTextLength(3);
    const char* error = "x";
    EXPECT_TRUE(number.IsPartialStringValid("123", &error));
    EXPECT_FALSE(number.IsPartialStringValid("1234", &error));
    // Text that is too long gives no message, unlike a wrong character, so a caller must look at
    // the result and not at the error alone.
    EXPECT_EQ(error, nullptr);
    EXPECT_STREQ(number.GetPartialString(), "123");  // the last accepted text stays
    number.ClearPartialString();
    EXPECT_EQ(number.GetPartialString(), nullptr);

    // Decimal style takes anything up to the length while typing.
    number.SetDecimalFormat(true);
    // With whole numbers "1.x" would be refused for its point and letter. Here its three
    // characters fit the limit of 3, and "1.25" fails only because it has four.
    EXPECT_TRUE(number.IsPartialStringValid("1.x", &error));
    EXPECT_FALSE(number.IsPartialStringValid("1.25", &error));

    LCocoaTextFieldFormatter text;
    EXPECT_TRUE(text.IsPartialStringValid(std::string(5000, 'a').c_str(), &error));  // 0: no limit
    // Each 語 takes three bytes in UTF-8, so ten of them are 30 bytes and still pass a limit of 10;
    // a limit counted in bytes would refuse the fourth.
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
    // Without a filter even the empty text is refused, so a filter has to be set before the field
    // can take input. A null error pointer is allowed here.
    EXPECT_FALSE(f.IsPartialStringValid("", nullptr));
    EXPECT_FALSE(f.IsPartialStringValid("a", nullptr));
    // Static storage lets the lambda below write it without a capture.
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
    // The C library's strtod would take "inf" and "0x10" as numbers, so a conversion resting on it
    // alone fails here. Empty and blank text must not read as 0.
    for (const char* bad : {"", "  ", "1.2.3", "inf", "0x10", "1,5x"})
        EXPECT_FALSE(LNumberValueFormatter::ConvertDecimal(bad, &v)) << bad;
}

// A field owned by a business reads and shows the business's decimal mark, whatever the
// process locale writes: under de_DE a business that writes "1.5" types "1.5", and its
// range message prints its bounds the same way, naming whole numbers or decimals.
TEST(TextFormatters, AFieldReadsAndShowsTheBusinesssMarkUnderAnyLocale) {
    // German writes the decimal mark as a comma, so a reader that follows the process locale gets
    // the cases with an explicit '.' wrong. With mark 0 both "1,5" and "1.5" read as 1.5. "1,500"
    // with '.' is refused: a comma is not skipped as a thousands separator.
    ORVANTA_REQUIRE_LOCALE(locale, "de_DE.UTF-8");
    struct Case {
        const char* text;
        char mark;
        bool reads;
        double value;
    } const cases[] = {
        {"1.5", '.', true, 1.5},  {"1,5", '.', false, 0},  {"１２", '.', true, 12}, {"1,5", ',', true, 1.5},
        {"1.5", ',', false, 0},   {"1,5", 0, true, 1.5},   {"1.5", 0, true, 1.5},  {"12a0", '.', false, 0},
        {"1e3", '.', false, 0},   {"1,500", '.', false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(LNumberValueFormatter::ReadTypedNumber(c.text, true, &v, c.mark), c.reads) << c.text << c.mark;
        if (c.reads) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    char shown[64], message[260];
    LNumberValueFormatter::FormatNumber(19.05, 2, '.', shown);
    EXPECT_STREQ(shown, "19.05");
    LNumberValueFormatter::FormatNumber(19.05, 2, 0, shown);
    EXPECT_STREQ(shown, "19,05") << "the locale's own mark";
    // The first argument is the number of decimals. With 2, the bound 76.2 is padded to 76.20 and
    // the text says decimals are allowed; with 0 the bounds print bare and the text asks for a
    // whole number.
    LNumberValueFormatter::RangeMessage(2, '.', 2.54, 76.2, message);
    EXPECT_STREQ(message, "2.54～76.20の間の数値を入力してください（小数可）");
    LNumberValueFormatter::RangeMessage(0, '.', 0, 365, message);
    EXPECT_STREQ(message, "0～365の間の整数を入力してください");
}
}  // namespace
