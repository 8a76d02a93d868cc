// Document numbers: counters, prefixes, taken numbers, draft and recurring ids, the
// device prefix, and two processes numbering at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "app/records/RecordsUserSettings.h"
#include "app/records/MemoryUserSettings.h"
#include "support/TempDir.h"

namespace {

// Runs the numbering rules against record tables in a temporary folder, with settings held in a
// map and the sync state supplied by a flag. The Invoice record of the Misc table carries the
// counters, each holding the next number to try. A test seeds that record or marks ids as taken,
// asks for an id, then reads the tables back. The map and the flag are process-wide, so SetUp
// resets both before each test.
std::map<std::string, std::string>& g_settings = testsupport::MemoryUserSettings();
bool g_syncActive = false;
constexpr auto ReadSetting = testsupport::MemoryUserSettingsRead;
constexpr auto WriteSetting = testsupport::MemoryUserSettingsWrite;

class NumberingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_settings.clear();
        g_syncActive = false;
        RecordsSetUserSettingsAccess(ReadSetting, WriteSetting);
        RecordStoreSetSyncActiveProbe([] { return g_syncActive; });
        misc.OpenFolder(dir.Path().c_str(), "Misc");
        invoices.OpenFolder(dir.Path().c_str(), "Invoices");
        drafts.OpenFolder(dir.Path().c_str(), "InvoicesDrafts");
        recurring.OpenFolder(dir.Path().c_str(), "InvoicesRecurring");
    }
    void TearDown() override {
        RecordsSetUserSettingsAccess(nullptr, nullptr);
        RecordStoreSetSyncActiveProbe(nullptr);
    }
    // A null typed number asks for the next one from the counter. Each success records an invoice,
    // so a call uses its number up.
    std::string Next(const char* typed = nullptr) {
        LRecord invoice;
        if (!AssignRecordedNumber(misc, "Invoice", invoices, invoice, typed)) return "<failed>";
        return invoice.GetId();
    }
    void SetCounter(const char* key, const char* value) {
        LRecord counters;
        misc.OpenOrCreateRecord(counters, "Invoice");
        counters.SetString(key, value);
    }
    int Counter(const char* key, int fallback) {
        LRecord counters;
        misc.OpenRecord(counters, "Invoice");
        return counters.GetInt(key, fallback);
    }
    void Touch(const LRecordTable& table, const char* id) {
        LRecord record;
        table.OpenOrCreateRecord(record, id);
        record.SetString("Note", "taken");
    }

    // Declared before the tables so that it is destroyed after them, as their folders lie inside
    // it.
    testsupport::TempDir dir;
    LRecordTable misc, invoices, drafts, recurring;
};

TEST_F(NumberingTest, RecordedNumbers) {
    EXPECT_EQ(Next(), "10000");
    EXPECT_EQ(Counter("Number", 0), 10001);
    EXPECT_TRUE(invoices.RecordExists("10000"));

    // 57 and 58 are taken under this prefix, so the search moves on to 59 and leaves the counter
    // one past it, at 60.
    SetCounter("NumberPrefix", "INV-");
    SetCounter("Number", "57");
    Touch(invoices, "INV-57");
    Touch(invoices, "INV-58");
    EXPECT_EQ(Next(), "INV-59");
    EXPECT_EQ(Counter("Number", 0), 60);

    // A prefix that is DFT or RCR, whatever its letter case here, gets a hyphen, which keeps
    // number 60 from reading like the draft id DFT60. DFTX is a different prefix and stays as it
    // is. The counter runs on across prefixes.
    struct Case {
        const char* prefix;
        const char* expected;
    } cases[] = {{"DFT", "DFT-60"}, {"dft", "dft-61"}, {"Rcr", "Rcr-62"}, {"RCR", "RCR-63"}, {"DFTX", "DFTX64"}};
    for (const Case& c : cases) {
        SetCounter("NumberPrefix", c.prefix);
        EXPECT_EQ(Next(), c.expected);
    }

    g_syncActive = true;
    // The counter record still has DFTX as its prefix from the loop above; while sync is active
    // the device prefix stands in its place. Plain 10000 exists already, but A10000 is another id
    // and so is free.
    g_settings["Sync/SyncDevicePrefix"] = "A";
    SetCounter("Number", "10000");
    EXPECT_EQ(Next(), "A10000");
    EXPECT_EQ(Next(), "A10001");
}

