// Data-wide rewrites on a data folder of their own: the digit change scales every money
// value exactly once, also when it is stopped and run again; tax, customer and sales
// person renames reach every table they should and no other value.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>

#include "app/records/DataRewrites.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// Asks to stop from the n-th question on.
class StopAtCheck : public LPlainTaskMonitor {
public:
    explicit StopAtCheck(int n) : m_left(n) {}
    // Counts down on each question: with 3 the answers are no, no, yes, and with 1 the very first
    // answer is yes. The count keeps falling, so a stop once asked for is not taken back.
    bool IsStopRequested() override { return --m_left <= 0; }

private:
    int m_left;
};

using Snapshot = std::map<std::string, std::string>;

class DataRewritesTest : public recordstest::StoreTest {
protected:
    // Points the fixture at a business in the given folder; Table, Put and Get follow the profile
    // from then on. The result of mkdir is not checked, because the folder may be there already,
    // as when a test passes Folder() itself.
    void Open(const std::string& folder) {
        mkdir(folder.c_str(), 0700);
        SelectBusiness(profile, folder.c_str());
    }
    LRecordTable Table(const char* name) {
        LRecordTable table;
        table.OpenFolder(profile.dataFolder, name);
        return table;
    }
    // Opens an existing record or makes a new one, so a second Put on the same id adds to or
    // replaces its values. They are stored when the record goes out of scope, which is before Put
    // returns.
    void Put(const char* tableName, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable table = Table(tableName);
        LRecord record;
        table.OpenOrCreateRecord(record, id);
        for (auto& v : values) record.SetString(v.first, v.second);
    }
    std::string Get(const char* tableName, const char* id, const char* key) {
        LRecordTable table = Table(tableName);
        LRecord record;
        if (!table.OpenRecord(record, id)) return "<missing>";
        if (!record.HasValue(key)) return "<none>";
        char text[260];
        record.GetString(key, "", text);
        return text;
    }
    // A business with every kind of money value, in 2 digits.
    void MoneyFixture() {
        // Widget states the digits of its value and Bolt does not; after a change both must state
        // them. Bolt's negative value shows which way the cut goes.
        Put("Items", "Widget", {{"Value", "12345"}, {"ValueDigits", "2"}});
        Put("Items", "Bolt", {{"Value", "-1255"}});
        Put("Customers", "Acme", {{"Balance", "-1255"}, {"OpeningBalance", "9999"}});
        // Item 1 has no digits of its own and follows the currency, while item 2 states 4 digits
        // and must come through a change of the currency unscaled.
        Put("Invoices", "1", {{"Customer", "Acme"}, {"Total", "123456"}, {"AmountPaid", "100000"},
                              {"AmountRefunded", "550"}, {"ShippingCosts", "1000"}, {"TaxAmountCount", "1"},
                              {"TaxAmount1", "1099"}, {"ItemCount", "2"}, {"Item1UnitValue", "5000"},
                              {"Item1VATAmount", "5500"}, {"Item2UnitValue", "123456"},
                              {"Item2UnitValueDigits", "4"}});
        Put("Invoices", "2", {{"Customer", "Acme"}, {"Total", "2000"}, {"AmountPaid", "0"}});
        Put("InvoicesDrafts", "DFT1", {{"Total", "777"}, {"ItemCount", "1"}, {"Item1UnitValue", "777"}});
        Put("InvoicesRecurring", "RCR1", {{"Total", "3300"}});
        Put("Quotes", "Q1", {{"Total", "4400"}});
        Put("Orders", "O1", {{"Total", "5500"}});
        // The amounts are a list of quoted numbers in one text, so they cannot be scaled as a
        // single integer the way Total is.
        Put("CreditNotes", "CN1", {{"Customer", "Acme"}, {"Total", "2300"}, {"InvoiceNumbers", "1,2"},
                                   {"InvoiceAmounts", "\"1300\",\"1000\""}});
        Put("Payments", "P1", {{"Customer", "Acme"}, {"Amount", "98700"}, {"InvoiceNumber", "1"},
                               {"InvoiceAmounts", "\"98700\""}});
        Put("Misc", "Company", {{"AutoStatementMin", "500"}});
    }
    int Change(LTaskMonitor& monitor, int from, int to) {
        LCurrencyDigitsArgs args;
        args.profile = &profile;
        args.currentDigits = from;
        args.newDigits = to;
        LRecordTable misc = Table("Misc");
        LRecord company;
        misc.OpenRecord(company, "Company");
        // Read from the store on every run, so a run after a stop is handed the amount as it
        // stands then; 500 stands in when none is stored.
        args.autoStatementMin = company.GetInt64("AutoStatementMin", 500);
        return ChangeCurrencyDigits(monitor, args);
    }
    int ChangeFromStored(LTaskMonitor& monitor, int to) {
        return Change(monitor, std::stoi(Get("Misc", "Options", "CurrencyDigits")), to);
    }
    // Every value of every table the change touches.
    Snapshot Take() {
        Snapshot all;
        const char* tables[] = {"Items",  "Customers",    "Invoices",    "InvoicesDrafts",    "InvoicesRecurring",
                                "Quotes", "Orders",       "CreditNotes", "Payments"};
        for (const char* name : tables) {
            LRecordTable table = Table(name);
            LRecord record;
            LRecordEnumerator* walk = table.EnumerateRecords(record);
            while (record.IsBound()) {
                // The id is copied before Next binds the record to the following one; Get then
                // opens the record by that id on its own, apart from the walk.
                std::string id = record.GetId();
                walk->Next(record);
                for (const char* key : {"Value", "ValueDigits", "Balance", "OpeningBalance", "Total", "AmountPaid",
                                        "AmountRefunded", "ShippingCosts", "TaxAmount1", "Item1UnitValue",
                                        "Item1VATAmount", "Item2UnitValue", "InvoiceAmounts", "Amount"})
                    all[std::string(name) + "/" + id + "/" + key] = Get(name, id.c_str(), key);
            }
            walk->DeleteThis();
        }
        all["AutoStatementMin"] = Get("Misc", "Company", "AutoStatementMin");
        all["CurrencyDigits"] = Get("Misc", "Options", "CurrencyDigits");
        return all;
    }

