// The invoice, credit note, order and quote rules shared by the windows and the web
// pages, on a data folder of their own: payment status, draft ids, recording drafts,
// old tax rates, the inventory-link queue, typed number and money texts, item lookups
// and recurring price refresh.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/records/CreditNoteRoutines.h"
#include "app/records/CreditNotes.h"
#include "app/records/DocumentItemChanges.h"
#include "app/records/InventoryQueue.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/ItemRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/MoneyText.h"
#include "app/records/BusinessFormat.h"
#include "app/records/NamedListRoutines.h"
#include "app/records/OrderQuoteRoutines.h"
#include "framework/core/LCurrencyFormat.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// Each test writes records into a business folder, calls one of the shared document routines, and
// reads the tables again to see what was stored. The fixture first selects the business into the
// profile and then opens its own tables over the same data folder, so both sides see the same
// records. Draft counters, next numbers and tax rates sit in the Misc table, and customer C1
// starts with a balance of 0, so a later balance is the sum of what the routines moved. The
// named-list tests at the end work in memory and need no folder.
class BusinessRoutines : public recordstest::StoreTest {
protected:
    // The order matters: the base class sets up the folder, SelectBusiness fills in the profile
    // from it, and only then does profile.dataFolder name a place where the tables can be opened.
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        misc.OpenFolder(profile.dataFolder, "Misc");
        customers.OpenFolder(profile.dataFolder, "Customers");
        items.OpenFolder(profile.dataFolder, "Items");
        Put(customers, "C1", "Balance", "0");
    }
    // Changes one value and leaves the others on the record, which tests rely on when they alter a
    // stored document halfway. There is no save call: the value has to reach the table by the time
    // the record goes out of scope, since the checks read it through other records.
    void Put(const LRecordTable& table, const char* id, const char* key, const char* value) {
        LRecord record;
        table.OpenOrCreateRecord(record, id);
        record.SetString(key, value);
    }
    void Put(const LRecordTable& table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecord record;
        table.OpenOrCreateRecord(record, id);
        for (auto& v : values) record.SetString(v.first, v.second);
    }
    // Opens the record afresh, so the answer comes from the table and not from an object the test
    // still holds. A record that does not exist and a key that is not set give different texts,
    // which shows in a failed comparison which of the two happened.
    std::string Get(const LRecordTable& table, const char* id, const char* key) {
        LRecord record;
        if (!table.OpenRecord(record, id)) return "<missing>";
        char out[260];
        record.GetString(key, "<none>", out);
        return out;
    }
    // Two taxes, with the first as the default and prices without tax. Tests that compare rates or
    // names with the current list depend on these exact texts, so a change here shifts their
    // expectations.
    void TaxList() {
        Put(misc, "Tax", {{"TaxSystem", "2"}, {"TaxName1", "消費税"}, {"TaxRate1", "10.000000/0.000000/0"},
                          {"TaxName2", "軽減"}, {"TaxRate2", "8.000000/0.000000/0"}, {"DefaultRate", "1"},
                          {"TaxInclusive", "0"}});
    }

    LProfile profile;
    LRecordTable misc, customers, items;
};

// Paying more than the total still counts as paid: 1200 against 1000. A total of 0 has a status of
// its own instead of counting as paid, and a negative total of -500 with -200 paid reads as paid
// too.
TEST_F(BusinessRoutines, PaymentStatusFromTotalAndAmountPaid) {
    struct Case {
        const char* id;
        const char* total;
        const char* paid;
        int status;
    } cases[] = {
        {"100", "0", "0", kPaymentNoTotal}, {"101", "1000", "1000", kPaymentPaid}, {"102", "1000", "400", kPaymentPartPaid},
        {"103", "1000", "1200", kPaymentPaid}, {"104", "1000", "0", kPaymentUnpaid}, {"105", "-500", "-200", kPaymentPaid},
    };
    for (const Case& c : cases) {
        Put(*profile.recordedInvoices, c.id, {{"Total", c.total}, {"AmountPaid", c.paid}});
        LInvoiceRecord invoice;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(invoice.record, c.id));
        EXPECT_EQ(c.status, InvoiceGetPaymentStatus(invoice, profile)) << c.id;
    }
    // A draft has paid nothing, whatever it carries.
    Put(*profile.draftInvoices, "DFT1", {{"Total", "1000"}, {"AmountPaid", "1000"}});
    // No IsDraft value is stored on this record, so the routine has to recognise the draft by
    // other means than that value.
    LInvoiceRecord draft;
    ASSERT_TRUE(profile.draftInvoices->OpenRecord(draft.record, "DFT1"));
    EXPECT_EQ(kPaymentUnpaid, InvoiceGetPaymentStatus(draft, profile));
    EXPECT_STREQ("一部未払い", PaymentStatusText(kPaymentPartPaid));
}

