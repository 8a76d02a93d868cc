#include <gtest/gtest.h>

#include <string>

#include "app/records/LDocumentRecord.h"
#include "app/records/ListedDocumentFacts.h"
#include "app/webpages/DocumentListParts.h"
#include "framework/store/LRecord.h"

// Every kind's list builds its edit link here: the rate-change question only where the
// rates are old and the account may act on it, the type and id always encoded.
TEST(DocumentListEditAddress, AsksAboutOldRatesOnlyWhereTheAccountMayEdit) {
    // The default tax is a fifth one the document does not name: its line has an old rate.
    LRecord tax;
    tax.SetInt("DefaultRate", 5);
    struct Case {
        const char* editor;
        const char* type;
        bool exempt;
        bool viewOnly;
        const char* expected;
    } cases[] = {
        {"quoteprop", "all", false, false, "ratechanged?class=quoteprop&type=all&id=Q%261"},
        {"creditnoteprop", "draft", false, true, "creditnoteprop?type=draft&id=Q%261&oldrate=false"},
        {"orderprop", "a&b", true, false, "orderprop?type=a%26b&id=Q%261&oldrate=false"},
    };
    for (const Case& c : cases) {
        LQuoteRecord quote;
        quote.record.SetId("Q&1");
        quote.record.SetString("IsDraft", "0");
        quote.record.SetString("Item1TaxRate", "");
        quote.record.SetString("DefaultTaxName", "gone");
        quote.record.SetInt("ItemCount", 1);
        if (c.exempt) quote.record.SetInt("TaxRate", 1);
        LStringLongTemplate<char> out;
        out.Append("kept:");
        LListedDocumentFacts facts = ListedDocumentFacts(tax, quote, 0, !c.viewOnly);
        DocumentListEditAddress(facts.oldTaxRates, quote.record.GetId(), c.editor, c.type, out);
        EXPECT_EQ(std::string("kept:") + c.expected, out.GetText()) << c.editor;
    }
}
