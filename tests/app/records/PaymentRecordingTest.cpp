// Recording and re-recording a payment or refund through the one rule the dialog and
// the web page share: whatever changes, every invoice's paid amount is what all
// payments apply to it, a payment names exactly its non-zero shares, and both
// customers' balances and oldest due dates follow.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "app/records/PaymentRecording.h"
#include "app/records/Payments.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// Records payments and refunds in a small store and checks what they leave behind. SetUp builds
// two customers and four invoices, and Record sends each change through PaymentRecordEntry. The
// two Expect helpers work out the paid amounts and balances again from the stored payments and
// documents and compare them with the figures kept on invoices and customers. Those balances are
// running figures, so Invoice must add each new total to its customer, or the comparisons would
// fail from the start.
class PaymentRecordingTest : public recordstest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        Table("Customers").UpdateRecordWith("A", [](LRecord& r) { return r.SetString("Active", "1"), true; });
        Table("Customers").UpdateRecordWith("B", [](LRecord& r) { return r.SetString("Active", "1"), true; });
        // A: 1,000 (1,000 paid by another payment), 2,000 and 3,000; B: 500.
        Invoice("I1", "A", 1000, "2024-01-10");
        Invoice("I2", "A", 2000, "2024-02-10");
        Invoice("I3", "A", 3000, "2024-03-10");
        Invoice("J1", "B", 500, "2024-01-20");
        // This earlier payment leaves A owing 5,000 of 6,000. It stays in place, so the checks
        // also notice an edit that disturbs another payment's share.
        Record("", "A", 1000, {{"I1", 1000}});
    }
    LRecordTable Table(const char* name) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, name);
        return t;
    }
    void Invoice(const char* id, const char* customer, int64_t total, const char* date) {
        LRecord invoice;
        profile.recordedInvoices->OpenOrCreateRecord(invoice, id);
        invoice.SetString("Customer", customer);
        invoice.SetString("Date", date);
        invoice.SetInt64("Total", total);
        invoice.SetInt64("AmountPaid", 0);
        invoice.Flush();
        CustomerAddToBalanceById(profile, customer, total);
    }
    // Records through the rule; the id written.
    std::string Record(const char* id, const char* customer, int64_t amount,
                       std::map<std::string, int64_t> shares, bool refund = false) {
        PaymentEntry entry;
        snprintf(entry.customer, sizeof entry.customer, "%s", customer);
        entry.amount = amount;
        snprintf(entry.date, sizeof entry.date, "2024-04-01");
        snprintf(entry.method, sizeof entry.method, "現金");
        LAllocationPairs pairs;
        // The map is walked in id order, which is why the expected lists read I2,I3. Zero shares
        // are passed on too.
        for (auto& [invoice, share] : shares) AllocationPairsAppend(pairs, invoice.c_str(), share);
        char paymentId[260];
        // A writable buffer because the id goes both ways: empty asks for a new payment, and the
        // id written is read from it afterwards.
        snprintf(paymentId, sizeof paymentId, "%s", id);
        PaymentRecordRequest request;
        request.paymentId = paymentId;
        request.refund = refund;
        request.shares = &pairs;
        EXPECT_EQ(LPaymentRecordResult::kStored, PaymentRecordEntry(profile, entry, request));
        return paymentId;
    }
    // A missing record gives -1 and a missing key 0, so an invoice without AmountRefunded counts
    // as nothing refunded, while a lost invoice fails the comparison.
    int64_t Int(const char* table, const char* id, const char* key) {
        LRecord r;
        return Table(table).OpenRecord(r, id) ? r.GetInt64(key, 0) : -1;
    }
    std::string Text(const char* table, const char* id, const char* key) {
        LRecord r;
        char text[260] = "";
        if (Table(table).OpenRecord(r, id)) r.GetString(key, "", text);
        return text;
    }
    // Each invoice's paid (refunded) amount against what the payments (refunds) apply.
    void ExpectInvoicesMatchApplications(const std::string& context) {
        std::map<std::string, int64_t> paid, refunded;
        LRecordTable payments = Table("Payments");
        LRecord payment;
        // The walk binds payment to one record at a time and leaves it unbound at the end, which
        // stops the loop. The enumerator is released with DeleteThis, not delete.
        LRecordEnumerator* walk = payments.EnumerateRecords(payment);
        for (; payment.IsBound(); walk->Next(payment)) {
            LAllocationPairs pairs;
            PaymentReadAllocations(payment, profile, pairs);
            bool refund = payment.GetBool("IsRefund", 0);
            for (LAllocationPair* pair : pairs) {
                EXPECT_NE(0, pair->amount) << context << ": a zero share is listed on " << payment.GetId();
                (refund ? refunded : paid)[pair->invoiceId] += pair->amount;
            }
        }
        walk->DeleteThis();
        for (const char* id : {"I1", "I2", "I3", "J1"}) {
            // Indexing the map gives 0 for an invoice that no payment names, so one whose share
            // was dropped must be back at 0 paid, not merely left off the list.
            EXPECT_EQ(paid[id], Int("Invoices", id, "AmountPaid")) << context << ": " << id;
            EXPECT_EQ(refunded[id], Int("Invoices", id, "AmountRefunded")) << context << ": " << id;
        }
    }
    // Compares each stored balance with one computed afresh, which shows an update applied twice
    // or to the wrong customer. A failed ASSERT leaves only this helper; the calling test goes on.
    void ExpectBalancesFollowTheDocuments(const std::string& context) {
        for (const char* name : {"A", "B"}) {
            LRecord customer;
            ASSERT_TRUE(Table("Customers").OpenRecord(customer, name));
            EXPECT_EQ(CustomerComputeBalance(profile, customer, true), customer.GetInt64("Balance", 0))
                << context << ": " << name;
        }
    }

    LProfile profile;
};

