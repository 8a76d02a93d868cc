// Every report built from one small business: invoices in and around a period, paid,
// part paid, unpaid and of total 0; orders and quotes in every state; payments by two
// methods, a refund and one without a method; credit notes partly applied; items with
// their own value digits and one with negative stock. Each report's rows, count and
// summary pairs are compared with the expected table.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "app/render/ReportCsvFile.h"
#include "app/reports/LAgedReceivablesReport.h"
#include "app/reports/ReportKinds.h"
#include "app/reports/LCustomersReport.h"
#include "app/reports/LInventoryReport.h"
#include "app/reports/LInvoicesReport.h"
#include "app/reports/LItemSalesReport.h"
#include "app/reports/LItemsPerCustomerReport.h"
#include "app/reports/LOrdersReport.h"
#include "app/reports/LPaymentsReport.h"
#include "app/reports/LQuotesReport.h"
#include "app/reports/LSalesByCustomerReport.h"
#include "app/reports/LSalesPersonsReport.h"
#include "app/reports/LTaxAccrualReport.h"
#include "app/reports/LTaxCashReport.h"
#include "app/reports/LUnpaidReceivablesReport.h"
#include "tests/app/reports/ReportFixture.h"
#include "support/ReportRows.h"

namespace {

using reportstest::FixedClock;
using reportstest::Rows;
using reportstest::Summary;
using Table = std::vector<std::string>;

// Holds the one set of records that the tests below read; SetUp writes it anew for each test, so a
// test may add records or change options without touching the next. Amounts are stored in minor
// units, 110000 being $1,100.00. One record feeds many tables: a new invoice dated inside the
// period shifts the invoice, customer, sales person and perhaps tax and item totals at once.
class ReportTablesTest : public reportstest::ReportTest {
protected:
    // The base SetUp has to run first, because the helpers used after it write into the profile
    // and folder that the fixture provides.
    void SetUp() override {
        ReportTest::SetUp();
        // The option does not reach every report: aged receivables and the tax reports print
        // ($50.00) or ($3.00) under it, while payments, inventory and the customer list keep the
        // minus, as in -$5.00.
        Options({{"UseParenthesesForNegative", "1"}});
        // Gamma is left out, so the order O9 must not show, and so is the spelling "acme" of
        // invoice 1007. Reports that take no selection still count 1007.
        Select({"Acme", "Beta"});
        // Invoices: the first and the last day of the period, the days either side, a
        // customer spelt in another case, a total of 0 and an untaxed invoice.
        Put("Invoices", "1001", {{"Date", "2024-01-01"}, {"Customer", "Acme"}, {"SalesPerson", "Sato"},
                                 {"Total", "110000"}, {"AmountPaid", "110000"}, {"ShippingCosts", "500"},
                                 {"TaxAmountCount", "1"}, {"TaxAmount1", "10000"}, {"TaxAmountName1", "消費税"},
                                 {"ItemCount", "6"},
                                 {"Item1Code", "A1"}, {"Item1Description", "Widget"}, {"Item1Qty", "1"},
                                 {"Item1UnitValue", "115"}, {"Item1UnitValueDigits", "2"},
                                 {"Item2Code", "a1"}, {"Item2Description", "Widget v2"}, {"Item2Qty", "3"},
                                 {"Item2UnitValue", "115"}, {"Item2UnitValueDigits", "2"},
                                 {"Item3Code", ""}, {"Item3Description", "widget V2"}, {"Item3Qty", "1"},
                                 {"Item3UnitValue", "115"}, {"Item3UnitValueDigits", "2"},
                                 {"Item4Code", "P1"}, {"Item4Description", "Part"}, {"Item4Qty", "1"},
                                 {"Item4UnitValue", "115"}, {"Item4UnitValueDigits", "2"},
                                 {"Item5Code", ""}, {"Item5Description", "Service"}, {"Item5Qty", "2"},
                                 {"Item5UnitValue", "50000"}, {"Item5Discount", "100"},
                                 {"Item6Code", ""}, {"Item6Description", "Fee"}, {"Item6Qty", "1"},
                                 {"Item6UnitValue", "999"}, {"Item6UnitValueDigits", "3"}});
        // Dated on the last day of the period and paid 200.00 of 550.00. The 350.00 left open and
        // the 110.00 of 1008 make up Beta's $460.00.
        Put("Invoices", "1002", {{"Date", "2024-03-31"}, {"Customer", "Beta"}, {"SalesPerson", "Suzuki"},
                                 {"Total", "55000"}, {"AmountPaid", "20000"}, {"TaxAmountCount", "1"},
                                 {"TaxAmount1", "5000"}, {"TaxAmountName1", "消費税"}});
        // Carries two taxes, 20.00 and 10.00, which the invoice list adds into one cell of $30.00
        // and the accrual report splits by name. No payment record names this invoice, so the cash
        // report has no row for 地方税.
        Put("Invoices", "1003", {{"Date", "2024-02-15"}, {"Customer", "Acme"}, {"Total", "22000"},
                                 {"AmountPaid", "1000"}, {"TaxAmountCount", "2"}, {"TaxAmount1", "2000"},
                                 {"TaxAmountName1", "消費税"}, {"TaxAmount2", "1000"}, {"TaxAmountName2", "地方税"}});
        // TaxAmountCount 0 rules over the 700 still stored in TaxAmount1, so its tax reads $0.00.
        // The 5.00 paid on a total of 0 still counts as money received: Beta's $205.00 is 200.00 +
        // 5.00.
        Put("Invoices", "1004", {{"Date", "2024-02-20"}, {"Customer", "Beta"}, {"Total", "0"},
                                 {"AmountPaid", "500"}, {"TaxAmountCount", "0"}, {"TaxAmount1", "700"},
                                 {"TaxAmountName1", "消費税"}});
        // One day before the period, so neither its total nor its item Z9 may appear in a period
        // report. The aged report has no period and does list its 10.00.
        Put("Invoices", "1005", {{"Date", "2023-12-31"}, {"Customer", "Acme"}, {"SalesPerson", "Sato"},
                                 {"Total", "1000"}, {"TaxAmountCount", "0"}, {"ItemCount", "1"},
                                 {"Item1Code", "Z9"}, {"Item1Description", "Outside"}, {"Item1Qty", "1"},
                                 {"Item1UnitValue", "100"}});
        // One day after the period. It is still open on the fixed day, so its 20.00 enters the
        // "当月" column of the aged report.
        Put("Invoices", "1006", {{"Date", "2024-04-01"}, {"Customer", "Acme"}, {"Total", "2000"},
                                 {"TaxAmountCount", "0"}});
        // Customers are matched by exact spelling, which keeps this invoice out of Acme's rows.
        // The sales person report does not ask for the customer and adds its 33.00 to Sato.
        Put("Invoices", "1007", {{"Date", "2024-02-01"}, {"Customer", "acme"}, {"SalesPerson", "Sato"},
                                 {"Total", "3300"}, {"TaxAmountCount", "0"}});
        // The invoice list shows its tax of $10.00, but the accrual report skips it because of
        // TaxRate 1. That is why the list's taxes come to $190.00 and the accrual's to $180.00.
        Put("Invoices", "1008", {{"Date", "2024-03-15"}, {"Customer", "Beta"}, {"SalesPerson", "Suzuki"},
                                 {"Total", "11000"}, {"TaxRate", "1"}, {"TaxAmountCount", "1"},
                                 {"TaxAmount1", "1000"}, {"TaxAmountName1", "消費税"}});
        // Orders and quotes share these codes but read them differently: 2 is 未処理 on an order, as
        // 0 is, and 請求済み on a quote; 1 is 請求済み on an order and 注文済み on a quote.
        const char* orderStates[] = {"0", "1", "2"};
        const char* customers[] = {"Acme", "Beta", "Acme"};
        for (int i = 0; i < 3; i++) {
            // The month is built from a single digit, which gives a valid date only while the loop
            // stays below nine. For i = 1 the records are O2 and Q2 of 2024-02-10, for Beta, in
            // state 1, with a total of 20.00.
            std::string date = "2024-0" + std::to_string(i + 1) + "-10";
            std::string total = std::to_string((i + 1) * 1000);
            Put("Orders", ("O" + std::to_string(i + 1)).c_str(),
                {{"Date", date}, {"Customer", customers[i]}, {"Status", orderStates[i]}, {"Total", total}});
            Put("Quotes", ("Q" + std::to_string(i + 1)).c_str(),
                {{"Date", date}, {"Customer", customers[i]}, {"Status", orderStates[i]}, {"Total", total}});
        }
        // Lies within the period but belongs to a customer who is not selected; counted by
        // mistake, it would raise the orders' total from $60.00 to $150.00.
        Put("Orders", "O9", {{"Date", "2024-02-10"}, {"Customer", "Gamma"}, {"Total", "9000"}});
        Put("Payments", "PAY1", {{"Date", "2024-01-05"}, {"Customer", "Acme"}, {"PaymentMethod", "銀行振込"},
                                 {"Amount", "110000"}, {"InvoiceNumber", "1001"}, {"InvoiceAmounts", "\"110000\""}});
        Put("Payments", "PAY2", {{"Date", "2024-02-10"}, {"Customer", "Beta"}, {"PaymentMethod", "現金"},
                                 {"Amount", "20000"}, {"InvoiceNumber", "1002"}, {"InvoiceAmounts", "\"20000\""}});
        // A refund is stored as a positive amount and turned negative by IsRefund, so cash sums to
        // 200.00 − 5.00 = $195.00.
        Put("Payments", "PAY3", {{"Date", "2024-03-01"}, {"Customer", "Acme"}, {"PaymentMethod", "現金"},
                                 {"Amount", "500"}, {"IsRefund", "1"}, {"InvoiceNumber", ""}, {"InvoiceAmounts", ""}});
        // An empty method forms a group of its own, with an unnamed subtotal of $10.00, so that
        // the subtotals still add up to the total.
        Put("Payments", "PAY4", {{"Date", "2024-03-02"}, {"Customer", "Beta"}, {"PaymentMethod", ""},
                                 {"Amount", "1000"}, {"InvoiceNumber", ""}, {"InvoiceAmounts", ""}});
        // 10.00 of the 30.00 is applied to invoice 1003, which leaves 20.00 of open credit for the
        // aged report. Its tax of 3.00 counts in full in both tax reports.
        Put("CreditNotes", "CN1", {{"Date", "2024-03-10"}, {"Customer", "Acme"}, {"Total", "3000"},
                                   {"InvoiceNumbers", "1003"}, {"InvoiceAmounts", "\"1000\""},
                                   {"TaxAmountCount", "1"}, {"TaxAmount1", "300"}, {"TaxAmountName1", "消費税"}});
        // Nothing of it is applied and its date is later than the fixed day 2024/04/30, yet the
        // aged report nets off its whole 50.00. It lies outside the period and has no tax.
        Put("CreditNotes", "CN2", {{"Date", "2024-05-01"}, {"Customer", "Acme"}, {"Total", "5000"},
                                   {"InvoiceNumbers", ""}, {"InvoiceAmounts", ""}, {"TaxAmountCount", "0"}});
        // The unpaid report shows these stored figures and does not work them out from the
        // invoices: its oldest due day is 2024-02-15 although the open invoice 1005 is older.
        Put("Customers", "Acme", {{"Balance", "24000"}, {"OldestDue", "2024-02-15"}, {"LastInvoice", "1006"},
                                  {"SalesPerson", "Sato"}, {"Phone", "03-1234"}, {"Address", "1-2-3 Chuo"},
                                  {"City", "Tokyo"}, {"ZIPCode", "100-0001"}, {"Country", "Japan"}});
        Put("Customers", "Beta", {{"Balance", "46000"}, {"OldestDue", "2024-03-15"}, {"LastInvoice", "1002"},
                                  {"SalesPerson", "Suzuki"}});
        // A negative balance is a credit, so Gamma is missing from the unpaid report and its total
        // of $700.00, while the customer list shows -$15.00.
        Put("Customers", "Gamma", {{"Balance", "-1500"}});
        Put("Items", "A1", {{"Description", "Widget"}, {"Quantity", "3"}, {"Value", "115"}, {"ValueDigits", "2"},
                             {"ManageInventory", "1"}});
        // Without ValueDigits the value takes the two digits of the currency, 19.99. The negative
        // stock lowers the stock value by 39.98.
        Put("Items", "B2", {{"Description", "Bolt"}, {"Quantity", "-2"}, {"Value", "1999"}});
        // Four value digits make 12340 read as $1.2340, and ten of them are worth 12.34. Read with
        // the currency's two digits, the price would be $123.40.
        Put("Items", "C3", {{"Description", "Cable"}, {"Quantity", "10"}, {"Value", "12340"},
                             {"ValueDigits", "4"}});
    }
};

TEST_F(ReportTablesTest, InvoicesListThePeriodsEndsAndOnlyTheSelectedSpelling) {
    LInvoicesReport report(&profile, &period, 0, true, &selection, FixedClock);
    report.Build();
    // The number that leads each expected row is the kind of row: 1 and 2 for rows of data, 9 for
    // totals, 0 for the blank line in the tax reports. Sorting is by column 0, the date, so 1003
    // of February stands before 1002 of March.
    EXPECT_EQ(Rows(report), (Table{
        "1|2024/01/01|1001|Acme|Sato|入金済み|$5.00|$100.00|$1,100.00",
        "1|2024/02/15|1003|Acme||一部未払い|$0.00|$30.00|$220.00",
        "1|2024/02/20|1004|Beta||完了|$0.00|$0.00|$0.00",
        "1|2024/03/15|1008|Beta|Suzuki|未払い|$0.00|$10.00|$110.00",
        "1|2024/03/31|1002|Beta|Suzuki|一部未払い|$0.00|$50.00|$550.00",
        "9|合計|||||$5.00|$190.00|$1,980.00",
    }));
    EXPECT_EQ(report.GetCount(), 5);
    EXPECT_EQ(Summary(report), (Table{"請求書数：5", "合計：$1,980.00", ""}));
    // Every money column adds up under its rule, 送料 too.
    const ReportRow* total = testsupport::RowAt(report.table, 5);
    // Row 5 is the total row, counted from 0 after the five invoices. Cell 4 is the status column,
    // which has no sum and so must carry no line; cells 5 to 7 are shipping, tax and total.
    EXPECT_EQ(ReportRowCell(total, 4)->flags, 0);
    EXPECT_EQ(ReportRowCell(total, 5)->flags, kCellLineAbove);
    EXPECT_EQ(ReportRowCell(total, 6)->flags, kCellLineAbove);
    EXPECT_EQ(ReportRowCell(total, 7)->flags, kCellLineAbove);

    ReportRef ref = report.GetRef();
    EXPECT_TRUE(ref.landscape);
    EXPECT_STREQ(ref.title, "請求書");
    EXPECT_STREQ(ref.dateLine, "期間：2024/01/01～2024/03/31");
    // The reference points at the report's own table and holds no copy, so it may be used only
    // while the report lives.
    EXPECT_EQ(ref.table, &report.table);
}

TEST_F(ReportTablesTest, DaysReadAsTheBusinessPrintsThemAndStillOrderByDay) {
    // Day, month and year parted by dots: as text the days would sort 01, 15, 15, 20, 31.
    Options({{"PrintedDateOrder", "1"}, {"PrintedDateSeparator", "."}});
    // Cuts the first cell out of a row's text. In "1|01.01.2024|1001" it starts at index 2 and the
    // next bar is at 12, which leaves ten characters. This relies on the row kind being one digit;
    // total rows are passed over.
    const auto firstCells = [](const LReportGenerator& report) {
        std::vector<std::string> out;
        for (const std::string& row : Rows(report))
            if (row[0] == '1' || row[0] == '2') out.push_back(row.substr(2, row.find('|', 2) - 2));
        return out;
    };
    LInvoicesReport invoices(&profile, &period, 0, true, &selection, FixedClock);
    invoices.Build();
    // 20.02.2024 before 15.03.2024 is the telling pair: sorted as text, the two would change
    // places.
    EXPECT_EQ(firstCells(invoices), (Table{"01.01.2024", "15.02.2024", "20.02.2024", "15.03.2024", "31.03.2024"}));
    EXPECT_STREQ(invoices.dateLine, "期間：01.01.2024～31.03.2024");
    LInvoicesReport newestFirst(&profile, &period, 0, false, &selection, FixedClock);
    newestFirst.Build();
    EXPECT_EQ(firstCells(newestFirst).front(), "31.03.2024");
    // The customers' oldest due day, sorted by that column.
    LUnpaidReceivablesReport unpaid(&profile, 2, false, FixedClock);
    unpaid.Build();
    // Column 2 is the due day and the order is descending, so Beta's day in March comes before
    // Acme's in February.
    EXPECT_EQ(Rows(unpaid).front(), "1|Beta|$460.00|15.03.2024|45|1002|Suzuki");
    // The saved CSV holds the days as the window and the PDF show them.
    std::string path = dir.Sub("invoices.csv");
    ASSERT_TRUE(WriteCsvFile(invoices.table, path.c_str()));
    std::string csv = testsupport::ReadFile(path);
    EXPECT_NE(csv.find("\"15.02.2024\",\"1003\""), std::string::npos) << csv;
    // Looks for the stored form of a date, year first with a hyphen, which would show that a cell
    // had bypassed the printed format.
    EXPECT_EQ(csv.find("2024-"), std::string::npos) << csv;
}

TEST_F(ReportTablesTest, AnEmptySelectionCountsNothingButKeepsTheTotalRow) {
    // An empty selection means no customer, not all of them.
    Select({});
    LInvoicesReport invoices(&profile, &period, 0, true, &selection, FixedClock);
    invoices.Build();
    EXPECT_EQ(invoices.GetCount(), 0);
    EXPECT_EQ(Rows(invoices), (Table{"9|合計|||||$0.00|$0.00|$0.00"}));
    LPaymentsReport payments(&profile, &period, 0, true, &selection, FixedClock);
    payments.Build();
    EXPECT_EQ(payments.GetCount(), 0);
    // The blank row that parts payments from subtotals stays even when there is neither, so code
    // that finds rows by position must allow for it.
    EXPECT_EQ(Rows(payments), (Table{"2|||||", "9|合計||||$0.00"}));
    LSalesByCustomerReport sales(&profile, &period, 0, true, &selection, FixedClock);
    sales.Build();
    EXPECT_EQ(sales.GetCount(), 0);
    LAgedReceivablesReport aged(&profile, 0, true, &selection, FixedClock);
    aged.Build();
    EXPECT_EQ(aged.GetCount(), 0);
    EXPECT_EQ(Rows(aged), (Table{"9|合計：|$0.00|$0.00|$0.00|$0.00|$0.00|$0.00"}));
}

TEST_F(ReportTablesTest, OrdersAndQuotesShowEveryState) {
    LOrdersReport orders(&profile, &period, 1, true, &selection, FixedClock);
    orders.Build();
    EXPECT_EQ(Rows(orders), (Table{
        "1|2024/01/10|O1|Acme||未処理|$10.00",
        "1|2024/02/10|O2|Beta||請求済み|$20.00",
        "1|2024/03/10|O3|Acme||未処理|$30.00",
        "9|合計|||||$60.00",
    }));
    EXPECT_EQ(Summary(orders), (Table{"注文書数：3", "合計：$60.00", ""}));
    // Descending by number this time, so the same call also shows that the total row stays last
    // whichever way the rows are sorted.
    LQuotesReport quotes(&profile, &period, 1, false, &selection, FixedClock);
    quotes.Build();
    EXPECT_EQ(Rows(quotes), (Table{
        "1|2024/03/10|Q3|Acme||請求済み|$30.00",
        "1|2024/02/10|Q2|Beta||注文済み|$20.00",
        "1|2024/01/10|Q1|Acme||未処理|$10.00",
        "9|合計|||||$60.00",
    }));
    EXPECT_STREQ(quotes.title, "見積書");
    EXPECT_EQ(Summary(quotes), (Table{"見積書数：3", "合計：$60.00", ""}));
}

TEST_F(ReportTablesTest, PaymentsShowRefundsWithAMinusAndSubtotalEveryMethod) {
    LPaymentsReport report(&profile, &period, 0, true, &selection, FixedClock);
    report.Build();
    Table rows = Rows(report);
    // Four payments, a blank row, three subtotals and the total make nine. The check must stop the
    // test here, since the ranges cut below would otherwise run past the end.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(Table(rows.begin(), rows.begin() + 5), (Table{
        "1|2024/01/05|Acme|1001|銀行振込|$1,100.00",
        "1|2024/02/10|Beta|1002|現金|$200.00",
        "1|2024/03/01|Acme||現金|-$5.00",
        "1|2024/03/02|Beta|||$10.00",
        "2|||||",
    }));
    // Subtotals follow the sorted rows: each method where its first row stands.
    EXPECT_EQ(Table(rows.begin() + 5, rows.begin() + 8),
              (Table{"2|小計||銀行振込||$1,100.00", "2|小計||現金||$195.00", "2|小計||||$10.00"}));
    EXPECT_EQ(rows[8], "9|合計||||$1,305.00");
    EXPECT_EQ(Summary(report), (Table{"入金件数：4", "合計入金額：$1,305.00", ""}));

    LPaymentsReport descending(&profile, &period, 0, false, &selection, FixedClock);
    descending.Build();
    rows = Rows(descending);
    ASSERT_EQ(rows.size(), 9u);
    // Reversing the rows puts PAY4 without a method first, then the cash refund PAY3, then the
    // bank transfer PAY1, and the subtotals follow that order.
    EXPECT_EQ(Table(rows.begin() + 5, rows.begin() + 8),
              (Table{"2|小計||||$10.00", "2|小計||現金||$195.00", "2|小計||銀行振込||$1,100.00"}));
}

