// Recordings killed part way: the helper process records documents and is killed after
// a named step (or at random points while several record at once); the next start's
// recovery must leave every balance equal to its documents, no empty recorded document,
// no draft beside its recorded document, and stock moved at most once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <random>
#include <set>
#include <string>

#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "app/records/RecordingIntents.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

using recordstest::FinishHelper;
using recordstest::Helper;
using recordstest::ReadLine;
using recordstest::RunHelper;
using recordstest::StartHelper;

constexpr int kKilled = 128 + SIGKILL;

class RecordingIntents : public recordstest::StoreTest {
protected:
    // A business of its own in a sub-folder, with customers C1..C3 and a stocked item.
    std::string NewBusiness(const std::string& name) {
        std::string folder = Folder() + "/" + name;
        mkdir(folder.c_str(), 0700);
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
        return folder;
    }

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
            EXPECT_EQ(customer.GetInt64("OpeningBalance", 0) + CustomerComputeStoredBalance(profile, customer),
                      customer.GetInt64("Balance", 0))
                << label << " customer " << id;
        }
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
        LRecordTable intents;
        intents.OpenFolder(profile.dataFolder, ".Intents");
        EXPECT_EQ(0, Count(intents)) << label;
    }

    LProfile profile;
};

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
        const LRecordTable& recorded = std::string(c.kind) == "creditnote" ? *profile.creditNotes
                                       : std::string(c.kind) == "order"    ? *profile.recordedOrders
                                                                           : *profile.recordedInvoices;
        const LRecordTable& drafts = std::string(c.kind) == "creditnote" ? *profile.draftCreditNotes
                                     : std::string(c.kind) == "order"    ? *profile.draftOrders
                                                                         : *profile.draftInvoices;
        EXPECT_EQ(c.recorded ? 1 : 0, Count(recorded)) << label;
        EXPECT_EQ(c.recorded ? 0 : 1, Count(drafts)) << label;
        EXPECT_EQ(c.balance, Balance("C1")) << label;
        EXPECT_DOUBLE_EQ(c.stock, Stock()) << label;
        if (c.recorded && std::string(c.kind) == "invoice") {
            std::vector<std::string> ids;
            Walk(recorded, ids);
            LRecord invoice;
            recorded.OpenRecord(invoice, ids[0].c_str());
            EXPECT_EQ(0, invoice.GetInt("IsDraft", 1)) << label;
        }
        // A second start finds nothing more to do and moves nothing again.
        EXPECT_EQ(0, RecordingIntentsRecover(profile, 1000)) << label;
        EXPECT_EQ(c.balance, Balance("C1")) << label;
        EXPECT_DOUBLE_EQ(c.stock, Stock()) << label;
    }
}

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
    left.SetString(kIntentKind, kIntentKindBalance);
    left.SetString(kIntentCustomer, "C1");
    ASSERT_TRUE(left.Flush());
    left.Reset();
    ASSERT_EQ(1, RecordingIntentsRecover(profile, 1000));
    EXPECT_EQ(700, Balance("C1"));
    ExpectConsistent("balance");
}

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

TEST_F(RecordingIntents, ConcurrentRecordingsKilledAtRandomPointsLeaveConsistentData) {
    std::string folder = NewBusiness("b");
    for (int round = 0; round < 10; round++) {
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
        for (Helper& helper : helpers) FinishHelper(helper);
        ASSERT_GE(RecordingIntentsRecover(profile, 5000), 0) << label;
        ExpectConsistent(label);
    }
}

}  // namespace
