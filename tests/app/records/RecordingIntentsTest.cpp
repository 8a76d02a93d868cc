// Recordings killed part way: the helper process records documents and is killed after
// a named step (or at random points while several record at once); the next start's
// recovery must leave every balance equal to its documents, no empty recorded document,
// no draft beside its recorded document, and stock moved at most once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "app/records/AllocationLists.h"
#include "app/records/CashSales.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/records/RecordingIntents.h"
#include "app/records/RecordingIntentsWatch.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "support/RecordValues.h"

namespace {

using recordstest::FinishHelper;
using recordstest::Helper;
using recordstest::ReadLine;
using recordstest::RunHelper;
using recordstest::StartHelper;

// RunHelper's status for a helper ended by the signal, 128 + 9 = 137 after the shell's convention.
// Comparing with it tells a kill at the named step from a helper that ran to its end with 0, which
// would mean the step was not reached.
constexpr int kKilled = 128 + SIGKILL;

// In the kill tests helpers record in processes of their own, while this process prepares the
// business, runs the recovery and reads the result, so a kill ends the recording without ending
// the test.
class RecordingIntents : public recordstest::StoreTest {
protected:
    // A business of its own in a sub-folder, with customers C1..C3 and a stocked item.
    std::string NewBusiness(const std::string& name) {
        std::string folder = Folder() + "/" + name;
        mkdir(folder.c_str(), 0700);
        FillBusiness(folder);
        return folder;
    }
    // Selects the folder into the shared profile, so Balance, Stock, the checks and the recovery
    // that follow all look at this business. Called directly when the folder exists already, as
    // with the installation's default one.
    void FillBusiness(const std::string& folder) {
        SelectBusiness(profile, folder.c_str());
        LRecordTable customers, items;
        customers.OpenFolder(profile.dataFolder, "Customers");
        items.OpenFolder(profile.dataFolder, "Items");
        for (const char* id : {"C1", "C2", "C3"}) {
            LRecord customer;
            customers.OpenOrCreateRecord(customer, id);
            customer.SetString("Balance", "0");
        }
        LRecord item;
        items.OpenOrCreateRecord(item, "A");
        item.SetString("ManageInventory", "1");
        item.SetString("Quantity", "10");
    }

    // Appends the ids and does not clear the list, so a caller using one vector twice empties it
    // in between. EnumerateRecords binds the first record itself and Next the following ones,
    // until the record is no longer bound. A null enumerator gives no ids.
    static void Walk(const LRecordTable& table, std::vector<std::string>& ids) {
        LRecord record;
        LRecordEnumerator* walk = table.EnumerateRecords(record);
        for (; walk && record.IsBound(); walk->Next(record)) ids.push_back(record.GetId());
        record.Reset();
        if (walk) walk->DeleteThis();
    }

    int Count(const LRecordTable& table) {
        std::vector<std::string> ids;
        Walk(table, ids);
        return int(ids.size());
    }

    int64_t Balance(const char* id) {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord customer;
        customers.OpenRecord(customer, id);
        return customer.GetInt64("Balance", 0);
    }

    double Stock() {
        LRecordTable items;
        items.OpenFolder(profile.dataFolder, "Items");
        LRecord item;
        items.OpenRecord(item, "A");
        return item.GetDouble("Quantity");
    }

    // What every recovery must leave, whatever the kill hit.
    void ExpectConsistent(const std::string& label) {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        for (const char* id : {"C1", "C2", "C3"}) {
            LRecord customer;
            ASSERT_TRUE(customers.OpenRecord(customer, id)) << label;
            // Balance is a total kept beside the documents, so it must equal the opening balance
            // plus what the stored documents add up to. An invoice of 100 written without its
            // customer gives 0 + 100 against a Balance of 0 and fails here.
            EXPECT_EQ(customer.GetInt64("OpeningBalance", 0) + CustomerComputeStoredBalance(profile, customer),
                      customer.GetInt64("Balance", 0))
                << label << " customer " << id;
        }
        // Each kind of document has a recorded table and a drafts table. A recorded document may
        // have another id than its draft, so the two are matched by their Memo text: drafts need
        // memos of their own, as a recorded document without one puts the empty text into the set.
        struct Pair {
            const LRecordTable* recorded;
            const LRecordTable* drafts;
        } pairs[] = {{profile.recordedInvoices, profile.draftInvoices},
                     {profile.creditNotes, profile.draftCreditNotes},
                     {profile.recordedOrders, profile.draftOrders}};
        for (const Pair& pair : pairs) {
            std::set<std::string> memos;
            std::vector<std::string> ids;
            Walk(*pair.recorded, ids);
            for (const std::string& id : ids) {
                char path[kRecordPathSize];
                struct stat st;
                ASSERT_TRUE(pair.recorded->GetRecordPath(path, id.c_str()));
                ASSERT_EQ(0, stat(path, &st));
                EXPECT_GT(st.st_size, 0) << label << " empty document " << path;
                LRecord document;
                pair.recorded->OpenRecord(document, id.c_str());
                char memo[260];
                document.GetString("Memo", "", memo);
                memos.insert(memo);
            }
            ids.clear();
            Walk(*pair.drafts, ids);
            for (const std::string& id : ids) {
                LRecord draft;
                pair.drafts->OpenRecord(draft, id.c_str());
                char memo[260];
                draft.GetString("Memo", "", memo);
                EXPECT_EQ(0u, memos.count(memo)) << label << " draft " << id << " was recorded as well";
            }
        }
        // An intent still in the folder means its recording was neither finished nor undone, even
        // where the balances happen to agree, so none may be left.
        LRecordTable intents;
        intents.OpenFolder(profile.dataFolder, ".Intents");
        EXPECT_EQ(0, Count(intents)) << label;
    }

