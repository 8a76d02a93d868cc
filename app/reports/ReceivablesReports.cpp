// The aged receivables and unpaid receivables reports.
#include <charconv>
#include <string>
#include <unordered_map>

#include "app/records/CreditNotes.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/reports/LAgedReceivablesReport.h"
#include "app/reports/LUnpaidReceivablesReport.h"
#include "app/reports/ReportCustomerSelection.h"
#include "app/reports/ReportRecords.h"
#include "framework/core/LDate.h"

namespace {

const ReportColumn kAgedColumns[] = {
    {"取引先", 10, 0, true},    {"当月", 11, 1, false},   {"1～31日", 11, 1, false}, {"32～60日", 11, 1, false},
    {"61～90日", 11, 1, false}, {"90日超", 11, 1, false}, {"合計", 11, 1, true},     {nullptr, -1, 4, false},
};
const ReportColumn kUnpaidColumns[] = {
    {"取引先", 12, 0, true},    {"残高", 16, 1, false},         {"支払い期日", 12, 2, false},
    {"超過日数", 12, 1, false}, {"直近の請求書", 12, 0, false}, {"営業担当者", 12, 0, true},
    {nullptr, -1, 4, false},
};

// Counted from 0 in kUnpaidColumns; it must move with that column, or rows sorted by due day lose
// their day keys.
constexpr int kOldestDueColumn = 2;
constexpr int64_t kSecondsPerDay = 86400;
// Upper ends (exclusive) of the age columns, in seconds past due: an invoice exactly
// 31 days past due is still in the first column.
constexpr int64_t kAgeLimit31 = 31 * kSecondsPerDay + 1;
// 60 days are 5,184,000 seconds, so an invoice exactly that late is below the limit of 5,184,001
// and stays in the 32 to 60 day column.
constexpr int64_t kAgeLimit60 = 60 * kSecondsPerDay + 1;
constexpr int64_t kAgeLimit90 = 90 * kSecondsPerDay + 1;

}  // namespace

// The date line already needs the clock and the business's options, which works because the base
// constructor has set up both clock and table. The sort column is set after that reset and before
// Build sorts.
LAgedReceivablesReport::LAgedReceivablesReport(LProfile* profile, int sortColumn, bool ascending,
                                               const LStringListTemplate<char>* customers, LReportClock clock)
    : LReportGenerator(profile, kAgedColumns, true, true, clock), customers(customers), ascending(ascending) {
    SetTitle("売掛金年齢表");
    SetTodayDateLine("日付：%s");
    table.sortColumn = sortColumn;
}

// Adds the open amount to the customer's balance and to exactly one age column. With 30 days'
// terms and an age of 40 days, overdue is 864,000 seconds, which is below kAgeLimit31 and lands in
// days1to31.
void LAgedReceivablesReport::AddInvoice(LDocumentRecord& invoice, const char* customer, time_t now) {
    LRecord& record = invoice.record;
    char date[kReportTextSize];
    ReportGetText(record, "Date", date);
    time_t t = m_invoiceDays.At(date);
    int64_t due = record.GetInt64("Total", 0) - ReportInvoiceAmountPaid(invoice);
    // Payment terms of 1 allow one day; any other value allows PaymentTermsDays, which is 30 when
    // not stored.
    int64_t terms = record.GetInt("PaymentTerms", 2) == 1
                        ? kSecondsPerDay
                        : int64_t(record.GetInt("PaymentTermsDays", 30)) * kSecondsPerDay;
    int64_t age = int64_t(now) - int64_t(t);
    int64_t overdue = age - terms;
    ReportAgingTotals* node = agingTotals.FindOrAppend(customer);
    // The same condition as overdue < 0 below, so an amount counted as current never reaches the
    // age columns. An invoice at exactly its due moment is no longer current and goes to
    // days1to31.
    if (terms > age) node->current += due;
    node->balance += due;
    if (overdue < 0) return;
    if (overdue < kAgeLimit31)
        node->days1to31 += due;
    else if (overdue < kAgeLimit60)
        node->days32to60 += due;
    else if (overdue < kAgeLimit90)
        node->days61to90 += due;
    else
        node->over90 += due;
}

