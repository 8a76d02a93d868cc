// Statements of account: the ledger (period, opening balance, rows, order, balances,
// totals), the automatic period under two time zones, and the pages on paper and PDF.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "StatementFixture.h"
#include "app/records/BusinessFormat.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "app/render/ReportTable.h"
#include "app/render/StatementLedger.h"
#include "app/render/StatementRef.h"
#include "app/render/StatementRender.h"
#include "framework/core/LDate.h"
#include "support/ReportRows.h"

namespace {

using Statement = statementtest::StatementFixture;
using statementtest::At;
using statementtest::DateTime;
using statementtest::ZoneGuard;

class StatementZones : public Statement, public ::testing::WithParamInterface<const char*> {};

TEST_P(StatementZones, LedgerFoldsThePeriodAndKeepsItsOrders) {
    ZoneGuard zone(GetParam());
    LedgerBusiness();
    LRecord customer;
    Open("Yamada", customer);
    StatementLedger ledger;
    StatementBuildLedger(Ref("Yamada"), customer, 0, ledger);
    // Before the period: I0 the day before, IE without a date, the refund P0.
    EXPECT_EQ(ledger.opening, 1000 + 2000 + 300 + 500);
    EXPECT_EQ(ledger.invoiced, 10000);
    EXPECT_EQ(ledger.refunded, 700);
    EXPECT_EQ(ledger.paid, 3000 + 400);
    EXPECT_EQ(ledger.credited, 1500);
    EXPECT_EQ(ledger.closing, 3800 + 10000 + 700 - 3400 - 1500);
    // Unsorted: invoices, then payments and refunds, then credit notes.
    ASSERT_EQ(ledger.rows.size(), 5u);
    EXPECT_STREQ(ledger.rows[0].number, "I1");
    for (int i = 1; i <= 3; i++) EXPECT_NE(ledger.rows[i].kind, StatementEntryKind::kInvoice);
    EXPECT_EQ(ledger.rows[4].kind, StatementEntryKind::kCreditNote);

    // The cells: status words, references, the credit note's words and the totals row.
    ReportTable table;
    ReportTableReset(table, &profile, nullptr);
    LRecord options;
    StatementLedgerAppendRows(ledger, options, &profile, table);
    StatementLedgerAppendTotals(ledger, &profile, table);
    ASSERT_EQ(testsupport::RowCount(table), 6);
    const ReportRow* invoice = testsupport::RowAt(table, 0);
    EXPECT_STREQ(ReportCellText(invoice, 1), "I1");
    EXPECT_STREQ(ReportCellText(invoice, 2), "PO-9");
    EXPECT_STREQ(ReportCellText(invoice, 3), "一部未払い");
    EXPECT_EQ(ReportCellText(invoice, 4), Money(10000));
    EXPECT_EQ(ReportCellText(invoice, 6), Money(3800 + 10000));
    const ReportRow* credit = testsupport::RowAt(table, 4);
    EXPECT_STREQ(ReportCellText(credit, 1), "入金額");
    EXPECT_STREQ(ReportCellText(credit, 2), "利用できません");
    EXPECT_STREQ(ReportCellText(credit, 3), "割当てなし");
    EXPECT_EQ(ReportCellText(credit, 5), Money(1500));
    for (int i = 1; i <= 3; i++) {
        const ReportRow* row = testsupport::RowAt(table, i);
        std::string detail = ReportCellText(row, 2);
        if (detail == "R-7") {
            EXPECT_STREQ(ReportCellText(row, 1), "返金");
            EXPECT_EQ(ReportCellText(row, 4), Money(700));  // a refund is a charge
        } else {
            EXPECT_STREQ(ReportCellText(row, 1), "入金");
            EXPECT_TRUE(detail == "振込" || detail == "chk") << detail;
        }
    }
    const ReportRow* totals = testsupport::RowAt(table, 5);
    EXPECT_EQ(totals->style, kStatementTotalsStyle);
    EXPECT_STREQ(ReportCellText(totals, 1), "合計");
    EXPECT_EQ(ReportCellText(totals, 4), Money(10700));
    EXPECT_EQ(ReportCellText(totals, 5), Money(4900));
    EXPECT_EQ(ReportCellText(totals, 6), Money(ledger.closing));
    EXPECT_EQ(ReportRowCell(totals, 3)->flags, 0);
    for (int i = 4; i <= 6; i++) EXPECT_EQ(ReportRowCell(totals, i)->flags, kStatementTotalsStyle);

    // Sorted both ways, the one day's payment (appended first) stays ahead of its
    // credit note, and the balance runs from the top row.
    struct Case {
        bool ascending;
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{true, {"I1", "chk", "利用できません", "R-7", "振込"}},
                          Case{false, {"振込", "R-7", "chk", "利用できません", "I1"}}}) {
        SCOPED_TRACE(c.ascending);
        StatementLedger sorted;
        StatementBuildLedger(Ref("YAMADA", true, c.ascending), customer, 0, sorted);
        EXPECT_EQ(Names(sorted), c.order);
        int64_t balance = sorted.opening;
        for (const StatementLedgerRow& row : sorted.rows) {
            balance += row.charge - row.payment;
            EXPECT_EQ(row.balance, balance);
        }
        EXPECT_EQ(sorted.rows.back().balance, ledger.closing);
    }
}