    LProfile profile;
};

TEST_F(DataRewritesTest, DigitChangeDownThenUpScalesEveryMoneyValue) {
    Open(Folder());
    MoneyFixture();
    LPlainTaskMonitor monitor;
    // Going from 2 digits to 0 divides by 100 and cuts toward zero: 12345 becomes 123, -1255
    // becomes -12 and not -13, and 9999 becomes 99 and not 100.
    ASSERT_EQ(Change(monitor, 2, 0), 0);
    EXPECT_EQ(Get("Items", "Widget", "Value"), "123");
    EXPECT_EQ(Get("Items", "Widget", "ValueDigits"), "0");
    EXPECT_EQ(Get("Items", "Bolt", "Value"), "-12");
    EXPECT_EQ(Get("Customers", "Acme", "Balance"), "-12");
    EXPECT_EQ(Get("Customers", "Acme", "OpeningBalance"), "99");
    EXPECT_EQ(Get("Invoices", "1", "Total"), "1234");
    EXPECT_EQ(Get("Invoices", "1", "AmountPaid"), "1000");
    EXPECT_EQ(Get("Invoices", "1", "AmountRefunded"), "5");
    EXPECT_EQ(Get("Invoices", "1", "ShippingCosts"), "10");
    EXPECT_EQ(Get("Invoices", "1", "TaxAmount1"), "10");
    EXPECT_EQ(Get("Invoices", "1", "Item1UnitValue"), "50");
    EXPECT_EQ(Get("Invoices", "1", "Item1VATAmount"), "55");
    EXPECT_EQ(Get("Invoices", "1", "Item2UnitValue"), "123456");  // carries its own digits
    EXPECT_EQ(Get("InvoicesDrafts", "DFT1", "Total"), "7");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "Total"), "33");
    EXPECT_EQ(Get("Quotes", "Q1", "Total"), "44");
    EXPECT_EQ(Get("Orders", "O1", "Total"), "55");
    // Each amount in the list is scaled by itself and keeps its quotes: 1300 gives 13 and 1000
    // gives 10.
    EXPECT_EQ(Get("CreditNotes", "CN1", "InvoiceAmounts"), "\"13\",\"10\"");
    EXPECT_EQ(Get("Payments", "P1", "Amount"), "987");
    EXPECT_EQ(Get("Payments", "P1", "InvoiceAmounts"), "\"987\"");
    EXPECT_EQ(Get("Misc", "Company", "AutoStatementMin"), "5");
    EXPECT_EQ(Get("Misc", "Options", "CurrencyDigits"), "0");
    // The profile in memory must change along with the stored option, or the next call would work
    // with a currency format of the old digits.
    EXPECT_EQ(profile.currencyFormat.currencyDecimals, 0);
    EXPECT_FALSE(CurrencyDigitsChangePending(profile));

    // Multiplies by 100, but what the cut took away does not come back: Widget went from 12345 to
    // 123 and now becomes 12300.
    ASSERT_EQ(Change(monitor, 0, 2), 0);
    EXPECT_EQ(Get("Items", "Widget", "Value"), "12300");
    // Bolt was put without ValueDigits, so this value was written by the change.
    EXPECT_EQ(Get("Items", "Bolt", "ValueDigits"), "2");
    EXPECT_EQ(Get("Customers", "Acme", "Balance"), "-1200");
    EXPECT_EQ(Get("Payments", "P1", "InvoiceAmounts"), "\"98700\"");
    EXPECT_EQ(Get("Misc", "Company", "AutoStatementMin"), "500");

    // The same digits: nothing scaled again.
    ASSERT_EQ(Change(monitor, 2, 2), 0);
    EXPECT_EQ(Get("Items", "Widget", "Value"), "12300");
}

