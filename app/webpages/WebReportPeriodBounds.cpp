#include "app/webpages/WebReportPeriodBounds.h"

#include <cstdio>

#include "app/records/BusinessFormat.h"
#include "framework/core/LDate.h"

namespace {

void Day(char* out260, int year, int month, int day) { snprintf(out260, 260, "%.4d-%.2d-%.2d", year, month, day); }

struct tm Local(time_t now) {
    struct tm fields {};
    localtime_r(&now, &fields);
    return fields;
}

}  // namespace

void WebPeriodBoundsLastMonth(time_t now, char* start260, char* end260) {
    struct tm today = Local(now);
    int year = today.tm_year + 1900, month = today.tm_mon;  // the previous month, 1-based
    if (month == 0) {
        month = 12;
        year--;
    }
    Day(start260, year, month, 1);
    Day(end260, year, month, LDaysInMonth(year, month));
}

void WebPeriodBoundsThisYear(time_t now, char* start260, char* end260) {
    int year = Local(now).tm_year + 1900;
    Day(start260, year, 1, 1);
    Day(end260, year, 12, 31);
}

void WebPeriodBoundsLastYear(time_t now, char* start260, char* end260) {
    int year = Local(now).tm_year + 1900 - 1;
    Day(start260, year, 1, 1);
    Day(end260, year, 12, 31);
}

void WebReportPresetTexts(int preset, time_t now, char* start260, char* end260) {
    start260[0] = end260[0] = 0;
    switch (preset) {
        case 1: PeriodMonthToDateTexts(start260, end260, now); break;
        case 2: WebPeriodBoundsLastMonth(now, start260, end260); break;
        case 3: WebPeriodBoundsThisYear(now, start260, end260); break;
        case 4: WebPeriodBoundsLastYear(now, start260, end260); break;
        default: break;
    }
}
