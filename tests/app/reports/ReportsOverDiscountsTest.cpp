// Reports over documents stored as the editors store them, with a percentage discount
// line over lines at both rates: every summing report's rows add up to its total rows
// and to the documents' own totals, and the discount line counts what it took off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/reports/LInvoicesReport.h"
#include "app/reports/LItemSalesReport.h"
#include "app/reports/LItemsPerCustomerReport.h"
#include "app/reports/LSalesByCustomerReport.h"
#include "app/reports/LSalesPersonsReport.h"
#include "app/reports/LTaxAccrualReport.h"
#include "app/reports/LTaxCashReport.h"
#include "tests/app/reports/ReportFixture.h"
#include "tests/support/MoneyText.h"
#include "tests/support/PostedDocument.h"

namespace {

using reportstest::FixedClock;
using reportstest::Rows;
using Table = std::vector<std::string>;

using testsupport::PostedRow;

// Cell column of every row of kind, in minor units.
std::vector<int64_t> Column(const LReportGenerator& report, int kind, int column) {
    std::vector<int64_t> values;
    for (const ReportRow* row = report.table.rows; row; row = row->next) {
        if (row->style != kind) continue;
        const ReportCell* cell = row->cells;
        for (int i = 0; i < column && cell; i++) cell = cell->next;
        values.push_back(cell ? testsupport::AmountOfText(cell->text.GetText()) : 0);
    }
    return values;
}

int64_t Sum(const std::vector<int64_t>& values) {
    int64_t sum = 0;
    for (int64_t v : values) sum += v;
    return sum;
}

class ReportsOverDiscounts : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        Options({{"CurrencySymbol", "¥"}, {"CurrencyDigits", "0"}});
        Put("Misc", "Tax", {{"TaxSystem", "2"}, {"TaxName1", "消費税"}, {"TaxRate1", "10.000000/0.000000/0"},
                            {"TaxName2", "軽減税率"}, {"TaxRate2", "8.000000/0.000000/0"}, {"DefaultRate", "1"},
                            {"TaxInclusive", "0"}});
        Select({"Acme", "Beta"});
    }

    // A document whose rows are stored as the editors store them.
    void Store(const char* table, const char* id, const char* date, const char* customer, std::vector<PostedRow> rows,
               const char* percent) {
        LRecordTable documents;
        documents.OpenFolder(profile.dataFolder, table);
        LInvoiceRecord document;
        documents.OpenOrCreateRecord(document.record, id);
        document.record.SetString("Date", date);
        document.record.SetString("Customer", customer);
        document.record.SetString("SalesPerson", customer);
        testsupport::StorePostedRows(profile.dataFolder, profile.currencyFormat, document, rows, percent,
                                     strcmp(table, "Invoices") == 0);
        ASSERT_TRUE(document.record.Flush());
    }

    // The document's stored value.
    int64_t Stored(const char* table, const char* id, const char* key) {
        LRecordTable documents;
        documents.OpenFolder(profile.dataFolder, table);
        LRecord record;
        EXPECT_TRUE(documents.OpenRecord(record, id));
        return record.GetInt64(key, 0);
    }
    int64_t Taxes(const char* table, const char* id) {
        return Stored(table, id, "TaxAmount1") + Stored(table, id, "TaxAmount2");
    }

    // The invoice of the issue: lines at 10 % and 8 % and a 10 % discount line.
    void TheDiscountedInvoice(const char* id, const char* date) {
        Store("Invoices", id, date, "Acme",
              {{"2", "PC", "175000", "消費税"}, {"1", "FOOD", "98000", "軽減税率"}}, "10");
    }
};

TEST_F(ReportsOverDiscounts, TheDiscountLineSellsWhatItTookOff) {
    TheDiscountedInvoice("1001", "2024-01-10");
    ASSERT_EQ(Stored("Invoices", "1001", "Total"), 441756);
    ASSERT_EQ(Stored("Invoices", "1001", "TaxAmount1"), 31500);
    ASSERT_EQ(Stored("Invoices", "1001", "TaxAmount2"), 7056);

    LItemSalesReport items(&profile, &period, 0, true, FixedClock);
    items.Build();
    EXPECT_EQ(Rows(items), (Table{
        "2|FOOD|FOOD|1|¥98,000|¥98,000",
        "2|PC|PC|2|¥350,000|¥350,000",
        "2|割引|割引|1|-¥44,800|-¥44,800",
        "9|合計|||¥403,200|¥403,200",
    }));
    EXPECT_STREQ(items.summaryValue2, "¥403,200");
}