// A draft id is told to its taker before its file exists, and the file is there at once
// with the values the document was claimed with: a kill leaves no empty draft.
TEST_F(BusinessRoutines, DraftNumbersSkipTakenIdsAndAreTakenWhole) {
    // The three kinds share one function type that takes the base document, so the same steps run
    // for each, and an LInvoiceRecord can stand for the order and the credit note below.
    struct Kind {
        const char* miscRecord;
        LRecordTable* drafts;
        bool (*next)(LProfile&, LDocumentRecord&, LIdNoted, void*);
    } kinds[] = {
        {"Invoice", profile.draftInvoices, InvoiceGetNextDraftNumber},
        {"Order", profile.draftOrders, OrderGetNextDraftNumber},
        {"CreditNote", profile.draftCreditNotes, CreditNoteGetNextDraftNumber},
    };
    for (const Kind& k : kinds) {
        // The counter points at 7 while DFT7 and DFT8 are already there, so the search has to step
        // on to DFT9 and leave the counter at 10, one past the id it took.
        Put(misc, k.miscRecord, "DraftNumber", "7");
        Put(*k.drafts, "DFT7", "x", "1");
        Put(*k.drafts, "DFT8", "x", "1");
        // Carries what the callback saw back to the test. It starts with existed set to true, so
        // the later check passes only if the callback ran and found no file for the id.
        struct Seen {
            const LRecordTable* drafts;
            std::string id;
            bool existed;
            bool keep;
        } seen{k.drafts, "", true, false};
        // Without captures the lambda converts to the plain function pointer the routine takes, so
        // its state travels through the context pointer. The return value decides whether the id
        // is taken.
        auto noted = [](const char* id, void* context) {
            Seen& s = *static_cast<Seen*>(context);
            s.id = id;
            s.existed = s.drafts->RecordExists(id);
            return s.keep;
        };
        LInvoiceRecord refused;
        refused.record.SetString("Customer", "C1");
        // The callback answers false here: the routine must then fail and leave no record under
        // the id it had offered.
        EXPECT_FALSE(k.next(profile, refused, noted, &seen)) << k.miscRecord;
        EXPECT_FALSE(k.drafts->RecordExists(seen.id.c_str())) << "an id given up is not created: " << seen.id;
        // The refused attempt may have moved the counter, so it is set back and the second attempt
        // starts from the same state.
        Put(misc, k.miscRecord, "DraftNumber", "7");
        seen.keep = true;
        LInvoiceRecord document;
        document.record.SetString("Customer", "C1");
        ASSERT_TRUE(k.next(profile, document, noted, &seen)) << k.miscRecord;
        EXPECT_STREQ("DFT9", document.record.GetId()) << k.miscRecord;
        EXPECT_EQ("DFT9", seen.id) << k.miscRecord;
        EXPECT_FALSE(seen.existed) << k.miscRecord;
        // The customer was set on the document before the call, so finding it in the table shows
        // that the values were stored along with the new id.
        EXPECT_EQ("C1", Get(*k.drafts, "DFT9", "Customer")) << k.miscRecord;
        EXPECT_EQ("10", Get(misc, k.miscRecord, "DraftNumber")) << k.miscRecord;
    }
}

