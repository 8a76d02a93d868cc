// A walk's day answers: each stored day text answers as the period's own test does and
// reads as the calendar reads it, however often, in whatever order, and whatever else
// was asked before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reports/ReportPeriod.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"

namespace {

ReportPeriod Year2024() {
    time_t start = 0, end = 0;
    LDateTimeFromText(start, "2024-01-01", "00:00:00");
    LDateTimeFromText(end, "2024-12-31", "23:59:59");
    return ReportPeriod{start, end};
}

TEST(ReportPeriodDays, EveryDayTextAnswersAsThePeriodDoes) {
    const ReportPeriod period = Year2024();
    // Edges of the period, days the calendar moves on, a year read by the two-digit
    // rule, texts of other forms, and two days that share a slot (2024-01-01 and
    // 2026-10-02).
    const std::vector<std::string> days = {
        "2023-12-31", "2024-01-01", "2024-12-31", "2025-01-01", "2024-02-29", "2024-02-30", "2024-13-01",
        "2024-00-10", "0024-06-01", "2026-10-02", "2024-1-1",   " 2024-06-01", "2024-06-01x", "2024/06/01",
        "",           "2024-06",    "2024-06-01", "2024-06-01", "2026-10-02", "2024-01-01", "９９９９-01-01"};
    ReportPeriodDays walk(period);
    for (int pass = 0; pass < 2; pass++) {
        for (size_t i = 0; i < days.size(); i++) {
            const std::string& day = days[pass == 0 ? i : days.size() - 1 - i];
            EXPECT_EQ(walk.Contains(day.c_str()), ReportPeriodContains(period, day.c_str())) << "'" << day << "'";
        }
    }
    EXPECT_FALSE(walk.Contains(nullptr));
}

TEST(ReportDayMoments, EveryDayTextReadsAsTheCalendarReadsIt) {
    // Two days that share a slot (2024-01-01 and 2026-10-02), days of other forms, and a
    // day the calendar moves on.
    const std::vector<std::string> days = {"2024-01-01", "2026-10-02", "2024-02-30", "0024-06-01", "2024-1-1",
                                           "2024/06/01", "",           "2024-06-01", "2024-02-29"};
    ReportDayMoments moments("12:00:00");
    for (int pass = 0; pass < 2; pass++) {
        for (size_t i = 0; i < days.size(); i++) {
            const std::string& day = days[pass == 0 ? i : days.size() - 1 - i];
            time_t expected = 0;
            LDateTimeFromText(expected, day.c_str(), "12:00:00");
            EXPECT_EQ(moments.At(day.c_str()), expected) << "'" << day << "'";
        }
    }
    EXPECT_EQ(moments.At(nullptr), 0);
}

TEST(ReportPeriodDays, ARecordsDayIsReadAsAReportReadsIt) {
    const ReportPeriod period = Year2024();
    static const LRecordValueKey kDate("Date");
    ReportPeriodDays walk(period);
    LRecord record;
    EXPECT_FALSE(walk.Contains(record, kDate)) << "no day at all";
    record.SetString("Date", "2024-03-03");
    EXPECT_TRUE(walk.Contains(record, kDate));
    record.SetString("Date", "2025-03-03");
    EXPECT_FALSE(walk.Contains(record, kDate));
    // A day text long enough to be cut is cut as the report's text reader cuts it.
    std::string longDay = "2024-03-03" + std::string(300, ' ');
    record.SetString("Date", longDay.c_str());
    EXPECT_EQ(walk.Contains(record, kDate), ReportPeriodContains(period, longDay.substr(0, 259).c_str()));
}

}  // namespace
