// Stored totals of invoices in a data folder: tax rows in name order, shipping tax,
// "Total", and the customer's balance moved by the change of total.
#include <gtest/gtest.h>

#include <string>

#include "app/records/DocumentTotals.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/TaxSettings.h"
#include "support/TempDir.h"

namespace {

// Fixture with a data folder of its own, holding two taxes and one customer whose balance starts
// at 0. The tests run the recalculation on that folder and then compare stored values, the balance
// and the raw files.
class InvoiceTotalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.Path();
        misc.OpenFolder(folder.c_str(), "Misc");
        invoices.OpenFolder(folder.c_str(), "Invoices");
        drafts.OpenFolder(folder.c_str(), "InvoicesDrafts");
        customers.OpenFolder(folder.c_str(), "Customers");
        // Both setup records are local, so they are let go when SetUp ends and the functions under
        // test can open them from the folder.
        LRecord tax;
        misc.OpenOrCreateRecord(tax, "Tax");
        tax.SetInt("TaxSystem", 2);
        tax.SetInt("DefaultRate", 1);
        tax.SetString("TaxName1", "消費税");
        SetTaxRateEntry(tax, 1, false, 10, 0);
        tax.SetString("TaxName2", "軽減税率");
        SetTaxRateEntry(tax, 2, false, 8, 0);
        LRecord customer;
        customers.OpenOrCreateRecord(customer, "C1");
        customer.SetString("Name", "山田商店");
        customer.SetInt64("Balance", 0);
    }
    // 1000 at 10 %, 500 at 8 %, shipping 300 taxed at 10 %.
    static void Fill(LRecord& invoice) {
        invoice.SetString("Customer", "C1");
        invoice.SetInt("ItemCount", 2);
        invoice.SetDouble("Item1Qty", 1);
        invoice.SetInt64("Item1UnitValue", 1000);
        invoice.SetString("Item1TaxName", "消費税");
        invoice.SetDouble("Item2Qty", 1);
        invoice.SetInt64("Item2UnitValue", 500);
        invoice.SetString("Item2TaxName", "軽減税率");
        invoice.SetInt64("ShippingCosts", 300);
        invoice.SetString("ShippingTaxName", "消費税");
        // Shipping has its own tax name and rate text, in the same form as a line's rate; its tax
        // is added to the row of the same name.
        invoice.SetString("ShippingTaxRate", "10.000000/0.000000/0");
    }
    // Opens the customer anew on each call, so it sees what was stored. The -1 stands for a
    // missing balance, which differs from a balance of 0.
    int64_t Balance() const {
        LRecord customer;
        customers.OpenRecord(customer, "C1");
        return customer.GetInt64("Balance", -1);
    }
    // Gives the record's file as it lies on disk, so that two readings show whether anything was
    // written in between.
    std::string FileText(const char* table, const char* id) const {
        return testsupport::ReadFile(folder + "/" + table + "/" + id + ".dat");
    }

    testsupport::TempDir dir;
    std::string folder;
    LRecordTable misc, invoices, drafts, customers;
};

TEST_F(InvoiceTotalsTest, RowsTotalAndBalanceMoves) {
    {
        LRecord invoice;
        invoices.BindRecord(invoice, "10000");
        Fill(invoice);
        // The invoice is stored before its totals are worked out, so the recalculation has a saved
        // record to start from, with no total yet.
        ASSERT_TRUE(invoice.Flush());
        InvoiceRecalculateTotalsIn(folder.c_str(), 0, invoice);
    }
    LRecord stored;
    ASSERT_TRUE(invoices.OpenRecord(stored, "10000"));
    EXPECT_EQ(stored.GetInt("TaxAmountCount", -1), 2);
    char name[260];
    stored.GetString("TaxAmountName1", "", name);
    EXPECT_STREQ(name, "消費税");
    // The first row joins line and shipping: 10 % of 1000 + 300 is 130. The second is 8 % of 500,
    // 40, which brings 1800 to 1970.
    EXPECT_EQ(stored.GetInt64("TaxAmount1", -1), 130);
    stored.GetString("TaxAmountName2", "", name);
    EXPECT_STREQ(name, "軽減税率");
    EXPECT_EQ(stored.GetInt64("TaxAmount2", -1), 40);
    EXPECT_EQ(stored.GetInt64("Total", -1), 1800 + 170);
    // The subtotal covers the lines only, without shipping and tax.
    EXPECT_EQ(InvoiceGetSubtotal(stored), 1500);
    EXPECT_EQ(Balance(), 1970);

    // An untaxed line of 500 raises the total and the balance by 500.
    stored.SetInt("ItemCount", 3);
    stored.SetDouble("Item3Qty", 1);
    stored.SetInt64("Item3UnitValue", 500);
    stored.SetString("Item3TaxName", "なし");
    InvoiceRecalculateTotalsIn(folder.c_str(), 0, stored);
    EXPECT_EQ(stored.GetInt64("Total", -1), 2470);
    // The balance moves by the difference of the totals, 2470 - 1970 = 500. Adding the whole new
    // total would count the invoice twice.
    EXPECT_EQ(Balance(), 2470);
    // Closed before the files are read, so that the text taken next holds the last changes.
    stored.Close();

    // Recalculating without a change writes nothing.
    std::string before = FileText("Invoices", "10000");
    std::string balanceBefore = FileText("Customers", "C1");
    LRecord again;
    ASSERT_TRUE(invoices.OpenRecord(again, "10000"));
    InvoiceRecalculateTotalsIn(folder.c_str(), 0, again);
    // A recalculation that arrives at the same values must leave the record clean; otherwise
    // closing it would rewrite the file.
    EXPECT_FALSE(again.IsDirty());
    again.Close();
    EXPECT_EQ(FileText("Invoices", "10000"), before);
    EXPECT_EQ(FileText("Customers", "C1"), balanceBefore);
}