TEST_P(StatementZones, AutomaticPeriod) {
    ZoneGuard zone(GetParam());
    struct Case {
        time_t now;
        const char* oldestDue;
        const char* terms;
        const char* start;
        const char* end;
    } cases[] = {
        {At(2026, 11, 14, 9), "", "30", "2026-10-01 00:00:00", "2026-11-14 23:59:59"},
        {At(2026, 11, 15, 9), "", "30", "2026-11-01 00:00:00", "2026-11-15 23:59:59"},
        {At(2027, 1, 10, 9), "", "30", "2026-12-01 00:00:00", "2027-01-10 23:59:59"},
        {At(2024, 5, 20, 9), "2024-03-10", "30", "2024-02-09 00:00:00", "2024-05-20 23:59:59"},
        // A clock change (New York, 10 March) lies between: still midnight of the 19th.
        {At(2024, 5, 20, 9), "2024-03-20", "30", "2024-02-19 00:00:00", "2024-05-20 23:59:59"},
        // A later oldest due date leaves the month rule's start.
        {At(2024, 5, 20, 9), "2024-06-15", "30", "2024-05-01 00:00:00", "2024-05-20 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        LRecord customer;
        customer.SetString("OldestDue", c.oldestDue);
        customer.SetString("PaymentTermsDays", c.terms);
        StatementRef ref;
        time_t start = 0, end = 0;
        StatementComputePeriod(ref, customer, c.now, start, end);
        EXPECT_EQ(DateTime(start), c.start);
        EXPECT_EQ(DateTime(end), c.end);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, StatementZones, ::testing::Values("Asia/Tokyo", "America/New_York"));

// A refund pays back money received by its date: on paper it follows the payments of
// its day and earlier days in every order, so the balance never runs through money
// paid back before it came in.
TEST_F(Statement, ARefundFollowsThePaymentsItPaysBack) {
    Customer("Sato", {});
    Write("Invoices", "I1", "Sato", "2026-11-10", {{"Total", "7800"}, {"AmountPaid", "7800"}});
    // Ids that a folder's or a name's order would put the refund first by.
    Write("Payments", "00-R", "Sato", "2026-11-10", {{"Amount", "1200"}, {"IsRefund", "1"}, {"PayRefNumber", "refund"}});
    Write("Payments", "01-W", "Sato", "2026-11-10", {{"Amount", "6000"}, {"PayRefNumber", "window"}});
    Write("Payments", "02-B", "Sato", "2026-11-10", {{"Amount", "3000"}, {"PayRefNumber", "browser"}});
    Write("Payments", "03-R", "Sato", "2026-11-03", {{"Amount", "100"}, {"IsRefund", "1"}, {"PayRefNumber", "early"}});
    LRecord customer;
    Open("Sato", customer);
    const struct {
        bool sort, ascending;
    } orders[] = {{false, false}, {true, true}, {true, false}};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << "sort " << order.sort << " ascending " << order.ascending);
        StatementLedger ledger;
        StatementBuildLedger(Ref("Sato", order.sort, order.ascending), customer, 0, ledger);
        std::vector<std::string> names = Names(ledger);
        ASSERT_EQ(names.size(), 5u);
        auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
        EXPECT_GT(at("refund"), at("window"));
        EXPECT_GT(at("refund"), at("browser"));
        // The balance goes below nothing by the over-payment and back up by the refund.
        size_t refund = size_t(at("refund"));
        ASSERT_GT(refund, 0u);
        EXPECT_EQ(ledger.rows[refund - 1].kind, StatementEntryKind::kPayment);
        EXPECT_EQ(ledger.rows[refund].balance, ledger.rows[refund - 1].balance + 1200);
        EXPECT_LT(ledger.rows[refund - 1].balance, 0);
        EXPECT_EQ(ledger.closing, 7800 - 9000 + 1200 + 100);
    }
    // Unsorted: the invoice first, then the payments and refunds by day.
    StatementLedger ledger;
    StatementBuildLedger(Ref("Sato"), customer, 0, ledger);
    EXPECT_EQ(Names(ledger)[1], "early");
    EXPECT_EQ(Names(ledger)[4], "refund");
}