// The cases are steps, not separate runs: each edits the payment as the one before left it, so
// their order matters. The third puts 3,000 of 4,000 on I3 and leaves 1,000 unapplied; the fourth
// hands the payment to B and must give I3 its 3,000 back.
TEST_F(PaymentRecordingTest, EveryRerecordingLeavesInvoicesListsAndBalancesRight) {
    struct Case {
        const char* name;
        const char* customer;
        int64_t amount;
        // A share of 0 takes the invoice off the payment: the third case passes I2 with 0, and the
        // expected list is I3 alone.
        std::map<std::string, int64_t> shares;
        std::string applied;  // the payment's lists afterwards
        const char* oldestDueA;
        const char* oldestDueB;
    } cases[] = {
        // The payment as first recorded: 2,500 on I2 and I3.
        {"new", "A", 2500, {{"I2", 2000}, {"I3", 500}}, "I2,I3", "2024-03-10", ""},
        {"amount changed", "A", 4000, {{"I2", 2000}, {"I3", 2000}}, "I2,I3", "2024-03-10", ""},
        {"share moved, I2 dropped", "A", 4000, {{"I2", 0}, {"I3", 3000}}, "I3", "2024-02-10", ""},
        {"customer changed", "B", 500, {{"I3", 0}, {"J1", 500}}, "J1", "2024-02-10", ""},
        {"unchanged", "B", 500, {{"J1", 500}}, "J1", "2024-02-10", ""},
    };
    std::string id;
    for (const Case& c : cases) {
        // Taken before recording so that the last case can show that storing the same payment
        // again adds nothing a second time.
        std::string before = Text("Invoices", "J1", "AmountPaid") + "/" + Text("Invoices", "I3", "AmountPaid");
        std::string written = Record(id.c_str(), c.customer, c.amount, c.shares);
        if (!id.empty()) EXPECT_EQ(id, written) << c.name << ": an edited payment keeps its receipt number";
        id = written;
        EXPECT_EQ(c.applied, Text("Payments", id.c_str(), "InvoiceNumber")) << c.name;
        EXPECT_EQ(c.amount, Int("Payments", id.c_str(), "Amount")) << c.name;
        EXPECT_EQ(c.customer, Text("Payments", id.c_str(), "Customer")) << c.name;
        ExpectInvoicesMatchApplications(c.name);
        ExpectBalancesFollowTheDocuments(c.name);
        if (std::string(c.name) == "unchanged")
            EXPECT_EQ(before, Text("Invoices", "J1", "AmountPaid") + "/" + Text("Invoices", "I3", "AmountPaid"));
    }
    // Due dates are the invoices' dates here (no terms): after the move A owes from I2.
    EXPECT_NE("", Text("Customers", "A", "OldestDue")) << "A still owes: its oldest due date is kept";
    EXPECT_EQ("", Text("Customers", "B", "OldestDue")) << "B owes nothing after the move";
    // A's invoices come to 6,000 and the payment from SetUp takes off 1,000; the edited payment
    // now counts for B, whose 500 it clears.
    EXPECT_EQ(5000, Int("Customers", "A", "Balance"));
    EXPECT_EQ(0, Int("Customers", "B", "Balance"));
}