TEST_F(DataRewritesTest, AStoppedDigitChangeRunAgainEqualsOneUninterruptedRun) {
    // One final state for each direction, taken from runs nobody stopped; the stopped runs below
    // are measured against them.
    Snapshot expected[2];
    int directions[2][2] = {{2, 0}, {0, 2}};
    for (int d = 0; d < 2; d++) {
        Open(Folder() + "/whole" + std::to_string(d));
        MoneyFixture();
        LPlainTaskMonitor plain;
        // The upward direction needs data in 0 digits, so the fixture, which is in 2 digits, is
        // first brought down. The stopped runs prepare their data in the same way, or the
        // snapshots could not match.
        if (d == 1) ASSERT_EQ(Change(plain, 2, 0), 0);
        ASSERT_EQ(Change(plain, directions[d][0], directions[d][1]), 0);
        expected[d] = Take();
    }
    // A stop at every point of the walk, the second run completing it.
    for (int d = 0; d < 2; d++) {
        // Has no upper limit: the stop moves one question later each turn until a run finishes
        // before reaching it, returns 0 and ends the loop. No count of the questions has to be
        // kept up to date here.
        for (int stopAt = 1;; stopAt++) {
            // A folder for each stop, so that every run starts from the untouched fixture and not
            // from data an earlier turn has scaled.
            std::string folder = Folder() + "/stop" + std::to_string(d) + "_" + std::to_string(stopAt);
            Open(folder);
            MoneyFixture();
            LPlainTaskMonitor plain;
            if (d == 1) ASSERT_EQ(Change(plain, 2, 0), 0);
            StopAtCheck stopping(stopAt);
            // Returns 1 when stopped and 0 when finished. After a stop part of the values may be
            // scaled and part not, and running again must not scale the first part twice.
            int first = ChangeFromStored(stopping, directions[d][1]);
            if (first == 1) {
                EXPECT_TRUE(CurrencyDigitsChangePending(profile));
                // Nothing final is stored before the end.
                EXPECT_EQ(Get("Misc", "Options", "CurrencyDigits"), std::to_string(directions[d][0]));
                // A second stop, then the rest.
                StopAtCheck again(2);
                // Lets one question pass and stops at the second, so the resumed run can be cut
                // short too. Its result is left unchecked, because close to the end it may finish
                // before that second question.
                ChangeFromStored(again, directions[d][1]);
                ASSERT_EQ(ChangeFromStored(plain, directions[d][1]), 0);
            }
            // Compared also when the run was never stopped, so the last turn checks a whole run
            // under this monitor as well.
            EXPECT_EQ(Take(), expected[d]) << "direction " << d << ", stopped at check " << stopAt;
            if (first == 0) break;
        }
    }
}

