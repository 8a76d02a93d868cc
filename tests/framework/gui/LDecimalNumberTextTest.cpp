// The decimal-number test follows the process locale's decimal separator.
#include <gtest/gtest.h>

#include "framework/core/ScopedLocale.h"
#include "framework/gui/LDecimalInputControl.h"

namespace {

TEST(DecimalNumberText, FollowsTheLocalesSeparator) {
    // A lone minus passes under both locales, while empty text, an exponent, a leading blank and a
    // second separator are refused.
    struct Case {
        const char* text;
        bool stop;   // under en_US
        bool comma;  // under de_DE
    } cases[] = {
        {"12.5", true, false}, {"12,5", false, true}, {"1.2.3", false, false}, {"1,2,3", false, false},
        {"--1", false, false}, {"1-2", false, false}, {"", false, false},      {"-", true, true},
        {"-0", true, true},    {"7", true, true},     {"1e3", false, false},  {" 1", false, false},
    };
    {
        // The macro returns from the test when the locale is missing, so the checks below are then
        // skipped as well. The braces restore the old locale before the next one is set.
        ORVANTA_REQUIRE_LOCALE(locale, "en_US.UTF-8");
        for (const Case& c : cases) EXPECT_EQ(LIsDecimalNumberText(c.text), c.stop) << '"' << c.text << '"';
    }
    {
        ORVANTA_REQUIRE_LOCALE(locale, "de_DE.UTF-8");
        for (const Case& c : cases) EXPECT_EQ(LIsDecimalNumberText(c.text), c.comma) << '"' << c.text << '"';
    }
    EXPECT_FALSE(LIsDecimalNumberText(nullptr));
}

}  // namespace
