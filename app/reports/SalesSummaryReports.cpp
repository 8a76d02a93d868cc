// Sales per customer and per sales person over a period.
#include <cmath>
#include <cstdio>

#include "app/reports/LSalesByCustomerReport.h"
#include "app/reports/LSalesPersonsReport.h"
#include "app/reports/ReportCustomerSelection.h"
#include "app/reports/ReportPeriod.h"
#include "app/reports/ReportRecords.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecordTable.h"

namespace {

// Same order as kSalesByCustomer in ReportKinds.cpp, because the chosen position arrives in the
// constructor as table.sortColumn.
const ReportColumn kSalesByCustomerColumns[] = {
    {"取引先", 10, 0, true},
    {"請求書総計", 30, 1, false},
    {"入金額合計", 30, 1, false},
    {nullptr, -1, 4, false},
};
const ReportColumn kSalesPersonColumns[] = {
    {"営業担当者", 30, 0, true},
    {"売上比率", 12, 2, false},
    {"売上", 18, 1, false},
    {nullptr, -1, 4, false},
};

}  // namespace

LSalesByCustomerReport::LSalesByCustomerReport(LProfile* profile, const ReportPeriod* period, int sortColumn,
                                               bool ascending, const LStringListTemplate<char>* customers,
                                               LReportClock clock)
    : LReportGenerator(profile, kSalesByCustomerColumns, true, true, clock),
      period(period),
      customers(customers),
      ascending(ascending) {
    SetTitle("取引先別売上");
    SetPeriodDateLine(*period);
    table.sortColumn = sortColumn;
}

// Sums the invoices per customer during the walk, then makes a row of each node, sorts, and adds
// the total row only after the sort.
void LSalesByCustomerReport::Build() {
    table.rowCount = 0;
    customerTotals.Clear();
    ReportCustomerSelection selection(customers);
    // The walk loads each invoice into invoice.record, so inside the visitor record and invoice
    // are the same document, and ReportInvoiceAmountPaid can work on the invoice just read.
    LInvoiceRecord invoice;
    ReportPeriodDays days(*period);
    ReportForEachRecord(Profile(), "Invoices", invoice.record, [&](LRecord& record) {
        char date[kReportTextSize], customer[kReportTextSize];
        ReportGetText(record, "Date", date);
        if (!days.Contains(date)) return;
        ReportGetText(record, "Customer", customer);
        // An invoice without a customer is left out even if the selection holds an empty name.
        if (!customer[0] || !selection.Contains(customer)) return;
        // What was paid comes from the invoice, not from the payments, so it counts whatever day
        // the money came in. Spellings that differ only in case share a row, though the selection
        // tests each spelling by itself.
        ReportAccumulateByName(customerTotals, customer, record.GetInt64("Total", 0),
                               ReportInvoiceAmountPaid(invoice));
    });
    int64_t invoiced = 0, paid = 0;
    for (ReportNameTotal* node = customerTotals.GetHead(); node; node = node->next) {
        char first[kReportTextSize], second[kReportTextSize];
        FormatAmount(node->first, first, false);
        FormatAmount(node->second, second, false);
        AddRowOf(kRowSummary, node->name, first, second);
        invoiced += node->first;
        paid += node->second;
    }
    // Counts the customers only, not the total row added below, and is shown again as the number
    // of customers in the summary.
    table.rowCount = int(customerTotals.Count());
    SortRows(ascending);
    char first[kReportTextSize], second[kReportTextSize];
    FormatAmount(invoiced, first, false);
    FormatAmount(paid, second, false);
    ReportRow* total = AddRowOf(kRowTotal, "合計", first, second);
    SetColumnStyles(total, 1, 2, kReportRuleAbove);
    SetSummaryCount(1, "取引先数：", table.rowCount);
    SetSummaryAmount(2, "合計入金額：", paid, false);
    customerTotals.Clear();
}

LSalesPersonsReport::LSalesPersonsReport(LProfile* profile, const ReportPeriod* period, int sortColumn,
                                         bool ascending, LReportClock clock)
    : LReportGenerator(profile, kSalesPersonColumns, true, true, clock), period(period), ascending(ascending) {
    SetTitle("営業担当者報告書");
    SetPeriodDateLine(*period);
    table.sortColumn = sortColumn;
}

// Each share needs the sum of all sales, so rows can be made only once the walk is over.
void LSalesPersonsReport::Build() {
    table.rowCount = 0;
    personTotals.Clear();
    int64_t sum = 0;
    LRecord invoice;
    ReportPeriodDays days(*period);
    ReportForEachRecord(Profile(), "Invoices", invoice, [&](LRecord& record) {
        char date[kReportTextSize], person[kReportTextSize];
        ReportGetText(record, "Date", date);
        if (!days.Contains(date)) return;
        ReportGetText(record, "SalesPerson", person);
        // Shipping is not part of the sales: a Total of 11000 with ShippingCosts of 1000 counts as
        // 10000.
        int64_t sales = record.GetInt64("Total", 0) - record.GetInt64("ShippingCosts", 0);
        ReportAccumulateByName(personTotals, person, sales, 0);
        sum += sales;
    });
    // Without sales in the period sum is 0, and 1.0 keeps the division defined.
    double divisor = sum != 0 ? double(sum) : 1.0;
    auto addRow = [&](const char* name, int64_t sales) {
        char share[32], amount[kReportTextSize];
        // Adding 0.5 before floor rounds to the nearest percent: 2 of 3 is 66.7 and prints 67%.
        // Each share is rounded by itself, so three equal persons show 33% each, 99% together,
        // while the total row prints a fixed 100%.
        snprintf(share, sizeof share, "%d%%", int(floor(double(sales) * 100.0 / divisor + 0.5)));
        FormatAmount(sales, amount, false);
        AddRowOf(kRowSummary, name, share, amount);
    };
    // Sales of no one, or of a sales person since deleted, are nobody's row of their
    // own: they stand together under their own name after the persons, who alone are
    // counted.
    const LRecordTable* persons = Profile().salesPersons;
    int64_t unassigned = 0;
    // A flag of its own, because unassigned can be 0 although such invoices were met, and their
    // row must still appear.
    bool anyUnassigned = false;
    int count = 0;
    for (ReportNameTotal* node = personTotals.GetHead(); node; node = node->next) {
        // If the table of sales persons is null, every name ends up here: the whole sum goes to
        // the shared row and count stays 0.
        if (!node->name[0] || !persons || !persons->RecordExists(node->name)) {
            unassigned += node->first;
            anyUnassigned = true;
            continue;
        }
        addRow(node->name, node->first);
        count++;
    }
    // Has to run before the unassigned row is added, or that row would be sorted in among the
    // persons.
    SortRows(ascending);
    if (anyUnassigned) addRow(kReportNoSalesPerson, unassigned);
    // With three persons and unassigned sales rowCount is 4, while the summary below still says 3.
    table.rowCount = count + (anyUnassigned ? 1 : 0);
    char sumText[kReportTextSize];
    FormatAmount(sum, sumText, false);
    ReportRow* total = AddRowOf(kRowTotal, "合計", "100%", sumText);
    SetColumnStyles(total, 1, 2, kReportRuleAbove);
    SetSummaryCount(1, "人数：", count);
    SetSummaryAmount(2, "総売上高：", sum, false);
}