// Every file under the folder, by path, with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& root) {
    // Keyed by path so that two snapshots can be matched file by file, whatever order the
    // directory walk returns them in.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        // Binary mode keeps line ends as they are on disk; a text mode that translates them could
        // hide a changed byte.
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

TEST_F(ReportTablesTest, NoReportChangesARecordFile) {
    // A payment and a credit note of the older form (no "InvoiceAmounts"), whose lists
    // a reader rebuilds, and a payment without a date; the customers carry no cached
    // full address.
    Put("Payments", "PAY5", {{"Date", "2024-02-11"}, {"Customer", "Beta"}, {"PaymentMethod", "現金"},
                             {"Amount", "100"}, {"InvoiceNumber", "1002"}});
    Put("Payments", "PAY6", {{"Customer", "Beta"}, {"PaymentMethod", "現金"}, {"Amount", "300"},
                             {"InvoiceNumber", "1002"}, {"InvoiceAmounts", "\"300\""}});
    Put("CreditNotes", "CN3", {{"Date", "2024-03-12"}, {"Customer", "Beta"}, {"Total", "700"},
                               {"InvoiceNumbers", "1002"}, {"TaxAmountCount", "0"}});
    // Taken after the last record is written, so that any later difference comes from the reports.
    std::map<std::string, std::string> before = FolderBytes(dir.Path());
    // Guards against a comparison of nothing: with an empty snapshot the loop at the end would
    // pass without looking at a file.
    ASSERT_GT(before.size(), 30u);

    std::vector<std::unique_ptr<LReportGenerator>> reports;
    reports.emplace_back(new LAgedReceivablesReport(&profile, 0, true, &selection, FixedClock));
    reports.emplace_back(new LCustomersReport(&profile, 0, true, FixedClock));
    reports.emplace_back(new LInventoryReport(&profile, 0, true, false, FixedClock));
    reports.emplace_back(new LInvoicesReport(&profile, &period, 0, true, &selection, FixedClock));
    reports.emplace_back(new LItemSalesReport(&profile, &period, 0, true, FixedClock));
    reports.emplace_back(new LItemsPerCustomerReport(&profile, &period, "Acme", 1, true, FixedClock));
    reports.emplace_back(new LOrdersReport(&profile, &period, 0, true, &selection, FixedClock));
    reports.emplace_back(new LPaymentsReport(&profile, &period, 0, true, &selection, FixedClock));
    reports.emplace_back(new LQuotesReport(&profile, &period, 0, true, &selection, FixedClock));
    reports.emplace_back(new LSalesByCustomerReport(&profile, &period, 0, true, &selection, FixedClock));
    reports.emplace_back(new LSalesPersonsReport(&profile, &period, 0, true, FixedClock));
    reports.emplace_back(new LTaxAccrualReport(&profile, &period, 0, FixedClock));
    reports.emplace_back(new LTaxCashReport(&profile, &period, 1, FixedClock));
    reports.emplace_back(new LUnpaidReceivablesReport(&profile, 0, true, FixedClock));
    ASSERT_EQ(reports.size(), 14u);
    for (auto& report : reports) report->Build();
    // Destroys the reports before the second snapshot, so that anything written as they close is
    // caught as well.
    reports.clear();

    std::map<std::string, std::string> after = FolderBytes(dir.Path());
    // Equal counts, together with each old path being found again, mean that no file was added,
    // removed or renamed.
    EXPECT_EQ(before.size(), after.size());
    for (const auto& [path, bytes] : before) {
        auto found = after.find(path);
        // Must end the test on a missing path, because the next line reads through the iterator.
        ASSERT_TRUE(found != after.end()) << path;
        EXPECT_EQ(found->second, bytes) << path;
    }
}

