// Payments, credit notes and customer balances on a data folder of their own: the
// allocation order and spreading, applications kept in step with the invoices, the
// balance rule and its cancellable recalculation.
#include <gtest/gtest.h>

#include <string>

#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LAllocationList.h"
#include "app/records/LProfile.h"
#include "app/records/LRecord.h"
#include "app/records/LRecordTable.h"
#include "app/records/Payments.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

class PaymentsTest : public recordstest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        payments.OpenFolder(profile.dataFolder, "Payments");
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord customer;
        customers.OpenOrCreateRecord(customer, "C1");
        customer.SetInt64("Balance", 0);
    }
    void Invoice(const char* id, int64_t total, const char* date = "2024-01-10", int64_t paid = 0,
                 const char* customer = "C1") {
        LRecord invoice;
        profile.recordedInvoices->OpenOrCreateRecord(invoice, id);
        invoice.SetString("Customer", customer);
        invoice.SetString("Date", date);
        invoice.SetInt64("Total", total);
        invoice.SetInt64("AmountPaid", paid);
    }
    int64_t Value(const LRecordTable& table, const char* id, const char* name) {
        LRecord record;
        table.OpenRecord(record, id);
        return record.GetInt64(name, 0);
    }
    std::string Text(const LRecordTable& table, const char* id, const char* name) {
        LRecord record;
        table.OpenRecord(record, id);
        char text[260];
        record.GetString(name, "", text);
        return text;
    }
    void Payment(const char* id, int64_t amount, bool refund = false) {
        LRecord payment;
        payments.OpenOrCreateRecord(payment, id);
        payment.SetString("Customer", "C1");
        payment.SetInt64("Amount", amount);
        payment.SetBool("IsRefund", refund);
    }

    LProfile profile;
    LRecordTable payments;
    LRecordTable customers;
};

TEST_F(PaymentsTest, AnOlderPaymentIsSpreadOverItsInvoicesOnFirstRead) {
    Invoice("A", 6000);
    Invoice("B", 7000);
    Invoice("C", 12000);
    struct Case {
        const char* ids;
        const char* expectIds;
        const char* expectAmounts;
    } cases[] = {
        {"A,B", "A,B", "\"6000\",\"4000\""},
        {"C,A", "C", "\"10000\""},
        {"Gone,A", "A", "\"6000\""},
    };
    for (const Case& c : cases) {
        LRecord payment;
        payments.OpenOrCreateRecord(payment, "P");
        payment.SetInt64("Amount", 10000);
        payment.SetString("InvoiceNumber", c.ids);
        payment.RemoveValue("InvoiceAmounts");
        LStringLongTemplate<char> ids, amounts;
        PaymentGetInvoiceNumbers(payment, ids, profile);
        PaymentGetInvoiceAmounts(payment, amounts, profile);
        EXPECT_STREQ(c.expectIds, ids.GetText()) << c.ids;
        EXPECT_STREQ(c.expectAmounts, amounts.GetText()) << c.ids;
        payment.Flush();
        EXPECT_EQ(c.expectAmounts, Text(payments, "P", "InvoiceAmounts"));
    }
    // An empty stored list is a list, not an older record.
    LRecord payment;
    payments.OpenOrCreateRecord(payment, "P");
    payment.SetString("InvoiceNumber", "A");
    payment.SetString("InvoiceAmounts", "");
    LStringLongTemplate<char> amounts;
    PaymentGetInvoiceAmounts(payment, amounts, profile);
    EXPECT_STREQ("", amounts.GetText());
    EXPECT_EQ(10000, PaymentGetUnappliedAmount(payment, profile));
}

TEST_F(PaymentsTest, AmountFieldsReadAsDecimalIntegers) {
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {{"", 0}, {"  +12x", 12}, {"-250", -250}, {"99999999999999999999", INT64_MAX},
                 {"-99999999999999999999", -INT64_MAX}};
    for (const Case& c : cases) EXPECT_EQ(c.value, AllocationParseAmount(c.text)) << c.text;
}