TEST_F(BusinessRoutines, RecordingAnInvoiceDraftNumbersItAndMovesTheCustomer) {
    Put(misc, "Invoice", {{"DraftNumber", "4"}, {"Number", "10000"}});
    // DFT3 is the last id handed out, as the counter stands at 4. Recording it removes the draft
    // and lets the counter fall back to 3, so the id can be used again.
    Put(*profile.draftInvoices, "DFT3",
        {{"Customer", "C1"}, {"SalesPerson", "Sato"}, {"Date", "2024-03-01"}, {"Total", "5000"}, {"PaymentTerms", "1"}});
    // The buffer goes in with the draft id and comes back with the recorded number, so it needs
    // room for the longer of the two.
    char id[260] = "DFT3";
    // With no number passed in, the routine takes the next one from the Misc record, here 10000.
    // The false asks for the draft to be removed after recording.
    ASSERT_TRUE(InvoiceRecordDraft(profile, id, false, nullptr, true));
    EXPECT_STREQ("10000", id);
    EXPECT_EQ("5000", Get(*profile.recordedInvoices, "10000", "Total"));
    EXPECT_FALSE(profile.draftInvoices->RecordExists("DFT3"));
    EXPECT_EQ("3", Get(misc, "Invoice", "DraftNumber"));
    // The total moves from 0 to 5000 on the customer, who also takes over the last invoice number,
    // the sales person and the due date.
    EXPECT_EQ("5000", Get(customers, "C1", "Balance"));
    EXPECT_EQ("10000", Get(customers, "C1", "LastInvoice"));
    EXPECT_EQ("Sato", Get(customers, "C1", "SalesPerson"));
    EXPECT_EQ("2024-03-01", Get(customers, "C1", "OldestDue"));

    // An earlier due date already stored stays; a kept draft stays with its counter.
    Put(*profile.draftInvoices, "DFT5", {{"Customer", "C1"}, {"Date", "2024-05-01"}, {"Total", "100"}, {"PaymentTerms", "1"}});
    char second[260] = "DFT5";
    // This time the caller gives the number and asks to keep the draft. The new due date of 1 May
    // is later than the stored 1 March, so the oldest date does not move, while the balance grows
    // by 100 to 5100.
    ASSERT_TRUE(InvoiceRecordDraft(profile, second, true, "A-7", true));
    EXPECT_STREQ("A-7", second);
    EXPECT_TRUE(profile.draftInvoices->RecordExists("DFT5"));
    EXPECT_EQ("3", Get(misc, "Invoice", "DraftNumber"));
    EXPECT_EQ("2024-03-01", Get(customers, "C1", "OldestDue"));
    EXPECT_EQ("5100", Get(customers, "C1", "Balance"));

    // A draft that does not exist makes the call fail, and the id buffer must keep its text, so a
    // caller can still name the draft it asked for.
    char none[260] = "NOPE";
    EXPECT_FALSE(InvoiceRecordDraft(profile, none, false, nullptr, true));
    EXPECT_STREQ("NOPE", none);
}

// Credit notes follow the same path as invoices, with the sign turned round: a note of 700 takes
// the balance from 0 to -700. Here too the counter steps back, from 13 to 12, because DFT12 was
// the latest draft.
TEST_F(BusinessRoutines, RecordingQuoteAndCreditNoteDrafts) {
    Put(misc, "CreditNote", {{"DraftNumber", "13"}, {"Number", "10005"}});
    Put(*profile.draftCreditNotes, "DFT12", {{"Customer", "C1"}, {"Total", "700"}, {"Notes", "返品"}});
    char id[260] = "DFT12";
    ASSERT_TRUE(CreditNoteRecordDraft(profile, id, false));
    EXPECT_STREQ("10005", id);
    EXPECT_EQ("返品", Get(*profile.creditNotes, "10005", "Notes"));
    EXPECT_FALSE(profile.draftCreditNotes->RecordExists("DFT12"));
    EXPECT_EQ("12", Get(misc, "CreditNote", "DraftNumber"));
    EXPECT_EQ("-700", Get(customers, "C1", "Balance"));

    // Quotes have their own counter and number in the Misc table, apart from those of the credit
    // notes above.
    Put(misc, "Quote", {{"DraftNumber", "2"}, {"Number", "500"}});
    Put(*profile.draftQuotes, "DFT1", {{"Customer", "C1"}, {"Total", "900"}});
    char quote[260] = "DFT1";
    ASSERT_TRUE(QuoteRecordDraft(profile, quote, false));
    EXPECT_STREQ("500", quote);
    EXPECT_EQ("900", Get(*profile.recordedQuotes, "500", "Total"));
    EXPECT_EQ("1", Get(misc, "Quote", "DraftNumber"));
    EXPECT_EQ("-700", Get(customers, "C1", "Balance"));  // quotes move no balance
}

TEST_F(BusinessRoutines, CreditNoteAppliedAmountsAndDelete) {
    // The note's invoice numbers and amounts are two lists matched by position: the first amount
    // belongs to A and the second to B. The amounts are stored in quotes, the numbers here
    // without.
    Put(*profile.recordedInvoices, "A", {{"Customer", "C1"}, {"Total", "1000"}, {"AmountPaid", "300"}});
    Put(*profile.recordedInvoices, "B", {{"Customer", "C1"}, {"Total", "1000"}, {"AmountPaid", "500"}});
    Put(*profile.creditNotes, "N1",
        {{"Customer", "C1"}, {"Total", "400"}, {"InvoiceNumbers", "A,B"}, {"InvoiceAmounts", "\"100\",\"-50\""}});
    {
        // The inner block closes this record before the stored amounts are rewritten and the note
        // is deleted.
        LCreditNoteRecord note;
        ASSERT_TRUE(ProfileFindCreditNote(profile, note, "N1"));
        // The sum takes amounts without their sign: 100 and -50 give 150, not 50.
        EXPECT_EQ(150, CreditNoteSumAppliedAmounts(note.record, profile));
    }
    Put(*profile.creditNotes, "N1", "InvoiceAmounts", "\"100\",\"200\"");
    // Deleting a note undoes what it did. The applied amounts come off the invoices, 300 - 100 =
    // 200 for A and 500 - 200 = 300 for B, and the customer owes the note's total of 400 again.
    CreditNoteDelete(profile, "N1");
    EXPECT_FALSE(profile.creditNotes->RecordExists("N1"));
    EXPECT_EQ("200", Get(*profile.recordedInvoices, "A", "AmountPaid"));
    EXPECT_EQ("300", Get(*profile.recordedInvoices, "B", "AmountPaid"));
    EXPECT_EQ("400", Get(customers, "C1", "Balance"));
    // A search that fails must leave the record unbound, so that nothing can be written through it
    // by mistake.
    LCreditNoteRecord gone;
    EXPECT_FALSE(ProfileFindCreditNote(profile, gone, "N1"));
    EXPECT_FALSE(gone.record.IsBound());
}

