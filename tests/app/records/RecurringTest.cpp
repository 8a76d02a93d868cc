// Recurring profiles: the next-run rule (month steps keep the start's day and clamp to
// the month's end), generation of every due period with its side effects, runs with
// their actions and failures, and two processes running one profile at once.
#include <gtest/gtest.h>

#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/RecurringGeneration.h"
#include "app/records/RecurringOutput.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringSchedule.h"
#include "framework/core/LDate.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// Runs the test body in a time zone with a daylight-saving change.
class ScopedTimeZone {
public:
    // Copies the old value before setenv, which may invalidate the pointer getenv returned. The
    // tzset call makes the C library take up the new zone at once, as not every time conversion
    // rereads TZ itself.
    explicit ScopedTimeZone(const char* zone) {
        const char* old = getenv("TZ");
        hadOld = old != nullptr;
        if (old) oldZone = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Restores an unset TZ as unset: an empty value would select UTC, not the system's default
    // zone.
    ~ScopedTimeZone() {
        if (hadOld)
            setenv("TZ", oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld = false;
    std::string oldZone;
};

// Adds the time of day only when it isn't midnight, so a run that slips by an hour fails a
// comparison that looks at dates. Seven times 24 hours from 2024-03-28 in Berlin would read
// "2024-04-04 01:00:00".
std::string DateOf(time_t t) {
    if (t == kRecurNever) return "never";
    char date[260], time[260];
    LDateTimeToText(t, date, time);
    return std::string(date) + (strcmp(time, "00:00:00") == 0 ? "" : " " + std::string(time));
}

TEST(RecurringSchedule, NextRunTable) {
    // The weekly cases need a zone whose clocks change: 2024-10-24 plus 168 hours would end at
    // 23:00 on 2024-10-30, not at midnight on the 31st.
    ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        // An empty start leaves the day of the last run to count from; with the last run empty too
        // there is no next run.
        const char* start;
        // As the cases show, 0 and 1 step by one and two weeks, 2 to 5 by one, two, three and six
        // months, 6 and 7 by one and two years. Other codes have no step, which matters only once
        // a run has taken place.
        int interval;
        // Empty for a profile that has never run; its first run is then the start date, whatever
        // the interval.
        const char* last;
        const char* next;
    } cases[] = {
        {"2024-05-10", 2, "", "2024-05-10"},
        {"2024-05-10", 9, "", "2024-05-10"},  // the first run needs no step
        {"", 2, "", "never"},
        // Weekly across the change to summer time on 2024-03-31: still midnight.
        {"2024-03-28", 0, "2024-03-28", "2024-04-04"},
        {"2024-03-21", 1, "2024-03-28", "2024-04-11"},
        {"2024-10-24", 0, "2024-10-24", "2024-10-31"},
        {"2024-01-15", 2, "2024-01-15", "2024-02-15"},
        // Month steps keep the start's day, clamped to the end of a shorter month.
        {"2024-01-31", 2, "2024-01-31", "2024-02-29"},
        {"2024-01-31", 2, "2024-02-29", "2024-03-31"},
        {"2024-01-31", 2, "2024-03-31", "2024-04-30"},
        {"2024-01-31", 2, "2024-04-30", "2024-05-31"},
        {"2023-01-31", 2, "2023-01-31", "2023-02-28"},
        {"2024-01-29", 2, "2024-01-29", "2024-02-29"},
        {"2024-12-31", 3, "2024-12-31", "2025-02-28"},
        {"2023-12-31", 4, "2023-12-31", "2024-03-31"},
        {"2024-08-31", 5, "2024-08-31", "2025-02-28"},
        {"2024-08-31", 5, "2025-02-28", "2025-08-31"},
        {"2023-12-15", 6, "2023-12-15", "2024-12-15"},
        {"2024-02-29", 6, "2024-02-29", "2025-02-28"},
        {"2024-02-29", 6, "2027-02-28", "2028-02-29"},
        {"2023-12-15", 7, "2023-12-15", "2025-12-15"},
        {"", 2, "2024-01-15", "2024-02-15"},  // no start: the last run's day
        {"2024-01-15", 9, "2024-01-15", "never"},
        {"2024-01-15", -1, "2024-01-15", "never"},
        {"2024-01-15", 8, "2024-01-15", "never"},
    };
    // The day comes from the start and not from the last run: start 2024-01-31 with last run
    // 2024-02-29 gives 2024-03-31, where stepping from the clamped date would give the 29th and
    // drift for good.
    for (const Case& c : cases)
        EXPECT_EQ(c.next, DateOf(RecurringNextRun(c.start, c.interval, c.last)))
            << c.start << " / " << c.interval << " / " << c.last;

    // This record is never opened in a table; its values live in memory, which is enough for the
    // rule. Without a start and a last run it answers never.
    LRecord profile;
    EXPECT_EQ(kRecurNever, RecurringGetNextRecurrence(profile));
    profile.SetString("RecurStart", "2024-01-31");
    profile.SetString("RecurLast", "2024-01-31");  // the interval's default is monthly
    EXPECT_EQ("2024-02-29", DateOf(RecurringGetNextRecurrence(profile)));
    EXPECT_STREQ("毎月", kRecurIntervalNames[2]);
    // The null entry after the eight names marks where valid interval codes end.
    EXPECT_EQ(nullptr, kRecurIntervalNames[8]);
    EXPECT_STREQ("Fax", kRecurActionNames[3]);
}

// TestNow takes no arguments and carries no state, so the time it reports sits in a global. A test
// moves the clock by assigning it, even between two runs.
time_t g_now = 0;
time_t TestNow() { return g_now; }

// Reads the date as local time. The default of nine in the morning lies after midnight, where due
// dates fall, so a period due on that very day has already begun.
time_t At(const char* date, const char* time = "09:00:00") {
    time_t t = 0;
    LDateTimeFromText(t, date, time);
    return t;
}

// Holds copies of the texts, since ShowMessage is handed bare pointers and the checks come after
// the run has ended.
struct Message {
    std::string title, text, button;
    bool critical;
};

// Stands in for mail, fax, printer and message window: each call is noted and answered with a
// preset result. An e-mail is noted as number, address and attachment name, a fax as number and
// address, a print as the number alone, so one string comparison checks a whole request.
class FakeOutput : public LRecurringOutput {
public:
    int EmailSend(LTaskMonitor&, const LRecurringSendRequest& request) override {
        sends.push_back(std::string(request.number) + " " + request.address + " " + request.attachmentName);
        return sendResult;
    }
    int FaxSend(LTaskMonitor&, const LRecurringSendRequest& request) override {
        sends.push_back(std::string(request.number) + " " + request.address);
        return sendResult;
    }
    bool Print(const LRecurringSendRequest& request) override {
        sends.push_back(request.number);
        return printResult;
    }
    void ShowMessage(const char* title, const char* text, const char* button, bool critical) override {
        messages.push_back({title, text, button, critical});
    }
    // Zero is success; a test sets 2 to make both kinds of sending fail.
    int sendResult = 0;
    bool printResult = true;
    std::vector<std::string> sends;
    std::vector<Message> messages;
};

// Gives each test a business with one customer and one stocked item, a fixed clock and a recording
// output. A test stores a profile with MakeProfile, changes what it needs and flushes, runs the
// generation, then reads tables back through Ids and Value. The run's results are spread over
// several tables, so the checks usually cover the documents, the profile's last run, the
// customer's balance and the stock together.
class RecurringTest : public recordstest::StoreTest {
protected:
    // The order matters: the base class resets the cached folder path and shortens the lock
    // timeout, and SelectBusiness fills the data folder that the four OpenFolder calls then use.
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(context, Folder().c_str());
        misc.OpenFolder(context.dataFolder, "Misc");
        items.OpenFolder(context.dataFolder, "Items");
        customers.OpenFolder(context.dataFolder, "Customers");
        payments.OpenFolder(context.dataFolder, "Payments");
        {
            // The inner scope ends these records' lives before the test begins, so a run doesn't
            // meet one still held open by the setup.
            LRecord options;
            misc.OpenOrCreateRecord(options, "Options");
            // The expected period texts depend on these options: they print dates as 2024/01/16,
            // while stored dates keep their dashes.
            options.SetInt("PrintedDateFormat", 2);
            options.SetInt("PrintedDateOrder", 2);
            LRecord company;
            misc.OpenOrCreateRecord(company, "Company");
            // Becomes the first part of an e-mail's attachment name, as in "青空商会-請求書-10000".
            company.SetString("Name", "青空商会");
            LRecord customer;
            customers.OpenOrCreateRecord(customer, "C1");
            customer.SetInt64("Balance", 0);
            customer.SetString("Email", "c1@example.com");
            customer.SetString("Fax", "03-1234-5678");
            LRecord item;
            items.OpenOrCreateRecord(item, "A");
            // Turns on stock keeping for the item, so each generated document takes its quantity
            // off the 100.
            item.SetBool("ManageInventory", true);
            item.SetString("Quantity", "100");
            // Differs from the 1000 in the profile, so a test can tell a price taken from the item
            // list from one copied out of the profile.
            item.SetInt64("Value", 1200);
        }
        g_now = At("2024-04-20");
        RecurringSetClock(TestNow);
        // The generation keeps a pointer to this member, not a copy, which is why TearDown has to
        // withdraw it.
        RecurringSetOutput(&output);
    }
    // Clock and output are shared by the whole process. Left in place, the output pointer would
    // outlast this fixture and the next test would call a destroyed object.
    void TearDown() override {
        RecurringSetClock(nullptr);
        RecurringSetOutput(nullptr);
        StoreTest::TearDown();
    }

    // A monthly invoice profile run last on 2024-01-15: three periods are due by
    // 2024-04-20. One line of two "A" at 1000, untaxed.
    void MakeProfile(LDocumentRecord& profile, const char* table, int action = 0) {
        LRecordTable recurring;
        recurring.OpenFolder(context.dataFolder, table);
        // A second call within a test reopens the same record and resets only the values set
        // below; others, such as the log, stay from the round before.
        recurring.OpenOrCreateRecord(profile.record, "RCR1");
        LRecord& r = profile.record;
        r.SetString("Customer", "C1");
        r.SetInt("TaxRate", 1);
        r.SetInt("ItemCount", 2);
        r.SetString("Item1Code", "A");
        r.SetDouble("Item1Qty", 2);
        r.SetInt64("Item1UnitValue", 1000);
        // Mixes the one known variable with an unknown one and stray percent signs, to show that
        // replacement touches "%period%" and nothing else.
        r.SetString("Item1Description", "保守料金 %period% %foo%100%%");
        r.SetDouble("Item2Qty", 1);
        r.SetInt64("Item2UnitValue", 0);
        r.SetString("Item2Description", "割引 100% 適用");
        r.SetString("Notes", "対象期間：%period%");
        // Two at 1000 plus one at 0.
        r.SetInt64("Total", 2000);
        r.SetString("RecurStart", "2024-01-15");
        r.SetString("RecurLast", "2024-01-15");
        r.SetInt("RecurInterval", 2);
        r.SetInt("RecurAction", action);
        r.SetString("RecurReplaceText", "1");
        // Stores the profile before a run or another table object looks for it. A failed assertion
        // here ends this method, not the test that called it.
        ASSERT_TRUE(r.Flush());
    }
    // Returns the ids sorted, so results don't depend on the order of the walk. The sort is by
    // text, which matches the numbers as long as they have equal length, as 10000 to 10002 do.
    std::vector<std::string> Ids(const char* table) {
        LRecordTable t;
        t.OpenFolder(context.dataFolder, table);
        LRecord record;
        std::set<std::string> ids;
        // The walk belongs to the caller and is released with DeleteThis; the record becomes
        // unbound when no records are left.
        LRecordEnumerator* walk = t.EnumerateRecords(record);
        for (; record.IsBound(); walk->Next(record)) ids.insert(record.GetId());
        walk->DeleteThis();
        return {ids.begin(), ids.end()};
    }
    // Reads through the long-text call because the log can outgrow a fixed 260-character buffer. A
    // missing value comes back empty, a missing record as "<missing>".
    std::string Value(const char* table, const char* id, const char* name) {
        LRecordTable t;
        t.OpenFolder(context.dataFolder, table);
        LRecord record;
        if (!t.OpenRecord(record, id)) return "<missing>";
        LStringLongTemplate<char> text;
        record.GetLongString(name, "", text);
        return text.GetText();
    }

    LProfile context;
    LRecordTable misc, items, customers, payments;
    FakeOutput output;
    LPlainTaskMonitor monitor;
};

// From the last run on 2024-01-15 the dates 02-15, 03-15 and 04-15 lie before the clock's
// 2024-04-20; the next, 05-15, doesn't.
TEST_F(RecurringTest, ThreeDuePeriodsMakeThreeInvoicesWithTheirPeriodsBalanceAndStock) {
    LInvoiceRecord profile;
    MakeProfile(profile, "InvoicesRecurring");
    EXPECT_EQ(3, RunDueRecurringInvoice(monitor, context, profile));

    std::vector<std::string> invoices = Ids("Invoices");
    ASSERT_EQ((std::vector<std::string>{"10000", "10001", "10002"}), invoices);
    const char* dates[] = {"2024-02-15", "2024-03-15", "2024-04-15"};
    // A period opens the day after the previous run and closes on the run date, so the three join
    // without a gap or an overlap.
    const char* periods[] = {"2024/01/16～2024/02/15", "2024/02/16～2024/03/15", "2024/03/16～2024/04/15"};
    for (int i = 0; i < 3; i++) {
        const char* id = invoices[i].c_str();
        EXPECT_EQ(dates[i], Value("Invoices", id, "Date"));
        EXPECT_EQ(std::string("保守料金 ") + periods[i] + " %foo%100%%", Value("Invoices", id, "Item1Description"));
        EXPECT_EQ("割引 100% 適用", Value("Invoices", id, "Item2Description"));  // no %period%: as it was
        EXPECT_EQ(std::string("対象期間：") + periods[i], Value("Invoices", id, "Notes"));
        EXPECT_EQ("2000", Value("Invoices", id, "Total"));
        EXPECT_EQ("0", Value("Invoices", id, "IsDraft"));
        EXPECT_EQ("0", Value("Invoices", id, "AmountPaid"));
    }
    // The profile keeps its text and moved to the last period; nothing more is due.
    EXPECT_EQ("2024-04-15", Value("InvoicesRecurring", "RCR1", "RecurLast"));
    EXPECT_EQ("保守料金 %period% %foo%100%%", Value("InvoicesRecurring", "RCR1", "Item1Description"));
    // Three totals of 2000. The oldest due date checked next lies 30 days after the first run,
    // 2024-02-15, and the later runs must not move it.
    EXPECT_EQ("6000", Value("Customers", "C1", "Balance"));
    // Owed from the first run's due date, as an editor's recording leaves it.
    EXPECT_EQ("2024-03-16", Value("Customers", "C1", "OldestDue"));
    EXPECT_EQ("10002", Value("Customers", "C1", "LastInvoice"));
    // Three invoices of two pieces each, off the 100 in stock; the quantity is written back with
    // six decimals.
    EXPECT_EQ("94.000000", Value("Items", "A", "Quantity"));
    EXPECT_TRUE(Ids("Payments").empty());
    EXPECT_TRUE(Ids("SyncItems").empty());  // the inventory link is off
    // Repeating the run at the same time finds nothing due, which guards against billing a period
    // twice.
    EXPECT_EQ(0, RunDueRecurringInvoice(monitor, context, profile));
    EXPECT_TRUE(output.messages.empty());
}

// A profile at 10 % and 8 % with a 10 % discount row: each run charges what the profile
// charges, and with the item list's new prices the discount row takes its percentage of
// the new lines, so the invoice's rows add up to its subtotal.
TEST_F(RecurringTest, ADiscountedTwoRateProfileMakesInvoicesThatAddUp) {
    LRecord tax;
    misc.OpenOrCreateRecord(tax, "Tax");
    tax.SetInt("TaxSystem", 2);
    tax.SetString("TaxName1", "消費税(10%)");
    tax.SetString("TaxRate1", "10");
    tax.SetString("TaxName2", "消費税(8%)");
    tax.SetString("TaxRate2", "8");
    tax.SetInt("DefaultRate", 1);
    ASSERT_TRUE(tax.Flush());
    struct Case {
        bool updatePrices;
        // With prices kept, 350,000 + 98,000 less 10 % is 403,200. The tax is 10 % of 315,000 and
        // 8 % of 88,200, so 31,500 + 7,056, and the total is 441,756. With new prices, 450,000 +
        // 36,000 + 7,200 makes 493,200.
        int64_t total, discount, tax10, tax8;
        // Taken before the discount, so they exceed the invoice's taxes: 10 % of the full 350,000
        // is 35,000, against the 31,500 charged.
        const char* lineTaxes[2];  // "Item%dVATAmount" of the two item lines
    };
    // New prices 400,000 and 100,000: 50,000 off, taxes 36,000 and 7,200; the lines'
    // own taxes go with their prices.
    for (const Case& c : {Case{false, 441756, -44800, 31500, 7056, {"35000", "7840"}},
                          Case{true, 493200, -50000, 36000, 7200, {"40000", "8000"}}}) {
        SCOPED_TRACE(c.updatePrices ? "prices updated" : "prices kept");
        // The list prices differ from the profile's in both rounds, so the round that keeps prices
        // also proves the list was left out of it.
        for (const auto& [code, value] : {std::pair{"SV", 400000}, std::pair{"FD", 100000}}) {
            LRecord item;
            items.OpenOrCreateRecord(item, code);
            item.SetInt64("Value", value);
            ASSERT_TRUE(item.Flush());
        }
        LInvoiceRecord profile;
        MakeProfile(profile, "InvoicesRecurring");
        LRecord& r = profile.record;
        r.SetInt("TaxRate", 0);
        r.SetInt("ItemCount", 3);
        // Names the discount row by its number counted from 1, so it means the third entry of the
        // table below.
        r.SetInt("FixedPercentageDiscountItem", 3);
        r.SetString("UseOldTaxRates", "0");
        r.SetString("RecurUpdatePrices", c.updatePrices ? "1" : "0");
        // Each row holds the code, also used as description, then unit value, discount percentage,
        // tax name, tax rate text and the line's own tax. The loop writes them in that order.
        const char* lines[][6] = {{"SV", "350000", "0", "消費税(10%)", "10.000000/0.000000/0", "35000"},
                                  {"FD", "98000", "0", "消費税(8%)", "8.000000/0.000000/0", "7840"},
                                  {"割引", "-44800", "10", "無し", "0.000000/0.000000/0", "0"}};
        for (int n = 0; n < 3; n++) {
            // Turns the index from 0 into a key counted from 1: n = 0 with "Code" gives
            // "Item1Code".
            auto key = [n](const char* suffix) { return "Item" + std::to_string(n + 1) + suffix; };
            r.SetString(key("Code").c_str(), lines[n][0]);
            r.SetString(key("Description").c_str(), lines[n][0]);
            r.SetDouble(key("Qty").c_str(), 1);
            r.SetString(key("UnitValue").c_str(), lines[n][1]);
            r.SetString(key("Discount").c_str(), lines[n][2]);
            r.SetString(key("TaxName").c_str(), lines[n][3]);
            r.SetString(key("TaxRate").c_str(), lines[n][4]);
            r.SetString(key("VATAmount").c_str(), lines[n][5]);
        }
        ASSERT_TRUE(r.Flush());
        EXPECT_EQ(3, RunDueRecurringInvoice(monitor, context, profile));
        for (const std::string& id : Ids("Invoices")) {
            const char* number = id.c_str();
            EXPECT_EQ(std::to_string(c.total), Value("Invoices", number, "Total")) << number;
            EXPECT_EQ("3", Value("Invoices", number, "FixedPercentageDiscountItem"));
            EXPECT_EQ(std::to_string(c.discount), Value("Invoices", number, "Item3UnitValue")) << number;
            EXPECT_EQ(c.lineTaxes[0], Value("Invoices", number, "Item1VATAmount"));
            EXPECT_EQ(c.lineTaxes[1], Value("Invoices", number, "Item2VATAmount"));
            // Every quantity is 1, so unit values can be summed as row amounts: 350,000 + 98,000 -
            // 44,800 = 403,200 when prices are kept.
            int64_t rows = 0;
            for (int n = 1; n <= 3; n++)
                rows += atoll(Value("Invoices", number, ("Item" + std::to_string(n) + "UnitValue").c_str()).c_str());
            EXPECT_EQ(rows + c.tax10 + c.tax8, c.total) << "the rows and the taxes add up to the total";
            // Collects the tax slots by name, so the check doesn't depend on which slot holds
            // which rate; an empty or zero slot is passed over.
            std::map<std::string, std::string> taxes;
            for (int n = 1; n <= 3; n++) {
                std::string amount = Value("Invoices", number, ("TaxAmount" + std::to_string(n)).c_str());
                if (!amount.empty() && amount != "0")
                    taxes[Value("Invoices", number, ("TaxAmountName" + std::to_string(n)).c_str())] = amount;
            }
            EXPECT_EQ(taxes, (std::map<std::string, std::string>{{"消費税(10%)", std::to_string(c.tax10)},
                                                                 {"消費税(8%)", std::to_string(c.tax8)}}));
        }
        // The next round starts over.
        LRecordTable invoices;
        invoices.OpenFolder(context.dataFolder, "Invoices");
        // Without this the second round would also find the first round's three invoices and
        // compare them with the wrong totals. Ids returns a list of its own, so deleting during
        // the loop is fine.
        for (const std::string& id : Ids("Invoices")) invoices.DeleteRecord(id.c_str());
    }
}

TEST_F(RecurringTest, RecordingTheIdOfAProfileIssuesItsDuePeriodUnlessSkipped) {
    {
        // The profile is closed at the end of this scope, before the recording opens it by id.
        LInvoiceRecord profile;
        MakeProfile(profile, "InvoicesRecurring");
    }
    // Goes in as the profile's id and comes back as the number of the invoice made, so it has to
    // be a writable buffer.
    char id[kShortTextSize] = "RCR1";
    // The last argument asks to skip profiles: the call reports false and leaves no invoice.
    EXPECT_FALSE(InvoiceRecordDraft(context, id, false, "", true));
    EXPECT_TRUE(Ids("Invoices").empty());
    EXPECT_TRUE(InvoiceRecordDraft(context, id, false, "", false));
    EXPECT_STREQ("10000", id);
    EXPECT_EQ((std::vector<std::string>{"10000"}), Ids("Invoices"));
    // Three periods are due, yet recording by id issues just the first; a due run would have gone
    // on to 2024-04-15.
    EXPECT_EQ("2024-02-15", Value("InvoicesRecurring", "RCR1", "RecurLast"));
}

TEST_F(RecurringTest, FirstRunCardChargePricesAndInventoryQueue) {
    {
        LRecord options;
        // Switches the inventory link on, which makes the run queue the stock change in SyncItems.
        misc.OpenOrCreateRecord(options, "Options");
        options.SetBool("ClientEnabled", true);
    }
    LInvoiceRecord profile;
    MakeProfile(profile, "InvoicesRecurring");
    profile.record.SetString("RecurStart", "2024-04-10");
    // Without a last run the start, 2024-04-10, is the first due date. The step after it,
    // 2024-05-10, is past the clock, hence one invoice.
    profile.record.RemoveValue("RecurLast");
    profile.record.SetBool("RecurCharge", true);
    profile.record.SetString("RecurUpdatePrices", "1");
    ASSERT_TRUE(profile.record.Flush());
    EXPECT_EQ(1, RunDueRecurringInvoice(monitor, context, profile));

    // The first run's period is the run date alone; the price comes from the item list.
    // Only "%period%" is a variable: every other byte of the text stays.
    EXPECT_EQ("保守料金 2024/04/10 %foo%100%%", Value("Invoices", "10000", "Item1Description"));
    EXPECT_EQ("2024-04-10", Value("Invoices", "10000", "Date"));
    EXPECT_EQ("1200", Value("Invoices", "10000", "Item1UnitValue"));
    // Two at the list price of 1200; the card payment then covers the whole amount.
    EXPECT_EQ("2400", Value("Invoices", "10000", "Total"));
    EXPECT_EQ("2400", Value("Invoices", "10000", "AmountPaid"));
    EXPECT_EQ("2024-04-10", Value("InvoicesRecurring", "RCR1", "RecurLast"));
    // The new price goes into the invoice alone, so the profile keeps its own 1000.
    EXPECT_EQ("1000", Value("InvoicesRecurring", "RCR1", "Item1UnitValue"));

    std::vector<std::string> paid = Ids("Payments");
    // Has to stop the test on failure, because the next line takes the first element.
    ASSERT_EQ(1u, paid.size());
    const char* payment = paid[0].c_str();
    EXPECT_EQ("クレジットカード", Value("Payments", payment, "PaymentMethod"));
    EXPECT_EQ("2400", Value("Payments", payment, "Amount"));
    EXPECT_EQ("10000", Value("Payments", payment, "InvoiceNumber"));
    EXPECT_EQ("C1", Value("Payments", payment, "Customer"));
    EXPECT_EQ("2024-04-10", Value("Payments", payment, "Date"));
    // Paid in full by card: the customer owes nothing for it.
    EXPECT_EQ("0", Value("Customers", "C1", "Balance"));

    std::vector<std::string> queued = Ids("SyncItems");
    ASSERT_EQ(1u, queued.size());
    EXPECT_EQ("A", Value("SyncItems", queued[0].c_str(), "Name"));
    // Issuing two pieces is queued as a change of -2. Comparing as a number leaves the stored
    // decimals out of it.
    EXPECT_EQ(-2.0, atof(Value("SyncItems", queued[0].c_str(), "Qty").c_str()));
}

TEST_F(RecurringTest, ChargedMonthlyProfileGetsOnePaymentPerInvoice) {
    LInvoiceRecord profile;
    MakeProfile(profile, "InvoicesRecurring");
    profile.record.SetBool("RecurCharge", true);
    ASSERT_TRUE(profile.record.Flush());
    EXPECT_EQ(3, RunDueRecurringInvoice(monitor, context, profile));
    // A set, since the order of the payment ids need not follow that of the invoices.
    std::set<std::string> paidInvoices;
    for (const std::string& id : Ids("Payments")) {
        EXPECT_EQ("クレジットカード", Value("Payments", id.c_str(), "PaymentMethod"));
        paidInvoices.insert(Value("Payments", id.c_str(), "InvoiceNumber"));
    }
    EXPECT_EQ((std::set<std::string>{"10000", "10001", "10002"}), paidInvoices);
    // Each payment is entered in its own invoice, so every one of the three is settled in full.
    for (const std::string& id : Ids("Invoices"))
        EXPECT_EQ(Value("Invoices", id.c_str(), "Total"), Value("Invoices", id.c_str(), "AmountPaid"));
}

TEST_F(RecurringTest, FailingSenderRecordsOneInvoiceLogsAndShowsTheMessageOnce) {
    struct Case {
        int action;
        const char* line;
        const char* sent;
    } cases[] = {
        {kRecurEmail, " 請求書RCR1の電子メール送信に失敗しました（送信先：c1@example.com）\r\n",
         "10000 c1@example.com 青空商会-請求書-10000"},
        {kRecurFax, " 請求書RCR1のファックス送信に失敗しました（送信先：03-1234-5678）\r\n", "10001 03-1234-5678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Assigns into the same object, so the pointer handed over in SetUp stays valid while the
        // earlier sends and messages are dropped.
        output = FakeOutput();
        output.sendResult = 2;
        LInvoiceRecord profile;
        MakeProfile(profile, "InvoicesRecurring", c.action);
        // MakeProfile sets the last run back to 2024-01-15 but doesn't touch the log, which would
        // otherwise still begin with the line of the first round.
        profile.record.RemoveValue("InvLog");
        ASSERT_TRUE(profile.record.Flush());
        // The invoice of the first round stays, so the count is compared with a starting value and
        // the fax round gets number 10001.
        size_t before = Ids("Invoices").size();
        // Three periods are due, but the failed send ends the run after the first. That invoice
        // remains recorded and the last run moves to 2024-02-15, so the period isn't billed again.
        EXPECT_EQ(1, RunDueRecurringInvoice(monitor, context, profile));
        EXPECT_EQ(before + 1, Ids("Invoices").size());
        EXPECT_EQ("2024-02-15", Value("InvoicesRecurring", "RCR1", "RecurLast"));
        ASSERT_EQ(1u, output.sends.size());
        EXPECT_EQ(c.sent, output.sends[0]);
        std::string log = Value("InvoicesRecurring", "RCR1", "InvLog");
        // Guards the substr below, which throws when its start lies beyond the end of the text.
        ASSERT_GT(log.size(), 20u);
        EXPECT_EQ(c.line, log.substr(19));  // after "YYYY-MM-DD hh:mm:ss"
        ASSERT_EQ(1u, output.messages.size());
        EXPECT_EQ("電子メールの送信に失敗しました", output.messages[0].title);
        std::string number = c.action == kRecurEmail ? "10000" : "10001";
        EXPECT_EQ("定期請求のコピーは記録されました：請求書 " + number + "\n（記録済み）請求書一覧をご覧ください。",
                  output.messages[0].text);
        EXPECT_TRUE(output.messages[0].critical);
    }
}

TEST_F(RecurringTest, FailedPrintsStillRecordEveryInvoiceAndACancelledStepMakesNothing) {
    output.printResult = false;
    LInvoiceRecord profile;
    MakeProfile(profile, "InvoicesRecurring", kRecurPrint);
    // Unlike a failed send, a failed print doesn't end the run: all three periods are recorded and
    // each leaves a line in the log.
    EXPECT_EQ(3, RunDueRecurringInvoice(monitor, context, profile));
    std::string log = Value("InvoicesRecurring", "RCR1", "InvLog");
    size_t lines = 0;
    // Stepping one past each match keeps the search from finding the same line again.
    for (size_t at = 0; (at = log.find("請求書RCR1の印刷に失敗しました。\r\n", at)) != std::string::npos; at++) lines++;
    EXPECT_EQ(3u, lines);
    EXPECT_EQ("1", Value("InvoicesRecurring", "RCR1", "InvoiceWasPrinted"));
    EXPECT_EQ("", Value("Customers", "C1", "LastInvoice"));  // set by record-only runs alone
    EXPECT_TRUE(output.messages.empty());

    // A stop asked for before a step (a cancelled progress window) generates nothing.
    struct StoppedMonitor : LPlainTaskMonitor {
        bool IsStopRequested() override { return true; }
    } stopped;
    // Moves the clock so that 05-15 and 06-15 are due; the zero below can then come only from the
    // stop.
    g_now = At("2024-06-20");
    EXPECT_EQ(0, RunDueRecurringInvoice(stopped, context, profile));
    EXPECT_EQ(3u, Ids("Invoices").size());
}

TEST_F(RecurringTest, DueOrdersSkipTheParentsDateAndStopBeforeTheNextProfile) {
    {
        LRecord parent;
        context.recordedOrders->OpenOrCreateRecord(parent, "R1");
        // The same date as the profile's first due run, which makes this order count as that run.
        parent.SetString("Date", "2024-02-15");
    }
    LOrderRecord first;
    MakeProfile(first, "OrdersRecurring");
    first.record.SetString("RecurParentOrder", "R1");
    ASSERT_TRUE(first.record.Flush());
    EXPECT_TRUE(RecurringOrderParentMatchesNextRun(context, first));

    LPlainTaskMonitor plain;
    // The return value is not a count: 0 follows a walk that made orders, 2 one with nothing due,
    // 1 a stop. The number made appears in the message.
    EXPECT_EQ(0, GenerateDueRecurringOrders(plain, context));
    // 2024-02-15 is covered by R1: orders for March and April only.
    std::vector<std::string> orders = Ids("Orders");
    ASSERT_EQ(3u, orders.size());  // R1 and two new
    std::set<std::string> dates;
    for (const std::string& id : orders) dates.insert(Value("Orders", id.c_str(), "Date"));
    EXPECT_EQ((std::set<std::string>{"2024-02-15", "2024-03-15", "2024-04-15"}), dates);
    EXPECT_EQ("2024-04-15", Value("OrdersRecurring", "RCR1", "RecurLast"));
    // Two new orders of two pieces each. The skipped period takes no stock, or this would read 94.
    EXPECT_EQ("96.000000", Value("Items", "A", "Quantity"));
    ASSERT_EQ(1u, output.messages.size());
    EXPECT_EQ("2通の注文書を作成しました。", output.messages[0].text);
    EXPECT_EQ("結果", output.messages[0].title);
    EXPECT_EQ("続行", output.messages[0].button);

    // Nothing due: 2 and a summary of none. A stop before the walk: 1, no summary.
    output.messages.clear();
    EXPECT_EQ(2, GenerateDueRecurringOrders(plain, context));
    ASSERT_EQ(1u, output.messages.size());
    EXPECT_EQ("0通の注文書を作成しました。", output.messages[0].text);
    output.messages.clear();
    struct StoppedMonitor : LPlainTaskMonitor {
        bool IsStopRequested() override { return true; }
    } stopped;
    // May to August are due by now, so making no orders is due to the stop.
    g_now = At("2024-08-20");
    EXPECT_EQ(1, GenerateDueRecurringOrders(stopped, context));
    EXPECT_TRUE(output.messages.empty());
    EXPECT_EQ(3u, Ids("Orders").size());
}

// Forks two processes that each read the profile while all twelve periods are due, then releases
// them together. Each reports how many invoices it made; how they share the work is left open, but
// the sum and the stored results must be those of one run.
TEST_F(RecurringTest, TwoProcessesRunningOneProfileMakeOneInvoicePerPeriod) {
    LInvoiceRecord profile;
    MakeProfile(profile, "InvoicesRecurring");
    // Weekly, twelve periods behind.
    profile.record.SetInt("RecurInterval", 0);
    // Twelve weekly steps from here end on 2024-04-18; the thirteenth, 04-25, is past the clock's
    // 04-20.
    profile.record.SetString("RecurStart", "2024-01-25");
    profile.record.SetString("RecurLast", "2024-01-25");
    profile.record.SetString("RecurReplaceText", "0");
    ASSERT_TRUE(profile.record.Flush());
    // Closed before the fork, so neither child inherits an open record.
    profile.record.Close();
    // The processes have to wait for each other, and the 300 ms set by the fixture could run out
    // on a busy machine. The children inherit this setting.
    RecordStoreSetLockTimeout(10000);

    // No byte is ever written here: closing the last write end is the signal, and it reaches both
    // children at once.
    int go[2];
    ASSERT_EQ(0, pipe(go));
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    int counts[2];
    ASSERT_EQ(0, pipe(counts));
    std::vector<pid_t> children;
    for (int i = 0; i < 2; i++) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child inherited this write end too; while it stayed open, the read below would
            // never see the end of the pipe.
            close(go[1]);
            // Both read the due profile, then start together when the pipe closes.
            LProfile own;
            SelectBusiness(own, Folder().c_str());
            LInvoiceRecord mine;
            // Children leave through _exit, which skips the test framework's and the parent's
            // cleanup; the codes 6 to 9 tell which step failed.
            if (!own.recurringInvoices->OpenRecord(mine.record, "RCR1")) _exit(7);
            char byte = 1;
            // Sent only after the profile has been read, so both children hold the last run of
            // 2024-01-25 when they start.
            if (write(ready[1], &byte, 1) != 1) _exit(6);
            if (read(go[0], &byte, 1) != 0) _exit(9);
            LPlainTaskMonitor plain;
            int made = RunDueRecurringInvoice(plain, own, mine);
            mine.record.Close();
            // One byte is enough, as a child makes at most the twelve due invoices.
            unsigned char out = static_cast<unsigned char>(made);
            _exit(write(counts[1], &out, 1) == 1 ? 0 : 8);
        }
        children.push_back(pid);
    }
    close(ready[1]);
    char byte;
    // Waits for both children to have read the profile; releasing them sooner could let one finish
    // before the other had looked.
    for (size_t i = 0; i < children.size(); i++) ASSERT_EQ(1, read(ready[0], &byte, 1));
    close(ready[0]);
    close(go[0]);
    // The last open write end: closing it ends both children's reads and starts the race.
    close(go[1]);
    // The parent's own write end has to go, or the loop that sums the counts would never reach the
    // end of the pipe.
    close(counts[1]);
    int total = 0;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    unsigned char made;
    while (read(counts[0], &made, 1) == 1) total += made;
    close(counts[0]);

    // Any split, such as 12 and 0 or 5 and 7, is right.
    EXPECT_EQ(12, total);
    std::vector<std::string> invoices = Ids("Invoices");
    ASSERT_EQ(12u, invoices.size());
    std::set<std::string> dates;
    for (const std::string& id : invoices) dates.insert(Value("Invoices", id.c_str(), "Date"));
    // Twelve different dates among twelve invoices mean that no period was billed twice and none
    // was left out.
    EXPECT_EQ(12u, dates.size());
    EXPECT_EQ("2024-04-18", Value("InvoicesRecurring", "RCR1", "RecurLast"));
    // Twelve times 2000, and below it 100 less twelve times 2: a change lost between the two
    // processes would show in either figure.
    EXPECT_EQ("24000", Value("Customers", "C1", "Balance"));
    EXPECT_EQ("76.000000", Value("Items", "A", "Quantity"));
}

}  // namespace
