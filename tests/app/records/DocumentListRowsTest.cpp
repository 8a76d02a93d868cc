// What the document lists of the web pages and the windows share: the kept filter and
// its day test, an invoice row's balance and state, the search word, the order and
// quote states, a quote's expected conversion rate, and deleting one invoice or order
// with its stock given back.
#include <gtest/gtest.h>

#include <string>

#include "app/records/DocumentDeletion.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/FilterPeriods.h"
#include "app/records/InvoiceListRows.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// Fixture for the list tests that need stored records: each test gets its own business folder with
// a profile selected on it, so records written through Put are the ones the list functions find.
// The text-only test further down needs no folder and is a plain TEST.
class DocumentListRows : public recordstest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
    }
    // Opens the record or creates it, so a second Put on the same id changes the named keys and
    // leaves the others. Each value goes in as text, counts and quantities too. The record is let
    // go on return, before the code under test opens it.
    void Put(const char* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        for (auto [key, value] : values) r.SetString(key, value);
    }
    // Counts the records of SyncItems, where deletions queue the stock they give back. The
    // enumerator may be null, which counts as 0; otherwise the walk ends when r is no longer
    // bound, and the enumerator has to be released with DeleteThis.
    int SyncRecords() {
        LRecordTable sync;
        sync.OpenFolder(profile.dataFolder, "SyncItems");
        LRecord r;
        int n = 0;
        LRecordEnumerator* walk = sync.EnumerateRecords(r);
        for (; walk && r.IsBound(); walk->Next(r)) n++;
        if (walk) walk->DeleteThis();
        return n;
    }
    LProfile profile;
};

time_t Local(int y, int m, int d, int h = 12) {
    // Takes the calendar year and a month from 1 to 12, while struct tm counts years from 1900 and
    // months from 0. The -1 lets mktime work out daylight saving for that date.
    struct tm t = {};
    t.tm_year = y - 1900, t.tm_mon = m - 1, t.tm_mday = d, t.tm_hour = h, t.tm_isdst = -1;
    return mktime(&t);
}

}  // namespace

TEST_F(DocumentListRows, TheKeptFilterIsReadAndStoredOnlyWhereOptionsExist) {
    {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        // With the record gone there is nowhere to keep a filter: storing must return false rather
        // than create Misc/Options, and reading must fall back to period 0.
        misc.DeleteRecord("Options");
    }
    EXPECT_FALSE(DocumentListStoreFilterInt(profile, kWebListOrders, "Period", 4)) << "no Misc/Options";
    LDocumentListStoredFilter stored;
    DocumentListReadStoredFilter(profile, kWebListOrders, stored);
    EXPECT_EQ(stored.period, 0);
    // The stored key joins the list's own prefix with the field name, here "OrderListFilter" and
    // "Period".
    Put("Misc", "Options", {{"OrderListFilterPeriod", "9"}});
    DocumentListReadStoredFilter(profile, kWebListOrders, stored);
    EXPECT_EQ(stored.period, 0) << "an unknown period reads as every date";
    EXPECT_TRUE(DocumentListStoreFilterInt(profile, kWebListOrders, "Period", 6));
    // The comma belongs to the name: the text is kept as one value and must come back whole.
    EXPECT_TRUE(DocumentListStoreFilterText(profile, kWebListOrders, "Customer", "山田, 太郎"));
    EXPECT_TRUE(DocumentListStoreFilterText(profile, kWebListInvoices, "Type", "下書き"));
    // The same struct is filled again for each read, so a read has to set the absent fields too;
    // type comes back empty here although the invoice list has one stored.
    DocumentListReadStoredFilter(profile, kWebListOrders, stored);
    EXPECT_EQ(stored.period, 6);
    EXPECT_STREQ(stored.customer, "山田, 太郎");
    EXPECT_STREQ(stored.type, "") << "each list keeps its own keys";
    DocumentListReadStoredFilter(profile, kWebListInvoices, stored);
    EXPECT_STREQ(stored.type, "下書き");

    // Both end days are listed whatever time of day the bounds hold.
    LDocumentListFilter filter;
    filter.period = kPeriodThisWeek;
    // Both bounds sit at midnight, so a plain comparison of times would drop a document dated
    // later on the last day. The test goes by whole days: 8 June is in, 9 June is out.
    filter.start = Local(2024, 6, 2, 0);
    filter.end = Local(2024, 6, 8, 0);
    EXPECT_TRUE(DocumentListDateInPeriod(filter, "2024-06-08"));
    EXPECT_TRUE(DocumentListDateInPeriod(filter, "2024-06-02"));
    EXPECT_FALSE(DocumentListDateInPeriod(filter, "2024-06-09"));
    // The June bounds are still set, yet 1999 passes: this period ignores start and end.
    filter.period = kPeriodAll;
    EXPECT_TRUE(DocumentListDateInPeriod(filter, "1999-01-01"));
}