TEST_F(Statement, SharedIndexGivesTheWalkedLedger) {
    LedgerBusiness();
    StatementLedgerIndex index;
    index.Build(profile);
    LRecord customer;
    Open("Yamada", customer);
    for (bool ascending : {true, false}) {
        StatementRef walked = Ref("Yamada", true, ascending), indexed = walked;
        indexed.index = &index;
        StatementLedger a, b;
        StatementBuildLedger(walked, customer, 0, a);
        StatementBuildLedger(indexed, customer, 0, b);
        EXPECT_EQ(Names(a), Names(b));
        EXPECT_EQ(a.opening, b.opening);
        EXPECT_EQ(a.closing, b.closing);
    }
    StatementLedger none;
    StatementRef unknown = Ref("Nobody");
    unknown.index = &index;
    LRecord empty;
    StatementBuildLedger(unknown, empty, 0, none);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.closing, 0);
}

TEST_F(Statement, StatementsWithoutAnIndexShareOnePassUntilADocumentChanges) {
    LedgerBusiness();
    LRecord customer;
    Open("Yamada", customer);
    auto closing = [&] {
        StatementLedger ledger;
        StatementBuildLedger(Ref("Yamada"), customer, 0, ledger);
        return ledger.closing;
    };
    const int64_t before = closing();
    // A payment recorded right after a statement is in the next one, however soon.
    Write("Payments", "P3", "Yamada", "2026-11-20", {{"Amount", "100"}});
    EXPECT_EQ(closing(), before - 100);
    // Once the tables have settled, the statements share the index of one pass...
    std::shared_ptr<const StatementLedgerIndex> kept;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < deadline;) {
        kept = StatementLedgerIndex::Current(profile);
        if (StatementLedgerIndex::Current(profile) == kept) break;
    }
    EXPECT_EQ(StatementLedgerIndex::Current(profile), kept);
    {
        // ... never in another time zone (its days begin at other times) ...
        ZoneGuard zone("America/New_York");
        EXPECT_NE(StatementLedgerIndex::Current(profile), kept);
    }
    // ... and not once a document of any of the three tables changed ...
    kept = StatementLedgerIndex::Current(profile);
    Write("CreditNotes", "C2", "Yamada", "2026-11-21", {{"Total", "50"}});
    EXPECT_NE(StatementLedgerIndex::Current(profile), kept);
    EXPECT_EQ(closing(), before - 150);
    // ... or a customer (the index keeps their records for the statements' addresses).
    kept = StatementLedgerIndex::Current(profile);
    Customer("Yamada", {{"OpeningBalance", "1000"}, {"Address", "京都府京都市下京区3-3"}});
    std::shared_ptr<const StatementLedgerIndex> fresh = StatementLedgerIndex::Current(profile);
    EXPECT_NE(fresh, kept);
    StatementRef ref = Ref("Yamada");
    ref.index = fresh.get();
    LRecord read;
    ASSERT_TRUE(StatementReadCustomer(ref, read));
    char address[kShortTextSize];
    read.GetString("Address", "", address);
    EXPECT_STREQ(address, "京都府京都市下京区3-3");
}

