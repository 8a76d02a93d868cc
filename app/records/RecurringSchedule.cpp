/*
 * Works out when a recurring profile runs next, purely from its start date, interval code and last
 * run. RecurringNextRun holds the rule; the other routines feed it the profile's stored values,
 * and RecurringDueRuns applies it repeatedly to count a backlog. Nothing here writes to a profile.
 * The clock is the one shared state, kept atomic so any thread may read it.
 */
#include "app/records/RecurringSchedule.h"

#include <atomic>

#include "app/records/LDocumentRecord.h"
#include "framework/store/LRecord.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringShortTemplate.h"

// The position is the stored interval code, so the order must match kMonthSteps and the day steps
// in RecurringNextRun.
const char* const kRecurIntervalNames[] = {"毎週", "隔週", "毎月", "隔月", "四半期", "半年毎", "毎年", "隔年", nullptr};
const char* const kRecurActionNames[] = {"記録のみ", "印刷", "電子メールで送信", "Fax", nullptr};

namespace {
// Months per interval code; codes 0 and 1 step by days and never use their zeros.
constexpr int kMonthSteps[] = {0, 0, 1, 2, 3, 6, 12, 24};

std::atomic<LRecurringClock> g_clock{nullptr};

bool LocalFields(const char* date, tm& fields) {
    time_t noon = 0;
    LDateFromText(noon, date);
    // The time stays 0 when the text gives no date, which makes the call fail.
    return noon != 0 && localtime_r(&noon, &fields) != nullptr;
}

time_t LocalMidnight(int year, int month, int day) {
    time_t out = kRecurNever;
    LDateTimeFromFields(out, year, month, day, 0, 0, 0);
    return out;
}
}  // namespace

time_t RecurringNextRun(const char* startDate, int interval, const char* lastDate) {
    // Until a run is recorded, the start date itself is the next run, and the interval is not
    // looked at.
    if (!lastDate || !lastDate[0]) {
        if (!startDate || !startDate[0]) return kRecurNever;
        tm start{};
        if (!LocalFields(startDate, start)) return kRecurNever;
        return LocalMidnight(start.tm_year + 1900, start.tm_mon + 1, start.tm_mday);
    }
    if (interval < 0 || interval > 7) return kRecurNever;
    tm last{};
    if (!LocalFields(lastDate, last)) return kRecurNever;
    if (interval <= 1) {
        // From noon, whole days never cross midnight through a daylight-saving change.
        time_t noon = 0;
        LDateFromText(noon, lastDate);
        time_t later = noon + (interval == 0 ? 7 : 14) * 86400;
        tm next{};
        if (!localtime_r(&later, &next)) return kRecurNever;
        return LocalMidnight(next.tm_year + 1900, next.tm_mon + 1, next.tm_mday);
    }
    int year = last.tm_year + 1900;
    int month = last.tm_mon + 1 + kMonthSteps[interval];
    // Two months after November give month 13: the year grows by 12 / 12 = 1 and the month becomes
    // 12 % 12 + 1 = 1, January.
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    // The day of the first run is the schedule's day; a shorter month takes its last day.
    int day = last.tm_mday;
    tm start{};
    // Taken from the start, not the last run: a monthly schedule begun on 31 January that last ran
    // on 29 February goes on to 31 March.
    if (startDate && startDate[0] && LocalFields(startDate, start)) day = start.tm_mday;
    int length = LDaysInMonth(year, month);
    if (day > length) day = length;
    return LocalMidnight(year, month, day);
}

time_t RecurringGetNextRecurrence(const LRecord& profile) {
    char start[kShortTextSize];
    char last[kShortTextSize];
    profile.GetString("RecurStart", "", start);
    profile.GetString("RecurLast", "", last);
    return RecurringNextRun(start, profile.GetInt("RecurInterval", kRecurIntervalDefault), last);
}

int RecurringDueRuns(const LRecord& profile, time_t dueBy, int limit) {
    char start[kShortTextSize];
    char last[kShortTextSize];
    profile.GetString("RecurStart", "", start);
    profile.GetString("RecurLast", "", last);
    int interval = profile.GetInt("RecurInterval", kRecurIntervalDefault);
    int count = 0;
    for (time_t next = RecurringNextRun(start, interval, last); count < limit && next != kRecurNever && next <= dueBy;
         next = RecurringNextRun(start, interval, last)) {
        count++;
        // Each counted run becomes the last run in the local text only. Monthly from 1 January,
        // due by 15 March, this counts 1 January, 1 February and 1 March: 3.
        LDateToText(next, last);
    }
    return count;
}

time_t InvoiceGetNextRecurrence(LDocumentRecord& profile) { return RecurringGetNextRecurrence(profile.record); }
time_t OrderGetNextRecurrence(LDocumentRecord& profile) { return RecurringGetNextRecurrence(profile.record); }

void RecurringSetClock(LRecurringClock clock) { g_clock.store(clock); }

time_t RecurringNow() {
    LRecurringClock clock = g_clock.load();
    return clock ? clock() : time(nullptr);
}