// Gathers open invoices per customer, then the unapplied credits, and only then writes rows, since
// a credit changes figures that are complete only after the whole invoice walk.
void LAgedReceivablesReport::Build() {
    table.rowCount = 0;
    agingTotals.Clear();
    bool parentheses = ReadUseParentheses();
    time_t now = Now();
    ReportCustomerSelection selection(customers);
    // The walk fills invoice.record, so the helpers that take the whole invoice see the record the
    // callback is handling.
    LInvoiceRecord invoice;
    ReportForEachRecord(Profile(), "Invoices", invoice.record, [&](LRecord& record) {
        int status = ReportInvoicePaymentStatus(invoice);
        if (status == kPaymentPaid || status == kPaymentNoTotal) return;
        char customer[kReportTextSize];
        ReportGetText(record, "Customer", customer);
        if (!customer[0] || !selection.Contains(customer)) return;
        AddInvoice(invoice, customer, now);
    });

    // The unapplied credit of every customer, read in one walk; matched to a row by the
    // exact spelling of its name.
    std::unordered_map<std::string, int64_t> credits;
    // Credits matter only for customers who have a row, so the walk is skipped when no invoice is
    // open. A customer with credit but no open invoice gets no row.
    if (agingTotals.GetHead()) {
        LRecord note;
        ReportForEachRecord(Profile(), "CreditNotes", note, [&](LRecord& record) {
            char customer[kReportTextSize];
            ReportGetText(record, "Customer", customer);
            credits[customer] += record.GetInt64("Total", 0) - CreditNoteSumAppliedAmounts(record, Profile());
        });
    }

    int64_t sums[6] = {};
    for (ReportAgingTotals* node = agingTotals.GetHead(); node; node = node->next) {
        auto found = credits.find(node->name);
        int64_t credit = found == credits.end() ? 0 : found->second;
        // The credit comes off both the current column and the balance, so the five age columns
        // still add up to the last one. With 1000 current, 500 in days1to31 and a credit of 1200,
        // the row shows -200, 500 and 300.
        int64_t shown[6] = {node->current - credit, node->days1to31, node->days32to60,
                            node->days61to90,       node->over90,    node->balance - credit};
        char texts[6][kReportTextSize];
        for (int i = 0; i < 6; i++) {
            FormatAmount(shown[i], texts[i], parentheses);
            // Summed from the shown figures, so the total row matches the columns above it,
            // credits included.
            sums[i] += shown[i];
        }
        AddRowOf(kRowSummary, node->name, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
        table.rowCount++;
    }
    SortRows(ascending);
    char texts[6][kReportTextSize];
    for (int i = 0; i < 6; i++) FormatAmount(sums[i], texts[i], parentheses);
    ReportRow* total = AddRowOf(kRowTotal, "合計：", texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
    // Cell 0 holds the label; cells 1 to 6 are the sums.
    SetColumnStyles(total, 1, 6, kReportRuleAbove);
    SetSummaryCount(1, "取引先数：", table.rowCount);
    SetSummaryAmount(2, "合計未払い額：", sums[5], parentheses);
    agingTotals.Clear();
}

LUnpaidReceivablesReport::LUnpaidReceivablesReport(LProfile* profile, int sortColumn, bool ascending,
                                                   LReportClock clock)
    : LReportGenerator(profile, kUnpaidColumns, true, true, clock), ascending(ascending) {
    SetTitle("未回収売掛金報告書");
    SetTodayDateLine("%s現在の未回収分");
    table.sortColumn = sortColumn;
}

// Works from the balance, due day and last invoice stored with each customer and reads no invoices
// itself. Customers with a zero or negative balance are left out of rows, count and sum.
void LUnpaidReceivablesReport::Build() {
    static const LRecordValueKey kBalance("Balance"), kOldestDue("OldestDue"), kLastInvoice("LastInvoice"),
        kSalesPerson("SalesPerson");
    table.rowCount = 0;
    time_t now = Now();
    int64_t sum = 0;
    LRecord customer;
    ReportDayMoments dueDays("12:00:00");
    ReportForEachRecord(Profile(), "Customers", customer, [&](LRecord& record) {
        int64_t balance = record.GetInt64(kBalance, 0);
        if (balance <= 0) return;
        // Read in place: AddRow copies them.
        char cut[3][kReportTextSize];
        const char* oldestDue = ReportPeekText(record, kOldestDue, cut[0]);
        const char* lastInvoice = ReportPeekText(record, kLastInvoice, cut[1]);
        const char* salesPerson = ReportPeekText(record, kSalesPerson, cut[2]);
        // A customer without a due day has nothing overdue (not the days since 1970).
        time_t t = dueDays.At(oldestDue);
        char days[24] = "0";
        // Whole days, rounded down: two and a half days past noon of the due day are 216,000 ÷
        // 86,400 = 2. to_chars writes no terminator, so one byte is held back for the 0 stored at
        // the returned end.
        if (t != 0 && now > t)
            *std::to_chars(days, days + sizeof days - 1, (int64_t(now) - int64_t(t)) / kSecondsPerDay).ptr = 0;
        char balanceText[kReportTextSize], oldestShown[kReportTextSize];
        FormatAmount(balance, balanceText, false);
        FormatStoredDay(oldestDue, oldestShown);
        ReportRow* row = AddRowOf(kRowNormal, record.GetId(), balanceText, oldestShown, days, lastInvoice, salesPerson);
        // The printed day may start with the day or month, so the row is keyed by the stored text
        // instead.
        KeyRowByDay(row, kOldestDueColumn, oldestDue);
        table.rowCount++;
        sum += balance;
    });
    if (table.rowCount > 0) SortRows(ascending);
    char sumText[kReportTextSize];
    FormatAmount(sum, sumText, false);
    // Added even when no customer owes anything, giving a table with just a zero total; the rule
    // above the sum is drawn only when there are rows to add up.
    ReportRow* total = AddRowOf(kRowTotal, "合計", sumText, "", "", "", "");
    if (table.rowCount > 0) SetColumnStyle(total, 1, kReportRuleAbove);
    SetSummaryCount(1, "件数：", table.rowCount);
    SetSummaryAmount(2, "未回収額：", sum, false);
}