TEST_F(BusinessRoutines, OldTaxRates) {
    TaxList();
    // A document holds either a full rate text with slashes or a bare choice number. Meeting a
    // bare number on a line ends the check with false, even though the next line holds 5 percent.
    // A tax-exempt document is not old whatever its lines say. Changed inclusive pricing, a moved
    // default tax and a changed shipping rate each count as old on their own.
    struct Case {
        const char* what;
        std::map<std::string, std::string> values;
        bool old;
    } cases[] = {
        {"current rates", {{"Item1TaxRate", "10.000000/0.000000/0"}, {"Item1TaxName", "消費税"}}, false},
        {"outdated rate", {{"Item1TaxRate", "8.000000/0.000000/0"}, {"Item1TaxName", "消費税"}}, true},
        {"choice first ends the test",
         {{"Item1TaxRate", "2"}, {"Item2TaxRate", "5.000000/0.000000/0"}, {"Item2TaxName", "消費税"}}, false},
        {"inclusive changed",
         {{"Item1TaxRate", "10.000000/0.000000/0"}, {"Item1TaxName", "消費税"}, {"IsTaxInclusive", "1"}}, true},
        {"default tax moved", {{"Item1TaxRate", ""}, {"DefaultTaxName", "軽減"}}, true},
        {"exempt", {{"Item1TaxRate", "8.000000/0.000000/0"}, {"Item1TaxName", "消費税"}, {"TaxRate", "1"}}, false},
        {"untaxed line", {{"Item1TaxRate", "3.000000/0.000000/0"}, {"Item1TaxName", "なし"}, {"DefaultTaxName", "消費税"}},
         true},
        {"old shipping rate", {{"ShippingTaxName", "軽減"}, {"ShippingTaxRate", "5.000000/0.000000/0"}}, true},
        {"shipping by choice", {{"ShippingTaxName", "軽減"}, {"ShippingTaxRate", "3"}}, false},
    };
    for (const Case& c : cases) {
        LInvoiceRecord invoice;
        int lines = 0;
        for (auto& v : c.values) {
            invoice.record.SetString(v.first.c_str(), v.second.c_str());
            // The fifth character of a key such as Item2TaxRate is the line number, so the highest
            // one gives the item count. This works for single-digit lines only, and rows without
            // line keys get a count of 0.
            if (v.first.rfind("Item", 0) == 0) lines = std::max(lines, v.first[4] - '0');
        }
        invoice.record.SetInt("ItemCount", lines);
        EXPECT_EQ(c.old, InvoiceHasOldTaxRates(profile, invoice)) << c.what;
        LQuoteRecord quote;
        // The quote gets the same values, item count included, so both kinds have to reach the
        // same answer from the same data.
        quote.record.CopyValuesFrom(invoice.record);
        EXPECT_EQ(c.old, QuoteHasOldTaxRates(profile, quote)) << c.what;
    }
    // Drafts are left out of the check: this one carries 8 percent and is still not reported as
    // old.
    LInvoiceRecord draft;
    draft.record.SetString("IsDraft", "1");
    draft.record.SetString("Item1TaxRate", "8.000000/0.000000/0");
    draft.record.SetInt("ItemCount", 1);
    EXPECT_FALSE(InvoiceHasOldTaxRates(profile, draft));
}

// The number is the position in the tax list, counted from 1, so 2 picks 軽減 with 8 percent.
// Position 0 stands for no tax and stores the name なし, not an empty text.
TEST_F(BusinessRoutines, DefaultTaxFromEntry) {
    TaxList();
    LRecord tax;
    ASSERT_TRUE(misc.OpenRecord(tax, "Tax"));
    LOrderRecord order;
    OrderSetDefaultTax(tax, order, 2);
    char text[260];
    order.GetDefaultTaxName(text);
    EXPECT_STREQ("軽減", text);
    double rate, second;
    bool flag;
    order.GetDefaultTaxRate(rate, second, flag);
    EXPECT_DOUBLE_EQ(8, rate);
    // The invoice routine is called on the order on purpose of coverage: it takes the same record
    // and has to replace the tax the order routine set.
    InvoiceSetDefaultTax(tax, order, 0);
    order.GetDefaultTaxName(text);
    EXPECT_STREQ("なし", text);
}