TEST_F(DataRewritesTest, TaxRenameTouchesExactNamesAndCombinedOccurrences) {
    // Plain tax names must match as a whole, while combined names have every occurrence replaced,
    // even inside a longer name: "GST2" stays as it is, but "GST2+PST" becomes "TPS2+PST".
    Open(Folder());
    Put("Invoices", "1", {{"ItemCount", "2"}, {"Item1TaxName", "GST"}, {"Item1CombinedTaxName", "GST"},
                          {"Item2TaxName", "GST2"}, {"Item2CombinedTaxName", "GST2+PST"},
                          {"ShippingTaxName", "GST"}, {"ShippingCombinedTaxName", "GST+GST"},
                          {"DefaultTaxName", "GST"}});
    Put("QuotesDrafts", "DFT1", {{"ItemCount", "1"}, {"Item1TaxName", "GST"}});
    Put("CreditNotes", "CN1", {{"ItemCount", "1"}, {"Item1TaxName", "PST"}, {"Item1CombinedTaxName", "PST"}});
    LTaxRenameArgs args;
    args.profile = &profile;
    strcpy(args.oldName, "GST");
    strcpy(args.newName, "TPS");
    LPlainTaskMonitor monitor;
    ASSERT_EQ(RenameTaxEverywhere(monitor, args), 0);
    EXPECT_EQ(Get("Invoices", "1", "Item1TaxName"), "TPS");
    EXPECT_EQ(Get("Invoices", "1", "Item1CombinedTaxName"), "TPS");
    EXPECT_EQ(Get("Invoices", "1", "Item2TaxName"), "GST2");
    EXPECT_EQ(Get("Invoices", "1", "Item2CombinedTaxName"), "TPS2+PST");
    EXPECT_EQ(Get("Invoices", "1", "ShippingTaxName"), "TPS");
    EXPECT_EQ(Get("Invoices", "1", "ShippingCombinedTaxName"), "TPS+TPS");
    // The invoice's DefaultTaxName is not among the renamed values, although it holds exactly the
    // old name.
    EXPECT_EQ(Get("Invoices", "1", "DefaultTaxName"), "GST");
    EXPECT_EQ(Get("QuotesDrafts", "DFT1", "Item1TaxName"), "TPS");
    EXPECT_EQ(Get("CreditNotes", "CN1", "Item1TaxName"), "PST");
    EXPECT_EQ(Get("CreditNotes", "CN1", "Item1CombinedTaxName"), "PST");

    // Stops at the first question, before any record is changed: the call returns 1 and the credit
    // note, which does hold PST, keeps it.
    StopAtCheck stopped(1);
    strcpy(args.oldName, "PST");
    EXPECT_EQ(RenameTaxEverywhere(stopped, args), 1);
    EXPECT_EQ(Get("CreditNotes", "CN1", "Item1TaxName"), "PST");
}