// A name changed only in letter case names another customer: the payment leaves B's
// balance for b's, as the balance rule counts it.
TEST_F(PaymentRecordingTest, ACustomerChangedInLetterCaseMovesThePayment) {
    Table("Customers").UpdateRecordWith("b", [](LRecord& r) { return r.SetString("Active", "1"), true; });
    std::string id = Record("", "B", 500, {{"J1", 500}});
    EXPECT_EQ(0, Int("Customers", "B", "Balance"));
    // J1 is B's invoice, so the payment gives up its share there when it moves to b and keeps its
    // 500 unapplied.
    EXPECT_EQ(id, Record(id.c_str(), "b", 500, {{"J1", 0}}));
    EXPECT_EQ("b", Text("Payments", id.c_str(), "Customer"));
    EXPECT_EQ(0, Int("Invoices", "J1", "AmountPaid"));
    for (const char* name : {"B", "b"}) {
        LRecord customer;
        ASSERT_TRUE(Table("Customers").OpenRecord(customer, name));
        EXPECT_EQ(CustomerComputeBalance(profile, customer, true), customer.GetInt64("Balance", 0)) << name;
    }
    // Paying took B from 500 to 0; once the payment is b's, the full 500 is owed again.
    EXPECT_EQ(500, Int("Customers", "B", "Balance"));
}

TEST_F(PaymentRecordingTest, ARefundKeepsItsOwnSharesAndAPaymentIsNeverTurnedIntoOne) {
    std::string payment = Record("", "A", 2000, {{"I2", 2000}});
    // The id passed in names a payment, not a refund, so that record must not be overwritten; its
    // amount and flag are checked below.
    std::string refund = Record(payment.c_str(), "A", 500, {{"I2", 500}}, true);
    EXPECT_NE(payment, refund) << "a payment opened in refund mode writes a new refund";
    EXPECT_EQ(2000, Int("Payments", payment.c_str(), "Amount"));
    EXPECT_EQ("0", Text("Payments", payment.c_str(), "IsRefund"));
    EXPECT_EQ("1", Text("Payments", refund.c_str(), "IsRefund"));
    EXPECT_EQ(500, Int("Invoices", "I2", "AmountRefunded"));
    // Re-recorded smaller: the invoice's refunded amount is the new share, not the sum.
    Record(refund.c_str(), "A", 300, {{"I2", 300}}, true);
    EXPECT_EQ(300, Int("Invoices", "I2", "AmountRefunded"));
    ExpectInvoicesMatchApplications("refund");
    ExpectBalancesFollowTheDocuments("refund");
}

TEST_F(PaymentRecordingTest, ARecordChangedSinceItWasLoadedIsNotWritten) {
    std::string id = Record("", "A", 2000, {{"I2", 2000}});
    LRecord loaded;
    ASSERT_TRUE(Table("Payments").OpenRecord(loaded, id.c_str()));
    char digest[33];
    // The digest stands for the record as it was loaded. The update below changes only a reference
    // field, neither amount nor shares, and that alone must be enough to refuse the write.
    PaymentRecordDigest(loaded, digest);
    Table("Payments").UpdateRecordWith(id.c_str(), [](LRecord& r) { return r.SetString("PayRefNumber", "X"), true; });

    // Built by hand because Record sends no loadedDigest and expects kStored.
    PaymentEntry entry;
    snprintf(entry.customer, sizeof entry.customer, "A");
    entry.amount = 3000;
    char paymentId[260];
    snprintf(paymentId, sizeof paymentId, "%s", id.c_str());
    LAllocationPairs shares;
    AllocationPairsAppend(shares, "I3", 3000);
    PaymentRecordRequest request;
    request.paymentId = paymentId;
    request.shares = &shares;
    request.loadedDigest = digest;
    EXPECT_EQ(LPaymentRecordResult::kChanged, PaymentRecordEntry(profile, entry, request));
    // Had the write gone ahead, the payment would read 3,000, I2 would drop to 0 and I3 would rise
    // to 3,000; a refusal must leave all three as they were.
    EXPECT_EQ(2000, Int("Payments", id.c_str(), "Amount"));
    EXPECT_EQ(2000, Int("Invoices", "I2", "AmountPaid"));
    EXPECT_EQ(0, Int("Invoices", "I3", "AmountPaid"));
}

}  // namespace