TEST_F(NumberingTest, TypedNumbersAndKeptValues) {
    SetCounter("Number", "200");
    // Typing the number the counter stands at uses it up, so the counter moves on; X-9 does not
    // match and leaves it at 201.
    EXPECT_EQ(Next("200"), "200");
    EXPECT_EQ(Counter("Number", 0), 201);
    EXPECT_EQ(Next("X-9"), "X-9");
    EXPECT_EQ(Counter("Number", 0), 201);

    // A typed number someone recorded meanwhile is not taken: that invoice stays whole.
    Touch(invoices, "X-10");
    EXPECT_EQ(Next("X-10"), "<failed>");
    LRecord other;
    ASSERT_TRUE(invoices.OpenRecord(other, "X-10"));
    char note[260];
    other.GetString("Note", "", note);
    EXPECT_STREQ(note, "taken");
    EXPECT_EQ(Counter("Number", 0), 201);

    LRecord invoice;
    // Set before the record has an id: numbering has to carry values already held into the stored
    // invoice.
    invoice.SetString("Customer", "C1");
    ASSERT_TRUE(AssignRecordedNumber(misc, "Invoice", invoices, invoice));
    EXPECT_STREQ(invoice.GetId(), "201");
    char customer[260];
    invoice.GetString("Customer", "", customer);
    EXPECT_STREQ(customer, "C1");
    invoice.Close();
    LRecord stored;
    ASSERT_TRUE(invoices.OpenRecord(stored, "201"));
    stored.GetString("Customer", "", customer);
    EXPECT_STREQ(customer, "C1");
}

TEST_F(NumberingTest, DraftAndRecurringIds) {
    LQVTempRecordStorage temp;
    Touch(drafts, "DFT1");
    LRecord sample;
    temp.BindRecord(sample, "DFT2");
    sample.Close();
    Touch(invoices, "DFT3");

    // An id must be free in the listed tables and in the temporary storage: DFT1, DFT2 and DFT3
    // are each held in a different place, so DFT4 is the first left. With no bindTable the new
    // record is bound in the storage, not in drafts.
    LCounterIdSpace space;
    space.tables[0] = &drafts;
    space.tables[1] = &recurring;
    space.tables[2] = &invoices;
    space.tableCount = 3;
    space.storage = &temp;
    LRecord document;
    ASSERT_TRUE(AssignCounterId(misc, "Invoice", "DraftNumber", "DFT%d", space, document));
    EXPECT_STREQ(document.GetId(), "DFT4");
    EXPECT_TRUE(temp.FindRecord("DFT4"));
    EXPECT_FALSE(drafts.RecordExists("DFT4"));
    document.Close();

    // Stepped back below stored drafts, the counter still never hands out a stored id.
    DocumentDraftCounterStepBackIn(misc, kKindInvoice);
    // Handing out DFT4 left 5 as the next number, and the step back makes it 4.
    EXPECT_EQ(Counter("DraftNumber", 0), 4);
    // From 1 the search passes four ids, DFT4 among them, since it stays in temporary storage
    // after its record is closed.
    SetCounter("DraftNumber", "1");
    LRecord again;
    ASSERT_TRUE(AssignCounterId(misc, "Invoice", "DraftNumber", "DFT%d", space, again));
    EXPECT_STREQ(again.GetId(), "DFT5");

    LCounterIdSpace profiles;
    profiles.tables[0] = &recurring;
    profiles.tableCount = 1;
    profiles.bindTable = &recurring;
    LRecord profile;
    ASSERT_TRUE(AssignCounterId(misc, "Invoice", "RecurringNumber", "RCR%d", profiles, profile));
    EXPECT_STREQ(profile.GetId(), "RCR1");
    EXPECT_TRUE(recurring.RecordExists("RCR1"));

    DocumentDraftCounterStepBackIn(misc, kKindOrder);
    LRecord orderCounters;
    ASSERT_TRUE(misc.OpenRecord(orderCounters, "Order"));
    // The fallback of -1 tells a stored 0 from a missing value: stepping back with no earlier
    // count must not go negative.
    EXPECT_EQ(orderCounters.GetInt("DraftNumber", -1), 0);
    DocumentDraftCounterStepBackIn(misc, 7);
}

