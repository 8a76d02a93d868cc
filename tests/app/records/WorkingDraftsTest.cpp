// The browser editors' working drafts: what marks one (and what older drafts read as),
// who may drop one and where, and that every document made from one (recorded, copied
// over a stored one, recovered after a kill) is the user's own, without the mark.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceRecording.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/RecordingIntents.h"
#include "app/records/WorkingDrafts.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

constexpr const char* kMine = "0123456789abcdef0123456789abcdef";
constexpr const char* kTheirs = "fedcba9876543210fedcba9876543210";

class WorkingDrafts : public recordstest::StoreTest {
protected:
    void Put(const LRecordTable* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecord record;
        table->OpenOrCreateRecord(record, id);
        for (const auto& [name, value] : values) record.SetString(name, value);
    }
    std::string Get(const LRecordTable* table, const char* id, const char* key) {
        return recordstest::StoredValue(table, id, key);
    }
    void SetDraftCounter(const char* value) {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        Put(&misc, "Invoice", {{"DraftNumber", value}});
    }
    LProfile profile;
};

TEST_F(WorkingDrafts, OnlyAMarkedDraftIsAWorkingDraft) {
    Put(profile.draftInvoices, "DFT1", {{"Customer", "A"}, {kWorkingDraftKey, kMine}});
    Put(profile.draftInvoices, "DFT2", {{"Customer", "B"}, {"IsDraft", "1"}});  // stored before the mark existed
    Put(profile.draftInvoices, "DFT3", {{"Customer", "C"}, {kWorkingDraftKey, ""}});
    struct Case {
        const char* id;
        bool working;
    } const cases[] = {{"DFT1", true}, {"DFT2", false}, {"DFT3", false}};
    for (const Case& c : cases) {
        LRecord draft;
        ASSERT_TRUE(profile.draftInvoices->OpenRecord(draft, c.id));
        EXPECT_EQ(DocumentIsWorkingDraft(draft), c.working) << c.id;
        char path[PATH_MAX];
        ASSERT_TRUE(profile.draftInvoices->GetRecordPath(path, c.id));
        EXPECT_TRUE(DocumentPathIsDraftFile(path)) << c.id;
        EXPECT_EQ(DocumentTextIsWorkingDraft(testsupport::ReadFile(path).c_str()), c.working) << c.id;
    }
    // Only a drafts table's files are asked: a document elsewhere is never one.
    Put(profile.recordedInvoices, "10000", {{kWorkingDraftKey, kMine}});
    char path[PATH_MAX];
    ASSERT_TRUE(profile.recordedInvoices->GetRecordPath(path, "10000"));
    EXPECT_FALSE(DocumentPathIsDraftFile(path));

    EXPECT_TRUE(DraftTableHasSavedDraft(*profile.draftInvoices));
    Put(profile.draftQuotes, "DFT1", {{kWorkingDraftKey, kMine}});
    EXPECT_FALSE(DraftTableHasSavedDraft(*profile.draftQuotes)) << "a working draft is no draft of the business";
    EXPECT_FALSE(DraftTableHasSavedDraft(*profile.draftOrders));
}

