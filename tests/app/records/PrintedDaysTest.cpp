// Printed days kept per thread: the same texts as printing each day anew, whatever
// the order of days and looks.
#include <gtest/gtest.h>

#include <string>

#include "app/records/BusinessFormat.h"
#include "app/records/PrintedDays.h"
#include "framework/store/LRecord.h"

TEST(PrintedDays, DayNumbers) {
    struct Case {
        const char* text;
        int32_t number;
    } cases[] = {
        {"2024-03-05", 20240305}, {"0999-12-31", 9991231}, {"2024-3-05", -1},   {"2024/03/05", -1},
        {"2024-03-0x", -1},       {"2024-03-051", -1},     {"", -1},            {" 2024-03-5", -1},
    };
    for (const Case& c : cases) {
        size_t slot = 0;
        EXPECT_EQ(StoredDayNumber(c.text, slot), c.number) << c.text;
    }
    // Each day of a span of years has a slot of its own.
    size_t a = 0, b = 0;
    StoredDayNumber("2024-12-31", a);
    StoredDayNumber("2025-01-01", b);
    EXPECT_NE(a, b);
}

TEST(PrintedDays, KeptTextsAreThoseOfTheirLook) {
    LRecord settings;
    settings.SetInt("PrintedDateFormat", 0);
    settings.SetInt("PrintedDateOrder", 1);
    const PrintedDateLook looks[] = {{2, 2, '/'}, GetPrintedDateLook(settings), {3, 0, '-'}};
    EXPECT_EQ(looks[1].format, 0);
    EXPECT_EQ(looks[1].order, 1);
    EXPECT_EQ(looks[1].separator, ' ');
    // 2024-03-05 and 2026-12-06 share a slot of the kept days; "2024-3-5" is kept by its
    // text; the others do not read.
    const char* days[] = {"2024-03-05", "2026-12-06", "2024-03-05", "2024-3-5", "abc", "2024-3-5", "2024-02-30"};
    for (int round = 0; round < 2; round++)
        for (const PrintedDateLook& look : looks)
            for (const char* day : days) {
                char expected[260], kept[260];
                FormatDateText(look.format, look.order, look.separator, day, expected);
                FormatDateTextKept(look, day, kept);
                EXPECT_STREQ(kept, expected) << day << " in format " << look.format;
            }
    char out[260];
    FormatDateTextKept(looks[1], "2024-03-05", out);
    EXPECT_STREQ(out, "5 3月 2024");
}
