/*
 * Turns a period code, or a report period, into a start and an end moment. WebGetFilterPeriodRange
 * maps code to range, and PeriodGetTexts goes through it, so the texts show the bounds the lists
 * filter by. Months and years are built here from the local calendar fields of now, with an
 * inclusive end at 23:59:59. A separate check tells whether a customer's oldest due date is long
 * past.
 */
#include "app/records/FilterPeriods.h"

#include "app/records/BusinessFormat.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"

// Indexed by period code, so the order must follow the enum.
const char* const kFilterPeriodNames[] = {"全て", "日にちを指定", "今日", "昨日", "今週",
                                          "先週", "今月", "先月", nullptr};

void GetPreviousMonthRange(time_t& start, time_t& end, time_t now) {
    struct tm fields;
    localtime_r(&now, &fields);
    // tm_mon counts from 0, so in March it is 2, which read from 1 is February. January gives 0
    // and becomes December of the year before.
    int year = fields.tm_year + 1900, month = fields.tm_mon;  // the previous month, 1-based
    if (month == 0) {
        month = 12;
        year--;
    }
    LDateTimeFromFields(start, year, month, 1, 0, 0, 0);
    LDateTimeFromFields(end, year, month, LDaysInMonth(year, month), 23, 59, 59);
}

void PeriodLastMonth(time_t& start, time_t& end, time_t now) { GetPreviousMonthRange(start, end, now); }

namespace {
void YearRange(int year, time_t& start, time_t& end) {
    LDateTimeFromFields(start, year, 1, 1, 0, 0, 0);
    LDateTimeFromFields(end, year, 12, 31, 23, 59, 59);
}
int LocalYear(time_t now) {
    struct tm fields;
    localtime_r(&now, &fields);
    return fields.tm_year + 1900;
}
}  // namespace

void PeriodThisYear(time_t& start, time_t& end, time_t now) { YearRange(LocalYear(now), start, end); }
void PeriodLastYear(time_t& start, time_t& end, time_t now) { YearRange(LocalYear(now) - 1, start, end); }

void WebGetFilterPeriodRange(int code, time_t& start, time_t& end, time_t now) {
    switch (code) {
        case kPeriodToday: PeriodToday(start, end, now); break;
        case kPeriodYesterday: PeriodYesterday(start, end, now); break;
        case kPeriodThisWeek: PeriodThisWeek(start, end, now); break;
        case kPeriodLastWeek: PeriodLastWeek(start, end, now); break;
        case kPeriodThisMonth: PeriodThisMonth(start, end, now); break;
        case kPeriodLastMonth: GetPreviousMonthRange(start, end, now); break;
        // Codes 0 and 1 end here too, so PeriodGetTexts gives the present day twice for them.
        default: start = end = now; break;
    }
}

void PeriodGetTexts(int code, char* start260, char* end260, time_t now) {
    time_t start = 0, end = 0;
    WebGetFilterPeriodRange(code, start, end, now);
    LDateToText(start, start260);
    LDateToText(end, end260);
}

bool CustomerOldestDueLongAgo(const LRecord& customer, time_t now) {
    // 730 days of 86400 seconds.
    constexpr time_t kLongAgoSeconds = 63072000;
    char text[kShortTextSize];
    customer.GetString("OldestDue", "", text);
    if (!text[0]) return false;
    time_t due = 0;
    LDateFromText(due, text);
    // A due of 0 counts as no date, not as a very old one.
    return due != 0 && due < now - kLongAgoSeconds;
}
