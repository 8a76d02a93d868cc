// The list filters' periods in Tokyo time from an injected moment: last month across a
// new year, this month's end by the Gregorian leap rule, yesterday and last week from
// calendar days, and the texts of the codes that have no period.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/records/FilterPeriods.h"
#include "framework/core/LDate.h"

namespace {

// Holds the process in Tokyo time while a test runs and puts the former zone back afterwards. The
// tests declare it first, before they build any moment, because the moments and the texts they are
// compared with are both meant as local time. Each case passes its own "now", so the results don't
// depend on the day the tests run.
class TokyoTime {
public:
    TokyoTime() {
        const char* tz = getenv("TZ");
        // The text is copied before setenv runs, since the pointer from getenv may not survive the
        // change. The flag keeps a TZ that was set but empty apart from one that was not set at
        // all.
        if (tz) saved = tz, hadZone = true;
        setenv("TZ", "Asia/Tokyo", 1);
        // The C library takes up a changed TZ only when it reads the variable again.
        tzset();
    }
    ~TokyoTime() {
        if (hadZone) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string saved;
    bool hadZone = false;
};

time_t At(int y, int mo, int d, int h, int mi, int s) {
    time_t t = 0;
    LDateTimeFromFields(t, y, mo, d, h, mi, s);
    return t;
}

std::string Text(time_t t) {
    char date[260], clock[260];
    LDateTimeToText(t, date, clock);
    return std::string(date) + " " + clock;
}

TEST(FilterPeriods, RangesOfEachCode) {
    TokyoTime zone;
    // Both ends belong to the period, so a day ends at 23:59:59. From 31 March 2024 last month is
    // February, which has no 31st, and it ends on the 29th. 2100 divides by 100 but not by 400 and
    // has 28 days in February; 2000 divides by 400 and has 29. The last three codes give the
    // moment itself as both start and end.
    struct Case {
        int code;
        time_t now;
        const char* start;
        const char* end;
    } const cases[] = {
        {kPeriodLastMonth, At(2025, 1, 15, 9, 30, 0), "2024-12-01 00:00:00", "2024-12-31 23:59:59"},
        {kPeriodLastMonth, At(2024, 3, 31, 23, 0, 0), "2024-02-01 00:00:00", "2024-02-29 23:59:59"},
        {kPeriodThisMonth, At(2024, 2, 10, 12, 0, 0), "2024-02-01 00:00:00", "2024-02-29 23:59:59"},
        {kPeriodThisMonth, At(2100, 2, 10, 12, 0, 0), "2100-02-01 00:00:00", "2100-02-28 23:59:59"},
        {kPeriodThisMonth, At(2000, 2, 1, 0, 0, 0), "2000-02-01 00:00:00", "2000-02-29 23:59:59"},
        {kPeriodToday, At(2024, 5, 10, 0, 0, 0), "2024-05-10 00:00:00", "2024-05-10 23:59:59"},
        {kPeriodYesterday, At(2024, 3, 1, 8, 0, 0), "2024-02-29 00:00:00", "2024-02-29 23:59:59"},
        // 2024-03-06 is a Wednesday: last week is Sunday 25 February to Saturday 2 March.
        {kPeriodLastWeek, At(2024, 3, 6, 15, 30, 0), "2024-02-25 00:00:00", "2024-03-02 23:59:59"},
        {kPeriodAll, At(2024, 3, 6, 15, 30, 0), "2024-03-06 15:30:00", "2024-03-06 15:30:00"},
        {kPeriodGiven, At(2024, 3, 6, 15, 30, 0), "2024-03-06 15:30:00", "2024-03-06 15:30:00"},
        {9, At(2024, 3, 6, 15, 30, 0), "2024-03-06 15:30:00", "2024-03-06 15:30:00"},
    };
    for (const Case& c : cases) {
        // Zero is no expected result, so a code for which the function left the times alone would
        // fail too.
        time_t start = 0, end = 0;
        WebGetFilterPeriodRange(c.code, start, end, c.now);
        EXPECT_EQ(Text(start), c.start) << "code " << c.code << " at " << Text(c.now);
        EXPECT_EQ(Text(end), c.end) << "code " << c.code << " at " << Text(c.now);
    }
}

TEST(FilterPeriods, TextsAreLocalDates) {
    TokyoTime zone;
    char start[260], end[260];
    PeriodGetTexts(kPeriodLastMonth, start, end, At(2025, 1, 15, 0, 0, 0));
    EXPECT_STREQ(start, "2024-12-01");
    EXPECT_STREQ(end, "2024-12-31");
    // A code without a period still fills both texts, with the day of the given moment.
    PeriodGetTexts(kPeriodAll, start, end, At(2025, 1, 15, 0, 0, 0));
    EXPECT_STREQ(start, "2025-01-15");
    EXPECT_STREQ(end, "2025-01-15");
    EXPECT_STREQ(kFilterPeriodNames[7], "先月");
    // A null pointer follows the name at 7.
    EXPECT_EQ(kFilterPeriodNames[8], nullptr);
}

}  // namespace
