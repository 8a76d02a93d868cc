// Amounts paid derived from the payment records, over-payment release and removal of one
// allocation.
#include <gtest/gtest.h>

#include <string>

#include "app/records/InvoicePayments.h"
#include "app/records/LRecord.h"
#include "app/records/LRecordTable.h"
#include "support/TempDir.h"

namespace {

// Works on invoices and payments in a temporary folder, through the functions that take a folder
// path rather than a profile. A payment names its invoices in one comma list and the amounts in a
// second one of quoted numbers, matched by position. The tests write such payments, let the
// functions derive or change an invoice's paid amount, and then check the payment lists, the
// invoice in hand and the stored invoice.
class PaymentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.Path();
        invoices.OpenFolder(folder.c_str(), "Invoices");
        payments.OpenFolder(folder.c_str(), "Payments");
    }
    void Payment(const char* id, const char* customer, const char* ids, const char* amounts, bool refund = false) {
        LRecord p;
        payments.OpenOrCreateRecord(p, id);
        p.SetString("Customer", customer);
        p.SetString("InvoiceNumber", ids);
        p.SetString("InvoiceAmounts", amounts);
        if (refund) p.SetInt("IsRefund", 1);
    }
    // Opens the payment by its id each time, so a test sees what the functions did to the record
    // and not a copy it held before.
    std::string Text(const char* id, const char* key) {
        LRecord p;
        payments.OpenRecord(p, id);
        char out[260];
        p.GetString(key, "", out);
        return out;
    }
    // Declared ahead of the tables. Members are destroyed in reverse order, so the folder object
    // outlives the tables opened in it.
    testsupport::TempDir dir;
    std::string folder;
    LRecordTable invoices, payments;
};

TEST_F(PaymentsTest, AmountOfOnePaymentForAnInvoice) {
    LRecord p;
    p.SetString("InvoiceNumber", "10000,10001,10002");
    p.SetString("InvoiceAmounts", "\"5000\",\"0\",\"2500\"");
    EXPECT_EQ(PaymentGetAmountForInvoice(p, "10000"), 5000);
    EXPECT_EQ(PaymentGetAmountForInvoice(p, "10001"), 0);
    EXPECT_EQ(PaymentGetAmountForInvoice(p, "10002"), 2500);
    // "1000" is the beginning of each listed number but equals none; only a whole entry counts.
    EXPECT_EQ(PaymentGetAmountForInvoice(p, "1000"), 0);
    LRecord empty;
    EXPECT_EQ(PaymentGetAmountForInvoice(empty, "10000"), 0);
}

TEST_F(PaymentsTest, OverpaymentIsReleasedUntilTheTotalIsPaid) {
    // P1 and P2 give 12000 for a total of 10000, so 2000 has to be released. P3 belongs to another
    // customer and R1 is a refund; neither counts as paid.
    Payment("P1", "C1", "10000", "\"6000\"");
    Payment("P2", "C1", "10000,10001", "\"6000\",\"300\"");
    Payment("P3", "C2", "10000", "\"999\"");
    Payment("R1", "C1", "10000", "\"100\"", true);
    LRecord invoice;
    invoices.OpenOrCreateRecord(invoice, "10000");
    invoice.SetString("Customer", "C1");
    invoice.SetInt64("Total", 10000);
    ASSERT_TRUE(invoice.Flush());

    EXPECT_EQ(InvoiceComputeAmountPaidIn(folder.c_str(), invoice), 10000);
    EXPECT_EQ(invoice.GetInt64("AmountPaid", -1), 10000);
    // Opened only after the sum was computed, so that they show the reduced amounts.
    LRecord p1, p2;
    payments.OpenRecord(p1, "P1");
    payments.OpenRecord(p2, "P2");
    int64_t a1 = PaymentGetAmountForInvoice(p1, "10000"), a2 = PaymentGetAmountForInvoice(p2, "10000");
    EXPECT_EQ(a1 + a2, 10000);
    // Either payment may give up the 2000, since the test doesn't fix the order in which they are
    // visited. It must come from one of them whole, not be shared out.
    EXPECT_TRUE((a1 == 4000 && a2 == 6000) || (a1 == 6000 && a2 == 4000));
    // The release touches only the entry for this invoice; what P2 paid on 10001 stays.
    EXPECT_EQ(PaymentGetAmountForInvoice(p2, "10001"), 300);
    EXPECT_EQ(Text("R1", "InvoiceAmounts"), "\"100\"");
    EXPECT_EQ(InvoiceComputeAmountRefundedIn(folder.c_str(), invoice), 100);

    // The amount must also have reached the store, not just the record in hand.
    LRecord stored;
    ASSERT_TRUE(invoices.OpenRecord(stored, "10000"));
    EXPECT_EQ(stored.GetInt64("AmountPaid", -1), 10000);
}

TEST_F(PaymentsTest, RemovingAnAllocationLowersTheAmountPaid) {
    Payment("P1", "C1", "10000,10001,10000", "\"1000\",\"200\",\"3000\"");
    LRecord invoice;
    invoices.OpenOrCreateRecord(invoice, "10000");
    invoice.SetString("Customer", "C1");
    invoice.SetInt64("Total", 9000);
    invoice.SetInt64("AmountPaid", 4000);
    ASSERT_TRUE(invoice.Flush());
    LRecord payment;
    ASSERT_TRUE(payments.OpenRecord(payment, "P1"));
    EXPECT_EQ(PaymentRemoveInvoiceAllocationIn(folder.c_str(), payment, invoice, false), 3000);
    // Number and amount leave their lists together, so 10001 is still paired with its 200.
    EXPECT_EQ(Text("P1", "InvoiceNumber"), "10001");
    EXPECT_EQ(Text("P1", "InvoiceAmounts"), "\"200\"");
    EXPECT_EQ(invoice.GetInt64("AmountPaid", -1), 1000);
    LRecord stored;
    ASSERT_TRUE(invoices.OpenRecord(stored, "10000"));
    EXPECT_EQ(stored.GetInt64("AmountPaid", -1), 1000);

    LRecord unnumbered;
    unnumbered.SetInt64("AmountPaid", 500);
    // Without an id no payment can name the invoice, and the 500 in its own field is not taken as
    // the answer.
    EXPECT_EQ(DocumentGetAmountPaidIn(folder.c_str(), unnumbered, false), 0);
    EXPECT_EQ(DocumentGetAmountPaidIn(folder.c_str(), stored, true), 0);
}

}  // namespace
