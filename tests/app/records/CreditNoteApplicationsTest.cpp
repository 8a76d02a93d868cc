// A credit note's applications taken back all at once, a recorded note moved to another
// customer, the customer a recorded document names (its last invoice only ever a
// recorded one), and the stock a note copied from an invoice gives back.
#include <gtest/gtest.h>

#include <string>

#include "app/records/CreditNoteApplications.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/CreditNotes.h"
#include "app/records/DocumentCopies.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/Numbering.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// What the credit note editor hands over: its box and its record action.
bool DocumentSaveCustomer(LProfile& profile, const char* name, const char* address, const char* salesPerson,
                          bool saveDetails, int recordAction) {
    LDocumentCustomerSave values;
    values.name = name;
    values.address = address;
    values.salesPerson = salesPerson;
    values.saveChanges = saveDetails;
    if (recordAction >= 1 && recordAction <= 4) values.lastMethod = recordAction;
    return ::DocumentSaveCustomer(profile, kKindCreditNote, values);
}

class CreditNoteApplicationsTest : public recordstest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        customers.OpenFolder(profile.dataFolder, "Customers");
    }
    void Invoice(const char* id, int64_t total, int64_t paid, int64_t refunded) {
        LRecord invoice;
        profile.recordedInvoices->OpenOrCreateRecord(invoice, id);
        invoice.SetString("Customer", "山田商店");
        invoice.SetInt64("Total", total);
        invoice.SetInt64("AmountPaid", paid);
        invoice.SetInt64("AmountRefunded", refunded);
    }
    void Note(const char* id, const char* customer, int64_t total, const char* ids, const char* amounts) {
        LRecord note;
        profile.creditNotes->OpenOrCreateRecord(note, id);
        note.SetString("Customer", customer);
        note.SetInt64("Total", total);
        note.SetString("InvoiceNumbers", ids);
        note.SetString("InvoiceAmounts", amounts);
    }
    int64_t Value(const LRecordTable& table, const char* id, const char* name) {
        LRecord record;
        table.OpenRecord(record, id);
        return record.GetInt64(name, 0);
    }
    std::string Text(const LRecordTable& table, const char* id, const char* name) {
        LRecord record;
        if (!table.OpenRecord(record, id)) return "<missing>";
        char text[260];
        record.GetString(name, "", text);
        return text;
    }

    LProfile profile;
    LRecordTable customers;
};

TEST_F(CreditNoteApplicationsTest, TakingBackPaysAndRefundsBackAndEmptiesTheLists) {
    Invoice("1", 5000, 3000, 0);
    Invoice("2", 5000, 5000, 700);
    // Invoice 9 is gone: its pair goes all the same.
    Note("CN1", "山田商店", 2000, "1,2,9", "\"1000\",\"-200\",\"300\"");
    LRecord note;
    ASSERT_TRUE(profile.creditNotes->OpenRecord(note, "CN1"));
    CreditNoteUpdateAppliedInvoices(note, profile);
    note.Reset();
    EXPECT_EQ(Value(*profile.recordedInvoices, "1", "AmountPaid"), 2000);
    EXPECT_EQ(Value(*profile.recordedInvoices, "2", "AmountRefunded"), 900);
    EXPECT_EQ(Value(*profile.recordedInvoices, "2", "AmountPaid"), 5000);
    EXPECT_EQ(Text(*profile.creditNotes, "CN1", "InvoiceNumbers"), "");
    EXPECT_EQ(Text(*profile.creditNotes, "CN1", "InvoiceAmounts"), "");

    // A second run (say after a crash) finds nothing left to take back.
    ASSERT_TRUE(profile.creditNotes->OpenRecord(note, "CN1"));
    CreditNoteUpdateAppliedInvoices(note, profile);
    note.Reset();
    EXPECT_EQ(Value(*profile.recordedInvoices, "1", "AmountPaid"), 2000);
    EXPECT_EQ(Value(*profile.recordedInvoices, "2", "AmountRefunded"), 900);
}

TEST_F(CreditNoteApplicationsTest, AStoppedRunAndItsRetryEndAsOneRun) {
    Invoice("1", 5000, 3000, 0);
    Invoice("2", 5000, 4000, 0);
    Note("CN1", "山田商店", 3000, "1,2", "\"1000\",\"2000\"");
    LRecord note;
    ASSERT_TRUE(profile.creditNotes->OpenRecord(note, "CN1"));
    // What a run stopped after its first step leaves behind.
    CreditNoteUnapplyInvoice(note, "1", profile);
    note.Reset();
    ASSERT_TRUE(profile.creditNotes->OpenRecord(note, "CN1"));
    CreditNoteUpdateAppliedInvoices(note, profile);
    note.Reset();
    EXPECT_EQ(Value(*profile.recordedInvoices, "1", "AmountPaid"), 2000);
    EXPECT_EQ(Value(*profile.recordedInvoices, "2", "AmountPaid"), 2000);
}