TEST_F(ReportTablesTest, AnUndatedPaymentLiesInNoPeriod) {
    // Paid before every period, it would shrink 1002's share of tax paid in this one.
    Put("Payments", "PAY6", {{"Customer", "Beta"}, {"PaymentMethod", "現金"}, {"Amount", "30000"},
                             {"InvoiceNumber", "1002"}, {"InvoiceAmounts", "\"30000\""}});
    LTaxCashReport cash(&profile, &period, 1, FixedClock);
    cash.Build();
    // The same figure as without the undated payment: 100.00 from 1001, plus 50.00 × 200.00 /
    // 550.00 = 18.18 from 1002.
    EXPECT_EQ(Rows(cash)[0], "1|消費税|$118.18");
    LPaymentsReport payments(&profile, &period, 0, true, &selection, FixedClock);
    payments.Build();
    // Four are PAY1 to PAY4; the undated PAY6 belongs to a selected customer and is still left
    // out.
    EXPECT_EQ(payments.GetCount(), 4);
}

TEST_F(ReportTablesTest, ReceivablesAgeOpenInvoicesAndNetOffCredit) {
    LAgedReceivablesReport aged(&profile, 0, true, &selection, FixedClock);
    aged.Build();
    // Acme: 1003 is 45 days past due, 1005 91, 1006 not yet due; 20.00 + 50.00 of
    // credit left on its notes puts "当月" below zero, in parentheses.
    EXPECT_EQ(Rows(aged), (Table{
        "2|Acme|($50.00)|$0.00|$210.00|$0.00|$10.00|$170.00",
        "2|Beta|$0.00|$460.00|$0.00|$0.00|$0.00|$460.00",
        "9|合計：|($50.00)|$460.00|$210.00|$0.00|$10.00|$630.00",
    }));
    EXPECT_EQ(Summary(aged), (Table{"取引先数：2", "合計未払い額：$630.00", ""}));
    EXPECT_STREQ(aged.dateLine, "日付：2024/04/30");

    LUnpaidReceivablesReport unpaid(&profile, 0, true, FixedClock);
    unpaid.Build();
    EXPECT_EQ(Rows(unpaid), (Table{
        "1|Acme|$240.00|2024/02/15|74|1006|Sato",
        "1|Beta|$460.00|2024/03/15|45|1002|Suzuki",
        "9|合計|$700.00||||",
    }));
    EXPECT_EQ(Summary(unpaid), (Table{"件数：2", "未回収額：$700.00", ""}));
    EXPECT_STREQ(unpaid.dateLine, "2024/04/30現在の未回収分");
}