TEST_F(ReportsOverDiscounts, EverySummingReportAddsUpToTheDocuments) {
    // Amounts whose tenth parts the discount truncates on each tax's lines and on the
    // untaxed ones, besides the round ones of the issue; a credit note and a payment.
    TheDiscountedInvoice("1001", "2024-01-10");
    Store("Invoices", "1002", "2024-02-03", "Beta",
          {{"3", "PC", "3333", "消費税"}, {"7", "FOOD", "149", "軽減税率"}, {"1", "FEE", "999", "無し"},
           {"2.5", "SVC", "1001", "消費税"}}, "15");
    Store("Invoices", "1003", "2024-03-30", "Acme", {{"1", "PC", "12345", "消費税"}}, nullptr);
    Store("Invoices", "1004", "2024-03-31", "Beta", {{"4", "FOOD", "777", "軽減税率"}}, "3");
    Store("CreditNotes", "CN1", "2024-02-20", "Acme",
          {{"1", "PC", "175000", "消費税"}, {"1", "FOOD", "9999", "軽減税率"}}, "10");
    Put("Payments", "P1", {{"Date", "2024-03-31"}, {"Customer", "Acme"}, {"Amount", "441756"},
                           {"InvoiceNumber", "1001"}, {"InvoiceAmounts", "\"441756\""}});
    const char* invoices[] = {"1001", "1002", "1003", "1004"};
    int64_t totals = 0, subtotals = 0, taxes = 0;
    for (const char* id : invoices) {
        totals += Stored("Invoices", id, "Total");
        subtotals += Stored("Invoices", id, "Total") - Taxes("Invoices", id);
        taxes += Taxes("Invoices", id);
    }
    int64_t creditTaxes = Taxes("CreditNotes", "CN1");

    LItemSalesReport items(&profile, &period, 0, true, FixedClock);
    items.Build();
    EXPECT_EQ(Sum(Column(items, 2, 3)), Column(items, 9, 3)[0]);
    EXPECT_EQ(Sum(Column(items, 2, 4)), subtotals) << "the sales are the invoices' amounts before tax";
    EXPECT_EQ(Column(items, 9, 4)[0], subtotals);
    EXPECT_EQ(testsupport::AmountOfText(items.summaryValue2), Column(items, 9, 3)[0]);

    LItemsPerCustomerReport bought(&profile, &period, "Beta", 1, true, FixedClock);
    bought.Build();
    EXPECT_EQ(Rows(bought), (Table{"2|FEE|FEE|1", "2|FOOD|FOOD|11", "2|PC|PC|3", "2|SVC|SVC|2.5", "2|割引|割引|2"}));

    LInvoicesReport list(&profile, &period, 0, true, &selection, FixedClock);
    list.Build();
    EXPECT_EQ(Sum(Column(list, 1, 6)), taxes);
    EXPECT_EQ(Sum(Column(list, 1, 7)), totals);
    EXPECT_EQ(Column(list, 9, 7)[0], totals);

    LSalesByCustomerReport customers(&profile, &period, 0, true, &selection, FixedClock);
    customers.Build();
    EXPECT_EQ(Sum(Column(customers, 2, 1)), totals);
    EXPECT_EQ(Column(customers, 9, 1)[0], totals);

    LSalesPersonsReport persons(&profile, &period, 0, true, FixedClock);
    persons.Build();
    EXPECT_EQ(Sum(Column(persons, 2, 2)), totals);

    // Tax rows per name, then the invoices' sum, the credit notes' and the net figure;
    // the payment settles 1001 in full within the period, the others are unpaid.
    LTaxAccrualReport accrual(&profile, &period, 0, FixedClock);
    accrual.Build();
    std::vector<int64_t> names = Column(accrual, 1, 1), sums = Column(accrual, 9, 1);
    ASSERT_EQ(names.size(), 4u);
    ASSERT_EQ(sums.size(), 3u);
    EXPECT_EQ(names[0] + names[1], taxes);
    EXPECT_EQ(sums[0], taxes);
    EXPECT_EQ(names[2] + names[3], creditTaxes);
    EXPECT_EQ(sums[1], -creditTaxes);
    EXPECT_EQ(sums[2], taxes - creditTaxes);
    LTaxCashReport cash(&profile, &period, 1, FixedClock);
    cash.Build();
    EXPECT_EQ(Column(cash, 9, 1)[0], Taxes("Invoices", "1001"));
    EXPECT_EQ(Sum(Column(cash, 1, 1)), Taxes("Invoices", "1001") + creditTaxes);
}

}  // namespace