// The queue holds the earlier quantity minus the current one, summed over lines with the same
// code. A goes from 5 to 1.5 + 0.5 = 2 and gives 3; B was absent and gives 0 - 1 = -1. C is 0
// before and after, so nothing is queued for it.
TEST_F(BusinessRoutines, InventoryQueueQueuesQuantityDifferences) {
    LInvoiceRecord invoice;
    invoice.record.SetInt("ItemCount", 4);
    invoice.record.SetString("Item1Code", "A");
    invoice.record.SetString("Item1Qty", "1.5");
    invoice.record.SetString("Item2Code", "B");
    invoice.record.SetString("Item2Qty", "1");
    invoice.record.SetString("Item3Qty", "9");  // no code: not queued
    invoice.record.SetString("Item4Code", "A");
    invoice.record.SetString("Item4Qty", "0.5");
    LNamedDoubleList earlier;
    earlier.Set("A", 5);
    earlier.Set("C", 0);
    bool changed = false;
    ASSERT_TRUE(InventoryQueueQtyDifferences(profile, invoice, earlier, changed, true));
    EXPECT_TRUE(changed);
    LRecordTable queue;
    queue.OpenFolder(profile.dataFolder, "SyncItems");
    std::map<std::string, double> queued;
    LRecord entry;
    LRecordEnumerator* walk = queue.EnumerateRecords(entry);
    // The enumerator opens the first record into entry, and each Next call moves entry on, leaving
    // it unbound at the end, which stops the loop.
    ASSERT_NE(nullptr, walk);
    while (entry.IsBound()) {
        char name[260];
        entry.GetString("Name", "", name);
        // Adding up instead of assigning means the check holds whether a code was queued once or
        // in several entries.
        queued[name] += entry.GetDouble("Qty");
        walk->Next(entry);
    }
    // The caller owns the enumerator and has to release it through its own method.
    walk->DeleteThis();
    EXPECT_EQ((std::map<std::string, double>{{"A", 3}, {"B", -1}}), queued);

    // These quantities equal the invoice's sums, A 2 and B 1, so the changed flag must stay false.
    LNamedDoubleList same;
    same.Set("A", 2);
    same.Set("B", 1);
    bool none = false;
    InventoryQueueQtyDifferences(profile, invoice, same, none, false);
    EXPECT_FALSE(none);
}

// Group separators are removed, but the decimal separator keeps its own form: 1.234,5 becomes
// 1234,5 and not 1234.5. Empty text is accepted, a minus sign is not. On failure the text stays as
// it was typed, so it can be shown to the user again.
TEST_F(BusinessRoutines, NormalizeNumberTextWithEitherDecimalSeparator) {
    LCurrencyFormat comma = profile.currencyFormat;
    strcpy(comma.decimalSeparator, ",");
    strcpy(comma.groupSeparator, ".");
    LCurrencyFormat point = profile.currencyFormat;
    strcpy(point.decimalSeparator, ".");
    strcpy(point.groupSeparator, ",");
    struct Case {
        const LCurrencyFormat* format;
        const char* text;
        bool ok;
        const char* result;
    } cases[] = {
        {&comma, "1.234,5", true, "1234,5"}, {&comma, "1.234.567", true, "1234567"}, {&comma, "12a", false, "12a"},
        {&comma, "1,2,3", false, "1,2,3"},   {&comma, "", true, ""},                 {&point, "1,234.50", true, "1234.50"},
        {&point, "-5", false, "-5"},         {&point, "1.2.3", false, "1.2.3"},
    };
    for (const Case& c : cases) {
        // The routine edits the text in place, so each case is copied out of its string literal
        // first.
        char text[260];
        strcpy(text, c.text);
        EXPECT_EQ(c.ok, NormalizeNumberText(*c.format, text)) << c.text;
        EXPECT_STREQ(c.result, text) << c.text;
    }
}