TEST_F(ReportTablesTest, SalesPerCustomerAndPerSalesPerson) {
    LSalesByCustomerReport customers(&profile, &period, 1, false, &selection, FixedClock);
    customers.Build();
    // Sorted by sales, largest first. Acme's $1,320.00 is 1001 and 1003, and its $1,110.00
    // received is 1,100.00 + 10.00 from their AmountPaid.
    EXPECT_EQ(Rows(customers), (Table{
        "2|Acme|$1,320.00|$1,110.00",
        "2|Beta|$660.00|$205.00",
        "9|合計|$1,980.00|$1,315.00",
    }));
    EXPECT_EQ(Summary(customers), (Table{"取引先数：2", "合計入金額：$1,315.00", ""}));

    // Sato is a sales person of the business; Suzuki was deleted. Suzuki's sales and
    // those of no one stand under one named row after the persons, counted apart.
    Put("SalesPerson", "Sato", {{"Email", "sato@example.com"}});
    LSalesPersonsReport persons(&profile, &period, 2, false, FixedClock);
    persons.Build();
    // Shipping is not counted as a person's sales: Sato has 1,100.00 − 5.00 + 33.00 = $1,128.00.
    // The other row is 550.00 + 220.00 + 110.00 = $880.00, and 1,128 of 2,008 rounds to 56%.
    EXPECT_EQ(Rows(persons), (Table{
        "2|Sato|56%|$1,128.00",
        "2|担当者なし|44%|$880.00",
        "9|合計|100%|$2,008.00",
    }));
    EXPECT_EQ(Summary(persons), (Table{"人数：1", "総売上高：$2,008.00", ""}));
    // Sorted by name, the persons sort among themselves; the row of no one stays last.
    Put("SalesPerson", "Suzuki", {{"Email", "suzuki@example.com"}});
    LSalesPersonsReport byName(&profile, &period, 0, false, FixedClock);
    byName.Build();
    EXPECT_EQ(Rows(byName), (Table{
        "2|Suzuki|33%|$660.00",
        "2|Sato|56%|$1,128.00",
        "2|担当者なし|11%|$220.00",
        "9|合計|100%|$2,008.00",
    }));
    EXPECT_EQ(Summary(byName), (Table{"人数：2", "総売上高：$2,008.00", ""}));
}