TEST_F(PaymentsTest, NodesSortStoredFirstThenUnpaidEarliestThenPaidLatest) {
    struct Case {
        LAllocationNode a, b;
        bool aFirst;
    };
    auto node = [](const char* id, int64_t stored, int64_t paid, time_t due) {
        LAllocationNode n;
        snprintf(n.invoiceId, sizeof n.invoiceId, "%s", id);
        n.total = 1000;
        n.paid = paid;
        n.stored = stored;
        n.due = due;
        return n;
    };
    Case cases[] = {
        {node("9", 500, 1000, 50), node("1", 0, 0, 10), true},    // stored before unpaid
        {node("1", 0, 0, 20), node("2", 0, 0, 10), false},        // unpaid: earliest due first
        {node("1", 0, 0, 10), node("2", 0, 1000, 5), true},       // unpaid before paid
        {node("1", 0, 1000, 10), node("2", 0, 1000, 20), false},  // paid: latest due first
        {node("10002", 0, 0, 10), node("9999", 0, 0, 10), true},  // same due: byte order
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.aFirst, AllocationNodeCompare(c.a, c.b)) << c.a.invoiceId << " " << c.b.invoiceId;
        EXPECT_EQ(!c.aFirst, AllocationNodeCompare(c.b, c.a)) << c.a.invoiceId << " " << c.b.invoiceId;
    }
}

TEST_F(PaymentsTest, AtMostEightOldPaidInvoicesAreListedAfterTheOpenOnes) {
    char id[32], date[32];
    for (int i = 1; i <= 20; i++) {
        snprintf(id, sizeof id, "P%02d", i);
        snprintf(date, sizeof date, "2020-01-%02d", i);
        Invoice(id, 1000, date, 1000);
    }
    Invoice("U1", 1000, "2020-02-01");
    LAllocationList list(profile);
    AllocationListRebuild(list, "C1");
    std::string order;
    for (LAllocationNode* node : list.nodes) order += std::string(node->invoiceId) + " ";
    EXPECT_EQ("U1 P20 P19 P18 P17 P16 P15 P14 P13 ", order);
}

TEST_F(PaymentsTest, SpreadingFillsRoomInOrderAndCapKeepsTheLatestEdits) {
    Invoice("A", 5000, "2024-01-01");
    Invoice("B", 5000, "2024-01-02");
    LAllocationList list(profile);
    AllocationListRebuild(list, "C1");
    AllocationListSpread(list, 7000, false);
    LAllocationNode* a = list.nodes.GetHead();
    LAllocationNode* b = a->next;
    EXPECT_EQ(5000, a->allocated);
    EXPECT_EQ(2000, b->allocated);
    AllocationListSpread(list, 0, false);
    EXPECT_EQ(0, a->allocated + b->allocated + a->refundAllocated + b->refundAllocated);

    AllocationListSetAmount(list, "B", 4000);
    AllocationListSetAmount(list, "A", 1000);
    AllocationListLimit(list, 3000, false);
    EXPECT_EQ(1000, a->allocated);
    EXPECT_EQ(2000, b->allocated);
}

TEST_F(PaymentsTest, ApplyingKeepsListsAndInvoicesInStep) {
    Invoice("A1", 5000);
    Invoice("A2", 5000);
    LRecord payment;
    payments.OpenOrCreateRecord(payment, "P");
    payment.SetInt64("Amount", 3000);
    payment.SetString("InvoiceAmounts", "");
    PaymentApplyToInvoice(payment, "A1", 1500, profile, false);
    PaymentApplyToInvoice(payment, "A2", 250, profile, false);
    payment.Flush();
    EXPECT_EQ("A1,A2", Text(payments, "P", "InvoiceNumber"));
    EXPECT_EQ("\"1500\",\"250\"", Text(payments, "P", "InvoiceAmounts"));
    PaymentApplyToInvoice(payment, "A1", 900, profile, false);
    payment.Flush();
    EXPECT_EQ("A2,A1", Text(payments, "P", "InvoiceNumber"));
    EXPECT_EQ(900, Value(*profile.recordedInvoices, "A1", "AmountPaid"));
    EXPECT_EQ(250, Value(*profile.recordedInvoices, "A2", "AmountPaid"));

    PaymentRemoveAllocations(payment, profile, false);
    EXPECT_EQ(0, Value(*profile.recordedInvoices, "A1", "AmountPaid"));
    EXPECT_EQ("", Text(payments, "P", "InvoiceAmounts"));
}

