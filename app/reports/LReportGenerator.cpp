/*
 * Gives a report its building blocks: remembered answers about stored days, texts printed in the
 * business's style, and the rows, title, date line and summary pairs a finished table needs. A
 * derived report sets its title and date line, and its Build adds rows and then summaries; GetRef
 * hands the outcome to the drawers. Options and the printed date look are read from the business
 * on first need and shared by every later formatting call. The day helpers exist because a walk
 * over documents asks about the same few days again and again.
 */
#include "app/reports/LReportGenerator.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "app/render/ReportRowOrder.h"
#include "app/reports/ReportPeriod.h"
#include "app/reports/ReportRecords.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

time_t ReportSystemClock() { return time(nullptr); }

void ReportCopyText(char* out260, const char* text) { LTextCopyUtf8(out260, text ? text : "", kReportTextSize); }

// A day is judged by its noon, with both period ends included, so an end earlier than 12:00 on the
// last day would leave that day out. An empty or unreadable day keeps t at 0 and is never inside.
bool ReportPeriodContains(const ReportPeriod& period, const char* dateText) {
    time_t t = 0;
    if (dateText && dateText[0]) LDateTimeFromText(t, dateText, "12:00:00");
    return t != 0 && period.start <= t && t <= period.end;
}

// Days that StoredDayNumber recognises go through a small slot table, where a colliding day simply
// replaces the earlier one; other spellings go to the map. The result is 0 when there is no
// readable day, and callers test for that.
time_t ReportDayMoments::At(const char* dateText) {
    if (!dateText || !dateText[0]) return 0;
    std::string_view day(dateText);
    size_t at = 0;
    const int32_t number = StoredDayNumber(day, at);
    if (number >= 0) {
        MomentSlot& slot = m_slots[at % kMomentSlots];
        if (slot.day != number) {
            // Cleared first so that a text that fails to convert leaves 0, not the moment of the
            // day that held the slot before.
            slot.moment = 0;
            LDateTimeFromText(slot.moment, dateText, m_time);
            slot.day = number;
        }
        return slot.moment;
    }
    auto found = m_moments.find(day);
    if (found != m_moments.end()) return found->second;
    time_t t = 0;
    LDateTimeFromText(t, dateText, m_time);
    m_moments.emplace(day, t);
    return t;
}

// Three steps, cheapest first: the same text as last time, the slot of the day's number, then the
// full check. Spellings without a day number go to ContainsText and leave the remembered canonical
// day alone.
bool ReportPeriodDays::Contains(const char* dateText) {
    // Documents numbered in order of their days come in runs of one day.
    if (m_lastCanonical[0] && dateText && strncmp(dateText, m_lastCanonical, sizeof m_lastCanonical) == 0)
        return m_lastCanonicalInside;
    size_t at = 0;
    int32_t number = StoredDayNumber(dateText ? std::string_view(dateText) : std::string_view(), at);
    if (number < 0) return ContainsText(dateText);
    DaySlot& slot = m_slots[at % kDaySlots];
    if (slot.day != number) {
        slot.inside = ReportPeriodContains(m_period, dateText);
        slot.day = number;
    }
    // Copies a fixed number of bytes, so it must stay behind the return for texts that have no day
    // number.
    memcpy(m_lastCanonical, dateText, sizeof m_lastCanonical);
    m_lastCanonicalInside = slot.inside;
    return slot.inside;
}

bool ReportPeriodDays::Contains(const LRecord& record, const LRecordValueKey& key) {
    char day[kReportTextSize];
    return Contains(ReportPeekText(record, key, day));
}

// Remembers the last answer and, in the map, every earlier one. m_asked is needed because
// m_lastDay starts empty and would otherwise match an empty day before anything was worked out.
bool ReportPeriodDays::ContainsText(const char* dateText) {
    std::string_view day(dateText ? dateText : "");
    if (m_asked && day == m_lastDay) return m_lastInside;
    auto found = m_days.find(day);
    bool inside;
    if (found != m_days.end()) {
        inside = found->second;
    } else {
        inside = ReportPeriodContains(m_period, dateText);
        m_days.emplace(day, inside);
    }
    m_lastDay.assign(day);
    m_lastInside = inside;
    m_asked = true;
    return inside;
}

LReportGenerator::LReportGenerator(LProfile* profile, const ReportColumn* columns, bool tableFlag1, bool tableFlag2,
                                   LReportClock clock)
    : m_clock(clock ? clock : ReportSystemClock) {
    ReportTableReset(table, profile, columns);
    table.framed = tableFlag1;
    table.shadeRows = tableFlag2;
}

LReportGenerator::~LReportGenerator() { ReportFreeRows(table); }

// Replaces the cell's flags as a whole instead of adding to them. A null row, a negative n or an n
// past the last cell changes nothing.
void LReportGenerator::SetColumnStyle(ReportRow* row, int n, int style) {
    ReportCell* cell = row ? row->cells : nullptr;
    for (; cell && n > 0; n--) cell = cell->next;
    if (cell && n == 0) cell->flags = style;
}

void LReportGenerator::SetColumnStyles(ReportRow* row, int first, int last, int style) {
    for (int n = first; n <= last; n++) SetColumnStyle(row, n, style);
}