TEST_F(ReportTablesTest, ItemSalesMeetByCodeOrDescriptionAndKeepTheMinorUnit) {
    Options({{"DontShowDiscountColumn", "0"}});
    LItemSalesReport items(&profile, &period, 0, true, FixedClock);
    items.Build();
    // 1 × 1.15 is 1.15 (not 1.14); 0.999 is 1.00, as the invoice charges it; a 100%
    // discount leaves a net of 0 and the gross as it was.
    EXPECT_EQ(Rows(items), (Table{
        "2||Service|2|$1,000.00|$0.00",
        "2||Fee|1|$1.00|$1.00",
        "2|A1|Widget v2|5|$5.75|$5.75",
        "2|P1|Part|1|$1.15|$1.15",
        "9|合計|||$1,007.90|$7.90",
    }));
    EXPECT_EQ(Summary(items), (Table{"品目数：4", "総売上高：$1,007.90", ""}));
    // A business that hides the discount column charges the line in full, and so
    // does the report.
    Options({{"DontShowDiscountColumn", "1"}});
    LItemSalesReport hidden(&profile, &period, 0, true, FixedClock);
    hidden.Build();
    EXPECT_EQ(Rows(hidden)[0], "2||Service|2|$1,000.00|$1,000.00");

    LItemsPerCustomerReport acme(&profile, &period, "Acme", 1, true, FixedClock);
    acme.Build();
    // The coded row keeps its first description here, so "widget V2" stays apart.
    EXPECT_EQ(Rows(acme), (Table{"2||Fee|1", "2|P1|Part|1", "2||Service|2", "2|A1|Widget|4", "2||widget V2|1"}));
    EXPECT_EQ(Summary(acme), (Table{"品目数：5", "取引先：Acme", ""}));
    LItemsPerCustomerReport lower(&profile, &period, "acme", 1, true, FixedClock);
    lower.Build();
    // The customer is compared by exact spelling here too, so none of the items on Acme's invoice
    // 1001 are found for "acme".
    EXPECT_EQ(lower.GetCount(), 0);
}

