// Removing an invoice: every table and the unsaved documents lose the id, a recorded
// invoice's balance, stock, payments, refunds and credit notes are undone, and the
// orders and quotes it came from are open again.
#include <gtest/gtest.h>

#include <string>

#include "app/records/CreditNotes.h"
#include "app/records/InvoiceRemoval.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Payments.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "support/RecordValues.h"

namespace {

// Builds a small business in a scratch folder and checks what is left in the tables after an
// invoice goes. SetUp makes customer C1 with balance 0 and item A with 10 units. The helpers write
// invoices and payments straight into the tables and move C1's balance by hand, then DeleteInvoice
// or InvoiceUpdateLinkedPayments runs on the same folder. The readers open each record anew, so
// the tests see what was saved and not a copy held in memory. The helpers never take stock out, so
// units given back push the quantity above 10.
class InvoiceRemovalTest : public recordstest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        // These tables can open only after SelectBusiness, because profile.dataFolder names the
        // test's folder from then on. They are the fixture's own handles on the folder the profile
        // works in.
        payments.OpenFolder(profile.dataFolder, "Payments");
        customers.OpenFolder(profile.dataFolder, "Customers");
        items.OpenFolder(profile.dataFolder, "Items");
        LRecord customer;
        customers.OpenOrCreateRecord(customer, "C1");
        customer.SetInt64("Balance", 0);
        LRecord item;
        items.OpenOrCreateRecord(item, "A");
        item.SetBool("ManageInventory", true);
        // Every stock figure in the tests counts from this 10: one recorded invoice removed gives
        // 10 + 2 = 12.
        item.SetDouble("Quantity", 10);
    }
    // A recorded invoice with one line of item A; its total is added to the balance as
    // recording does.
    void Invoice(const LRecordTable* table, const char* id, int64_t total, const char* date = "2024-01-10") {
        LRecord invoice;
        table->OpenOrCreateRecord(invoice, id);
        invoice.SetString("Customer", "C1");
        invoice.SetString("Date", date);
        invoice.SetInt64("Total", total);
        invoice.SetInt64("AmountPaid", 0);
        invoice.SetInt("ItemCount", 1);
        invoice.SetString("Item1Code", "A");
        invoice.SetDouble("Item1Qty", 2);
        if (table == profile.recordedInvoices) testsupport::AddUnderLock(customers, "C1", "Balance", total);
    }
    // Stores a payment or refund of C1, applying part of it to an invoice when one is given. The
    // balance moves by the whole amount and not by the applied part: a payment of 6000 lowers it
    // by 6000, a refund of 1500 raises it by 1500.
    void Payment(const char* id, int64_t amount, bool refund, const char* invoice, int64_t applied) {
        LRecord payment;
        payments.OpenOrCreateRecord(payment, id);
        payment.SetString("Customer", "C1");
        payment.SetInt64("Amount", amount);
        payment.SetBool("IsRefund", refund);
        payment.SetString("InvoiceAmounts", "");
        if (invoice) PaymentApplyToInvoice(payment, invoice, applied, profile, refund);
        // The payment is saved before the balance is changed, so both tables are up to date when
        // the helper returns.
        payment.Flush();
        testsupport::AddUnderLock(customers, "C1", "Balance", refund ? amount : -amount);
    }
    // A value the record lacks reads as 0, so an expected 0 does not prove that something was
    // stored.
    int64_t Value(const LRecordTable& table, const char* id, const char* name) {
        LRecord record;
        table.OpenRecord(record, id);
        return record.GetInt64(name, 0);
    }
    // A record that cannot be opened gives "<missing>", so a lost payment cannot pass for one
    // whose invoice text was emptied.
    std::string Text(const LRecordTable& table, const char* id, const char* name) {
        LRecord record;
        if (!table.OpenRecord(record, id)) return "<missing>";
        char text[260];
        record.GetString(name, "", text);
        return text;
    }
    double Stock() {
        LRecord item;
        items.OpenRecord(item, "A");
        return item.GetDouble("Quantity");
    }

    LProfile profile;
    LRecordTable payments, customers, items;
};

