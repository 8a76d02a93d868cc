// Payments, credit notes and customer balances on a data folder of their own: the
// allocation order and spreading, applications kept in step with the invoices, the
// balance rule and its cancellable recalculation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LAllocationList.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LRecalcBalancesTask.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "app/records/Payments.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "support/RecordValues.h"

namespace {

// Gives each test the base class's data folder with a profile selected on it, table handles for
// payments and customers, and one customer C1. The helpers write through a short-lived LRecord
// without calling Flush, so they count on the end of the record's scope to hand the values over.
// Value and Text open a record of their own, so they see what the table holds, not what a test
// still has unsaved in another LRecord.
class PaymentsTest : public recordstest::StoreTest {
protected:
    void SetUp() override {
        // The base set-up comes first because Folder() is used on the next line, and
        // SelectBusiness comes before the OpenFolder calls because they read profile.dataFolder.
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        payments.OpenFolder(profile.dataFolder, "Payments");
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord customer;
        // C1 has to exist before a test moves its balance: a move on a customer without a record
        // is refused and does not create one.
        customers.OpenOrCreateRecord(customer, "C1");
        customer.SetInt64("Balance", 0);
    }
    // Opening an id that exists overwrites only the five fields set here. AmountRefunded, for one,
    // survives a second call, so a test that loops over cases with the same ids has to set it
    // again itself. No due date is written; the tests expect one 30 days after Date.
    void Invoice(const char* id, int64_t total, const char* date = "2024-01-10", int64_t paid = 0,
                 const char* customer = "C1") {
        LRecord invoice;
        profile.recordedInvoices->OpenOrCreateRecord(invoice, id);
        invoice.SetString("Customer", customer);
        invoice.SetString("Date", date);
        invoice.SetInt64("Total", total);
        invoice.SetInt64("AmountPaid", paid);
    }
    // A value that is not stored reads as 0, so an expected 0 does not tell a missing value from a
    // stored zero.
    int64_t Value(const LRecordTable& table, const char* id, const char* name) {
        LRecord record;
        table.OpenRecord(record, id);
        return record.GetInt64(name, 0);
    }
    // An absent text reads as empty, the same as a stored empty one. Tests that need to tell the
    // two apart use HasValue on the record.
    std::string Text(const LRecordTable& table, const char* id, const char* name) {
        LRecord record;
        table.OpenRecord(record, id);
        char text[260];
        record.GetString(name, "", text);
        return text;
    }
    // Writes no Date, InvoiceNumber or InvoiceAmounts, so on a new id the whole amount is
    // unapplied, and payments made this way tie on their date and are ordered by id.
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

// Reading an older payment never stores the rebuilt lists: reads come from lists,
// previews and reports, and a save would rewrite the whole file.
TEST_F(PaymentsTest, AnOlderPaymentIsSpreadOverItsInvoicesWhenReadAndStoredOnlyWhenAsked) {
    Invoice("A", 6000);
    Invoice("B", 7000);
    Invoice("C", 12000);
    // Each case spreads a payment of 10000 in the order of its ids. "A,B" fills A's 6000 and
    // leaves 4000 for B. "C,A" fits wholly in C's 12000, so A gets nothing and drops out of the
    // ids as well. "Gone,A" passes over an id without an invoice, and after A's 6000 the other
    // 4000 stays unapplied.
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
        // The previous case stored its amounts in the same record P. Taking the value away turns P
        // back into an older record; with it in place the getters would return the earlier list.
        payment.RemoveValue("InvoiceAmounts");
        payment.Flush();
        LStringLongTemplate<char> ids, amounts;
        PaymentGetInvoiceNumbers(payment, ids, profile);
        PaymentGetInvoiceAmounts(payment, amounts, profile);
        EXPECT_STREQ(c.expectIds, ids.GetText()) << c.ids;
        EXPECT_STREQ(c.expectAmounts, amounts.GetText()) << c.ids;
        // Two checks are needed here: the open record has no unsaved change, and a second handle
        // shows that nothing reached the table either.
        EXPECT_FALSE(payment.IsDirty()) << c.ids;
        LRecord stored;
        ASSERT_TRUE(payments.OpenRecord(stored, "P"));
        EXPECT_FALSE(stored.HasValue("InvoiceAmounts")) << c.ids;

        // This is the step that does store: afterwards both lists hold the rebuilt form, so for
        // "C,A" InvoiceNumber itself shrinks to "C".
        PaymentRecomputeAllocations(payment, ids, amounts, profile);
        payment.Flush();
        EXPECT_EQ(c.expectAmounts, Text(payments, "P", "InvoiceAmounts"));
        EXPECT_EQ(c.expectIds, Text(payments, "P", "InvoiceNumber"));
    }
    // An empty stored list is a list, not an older record.
    LRecord payment;
    payments.OpenOrCreateRecord(payment, "P");
    payment.SetString("InvoiceNumber", "A");
    payment.SetString("InvoiceAmounts", "");
    LStringLongTemplate<char> amounts;
    PaymentGetInvoiceAmounts(payment, amounts, profile);
    EXPECT_STREQ("", amounts.GetText());
    // The amount is still 10000 from the loop. Since the present but empty list gives no invoice a
    // share, all of it is unapplied, even though InvoiceNumber names A.
    EXPECT_EQ(10000, PaymentGetUnappliedAmount(payment, profile));
}

// Parsing skips leading blanks and a plus sign and stops at the first character that is not a
// digit, so "  +12x" gives 12. Values out of range are clamped instead of wrapping, and the lower
// bound is -INT64_MAX, not INT64_MIN, so any of these results can be negated without overflow.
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
    // The total is fixed at 1000, so a paid amount of 1000 makes a fully paid node and 0 an unpaid
    // one. A stored share above 0 marks a node that the opened payment already pays.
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
    // Both directions are checked because a sort needs a strict order: for two different nodes
    // exactly one may come first. In the last case the ids decide as text, so "10002" precedes
    // "9999" because '1' sorts before '9', although the number is larger.
    for (const Case& c : cases) {
        EXPECT_EQ(c.aFirst, AllocationNodeCompare(c.a, c.b)) << c.a.invoiceId << " " << c.b.invoiceId;
        EXPECT_EQ(!c.aFirst, AllocationNodeCompare(c.b, c.a)) << c.a.invoiceId << " " << c.b.invoiceId;
    }
}