TEST_F(ReportTablesTest, InventoryAndCustomerLists) {
    LInventoryReport all(&profile, 0, true, false, FixedClock);
    all.Build();
    // 3.45 − 39.98 + 12.34 of stock value.
    EXPECT_EQ(Rows(all), (Table{
        "2|A1|Widget|3|$1.15",
        "2|B2|Bolt|-2|$19.99",
        "2|C3|Cable|10|$1.2340",
        "9|合計||11|-$24.19",
    }));
    EXPECT_EQ(Summary(all), (Table{"総数：11", "", ""}));
    EXPECT_STREQ(all.dateLine, "日付：2024/04/30");
    LInventoryReport managed(&profile, 0, true, true, FixedClock);
    managed.Build();
    // The fourth argument limits the list to items with ManageInventory set, which is A1 alone,
    // and the totals then cover that item only.
    EXPECT_EQ(Rows(managed), (Table{"2|A1|Widget|3|$1.15", "9|合計||3|$3.45"}));

    LCustomersReport customers(&profile, 0, true, FixedClock);
    customers.Build();
    // This list takes no selection, so Gamma appears too. Street and city are joined by a space,
    // then "、", then postal code and country; a customer without address fields gets an empty cell
    // and no stray separators.
    EXPECT_EQ(Rows(customers), (Table{
        "2|Acme|1-2-3 Chuo Tokyo、100-0001 Japan|$240.00|2024/02/15|1006|03-1234",
        "2|Beta||$460.00|2024/03/15|1002|",
        "2|Gamma||-$15.00|||",
    }));
    EXPECT_EQ(customers.GetCount(), 3);
    EXPECT_EQ(Summary(customers), (Table{"", "", ""}));
}