TEST_F(InvoiceTotalsTest, DraftsAndUnknownCustomersMoveNothing) {
    LRecord draft;
    drafts.BindRecord(draft, "DFT1");
    Fill(draft);
    InvoiceRecalculateTotalsIn(folder.c_str(), 0, draft);
    // A draft gets its total like any invoice, but the customer does not owe it yet, so the
    // balance stays 0.
    EXPECT_EQ(draft.GetInt64("Total", -1), 1970);
    EXPECT_EQ(Balance(), 0);

    LRecord orphan;
    invoices.BindRecord(orphan, "10001");
    Fill(orphan);
    orphan.SetString("Customer", "nobody");
    ASSERT_TRUE(orphan.Flush());
    InvoiceRecalculateTotalsIn(folder.c_str(), 0, orphan);
    // A customer id without a record must be passed over; opening it in a creating way would leave
    // an empty customer behind.
    EXPECT_FALSE(customers.RecordExists("nobody"));

    // This record belongs to no table: the two balance functions need only its customer and total,
    // and the second undoes the first exactly.
    LRecord credit;
    credit.SetString("Customer", "C1");
    credit.SetInt64("Total", 700);
    DocumentAddToCustomerBalanceIn(folder.c_str(), credit);
    EXPECT_EQ(Balance(), 700);
    DocumentRemoveFromCustomerBalanceIn(folder.c_str(), credit);
    EXPECT_EQ(Balance(), 0);
}

// A percentage discount line stored before it was priced at what the totals take off
// (here 100 off each line, -300, where the totals take 10 % of the lines' sum, 301)
// stays as it was: recalculating the invoice, whose total is unchanged, writes nothing.
TEST_F(InvoiceTotalsTest, AnEarlierDiscountLineIsLeftAsStored) {
    {
        LRecord invoice;
        invoices.BindRecord(invoice, "10001");
        invoice.SetString("Customer", "C1");
        invoice.SetInt("ItemCount", 4);
        const char* taxes[] = {"消費税", "消費税", "軽減税率", "なし"};
        for (int n = 1; n <= 4; n++) {
            char key[64];
            snprintf(key, sizeof key, "Item%dQty", n);
            invoice.SetDouble(key, 1);
            snprintf(key, sizeof key, "Item%dUnitValue", n);
            // Three lines of 1005 make 3015, and 10 percent of that is 301.5, cut to 301. Cutting
            // each line's 100.5 to 100 first would give only 300.
            invoice.SetInt64(key, n < 4 ? 1005 : 0);
            snprintf(key, sizeof key, "Item%dTaxName", n);
            invoice.SetString(key, taxes[n - 1]);
        }
        invoice.SetDouble("Item4Discount", 10);
        invoice.SetInt("FixedPercentageDiscountItem", 4);
        LRecord options, tax;
        misc.OpenRecord(options, "Options");
        misc.OpenRecord(tax, "Tax");
        int64_t old = 0;
        // Prices the discount line and stores the total without touching the customer, so the
        // balance is still 0 at the end of the test.
        DocumentRecalculateTotalsWith(options, tax, 0, invoice, true, old);
        ASSERT_EQ(invoice.GetInt64("Item4UnitValue", 0), -301);
        // Puts the earlier price back over the new one while the total stays, then stores that
        // state as the starting point.
        invoice.SetInt64("Item4UnitValue", -300);
        ASSERT_TRUE(invoice.Flush());
    }
    // Taken before the invoice is opened again, so the comparison covers everything the
    // recalculation might write.
    std::string before = FileText("Invoices", "10001");
    LRecord stored;
    ASSERT_TRUE(invoices.OpenRecord(stored, "10001"));
    InvoiceRecalculateTotalsIn(folder.c_str(), 0, stored);
    EXPECT_EQ(FileText("Invoices", "10001"), before);
    EXPECT_EQ(Balance(), 0);
}

TEST(InvoiceDueDate, Terms) {
    LRecord invoice;
    // Without a date in the invoice the given fallback comes back unchanged.
    EXPECT_EQ(InvoiceGetDueDate(invoice, 12345), 12345);
    invoice.SetString("Date", "2024-03-05");
    invoice.SetInt("PaymentTerms", 1);
    struct tm t {};
    // A stored date has no time of day, and the due date is expected at one in the morning local
    // time. The month counts from 0, so 2 is March.
    t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 1, t.tm_isdst = -1;
    time_t date = mktime(&t);
    EXPECT_EQ(InvoiceGetDueDate(invoice), date);
    invoice.SetInt("PaymentTerms", 2);
    // Terms 2 add thirty days as seconds, not as calendar days, so a change of clocks in between
    // would move the hour.
    EXPECT_EQ(InvoiceGetDueDate(invoice), date + 30 * 86400);
}

}  // namespace
