// A cash or check sale recorded in one step: the invoice's total and the payment are
// the total the lines compute to, the customer's balance nets to what it was, the stock
// falls, and with the item sync on each coded line is queued once.
#include <gtest/gtest.h>

#include <string>

#include "app/records/CashSales.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/render/SampleBusiness.h"

namespace {

// Records sales through RecordCashSale in a store holding one stock-managed item, PEN with a
// quantity of 10, then reads the outcome back from the tables. SetUp selects the business and
// writes the tax and the item that a sale depends on. Each sale starts from a fresh invoice filled
// by Lines, while Text and Count reopen the tables to see what was stored. Sales within a test
// share the store, so stock and row counts build up from case to case.
class CashSalesTest : public recordstest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        // Amounts are compared as exact text such as "1100", so the number of decimals is fixed
        // here and not left to the selected business.
        profile.currencyFormat.currencyDecimals = 0;
        ASSERT_TRUE(testsupport::WriteTenPercentTax(profile));
        LRecord item;
        Table("Items").OpenOrCreateRecord(item, "PEN");
        item.SetInt("ManageInventory", 1);
        item.SetDouble("Quantity", 10);
        item.Flush();
    }
    LRecordTable Table(const char* name) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, name);
        return t;
    }
    // A missing record gives "<missing>" and a record without the key gives "", so a failed
    // expectation shows which of the two happened.
    std::string Text(const char* table, const char* id, const char* key) {
        LRecord r;
        char text[260] = "<missing>";
        if (Table(table).OpenRecord(r, id)) r.GetString(key, "", text);
        return text;
    }
    // Two pens at 500, taxed at 10 %: 1,100.
    void Lines(LInvoiceRecord& invoice) { testsupport::SetTaxedPenLine(invoice.record, "PEN"); }
    // EnumerateRecords binds r to the first record and Next moves it on; an unbound r ends the
    // loop, so an empty table counts as 0. The enumerator is released through DeleteThis.
    int Count(const char* table) {
        LRecordTable t = Table(table);
        LRecord r;
        int n = 0;
        LRecordEnumerator* walk = t.EnumerateRecords(r);
        for (; r.IsBound(); walk->Next(r)) n++;
        walk->DeleteThis();
        return n;
    }
    LProfile profile;
};

TEST_F(CashSalesTest, CashAndCheckSalesRecordInvoicePaymentStockAndNoBalance) {
    struct Case {
        bool byCheck;
        bool sync;
        const char* method;
        const char* reference;
        int queued;
    } cases[] = {{false, false, "現金", "", 0}, {true, true, "小切手", "CHK-7", 1}};
    int sales = 0;
    for (const Case& c : cases) {
        LRecord options;
        Table("Misc").OpenOrCreateRecord(options, "Options");
        options.SetBool("ClientEnabled", c.sync);
        // Flushed before the sale, which is handed only the profile and has to find the sync
        // setting in the store.
        options.Flush();
        LInvoiceRecord invoice;
        Lines(invoice);
        CashSale sale;
        sale.byCheck = c.byCheck;
        snprintf(sale.checkNumber, sizeof sale.checkNumber, "%s", c.reference);
        sale.notes = "ありがとうございました";
        char paymentId[260], invoiceId[260];
        // Starts at -1 so that the expected 0 of the first case can only come from the call.
        int queued = -1;
        ASSERT_TRUE(RecordCashSale(profile, invoice, sale, time(nullptr), paymentId, invoiceId, &queued)) << c.method;
        sales++;
        EXPECT_EQ(Text("Invoices", invoiceId, "Total"), "1100") << c.method;
        EXPECT_EQ(Text("Invoices", invoiceId, "AmountPaid"), "1100") << c.method;
        EXPECT_EQ(Text("Invoices", invoiceId, "Customer"), "クイック請求書");
        EXPECT_EQ(Text("Payments", paymentId, "Amount"), "1100");
        EXPECT_EQ(Text("Payments", paymentId, "PaymentMethod"), c.method);
        EXPECT_EQ(Text("Payments", paymentId, "PayRefNumber"), c.reference);
        EXPECT_EQ(Text("Payments", paymentId, "InvoiceNumber"), invoiceId);
        EXPECT_EQ(Text("Customers", "クイック請求書", "LastInvoice"), invoiceId);
        EXPECT_EQ(Text("Customers", "クイック請求書", "Balance"), "0") << "the invoice and its payment net out";
        EXPECT_EQ(queued, c.queued);
        // The table is not emptied between cases; the totals still match because the first case
        // queues nothing and the second adds one.
        EXPECT_EQ(Count("SyncItems"), c.queued);
        LRecord pen;
        ASSERT_TRUE(Table("Items").OpenRecord(pen, "PEN"));
        // Two pens go with each sale: 8 are left after the first and 6 after the second.
        EXPECT_EQ(pen.GetDoubleOr("Quantity", 0), 10 - 2.0 * sales);
    }
    EXPECT_EQ(Count("Payments"), 2);
}

// The cash handed over is kept on a cash sale's payment (the total when none was typed);
// a check keeps none; cash short of the total writes nothing at all.
TEST_F(CashSalesTest, CashHandedOverIsKeptAndShortCashWritesNothing) {
    struct Case {
        bool byCheck;
        int64_t handed;
        const char* kept;  // "" for no key
    } cases[] = {{false, 2000, "2000"}, {false, 0, "1100"}, {false, 1100, "1100"}, {true, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handed);
        LInvoiceRecord invoice;
        Lines(invoice);
        CashSale sale;
        sale.byCheck = c.byCheck;
        sale.cashReceived = c.handed;
        char paymentId[260], invoiceId[260];
        // Starts as the opposite of the expected value, so the call has to write it.
        bool cashShort = true;
        ASSERT_TRUE(RecordCashSale(profile, invoice, sale, time(nullptr), paymentId, invoiceId, nullptr, &cashShort));
        EXPECT_FALSE(cashShort);
        EXPECT_EQ(Text("Payments", paymentId, "Amount"), "1100");
        // For the check, "" also proves that the payment exists, since a missing one would read
        // "<missing>".
        EXPECT_EQ(Text("Payments", paymentId, kCashReceivedKey), c.kept);
    }
    // Taken after the four good sales, so the refused one must leave both counts as they stand
    // here.
    int invoices = Count("Invoices"), payments = Count("Payments");
    LInvoiceRecord invoice;
    Lines(invoice);
    CashSale sale;
    // One below the total of 1,100; exactly 1,100 was accepted above, so the two cases pin the
    // limit.
    sale.cashReceived = 1099;
    // Filled with "x" so that the empty payment id below shows the call cleared it.
    char paymentId[260] = "x", invoiceId[260] = "x";
    bool cashShort = false;
    EXPECT_FALSE(RecordCashSale(profile, invoice, sale, time(nullptr), paymentId, invoiceId, nullptr, &cashShort));
    EXPECT_TRUE(cashShort);
    EXPECT_STREQ(paymentId, "");
    EXPECT_EQ(Count("Invoices"), invoices);
    EXPECT_EQ(Count("Payments"), payments);
    EXPECT_EQ(Text("Customers", "クイック請求書", "Balance"), "0");
    LRecord pen;
    ASSERT_TRUE(Table("Items").OpenRecord(pen, "PEN"));
    // The four recorded sales took 8 of the 10 pens, so 2 remain if the refused sale took none.
    EXPECT_EQ(pen.GetDoubleOr("Quantity", 0), 10 - 2.0 * 4);
}

}  // namespace