ReportRef LReportGenerator::GetRef() const {
    ReportRef ref;
    ref.table = &table;
    ref.title = title;
    ref.dateLine = dateLine;
    ref.dateLineLabel = dateLineLabel;
    ref.summaryLabels[0] = summaryLabel1;
    ref.summaryLabels[1] = summaryLabel2;
    ref.summaryLabels[2] = summaryLabel3;
    ref.summaryValues[0] = summaryValue1;
    ref.summaryValues[1] = summaryValue2;
    ref.summaryValues[2] = summaryValue3;
    ref.landscape = landscape;
    return ref;
}

// Const for callers, yet fills the mutable members on the first call. The flag is set even when
// the record does not open, so the defaults then hold for the whole report and the folder is not
// tried again.
const LRecord& LReportGenerator::Options() const {
    if (!m_optionsRead) {
        // Kept as an unbound copy, so the report holds no file of the business.
        LRecordTable misc;
        misc.OpenFolder(Profile().dataFolder, "Misc");
        LRecord options;
        if (misc.OpenRecord(options, "Options")) m_options.CopyValuesFrom(options);
        m_dateLook = GetPrintedDateLook(m_options);
        m_optionsRead = true;
    }
    return m_options;
}

// The call to Options is made for its side effect: it fills m_dateLook.
const PrintedDateLook& LReportGenerator::DateLook() const {
    Options();
    return m_dateLook;
}

bool LReportGenerator::ReadUseParentheses() const { return Options().GetBool("UseParenthesesForNegative", 0); }

void LReportGenerator::FormatAmount(int64_t amount, char* out, bool parentheses) const {
    Profile().currencyFormat.FormatAmount(amount, out, "", parentheses);
}

void LReportGenerator::FormatQuantity(double value, char* out) const {
    FormatNumberGrouped(Profile().currencyFormat, out, value);
}

// Goes through the stored form of the day, so a moment and a stored day print alike.
void LReportGenerator::FormatDay(time_t day, char* out) const {
    char text[kReportTextSize];
    LDateToText(day, text);
    FormatDateTextKept(DateLook(), text, out);
}

void LReportGenerator::FormatStoredDay(const char* stored, char* out) const {
    if (!stored || !*stored) {
        out[0] = 0;
        return;
    }
    FormatDateTextKept(DateLook(), stored, out);
}

// Must run before SortRows. A row keeps the key it had when the column is not the sort column or
// the text does not yield three numbers.
void LReportGenerator::KeyRowByDay(ReportRow* row, int column, const char* stored) const {
    if (!row || column != table.sortColumn || !stored) return;
    size_t slot = 0;
    const int32_t number = StoredDayNumber(stored, slot);
    if (number >= 0) {
        row->key = number;
        return;
    }
    // A day stored otherwise ("2026-1-5") still orders by its numbers.
    int year = 0, month = 0, day = 0;
    if (sscanf(stored, "%d-%d-%d", &year, &month, &day) != 3) return;
    // "2026-1-5" gives 2026 × 10000 + 1 × 100 + 5 = 20260105, so a later day always has the larger
    // key. The year is widened before multiplying to avoid int overflow.
    row->key = int64_t(year) * 10000 + month * 100 + day;
}

void LReportGenerator::SetTitle(const char* text) {
    ReportCopyText(title, text);
    ReportCopyText(table.title, text);
}

namespace {
// A pattern with a single %s leaves b unused; more than two would read arguments that were not
// passed. The cut to 260 bytes comes last, in ReportCopyText.
void FormatInto(char* out260, const char* pattern, const char* a, const char* b = "") {
    LStringLongTemplate<char> text;
    text.Format(pattern, a, b);
    ReportCopyText(out260, text.GetText());
}
}  // namespace

void LReportGenerator::SetPeriodDateLine(const ReportPeriod& period, const char* pattern) {
    char start[kReportTextSize], end[kReportTextSize];
    FormatDay(period.start, start);
    FormatDay(period.end, end);
    FormatInto(dateLine, pattern, start, end);
    ReportCopyText(table.subtitle, dateLine);
}

// Takes the day from the report's clock, so a fixed clock also fixes the printed date.
void LReportGenerator::SetTodayDateLine(const char* pattern) {
    char today[kReportTextSize];
    FormatDay(Now(), today);
    FormatInto(dateLine, pattern, today);
    ReportCopyText(table.subtitle, dateLine);
}

// Pairs are numbered from 1 to 3; any other number is ignored.
void LReportGenerator::SetSummary(int pair, const char* label, const char* value) {
    char* labels[] = {summaryLabel1, summaryLabel2, summaryLabel3};
    char* values[] = {summaryValue1, summaryValue2, summaryValue3};
    if (pair < 1 || pair > 3) return;
    ReportCopyText(labels[pair - 1], label);
    ReportCopyText(values[pair - 1], value);
}

void LReportGenerator::SetSummaryCount(int pair, const char* label, int count) {
    char value[32];
    snprintf(value, sizeof value, "%d", count);
    SetSummary(pair, label, value);
}

void LReportGenerator::SetSummaryAmount(int pair, const char* label, int64_t amount, bool parentheses) {
    char value[kReportTextSize];
    FormatAmount(amount, value, parentheses);
    SetSummary(pair, label, value);
}

ReportRow* LReportGenerator::AddRow(int kind, int count, const char* const* texts) {
    return ReportAddRowTexts(table, count, kind, 0, 0, false, texts);
}

void LReportGenerator::SortRows(bool ascending) { ReportSortRows(table, ascending); }