TEST_F(ReportTablesTest, TaxesOnAccrualAndCashBasis) {
    LTaxAccrualReport accrual(&profile, &period, 0, FixedClock);
    accrual.Build();
    // 地方税 was met after 消費税, so it comes first; 1008 (TaxRate 1) and 1004
    // (TaxAmountCount 0) add nothing; the credit note's tax is a positive row and a
    // negative total.
    EXPECT_EQ(Rows(accrual), (Table{
        "1|地方税|$10.00",
        "1|消費税|$170.00",
        "9|請求書から回収済みの税|$180.00",
        "1|消費税|$3.00",
        "9|貸方票から支払済みの税|($3.00)",
        "0||",
        "9|今期の売上等産出額中、未払いの税|$177.00",
    }));
    // Counts the different names: 消費税 has a row under the invoices and another under the credit
    // notes but is one tax.
    EXPECT_EQ(Summary(accrual), (Table{"税金の種類：2", "回収済み税合計：$177.00", ""}));
    EXPECT_STREQ(accrual.title, "税報告書- 見越計上");
    EXPECT_STREQ(accrual.dateLineLabel, "期間：");
    EXPECT_STREQ(accrual.dateLine, "2024/01/01～2024/03/31");

    LTaxCashReport cash(&profile, &period, 1, FixedClock);
    cash.Build();
    // 1001 paid in full (100.00), 1002 paid 200.00 of 550.00 (18.18 of its 50.00).
    EXPECT_EQ(Rows(cash), (Table{
        "1|消費税|$118.18",
        "9|請求書から回収済みの税|$118.18",
        "1|消費税|$3.00",
        "9|貸方票から支払済みの税|($3.00)",
        "0||",
        "9|今期の売上等産出額中、未払いの税|$115.18",
    }));
    EXPECT_EQ(Summary(cash), (Table{"税金の種類：1", "回収済み税合計：$115.18", ""}));
    EXPECT_STREQ(cash.title, "税報告書- 現金");
}

}  // namespace