    // A recorded invoice of one line of item A whose customer's balance holds it.
    void PutInvoice(const char* id, const char* customer, int64_t total, double quantity) {
        LRecord invoice;
        profile.recordedInvoices->OpenOrCreateRecord(invoice, id);
        invoice.SetString("Customer", customer);
        invoice.SetString("Date", "2024-03-01");
        invoice.SetInt64("Total", total);
        invoice.SetString("IsDraft", "0");
        invoice.SetString("ItemCount", "1");
        invoice.SetString("Item1Code", "A");
        invoice.SetDouble("Item1Qty", quantity);
        // Saved before the balance moves: a failed write returns here, and the customer does not
        // hold an invoice that is not there. Stock is left alone, so a test that counts it sets
        // the quantity itself.
        ASSERT_TRUE(invoice.Flush());
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        testsupport::AddUnderLock(customers, customer, "Balance", total);
    }

    std::string Value(const LRecordTable& table, const char* id, const char* name) {
        LRecord record;
        if (!table.OpenRecord(record, id)) return "<missing>";
        char text[260];
        record.GetString(name, "", text);
        return text;
    }

    // Every invoice's paid amount is what the payments apply to it, and no payment
    // applies more than its amount: nothing was paid twice or lost.
    void ExpectPaidFromPayments(const std::string& label) {
        LRecordTable payments;
        payments.OpenFolder(profile.dataFolder, "Payments");
        // Filled by the first pass with the sum of all payments per invoice, then compared in the
        // second with each invoice's AmountPaid. The two are stored apart, so a payment applied
        // twice or lost by a kill shows as a difference.
        std::map<std::string, int64_t> applied;
        std::vector<std::string> ids;
        Walk(payments, ids);
        for (const std::string& id : ids) {
            LRecord payment;
            payments.OpenRecord(payment, id.c_str());
            LStringLongTemplate<char> invoices, amounts;
            PaymentPeekInvoiceLists(payment, invoices, amounts, profile);
            LAllocationPairs pairs;
            AllocationListsRead(invoices.GetText() ? invoices.GetText() : "", amounts.GetText() ? amounts.GetText() : "",
                                pairs);
            int64_t sum = 0;
            for (LAllocationPair* pair : pairs) {
                applied[pair->invoiceId] += pair->amount;
                sum += pair->amount;
            }
            // A payment of 150 that puts 100 on one invoice can put at most 50 on others. Less is
            // accepted, so part of a payment may stay unapplied.
            EXPECT_LE(sum, payment.GetInt64("Amount", 0)) << label << " payment " << id;
        }
        ids.clear();
        Walk(*profile.recordedInvoices, ids);
        for (const std::string& id : ids) {
            LRecord invoice;
            profile.recordedInvoices->OpenRecord(invoice, id.c_str());
            // An invoice that no payment names is created in the map with 0, so its AmountPaid
            // must be 0 too.
            EXPECT_EQ(applied[id], invoice.GetInt64("AmountPaid", 0)) << label << " invoice " << id;
        }
    }

    int64_t DocumentPaid(const char* id) {
        LRecord invoice;
        profile.recordedInvoices->OpenRecord(invoice, id);
        return invoice.GetInt64("AmountPaid", 0);
    }