TEST_F(PaymentsTest, AtMostEightOldPaidInvoicesAreListedAfterTheOpenOnes) {
    char id[32], date[32];
    // The twenty paid invoices are dated 1 to 20 January, so their due dates rise with the number.
    // Paid ones are listed latest first and cut after eight, which leaves P20 down to P13. U1 is
    // newer than all of them yet leads the list, because open invoices go before paid ones.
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
    // The last argument picks payment or refund mode. In payment mode the 7000 goes down the list:
    // A, due first, takes its full 5000 and B the remaining 2000.
    AllocationListSpread(list, 7000, false);
    LAllocationNode* a = list.nodes.GetHead();
    LAllocationNode* b = a->next;
    EXPECT_EQ(5000, a->allocated);
    EXPECT_EQ(2000, b->allocated);
    // Spreading starts afresh instead of adding to earlier shares, so an amount of 0 clears the
    // list, the refund shares included.
    AllocationListSpread(list, 0, false);
    EXPECT_EQ(0, a->allocated + b->allocated + a->refundAllocated + b->refundAllocated);

    // The order of these two edits is what the test is about. Together they give 5000, which is
    // 2000 over the limit of 3000. A was edited last and keeps its 1000, so B, the older edit, is
    // cut from 4000 to 2000.
    AllocationListSetAmount(list, "B", 4000);
    AllocationListSetAmount(list, "A", 1000);
    AllocationListLimit(list, 3000, false);
    EXPECT_EQ(1000, a->allocated);
    EXPECT_EQ(2000, b->allocated);
}