// Group separators may stand anywhere, so 1,2,3,4 passes. One sign is allowed, before or after the
// symbol, and spaces around the number are ignored. Unlike the number text above, an empty money
// text is refused, and letters are refused even when a valid number follows.
TEST_F(BusinessRoutines, ValidMoneyTexts) {
    LCurrencyFormat format = profile.currencyFormat;
    strcpy(format.currencySymbol, "$");
    strcpy(format.decimalSeparator, ".");
    strcpy(format.groupSeparator, ",");
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"$1,234", true}, {"1,2,3,4", true}, {"12a", false},  {"--5", false},   {"abc-500", false}, {"", false},
        {"+5.25", true},  {"5.2.5", false},  {"$$5", false}, {" 5 ", true}, {"-$1,234.56", true}, {"A-1", false},
        {"$-5", true},    {" -5", true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.valid, IsValidMoneyText(format, c.text)) << c.text;
    // A multi-byte symbol is removed whole.
    strcpy(format.currencySymbol, "¥");
    // The separators set above still apply; only the symbol has changed. Full-width digits and
    // separators count like the plain ones, and the backslash is accepted because Japanese
    // character sets show the yen sign at its code. A symbol in front and another behind make two,
    // so ￥1500円 fails.
    for (const Case& c : {Case{"¥1,234", true}, Case{"1,2,3,4", true}, Case{"12a", false}, Case{"--5", false},
                          Case{"abc-500", false}, Case{"¥-500", true}, Case{"¥¥5", false},
                          // The yen as Japanese keyboards type it reads as the symbol, once.
                          Case{"￥１，５００", true}, Case{"1,500円", true}, Case{"\\1500", true},
                          Case{"￥1500円", false}})
        EXPECT_EQ(c.valid, IsValidMoneyText(format, c.text)) << c.text;
}

// An item stores a choice number and not a list position: 0 gives an empty name, 1 means untaxed,
// and the taxes follow from 2. Choice 3 is therefore the second tax in the list, 軽減.
TEST_F(BusinessRoutines, ItemTaxNamesAndCaseBlindLookup) {
    TaxList();
    Put(items, "Pen", "TaxRate", "0");
    Put(items, "Ink", "TaxRate", "1");
    Put(items, "Cap", "TaxRate", "3");
    char name[260];
    struct Case {
        const char* item;
        const char* tax;
    } cases[] = {{"Pen", ""}, {"Ink", "無し"}, {"Cap", "軽減"}, {"Missing", ""}};
    // The same buffer serves every row, and the missing item comes right after one with a name, so
    // the routine has to clear the text when it finds no item.
    for (const Case& c : cases) {
        ItemGetTaxName(profile, c.item, name);
        EXPECT_STREQ(c.tax, name) << c.item;
    }
    // The lookup ignores case but compares whole names: pEN finds Pen, while Pencil does not. An
    // empty name matches nothing.
    EXPECT_TRUE(ItemExistsByName(profile, "pEN"));
    EXPECT_TRUE(ItemExistsByName(profile, "Ink"));
    EXPECT_FALSE(ItemExistsByName(profile, "Pencil"));
    EXPECT_FALSE(ItemExistsByName(profile, ""));
}

// The windows make items of coded, described lines only; the web pages also of a line
// without a code whose description no item carries yet.
TEST_F(BusinessRoutines, WhichLinesMakeItems) {
    Put(items, "Pen", "Description", "ボールペン");
    constexpr NewItemLines kWeb = NewItemLines::CodedOrDescribed, kGrid = NewItemLines::CodedAndDescribed;
    // A code that is already known, in either case, makes no item, even with a new description.
    // The code 割引 makes none either, although no such item is stored here. A description of spaces
    // or tabs counts as empty, which is why NEW with blanks passes for the web pages only.
    struct Case {
        const char* code;
        const char* description;
        bool web, grid;
    } cases[] = {{"NEW", "新品", true, true},   {"NEW", "  ", true, false},     {"pen", "別物", false, false},
                 {"割引", "値引き", false, false}, {"", "作業費", true, false},   {"", "ボールペン", false, false},
                 {"", " \t", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentLineMakesItem(profile, c.code, c.description, kWeb), c.web) << c.code << "/" << c.description;
        EXPECT_EQ(DocumentLineMakesItem(profile, c.code, c.description, kGrid), c.grid) << c.code << "/" << c.description;
    }
}

// Prices are looked up by code: A moves from 500 to 700, B already matches, and the line whose
// item no longer exists keeps its 100. Accessors count lines from 0 while the keys count from 1,
// so index 2 reads Item3.
TEST_F(BusinessRoutines, RecurringProfilesTakeCurrentItemPrices) {
    Put(items, "A", "Value", "700");
    Put(items, "B", "Value", "300");
    LInvoiceRecord invoice;
    invoice.record.SetInt("ItemCount", 3);
    invoice.record.SetString("Item1Code", "A");
    invoice.record.SetString("Item1UnitValue", "500");
    invoice.record.SetString("Item1UnitValueDigits", "3");
    invoice.record.SetString("Item2Code", "B");
    invoice.record.SetString("Item2UnitValue", "300");
    invoice.record.SetString("Item3Code", "Gone");
    invoice.record.SetString("Item3UnitValue", "100");
    EXPECT_FALSE(InvoiceRecurUpdatePrices(profile, invoice));  // not asked for
    EXPECT_EQ(500, invoice.GetItemUnitValue(0));
    // Without this value the call above changed nothing and returned false, so the refresh happens
    // only for documents that ask for it.
    invoice.record.SetString("RecurUpdatePrices", "1");
    EXPECT_TRUE(InvoiceRecurUpdatePrices(profile, invoice));
    EXPECT_EQ(700, invoice.GetItemUnitValue(0));
    // Only the price is replaced; the digits stored with the line stay at 3.
    EXPECT_EQ(3, invoice.GetItemUnitValueDigits(0));
    EXPECT_EQ(100, invoice.GetItemUnitValue(2));
    LOrderRecord order;
    // The order copies prices that are already refreshed. The result tells whether something
    // changed, not whether the refresh was asked for, so it is false here.
    order.record.CopyValuesFrom(invoice.record);
    EXPECT_FALSE(OrderRecurUpdatePrices(profile, order));  // already current
}

