// Aged receivables on an injected clock: the edges of the age columns, one-day terms,
// names in two spellings; and the sales person shares.
#include "app/reports/LAgedReceivablesReport.h"
#include "app/reports/LSalesByCustomerReport.h"
#include "app/reports/LSalesPersonsReport.h"
#include "app/reports/LTaxAccrualReport.h"
#include "framework/core/LUtf.h"
#include "framework/store/LRecordEnumerator.h"
#include "tests/app/reports/ReportFixture.h"

namespace {

using reportstest::At;
using reportstest::FixedClock;
using reportstest::Rows;
using reportstest::Summary;
using Table = std::vector<std::string>;

constexpr time_t kDay = 86400;

class ReceivablesTest : public reportstest::ReportTest {};

TEST_F(ReceivablesTest, EachOpenInvoiceLandsInOneAgeColumnByItsDueTime) {
    // With 30-day terms an invoice of January 1 falls due at 30 * kDay. One second earlier it is
    // still in the first column; the due second itself opens the second, which lasts through 31
    // days past due. One second beyond 60 and 90 days past due reaches the fourth and fifth.
    struct Case {
        const char* terms;
        const char* termsDays;
        time_t sinceDate;  // seconds from the invoice's day (midnight) to now
        const char* expected;
    } cases[] = {
        {"2", "30", 30 * kDay - 1, "2|Acme|$10.00|$0.00|$0.00|$0.00|$0.00|$10.00"},
        {"2", "30", 30 * kDay, "2|Acme|$0.00|$10.00|$0.00|$0.00|$0.00|$10.00"},
        {"2", "30", 61 * kDay, "2|Acme|$0.00|$10.00|$0.00|$0.00|$0.00|$10.00"},  // exactly 31 days past due
        {"2", "30", 61 * kDay + 1, "2|Acme|$0.00|$0.00|$10.00|$0.00|$0.00|$10.00"},
        {"2", "30", 90 * kDay + 1, "2|Acme|$0.00|$0.00|$0.00|$10.00|$0.00|$10.00"},
        {"2", "30", 120 * kDay + 1, "2|Acme|$0.00|$0.00|$0.00|$0.00|$10.00|$10.00"},
        // One-day terms are due the next day, whatever the days say.
        {"1", "60", kDay - 1, "2|Acme|$10.00|$0.00|$0.00|$0.00|$0.00|$10.00"},
        {"1", "60", kDay + 1, "2|Acme|$0.00|$10.00|$0.00|$0.00|$0.00|$10.00"},
    };
    Select({"Acme"});
    for (const Case& c : cases) {
        // The id stays the same, so each pass rewrites one invoice instead of adding another.
        Put("Invoices", "1",
            {{"Date", "2024-01-01"},
             {"Customer", "Acme"},
             {"Total", "1000"},
             {"PaymentTerms", c.terms},
             {"PaymentTermsDays", c.termsDays}});
        reportstest::gNow = At("2024-01-01") + c.sinceDate;
        LAgedReceivablesReport report(&profile, 0, true, &selection, FixedClock);
        report.Build();
        Table rows = Rows(report);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], c.expected) << c.terms << " " << c.sinceDate;
    }
}

TEST_F(ReceivablesTest, TwoSpellingsOfANameShareTheFirstMetRowAndCreditMatchesItExactly) {
    Select({"Delta", "DELTA"});
    Put("Invoices", "D1", {{"Date", "2024-04-20"}, {"Customer", "Delta"}, {"Total", "1000"}});
    Put("Invoices", "D2", {{"Date", "2024-04-20"}, {"Customer", "DELTA"}, {"Total", "2000"}});
    Put("CreditNotes", "C1",
        {{"Customer", "DELTA"}, {"Total", "500"}, {"InvoiceNumbers", ""}, {"InvoiceAmounts", ""}});
    // The first spelling met is the one of the first invoice in the folder's order.
    LRecordTable invoices;
    // The folder's order is not known beforehand, so the test asks the store which spelling comes
    // first.
    invoices.OpenFolder(profile.dataFolder, "Invoices");
    LRecord first;
    LRecordEnumerator* walk = invoices.EnumerateRecords(first);
    char name[260];
    first.GetString("Customer", "", name);
    walk->DeleteThis();
    first.Reset();

    LAgedReceivablesReport report(&profile, 0, true, &selection, FixedClock);
    report.Build();
    // Both invoices merge to 1000 + 2000 = $30.00. The 500 credit to DELTA comes off only if the
    // row carries that spelling, leaving $25.00.
    std::string expected = std::string(name) == "DELTA" ? "2|DELTA|$25.00|$0.00|$0.00|$0.00|$0.00|$25.00"
                                                        : "2|Delta|$30.00|$0.00|$0.00|$0.00|$0.00|$30.00";
    // The closing row is taken from the report itself, so this checks the merged row and that one
    // row follows it.
    EXPECT_EQ(Rows(report), (Table{expected, Rows(report).back()}));
    EXPECT_EQ(report.GetCount(), 1);
}

TEST_F(ReceivablesTest, SalesPersonSharesAreRoundedOneByOne) {
    for (const char* person : {"A", "B", "C"}) {
        Put("SalesPerson", person, {{"Email", ""}});
        Put("Invoices", person, {{"Date", "2024-02-01"}, {"SalesPerson", person}, {"Total", "1000"}});
    }
    LSalesPersonsReport report(&profile, &period, 0, true, FixedClock);
    report.Build();
    // 1000 of 3000 is 33.3%, shown as 33% three times; these add up to 99, yet the totals row says
    // 100%.
    EXPECT_EQ(Rows(report), (Table{"2|A|33%|$10.00", "2|B|33%|$10.00", "2|C|33%|$10.00", "9|合計|100%|$30.00"}));

    ReportPeriod empty{At("2020-01-01"), At("2020-01-31", "23:59:59")};
    LSalesPersonsReport none(&profile, &empty, 0, true, FixedClock);
    none.Build();
    // The three persons are still stored, but without sales in the period they get no row; the
    // totals row isn't counted.
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(Rows(none), (Table{"9|合計|100%|$0.00"}));
    EXPECT_EQ(Summary(none), (Table{"人数：0", "総売上高：$0.00", ""}));
}

TEST_F(ReceivablesTest, LongNamesAndLabelsAreCutBetweenCharacters) {
    std::string longName;
    for (int i = 0; i < 100; i++) longName += "営";  // 300 bytes
    // The report reads the customer's name cut as a stored name is: so is the choice.
    Select({longName.substr(0, 258).c_str()});
    Put("Invoices", "1", {{"Date", "2024-02-01"}, {"Customer", longName}, {"Total", "1000"}});
    Options({{"SalesTaxLabel", longName}});
    LSalesByCustomerReport customers(&profile, &period, 0, true, &selection, FixedClock);
    customers.Build();
    const char* name = ReportCellText(customers.table.rows, 0);
    // 258 bytes hold 86 characters of three bytes; a cut at 259 would split the 87th.
    EXPECT_EQ(strlen(name), 258u);
    EXPECT_TRUE(LUtf8IsValid(name, strlen(name)));
    LTaxAccrualReport taxes(&profile, &period, 0, FixedClock);
    // No Build is needed here: the title is ready once the report is constructed.
    EXPECT_EQ(strlen(taxes.title), 258u);
    EXPECT_TRUE(LUtf8IsValid(taxes.title, strlen(taxes.title)));
}

}  // namespace
