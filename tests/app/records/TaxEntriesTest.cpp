// The tax list's edits on a data folder of their own: what a typed rate reads as, which
// entries a form may store, rates of combined entries following their components, and
// deletes that renumber the list while every stored tax choice follows its entry,
// also when a run stops midway and is run again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "app/records/LProfile.h"
#include "app/records/TaxDeletion.h"
#include "app/records/TaxEntries.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// Stands in for a user who stops a run: the n-th call to IsStopRequested is the first to answer
// yes. With 4, the countdown passes 3, 2 and 1 and answers no, then reaches 0 and answers yes.
class StopAtCheck : public LPlainTaskMonitor {
public:
    explicit StopAtCheck(int n) : m_left(n) {}
    // The count keeps falling below zero, so once it asks for a stop it goes on asking. A run that
    // must finish needs another monitor.
    bool IsStopRequested() override { return --m_left <= 0; }

private:
    int m_left;
};

// Each helper opens its table anew from profile.dataFolder and keeps nothing open between calls,
// so a check reads what was stored, not a record left in memory. Pointing profile at another
// folder moves all the helpers there.
class TaxEntriesTest : public recordstest::StoreTest {
protected:
    // The order matters: the folder has to exist before it is selected, and ClearTaxes reaches the
    // Misc table through the profile that SelectBusiness has set up.
    void SetUp() override {
        StoreTest::SetUp();
        mkdir(Folder().c_str(), 0700);
        SelectBusiness(profile, Folder().c_str());
        ClearTaxes();
    }
    // A new business starts with its country's taxes: the cases start from none.
    void ClearTaxes() {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord tax;
        misc.OpenOrCreateRecord(tax, "Tax");
        TaxResetSystem(tax);
        ASSERT_TRUE(misc.WriteRecord(tax));
    }
    // Adds to a record or overwrites its values; keys not listed keep what they had. DeleteFixture
    // relies on this when it sets DefaultRate beside entries already stored. There is no
    // WriteRecord call here, yet callers read the values back through a newly opened record, so
    // they must be stored once this returns.
    void Put(const char* tableName, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable table;
        table.OpenFolder(profile.dataFolder, tableName);
        LRecord record;
        table.OpenOrCreateRecord(record, id);
        for (auto& v : values) record.SetString(v.first, v.second);
    }
    std::string Get(const char* tableName, const char* id, const char* key) {
        LRecordTable table;
        table.OpenFolder(profile.dataFolder, tableName);
        LRecord record;
        if (!table.OpenRecord(record, id)) return "<missing>";
        if (!record.HasValue(key)) return "<none>";
        char text[260];
        record.GetString(key, "", text);
        return text;
    }
    // Stores a single entry through the form, as the dialog does.
    bool Store(const char* name, const char* rate, int entry = 0, const char* former = "",
               const char** message = nullptr) {
        // Entry 0 adds a new entry. Any other number edits that entry, counted from 1, and former
        // is then the name it had before the edit.
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord tax;
        misc.OpenOrCreateRecord(tax, "Tax");
        TaxEntryForm form;
        snprintf(form.name, sizeof form.name, "%s", name);
        snprintf(form.rateText, sizeof form.rateText, "%s", rate);
        int stored = 0;
        TaxEntryField field;
        const char* text = nullptr;
        bool ok = TaxStoreEntry(tax, form, entry, former, ".", stored, field, text);
        // Handed over for refusals as well. The caller reads it after form and tax have gone out
        // of scope, so the text must not live in either of them.
        if (message) *message = text;
        // A refused form skips the write, so the stored list is left as it was.
        return ok && misc.WriteRecord(tax);
    }
    std::map<std::string, std::string> Files() {
        std::map<std::string, std::string> all;
        for (const char* name : {"Items", "Customers", "Invoices", "InvoicesDrafts", "InvoicesRecurring", "Misc"}) {
            LRecordTable table;
            table.OpenFolder(profile.dataFolder, name);
            LRecord record;
            LRecordEnumerator* walk = table.EnumerateRecords(record);
            // The walk reuses the one record; it is unbound once no record is left, which also
            // covers an empty table.
            while (record.IsBound()) {
                std::string id = record.GetId();
                for (const char* key : {"TaxRate", "Item1TaxRate", "Item2TaxRate", "TaxSystem", "DefaultRate",
                                        "TaxName1", "TaxName2", "TaxName3", "TaxName4", "TaxRate1", "TaxRate2",
                                        "TaxRate3", "TaxRate4", "ChoiceRemap"})
                    all[std::string(name) + "/" + id + "/" + key] = Get(name, id.c_str(), key);
                walk->Next(record);
            }
            record.Reset();
            walk->DeleteThis();
        }
        return all;
    }
    // Four single entries A..D (rates 1..4), the default D, and choices of each.
    void DeleteFixture() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Store("A", "1"));
        ASSERT_TRUE(Store("B", "2"));
        ASSERT_TRUE(Store("C", "3"));
        ASSERT_TRUE(Store("D", "4"));
        Put("Misc", "Tax", {{"DefaultRate", "4"}});
        Put("Items", "OfA", {{"TaxRate", "2"}});
        Put("Items", "OfB", {{"TaxRate", "3"}});
        Put("Items", "OfD", {{"TaxRate", "5"}});
        Put("Items", "None", {{"TaxRate", "1"}});
        Put("Customers", "Acme", {{"TaxRate", "4"}});
        Put("Invoices", "1", {{"TaxRate", "5"}, {"ItemCount", "2"}, {"Item1TaxRate", "3"},
                              {"Item2TaxRate", "4.000000/0.000000/0"}});
        Put("InvoicesDrafts", "DFT1", {{"TaxRate", "0"}, {"ItemCount", "1"}, {"Item1TaxRate", "5"}});
        Put("InvoicesRecurring", "RCR1", {{"TaxRate", "4"}});
    }

    // Names the data folder in use. SetUp fills it, and a test may select a second folder through
    // it.
    LProfile profile;
};

