#pragma once
// The base of every report: built once from the business's records into a finished
// table (title, date line, columns, rows, total rows) and up to three summary pairs,
// then read unchanged by the view, the PDF and print drawers, the CSV writer and the
// web pages. Owned by its creator; one thread at a time.
#include <cstdint>
#include <ctime>

#include "app/records/PrintedDays.h"
#include "app/render/ReportRef.h"
#include "app/render/ReportTable.h"
#include "framework/store/LRecord.h"

class LProfile;
template <typename C>
class LStringListTemplate;
struct ReportPeriod;

// The moment a report takes as "now"; reports about today and the ages of invoices
// read it once per build. Tests pass a fixed one.
using LReportClock = time_t (*)();
time_t ReportSystemClock();

// Style bit of a total row's sum cells: a rule just above the cell.
constexpr int kReportRuleAbove = kCellLineAbove;
// Texts of the report: 260 bytes, cut at a character boundary.
constexpr int kReportTextSize = 260;

class LReportGenerator {
public:
    LReportGenerator(LProfile* profile, const ReportColumn* columns, bool tableFlag1, bool tableFlag2,
                     LReportClock clock = nullptr);
    virtual ~LReportGenerator();
    LReportGenerator(const LReportGenerator&) = delete;
    LReportGenerator& operator=(const LReportGenerator&) = delete;

    // Reads the business's tables and fills the rows, count and summary pairs. Once per
    // object.
    virtual void Build() = 0;

    // Sets the style of cell n (0-based) of the row; nothing when it has fewer cells.
    static void SetColumnStyle(ReportRow* row, int n, int style);

    // What the drawers read; valid while the report lives.
    ReportRef GetRef() const;

    const ReportTable& GetTable() const { return table; }
    int GetCount() const { return table.rowCount; }

    ReportTable table;
    bool landscape = false;
    char title[kReportTextSize] = {};
    char dateLine[kReportTextSize] = {};
    char dateLineLabel[kReportTextSize] = {};
    char summaryLabel1[kReportTextSize] = {};
    char summaryLabel2[kReportTextSize] = {};
    char summaryLabel3[kReportTextSize] = {};
    char summaryValue1[kReportTextSize] = {};
    char summaryValue2[kReportTextSize] = {};
    char summaryValue3[kReportTextSize] = {};

protected:
    LProfile& Profile() const { return *table.business; }
    time_t Now() const { return m_clock(); }

    // The business's "UseParenthesesForNegative" option (read by the reports that use it).
    bool ReadUseParentheses() const;
    // Money of the business: symbol, grouping, decimals; negatives in parentheses or with
    // a leading minus sign. out holds 260 bytes.
    void FormatAmount(int64_t amount, char* out, bool parentheses) const;
    // Quantities: up to ten decimals, no trailing zeros, grouped from 1000.
    void FormatQuantity(double value, char* out) const;
    // A day as the business prints it.
    void FormatDay(time_t day, char* out) const;
    // A stored day ("2026-12-15") as the business prints it; an empty one stays empty.
    void FormatStoredDay(const char* stored, char* out) const;
    // When column is the table's sort column, the row orders by the stored day itself,
    // whatever order the printed form puts day, month and year in.
    void KeyRowByDay(ReportRow* row, int column, const char* stored) const;

    // Title, date line "期間：%s～%s", "日付：%s" for today, or another pattern with the
    // printed day(s) in it.
    void SetTitle(const char* text);
    void SetPeriodDateLine(const ReportPeriod& period, const char* pattern = "期間：%s～%s");
    void SetTodayDateLine(const char* pattern);
    void SetSummary(int pair, const char* label, const char* value);
    void SetSummaryCount(int pair, const char* label, int count);
    void SetSummaryAmount(int pair, const char* label, int64_t amount, bool parentheses);

    // Appends a row of count cells (kind as in ReportTable) from texts.
    ReportRow* AddRow(int kind, int count, const char* const* texts);
    template <typename... Texts>
    ReportRow* AddRowOf(int kind, Texts... texts) {
        const char* list[] = {static_cast<const char*>(texts)...};
        return AddRow(kind, int(sizeof...(Texts)), list);
    }
    // Sorts the data rows by the sort column; totals are added after.
    void SortRows(bool ascending);
    // style on cells first..last of the row.
    static void SetColumnStyles(ReportRow* row, int first, int last, int style);

private:
    // The business's options, read once per report: the date line and the money
    // format of one report come from one reading.
    const LRecord& Options() const;
    const PrintedDateLook& DateLook() const;

    LReportClock m_clock;
    mutable LRecord m_options;
    mutable bool m_optionsRead = false;
    // How the business prints its days, read with the options.
    mutable PrintedDateLook m_dateLook;
};

// Copies text cut at a character boundary to fit 260 bytes.
void ReportCopyText(char* out260, const char* text);