// A refund only takes back what was paid: an unpaid invoice (which the refund list does
// not show) never gets a share, so no refund is recorded with its amount applied nowhere.
TEST_F(PaymentsTest, ARefundIsSpreadOnlyOverWhatWasPaidAndNotYetRefunded) {
    // An invoice's room for a refund is what was paid less what was already refunded. In the third
    // case A has 300 - 200 = 100 and B has 1000 - 400 = 600, which takes exactly the 700. In the
    // fifth, A gives 300 and B 900, so 3800 of the 5000 finds no place.
    struct Case {
        const char* name;
        int64_t amount;
        int64_t aPaid, aRefunded;  // A falls due first, so it is spread first
        int64_t bPaid, bRefunded;
        int64_t aShare, bShare;
    } cases[] = {
        {"unpaid first invoice gets nothing", 100, 0, 0, 500, 0, 0, 100},
        {"part paid: room is what was paid", 700, 300, 0, 1000, 0, 300, 400},
        {"already refunded comes off the room", 700, 300, 200, 1000, 400, 100, 600},
        {"fully refunded first invoice", 50, 300, 300, 1000, 0, 0, 50},
        {"more than was paid leaves the rest unapplied", 5000, 300, 0, 1000, 100, 300, 900},
        {"nothing paid anywhere", 100, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice("A", 1000, "2024-01-01", c.aPaid);
        Invoice("B", 1000, "2024-01-05", c.bPaid);
        // AmountRefunded is written even when it is 0, because the Invoice helper leaves that
        // field alone and the previous case's figure would otherwise still reduce the room.
        for (const char* id : {"A", "B"}) {
            LRecord invoice;
            profile.recordedInvoices->OpenRecord(invoice, id);
            invoice.SetInt64("AmountRefunded", id[0] == 'A' ? c.aRefunded : c.bRefunded);
        }
        LAllocationList list(profile);
        AllocationListRebuild(list, "C1");
        AllocationListSpread(list, c.amount, true);
        // Starting from -1 tells an invoice that is not in the list from one that is listed with a
        // share of 0, which is what an unpaid invoice must show here.
        int64_t a = -1, b = -1;
        for (LAllocationNode* node : list.nodes) {
            (node->invoiceId[0] == 'A' ? a : b) = node->refundAllocated;
            EXPECT_EQ(0, node->allocated);
            EXPECT_LE(node->refundAllocated, AllocationNodeRoom(*node, true));
        }
        EXPECT_EQ(c.aShare, a);
        EXPECT_EQ(c.bShare, b);
    }
}

// Opening a stored refund lists only its own invoices, its own shares count as room again,
// and a payment opened as a refund counts nothing of its own.
TEST_F(PaymentsTest, AStoredRefundLoadsOnItsOwnInvoicesWithItsSharesAsRoom) {
    // A has 400 paid and 400 refunded, B 800 paid and 300 refunded. When R is a refund, its own
    // 200 and 300 count as room again, giving 200 on A and 800 on B. An amount of 900 therefore
    // splits into 200 and 700. When R is a payment, nothing is added back: A has no room, B has
    // 500, and the whole 500 lands on B.
    struct Case {
        const char* name;
        bool isRefund;
        int64_t amount;
        const char* amounts;  // over A,B
        int64_t aShare, bShare;
    } cases[] = {
        {"own refund reloads as stored", true, 500, "\"200\",\"300\"", 200, 300},
        {"own refund raised to what was paid", true, 900, "\"200\",\"300\"", 200, 700},
        {"payment opened as a refund", false, 500, "\"200\",\"300\"", 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice("A", 1000, "2024-01-01", 400);
        Invoice("B", 1000, "2024-01-05", 800);
        // Dated between A and B, so a list built from the customer's invoices instead of the
        // refund's own would put it in the middle, and the "AB" check below would fail.
        Invoice("U", 1000, "2024-01-03", 0);  // the customer's, but not the refund's
        for (const char* id : {"A", "B"}) {
            LRecord invoice;  // when the record is a refund, 200 of A's and all of B's are its own
            profile.recordedInvoices->OpenRecord(invoice, id);
            invoice.SetInt64("AmountRefunded", id[0] == 'A' ? 400 : 300);
        }
        Payment("R", c.amount, c.isRefund);
        LRecord refund;
        payments.OpenRecord(refund, "R");
        refund.SetString("InvoiceNumber", "A,B");
        refund.SetString("InvoiceAmounts", c.amounts);
        LAllocationList list(profile);
        AllocationListLoadRefund(list, refund, c.amount);
        std::string ids;
        int64_t shares[2] = {-1, -1};
        for (LAllocationNode* node : list.nodes) {
            ids += node->invoiceId;
            shares[node->invoiceId[0] == 'A' ? 0 : 1] = node->refundAllocated;
        }
        EXPECT_EQ("AB", ids);
        EXPECT_EQ(c.aShare, shares[0]);
        EXPECT_EQ(c.bShare, shares[1]);
    }
}

TEST_F(PaymentsTest, ApplyingKeepsListsAndInvoicesInStep) {
    Invoice("A1", 5000);
    Invoice("A2", 5000);
    LRecord payment;
    payments.OpenOrCreateRecord(payment, "P");
    payment.SetInt64("Amount", 3000);
    // A present but empty list marks a record in the current form with nothing applied yet.
    // Without the value the record would count as an older one, whose shares are worked out from
    // InvoiceNumber when read.
    payment.SetString("InvoiceAmounts", "");
    PaymentApplyToInvoice(payment, "A1", 1500, profile, false);
    PaymentApplyToInvoice(payment, "A2", 250, profile, false);
    payment.Flush();
    EXPECT_EQ("A1,A2", Text(payments, "P", "InvoiceNumber"));
    EXPECT_EQ("\"1500\",\"250\"", Text(payments, "P", "InvoiceAmounts"));
    // Applying to an invoice that already has a share replaces the share and moves the invoice to
    // the end of both lists. A1's paid amount goes from 1500 to 900, not to 2400, and the order
    // becomes A2,A1. The two lists are matched by position, so they have to move together.
    PaymentApplyToInvoice(payment, "A1", 900, profile, false);
    payment.Flush();
    EXPECT_EQ("A2,A1", Text(payments, "P", "InvoiceNumber"));
    EXPECT_EQ(900, Value(*profile.recordedInvoices, "A1", "AmountPaid"));
    EXPECT_EQ(250, Value(*profile.recordedInvoices, "A2", "AmountPaid"));

    // Takes each share back off its invoice and empties the lists. No Flush stands between this
    // call and the checks, so the removal itself has to make the emptied list visible to a freshly
    // opened record.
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
    // The list is built after the first application because it takes the paid amounts from the
    // invoices at that moment: A then shows 2000 + 1000 = 3000 paid of 3500.
    AllocationListAddUnpaidCustomerInvoices(list, "C1");
    EXPECT_EQ(2000, PaymentGetUnappliedAmount(payment, profile));
    // The unapplied 2000 first tops up A by the 500 it still needs, which raises this payment's
    // share there from 1000 to 1500. The remaining 1500 goes to B, so the two shares add up to the
    // payment's 3000.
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
    // Occupies the second number in advance, so the numbering has to look at the ids in use and
    // not just count up.
    Payment("rcr-10001", 1);
    char id[260];
    ASSERT_TRUE(PaymentGetNextNumber(profile, id));
    EXPECT_STREQ("rcr-10000", id);
    // No record was made by the test for rcr-10000, yet this second call must not offer it again:
    // a number handed out is used up by the call itself. It then passes over the taken 10001 and
    // gives 10002.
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
    // The amount is the note's whole share on the invoice, not an addition to it, so repeating the
    // call leaves 3000 paid and the id listed once.
    CreditNoteApplyToInvoice(note, "I", 3000, profile);
    EXPECT_EQ(3000, Value(*profile.recordedInvoices, "I", "AmountPaid"));
    EXPECT_EQ("I", Text(*profile.creditNotes, "N", "InvoiceNumbers"));
    // The sign of a share chooses the field it acts on. A positive share raises AmountPaid; a
    // negative one lowers AmountRefunded, here from 2000 to 1000. The note is used up by the size
    // of the share either way, hence 3000 + 1000 = 4000 applied.
    CreditNoteApplyToInvoice(note, "R", -1000, profile);
    EXPECT_EQ(1000, Value(*profile.recordedInvoices, "R", "AmountRefunded"));
    EXPECT_EQ(4000, CreditNoteSumAppliedAmounts(note, profile));

    // Unapplying returns the share with its sign and reverses it on the same field: -1000 puts the
    // refunded amount back to 2000, while 3000 comes off the paid amount.
    EXPECT_EQ(-1000, CreditNoteUnapplyInvoice(note, "R", profile));
    EXPECT_EQ(2000, Value(*profile.recordedInvoices, "R", "AmountRefunded"));
    EXPECT_EQ(3000, CreditNoteUnapplyInvoice(note, "I", profile));
    EXPECT_EQ(0, Value(*profile.recordedInvoices, "I", "AmountPaid"));
    EXPECT_EQ("", Text(*profile.creditNotes, "N", "InvoiceAmounts"));

    // A paying credit on an invoice with refunds comes off the same amount it went on.
    CreditNoteApplyToInvoice(note, "R", 400, profile);
    EXPECT_EQ(400, Value(*profile.recordedInvoices, "R", "AmountPaid"));
    EXPECT_EQ(2000, Value(*profile.recordedInvoices, "R", "AmountRefunded"));
    // The share's sign, not the presence of refunds on the invoice, decides what is reversed. Were
    // it decided by AmountRefunded, this 400 would go to the refunded amount and leave AmountPaid
    // at 400.
    EXPECT_EQ(400, CreditNoteUnapplyInvoice(note, "R", profile));
    EXPECT_EQ(0, Value(*profile.recordedInvoices, "R", "AmountPaid"));
    EXPECT_EQ(2000, Value(*profile.recordedInvoices, "R", "AmountRefunded"));
}

TEST_F(PaymentsTest, ACreditBeyondTheTotalIsReleased) {
    Invoice("I", 1000, "2024-01-01", 800);
    LRecord note;
    profile.creditNotes->OpenOrCreateRecord(note, "N");
    note.SetInt64("Total", 5000);
    note.SetString("InvoiceAmounts", "");
    // With 800 paid of 1000, a credit of 500 would make 1300. The 300 over the total is given back
    // to the note, so its share ends at 200 and the invoice at exactly 1000.
    CreditNoteApplyToInvoice(note, "I", 500, profile);
    EXPECT_EQ(1000, Value(*profile.recordedInvoices, "I", "AmountPaid"));
    EXPECT_EQ(200, CreditNoteGetAmountForInvoice(note, "I", profile));
}

TEST_F(PaymentsTest, ComputedBalanceCountsRefundsOnlyWhenAsked) {
    Invoice("I1", 6000);
    Invoice("I2", 4000, "2024-01-10", 0, "c1");  // another customer: names compare exactly
    Payment("P1", 3000);
    Payment("P2", 500, true);
    LRecord note;
    profile.creditNotes->OpenOrCreateRecord(note, "N");
    note.SetString("Customer", "C1");
    note.SetInt64("Total", 1000);
    // The note stays open in this test while the balance is computed from the stored records, so
    // its values have to be written out first.
    note.Flush();
    LRecord customer;
    customers.OpenRecord(customer, "C1");
    // The sum is the 6000 invoice less the 3000 payment and the 1000 credit note, which gives
    // 2000. The 500 refund is added on top only when the flag is true, because money paid back is
    // owed again.
    EXPECT_EQ(2500, CustomerComputeBalance(profile, customer, true));
    EXPECT_EQ(2000, CustomerComputeBalance(profile, customer, false));
    EXPECT_EQ(CustomerComputeStoredBalance(profile, customer), CustomerComputeBalance(profile, customer, true));
    // A record bound to no customer gives 0 and must not pick up the records of others.
    LRecord unbound;
    EXPECT_EQ(0, CustomerComputeBalance(profile, unbound, true));
}

// Names that differ only in letter case are two customers, for the due date, the last
// invoice and the recalculated due date as for the balance.
TEST_F(PaymentsTest, CustomersWhoseNamesDifferInCaseKeepTheirOwnDueDatesAndLastInvoices) {
    // If case were ignored, both names would share the two invoices: the older I2 would set the
    // due date and the newer I1 the last invoice for both. The balance of 500 matters too, since a
    // customer who owes nothing gets no due date.
    for (const char* name : {"abc", "ABC"}) {
        LRecord customer;
        customers.OpenOrCreateRecord(customer, name);
        customer.SetInt64("Balance", 500);
    }
    Invoice("I1", 1000, "2024-03-01", 0, "abc");
    Invoice("I2", 500, "2024-01-10", 0, "ABC");
    const struct {
        const char* name;
        const char* due;
        const char* last;
    } cases[] = {{"abc", "2024-03-31", "I1"}, {"ABC", "2024-02-09", "I2"}};
    LPlainTaskMonitor plain;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char text[260];
        CustomerFindOldestDue(profile, c.name, text);
        EXPECT_STREQ(text, c.due);
        CustomerFindLastInvoice(profile, c.name, text);
        EXPECT_STREQ(text, c.last);
        EXPECT_FALSE(CustomerRecalculateOldestDue(plain, profile, c.name));
        EXPECT_EQ(Text(customers, c.name, "OldestDue"), c.due);
    }
}

// Stops at the n-th question.
class StopAfter : public LPlainTaskMonitor {
public:
    explicit StopAfter(int n) : left(n) {}
    // The value is compared before it is lowered, so the first n questions are answered no and the
    // next one yes: StopAfter(2) says no, no, yes. The answer then stays yes for the questions
    // that follow.
    bool IsStopRequested() override { return left-- <= 0; }
    int left;
};

TEST_F(PaymentsTest, RecalculationGivesTheBalanceRuleAndCancelWritesNothing) {
    {
        LRecord customer;
        customers.OpenRecord(customer, "C1");
        customer.SetInt64("OpeningBalance", 1000);
        // A figure the rule cannot give for these records, so it serves as a mark: as long as it
        // reads 1, nothing was written.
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
    // The same customer is listed twice on purpose: the records must be counted once for it, not
    // once per row.
    const char* ids[] = {"C1", "C1"};
    // 2 rows, 2 invoices, then the first payment: stopped during the payments.
    StopAfter stop(5);
    // True means stopped. The new figures must be held back until all records have been read,
    // otherwise a stop halfway through the payments would leave a balance with invoices but only
    // some payments in it.
    EXPECT_TRUE(RecalculateSelectedCustomerBalances(stop, profile, ids, 2));
    EXPECT_EQ(1, Value(customers, "C1", "Balance"));
    LPlainTaskMonitor plain;
    EXPECT_FALSE(RecalculateSelectedCustomerBalances(plain, profile, ids, 2));
    // Opening balance 1000, plus invoices of 5000 and 3000, less the 4000 payment, plus the 500
    // refund, less the 700 credit note: 4800. Invoices count with their full total; what was paid
    // on I2 enters through the payments, not through AmountPaid.
    EXPECT_EQ(4800, Value(customers, "C1", "Balance"));
    EXPECT_EQ("2024-02-09", Text(customers, "C1", "OldestDue"));
    // Again with nothing moved: the record is not written at all.
    char path[4096];
    // The file's identity and modification time are compared because the contents would look the
    // same after a needless save. A save that replaces the file changes the inode, and one that
    // writes in place changes the time.
    ASSERT_TRUE(customers.GetRecordPath(path, "C1"));
    struct stat before, after;
    ASSERT_EQ(stat(path, &before), 0);
    EXPECT_FALSE(RecalculateSelectedCustomerBalances(plain, profile, ids, 2));
    ASSERT_EQ(stat(path, &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    // A moved figure is written.
    Payment("P3", 800);
    EXPECT_FALSE(RecalculateSelectedCustomerBalances(plain, profile, ids, 2));
    EXPECT_EQ(4000, Value(customers, "C1", "Balance"));
}

TEST_F(PaymentsTest, OldestDueIsTheOldestInvoiceNotCoveredByNewerOnes) {
    {
        LRecord customer;
        customers.OpenRecord(customer, "C1");
        // The balance is set by hand so that it covers only part of the invoices. Going from the
        // newest back, I2 accounts for 200 of the 300 and the last 100 falls on I1, so I1's due
        // date is the oldest one still owed.
        customer.SetInt64("Balance", 300);
    }
    Invoice("I1", 1000, "2024-03-01");
    Invoice("I2", 200, "2024-04-01");
    LPlainTaskMonitor plain;
    EXPECT_FALSE(CustomerRecalculateOldestDue(plain, profile, "C1"));
    EXPECT_EQ("2024-03-31", Text(customers, "C1", "OldestDue"));  // 30 days of credit
    // Brings the balance to 0. With nothing owed, the recalculation has to clear the stored date
    // and not leave the old one in place.
    testsupport::AddUnderLock(customers, "C1", "Balance", -300);
    EXPECT_FALSE(CustomerRecalculateOldestDue(plain, profile, "C1"));
    EXPECT_EQ("", Text(customers, "C1", "OldestDue"));
}

TEST_F(PaymentsTest, TheRecalculationTaskRunsOnTheMonitorItIsGiven) {
    {
        LRecord customer;
        customers.OpenRecord(customer, "C1");
        customer.SetInt64("Balance", 1);
    }
    Invoice("I1", 5000);
    Payment("P1", 1500);
    const char* ids[] = {"C1"};
    // The task is handed this struct by address, and the struct in turn points to the profile and
    // the id array, so all three have to outlive the tasks that use them.
    LRecalcBalancesArguments arguments{&profile, ids, 1};
    StopAfter stop(2);
    LRecalcBalancesTask stopped(stop, &arguments);
    // The result tells three states apart: 2 before the work has run, 1 when it was stopped and 0
    // when it was finished. Run returns true for a stopped task as well, so a caller has to read
    // the result to know whether the balances were written.
    EXPECT_EQ(2, stopped.result);
    EXPECT_TRUE(stopped.Run());
    EXPECT_EQ(1, stopped.result);
    EXPECT_EQ(1, Value(customers, "C1", "Balance"));

    LPlainTaskMonitor plain;
    LRecalcBalancesTask task(plain, &arguments);
    EXPECT_TRUE(task.Run());
    EXPECT_EQ(0, task.result);
    EXPECT_EQ(3500, Value(customers, "C1", "Balance"));

    // Without arguments Run refuses, and the result stays at its starting value of 2.
    LRecalcBalancesTask none(plain, nullptr);
    EXPECT_FALSE(none.Run());
    EXPECT_EQ(2, none.result);
}

TEST_F(PaymentsTest, RefundsComeOffTheRefundedAmountOnly) {
    Invoice("A", 5000, "2024-01-01", 5000);
    LRecord refund;
    payments.OpenOrCreateRecord(refund, "R");
    refund.SetString("Customer", "C1");
    refund.SetInt64("Amount", 800);
    refund.SetBool("IsRefund", true);
    refund.SetString("InvoiceAmounts", "");
    // The last argument makes the share act on AmountRefunded. AmountPaid keeps its 5000
    // throughout, both here and when the share is removed below, so the removal must be given the
    // same flag.
    PaymentApplyToInvoice(refund, "A", 800, profile, true);
    refund.Flush();
    EXPECT_EQ(800, Value(*profile.recordedInvoices, "A", "AmountRefunded"));
    PaymentRemoveAllocations(refund, profile, true);
    EXPECT_EQ(0, Value(*profile.recordedInvoices, "A", "AmountRefunded"));
    EXPECT_EQ(5000, Value(*profile.recordedInvoices, "A", "AmountPaid"));
    EXPECT_EQ("", Text(payments, "R", "InvoiceNumber"));
    EXPECT_EQ("", Text(payments, "R", "InvoiceAmounts"));
}

TEST_F(PaymentsTest, AnOpenInvoiceTakesTheCustomersUnappliedPaymentsEarliestFirst) {
    Invoice("A", 5000, "2024-01-01", 1000);
    Invoice("Other", 9000, "2024-01-01", 0, "C2");
    Payment("P1", 1500);
    Payment("P2", 500, true);  // refunds never pay an invoice; this one pays back P1's money
    {
        // This customer's payment is large enough to fill the invoice alone, so any mix-up between
        // customers would show in the shares checked below.
        LRecord foreign;
        payments.OpenOrCreateRecord(foreign, "P3");
        foreign.SetString("Customer", "C2");
        foreign.SetInt64("Amount", 9000);
    }
    Payment("P4", 6000);
    // The invoice has room for 4000. P1 gives 1500 less the 500 that refund P2 paid back, so 1000,
    // and P4 supplies the other 3000 of its 6000.
    EXPECT_EQ(4000, PaymentApplyOverpayment(profile, "A"));
    // Same day: the smaller id first, less what the refund paid back of it.
    LRecord p1, p4;
    payments.OpenRecord(p1, "P1");
    payments.OpenRecord(p4, "P4");
    EXPECT_EQ(1000, PaymentGetAmountForInvoice(p1, "A", profile));
    EXPECT_EQ(3000, PaymentGetAmountForInvoice(p4, "A", profile));
    EXPECT_EQ("", Text(payments, "P2", "InvoiceNumber"));
    EXPECT_EQ("", Text(payments, "P3", "InvoiceNumber"));
    EXPECT_EQ(5000, Value(*profile.recordedInvoices, "A", "AmountPaid"));
    EXPECT_EQ(0, PaymentApplyOverpayment(profile, "A"));  // paid in full
    EXPECT_EQ(0, PaymentApplyOverpayment(profile, "Nowhere"));
}

TEST_F(PaymentsTest, DeletingAPaymentOrRefundUndoesItAndRespreadsTheOthers) {
    Invoice("A", 5000, "2024-01-01");
    testsupport::AddUnderLock(customers, "C1", "Balance", 5000);
    // Records a payment or refund in full: the fields, its share on A, then the balance. The
    // balance moves by the whole amount and not by the applied part, so P2 lowers it by 4000
    // although only 2000 of it is on the invoice. The last argument is true for a payment, which
    // lowers the balance, and false for a refund, which raises it.
    auto record = [&](const char* id, int64_t amount, bool refund, int64_t applied) {
        LRecord payment;
        payments.OpenOrCreateRecord(payment, id);
        payment.SetString("Customer", "C1");
        payment.SetInt64("Amount", amount);
        payment.SetBool("IsRefund", refund);
        payment.SetString("InvoiceAmounts", "");
        if (applied) PaymentApplyToInvoice(payment, "A", applied, profile, refund);
        PaymentApplyToCustomerBalance(profile, payment, !refund);
    };
    record("P1", 3000, false, 3000);
    record("P2", 4000, false, 2000);
    ASSERT_EQ(-2000, Value(customers, "C1", "Balance"));
    // Undoing P1 adds its 3000 back to the balance, from -2000 to 1000, and takes its share off A.
    // That opens room for 3000, and P2 fills 2000 of it. Spreading P2 further does not move the
    // balance, since its full amount was counted when it was recorded.
    PaymentDelete("P1", profile, false);
    EXPECT_FALSE(payments.RecordExists("P1"));
    EXPECT_EQ(1000, Value(customers, "C1", "Balance"));
    // P2's unapplied 2000 fills the room P1 left.
    EXPECT_EQ("\"4000\"", Text(payments, "P2", "InvoiceAmounts"));
    EXPECT_EQ(4000, Value(*profile.recordedInvoices, "A", "AmountPaid"));

    record("R1", 700, true, 700);
    EXPECT_EQ(1700, Value(customers, "C1", "Balance"));
    LRecord note;
    profile.creditNotes->OpenOrCreateRecord(note, "N");
    note.SetString("Customer", "C1");
    note.SetInt64("Total", 300);
    note.SetString("InvoiceAmounts", "");
    CreditNoteApplyToInvoice(note, "A", -300, profile);
    // The deletion below has to change this same note, so the test lets go of it first.
    note.Close();
    EXPECT_EQ(400, Value(*profile.recordedInvoices, "A", "AmountRefunded"));
    // The refund had put 700 on A and the note set 300 of that off, leaving 400 refunded. Once the
    // 700 is gone, the note's 300 has no refund to stand against, so its share is released and the
    // refunded amount ends at 0 instead of -300.
    PaymentDelete("R1", profile, true);
    EXPECT_EQ(1000, Value(customers, "C1", "Balance"));
    EXPECT_EQ(0, Value(*profile.recordedInvoices, "A", "AmountRefunded"));
    EXPECT_EQ("", Text(*profile.creditNotes, "N", "InvoiceNumbers"));
    PaymentDelete("Nowhere", profile, false);
    EXPECT_EQ(1000, Value(customers, "C1", "Balance"));
}

TEST_F(PaymentsTest, EightThreadsRecordingKeepNumbersUniqueAndTheBalanceExact) {
    constexpr int kThreads = 8, kEach = 6;
    // Eight writers queue for the same records: on a loaded machine under the sanitizers
    // a writer may wait far longer than the fixture's short budget, which is for tests
    // that run out of it on purpose. A lock that is never freed still fails the test.
    RecordStoreSetLockTimeout(kRecordLockTimeoutMs);
    std::vector<std::string> invoiceIds[kThreads], paymentIds[kThreads];
    std::vector<std::thread> threads;
    // Copied before the threads start, so each one selects the business from this string and works
    // on a profile of its own instead of sharing the fixture's.
    std::string folder = profile.dataFolder;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            LProfile own;
            SelectBusiness(own, folder.c_str());
            for (int i = 0; i < kEach; i++) {
                LInvoiceRecord invoice;
                invoice.record.SetString("Customer", "C1");
                invoice.record.SetInt64("Total", 1000 + t);
                // A failed numbering skips the rest of the round and is not reported here. It
                // shows up later, since the sets then hold fewer than 48 ids.
                if (!InvoiceAssignNumber(own, invoice, nullptr)) continue;
                invoiceIds[t].push_back(invoice.record.GetId());
                CustomerAddToBalanceById(own, "C1", 1000 + t);
                char id[260];
                if (!PaymentGetNextNumber(own, id)) continue;
                LRecord payment;
                LRecordTable table;
                table.OpenFolder(own.dataFolder, "Payments");
                // Binds the record to the number just handed out. If two threads got the same one,
                // they would write the same payment and the set of receipts would come out short.
                table.BindRecord(payment, id);
                payment.SetString("Customer", "C1");
                payment.SetInt64("Amount", 300 + i);
                PaymentApplyToCustomerBalance(own, payment, true);
                paymentIds[t].push_back(id);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Each thread filled only its own vectors, which are read after the joins, so they need no
    // lock. Putting them into sets collapses duplicates, and a size of 8 * 6 = 48 shows that no id
    // was given twice.
    std::set<std::string> invoices, receipts;
    for (int t = 0; t < kThreads; t++) {
        invoices.insert(invoiceIds[t].begin(), invoiceIds[t].end());
        receipts.insert(paymentIds[t].begin(), paymentIds[t].end());
    }
    EXPECT_EQ(size_t(kThreads * kEach), invoices.size());
    EXPECT_EQ(size_t(kThreads * kEach), receipts.size());
    for (const std::string& id : receipts) EXPECT_TRUE(payments.RecordExists(id.c_str())) << id;
    LRecord customer;
    customers.OpenRecord(customer, "C1");
    EXPECT_EQ(CustomerComputeBalance(profile, customer, true), customer.GetInt64("Balance", -1));
    // Invoices come to 6 * (8000 + 28) = 48168, as thread t adds 1000 + t six times. Payments come
    // to 8 * (1800 + 15) = 14520. The balance must be 33648; a lost update would show as a
    // difference, even if the recomputed figure above agreed by chance.
    EXPECT_EQ(kEach * (8 * 1000 + 28) - kThreads * (6 * 300 + 15), customer.GetInt64("Balance", -1));
}

}  // namespace

namespace {

class CreditAllocationTest : public PaymentsTest {
protected:
    // Both lists are written as present and empty, so the note starts in the current form with
    // nothing applied.
    void Note(const char* id, int64_t total, const char* customer = "C1") {
        LRecord note;
        profile.creditNotes->OpenOrCreateRecord(note, id);
        note.SetString("Customer", customer);
        note.SetInt64("Total", total);
        note.SetString("InvoiceAmounts", "");
        note.SetString("InvoiceNumbers", "");
    }
    // The list takes in the invoices' amounts before the note is applied. The note is released
    // when the function returns, so the checks that follow open it afresh.
    void Allocate(const char* noteId, const char* invoiceIds) {
        LAllocationList list(profile);
        AllocationListAddInvoices(list, invoiceIds);
        LRecord note;
        profile.creditNotes->OpenRecord(note, noteId);
        CreditNoteAllocateToInvoices(note, profile, list);
    }
    int64_t Applied(const char* noteId, const char* invoiceId) {
        LRecord note;
        profile.creditNotes->OpenRecord(note, noteId);
        return CreditNoteGetAmountForInvoice(note, invoiceId, profile);
    }
};

}  // namespace

// A has room for 3000 - 1000 = 2000 and B for 2000. In the third case the note has already put 500
// on A, so A needs 1500 more: the note's remaining 3500 splits into 1500 for A, whose share
// becomes 2000, and 2000 for B.
TEST_F(CreditAllocationTest, CreditNotesFillOpenInvoicesInListOrder) {
    struct Case {
        int64_t noteTotal;
        int64_t alreadyOnA;  // applied before the allocation
        int64_t onA, onB, unapplied;
    } cases[] = {
        {1000, 0, 1000, 0, 0},       // all of it on the first invoice
        {5000, 0, 2000, 2000, 1000}, // both filled, the rest stays on the note
        {4000, 500, 2000, 2000, 0},  // what was applied before counts towards the note
        {0, 0, 0, 0, 0},             // nothing to give
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noteTotal);
        // The invoices and the note are deleted so that no share or paid amount of the previous
        // case carries over into the next one.
        profile.recordedInvoices->DeleteRecord("A");
        profile.recordedInvoices->DeleteRecord("B");
        profile.creditNotes->DeleteRecord("N");
        Invoice("A", 3000, "2024-01-01", 1000);
        Invoice("B", 2000, "2024-02-01");
        Note("N", c.noteTotal);
        if (c.alreadyOnA) {
            LRecord note;
            profile.creditNotes->OpenRecord(note, "N");
            CreditNoteApplyToInvoice(note, "A", c.alreadyOnA, profile);
        }
        Allocate("N", "A,B");
        EXPECT_EQ(c.onA, Applied("N", "A"));
        EXPECT_EQ(c.onB, Applied("N", "B"));
        // The 1000 paid before the note came in stays on A, and the note's share is added to it.
        EXPECT_EQ(1000 + c.onA, Value(*profile.recordedInvoices, "A", "AmountPaid"));
        EXPECT_EQ(c.onB, Value(*profile.recordedInvoices, "B", "AmountPaid"));
        int64_t available = 0;
        CustomerSumCreditNotesById(profile, "C1", available);
        EXPECT_EQ(c.unapplied, available);
    }
}

TEST_F(CreditAllocationTest, CreditGoesAgainstRefundsAndOverCreditIsReleased) {
    Invoice("R", 3000, "2024-01-01", 3000);
    {
        LRecord refunded;
        profile.recordedInvoices->OpenRecord(refunded, "R");
        refunded.SetInt64("AmountRefunded", 700);
    }
    Note("N", 1000);
    Allocate("N", "R");
    // R is paid in full, so the credit has no open amount to fill and goes against the 700
    // refunded. It is stored as a negative share and takes AmountRefunded to 0; the other 300
    // stays on the note.
    EXPECT_EQ(-700, Applied("N", "R"));
    EXPECT_EQ(0, Value(*profile.recordedInvoices, "R", "AmountRefunded"));
    EXPECT_EQ(3000, Value(*profile.recordedInvoices, "R", "AmountPaid"));

    // A list read before another note paid part of the invoice over-credits it; the
    // excess comes off the notes again.
    Invoice("A", 3000, "2024-01-01", 1000);
    Note("N1", 1500);
    Note("N2", 5000);
    // Built before N1 is applied, so it keeps showing 2000 of room on A although N1 then takes
    // 1500 of it.
    LAllocationList stale(profile);
    AllocationListAddInvoices(stale, "A");
    {
        LRecord note;
        profile.creditNotes->OpenRecord(note, "N1");
        CreditNoteApplyToInvoice(note, "A", 1500, profile);
    }
    LRecord second;
    profile.creditNotes->OpenRecord(second, "N2");
    CreditNoteAllocateToInvoices(second, profile, stale);
    second.Reset();
    EXPECT_EQ(3000, Value(*profile.recordedInvoices, "A", "AmountPaid"));
    // N2 goes by the old room of 2000, which on top of the 2500 now paid would make 4500. The 1500
    // over the total has to come off again. Only the sum of the two shares is checked, so the test
    // leaves open which note gives up how much.
    EXPECT_EQ(2000, Applied("N1", "A") + Applied("N2", "A"));
}

TEST_F(CreditAllocationTest, AvailableCreditAndUnappliedPaymentsOfACustomer) {
    Invoice("A", 3000);
    Note("N1", 1000);
    Note("N2", 500);
    Note("X", 9000, "C1 ");  // another customer: the id must match exactly
    {
        LRecord note;
        profile.creditNotes->OpenRecord(note, "N1");
        CreditNoteApplyToInvoice(note, "A", 400, profile);
    }
    // The functions add to the variable they are given and do not reset it. The starting 10 shows
    // that: 10 + (1000 - 400) + 500 = 1110. Callers that want a plain sum have to start from 0.
    int64_t credit = 10;
    CustomerSumCreditNotesById(profile, "C1", credit);
    EXPECT_EQ(10 + 600 + 500, credit);
    int64_t none = 0;
    CustomerSumCreditNotesById(profile, "Nobody", none);
    EXPECT_EQ(0, none);

    Payment("P1", 2000);
    Payment("P2", 300, true);  // a refund is no credit: it pays back what is left
    {
        LRecord payment;
        payments.OpenRecord(payment, "P1");
        PaymentApplyToInvoice(payment, "A", 1500, profile, false);
    }
    int64_t unapplied = 0;
    CustomerSumUnappliedPaymentsById(profile, "C1", unapplied);
    // P1 has 2000 - 1500 = 500 left, and the 300 refund paid back part of it, which leaves 200 to
    // use.
    EXPECT_EQ(200, unapplied);
    CustomerSumUnappliedPaymentsById(profile, "Nobody", none);
    EXPECT_EQ(0, none);

}

// Every balance move of the recordings goes through the customer's lock: moves add up,
// one that would wrap leaves the balance as it was, and a missing customer is never
// made by a move.
TEST_F(PaymentsTest, BalanceMovesAddUnderTheLockAndNeverWrapOrCreate) {
    EXPECT_TRUE(CustomerAddToBalanceById(profile, "C1", 250));
    EXPECT_TRUE(CustomerAddToBalanceById(profile, "C1", -100));
    EXPECT_EQ(150, Value(customers, "C1", "Balance"));
    // Adding to the 150 would pass the largest 64-bit value, so the move is refused with false and
    // the stored balance is not touched.
    EXPECT_FALSE(CustomerAddToBalanceById(profile, "C1", INT64_MAX));
    EXPECT_EQ(150, Value(customers, "C1", "Balance"));
    EXPECT_FALSE(CustomerAddToBalanceById(profile, "Nobody", 10));
    EXPECT_FALSE(customers.RecordExists("Nobody"));
}

TEST_F(PaymentsTest, ADiscountOnAnyPaidInvoiceShowsOnTheReceipt) {
    Invoice("A", 1000);
    Invoice("B", 1000);
    Payment("P1", 2000);
    LRecord payment;
    payments.OpenRecord(payment, "P1");
    // "Gone" has no invoice record: it must be passed over, neither ending the check early nor
    // counting as a discount.
    payment.SetString("InvoiceNumber", "A,B,Gone");
    payment.SetString("InvoiceAmounts", "1000,1000,0");
    EXPECT_FALSE(PaymentAnyInvoiceHasDiscount(profile, payment));
    {
        LRecord invoice;
        profile.recordedInvoices->OpenRecord(invoice, "B");
        // The discount is put on the second item of the second invoice, so a check that looks only
        // at the first invoice or the first item would miss it.
        invoice.SetInt("ItemCount", 2);
        invoice.SetDouble("Item2Discount", 10.0);
    }
    EXPECT_TRUE(PaymentAnyInvoiceHasDiscount(profile, payment));
}

namespace {

// A stored payment or refund of one case; amounts null: an older record (no
// "InvoiceAmounts" value at all).
struct StoredMoney {
    const char* id;
    const char* date;
    int64_t amount;
    bool refund;
    // Only whether this is empty matters: any text is replaced by the id of the case's paid
    // invoice, and an empty one leaves the record without an invoice.
    const char* invoices;
    const char* amounts;
};

struct RefundCase {
    const char* name;
    int64_t paidTotal;  // the paid invoice's total, paid in full by the payments
    std::vector<StoredMoney> records;
    // Given as a positive figure and written to the note as a negative share, the form a credit
    // against refunds takes.
    int64_t noteAgainstRefunds;  // a credit note's credit set against the refunds
    int64_t expectLeft;          // what the customer's payments have left after refunds
};

}  // namespace

// A refund pays back money left on the customer's payments: what it paid back is never
// summed, offered or applied again, however the refund is stored; money a refund did not
// pay back stays for the next invoice.
TEST_F(PaymentsTest, ARefundUsesUpTheOverpaymentItPaysBack) {
    // The payments cover the 7800 invoice in full and what they hold beyond it is left over, such
    // as 6000 - 4800 = 1200 on P2. With 500 and 700 left on two payments, a refund of 1000 leaves
    // 200. If P2 is dated after the refund, the refund can use up only P1's 500, and P2 keeps its
    // 700. A credit note of 1200 set against a refund of 1200 accounts for it entirely, so the
    // payments keep their 1200.
    const RefundCase cases[] = {
        {"no refund", 7800,
         {{"P1", "2026-12-01", 3000, false, "A", "\"3000\""}, {"P2", "2026-12-01", 6000, false, "A", "\"4800\""}},
         0, 1200},
        {"refund of all of it", 7800,
         {{"P1", "2026-12-01", 3000, false, "A", "\"3000\""},
          {"R", "2026-12-01", 1200, true, "A", "\"1200\""},
          {"P2", "2026-12-01", 6000, false, "A", "\"4800\""}},
         0, 0},
        {"refund of part of it", 7800,
         {{"P1", "2026-12-01", 3000, false, "A", "\"3000\""},
          {"P2", "2026-12-01", 6000, false, "A", "\"4800\""},
          {"R", "2026-12-02", 500, true, "A", "\"500\""}},
         0, 700},
        {"refund stored in the older form", 7800,
         {{"P1", "2026-12-01", 3000, false, "A", "\"3000\""},
          {"P2", "2026-12-01", 6000, false, "A", "\"4800\""},
          {"R", "2026-12-01", 1200, true, "A", nullptr}},
         0, 0},
        {"refund applied to no invoice", 7800,
         {{"P1", "2026-12-01", 3000, false, "A", "\"3000\""},
          {"P2", "2026-12-01", 6000, false, "A", "\"4800\""},
          {"R", "2026-12-01", 1200, true, "", ""}},
         0, 0},
        {"two payments with money left", 7800,
         {{"P1", "2026-12-01", 3000, false, "A", "\"2500\""},
          {"P2", "2026-12-03", 6000, false, "A", "\"5300\""},
          {"R", "2026-12-03", 1000, true, "A", "\"1000\""}},
         0, 200},
        {"a payment after the refund is not paid back", 7800,
         {{"P1", "2026-12-01", 3000, false, "A", "\"2500\""},
          {"R", "2026-12-03", 1000, true, "A", "\"1000\""},
          {"P2", "2026-12-05", 6000, false, "A", "\"5300\""}},
         0, 700},
        {"a refund of a credit note's credit", 7800,
         {{"P1", "2026-12-01", 3000, false, "A", "\"3000\""},
          {"P2", "2026-12-01", 6000, false, "A", "\"4800\""},
          {"R", "2026-12-02", 1200, true, "A", "\"1200\""}},
         1200, 1200},
    };
    int n = 0;
    for (const RefundCase& c : cases) {
        SCOPED_TRACE(c.name);
        char customer[32], paid[32], fresh[32];
        // A customer and ids of its own for each case keep the cases apart, since all of them
        // leave their records in the same tables.
        snprintf(customer, sizeof customer, "K%d", ++n);
        snprintf(paid, sizeof paid, "K%d-A", n);
        snprintf(fresh, sizeof fresh, "K%d-B", n);
        {
            LRecord record;
            customers.OpenOrCreateRecord(record, customer);
            record.SetInt64("Balance", 0);
        }
        // The records below are written directly and not applied through the payment functions, so
        // the invoice's paid amount has to be set by hand to match them.
        Invoice(paid, c.paidTotal, "2026-12-01", c.paidTotal, customer);
        std::vector<std::string> paymentIds;
        for (const StoredMoney& m : c.records) {
            std::string id = std::string(customer) + "-" + m.id;
            LRecord record;
            payments.OpenOrCreateRecord(record, id.c_str());
            record.SetString("Customer", customer);
            record.SetString("Date", m.date);
            record.SetInt64("Amount", m.amount);
            record.SetBool("IsRefund", m.refund);
            record.SetString("InvoiceNumber", m.invoices[0] ? paid : "");
            // With a null the value is not written at all, which makes an older record; an empty
            // text is written and means a list without shares.
            if (m.amounts) record.SetString("InvoiceAmounts", m.amounts);
            if (!m.refund) paymentIds.push_back(id);
        }
        if (c.noteAgainstRefunds) {
            LRecord note;
            profile.creditNotes->OpenOrCreateRecord(note, (std::string(customer) + "-N").c_str());
            note.SetString("Customer", customer);
            note.SetInt64("Total", c.noteAgainstRefunds);
            note.SetString("InvoiceNumbers", paid);
            note.SetString("InvoiceAmounts", ("\"-" + std::to_string(c.noteAgainstRefunds) + "\"").c_str());
        }

        int64_t left = 0;
        CustomerSumUnappliedPaymentsById(profile, customer, left);
        EXPECT_EQ(c.expectLeft, left);
        // The same figure is reached a second way, payment by payment. The per-payment amounts
        // must already have the refunds taken off, or their sum would exceed the customer's total
        // above.
        int64_t each = 0;
        for (const std::string& id : paymentIds) {
            LRecord payment;
            ASSERT_TRUE(payments.OpenRecord(payment, id.c_str()));
            each += PaymentGetUnappliedAmount(payment, profile);
        }
        EXPECT_EQ(c.expectLeft, each);

        // A new invoice takes what is left, no more; a second try finds nothing.
        Invoice(fresh, 660, "2026-12-10", 0, customer);
        // The new invoice takes the smaller of what is left and its own 660: 1200 fills it and
        // leaves 540, while 200 goes in whole and leaves nothing.
        int64_t expectApplied = c.expectLeft < 660 ? c.expectLeft : 660;
        EXPECT_EQ(expectApplied, PaymentApplyOverpayment(profile, fresh));
        EXPECT_EQ(expectApplied, Value(*profile.recordedInvoices, fresh, "AmountPaid"));
        EXPECT_EQ(0, PaymentApplyOverpayment(profile, fresh));
        // Reset because the sum is added to whatever the variable holds, and it still has the
        // figure from before the invoice was paid.
        left = 0;
        CustomerSumUnappliedPaymentsById(profile, customer, left);
        EXPECT_EQ(c.expectLeft - expectApplied, left);
        // The paid invoice and the refunds are as they were: an older refund stays older.
        EXPECT_EQ(c.paidTotal, Value(*profile.recordedInvoices, paid, "AmountPaid"));
        for (const StoredMoney& m : c.records) {
            if (!m.refund) continue;
            LRecord refund;
            ASSERT_TRUE(payments.OpenRecord(refund, (std::string(customer) + "-" + m.id).c_str()));
            // Taking refunds into account must not rewrite them: a refund stored without amounts
            // still has none, and one stored with an empty list still has that value.
            EXPECT_EQ(m.amounts != nullptr, refund.HasValue("InvoiceAmounts"));
        }
    }
}