TEST_F(TaxEntriesTest, TypedRatesReadAsTheFormAllows) {
    // One trailing percent sign and full-width characters are accepted, an empty text reads as 0,
    // and 100 is still in range. A negative number counts as no rate at all, not as one out of
    // range.
    const struct {
        const char* text;
        TaxRateRead result;
        double rate;
    } cases[] = {
        {"8", TaxRateRead::kOk, 8},          {"8%", TaxRateRead::kOk, 8},
        {"8.5%", TaxRateRead::kOk, 8.5},     {"", TaxRateRead::kOk, 0},
        {"8%x", TaxRateRead::kNotARate, 0},  {"-5", TaxRateRead::kNotARate, 0},
        {"8.5.1", TaxRateRead::kNotARate, 0}, {"abc", TaxRateRead::kNotARate, 0},
        {"150", TaxRateRead::kOutOfRange, 0}, {"100", TaxRateRead::kOk, 100},
        {"１０％", TaxRateRead::kOk, 10},      {"８．５", TaxRateRead::kOk, 8.5},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a read that reports success without setting the
        // rate fails the comparison below.
        double rate = -1;
        EXPECT_EQ(TaxReadRateText(c.text, ".", rate), c.result) << c.text;
        if (c.result == TaxRateRead::kOk) {
            EXPECT_DOUBLE_EQ(rate, c.rate) << c.text;
        }
    }
    double rate = 0;
    // The second argument is the decimal separator, so the comma is accepted here as the point was
    // above.
    EXPECT_EQ(TaxReadRateText("8,5%", ",", rate), TaxRateRead::kOk);
    EXPECT_DOUBLE_EQ(rate, 8.5);
}