TEST_F(NumberingTest, ADiscardedDraftGivesItsIdBackOnlyWhenItWasTheLastOneOut) {
    LCounterIdSpace space;
    space.tables[0] = &drafts;
    space.tableCount = 1;
    space.bindTable = &drafts;
    // Five editors opened and left one after another use no number.
    for (int i = 0; i < 5; i++) {
        LRecord draft;
        ASSERT_TRUE(AssignCounterId(misc, "Invoice", "DraftNumber", "DFT%d", space, draft));
        EXPECT_STREQ(draft.GetId(), "DFT1");
        std::string id = draft.GetId();
        draft.Close();
        ASSERT_TRUE(DocumentDiscardDraftIn(dir.Path().c_str(), kKindInvoice, id.c_str()));
        EXPECT_FALSE(drafts.RecordExists(id.c_str()));
        // Taking DFT1 moved the counter to 2; the discard removes the record and brings it back to
        // 1, so the next pass gets DFT1 again.
        EXPECT_EQ(Counter("DraftNumber", 0), 1);
        // Discarding it again (a second Cancel) finds nothing and gives nothing back.
        EXPECT_FALSE(DocumentDiscardDraftIn(dir.Path().c_str(), kKindInvoice, id.c_str()));
        EXPECT_EQ(Counter("DraftNumber", 0), 1);
    }
    // Another editor took an id since: the older one is not handed out again.
    LRecord first, second;
    ASSERT_TRUE(AssignCounterId(misc, "Invoice", "DraftNumber", "DFT%d", space, first));
    ASSERT_TRUE(AssignCounterId(misc, "Invoice", "DraftNumber", "DFT%d", space, second));
    EXPECT_STREQ(second.GetId(), "DFT2");
    // The counter is at 3, so only number 2 was the last one out; giving back 1 changes nothing.
    DocumentDraftCounterGiveBackIn(misc, kKindInvoice, "DFT1");
    EXPECT_EQ(Counter("DraftNumber", 0), 3);
    // RCR2 has the right number but the wrong prefix; the others lack the prefix or the digits
    // after it.
    for (const char* notADraft : {"10001", "DFT", "DFTx", "RCR2", ""}) {
        DocumentDraftCounterGiveBackIn(misc, kKindInvoice, notADraft);
        EXPECT_EQ(Counter("DraftNumber", 0), 3) << notADraft;
    }
    DocumentDraftCounterGiveBackIn(misc, kKindInvoice, "DFT2");
    EXPECT_EQ(Counter("DraftNumber", 0), 2);
}

TEST_F(NumberingTest, TwoProcessesNeverShareANumber) {
    constexpr int kPerProcess = 200;
    RecordStoreSetLockTimeout(kRecordLockTimeoutMs);
    pid_t children[2];
    for (int c = 0; c < 2; c++) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // Test assertions made in a child would not reach the parent's results, so failures
            // are counted and passed on through the exit status.
            int failures = 0;
            for (int i = 0; i < kPerProcess; i++) {
                LRecord invoice;
                invoice.SetString("Owner", c == 0 ? "first" : "second");
                invoice.SetInt("Seq", i);
                if (!AssignRecordedNumber(misc, "Invoice", invoices, invoice)) failures++;
            }
            // _exit runs no destructors, so a child ends without tearing down the fixture whose
            // folder its sibling and the parent still use.
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> seen[2];
    // The 400 invoices must fill 10000 to 10399 without a gap, which also shows that no number was
    // used up and lost.
    for (int n = 10000; n < 10000 + 2 * kPerProcess; n++) {
        LRecord invoice;
        std::string id = std::to_string(n);
        ASSERT_TRUE(invoices.OpenRecord(invoice, id.c_str())) << id;
        char owner[260];
        invoice.GetString("Owner", "", owner);
        int seq = invoice.GetInt("Seq", -1);
        int who = strcmp(owner, "first") == 0 ? 0 : 1;
        // A merged invoice would show one owner's sequence twice and lose another.
        EXPECT_TRUE(seen[who].insert(std::to_string(seq)).second) << id;
    }
    EXPECT_EQ(seen[0].size(), size_t(kPerProcess));
    EXPECT_EQ(seen[1].size(), size_t(kPerProcess));
    EXPECT_FALSE(invoices.RecordExists("10400"));
    EXPECT_EQ(Counter("Number", 0), 10400);
}

}  // namespace
