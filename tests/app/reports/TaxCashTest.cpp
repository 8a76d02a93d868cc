// The cash-basis share of an invoice's tax: the periods of its payments together count
// its tax once at most.
#include "app/reports/LTaxCashReport.h"
#include "tests/app/reports/ReportFixture.h"

namespace {

using reportstest::At;
using reportstest::FixedClock;
using reportstest::Rows;
using Table = std::vector<std::string>;

TEST(TaxCashShare, ThePaidPartOfTheTotalCarriesThatPartOfTheTax) {
    struct Case {
        int64_t tax, total, before, inPeriod, share;
    } cases[] = {
        {100, 1100, 0, 550, 50},
        {100, 1100, 550, 550, 50},  // the second half: 50 more, not the whole tax again
        {100, 1100, 1100, 100, 0},  // paid beyond the total: nothing left to count
        {100, 1100, 0, 2000, 100},
        {100, 1100, 0, 1, 0},  // truncated toward zero
        {100, 0, 0, 5, 100},   // no total: the whole tax once something is paid
        {100, 0, 0, 0, 0},
        {-100, 1100, 0, 550, -50},
        {4000000000000000000, 4000000000000000000, 0, 2000000000000000000, 2000000000000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaxCashShare(c.tax, c.total, c.before, c.inPeriod), c.share)
            << c.tax << " " << c.total << " " << c.before << " " << c.inPeriod;
}

class TaxCashTest : public reportstest::ReportTest {};

TEST_F(TaxCashTest, HalfPaidInEachOfTwoPeriodsCountsHalfTheTaxInEach) {
    Put("Invoices", "1",
        {{"Date", "2024-01-10"},
         {"Customer", "Acme"},
         {"Total", "110000"},
         {"TaxAmountCount", "1"},
         {"TaxAmount1", "10000"},
         {"TaxAmountName1", "消費税"}});
    Put("Payments", "P1",
        {{"Date", "2024-01-15"}, {"Amount", "55000"}, {"InvoiceNumber", "1"}, {"InvoiceAmounts", "\"55000\""}});
    Put("Payments", "P2",
        {{"Date", "2024-04-15"}, {"Amount", "55000"}, {"InvoiceNumber", "1"}, {"InvoiceAmounts", "\"55000\""}});
    ReportPeriod second{At("2024-04-01"), At("2024-06-30", "23:59:59")};
    for (const ReportPeriod* p : {&period, &second}) {
        LTaxCashReport report(&profile, p, 1, FixedClock);
        report.Build();
        Table rows = Rows(report);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0], "1|消費税|$50.00");
        EXPECT_EQ(rows[1], "9|請求書から回収済みの税|$50.00");
    }
}

}  // namespace
