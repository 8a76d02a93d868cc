// The invoices, orders, quotes and payments reports: one row per record of the period
// and of the chosen customers.
#include <cstring>

#include "app/records/InvoiceListRows.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/Payments.h"
#include "app/reports/LInvoicesReport.h"
#include "app/reports/LOrdersReport.h"
#include "app/reports/LPaymentsReport.h"
#include "app/reports/LQuotesReport.h"
#include "app/reports/ReportCustomerSelection.h"
#include "app/reports/ReportPeriod.h"
#include "app/reports/ReportRecords.h"

namespace {

// The order here must match the cells LInvoicesReport::Build passes to AddRowOf. Counted from 0,
// columns 5 to 7 are the money columns that the total row styles; the entry with the null title
// ends the table.
const ReportColumn kInvoiceColumns[] = {
    {"日付", 11, 0, false},      {"請求書", 7, 0, false}, {"取引先", 7, 0, true},
    {"営業担当者", 11, 0, true}, {"状況", 10, 0, false},  {"送料", 9, 0, false},
    {"税金", 12, 1, false},      {"金額", 10, 1, true},   {nullptr, -1, 4, false},
};
// BuildStateList fills this layout and kQuoteColumns with the same cells, so a column added or
// moved in one has to change in the other and in that method, where the amount is column 5.
const ReportColumn kOrderColumns[] = {
    {"日付", 10, 0, false}, {"注文書", 10, 0, false}, {"取引先", 12, 0, true}, {"営業担当者", 12, 0, true},
    {"状況", 10, 0, true},  {"金額", 11, 1, true},    {nullptr, -1, 4, false},
};
const ReportColumn kQuoteColumns[] = {
    {"日付", 10, 0, false}, {"見積書", 11, 0, false}, {"取引先", 11, 0, true}, {"営業担当者", 12, 0, true},
    {"状況", 10, 0, true},  {"金額", 11, 1, true},    {nullptr, -1, 4, false},
};
const ReportColumn kPaymentColumns[] = {
    {"日付", 12, 0, false},     {"取引先", 11, 0, true}, {"請求書", 12, 0, true},
    {"入金方法", 12, 0, false}, {"金額", 11, 1, true},   {nullptr, -1, 4, false},
};

// Counted from 0 in kPaymentColumns: date, customer, invoice, then the method. The subtotals in
// LPaymentsReport::Build find the method cell by this index.
constexpr int kPaymentMethodColumn = 3;


}  // namespace

// out260 must have room for kReportTextSize bytes, as GetString is given no size to stop at.
void ReportGetText(const LRecord& record, const char* name, char* out260) {
    // The short reader copies without allocating but cuts at a byte; only a text it may
    // have cut (259 bytes) is read again whole, to be cut between characters.
    record.GetString(name, "", out260);
    // A text of exactly 259 bytes cannot be told from a cut one, so it is read again as well and
    // comes out the same.
    if (strlen(out260) < kReportTextSize - 1) return;
    LStringLongTemplate<char> text;
    record.GetLongString(name, "", text);
    ReportCopyText(out260, text.GetText());
}

// Callers must use the returned pointer and not the buffer: a short text comes back straight from
// PeekText and leaves out260 untouched. Only a missing or long text is copied into out260.
const char* ReportPeekText(const LRecord& record, const LRecordValueKey& key, char* out260) {
    uint64_t length = 0;
    const char* text = record.PeekText(key, length);
    if (text && length < kReportTextSize - 1) return text;
    // Missing, or long enough to be cut.
    ReportGetText(record, key.name, out260);
    return out260;
}

// A draft counts as unpaid even when its record carries an AmountPaid, and the payment status
// below follows from that.
int64_t ReportInvoiceAmountPaid(LDocumentRecord& invoice) {
    return invoice.IsDraft() ? 0 : invoice.record.GetInt64("AmountPaid", 0);
}

// The status is worked out from the total and the paid amount each time, not read from a stored
// status field.
int ReportInvoicePaymentStatus(LDocumentRecord& invoice) {
    return InvoicePaymentStatusOf(invoice.record.GetInt64("Total", 0), ReportInvoiceAmountPaid(invoice));
}

// Joins stem and k into a field name, so "TaxAmount" and 12 give "TaxAmount12". The result is cut
// at 63 bytes if need be and still ends in a zero byte. It lives in the caller's buffer, so the
// next call with that buffer replaces it.
const char* ReportNumberedName(char (&out)[64], const char* stem, int k) {
    size_t length = 0;
    while (stem[length] && length < sizeof out - 1) {
        out[length] = stem[length];
        length++;
    }
    // Ten digits and a sign are the most a 32-bit int needs.
    char digits[12];
    int n = 0;
    // Unsigned, so that the smallest int has its digits too.
    unsigned magnitude = k < 0 ? 0u - unsigned(k) : unsigned(k);
    // The digits come out last one first: -120 is stored as 0, 2, 1, - and then copied backwards.
    // Testing after the first pass gives 0 its one digit.
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (k < 0) digits[n++] = '-';
    while (n > 0 && length < sizeof out - 1) out[length++] = digits[--n];
    out[length] = 0;
    return out;
}