// Only items with ManageInventory set take part: A goes from 10 to 10 - 3 = 7, while B keeps its
// 10 although the invoice sells 4.
TEST_F(BusinessRoutines, InvoiceStockOutAndBack) {
    Put(items, "A", {{"ManageInventory", "1"}, {"Quantity", "10"}});
    Put(items, "B", {{"Quantity", "10"}});  // not stocked
    Put(*profile.recordedInvoices, "300",
        {{"ItemCount", "2"}, {"Item1Code", "A"}, {"Item1Qty", "3"}, {"Item2Code", "B"}, {"Item2Qty", "4"}});
    ASSERT_TRUE(InvoiceApplyStock(profile, "300"));
    LRecord item;
    ASSERT_TRUE(items.OpenRecord(item, "A"));
    EXPECT_DOUBLE_EQ(7, item.GetDouble("Quantity"));
    ASSERT_TRUE(items.OpenRecord(item, "B"));
    EXPECT_DOUBLE_EQ(10, item.GetDouble("Quantity"));
    // An edit gives back what the invoice held as it was replaced, though the stored
    // invoice holds its new lines by then.
    LInvoiceRecord before;
    // The record is opened before the stored quantity changes, so it still holds 3. Restoring from
    // it gives 7 + 3 = 10; reading the stored 8 instead would give 15.
    ASSERT_TRUE(profile.recordedInvoices->OpenRecord(before.record, "300"));
    Put(*profile.recordedInvoices, "300", "Item1Qty", "8");
    InvoiceRestoreStock(profile, before);
    ASSERT_TRUE(items.OpenRecord(item, "A"));
    EXPECT_DOUBLE_EQ(10, item.GetDouble("Quantity"));
    // An invoice number that does not exist makes the call fail.
    EXPECT_FALSE(InvoiceApplyStock(profile, "404"));
}

// The list is one text with commas between the ids and quotes around an id with a space. Quotes
// are looked for among recorded ones and drafts alike. An id found in neither is skipped and must
// not be created by the attempt to set its status.
TEST_F(BusinessRoutines, QuoteAndOrderListsGetTheirStatus) {
    Put(*profile.recordedQuotes, "Q1", "Status", "0");
    Put(*profile.draftQuotes, "Q 2", "Status", "0");
    Put(*profile.recordedOrders, "O1", "Status", "0");
    QuoteListSetStatus(profile, "Q1,\"Q 2\",Missing", 2);
    OrderListSetStatus(profile, "O1", 1);
    EXPECT_EQ("2", Get(*profile.recordedQuotes, "Q1", "Status"));
    EXPECT_EQ("2", Get(*profile.draftQuotes, "Q 2", "Status"));
    EXPECT_EQ("1", Get(*profile.recordedOrders, "O1", "Status"));
    EXPECT_FALSE(profile.recordedQuotes->RecordExists("Missing"));
}

// The four kinds share the same stored layout, so one order record can be opened through each of
// them. A quantity that is not a number reads as 0, and digits that are not stored read as -1,
// which keeps them apart from a stored 0.
TEST_F(BusinessRoutines, LineItemAccessorsOfEveryKind) {
    Put(*profile.recordedOrders, "O1",
        {{"ItemCount", "2"}, {"Item1Code", "A"}, {"Item1Qty", "abc"}, {"Item2Code", "B"}, {"Item2UnitValueDigits", "2"},
         {"IsDraft", "0"}, {"FixedPercentageDiscountItem", "-2"}});
    LInvoiceRecord invoice;
    LOrderRecord order;
    LQuoteRecord quote;
    LCreditNoteRecord note;
    // The list type is spelled out because pointers to four different classes give no common type
    // to deduce.
    for (LDocumentRecord* document : std::initializer_list<LDocumentRecord*>{&invoice, &order, &quote, &note}) {
        ASSERT_TRUE(profile.recordedOrders->OpenRecord(document->record, "O1"));
        char code[260];
        document->GetItemCode(0, code);
        EXPECT_STREQ("A", code);
        document->GetItemCode(document->GetItemCount() - 1, code);
        EXPECT_STREQ("B", code);
        EXPECT_EQ(0, document->GetItemQty(0));
        EXPECT_EQ(-1, document->GetItemUnitValueDigits(0));
        EXPECT_EQ(2, document->GetItemUnitValueDigits(1));
        EXPECT_EQ(-2, document->GetFixedPercentageDiscountItem());
        // Setting the value already stored must not mark the record as changed; only the real
        // change below does.
        document->SetIsDraft(false);
        EXPECT_FALSE(document->record.IsDirty());
        document->SetIsDraft(true);
        EXPECT_TRUE(document->record.IsDirty());
        // The value goes back to false before the record is released, because the next kind opens
        // the same record and expects to find it that way.
        document->SetIsDraft(false);
        document->record.Reset();
    }
}