TEST_F(TaxEntriesTest, AFormIsRefusedWithItsMessageAndNothingStored) {
    const char* message = nullptr;
    ASSERT_TRUE(Store("軽減税率", "8"));
    // The stored text is first rate, second rate and compound flag; a single entry has zero for
    // the last two.
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate1"), "8.000000/0.000000/0");
    // The first entry stored in an empty list becomes the default.
    EXPECT_EQ(Get("Misc", "Tax", "DefaultRate"), "1");
    const struct {
        const char* name;
        const char* rate;
        const char* message;
    } refusals[] = {
        {"  ", "8", "税名を入力してください。"},
        {"A+B", "8", "単一税率の税金名には+マークを使うことはできません。マークを削除してください。"},
        {"軽減税率", "10", kTaxNameTakenMessage},
        {"X", "abc", "有効な税率値を入力してください。"},
        {"X", "150", "0～100の間の数字を入力してください。"},
    };
    for (const auto& r : refusals) {
        EXPECT_FALSE(Store(r.name, r.rate, 0, "", &message)) << r.name;
        EXPECT_STREQ(message, r.message) << r.name;
    }
    // TaxSystem holds the number of entries, so it shows that none of the refused forms added one.
    EXPECT_EQ(Get("Misc", "Tax", "TaxSystem"), "1");
    // Editing an entry may keep its own name.
    EXPECT_TRUE(Store("軽減税率", "8.5", 1, "軽減税率"));
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate1"), "8.500000/0.000000/0");
}

TEST_F(TaxEntriesTest, CombinedEntriesFollowTheirComponentsRenameAndRate) {
    ASSERT_TRUE(Store("A", "5"));
    ASSERT_TRUE(Store("B", "7"));
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    {
        LRecord tax;
        misc.OpenOrCreateRecord(tax, "Tax");
        TaxEntryForm form;
        snprintf(form.name, sizeof form.name, "A+B");
        form.combined = true;
        snprintf(form.firstName, sizeof form.firstName, "A");
        snprintf(form.secondName, sizeof form.secondName, "B");
        // The choices are positions counted from 0, unlike entry numbers: 0 is entry 1 (A) and 1
        // is entry 2 (B).
        form.firstChoice = 0;
        form.secondChoice = 1;
        form.compound = true;
        int stored = 0;
        TaxEntryField field;
        const char* message = nullptr;
        ASSERT_TRUE(TaxStoreEntry(tax, form, 0, "", ".", stored, field, message));
        ASSERT_TRUE(misc.WriteRecord(tax));
        EXPECT_EQ(stored, 3);
    }
    // The text starts with an asterisk and names the components, which is why a rename has to
    // rewrite it.
    EXPECT_EQ(Get("Misc", "Tax", "TaxCombined3"), "*A+B");
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate3"), "5.000000/7.000000/1");
    // A rename of B with a new rate rewrites the combined text and its second rate.
    ASSERT_TRUE(Store("C", "9", 2, "B"));
    EXPECT_EQ(Get("Misc", "Tax", "TaxCombined3"), "*A+C");
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate3"), "5.000000/9.000000/1");
    // A rate stored some other way is copied in by the sync.
    Put("Misc", "Tax", {{"TaxRate1", "6.000000/0.000000/0"}});
    LRecord tax;
    misc.OpenOrCreateRecord(tax, "Tax");
    TaxSyncCombinedRates(tax, 1);
    ASSERT_TRUE(misc.WriteRecord(tax));
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate3"), "6.000000/9.000000/1");
    // A component cannot be deleted while a combined entry names it.
    std::vector<std::string> deleted;
    EXPECT_EQ(TaxDeletionBlockedBy(tax, {1}), "A");
    EXPECT_EQ(TaxDeletionBlockedBy(tax, {3}), "");
    // Refused even though the combined entry 3 is in the same request as its component 2. The
    // refusal covers the whole request: the count stays at 3, so entry 3 is not deleted either.
    EXPECT_FALSE(TaxDeleteEntries(profile, {3, 2}, deleted));
    EXPECT_EQ(Get("Misc", "Tax", "TaxSystem"), "3");
}