TEST_F(InvoiceRemovalTest, RecordedInvoiceTakesItsBalanceStockAndApplicationsWithIt) {
    Invoice(profile.recordedInvoices, "I1", 10000, "2024-01-10");
    Invoice(profile.recordedInvoices, "I2", 5000, "2024-03-01");
    Payment("P1", 6000, false, "I1", 6000);
    Payment("P2", 1000, false, "I2", 1000);
    LRecord note;
    profile.creditNotes->OpenOrCreateRecord(note, "N1");
    note.SetString("Customer", "C1");
    note.SetInt64("Total", 4000);
    note.SetString("InvoiceAmounts", "");
    // The payment's 6000 and this 4000 together cover I1's total of 10000, so the removal has to
    // undo two kinds of application on one invoice.
    CreditNoteApplyToInvoice(note, "I1", 4000, profile);
    note.Close();
    Payment("R1", 1500, true, "I1", 1500);
    ASSERT_EQ(10000, Value(*profile.recordedInvoices, "I1", "AmountPaid"));
    // Read after the payments, the note and the refund, so the difference checked below is the
    // effect of the removal alone: the invoice's total of 10000.
    int64_t before = Value(customers, "C1", "Balance");

    DeleteInvoice(profile, "I1");
    EXPECT_FALSE(profile.recordedInvoices->RecordExists("I1"));
    EXPECT_EQ(before - 10000, Value(customers, "C1", "Balance"));
    EXPECT_EQ(12, Stock());  // its two units are back
    for (const char* id : {"P1", "R1"}) {
        EXPECT_EQ("", Text(payments, id, "InvoiceNumber")) << id;
        EXPECT_EQ("", Text(payments, id, "InvoiceAmounts")) << id;
    }
    EXPECT_EQ("", Text(*profile.creditNotes, "N1", "InvoiceNumbers"));
    LRecord p1;
    payments.OpenRecord(p1, "P1");
    // All of it is free again, less what the refund (now of no invoice) paid back.
    EXPECT_EQ(6000 - 1500, PaymentGetUnappliedAmount(p1, profile));
    // The other invoice and its payment are untouched; it is now the latest and oldest.
    EXPECT_EQ("I2", Text(payments, "P2", "InvoiceNumber"));
    // I2 keeps the 1000 that P2 paid, which shows that only applications to the removed id are
    // undone.
    EXPECT_EQ(1000, Value(*profile.recordedInvoices, "I2", "AmountPaid"));
    EXPECT_EQ("I2", Text(customers, "C1", "LastInvoice"));
}

TEST_F(InvoiceRemovalTest, EveryPlaceOfTheIdIsEmptiedAndADraftMovesNothing) {
    // Only invoices in recordedInvoices add to the balance in the helper, so a draft starts from
    // balance 0 and stock 10, and its removal must leave both as they are.
    Invoice(profile.draftInvoices, "X", 3000);
    DeleteInvoice(profile, "X");
    EXPECT_FALSE(profile.draftInvoices->RecordExists("X"));
    EXPECT_EQ(0, Value(customers, "C1", "Balance"));
    EXPECT_EQ(10, Stock());

    Invoice(profile.draftInvoices, "X", 3000);
    Invoice(profile.recurringInvoices, "X", 3000);
    Invoice(profile.recordedInvoices, "X", 3000);
    LRecord sample;
    // The same id now stands in three tables and in the temporary storage, and one call has to
    // empty all four.
    profile.tempInvoices->BindRecord(sample, "X");
    sample.SetInt64("Total", 1);
    sample.Close();
    DeleteInvoice(profile, "X");
    for (const LRecordTable* table : {profile.draftInvoices, profile.recurringInvoices, profile.recordedInvoices})
        EXPECT_FALSE(table->RecordExists("X")) << table->GetName();
    EXPECT_EQ(nullptr, profile.tempInvoices->FindRecord("X"));
    EXPECT_EQ(0, Value(customers, "C1", "Balance"));
    // Only the recorded copy gives its two units back. If the draft and the recurring copy did so
    // too, the stock would be 16.
    EXPECT_EQ(12, Stock());
    DeleteInvoice(profile, "X");  // nothing left to remove
    DeleteInvoice(profile, "");
}