// Tax fields are numbered from 1. A document without a TaxAmountCount is read as having three, and
// a missing amount adds 0.
int64_t ReportDocumentTaxSum(const LRecord& document) {
    int count = document.GetInt("TaxAmountCount", 3);
    int64_t sum = 0;
    char name[64];
    for (int k = 1; k <= count; k++) sum += document.GetInt64(ReportNumberedName(name, "TaxAmount", k), 0);
    return sum;
}

LInvoicesReport::LInvoicesReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                                 const LStringListTemplate<char>* customers, LReportClock clock)
    : LDocumentListReport(profile, kInvoiceColumns, period, sortColumn, ascending, customers, clock) {
    SetTitle("請求書");
    landscape = true;
}

// One walk of the records makes the rows and the three sums together. The total row is added after
// the sort, so it stands below the sorted rows.
void LInvoicesReport::Build() {
    // Raised once per invoice further down, so the summary count leaves out the total row.
    table.rowCount = 0;
    // Read once, so that the rows, the total row and the summary show negative amounts in the same
    // style.
    bool parentheses = ReadUseParentheses();
    int64_t amountSum = 0, taxSum = 0, shippingSum = 0;
    LInvoiceRecord invoice;
    // The walk works on invoice's own record, which is why the callback can ask invoice for its
    // draft state and paid amount while it reads the other fields through record.
    ForEachListedRecord("Invoices", invoice.record, [&](LRecord& record, const char* date, const char* customer) {
        char salesPerson[kReportTextSize];
        ReportGetText(record, "SalesPerson", salesPerson);
        int64_t total = record.GetInt64("Total", 0);
        int64_t tax = ReportDocumentTaxSum(record);
        int64_t shippingCosts = record.GetInt64("ShippingCosts", 0);
        char shipping[kReportTextSize], taxText[kReportTextSize], totalText[kReportTextSize];
        FormatAmount(shippingCosts, shipping, parentheses);
        FormatAmount(tax, taxText, parentheses);
        FormatAmount(total, totalText, parentheses);
        const char* state = PaymentStatusText(ReportInvoicePaymentStatus(invoice));
        AddRowOf(kRowNormal, date, record.GetId(), customer, salesPerson, state, shipping, taxText, totalText);
        table.rowCount++;
        amountSum += total;
        taxSum += tax;
        shippingSum += shippingCosts;
    });
    SortRows(ascending);
    char shippingText[kReportTextSize], taxText[kReportTextSize], amountText[kReportTextSize];
    FormatAmount(shippingSum, shippingText, parentheses);
    FormatAmount(taxSum, taxText, parentheses);
    FormatAmount(amountSum, amountText, parentheses);
    // Every money column adds up under its rule, shipping's too.
    ReportRow* total = AddRowOf(kRowTotal, "合計", "", "", "", "", shippingText, taxText, amountText);
    SetColumnStyles(total, 5, 7, kReportRuleAbove);
    SetSummaryCount(1, "請求書数：", table.rowCount);
    SetSummaryAmount(2, "合計：", amountSum, parentheses);
}

// period is dereferenced in the body and so must not be null. The sort column is set here, before
// a Build method gets to SortRows.
LDocumentListReport::LDocumentListReport(LProfile* profile, const ReportColumn* columns, const ReportPeriod* period,
                                         int sortColumn, bool ascending, const LStringListTemplate<char>* customers,
                                         LReportClock clock)
    : LReportGenerator(profile, columns, true, true, clock),
      period(period),
      customers(customers),
      ascending(ascending) {
    SetPeriodDateLine(*period);
    table.sortColumn = sortColumn;
}

// The common Build of orders and quotes. They differ only in the table walked, the function that
// words the stored Status and the label of the count; a record without a Status is worded as
// status 0.
void LDocumentListReport::BuildStateList(const char* tableName, const char* (*stateText)(int status),
                                         const char* countLabel) {
    table.rowCount = 0;
    bool parentheses = ReadUseParentheses();
    int64_t amountSum = 0;
    LRecord document;
    ForEachListedRecord(tableName, document, [&](LRecord& record, const char* date, const char* customer) {
        char salesPerson[kReportTextSize];
        ReportGetText(record, "SalesPerson", salesPerson);
        int64_t total = record.GetInt64("Total", 0);
        char totalText[kReportTextSize];
        FormatAmount(total, totalText, parentheses);
        AddRowOf(kRowNormal, date, record.GetId(), customer, salesPerson, stateText(record.GetInt("Status", 0)),
                 totalText);
        table.rowCount++;
        amountSum += total;
    });
    SortRows(ascending);
    char amountText[kReportTextSize];
    FormatAmount(amountSum, amountText, parentheses);
    ReportRow* total = AddRowOf(kRowTotal, "合計", "", "", "", "", amountText);
    SetColumnStyle(total, 5, kReportRuleAbove);
    SetSummaryCount(1, countLabel, table.rowCount);
    SetSummaryAmount(2, "合計：", amountSum, parentheses);
}

