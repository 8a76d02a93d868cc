// The line-item and tax interface of the four document kinds.
#include <gtest/gtest.h>

#include "app/records/LDocumentRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {
using recordstest::StoreTest;

// Checks how the document classes turn stored text values into line items, tax rates and draft
// state. Most tests fill a record in memory, without binding it to a table, and read it back
// through the typed methods. Only the draft rule needs an id, so it binds its records to the
// fixture's table. Line numbers are zero-based in the methods and one-based in the stored names,
// and many cases pin down what an absent value reads as.
class DocumentRecords : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        table.Open(Folder().c_str(), "Quotes", "ID");
    }
    LRecordTable table;
};

// A stored IsDraft decides first: "DFT12" with "0" is no draft. Without it, an id beginning with
// "DFT" in capitals makes a quote, invoice or order a draft, but not a credit note.
TEST_F(DocumentRecords, DraftRulePerKind) {
    struct Case {
        const char* kind;
        const char* id;
        const char* isDraft;  // null: not stored
        bool draft;
    } cases[] = {
        {"quote", "DFT12", nullptr, true},  {"quote", "DFT12", "0", false},   {"quote", "Q-1", nullptr, false},
        {"quote", "Q-1", "1", true},        {"invoice", "DFT1", nullptr, true}, {"invoice", "dft1", nullptr, false},
        {"order", "DFT7", nullptr, true},   {"credit", "DFT3", nullptr, false}, {"credit", "C1", "1", true},
    };
    for (const Case& c : cases) {
        LInvoiceRecord invoice;
        LQuoteRecord quote;
        LOrderRecord order;
        LCreditNoteRecord credit;
        // The first letter of the kind picks the object; anything other than q, i or o means the
        // credit note.
        LDocumentRecord* doc = c.kind[0] == 'q' ? static_cast<LDocumentRecord*>(&quote)
                               : c.kind[0] == 'i' ? static_cast<LDocumentRecord*>(&invoice)
                               : c.kind[0] == 'o' ? static_cast<LDocumentRecord*>(&order)
                                                  : static_cast<LDocumentRecord*>(&credit);
        table.BindRecord(doc->record, c.id);
        if (c.isDraft) doc->record.SetString("IsDraft", c.isDraft);
        EXPECT_EQ(c.draft, doc->IsDraft()) << c.kind << " " << c.id;
        doc->record.Close();
    }
}

TEST_F(DocumentRecords, LinesUseOneBasedKeys) {
    LInvoiceRecord doc;
    doc.record.SetInt("ItemCount", 3);
    doc.record.SetString("Item1Code", "A");
    doc.record.SetDouble("Item1Qty", 2.5);
    doc.record.SetInt64("Item3UnitValue", 1999);
    doc.record.SetInt("Item3UnitValueDigits", 3);
    doc.record.SetString("Item2Description", "long text");
    EXPECT_EQ(3, doc.GetItemCount());
    char code[260];
    doc.GetItemCode(0, code);
    EXPECT_STREQ("A", code);
    EXPECT_DOUBLE_EQ(2.5, doc.GetItemQty(0));
    // A line the record holds nothing of reads as empty.
    doc.GetItemCode(1, code);
    EXPECT_STREQ("", code);
    EXPECT_EQ(0.0, doc.GetItemQty(1));
    EXPECT_EQ(0, doc.GetItemUnitValue(1));
    // An absent digits value reads as -1, which keeps it apart from a stored 0.
    EXPECT_EQ(-1, doc.GetItemUnitValueDigits(1));
    EXPECT_EQ(1999, doc.GetItemUnitValue(2));
    EXPECT_EQ(3, doc.GetItemUnitValueDigits(2));
    LStringLongTemplate<char> description;
    doc.GetItemDescription(1, description);
    EXPECT_STREQ("long text", description.GetText());
}

TEST_F(DocumentRecords, FixedPercentageDiscountItem) {
    struct Case {
        const char* stored;
        int line;
    } cases[] = {{nullptr, -2}, {"0", -1}, {"3", 2}, {"-1", -2}};
    for (const Case& c : cases) {
        LQuoteRecord doc;
        if (c.stored) doc.record.SetString("FixedPercentageDiscountItem", c.stored);
        EXPECT_EQ(c.line, doc.GetFixedPercentageDiscountItem()) << (c.stored ? c.stored : "absent");
    }
    LQuoteRecord doc;
    doc.SetFixedPercentageDiscountItem(-1);
    // The default of 9 proves that a 0 was really written for -1, since an absent value would
    // return 9.
    EXPECT_EQ(0, doc.record.GetInt("FixedPercentageDiscountItem", 9));
    doc.SetFixedPercentageDiscountItem(4);
    EXPECT_EQ(4, doc.GetFixedPercentageDiscountItem());
}