TEST_F(CreditNoteApplicationsTest, ARecordedNoteMovesItsTotalToTheNewCustomer) {
    // A recorded note of total for name, its customer charged with it.
    auto recorded = [&](const char* id, const char* name, int64_t total, LRecord& note) {
        LRecord customer;
        customers.OpenOrCreateRecord(customer, name);
        customer.SetInt64("Balance", -total);
        customer.Reset();
        Note(id, name, total, "", "");
        return profile.creditNotes->OpenRecord(note, id);
    };
    LRecord note;
    ASSERT_TRUE(recorded("CN1", "山田商店", 1000, note));
    // The same customer moves nothing.
    CreditNoteMoveToCustomer(profile, note, "山田商店");
    EXPECT_EQ(note.GetInt64("Total", 0), 1000);
    CreditNoteMoveToCustomer(profile, note, "青葉商店");
    EXPECT_EQ(note.GetInt64("Total", -1), 0);
    EXPECT_EQ(Value(customers, "山田商店", "Balance"), 0);

    // A name in another letter case is another customer.
    LRecord other;
    ASSERT_TRUE(recorded("CN2", "abc", 700, other));
    CreditNoteMoveToCustomer(profile, other, "ABC");
    EXPECT_EQ(other.GetInt64("Total", -1), 0);
    EXPECT_EQ(Value(customers, "abc", "Balance"), 0);

    // A draft never charged anybody.
    LRecord draft;
    profile.draftCreditNotes->OpenOrCreateRecord(draft, "DFT1");
    draft.SetString("Customer", "山田商店");
    draft.SetInt64("Total", 500);
    CreditNoteMoveToCustomer(profile, draft, "青葉商店");
    EXPECT_EQ(draft.GetInt64("Total", 0), 500);
    EXPECT_EQ(Value(customers, "山田商店", "Balance"), 0);
}

TEST_F(CreditNoteApplicationsTest, TheNamedCustomerIsMadeOrMarkedActive) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    {
        LRecord options;
        misc.OpenOrCreateRecord(options, "Options");
        options.SetString("CountryCode", "JP");
    }
    LRecord dormant;
    customers.OpenOrCreateRecord(dormant, "青葉商店");
    dormant.SetString("Active", "0");
    dormant.SetString("SalesPerson", "佐藤");
    dormant.SetString("FullAddress", "東京都");
    dormant.Reset();

    struct Case {
        const char* name;
        bool saveDetails;
        const char* salesPerson;
        const char* address;
        const char* country;
    } const cases[] = {
        {"青葉商店", false, "佐藤", "東京都", ""},
        {"青葉商店", true, "鈴木", "大阪府", ""},
        {"山田商店", false, "鈴木", "大阪府", "JP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.saveDetails ? " saved" : " kept"));
        ASSERT_TRUE(DocumentSaveCustomer(profile, c.name, "大阪府", "鈴木", c.saveDetails, 2));
        EXPECT_EQ(Text(customers, c.name, "Active"), "1");
        EXPECT_EQ(Text(customers, c.name, "SalesPerson"), c.salesPerson);
        EXPECT_EQ(Text(customers, c.name, "FullAddress"), c.address);
        EXPECT_EQ(Text(customers, c.name, "CustomerCountryCode"), c.country);
        EXPECT_EQ(Text(customers, c.name, "LastMethod"), "2");
    }
    EXPECT_FALSE(DocumentSaveCustomer(profile, "", "x", "y", true, 4));
}