// A statement reads its customer from the index it shares, as the customer's file held
// it then; a customer the index does not hold (new since, or a file that is no record)
// is read from its file, as a statement of its own reads it.
TEST_F(Statement, StatementsReadTheirCustomerFromTheIndexTheyShare) {
    Customer("Sato", {{"OpeningBalance", "250"}});
    ASSERT_EQ(mkdir((std::string(profile.dataFolder) + "/Customers/Broken.dat").c_str(), 0700), 0);
    StatementLedgerIndex index;
    index.Build(profile);
    Customer("Suzuki", {{"OpeningBalance", "70"}});
    auto read = [&](const char* name, LRecord& record) {
        StatementRef ref = Ref(name);
        ref.index = &index;
        return StatementReadCustomer(ref, record);
    };
    char address[kShortTextSize];
    LRecord sato;
    ASSERT_TRUE(read("Sato", sato));
    EXPECT_EQ(sato.GetInt64("OpeningBalance", 0), 250);
    // Changing what was read changes neither the index nor the file.
    sato.SetString("Address", "changed");
    LRecord again, file;
    ASSERT_TRUE(read("Sato", again));
    again.GetString("Address", "", address);
    EXPECT_STREQ(address, "大阪府大阪市北区梅田2-2");
    Open("Sato", file);
    file.GetString("Address", "", address);
    EXPECT_STREQ(address, "大阪府大阪市北区梅田2-2");
    LRecord suzuki, broken, nobody;
    ASSERT_TRUE(read("Suzuki", suzuki));
    EXPECT_EQ(suzuki.GetInt64("OpeningBalance", 0), 70);
    EXPECT_TRUE(read("Broken", broken));
    EXPECT_TRUE(broken.IsDamaged());
    EXPECT_FALSE(read("Nobody", nobody));
}

TEST_F(Statement, LargeBalancesAndLongAppliedListsStayExact) {
    Customer("Big", {});
    Write("Invoices", "B1", "Big", "2026-11-03", {{"Total", "9000000000000001"}});
    Write("Invoices", "B2", "Big", "2026-11-04", {{"Total", "4000000000000002"}});
    // An applied-invoice list of 121 bytes: its 99-byte cut would end inside a character.
    std::string ids = "a";
    for (int i = 0; i < 40; i++) ids += "請";
    Write("CreditNotes", "C1", "Big", "2026-11-05",
          {{"Total", "3"}, {"InvoiceNumbers", ids.c_str()}, {"InvoiceAmounts", "0"}});
    StatementLedger ledger;
    LRecord big;
    Open("Big", big);
    StatementBuildLedger(Ref("Big", true, true), big, 0, ledger);
    EXPECT_EQ(ledger.closing, 13000000000000000);
    ReportTable table;
    ReportTableReset(table, &profile, nullptr);
    LRecord options;
    StatementLedgerAppendRows(ledger, options, &profile, table);
    EXPECT_EQ(ReportCellText(testsupport::RowAt(table, 1), 6), Money(13000000000000003));
    EXPECT_EQ(ReportCellText(testsupport::RowAt(table, 2), 6), Money(13000000000000000));
    EXPECT_EQ(std::string(ReportCellText(testsupport::RowAt(table, 2), 2)), ids.substr(0, 97));
}

// Days whose "YYYY-MM-DD" numbers share a place in the tables of known days (1,024 day
// numbers apart), a day in another form, and texts longer than a record's 259 bytes.
TEST_F(Statement, DaysSharingAPlaceAndLongTextsReadAsStored) {
    const std::string name(300, 'k'), po(300, 'p');
    std::string spelled = name;
    spelled[0] = 'K';
    Write("Invoices", "A", name.c_str(), "2026-11-05", {{"Total", "1"}, {"CustomerPO", po.c_str()}});
    Write("Invoices", "B", spelled.c_str(), "2024-02-04", {{"Total", "2"}});
    Write("Payments", "C", name.c_str(), "2029-08-06", {{"Amount", "4"}});
    Write("CreditNotes", "D", name.c_str(), "2021-05-03", {{"Total", "8"}});
    Write("Invoices", "E", name.c_str(), "2026-11-7", {{"Total", "16"}});
    StatementRef ref = Ref(name.c_str(), true, true);
    ref.periodStart = At(2021, 1, 1);
    ref.periodEnd = At(2029, 12, 31, 23, 59, 59);
    LRecord none, options;
    StatementLedger ledger;
    StatementBuildLedger(ref, none, 0, ledger);
    ASSERT_EQ(ledger.rows.size(), 5u);
    EXPECT_EQ(ledger.closing, 1 + 2 - 4 - 8 + 16);
    ReportTable table;
    ReportTableReset(table, &profile, nullptr);
    StatementLedgerAppendRows(ledger, options, &profile, table);
    const char* days[] = {"2021-05-03", "2024-02-04", "2026-11-05", "2026-11-7", "2029-08-06"};
    const time_t starts[] = {At(2021, 5, 3), At(2024, 2, 4), At(2026, 11, 5), At(2026, 11, 7), At(2029, 8, 6)};
    for (size_t i = 0; i < 5; i++) {
        SCOPED_TRACE(days[i]);
        EXPECT_EQ(ledger.rows[i].key, starts[i]);
        EXPECT_EQ(ledger.rows[i].date, days[i]);
        char printed[260];
        FormatDateText(options.GetInt("PrintedDateFormat", 2), GetPrintedDateOrder(options),
                       GetPrintedDateSeparator(options), days[i], printed);
        EXPECT_STREQ(ReportCellText(testsupport::RowAt(table, int(i)), 0), printed);
    }
    EXPECT_EQ(std::string(ReportCellText(testsupport::RowAt(table, 2), 2)), po.substr(0, 259));
}