// A list from before the presets carried the rate holds 消費税 at 10 % (entry 1, the
// default) and 消費税 at 8 % (entry 2). Renaming one of them moves only the rows that
// meant it: by their stored rate, else their choice, else the first entry.
TEST_F(DataRewritesTest, RenamingOneOfTwoTaxesOfOneNameMovesOnlyItsRows) {
    struct Case {
        int entry;
        const char* newName;
        const char* renamed;  // lines of invoice 1 that take the new name, as "1234"
    } cases[] = {
        {2, "消費税(8%)", "24"},
        {1, "消費税(10%)", "135"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        Open(Folder() + "/" + std::to_string(c.entry));
        // The list holds the new name at the renamed entry before the rename runs, so the old name
        // is left at the other entry alone and args.entry has to say which of the two was meant.
        Put("Misc", "Tax", {{"TaxSystem", "2"}, {"DefaultRate", "1"}, {"TaxName1", "消費税"},
                            {"TaxRate1", "10.000000/0.000000/0"}, {"TaxName2", c.entry == 2 ? c.newName : "消費税"},
                            {"TaxRate2", "8.000000/0.000000/0"}});
        if (c.entry == 1) Put("Misc", "Tax", {{"TaxName1", c.newName}});
        Put("Invoices", "1", {{"ItemCount", "5"},
                              {"Item1TaxName", "消費税"}, {"Item1TaxRate", "10.000000/0.000000/0"},
                              {"Item2TaxName", "消費税"}, {"Item2TaxRate", "8.000000/0.000000/0"},
                              {"Item3TaxName", "消費税"},
                              {"Item4TaxName", "消費税"}, {"Item4TaxRate", "3"},
                              {"Item5TaxName", "消費税"}, {"Item5TaxRate", "0"},
                              {"ShippingTaxName", "消費税"}, {"ShippingTaxRate", "8.000000/0.000000/0"}});
        LTaxRenameArgs args;
        args.profile = &profile;
        strcpy(args.oldName, "消費税");
        strcpy(args.newName, c.newName);
        args.entry = c.entry;
        LPlainTaskMonitor monitor;
        ASSERT_EQ(RenameTaxEverywhere(monitor, args), 0);
        for (int line = 1; line <= 5; line++) {
            bool moved = strchr(c.renamed, '0' + line) != nullptr;
            EXPECT_EQ(Get("Invoices", "1", ("Item" + std::to_string(line) + "TaxName").c_str()),
                      moved ? c.newName : "消費税") << "line " << line;
        }
        // Shipping is stored at 8 %, so it moves with entry 2 and stays when entry 1 is renamed.
        EXPECT_EQ(Get("Invoices", "1", "ShippingTaxName"), c.entry == 2 ? c.newName : "消費税");
        // The rename never writes the old name back into the list.
        EXPECT_EQ(Get("Misc", "Tax", c.entry == 2 ? "TaxName2" : "TaxName1"), c.newName);
    }
}

TEST_F(DataRewritesTest, ReplaceAllInPlaceContinuesAfterInsertsAndCutsAtACharacter) {
    char text[260] = "aXa";
    // The new text contains the old one, so the search must go on behind what was inserted;
    // starting again inside it would find "a" without end.
    ReplaceAllInPlace(text, "a", "aa");
    EXPECT_STREQ(text, "aaXaa");
    std::string longName(200, 'x');
    // The text before GST takes 201 of the 259 bytes that fit beside the terminator, leaving 58. A
    // 20th character would need 60, so the cut falls after the 19th and one byte stays unused.
    snprintf(text, sizeof text, "%s+GST", longName.c_str());
    ReplaceAllInPlace(text, "GST", "税税税税税税税税税税税税税税税税税税税税税税");  // 66 bytes
    EXPECT_EQ(strlen(text), 258u) << "cut inside a character";  // 201 + 19 whole 3-byte characters
}

TEST_F(DataRewritesTest, CustomerAndSalesPersonRenamesReachEveryTableTheyShould) {
    Open(Folder());
    Put("Invoices", "1", {{"Customer", "Acme"}, {"SalesPerson", "Sato"}});
    // The same names in small letters: they count as other names, and neither rename below may
    // touch them.
    Put("Invoices", "2", {{"Customer", "acme"}, {"SalesPerson", "sato"}});
    Put("InvoicesRecurring", "RCR1", {{"Customer", "Acme"}, {"SalesPerson", "Sato"}});
    Put("OrdersRecurring", "RCR1", {{"Customer", "Acme"}, {"SalesPerson", "Sato"}});
    Put("CreditNotesDrafts", "D1", {{"Customer", "Acme"}});
    Put("Payments", "P1", {{"Customer", "Acme"}});
    Put("Customers", "Acme", {{"SalesPerson", "Sato"}});

    LPlainTaskMonitor monitor;
    LCustomerRenameArgs customer;
    customer.profile = &profile;
    strcpy(customer.oldId, "Acme");
    strcpy(customer.newId, "Acme Ltd");
    // Rewrites the documents' references but does not move the customer's own record, which is
    // still found under "Acme" further down.
    ASSERT_EQ(RenameCustomerEverywhere(monitor, customer), 0);
    EXPECT_EQ(Get("Invoices", "1", "Customer"), "Acme Ltd");
    EXPECT_EQ(Get("Invoices", "2", "Customer"), "acme");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "Customer"), "Acme Ltd");
    EXPECT_EQ(Get("OrdersRecurring", "RCR1", "Customer"), "Acme Ltd");
    EXPECT_EQ(Get("CreditNotesDrafts", "D1", "Customer"), "Acme Ltd");
    EXPECT_EQ(Get("Payments", "P1", "Customer"), "Acme Ltd");

    LSalesPersonRenameArgs person;
    person.profile = &profile;
    strcpy(person.oldName, "Sato");
    ASSERT_EQ(RenameSalesPersonEverywhere(monitor, person), 0);  // delete: empty new name
    EXPECT_EQ(Get("Invoices", "1", "SalesPerson"), "");
    EXPECT_EQ(Get("Invoices", "2", "SalesPerson"), "sato");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "SalesPerson"), "");
    EXPECT_EQ(Get("OrdersRecurring", "RCR1", "SalesPerson"), "");
    // Unlike the customer rename, this one also reaches the Customers table, where a customer
    // carries a sales person.
    EXPECT_EQ(Get("Customers", "Acme", "SalesPerson"), "");

    // Invoice 1 now holds "Acme Ltd" and would match, so its unchanged name shows that a stop at
    // the first question comes before any rewrite.
    StopAtCheck stopped(1);
    strcpy(customer.oldId, "Acme Ltd");
    strcpy(customer.newId, "Other");
    EXPECT_EQ(RenameCustomerEverywhere(stopped, customer), 1);
    EXPECT_EQ(Get("Invoices", "1", "Customer"), "Acme Ltd");
}

}  // namespace