TEST_F(PaymentsTest, ApplyingToInvoicesCarriesTheRestOnToTheNextInvoice) {
    Invoice("A", 3500, "2024-01-01", 2000);
    Invoice("B", 5000, "2024-02-01");
    LRecord payment;
    payments.OpenOrCreateRecord(payment, "P");
    payment.SetInt64("Amount", 3000);
    payment.SetString("InvoiceAmounts", "");
    PaymentApplyToInvoice(payment, "A", 1000, profile, false);
    // A's paid amount includes this payment's 1000: room 500 would be wrong, the model
    // reads the stored paid amount.
    LAllocationList list(profile);
    AllocationListAddUnpaidCustomerInvoices(list, "C1");
    EXPECT_EQ(2000, PaymentGetUnappliedAmount(payment, profile));
    PaymentApplyToInvoices(payment, profile, list);
    payment.Flush();
    EXPECT_EQ("\"1500\",\"1500\"", Text(payments, "P", "InvoiceAmounts"));
    EXPECT_EQ(3500, Value(*profile.recordedInvoices, "A", "AmountPaid"));
    EXPECT_EQ(1500, Value(*profile.recordedInvoices, "B", "AmountPaid"));
}

TEST_F(PaymentsTest, ReceiptNumbersSkipTakenIdsAndHyphenateReservedPrefixes) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    {
        LRecord receipt;
        misc.OpenOrCreateRecord(receipt, "Receipt");
        receipt.SetString("NumberPrefix", "rcr");
    }
    Payment("rcr-10001", 1);
    char id[260];
    ASSERT_TRUE(PaymentGetNextNumber(profile, id));
    EXPECT_STREQ("rcr-10000", id);
    ASSERT_TRUE(PaymentGetNextNumber(profile, id));
    EXPECT_STREQ("rcr-10002", id);
}

TEST_F(PaymentsTest, CreditNoteAppliedTwiceCountsOnceAndUnappliesCleanly) {
    Invoice("I", 10000);
    Invoice("R", 10000);
    {
        LRecord refunded;
        profile.recordedInvoices->OpenRecord(refunded, "R");
        refunded.SetInt64("AmountRefunded", 2000);
    }
    LRecord note;
    profile.creditNotes->OpenOrCreateRecord(note, "N");
    note.SetString("Customer", "C1");
    note.SetInt64("Total", 5000);
    note.SetString("InvoiceAmounts", "");
    CreditNoteApplyToInvoice(note, "I", 3000, profile);
    CreditNoteApplyToInvoice(note, "I", 3000, profile);
    EXPECT_EQ(3000, Value(*profile.recordedInvoices, "I", "AmountPaid"));
    EXPECT_EQ("I", Text(*profile.creditNotes, "N", "InvoiceNumbers"));
    CreditNoteApplyToInvoice(note, "R", -1000, profile);
    EXPECT_EQ(1000, Value(*profile.recordedInvoices, "R", "AmountRefunded"));
    EXPECT_EQ(4000, CreditNoteSumAppliedAmounts(note, profile));

    EXPECT_EQ(-1000, CreditNoteUnapplyInvoice(note, "R", profile));
    EXPECT_EQ(2000, Value(*profile.recordedInvoices, "R", "AmountRefunded"));
    EXPECT_EQ(3000, CreditNoteUnapplyInvoice(note, "I", profile));
    EXPECT_EQ(0, Value(*profile.recordedInvoices, "I", "AmountPaid"));
    EXPECT_EQ("", Text(*profile.creditNotes, "N", "InvoiceAmounts"));
}