// Each day's bounds as its date text converts at 00:00:00 and 23:59:59, on days a clock
// change shortens or lengthens (at 2:00, and at midnight where the day starts at 1:00
// or its last hour comes twice), beside plain days, an unread date and a day past the
// month's end.
TEST_F(Statement, DayBoundsFollowClockChanges) {
    struct Case {
        const char* zone;
        std::vector<const char*> days;
    } cases[] = {
        {"America/New_York", {"2026-03-08", "2026-11-01", "2026-06-10", "2026-02-30", ""}},
        {"Europe/London", {"2026-03-29", "2026-10-25", "2026-03-28"}},
        {"America/Havana", {"2026-03-08", "2026-03-09"}},
        {"America/Santiago", {"2026-04-04", "2026-04-05", "2026-09-05", "2026-09-06"}},
        {"Asia/Tokyo", {"2026-03-08", "2026-12-31"}},
    };
    int id = 0;
    for (const Case& c : cases) {
        for (const char* day : c.days)
            Write("Invoices", std::to_string(++id).c_str(), c.zone, day, {{"Total", "1"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ZoneGuard zone(c.zone);
        StatementLedgerIndex index;
        index.Build(profile);
        const StatementLedgerIndex::Entries entries = index.Find(c.zone);
        ASSERT_EQ(entries.size(), c.days.size());
        for (const StatementEntry& entry : entries) {
            const StatementDay& day = index.Day(entry.day);
            SCOPED_TRACE(std::string(day.text));
            time_t start = 0, end = 0;
            LDateTimeFromText(start, day.text.data(), "00:00:00");
            LDateTimeFromText(end, day.text.data(), "23:59:59");
            EXPECT_EQ(day.start, start);
            EXPECT_EQ(day.end, end);
        }
    }
    ZoneGuard zone("America/New_York");
    StatementLedgerIndex index;
    index.Build(profile);
    const std::map<std::string_view, time_t> lengths = {
        {"2026-03-08", 23 * 3600 - 1}, {"2026-11-01", 25 * 3600 - 1}, {"2026-06-10", 24 * 3600 - 1}};
    for (const StatementEntry& entry : index.Find("America/New_York")) {
        const StatementDay& day = index.Day(entry.day);
        auto length = lengths.find(day.text);
        if (length != lengths.end()) {
            EXPECT_EQ(day.end - day.start, length->second) << day.text;
        }
    }
}

TEST(StatementTable, SetCellStyleLeavesShortRowsAlone) {
    ReportTable table;
    ReportRow* row = ReportAddRow(table, 2, kRowNormal, 0, 0, false, "a", "b");
    ReportRowSetCellStyle(row, 1, kCellLineAbove);
    ReportRowSetCellStyle(row, 2, kCellUnderline);
    ReportRowSetCellStyle(row, -1, kCellUnderline);
    ReportRowSetCellStyle(nullptr, 0, kCellUnderline);
    EXPECT_EQ(ReportRowCell(row, 0)->flags, 0);
    EXPECT_EQ(ReportRowCell(row, 1)->flags, kCellLineAbove);
}

}  // namespace