TEST(DocumentListRowTexts, InvoiceBalanceStateAndTheOtherStates) {
    // The open balance is total less paid, and is shown only when above zero on an invoice that is
    // no draft: 1000 with 400 paid leaves 600. Paying 1200 on 1000 gives 0, not -200. A zero total
    // reads as finished rather than paid, and a draft reads as unpaid with a balance of 0 even
    // when 700 of 700 is recorded as paid.
    struct Case {
        int64_t total, paid;
        bool draft;
        bool shown;
        int64_t balance;
        const char* state;
    } cases[] = {
        {1000, 0, false, true, 1000, "未払い"},    {1000, 400, false, true, 600, "一部未払い"},
        {1000, 1000, false, false, 0, "入金済み"}, {1000, 1200, false, false, 0, "入金済み"},
        {0, 0, false, false, 0, "完了"},            {700, 0, true, false, 0, "未払い"},
        {700, 700, true, false, 0, "未払い"},  // a draft counts nothing paid
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the expected 0 proves the function writes the balance even when it
        // returns false.
        int64_t balance = -1;
        EXPECT_EQ(InvoiceListOpenBalance(c.total, c.paid, c.draft, balance), c.shown) << c.total << "/" << c.paid;
        EXPECT_EQ(balance, c.balance);
        EXPECT_STREQ(InvoiceListStatusText(c.total, c.paid, c.draft), c.state) << c.total << "/" << c.paid;
    }
    EXPECT_STREQ(OrderStateText(1), "請求済み");
    // A state number without a text of its own, such as 7, reads like an untouched order.
    EXPECT_STREQ(OrderStateText(7), "未処理");
    EXPECT_STREQ(QuoteStateText(1), "注文済み");
    EXPECT_STREQ(QuoteStateText(2), "請求済み");
    EXPECT_STREQ(QuoteStateText(0), "未処理");
}

TEST_F(DocumentListRows, TheSearchWordFoldsCaseOnlyInTheCustomer) {
    // Two item lines, so that a match on the second ("G-9", "ねじ") shows the search going through
    // the lines up to ItemCount.
    Put("Invoices", "INV7", {{"Customer", "ACME"}, {"SalesPerson", "Sato"}, {"OrderNumber", "O-3"},
                             {"Date", "2024-05-01"}, {"ItemCount", "2"}, {"Item1Code", "W-1"},
                             {"Item1Description", "Widget"}, {"Item2Code", "G-9"}, {"Item2Description", "ねじ"}});
    LInvoiceRecord invoice;
    ASSERT_TRUE(profile.recordedInvoices->OpenRecord(invoice.record, "INV7"));
    // An empty word matches every row. "acme" finds the customer ACME, but "inv" does not find
    // INV7 and "widget" does not find Widget, since ids and item texts are compared with their
    // case. Part of a value is enough, as "05-01" shows for the date.
    struct Case {
        const char* text;
        bool invoice, quote;
    } cases[] = {
        {"", true, true},         {"acme", true, true},   {"INV", true, true},  {"inv", false, false},
        {"Sato", true, false},    {"O-3", true, false},   {"05-01", true, false}, {"Widget", true, true},
        {"widget", false, false}, {"G-9", true, true},    {"ねじ", true, true},  {"x", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InvoiceListMatchesSearch(invoice, c.text), c.invoice) << c.text;
        // The quote search gets the same record, so the differences come from the fields it looks
        // at: sales person, order number and date count for invoices only.
        EXPECT_EQ(QuoteListMatchesSearch(invoice, c.text), c.quote) << c.text;
    }
}