TEST_F(InvoiceRemovalTest, OrdersAndQuotesItCameFromAreOpenAgain) {
    // The quote ends at 1 when the invoice names an order and at 0 when it names none. The stock
    // follows 10 + 2 - open orders: 11 for "O1", 12 for no order and 10 for "O1,O2".
    struct Case {
        const char* orderNumber;
        int quoteStatus;
        double stock;  // invoice gives 2 back, each open order takes 1
    } cases[] = {{"O1", 1, 11}, {"", 0, 12}, {"O1,O2", 1, 10}};
    for (const Case& c : cases) {
        {
            // The cases share one folder, so stock, orders and quote are set back each time;
            // otherwise the second case would start from the first one's 11 units.
            LRecord item;
            items.OpenRecord(item, "A");
            item.SetDouble("Quantity", 10);
        }
        for (const char* id : {"O1", "O2"}) {
            LRecord order;
            profile.recordedOrders->OpenOrCreateRecord(order, id);
            order.SetInt("Status", 1);
            order.SetString("QuoteNumber", "Q1");
            order.SetInt("ItemCount", 1);
            order.SetString("Item1Code", "A");
            order.SetDouble("Item1Qty", 1);
        }
        {
            LRecord quote;
            profile.recordedQuotes->OpenOrCreateRecord(quote, "Q1");
            quote.SetInt("Status", 2);
        }
        Invoice(profile.recordedInvoices, "I", 100);
        {
            // The numbers are added in a block of their own, so this record is closed before
            // DeleteInvoice opens the invoice.
            LRecord invoice;
            profile.recordedInvoices->OpenRecord(invoice, "I");
            invoice.SetString("OrderNumber", c.orderNumber);
            invoice.SetString("QuoteNumber", "Q1");
        }
        DeleteInvoice(profile, "I");
        EXPECT_EQ(c.quoteStatus, Value(*profile.recordedQuotes, "Q1", "Status")) << c.orderNumber;
        EXPECT_EQ(c.orderNumber[0] ? 0 : 1, Value(*profile.recordedOrders, "O1", "Status")) << c.orderNumber;
        EXPECT_EQ(c.stock, Stock()) << c.orderNumber;
    }
    // O2 is named only in the last case, so its status is checked after the loop.
    EXPECT_EQ(0, Value(*profile.recordedOrders, "O2", "Status"));
}

// InvoiceUpdateLinkedPayments removes the invoice itself and then gives its payment to another
// open invoice of the customer. The balance goes 3000 + 5000 - 3000 = 5000 with the payment, then
// 2000 once I1's total is taken off. P1's 3000 lands on I2.
TEST_F(InvoiceRemovalTest, PaymentsOfARemovedInvoiceAreSpreadAgain) {
    Invoice(profile.recordedInvoices, "I1", 3000, "2024-01-10");
    Invoice(profile.recordedInvoices, "I2", 5000, "2024-02-10");
    Payment("P1", 3000, false, "I1", 3000);
    InvoiceUpdateLinkedPayments("I1", profile);
    EXPECT_FALSE(profile.recordedInvoices->RecordExists("I1"));
    EXPECT_EQ("I2", Text(payments, "P1", "InvoiceNumber"));
    EXPECT_EQ(3000, Value(*profile.recordedInvoices, "I2", "AmountPaid"));
    EXPECT_EQ(2000, Value(customers, "C1", "Balance"));
    // An id that no table holds must change nothing, so I2 still shows 3000 paid and not 6000.
    InvoiceUpdateLinkedPayments("Nowhere", profile);
    EXPECT_EQ(3000, Value(*profile.recordedInvoices, "I2", "AmountPaid"));
}

}  // namespace