    // Points at the business chosen last by FillBusiness. Its tables are used through pointers
    // after that call, so a loop must make its new business before it touches them.
    LProfile profile;
};

// The stored document is the dividing line. A kill after the intent alone is undone: the draft
// stays and nothing has moved. From the document on, recovery carries the rest through, so an
// invoice ends with a balance of 100, stock 9 and its draft gone. Credit notes take 100 off,
// orders leave the balance alone and imported invoices leave the stock alone.
TEST_F(RecordingIntents, AKillAfterEachStepIsFinishedOrUndoneAtStart) {
    struct Case {
        const char* kind;
        const char* step;
        int64_t balance;  // C1's after recovery
        bool recorded;
        double stock;
    } cases[] = {
        {"invoice", "intent", 0, false, 10},  {"invoice", "document", 100, true, 9},
        {"invoice", "noted", 100, true, 9},   {"invoice", "balance", 100, true, 9},
        {"invoice", "draft", 100, true, 9},   {"invoice", "customer", 100, true, 9},
        {"invoice", "stock", 100, true, 9},   {"import", "document", 100, true, 10},
        {"import", "balance", 100, true, 10}, {"creditnote", "intent", 0, false, 10},
        {"creditnote", "noted", -100, true, 10}, {"creditnote", "balance", -100, true, 10},
        {"creditnote", "draft", -100, true, 10}, {"order", "document", 0, true, 10},
        // A credit note copied from an invoice puts its own line back, once.
        {"returned", "intent", 0, false, 10},   {"returned", "balance", -100, true, 11},
        {"returned", "draft", -100, true, 11},  {"returned", "stock", -100, true, 11},
        {"order", "draft", 0, true, 10},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string label = std::string(c.kind) + " killed after " + c.step;
        std::string folder = NewBusiness("b" + std::to_string(n++));
        int status = 0;
        RunHelper({folder, "-", "record", c.kind, "1", "C1"}, &status,
                  {std::string("ORVANTA_INTENT_KILL_AT=") + c.step});
        ASSERT_EQ(kKilled, status) << label;
        ASSERT_EQ(1, RecordingIntentsRecover(profile, 1000)) << label;
        ExpectConsistent(label);
        bool creditNote = std::string(c.kind) == "creditnote" || std::string(c.kind) == "returned";
        const LRecordTable& recorded = creditNote                         ? *profile.creditNotes
                                       : std::string(c.kind) == "order" ? *profile.recordedOrders
                                                                        : *profile.recordedInvoices;
        const LRecordTable& drafts = creditNote                         ? *profile.draftCreditNotes
                                     : std::string(c.kind) == "order" ? *profile.draftOrders
                                                                      : *profile.draftInvoices;
        // Read together, these say the document exists once: killed after the intent there are 0
        // recorded and 1 draft, later 1 and 0. Both at 1 would be a duplicate, both at 0 a lost
        // document.
        EXPECT_EQ(c.recorded ? 1 : 0, Count(recorded)) << label;
        EXPECT_EQ(c.recorded ? 0 : 1, Count(drafts)) << label;
        EXPECT_EQ(c.balance, Balance("C1")) << label;
        EXPECT_DOUBLE_EQ(c.stock, Stock()) << label;
        if (c.recorded && std::string(c.kind) == "invoice") {
            std::vector<std::string> ids;
            Walk(recorded, ids);
            LRecord invoice;
            recorded.OpenRecord(invoice, ids[0].c_str());
            // Read with a default of 1, so a recorded invoice whose flag is missing fails as well
            // as one still marked a draft.
            EXPECT_EQ(0, invoice.GetInt("IsDraft", 1)) << label;
        }
        // A second start finds nothing more to do and moves nothing again.
        EXPECT_EQ(0, RecordingIntentsRecover(profile, 1000)) << label;
        EXPECT_EQ(c.balance, Balance("C1")) << label;
        EXPECT_DOUBLE_EQ(c.stock, Stock()) << label;
    }
}

// Both rounds use one business and the same ids. With the draft, the empty document is filled from
// it, the customer gains 500 and the draft goes; without it nothing can fill the document, so it
// is removed and the balance stays 0.
TEST_F(RecordingIntents, AnEmptyDocumentOfAnOlderProgramIsMendedFromItsDraftOrRemoved) {
    NewBusiness("b");
    for (bool withDraft : {true, false}) {
        LRecord draft;
        profile.draftInvoices->OpenOrCreateRecord(draft, "DFT1");
        draft.SetString("Customer", "C1");
        draft.SetString("Total", "500");
        draft.SetString("Memo", "m");
        draft.Flush();
        LRecord empty;
        profile.recordedInvoices->BindRecord(empty, "INV-5069");
        profile.recordedInvoices->WriteRecord(empty);
        // The intent a killed process left: a record of the intents' folder, no lock held.
        LRecordTable intents;
        intents.OpenFolder(profile.dataFolder, ".Intents");
        LRecord left;
        intents.OpenOrCreateRecord(left, "1-0-0");
        char digest[33];
        // Taken after the draft's last field is set, so the digest belongs to the draft as it was
        // saved. A field changed later would no longer match it.
        RecordingIntentDigest(draft, digest);
        left.SetString(kIntentKind, "Invoice");
        left.SetString(kIntentDraft, "DFT1");
        left.SetString(kIntentDraftDigest, digest);
        left.SetString(kIntentCustomer, "C1");
        left.SetString(kIntentDocument, "INV-5069");
        ASSERT_TRUE(left.Flush());
        left.Reset();
        draft.Reset();
        if (!withDraft) profile.draftInvoices->DeleteRecord("DFT1");

        ASSERT_EQ(1, RecordingIntentsRecover(profile, 1000));
        ExpectConsistent(withDraft ? "with draft" : "without draft");
        LRecord invoice;
        if (withDraft) {
            ASSERT_TRUE(profile.recordedInvoices->OpenRecord(invoice, "INV-5069"));
            EXPECT_EQ(500, invoice.GetInt64("Total", 0));
            EXPECT_EQ(500, Balance("C1"));
            EXPECT_FALSE(profile.draftInvoices->RecordExists("DFT1"));
            // Puts the business back for the second round: the invoice is deleted and the 500
            // taken out of C1 again, or the round without a draft would find both and its expected
            // 0 could not hold.
            profile.recordedInvoices->DeleteRecord("INV-5069");
            LRecordTable customers;
            customers.OpenFolder(profile.dataFolder, "Customers");
            customers.UpdateRecordWith("C1", [](LRecord& c) {
                c.SetString("Balance", "0");
                return true;
            });
        } else {
            EXPECT_FALSE(profile.recordedInvoices->RecordExists("INV-5069"));
            EXPECT_EQ(0, Balance("C1"));
        }
    }
}

// A recorded invoice saved with a new total, killed before its customer moved: the
// customer's balance is recomputed at the next start.
TEST_F(RecordingIntents, AChangeOfTotalLeftHalfDoneIsRecomputed) {
    NewBusiness("b");
    LRecord invoice;
    profile.recordedInvoices->OpenOrCreateRecord(invoice, "I1");
    invoice.SetString("Customer", "C1");
    invoice.SetString("Total", "700");
    ASSERT_TRUE(invoice.Flush());
    LRecordTable intents;
    intents.OpenFolder(profile.dataFolder, ".Intents");
    LRecord left;
    intents.OpenOrCreateRecord(left, "1-0-0");
    // This kind names a customer and no document, so there is no recording to repeat: recovery
    // works the balance out from the documents, 0 + 700.
    left.SetString(kIntentKind, kIntentKindBalance);
    left.SetString(kIntentCustomer, "C1");
    ASSERT_TRUE(left.Flush());
    left.Reset();
    ASSERT_EQ(1, RecordingIntentsRecover(profile, 1000));
    EXPECT_EQ(700, Balance("C1"));
    ExpectConsistent("balance");
}

// While the intent is live, recovery answers -1, which differs from the 0 for nothing to do, so
// being kept out can be told apart. After Finish the answer is 0, not 1, because a finished
// recording leaves no intent behind.
TEST_F(RecordingIntents, ARecordingInFlightKeepsRecoveryOut) {
    NewBusiness("b");
    LRecord values;
    values.SetString(kIntentKind, "Invoice");
    LRecordingIntent intent;
    ASSERT_TRUE(intent.Begin(profile.dataFolder, values));
    EXPECT_EQ(-1, RecordingIntentsRecover(profile, 50));
    intent.Finish();
    EXPECT_EQ(0, RecordingIntentsRecover(profile, 50));
}

// One business serves all ten rounds, so later rounds record on top of what earlier kills and
// recoveries left. The helpers share customers and so move the same balances at once. No totals
// are expected, as the kills fall anywhere; the data is compared with itself.
TEST_F(RecordingIntents, ConcurrentRecordingsKilledAtRandomPointsLeaveConsistentData) {
    std::string folder = NewBusiness("b");
    for (int round = 0; round < 10; round++) {
        // Seeded by the round, 1 for round 0 and 7920 for round 1, so a failing round draws the
        // same numbers again. How the processes interleave still differs from run to run.
        std::mt19937 random(unsigned(round) * 7919u + 1);
        std::string label = "round " + std::to_string(round);
        int killAfter = int(random() % 30) + 1;
        std::vector<Helper> helpers = {
            StartHelper({folder, "-", "record", "invoice", "40", "C1", "C2", "C3"}),
            StartHelper({folder, "-", "record", "import", "40", "C2", "C3", "C1"}),
            StartHelper({folder, "-", "record", "creditnote", "40", "C3", "C1"},
                        {"ORVANTA_INTENT_KILL_AFTER=" + std::to_string(killAfter)}),
        };
        // The first two are killed from outside once they recorded a few documents,
        // wherever they are then.
        for (int h = 0; h < 2; h++) {
            int lines = int(random() % 4) + 1;
            for (int i = 0; i < lines; i++) ReadLine(helpers[size_t(h)]);
            kill(helpers[size_t(h)].pid, SIGKILL);
        }
        // All helpers must be gone first, since a recording still in flight keeps recovery out
        // with -1. How many intents the kills left varies, so any count from 0 up is accepted.
        for (Helper& helper : helpers) FinishHelper(helper);
        ASSERT_GE(RecordingIntentsRecover(profile, 5000), 0) << label;
        ExpectConsistent(label);
    }
}

// The invoice window saving a recorded invoice with another customer, total and
// quantity, killed after each step.
TEST_F(RecordingIntents, AChangedRecordedInvoiceKilledAfterEachStepKeepsBalancesWithItsDocuments) {
    // Undone after the intent and kept from the document on, but unlike a first recording, stock
    // moves just when the kill comes after its step. One unit goes back and three are taken, so 9
    // becomes 9 + 1 - 3 = 7, while a kill before that leaves 9.
    struct Case {
        const char* step;  // "" runs to the end
        const char* customer;
        double stock;
    } cases[] = {{"intent", "C1", 9}, {"document", "C2", 9}, {"balance", "C2", 9}, {"stock", "C2", 7}, {"", "C2", 7}};
    int n = 0;
    for (const Case& c : cases) {
        std::string label = std::string("killed after ") + (c.step[0] ? c.step : "nothing");
        std::string folder = NewBusiness("b" + std::to_string(n++));
        PutInvoice("I1", "C1", 100, 1);
        LRecordTable items;
        items.OpenFolder(profile.dataFolder, "Items");
        // PutInvoice moves the balance but not the stock, so the unit on the invoice is taken
        // here: 10 - 1 = 9. The comma drops SetString's result and the lambda returns true.
        items.UpdateRecordWith("A", [](LRecord& item) { return item.SetString("Quantity", "9"), true; });
        int status = 0;
        std::vector<std::string> env;
        if (c.step[0]) env.push_back(std::string("ORVANTA_INTENT_KILL_AT=") + c.step);
        RunHelper({folder, "-", "change", "I1", "C2", "250", "3"}, &status, env);
        ASSERT_EQ(c.step[0] ? kKilled : 0, status) << label;
        ASSERT_EQ(c.step[0] ? 1 : 0, RecordingIntentsRecover(profile, 1000)) << label;
        ExpectConsistent(label);
        bool changed = std::string(c.customer) == "C2";
        EXPECT_EQ(c.customer, Value(*profile.recordedInvoices, "I1", "Customer")) << label;
        EXPECT_EQ(changed ? 0 : 100, Balance("C1")) << label;
        EXPECT_EQ(changed ? 250 : 0, Balance("C2")) << label;
        // Stock moved by the old and new lines together or not at all.
        EXPECT_DOUBLE_EQ(c.stock, Stock()) << label;
    }
}

// The order window saving a recorded order with another quantity, killed after each
// step: the order stands whole, its stock moved by the old and new lines together or
// not at all, and never twice.
TEST_F(RecordingIntents, AChangedRecordedOrderKilledAfterEachStepMovesStockOnceOrNotAtAll) {
    // The quantity follows the document and the stock its own step: killed between them, the order
    // says 3 while stock stays at 9. Once the stock step is reached it is 9 + 1 - 3 = 7. An order
    // moves no balance, so none is listed.
    struct Case {
        const char* step;  // "" runs to the end
        double quantity;
        double stock;
    } cases[] = {{"intent", 1, 9}, {"document", 3, 9}, {"stock", 3, 7}, {"", 3, 7}};
    int n = 0;
    for (const Case& c : cases) {
        std::string label = std::string("killed after ") + (c.step[0] ? c.step : "nothing");
        std::string folder = NewBusiness("o" + std::to_string(n++));
        LRecord order;
        profile.recordedOrders->OpenOrCreateRecord(order, "O1");
        order.SetString("Customer", "C1");
        order.SetString("Date", "2024-03-01");
        order.SetString("IsDraft", "0");
        order.SetString("ItemCount", "1");
        order.SetString("Item1Code", "A");
        order.SetDouble("Item1Qty", 1);
        ASSERT_TRUE(order.Flush());
        order.Reset();
        LRecordTable items;
        items.OpenFolder(profile.dataFolder, "Items");
        items.UpdateRecordWith("A", [](LRecord& item) { return item.SetString("Quantity", "9"), true; });
        int status = 0;
        std::vector<std::string> env;
        if (c.step[0]) env.push_back(std::string("ORVANTA_INTENT_KILL_AT=") + c.step);
        RunHelper({folder, "-", "changeorder", "O1", "3"}, &status, env);
        ASSERT_EQ(c.step[0] ? kKilled : 0, status) << label;
        ASSERT_EQ(c.step[0] ? 1 : 0, RecordingIntentsRecover(profile, 1000)) << label;
        // A second start finds nothing left to move.
        ASSERT_EQ(0, RecordingIntentsRecover(profile, 1000)) << label;
        ExpectConsistent(label);
        EXPECT_EQ("C1", Value(*profile.recordedOrders, "O1", "Customer")) << label;
        EXPECT_DOUBLE_EQ(c.quantity, atof(Value(*profile.recordedOrders, "O1", "Item1Qty").c_str())) << label;
        EXPECT_DOUBLE_EQ(c.stock, Stock()) << label;
    }
}

TEST_F(RecordingIntents, APaymentKilledAfterEachStepIsAppliedOnceOrNotAtAll) {
    // Three actions share the table: a new payment, one recorded again with another amount and one
    // deleted. The last two need a stored payment to work on, so every case with remove also sets
    // rerecord, which makes that payment first.
    struct Case {
        const char* step;
        bool rerecord;  // a stored payment of 150 re-recorded as 250
        bool remove = false;  // the stored payment deleted instead
    } cases[] = {{"intent", false},  {"document", false}, {"noted", false},   {"invoices", false},
                 {"payment", false}, {"balance", false},  {"document", true}, {"undone", true},
                 {"invoices", true}, {"payment", true},   {"balance", true},  {"intent", true, true},
                 {"balance", true, true}, {"invoices", true, true}, {"deleted", true, true}};
    int n = 0;
    for (const Case& c : cases) {
        std::string label = std::string(c.remove ? "deleted" : c.rerecord ? "re-recorded" : "new") + ", killed after " +
                            c.step;
        std::string folder = NewBusiness("p" + std::to_string(n++));
        PutInvoice("I1", "C1", 100, 1);
        PutInvoice("I2", "C1", 200, 1);
        std::vector<std::string> args = {folder, "-", "pay", "150", "C1"};
        if (c.rerecord) {
            int status = 0;
            std::string id = RunHelper(args, &status);
            ASSERT_EQ(0, status) << label;
            // The helper prints the stored payment's id; the text up to the line break is taken,
            // or all of it if there is none. A deletion then replaces the arguments just set.
            args = {folder, "-", "pay", "250", "C1", id.substr(0, id.find('\n'))};
            if (c.remove) args = {folder, "-", "unpay", id.substr(0, id.find('\n'))};
        }
        int status = 0;
        RunHelper(args, &status, {std::string("ORVANTA_INTENT_KILL_AT=") + c.step});
        ASSERT_EQ(kKilled, status) << label;
        ASSERT_EQ(1, RecordingIntentsRecover(profile, 1000)) << label;
        ExpectConsistent(label);
        ExpectPaidFromPayments(label);
        // C1 owes 100 + 200 = 300, so 150 is left after a new payment of 150 and 50 after the one
        // changed to 250. Were the old 150 not taken back first, it would be 300 - 400 = -100.
        // Other steps rest on the checks above.
        if (std::string(c.step) == "balance" && !c.remove) {
            // Written whole before the kill: the payment stands as recorded.
            EXPECT_EQ(c.rerecord ? 50 : 150, Balance("C1")) << label;
            EXPECT_EQ(100, DocumentPaid("I1")) << label;
        }
        EXPECT_EQ(0, RecordingIntentsRecover(profile, 1000)) << label;
    }
}

// A recurring run killed at each of its steps, then a start and the next run: each due
// run has its invoice once. One run due is made on its own, several as one batch (of
// commits of eight records with a low limit of open files, cut between them too).
TEST_F(RecordingIntents, ARecurringRunKilledAnywhereMakesEachDueInvoiceOnce) {
    struct Case {
        const char* now;
        std::string kill;
    };
    std::vector<Case> cases;
    for (const char* step : {"intent", "document", "noted", "balance", "stock", "claim"})
        cases.push_back({"2024-02-05", std::string("ORVANTA_INTENT_KILL_AT=") + step});
    // By 20 April twelve weekly runs are due, 1 February to 18 April, and go as one batch; on 5
    // February it is the single run of 1 February. The batch has a step of its own for the
    // numbers.
    for (const char* step : {"intent", "numbers", "documents", "balance", "stock", "claim"})
        cases.push_back({"2024-04-20", std::string("ORVANTA_INTENT_KILL_AT=") + step});
    for (int save : {4, 6, 9, 12, 14, 17}) cases.push_back({"2024-04-20", "ORVANTA_RECORDS_KILL_AT_SAVE=" + std::to_string(save)});
    int n = 0;
    for (const Case& c : cases) {
        std::string label = std::string(c.now) + " " + c.kill;
        std::string folder = NewBusiness("r" + std::to_string(n++));
        LRecord recurring;
        profile.recurringInvoices->OpenOrCreateRecord(recurring, "RCR1");
        recurring.SetString("Customer", "C1");
        recurring.SetString("ItemCount", "1");
        recurring.SetString("Item1Code", "A");
        recurring.SetDouble("Item1Qty", 0.5);
        recurring.SetInt64("Item1UnitValue", 1000);
        recurring.SetString("RecurStart", "2024-01-25");
        // The last run equals the start, so the first one due is a week later, 1 February. An
        // interval of 0 is the weekly one, as the expected dates below show.
        recurring.SetString("RecurLast", "2024-01-25");
        recurring.SetInt("RecurInterval", 0);
        ASSERT_TRUE(recurring.Flush());
        recurring.Reset();
        time_t now = 0;
        LDateFromText(now, c.now);
        std::vector<std::string> env = {c.kill, "ORVANTA_RECORDS_FILES=128"};
        int status = 0;
        RunHelper({folder, "-", "recur", "RCR1", std::to_string(now)}, &status, env);
        ASSERT_EQ(kKilled, status) << label;
        ASSERT_LE(RecordingIntentsRecover(profile, 1000), 1) << label;
        // The same clock again, now without a kill: no further run has come due, so this one may
        // make what the kill prevented and nothing besides.
        RunHelper({folder, "-", "recur", "RCR1", std::to_string(now)}, &status);
        ASSERT_EQ(0, status) << label;
        ExpectConsistent(label);
        std::vector<std::string> ids;
        Walk(*profile.recordedInvoices, ids);
        // Multisets, so an invoice made twice for one date counts twice and differs from the
        // expected dates; a set would hide it.
        std::multiset<std::string> dates, due;
        for (const std::string& id : ids) {
            dates.insert(Value(*profile.recordedInvoices, id.c_str(), "Date"));
            EXPECT_EQ("550", Value(*profile.recordedInvoices, id.c_str(), "Total")) << label;
        }
        // Weekly from 25 January: every Thursday up to the clock's date.
        time_t run = 0;
        LDateFromText(run, "2024-02-01");
        for (; run <= now; run += 7 * 86400) {
            char date[32];
            LDateToText(run, date);
            due.insert(date);
        }
        EXPECT_EQ(due, dates) << label;
        // The texts sort as their dates do, so the last one is the latest run due, and RecurLast
        // must have reached it although the first attempt was cut short.
        EXPECT_EQ(*due.rbegin(), Value(*profile.recurringInvoices, "RCR1", "RecurLast")) << label;
        // Twelve runs give 12 * 550 = 6600 and stock 10 - 12 * 0.5 = 4; a single one gives 550 and
        // 9.5.
        EXPECT_EQ(int64_t(550 * due.size()), Balance("C1")) << label;
        EXPECT_DOUBLE_EQ(10 - 0.5 * double(due.size()), Stock()) << label;
    }
}

// New invoices recorded as one batch (an import's), killed after each step: after a
// start every invoice is there or not, its customer's balance holds it and its stock
// left once.
TEST_F(RecordingIntents, ABatchOfNewInvoicesKilledAfterEachStepIsKeptWhole) {
    struct Case {
        const char* step;
        int recorded;
    } cases[] = {{"intent", 0}, {"numbers", 0}, {"documents", 6}, {"balance", 6}, {"stock", 6}};
    int n = 0;
    for (const Case& c : cases) {
        std::string label = std::string("killed after ") + c.step;
        std::string folder = NewBusiness("n" + std::to_string(n++));
        int status = 0;
        RunHelper({folder, "-", "batch", "6", "C1", "C2", "C3"}, &status,
                  {std::string("ORVANTA_INTENT_KILL_AT=") + c.step});
        ASSERT_EQ(kKilled, status) << label;
        ASSERT_EQ(1, RecordingIntentsRecover(profile, 1000)) << label;
        ExpectConsistent(label);
        EXPECT_EQ(c.recorded, Count(*profile.recordedInvoices)) << label;
        // The customers take turns and the totals rise by one from 100, so C1 has the first and
        // the fourth invoice, 100 + 103. The sixth is 105. Each sells one unit, leaving 10 - 6 =
        // 4.
        EXPECT_EQ(c.recorded ? 100 + 103 : 0, Balance("C1")) << label;
        EXPECT_DOUBLE_EQ(10 - c.recorded, Stock()) << label;
        if (c.recorded) EXPECT_EQ("105", Value(*profile.recordedInvoices, "10005", "Total")) << label;
        EXPECT_EQ(0, RecordingIntentsRecover(profile, 1000)) << label;
        EXPECT_DOUBLE_EQ(10 - c.recorded, Stock()) << label;
    }
}

// A cash sale killed after each step: after a start the sale is there whole (paid by
// its payment, stock taken once) or not at all, and the quick-sale customer's balance
// is what its documents give.
TEST_F(RecordingIntents, ACashSaleKilledAfterEachStepIsWholeOrAbsent) {
    // The sale stands once its document is stored, but it counts as paid just when the kill comes
    // after the payment was applied; before that it stays recorded and unpaid. Stock is 9 in both,
    // since recovery takes the unit if the kill came first.
    struct Case {
        const char* step;
        bool recorded;
        bool paid;
    } cases[] = {{"intent", false, false}, {"document", true, false}, {"balance", true, false},
                 {"applied", true, true},  {"payment", true, true},  {"stock", true, true}};
    int n = 0;
    for (const Case& c : cases) {
        std::string label = std::string("killed after ") + c.step;
        std::string folder = NewBusiness("s" + std::to_string(n++));
        int status = 0;
        RunHelper({folder, "-", "cashsale"}, &status, {std::string("ORVANTA_INTENT_KILL_AT=") + c.step});
        ASSERT_EQ(kKilled, status) << label;
        ASSERT_EQ(1, RecordingIntentsRecover(profile, 1000)) << label;
        ExpectConsistent(label);
        ExpectPaidFromPayments(label);
        ASSERT_EQ(c.recorded ? 1 : 0, Count(*profile.recordedInvoices)) << label;
        EXPECT_DOUBLE_EQ(c.recorded ? 9 : 10, Stock()) << label;
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord quick;
        // This customer is not among the three ExpectConsistent looks at, so its balance is
        // compared here. A sale undone at the intent may leave no such customer, so it is checked
        // if it opens.
        if (customers.OpenRecord(quick, kQuickSaleCustomer))
            EXPECT_EQ(CustomerComputeStoredBalance(profile, quick), quick.GetInt64("Balance", 0)) << label;
        if (c.recorded) {
            std::vector<std::string> ids;
            Walk(*profile.recordedInvoices, ids);
            std::string total = Value(*profile.recordedInvoices, ids[0].c_str(), "Total");
            EXPECT_EQ(c.paid ? total : "0", Value(*profile.recordedInvoices, ids[0].c_str(), "AmountPaid")) << label;
        }
    }
}

// A running program's watch finishes what a killed process left, without a start, and
// never an intent whose owner still lives: the owner's lock tells them apart.
TEST_F(RecordingIntents, ARunningProgramFinishesAnIntentOnlyOnceItsOwnerDied) {
    // The watch looks at the businesses of the installation: this one is the default.
    FillBusiness(LSharedFolderPathCached());
    LRecord invoice;
    profile.recordedInvoices->OpenOrCreateRecord(invoice, "I1");
    invoice.SetString("Customer", "C1");
    invoice.SetString("Total", "700");
    ASSERT_TRUE(invoice.Flush());
    invoice.Reset();
    // The pipe carries one byte once the owner has begun its intent. Without that wait the checks
    // could run before there is an intent, and 0 recovered would prove nothing.
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    // Buffered output is written out first, or the child would carry a copy of it.
    fflush(nullptr);
    pid_t owner = fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        // Begun and never finished, as a recording between its steps.
        LRecord planned;
        planned.SetString(kIntentKind, kIntentKindBalance);
        planned.SetString(kIntentCustomer, "C1");
        LRecordingIntent intent;
        char begun = intent.Begin(profile.dataFolder, planned) ? '1' : '0';
        if (write(ready[1], &begun, 1) != 1) _exit(1);
        // Stays alive with the intent open. The loop is needed because pause returns after a
        // handled signal; the intent's destructor is not reached.
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies before writing makes the read return 0
    // instead of waiting for good.
    close(ready[1]);
    char begun = 0;
    ASSERT_EQ(1, read(ready[0], &begun, 1));
    close(ready[0]);
    ASSERT_EQ('1', begun);
    EXPECT_TRUE(RecordingIntentsLeft(profile.dataFolder));
    EXPECT_EQ(0, RecordingIntentsRecoverLeftAll(50)) << "the owner lives";
    EXPECT_TRUE(RecordingIntentsLeft(profile.dataFolder));
    EXPECT_EQ(0, Balance("C1"));

    kill(owner, SIGKILL);
    // Reaped before recovery runs, so the owner has really ended and its lock is released; kill by
    // itself does not wait for that.
    ASSERT_EQ(owner, waitpid(owner, nullptr, 0));
    EXPECT_EQ(1, RecordingIntentsRecoverLeftAll(1000));
    EXPECT_FALSE(RecordingIntentsLeft(profile.dataFolder));
    EXPECT_EQ(700, Balance("C1"));
    ExpectConsistent("finished by the watch");
}

}  // namespace