TEST_F(DocumentListRows, TheExpectedConversionRateFallsAlongItsLine) {
    // No settings have been stored at this point, so these are the defaults: tracking off, 10
    // percent, 80 days.
    LQuoteConversion settings = QuoteConversionSettings(profile);
    EXPECT_FALSE(settings.tracking);
    EXPECT_EQ(settings.probability, 10);
    EXPECT_EQ(settings.days, 80);
    time_t now = Local(2024, 6, 10, 15);
    // The rate starts at the probability on the quote's date and loses probability / days for each
    // day of age. One day costs 10 / 80 = 0.125, giving 9.875; 40 days leave 5; 100 days give 10 -
    // 12.5 = -2.5, so the line is not stopped at zero.
    struct Case {
        const char* date;
        double rate;
    } cases[] = {{"2024-06-10", 10}, {"2024-06-09", 9.875}, {"2024-05-01", 5}, {"2024-03-02", -2.5}};
    for (const Case& c : cases) {
        double rate = 0;
        // The clock stands at 15:00, yet a quote of the same day still has the full 10: age is
        // counted in whole days.
        EXPECT_TRUE(QuoteExpectedConversionRate(settings, c.date, rate, now));
        EXPECT_DOUBLE_EQ(rate, c.rate) << c.date;
    }
    // Zero days would make the slope a division by zero, so the function answers false instead.
    settings.days = 0;
    double rate = 1;
    EXPECT_FALSE(QuoteExpectedConversionRate(settings, "2024-06-10", rate, now)) << "no line to fall along";
}

TEST_F(DocumentListRows, DeletingGivesStockBackOnlyWhereTheDocumentHeldIt) {
    Put("Misc", "Options", {{"ClientEnabled", "1"}});
    for (const char* id : {"1", "2"})
        Put("Invoices", id, {{"Customer", "C"}, {"Total", "100"}, {"ItemCount", "1"}, {"Item1Code", "A"},
                             {"Item1Qty", "2"}});
    // Invoice 3 names order O1, and that link alone decides that deleting it returns no stock; its
    // item line equals those of invoices 1 and 2.
    Put("Invoices", "3", {{"Customer", "C"}, {"OrderNumber", "O1"}, {"ItemCount", "1"}, {"Item1Code", "A"},
                          {"Item1Qty", "2"}});
    Put("Orders", "O1", {{"Customer", "C"}, {"ItemCount", "1"}, {"Item1Code", "A"}, {"Item1Qty", "2"}});
    {
        LRecordTable orders;
        orders.OpenFolder(profile.dataFolder, "Orders");
        LRecord invoiced;
        orders.OpenOrCreateRecord(invoiced, "O3");
        invoiced.SetString("Customer", "C");
        invoiced.SetInt("ItemCount", 1);
        invoiced.SetString("Item1Code", "A");
        invoiced.SetDouble("Item1Qty", 2);
        // Status 1 marks the order as invoiced. O2 below has no status and so still holds its
        // stock.
        invoiced.SetInt("Status", 1);
    }
    Put("Orders", "O2", {{"Customer", "C"}, {"ItemCount", "1"}, {"Item1Code", "A"}, {"Item1Qty", "4"}});
    Put("InvoicesDrafts", "DFT1", {{"Customer", "C"}, {"ItemCount", "1"}, {"Item1Code", "A"}, {"Item1Qty", "1"}});

    LDocumentDeletion done = InvoiceDeleteWithStock(profile, "1");
    EXPECT_TRUE(done.found && done.gone && done.stockQueued);
    EXPECT_EQ(SyncRecords(), 1);
    // The same call finds a draft by its id, though it lies in InvoicesDrafts and not in Invoices.
    done = InvoiceDeleteWithStock(profile, "DFT1");
    EXPECT_TRUE(done.found && done.gone);
    EXPECT_FALSE(done.stockQueued) << "a draft holds no stock";
    done = InvoiceDeleteWithStock(profile, "3");
    EXPECT_TRUE(done.gone);
    EXPECT_FALSE(done.stockQueued) << "its order holds the stock";
    done = OrderDeleteWithStock(profile, "O3");
    EXPECT_TRUE(done.gone);
    EXPECT_FALSE(done.stockQueued) << "an invoiced order's stock went with its invoice";
    done = OrderDeleteWithStock(profile, "O2");
    EXPECT_TRUE(done.gone && done.stockQueued);
    // One record from invoice 1 and one from order O2; the three deletions between them added
    // none. Both are for item A and still make two records, so returns are not merged per item.
    EXPECT_EQ(SyncRecords(), 2);
    done = InvoiceDeleteWithStock(profile, "missing");
    // An id that exists nowhere must be reported as not found and must queue nothing.
    EXPECT_FALSE(done.found || done.stockQueued);
}