TEST_F(TaxEntriesTest, DeleteKeepsTheOrderAndEveryChoiceFollowsItsEntry) {
    DeleteFixture();
    std::vector<std::string> deleted;
    ASSERT_TRUE(TaxDeleteEntries(profile, {2}, deleted));
    EXPECT_EQ(deleted, std::vector<std::string>{"B"});
    // Deleting leaves the stored choices still to be mapped. TaxRemapChoices does that, returning
    // 0 when it has finished, and only then is the mapping no longer pending.
    EXPECT_TRUE(TaxChoiceRemapPending(profile));
    LPlainTaskMonitor monitor;
    ASSERT_EQ(TaxRemapChoices(monitor, profile), 0);
    EXPECT_FALSE(TaxChoiceRemapPending(profile));
    EXPECT_EQ(Get("Misc", "Tax", "TaxSystem"), "3");
    EXPECT_EQ(Get("Misc", "Tax", "TaxName1"), "A");
    EXPECT_EQ(Get("Misc", "Tax", "TaxName2"), "C");
    EXPECT_EQ(Get("Misc", "Tax", "TaxName3"), "D");
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate3"), "4.000000/0.000000/0");
    // Three entries remain, so the keys of the old last number must be gone, not left as a second
    // D.
    EXPECT_EQ(Get("Misc", "Tax", "TaxName4"), "<none>");
    EXPECT_EQ(Get("Misc", "Tax", "DefaultRate"), "3");  // D, by name
    EXPECT_EQ(Get("Items", "OfA", "TaxRate"), "2");
    EXPECT_EQ(Get("Items", "OfB", "TaxRate"), "1");  // its tax is gone: "無し"
    EXPECT_EQ(Get("Items", "OfD", "TaxRate"), "4");
    EXPECT_EQ(Get("Items", "None", "TaxRate"), "1");
    // C moved from entry 3 to entry 2, so its choice goes from 4 to 3.
    EXPECT_EQ(Get("Customers", "Acme", "TaxRate"), "3");
    EXPECT_EQ(Get("Invoices", "1", "TaxRate"), "4");
    EXPECT_EQ(Get("Invoices", "1", "Item1TaxRate"), "1");
    EXPECT_EQ(Get("Invoices", "1", "Item2TaxRate"), "4.000000/0.000000/0");  // rates, not a choice
    EXPECT_EQ(Get("InvoicesDrafts", "DFT1", "TaxRate"), "0");
    EXPECT_EQ(Get("InvoicesDrafts", "DFT1", "Item1TaxRate"), "4");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "TaxRate"), "3");
}

TEST_F(TaxEntriesTest, AStoppedMappingCompletesOnTheNextRunWithoutMappingTwice) {
    DeleteFixture();
    std::vector<std::string> deleted;
    ASSERT_TRUE(TaxDeleteEntries(profile, {2}, deleted));
    LPlainTaskMonitor monitor;
    ASSERT_EQ(TaxRemapChoices(monitor, profile), 0);
    // Taken before profile is pointed at the second folder, since Files reads whichever folder is
    // selected.
    std::map<std::string, std::string> whole = Files();

    // The same delete on a fresh copy, stopped after a few records, then run again.
    testsupport::TempDir other;
    mkdir(other.Path().c_str(), 0700);
    SelectBusiness(profile, other.Path().c_str());
    ClearTaxes();
    DeleteFixture();
    ASSERT_TRUE(TaxDeleteEntries(profile, {2}, deleted));
    // The first three checks let the run go on and the fourth stops it, leaving the mapping
    // unfinished.
    StopAtCheck stop(4);
    EXPECT_EQ(TaxRemapChoices(stop, profile), 1);
    EXPECT_TRUE(TaxChoiceRemapPending(profile));
    EXPECT_EQ(TaxRemapChoices(monitor, profile), 0);
    // Mapping a record twice would show here: the choice of D goes from 5 to 4, and a second pass
    // would take that 4 to 3, which is C.
    EXPECT_EQ(Files(), whole);
}

