/*
 * Checks how a day is shown and read under a date look, which is made of a field order, a
 * separator and a choice of short or full year. The last test feeds the shown text back into the
 * reader, so both sides must agree on the look.
 */
#include "framework/core/LDateLook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Noon is twelve hours from midnight on either side, so the day isn't at the edge of a date
// change.
time_t Noon(int year, int month, int day) {
    time_t t = 0;
    LDateTimeFromFields(t, year, month, day, 12, 0, 0);
    return t;
}

std::string Shown(const LDateLook& look, time_t t) {
    char text[64];
    LDateLookFormat(look, t, text);
    return text;
}

// Month and day are padded to two digits, and the short year keeps its last two, so 2026 becomes
// "26".
TEST(LDateLook, ShowsTheDayInTheLooksOrderSeparatorAndYear) {
    const time_t t = Noon(2026, 3, 7);
    EXPECT_EQ(Shown({kDateOrderYMD, '/', false}, t), "2026/03/07");
    EXPECT_EQ(Shown({kDateOrderDMY, '.', true}, t), "07.03.26");
    EXPECT_EQ(Shown({kDateOrderMDY, '-', false}, t), "03-07-2026");
}

// The look settles the field order, but its separator isn't required: "2026-1-5" is read under
// '/'. A year has two or four digits, so "202" and "20261" are refused, as is a three-digit month.
// One closing 日 is allowed, two are not. The day must exist and not lie before 1970.
TEST(LDateLook, ReadsWhatPeopleTypeAndRefusesWhatNamesNoDay) {
    const LDateLook ymd{kDateOrderYMD, '/', false}, dmy{kDateOrderDMY, '.', false}, mdy{kDateOrderMDY, '/', true};
    struct Case {
        const LDateLook* look;
        const char* text;
        int year, month, day;  // 0: refused
    } cases[] = {
        {&ymd, "2026/12/14", 2026, 12, 14},
        {&ymd, " 2026-1-5 ", 2026, 1, 5},
        {&ymd, "26/12/14", 2026, 12, 14},
        {&ymd, "２０２６／１２／１４", 2026, 12, 14},
        {&ymd, "2026年12月14日", 2026, 12, 14},
        {&ymd, "2026 12 14", 2026, 12, 14},
        {&dmy, "14.12.2026", 2026, 12, 14},
        {&dmy, "2026-12-14", 2026, 12, 14},  // a four-digit first group is the year
        {&mdy, "12/14/26", 2026, 12, 14},
        {&mdy, "2/29/2028", 2028, 2, 29},
        {&ymd, "", 0, 0, 0},
        {&ymd, "abc", 0, 0, 0},
        {&ymd, "2026/12", 0, 0, 0},
        {&ymd, "2026/12/14/1", 0, 0, 0},
        {&ymd, "2026//12/14", 0, 0, 0},
        {&ymd, "2026/12/14x", 0, 0, 0},
        {&ymd, "2026/13/01", 0, 0, 0},
        {&ymd, "2027/02/29", 0, 0, 0},
        {&ymd, "2026/04/31", 0, 0, 0},
        {&ymd, "2026/12/00", 0, 0, 0},
        {&ymd, "1969/12/31", 0, 0, 0},
        {&ymd, "202/12/14", 0, 0, 0},
        {&ymd, "20261/12/14", 0, 0, 0},
        {&ymd, "2026/012/14", 0, 0, 0},
        {&ymd, "2026/12/14日日", 0, 0, 0},
        {&ymd, "/2026/12/14", 0, 0, 0},
        {&ymd, "2026/12/14/", 0, 0, 0},
        {&dmy, "32.01.2026", 0, 0, 0},
    };
    for (const Case& c : cases) {
        int year = -1, month = -1, day = -1;
        const bool read = LDateLookRead(*c.look, c.text, year, month, day);
        EXPECT_EQ(read, c.year != 0) << c.text;
        // The parts are compared only after a successful read; what a refused text leaves in them
        // is not laid down here.
        if (read && c.year) {
            EXPECT_EQ(year, c.year) << c.text;
            EXPECT_EQ(month, c.month) << c.text;
            EXPECT_EQ(day, c.day) << c.text;
        }
    }
}

TEST(LDateLook, WhatIsShownReadsBackAsTheSameDay) {
    for (int order : {kDateOrderMDY, kDateOrderDMY, kDateOrderYMD})
        for (bool shortYear : {false, true}) {
            const LDateLook look{order, '.', shortYear};
            // Year, month and day all differ, so swapped fields would show up. They are packed
            // into one number: 2031 * 10000 + 11 * 100 + 9 = 20311109.
            int year = 0, month = 0, day = 0;
            ASSERT_TRUE(LDateLookRead(look, Shown(look, Noon(2031, 11, 9)).c_str(), year, month, day));
            EXPECT_EQ(year * 10000 + month * 100 + day, 20311109) << order << shortYear;
        }
}

}  // namespace