// The business's printed date pattern, as its lists show their date column.
TEST_F(BusinessRoutines, PrintedDatePatternOfTheBusiness) {
    char pattern[260];
    // The options are stored twice with different values, and the pattern has to follow each time,
    // so the routine may not hold on to an earlier result.
    Put(misc, "Options", {{"PrintedDateFormat", "1"}, {"PrintedDateOrder", "1"}, {"PrintedDateSeparator", "-"}});
    ProfileGetPrintedDatePattern(profile, pattern);
    EXPECT_STREQ(pattern, "dd-MMM-yyyy");
    Put(misc, "Options", {{"PrintedDateFormat", "3"}, {"PrintedDateOrder", "2"}, {"PrintedDateSeparator", "."}});
    ProfileGetPrintedDatePattern(profile, pattern);
    EXPECT_STREQ(pattern, "yy.MM.dd");
}

// The names go in as b, a, b. A new name is put at the head, which gives ab; if setting b again
// moved or re-added its node, the walk would show a different order.
TEST(NamedLists, ANameSetAgainKeepsItsNodeAndTakesTheNewValue) {
    LNamedAmountList list;
    NamedAmountListSet(list, "b", 2);
    NamedAmountListSet(list, "a", 1);
    NamedAmountListSet(list, "b", 20);
    std::string order;
    for (auto* node = list.GetHead(); node; node = node->next) order += node->name.GetText();
    EXPECT_EQ("ab", order) << "a new name at the head";
    EXPECT_EQ(20, list.Get("b", 0));
}

// Sorting gives false for a list with fewer than two nodes, as there is nothing to order.
TEST(NamedLists, SortByNameIgnoresCaseAndKeepsEqualNamesInOrder) {
    LNamedAmountList list;
    EXPECT_FALSE(NamedListSortByName(list));
    NamedAmountListSet(list, "b", 2);
    EXPECT_FALSE(NamedListSortByName(list)) << "one node stays";
    // The int setter works on the same list as the amount setter, and the large value set for b
    // below has to come through unchanged.
    NamedIntListSet(list, "C", 3);
    NamedAmountListSet(list, "a", 1);
    NamedIntListSet(list, "b", 2000000000);
    ASSERT_TRUE(NamedListSortByName(list));
    std::string order;
    for (auto* node = list.GetHead(); node; node = node->next) order += node->name.GetText();
    // Before the sort the nodes stand as a, C, b. A comparison by character code would put the
    // capital first and give Cab.
    EXPECT_EQ("abC", order);
    EXPECT_EQ(2000000000, list.Get("b", 0));
    // Names that differ only in case are equal to the sort: set apart, they keep their
    // list order (the later one at the head).
    LNamedAmountList cased;
    // Setting a name compares case, unlike the sort, so x and X become two nodes.
    NamedAmountListSet(cased, "x", 1);
    NamedAmountListSet(cased, "X", 2);
    NamedAmountListSet(cased, "A", 3);
    // The nodes already stand as A, X, x because each new one goes to the head. The result is
    // still true, so it says that the list was long enough to sort, not that something moved.
    ASSERT_TRUE(NamedListSortByName(cased));
    order.clear();
    for (auto* node = cased.GetHead(); node; node = node->next) order += node->name.GetText();
    EXPECT_EQ("AXx", order);
    LNamedDoubleList rates;
    // The update hands back the value it was given and replaces the earlier one under the same
    // name, so the list still holds a single node after two calls.
    EXPECT_DOUBLE_EQ(8.5, NamedDoubleListUpdate(rates, "x", 8.5));
    EXPECT_DOUBLE_EQ(10.0, NamedDoubleListUpdate(rates, "x", 10.0));
    EXPECT_DOUBLE_EQ(10.0, rates.Get("x", 0));
    EXPECT_EQ(1u, rates.Count());
}

}  // namespace