// A plain number is a rate index and is returned as such. A text with slashes returns -1 and is
// handed over in the buffer for the caller to read.
TEST_F(DocumentRecords, TaxTextsAndAmounts) {
    LOrderRecord doc;
    doc.record.SetString("Item1TaxRate", "2");
    doc.record.SetString("Item2TaxRate", "8/0/0");
    doc.record.SetString("Item1VATAmount", "1,234");
    doc.record.SetString("Item2VATAmount", "-50");
    char text[260];
    EXPECT_EQ(2, doc.GetItemTaxRate(0, text));
    EXPECT_EQ(-1, doc.GetItemTaxRate(1, text));
    EXPECT_STREQ("8/0/0", text);
    EXPECT_EQ(-1, doc.GetItemTaxRate(2, text));
    EXPECT_STREQ("", text);
    EXPECT_EQ(1234, doc.GetItemVATAmount(0));
    // The amount comes back without its sign, so "-50" reads as 50, just as the grouping comma of
    // "1,234" is dropped.
    EXPECT_EQ(50, doc.GetItemVATAmount(1));
    EXPECT_EQ(0, doc.GetItemVATAmount(2));

    struct Case {
        const char* shipping;  // null: absent
        int result;
        double rate, second;
        bool compound;
    } cases[] = {
        {"10/2/1", -1, 10, 2, true}, {"10/2", -1, 10, 2, false}, {"", -1, 0, 0, false},
        {nullptr, -1, 0, 0, false},  {"3", 3, 7, 7, true},  // an index leaves the outputs alone
    };
    for (const Case& c : cases) {
        LOrderRecord d;
        if (c.shipping) d.record.SetString("ShippingTaxRate", c.shipping);
        // The outputs start at values that no parsed case expects, so a case that fails to write
        // them shows. For the index "3" these same values must survive.
        double rate = 7, second = 7;
        bool compound = true;
        EXPECT_EQ(c.result, d.GetShippingTaxRate(rate, second, compound));
        EXPECT_DOUBLE_EQ(c.rate, rate);
        EXPECT_DOUBLE_EQ(c.second, second);
        EXPECT_EQ(c.compound, compound);
    }
}

TEST_F(DocumentRecords, DefaultTaxRateRoundTrip) {
    LCreditNoteRecord doc;
    // Starting from 1, 1 and true shows that a document with no stored rate has its outputs
    // cleared and not left alone.
    double rate = 1, second = 1;
    bool compound = true;
    EXPECT_EQ(-1, doc.GetDefaultTaxRate(rate, second, compound));
    EXPECT_EQ(0, rate);
    EXPECT_FALSE(compound);
    doc.SetDefaultTaxRate(10, 0, false);
    char text[260];
    doc.record.GetString("DefaultTaxRate", "", text);
    // The stored form is rate, second rate and compound flag, parted by slashes, with six decimals
    // for each rate.
    EXPECT_STREQ("10.000000/0.000000/0", text);
    doc.SetDefaultTaxRate(8, 2.5, true);
    doc.GetDefaultTaxRate(rate, second, compound);
    EXPECT_DOUBLE_EQ(8, rate);
    EXPECT_DOUBLE_EQ(2.5, second);
    EXPECT_TRUE(compound);
    // Credit notes and quotes keep no separate draft flag.
    doc.SetDraftFlag(true);
    EXPECT_FALSE(doc.record.HasValue("IsDraft"));
    // This invoice has no id bound to it, so the flag alone makes it a draft.
    LInvoiceRecord invoice;
    invoice.SetDraftFlag(true);
    EXPECT_TRUE(invoice.IsDraft());
}

TEST_F(DocumentRecords, DiscountRows) {
    LInvoiceRecord doc;
    doc.record.SetInt("ItemCount", 2);
    EXPECT_FALSE(DocumentHasDiscountRows(doc));
    // The discount sits on the second of two lines, so looking at the first line alone would miss
    // it.
    doc.record.SetDouble("Item2Discount", 5);
    EXPECT_TRUE(DocumentHasDiscountRows(doc));
}

}  // namespace