// Draft numbers are counted per business: the session's DFT5 of one business and a
// saved DFT5 of another are two documents, and only the session's own copy goes.
TEST_F(WorkingDrafts, ADropTakesOnlyTheSessionsCopyInItsBusiness) {
    std::string other = Folder() + "/B";
    mkdir(other.c_str(), 0700);
    LRecordTable otherDrafts;
    otherDrafts.OpenFolder(other.c_str(), "InvoicesDrafts");
    Put(&otherDrafts, "DFT5", {{"Customer", "B社の大事な下書き4"}});
    Put(profile.draftInvoices, "DFT5", {{"Customer", "A"}, {kWorkingDraftKey, kMine}});
    Put(profile.draftInvoices, "DFT4", {{"Customer", "saved"}});
    SetDraftCounter("6");

    EXPECT_FALSE(DocumentDropWorkingDraft(other.c_str(), kKindInvoice, "DFT5", kMine)) << "B's is a saved draft";
    EXPECT_FALSE(DocumentDropWorkingDraft(profile.dataFolder, kKindInvoice, "DFT5", kTheirs)) << "another session's";
    EXPECT_FALSE(DocumentDropWorkingDraft(profile.dataFolder, kKindOrder, "DFT5", kMine)) << "another kind";
    EXPECT_FALSE(DocumentDropWorkingDraft(profile.dataFolder, kKindInvoice, "DFT4", kMine));
    EXPECT_TRUE(DocumentDropWorkingDraft(profile.dataFolder, kKindInvoice, "DFT5", kMine));
    EXPECT_FALSE(profile.draftInvoices->RecordExists("DFT5"));
    EXPECT_EQ(Get(&otherDrafts, "DFT5", "Customer"), "B社の大事な下書き4");
    EXPECT_TRUE(profile.draftInvoices->RecordExists("DFT4"));
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    EXPECT_EQ(Get(&misc, "Invoice", "DraftNumber"), "5") << "its number is handed back";

    // A walk drops the copies of the sessions it is told to, of every kind.
    Put(profile.draftInvoices, "DFT6", {{kWorkingDraftKey, kMine}});
    Put(profile.draftOrders, "DFT6", {{kWorkingDraftKey, kMine}});
    Put(profile.draftQuotes, "DFT6", {{kWorkingDraftKey, kTheirs}});
    auto mine = [](const char* tag, void*) { return strcmp(tag, kMine) == 0; };
    EXPECT_EQ(DocumentDropWorkingDraftsIn(profile.dataFolder, mine, nullptr), 2);
    EXPECT_FALSE(profile.draftInvoices->RecordExists("DFT6"));
    EXPECT_FALSE(profile.draftOrders->RecordExists("DFT6"));
    EXPECT_TRUE(profile.draftQuotes->RecordExists("DFT6"));
    EXPECT_TRUE(profile.draftInvoices->RecordExists("DFT4"));
}

// Whatever a working draft becomes is the user's: the recorded invoice and order, and a
// stored document it replaces, carry no mark; recovery still knows the recorded
// document for its draft.
TEST_F(WorkingDrafts, DocumentsMadeFromOneAreTheUsers) {
    Put(profile.draftInvoices, "DFT1", {{"Customer", "A"}, {"IsDraft", "1"}, {kWorkingDraftKey, kMine}});
    char id[260] = "DFT1";
    ASSERT_EQ(InvoiceRecordWorkingDraft(profile, id, nullptr, -1, false), LRecordOutcome::kDone);
    EXPECT_EQ(Get(profile.recordedInvoices, id, kWorkingDraftKey), "<none>");
    EXPECT_EQ(Get(profile.recordedInvoices, id, "Customer"), "A");

    Put(profile.draftOrders, "DFT1", {{"Customer", "B"}, {kWorkingDraftKey, kMine}});
    char order[260] = "DFT1";
    ASSERT_TRUE(OrderRecordDraft(profile, order, false));
    EXPECT_EQ(Get(profile.recordedOrders, order, kWorkingDraftKey), "<none>");

    Put(profile.recordedQuotes, "Q1", {{"Customer", "C"}});
    Put(profile.draftQuotes, "DFT1", {{"Customer", "D"}, {kWorkingDraftKey, kMine}});
    LRecord working, stored, before;
    ASSERT_TRUE(profile.draftQuotes->OpenRecord(working, "DFT1"));
    ASSERT_TRUE(profile.recordedQuotes->OpenRecord(stored, "Q1"));
    char digest[33];
    RecordingIntentDigest(stored, digest);
    stored.Reset();
    EXPECT_EQ(DocumentReplaceIfUnchanged(*profile.recordedQuotes, "Q1", working, nullptr, RecordingIntentDigest, digest,
                                         nullptr, before),
              LRecordOutcome::kDone);
    EXPECT_EQ(Get(profile.recordedQuotes, "Q1", "Customer"), "D");
    EXPECT_EQ(Get(profile.recordedQuotes, "Q1", kWorkingDraftKey), "<none>");

    LRecord copy;
    copy.CopyValuesFrom(working);
    DocumentUnmarkWorkingDraft(copy);
    char withMark[33], without[33];
    RecordingIntentDigest(working, withMark);
    RecordingIntentDigest(copy, without);
    EXPECT_STREQ(withMark, without);
}

// An order an editor is still making from a quote is nobody's order: removing the only
// real one sets the quote back.
TEST_F(WorkingDrafts, AnUnsavedOrderDoesNotCountAsTheQuotesOrder) {
    Put(profile.recordedQuotes, "Q1", {{"Status", "1"}});
    Put(profile.recordedOrders, "10000", {{"QuoteNumber", "Q1"}});
    Put(profile.draftOrders, "DFT1", {{"QuoteNumber", "Q1"}, {kWorkingDraftKey, kMine}});
    ProfileDeleteOrder(profile, "10000");
    EXPECT_EQ(Get(profile.recordedQuotes, "Q1", "Status"), "0");
}

}  // namespace