LOrdersReport::LOrdersReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                             const LStringListTemplate<char>* customers, LReportClock clock)
    : LDocumentListReport(profile, kOrderColumns, period, sortColumn, ascending, customers, clock) {
    SetTitle("注文書");
}

void LOrdersReport::Build() { BuildStateList("Orders", OrderStateText, "注文書数："); }

LQuotesReport::LQuotesReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                             const LStringListTemplate<char>* customers, LReportClock clock)
    : LDocumentListReport(profile, kQuoteColumns, period, sortColumn, ascending, customers, clock) {
    SetTitle("見積書");
}

void LQuotesReport::Build() { BuildStateList("Quotes", QuoteStateText, "見積書数："); }

LPaymentsReport::LPaymentsReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                                 const LStringListTemplate<char>* customers, LReportClock clock)
    : LDocumentListReport(profile, kPaymentColumns, period, sortColumn, ascending, customers, clock) {
    SetTitle("入金/返金レポート");
}

// Works in three steps: the walk makes the rows and sums them by method, the sort fixes the row
// order, and the subtotals are then laid out in that order ahead of the grand total.
void LPaymentsReport::Build() {
    table.rowCount = 0;
    // A member, unlike the local sums, so the subtotals of an earlier build have to be cleared
    // first.
    methodTotals.Clear();
    int64_t amountSum = 0;
    ReportNameTotalList sums;
    LRecord payment;
    ForEachListedRecord("Payments", payment, [&](LRecord& record, const char* date, const char* customer) {
        char method[kReportTextSize];
        ReportGetText(record, "PaymentMethod", method);
        LStringLongTemplate<char> invoices, amounts;
        // The call fills both lists, but only the invoices go into the row; the amount shown is
        // the payment's own.
        PaymentPeekInvoiceLists(record, invoices, amounts, Profile());
        int64_t amount = record.GetInt64("Amount", 0);
        // A refund is subtracted from its method's subtotal and from the grand total: 5000
        // received and 2000 refunded by one method leave 3000.
        if (record.GetBool("IsRefund", 0)) amount = -amount;
        char amountText[kReportTextSize];
        FormatAmount(amount, amountText, false);
        AddRowOf(kRowNormal, date, customer, invoices.GetText(), method, amountText);
        table.rowCount++;
        amountSum += amount;
        ReportAccumulateByName(sums, method, amount, 0);
    });
    SortRows(ascending);
    // The subtotals follow the rows as sorted, each method where its first row stands,
    // so the same report lists them alike whatever order the folder gives the records.
    for (const ReportRow* row = table.rows; row; row = row->next) {
        // Cells form a linked list, so the method is reached by stepping kPaymentMethodColumn
        // times; a row with fewer cells is skipped.
        const ReportCell* cell = row->cells;
        for (int n = 0; cell && n < kPaymentMethodColumn; n++) cell = cell->next;
        // A method already placed keeps its first position: rows sorted as A, B, A give the
        // subtotals A, B.
        if (!cell || methodTotals.Find(cell->text.GetText())) continue;
        if (const ReportNameTotal* sum = sums.Find(cell->text.GetText()))
            ReportAccumulateByName(methodTotals, cell->text.GetText(), sum->first, 0);
    }
    // The blank row and the subtotals join the table only after the loop above, which therefore
    // meets nothing but payment rows.
    AddRowOf(kRowSummary, "", "", "", "", "");
    for (ReportNameTotal* node = methodTotals.GetHead(); node; node = node->next) {
        char sum[kReportTextSize];
        FormatAmount(node->first, sum, false);
        AddRowOf(kRowSummary, "小計", "", node->name, "", sum);
    }
    char amountText[kReportTextSize];
    FormatAmount(amountSum, amountText, false);
    ReportRow* total = AddRowOf(kRowTotal, "合計", "", "", "", amountText);
    // The amount is column 4 in this layout, not 5 as for orders and quotes.
    SetColumnStyle(total, 4, kReportRuleAbove);
    SetSummaryCount(1, "入金件数：", table.rowCount);
    SetSummaryAmount(2, "合計入金額：", amountSum, false);
}