TEST_F(TaxEntriesTest, ADeletedTaxLeavesRecordedDocumentsTotalsAndBalances) {
    // With combined taxes shown separately, the removal goes by each line's own tax name.
    Put("Misc", "Invoice", {{"DisplayCombinedTaxSeparately", "1"}});
    Put("Customers", "Acme", {{"Balance", "11000"}});
    Put("Invoices", "1", {{"Customer", "Acme"}, {"Total", "11000"}, {"ItemCount", "2"},
                          {"Item1TaxName", "B"}, {"Item1VATAmount", "800"}, {"Item1VATPercentage", "8"},
                          {"Item2TaxName", "A"}, {"Item2VATAmount", "200"}, {"TaxAmountCount", "2"},
                          {"TaxAmountName1", "A"}, {"TaxAmount1", "200"}, {"TaxAmountName2", "B"},
                          {"TaxAmount2", "800"}});
    Put("Invoices", "2", {{"Customer", "Acme"}, {"Total", "5000"}, {"IsTaxInclusive", "1"}, {"ItemCount", "1"},
                          {"Item1TaxName", "B"}, {"Item1VATAmount", "370"}});
    Put("CreditNotes", "CN1", {{"Customer", "Acme"}, {"Total", "1080"}, {"ItemCount", "1"}, {"Item1TaxName", "B"},
                               {"Item1VATAmount", "80"}});
    Put("Quotes", "Q1", {{"Total", "1080"}, {"ItemCount", "1"}, {"Item1TaxName", "A"}, {"Item1VATAmount", "80"}});
    // The tax list is empty in this test, so the documents are matched by the name alone.
    TaxRemoveFromRecordedDocuments(profile, "B");
    // The line's tax of 800 comes off the total of 11000, and the untaxed part stays.
    EXPECT_EQ(Get("Invoices", "1", "Total"), "10200");
    EXPECT_EQ(Get("Invoices", "1", "Item1TaxName"), "なし");
    EXPECT_EQ(Get("Invoices", "1", "Item1VATAmount"), "0");
    // The percentage is emptied but its key remains, while the rate on the next line is written
    // although the line had none before.
    EXPECT_EQ(Get("Invoices", "1", "Item1VATPercentage"), "");
    EXPECT_EQ(Get("Invoices", "1", "Item1TaxRate"), "0.000000/0.000000/0");
    EXPECT_EQ(Get("Invoices", "1", "Item2TaxName"), "A");
    // B's entry leaves the document's tax summary and the count drops with it; A keeps its place
    // and amount.
    EXPECT_EQ(Get("Invoices", "1", "TaxAmountCount"), "1");
    EXPECT_EQ(Get("Invoices", "1", "TaxAmountName1"), "A");
    EXPECT_EQ(Get("Invoices", "1", "TaxAmount1"), "200");
    EXPECT_EQ(Get("Invoices", "1", "TaxAmountName2"), "<none>");
    EXPECT_EQ(Get("Invoices", "2", "Total"), "5000");  // its prices include the tax
    EXPECT_EQ(Get("CreditNotes", "CN1", "Total"), "1000");
    // 11000 - 800 (the invoice) + 80 (the credit note)
    EXPECT_EQ(Get("Customers", "Acme", "Balance"), "10280");
    // The quote's only line is taxed with A, so removing B must not touch it.
    EXPECT_EQ(Get("Quotes", "Q1", "Total"), "1080");
}

// With combined taxes shown as one, a delete compares every document's combined tax
// name, while after a reset only invoices do: the other kinds compare the line's own.
TEST_F(TaxEntriesTest, AResetComparesLineTaxNamesOutsideInvoices) {
    struct Case {
        TaxRemoval why;
        const char* invoiceTax;
        const char* orderTax;
    };
    // Both documents have a line taxed A under the combined name A+B. Compared by combined name, A
    // does not match and the line stays; compared by the line's own name, it does. So only the
    // order after a reset loses its tax, and its total falls from 1080 to 1000.
    for (const Case& c : {Case{TaxRemoval::Delete, "A", "A"}, Case{TaxRemoval::Reset, "A", "なし"}}) {
        Put("Misc", "Invoice", {{"DisplayCombinedTaxSeparately", "0"}});
        for (const char* table : {"Invoices", "Orders"})
            Put(table, "1", {{"Total", "1080"}, {"ItemCount", "1"}, {"Item1TaxName", "A"},
                             {"Item1CombinedTaxName", "A+B"}, {"Item1VATAmount", "80"}});
        TaxRemoveFromRecordedDocuments(profile, "A", c.why);
        EXPECT_EQ(Get("Invoices", "1", "Item1TaxName"), c.invoiceTax);
        EXPECT_EQ(Get("Orders", "1", "Item1TaxName"), c.orderTax);
        EXPECT_EQ(Get("Orders", "1", "Total"), c.why == TaxRemoval::Reset ? "1000" : "1080");
    }
}

}  // namespace