// Invoice 10000 sold 10 pens and 3 bags of rice; a credit note copied from it and cut to
// the 2 pens that came back returns those 2 pens when recorded, never the invoice's
// lines. Kept as a draft, or a draft deleted, it moves no stock, and the draft keeps the
// invoice it was copied from.
TEST_F(CreditNoteApplicationsTest, ACopiedNoteReturnsItsOwnLinesWhenRecordedAndADraftMovesNone) {
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    for (auto [code, stock] : {std::pair{"PEN", "90"}, {"RICE", "27"}}) {
        LRecord item;
        items.OpenOrCreateRecord(item, code);
        item.SetString("ManageInventory", "1");
        item.SetString("Quantity", stock);
    }
    LRecord invoice;
    profile.recordedInvoices->OpenOrCreateRecord(invoice, "10000");
    const char* lines[][2] = {{"Customer", "山田商店"}, {"ItemCount", "2"},     {"Item1Code", "PEN"},
                              {"Item1Qty", "10"},       {"Item1UnitValue", "1100"}, {"Item2Code", "RICE"},
                              {"Item2Qty", "3"},        {"Item2UnitValue", "2000"}};
    for (auto& v : lines) invoice.SetString(v[0], v[1]);
    ASSERT_TRUE(invoice.Flush());
    auto stock = [&](const char* code) {
        LRecord item;
        items.OpenRecord(item, code);
        return item.GetDouble("Quantity");
    };
    // A draft of the copy, cut to the pens that came back.
    auto draftOfTwoPens = [&](char (&id)[260]) {
        LCreditNoteRecord draft;
        EXPECT_TRUE(CreditNoteGetNextDraftNumber(profile, draft));
        LRecord tax;
        CreditNoteCopyFromInvoice(tax, invoice, draft.record);
        draft.record.SetString("ItemCount", "1");
        draft.record.SetString("Item1Qty", "2");
        draft.record.SetString("IsDraft", "1");
        EXPECT_TRUE(draft.record.Flush());
        snprintf(id, sizeof id, "%s", draft.record.GetId());
    };
    char id[260];
    draftOfTwoPens(id);
    LRecord draft;
    ASSERT_TRUE(profile.draftCreditNotes->OpenRecord(draft, id));
    LStringLongTemplate<char> shown;
    CreditNoteShownInvoices(draft, shown, profile);
    EXPECT_STREQ(shown.GetText(), "10000") << "the draft's 請求書";
    draft.Reset();
    CreditNoteDelete(profile, id);
    EXPECT_EQ(stock("PEN"), 90);
    EXPECT_EQ(stock("RICE"), 27);

    draftOfTwoPens(id);
    EXPECT_EQ(stock("PEN"), 90) << "a draft moves no stock";
    ASSERT_TRUE(CreditNoteRecordDraft(profile, id, false));
    EXPECT_EQ(stock("PEN"), 92);
    EXPECT_EQ(stock("RICE"), 27);
    EXPECT_EQ(Text(*profile.creditNotes, id, "SourceInvoice"), "10000");

    // A note typed by hand returns nothing.
    LCreditNoteRecord typed;
    ASSERT_TRUE(CreditNoteGetNextDraftNumber(profile, typed));
    typed.record.SetString("Customer", "山田商店");
    typed.record.SetString("ItemCount", "1");
    typed.record.SetString("Item1Code", "PEN");
    typed.record.SetString("Item1Qty", "5");
    ASSERT_TRUE(typed.record.Flush());
    snprintf(id, sizeof id, "%s", typed.record.GetId());
    typed.record.Reset();
    ASSERT_TRUE(CreditNoteRecordDraft(profile, id, false));
    EXPECT_EQ(stock("PEN"), 92);
}

// Whatever an editor names when it saves a customer, "LastInvoice" only ever takes the
// number of a recorded invoice: a draft's or a recurring profile's id never.
TEST_F(CreditNoteApplicationsTest, TheLastInvoiceIsOnlyEverARecordedOne) {
    Invoice("10000", 1000, 0, 0);
    LRecord draft, recurring;
    profile.draftInvoices->OpenOrCreateRecord(draft, "DFT3");
    draft.SetString("Customer", "山田商店");
    ASSERT_TRUE(draft.Flush());
    profile.recurringInvoices->OpenOrCreateRecord(recurring, "R1");
    recurring.SetString("Customer", "山田商店");
    ASSERT_TRUE(recurring.Flush());
    const struct {
        const char* named;
        const char* last;
    } cases[] = {{"DFT3", ""}, {"R1", ""}, {"10000", "10000"}, {"DFT3", "10000"}, {"R1", "10000"}};
    for (const auto& c : cases) {
        LDocumentCustomerSave values;
        values.name = "山田商店";
        values.lastInvoice = c.named;
        ASSERT_TRUE(::DocumentSaveCustomer(profile, kKindInvoice, values)) << c.named;
        EXPECT_EQ(Text(customers, "山田商店", "LastInvoice"), c.last) << c.named;
    }
}

}  // namespace
