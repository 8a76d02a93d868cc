// New invoices from an order or a quote: lines named by tax choice take today's rate,
// stored rate pairs stay, and the source is named in the invoice.
#include <gtest/gtest.h>

#include "app/records/InvoiceRoutines.h"
#include "framework/store/LRecord.h"

namespace {

// Builds one source document and checks what the copy routines carry into a new invoice or credit
// note. The three lines hold the three forms of a tax rate: a choice number, a complete rate text,
// and 0 for the default. The same content serves as order, quote and invoice, with only the id
// changing, so differences in the result come from the routine that was called. Each test also
// fills a tax record, from which the choices are resolved.
void Source(LRecord& source, const char* id) {
    source.SetId(id);
    source.SetString("Customer", "A社");
    source.SetString("Date", "2024-05-01");
    source.SetInt("PaymentTerms", 7);
    source.SetString("QuoteNumber", "Q1");
    source.SetInt("ItemCount", 3);
    source.SetString("Item1Code", "X");
    source.SetDouble("Item1Qty", 2);
    source.SetInt64("Item1UnitValue", 1000);
    source.SetString("Item1TaxRate", "3");  // choice 3: tax entry 2
    source.SetString("Item2Code", "Y");
    source.SetString("Item2TaxRate", "5.000000/2.000000/1");
    source.SetString("Item3Code", "Z");
    source.SetString("Item3TaxRate", "0");  // the default entry
}

TEST(InvoiceCopy, LinesTakeTodaysRatesUnlessTheyStoredTheirOwn) {
    LRecord tax;
    tax.SetInt("TaxSystem", 2);
    tax.SetInt("DefaultRate", 1);
    tax.SetString("TaxRate1", "10");
    tax.SetString("TaxRate2", "8");
    for (bool fromOrder : {true, false}) {
        // New records in each round, so nothing copied from the order can show up in the quote's
        // invoice.
        LRecord source, invoice;
        Source(source, fromOrder ? "O7" : "Q7");
        if (fromOrder)
            InvoiceCopyFromOrder(tax, source, invoice);
        else
            InvoiceCopyFromQuote(tax, source, invoice);
        char text[260];
        invoice.GetString("Item1TaxRate", "", text);
        // Choice 3 is entry 2, whose rate is 8. The line ends up with the rate text itself, so it
        // no longer depends on the tax settings.
        EXPECT_STREQ(text, "8.000000/0.000000/0");
        invoice.GetString("Item2TaxRate", "", text);
        // 5 and 2 are not among today's rates; a line that holds its own pair is copied as it
        // stands.
        EXPECT_STREQ(text, "5.000000/2.000000/1");
        invoice.GetString("Item3TaxRate", "", text);
        EXPECT_STREQ(text, "10.000000/0.000000/0");
        EXPECT_EQ(invoice.GetInt("ItemCount", 0), 3);
        EXPECT_EQ(invoice.GetInt64("Item1UnitValue", 0), 1000);
        // The source has no such value and the fallback is 0, so -1 shows that the copy wrote it.
        EXPECT_EQ(invoice.GetInt("Item1UnitValueDigits", 0), -1);
        EXPECT_EQ(invoice.GetInt("PaymentTerms", 0), 2) << "terms above 2 become 2";
        invoice.GetString("Customer", "", text);
        EXPECT_STREQ(text, "A社");
        invoice.GetString("OrderNumber", "", text);
        EXPECT_STREQ(text, fromOrder ? "O7" : "");
        invoice.GetString("QuoteNumber", "", text);
        // An order hands on the quote number it holds, Q1. A quote gives its own id, Q7, which
        // takes the place of the Q1 stored in it.
        EXPECT_STREQ(text, fromOrder ? "Q1" : "Q7");
        invoice.GetString("Date", "", text);
        EXPECT_STREQ(text, fromOrder ? "2024-05-01" : "") << "a quote's invoice is dated by the page";
    }
}

// A credit note made from an invoice takes its header texts and lines at the same
// rates, but never the invoice's payment state, numbers or date.
TEST(InvoiceCopy, CreditNoteFromAnInvoiceTakesHeaderAndLinesOnly) {
    LRecord tax;
    tax.SetInt("TaxSystem", 2);
    tax.SetInt("DefaultRate", 1);
    tax.SetString("TaxRate1", "10");
    tax.SetString("TaxRate2", "8");
    LRecord invoice, note;
    Source(invoice, "10005");
    invoice.SetString("SalesPerson", "佐藤");
    invoice.SetString("Notes", "メモ");
    // The payment state is put in so that the check at the end has something to find if it were
    // copied.
    invoice.SetInt64("AmountPaid", 500);
    invoice.SetInt64("Total", 2000);
    invoice.SetInt("TaxRate", 1);
    CreditNoteCopyFromInvoice(tax, invoice, note);
    char text[260];
    note.GetString("Item1TaxRate", "", text);
    EXPECT_STREQ(text, "8.000000/0.000000/0");
    note.GetString("Item2TaxRate", "", text);
    EXPECT_STREQ(text, "5.000000/2.000000/1");
    EXPECT_EQ(note.GetInt("ItemCount", 0), 3);
    // The document's own tax choice goes along as a number; only the lines are turned into rate
    // texts.
    EXPECT_EQ(note.GetInt("TaxRate", 0), 1);
    note.GetString("SalesPerson", "", text);
    EXPECT_STREQ(text, "佐藤");
    // The keys must be missing altogether, not just empty or zero. All but InvoiceNumbers have a
    // value in the source invoice.
    for (const char* absent : {"AmountPaid", "Total", "Date", "QuoteNumber", "PaymentTerms", "InvoiceNumbers"})
        EXPECT_FALSE(note.HasValue(absent)) << absent;
}

}  // namespace