// Every command of the report menu makes a report of its own (told apart by the title
// it builds), landscape where the table says so; the tax report's cash basis is another.
TEST_F(ReportTablesTest, EachCommandMakesItsOwnReport) {
    // Keyed by title, so two commands that build the same title fall into one entry and the size
    // check after the loop fails.
    std::map<std::string, int> titles;
    for (int command : kReportMenuCommands) {
        ReportChoices choices;
        // The result is used without a null check, so each command in kReportMenuCommands needs an
        // entry in the table of kinds before it is added to the menu list.
        choices.column = ReportKindOfCommand(command)->defaultColumn;
        choices.customers.Add("Acme");
        std::unique_ptr<LReportGenerator> report = MakeReport(&profile, command, choices, FixedClock);
        ASSERT_NE(report, nullptr) << command;
        report->Build();
        EXPECT_NE(report->title[0], 0) << command;
        titles[report->title] = command;
        bool landscape = command == 1202 || command == 1209 || command == 1213;
        EXPECT_EQ(report->landscape, landscape) << command;
    }
    EXPECT_EQ(titles.size(), std::size(kReportMenuCommands)) << "no two commands make the same report";
    // The accrual choices keep their default basis, so this also fixes which tax report a caller
    // gets without choosing one.
    ReportChoices accrual, cash;
    cash.basis = kTaxBasisCash;
    std::unique_ptr<LReportGenerator> a = MakeReport(&profile, 1214, accrual, FixedClock);
    std::unique_ptr<LReportGenerator> c = MakeReport(&profile, 1214, cash, FixedClock);
    // Both must be built before the comparison, since the title is filled in by Build.
    a->Build();
    c->Build();
    EXPECT_STRNE(a->title, c->title) << "basis 1 is the cash report";
    EXPECT_EQ(MakeReport(&profile, 1210, cash, FixedClock), nullptr) << "1210 shows the reports, it makes none";
}