TEST_F(PaymentsTest, ACreditBeyondTheTotalIsReleased) {
    Invoice("I", 1000, "2024-01-01", 800);
    LRecord note;
    profile.creditNotes->OpenOrCreateRecord(note, "N");
    note.SetInt64("Total", 5000);
    note.SetString("InvoiceAmounts", "");
    CreditNoteApplyToInvoice(note, "I", 500, profile);
    EXPECT_EQ(1000, Value(*profile.recordedInvoices, "I", "AmountPaid"));
    EXPECT_EQ(200, CreditNoteGetAmountForInvoice(note, "I", profile));
}

TEST_F(PaymentsTest, ComputedBalanceCountsRefundsOnlyWhenAsked) {
    Invoice("I1", 6000);
    Invoice("I2", 4000, "2024-01-10", 0, "c1");  // names compare without case
    Payment("P1", 3000);
    Payment("P2", 500, true);
    LRecord note;
    profile.creditNotes->OpenOrCreateRecord(note, "N");
    note.SetString("Customer", "C1");
    note.SetInt64("Total", 1000);
    note.Flush();
    LRecord customer;
    customers.OpenRecord(customer, "C1");
    EXPECT_EQ(6500, CustomerComputeBalance(profile, customer, true));
    EXPECT_EQ(6000, CustomerComputeBalance(profile, customer, false));
    LRecord unbound;
    EXPECT_EQ(0, CustomerComputeBalance(profile, unbound, true));
}

// Stops at the n-th question.
class StopAfter : public LPlainTaskMonitor {
public:
    explicit StopAfter(int n) : left(n) {}
    bool IsStopRequested() override { return left-- <= 0; }
    int left;
};

TEST_F(PaymentsTest, RecalculationGivesTheBalanceRuleAndCancelWritesNothing) {
    {
        LRecord customer;
        customers.OpenRecord(customer, "C1");
        customer.SetInt64("OpeningBalance", 1000);
        customer.SetInt64("Balance", 1);
    }
    Invoice("I1", 5000, "2024-01-10");
    Invoice("I2", 3000, "2024-02-10", 3000);
    Payment("P1", 4000);
    Payment("P2", 500, true);
    LRecord note;
    profile.creditNotes->OpenOrCreateRecord(note, "N");
    note.SetString("Customer", "C1");
    note.SetInt64("Total", 700);
    note.Flush();
    const char* ids[] = {"C1", "C1"};
    // 2 rows, 2 invoices, then the first payment: stopped during the payments.
    StopAfter stop(5);
    EXPECT_TRUE(RecalculateSelectedCustomerBalances(stop, profile, ids, 2));
    EXPECT_EQ(1, Value(customers, "C1", "Balance"));
    LPlainTaskMonitor plain;
    EXPECT_FALSE(RecalculateSelectedCustomerBalances(plain, profile, ids, 2));
    EXPECT_EQ(4800, Value(customers, "C1", "Balance"));
    EXPECT_EQ("2024-02-09", Text(customers, "C1", "OldestDue"));
}

TEST_F(PaymentsTest, OldestDueIsTheOldestInvoiceNotCoveredByNewerOnes) {
    {
        LRecord customer;
        customers.OpenRecord(customer, "C1");
        customer.SetInt64("Balance", 300);
    }
    Invoice("I1", 1000, "2024-03-01");
    Invoice("I2", 200, "2024-04-01");
    LPlainTaskMonitor plain;
    EXPECT_FALSE(CustomerRecalculateOldestDue(plain, profile, "C1"));
    EXPECT_EQ("2024-03-31", Text(customers, "C1", "OldestDue"));  // 30 days of credit
    customers.AddInt64("C1", "Balance", -300);
    EXPECT_FALSE(CustomerRecalculateOldestDue(plain, profile, "C1"));
    EXPECT_EQ("", Text(customers, "C1", "OldestDue"));
}

}  // namespace
