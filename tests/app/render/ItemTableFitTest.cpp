// Documents with many printed columns keep every column and the whole summary on the
// page: quotes, orders, credit notes and discounted invoices at both consumption-tax
// rates, on A4 and Letter, in the business's own style and in a small-type one; with a
// percentage discount line their tax column still adds up to their tax rows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
#include "app/records/TaxSettings.h"
#include "app/render/InvoicePdf.h"
#include "app/render/InvoiceRenderHtml.h"
#include "app/render/OrderRenderHtml.h"
#include "app/render/QuoteRenderHtml.h"
#include "app/render/SalesDocumentPdf.h"
#include "framework/platform/LPaperSizeTable.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/support/AwkwardDiscounts.h"
#include "tests/support/MoneyText.h"
#include "tests/support/PostedDocument.h"

namespace {

using namespace rendertest;
using testsupport::AmountOfText;

// The innermost rows of HTML tables as cell texts, tags dropped, "&nbsp;" as "".
std::vector<std::vector<std::string>> HtmlRows(const std::string& html) {
    std::vector<std::vector<std::string>> rows;
    for (size_t at = html.find("<tr"); at != std::string::npos; at = html.find("<tr", at + 1)) {
        size_t end = html.find("</tr>", at);
        if (html.find("<tr", at + 1) < end) continue;
        std::vector<std::string> cells;
        for (size_t td = html.find("<td", at); td != std::string::npos && td < end; td = html.find("<td", td + 1)) {
            size_t close = html.find("</td>", td);
            std::string cell, raw = html.substr(td, close - td);
            bool inTag = false;
            for (char c : raw) {
                if (c == '<') inTag = true;
                else if (c == '>') inTag = false;
                else if (!inTag) cell += c;
            }
            if (cell == "&nbsp;") cell.clear();
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    return rows;
}

class ItemTableFit : public BusinessFixture {
protected:
    void SetUp() override {
        BusinessFixture::SetUp();
        ASSERT_TRUE(testsupport::WriteBothRates(misc));
        // Every column a business can print, line discounts among them.
        Setting("Options", "DontShowDiscountColumn", "0");
        Setting("Options", "DisplayTaxRateColumn", "1");
        Setting("Options", "DisplayRowTaxName", "1");
        Setting("Options", "DisplayRowTaxPercentage", "1");
        Setting("Options", "DisplayRowTaxAmount", "1");
    }

    // 3 x 5,000 at 10% with a 10% line discount and 2 x 1,200 at 8%.
    void WriteDocument(LRecordTable* table, const char* id) {
        LRecord r;
        table->BindRecord(r, id);
        r.SetString("Customer", "株式会社山田商店");
        r.SetString("Address", "大阪府大阪市北区梅田2-2");
        r.SetString("Date", "2026-11-20");
        r.SetInt("PaymentTerms", 1);
        r.SetInt("ItemCount", 2);
        r.SetString("Item1Code", "RACK-900");
        r.SetString("Item1Description", "業務用ステンレス製ラック（幅900mm・四段）");
        r.SetDouble("Item1Qty", 3);
        r.SetInt64("Item1UnitValue", 5000);
        r.SetInt("Item1UnitValueDigits", 0);
        r.SetDouble("Item1Discount", 10);
        r.SetString("Item1TaxName", "消費税(10%)");
        r.SetString("Item2Code", "TEA-50");
        r.SetString("Item2Description", "緑茶ティーバッグ 50袋入");
        r.SetDouble("Item2Qty", 2);
        r.SetInt64("Item2UnitValue", 1200);
        r.SetInt("Item2UnitValueDigits", 0);
        r.SetString("Item2TaxName", "消費税(8%)");
        LRecord options, tax;
        misc.OpenOrCreateRecord(options, "Options");
        misc.OpenOrCreateRecord(tax, "Tax");
        int64_t old = 0;
        DocumentRecalculateTotalsWith(options, tax, 0, r, table == profile.recordedInvoices, old);
        ASSERT_TRUE(table->WriteRecord(r));
    }

    // 0: the business's style as a new business has it; 1: texts at 9 points with a
    // heading group of their own; 2: every text in one large global type.
    void Style(int style) {
        if (style == 1) {
            Setting("InvoiceStyle", "UseGlobalTextAttributes", "0");
            Setting("InvoiceStyle", "OtherTextFontSize", "9");
            Setting("InvoiceStyle", "TableHeadingTextFontSize", "9");
        } else if (style == 2) {
            Setting("InvoiceStyle", "UseGlobalTextAttributes", "1");
            Setting("InvoiceStyle", "GlobalFontSize", "14");
        }
    }

    // Checks page 1: every word inside the right margin, the headers and the summary
    // rows with their amounts.
    void ExpectFits(const std::string& pdf, const std::vector<std::string>& labels) {
        std::string html = BoxHtml(pdf);
        double width = ParsePageWidth(html);
        std::vector<PageWord> words = ParseWords(html);
        ASSERT_GT(width, 0);
        ASSERT_FALSE(words.empty());
        // The business's side margins: 0.75 inch.
        for (const PageWord& w : words) EXPECT_LE(w.xMax, width - 54 + 0.5) << w.text << " ends past the right margin";
        std::string text = PdfText(pdf, 1);
        for (const char* header : {"数量", "品目コード", "品名", "単価", "割引", "税金", "消費税", "合計"})
            EXPECT_TRUE(Has(text, header)) << header;
        for (const std::string& label : labels) {
            // The label and an amount on the same line.
            size_t at = text.rfind(label);
            ASSERT_NE(at, std::string::npos) << label << "\n" << text;
            std::string line = text.substr(at, text.find('\n', at) - at);
            EXPECT_TRUE(Has(line, "¥")) << label << ": " << line;
        }
    }

    // 3 x 5,000 at 10 % and 2 x 1,200 at 8 % with a 10 % discount line: the lines' taxes
    // are 1,500 and 192, the document's 1,350 and 173; an invoice's shipping is taxed at
    // 10 %.
    void WriteDiscountedDocument(LRecordTable* table, const char* id, int64_t shipping = 0) {
        LInvoiceRecord document;
        table->BindRecord(document.record, id);
        document.record.SetString("Customer", "株式会社山田商店");
        document.record.SetString("Date", "2026-11-20");
        if (shipping) {
            LRecord tax;
            misc.OpenRecord(tax, "Tax");
            document.record.SetInt64("ShippingCosts", shipping);
            DocumentSetShippingTax(tax, 1, document.record);
        }
        testsupport::StorePostedRows(profile.dataFolder, profile.currencyFormat, document,
                                     {{"3", "RACK-900", "5000", "消費税(10%)"}, {"2", "TEA-50", "1200", "消費税(8%)"}}, "10",
                                     table == profile.recordedInvoices);
        ASSERT_EQ(document.record.GetInt64("TaxAmount1", 0), 1350 + shipping / 10);
        ASSERT_EQ(document.record.GetInt64("TaxAmount2", 0), 173);
        ASSERT_TRUE(table->WriteRecord(document.record));
    }

    // Page 1 of the PDF: the tax column's amounts summed by the percent shown on their
    // row; the discount line's tax cells.
    void ExpectColumnAddsUp(const std::string& pdf) {
        std::vector<PageWord> words = ParseWords(BoxHtml(pdf));
        const PageWord *header = nullptr, *subtotal = nullptr, *discount = nullptr;
        for (const PageWord& w : words) {
            if (!header && w.text == "消費税") header = &w;
            if (!subtotal && w.text == "小計") subtotal = &w;
            if (!discount && w.text == "割引" && header && w.yMin > header->yMax) discount = &w;
        }
        ASSERT_TRUE(header && subtotal && discount);
        auto sameRow = [](const PageWord& a, const PageWord& b) { return std::fabs(a.yMin - b.yMin) < 2; };
        std::map<std::string, int64_t> byRate;
        int amounts = 0;
        for (const PageWord& w : words) {
            if (w.yMin <= header->yMax || w.yMin >= subtotal->yMin || std::fabs(w.xMax - header->xMax) > 1.5) continue;
            amounts++;
            for (const PageWord& rate : words)
                if (sameRow(rate, w) && (rate.text == "10%" || rate.text == "8%")) byRate[rate.text] += AmountOfText(w.text);
        }
        EXPECT_EQ(amounts, 4) << "two lines and a row for each rate under the discount line";
        EXPECT_EQ(byRate["10%"], 1350);
        EXPECT_EQ(byRate["8%"], 173);
        int none = 0;
        for (const PageWord& w : words) {
            if (!sameRow(w, *discount)) continue;
            if (w.text == kTaxNameNone) none++;
            EXPECT_NE(w.text, "0") << "the discount line shows no tax rate of 0";
        }
        EXPECT_EQ(none, 2) << "its tax name and rate read 無し";
        std::string text = PdfText(pdf, 1);
        EXPECT_TRUE(Has(text, Money(1350)) && Has(text, Money(173))) << text;
    }

    // The HTML item table: the tax column summed by the percent column.
    void ExpectHtmlColumnAddsUp(const std::string& html, int64_t ten = 1350) {
        auto rows = HtmlRows(html);
        int rateColumn = -1, taxColumn = -1;
        size_t width = 0;
        for (const auto& row : rows) {
            for (size_t i = 0; i < row.size(); i++) {
                if (row[i] == "税金%") rateColumn = int(i);
                if (row[i] == "消費税") taxColumn = int(i);
            }
            if (taxColumn >= 0) {
                width = row.size();
                break;
            }
        }
        ASSERT_GE(rateColumn, 0);
        ASSERT_GE(taxColumn, 0);
        std::map<std::string, int64_t> byRate;
        bool discountShown = false;
        for (const auto& row : rows) {
            if (row.size() != width || row[size_t(taxColumn)] == "消費税") continue;
            if (row[1] == "割引") {
                discountShown = true;
                EXPECT_EQ(row[size_t(rateColumn)], kTaxNameNone);
                EXPECT_EQ(row[size_t(taxColumn)], "");
            }
            byRate[row[size_t(rateColumn)]] += AmountOfText(row[size_t(taxColumn)]);
        }
        EXPECT_TRUE(discountShown) << html;
        EXPECT_EQ(byRate["10%"], ten) << html;
        EXPECT_EQ(byRate["8%"], 173) << html;
    }
};

TEST_F(ItemTableFit, EveryKindEveryPaperEveryStyle) {
    WriteDocument(profile.recordedInvoices, "1001");
    WriteDocument(profile.recordedQuotes, "2001");
    WriteDocument(profile.recordedOrders, "3001");
    WriteDocument(profile.creditNotes, "4001");
    const std::vector<std::string> invoiceLabels = {"小計", "消費税(10%)", "消費税(8%)", "合計", "残高"};
    const std::vector<std::string> kindLabels = {"小計", "消費税(10%)", "消費税(8%)", "合計"};
    struct Kind {
        const char* name;
        void (*render)(LPdfPageCanvas*, const DocumentRef*);
        const char* id;
        const std::vector<std::string>* labels;
    } kinds[] = {{"invoice", InvoiceRenderPdf, "1001", &invoiceLabels},
                 {"quote", QuoteRenderPdf, "2001", &kindLabels},
                 {"order", OrderRenderPdf, "3001", &kindLabels},
                 {"credit", CreditNoteRenderPdf, "4001", &kindLabels}};
    for (int style = 0; style < 3; style++) {
        Style(style);
        for (int paper : {int(kPaperKindA4), int(kPaperKindLetter)}) {
            for (const Kind& kind : kinds) {
                std::string name = std::string(kind.name) + "-" + std::to_string(paper) + "-" + std::to_string(style);
                SCOPED_TRACE(name);
                std::string pdf = RenderWith(kind.render, kind.id, name + ".pdf", 72, paper);
                ExpectFits(pdf, *kind.labels);
            }
        }
    }
}

// An invoice stored with a whole-document rate of 10 %: the rate kept with its discount
// line is the document's, so the line prints its price as its total, shows no
// percentage, brings no discount column, and the rows add up to the subtotal.
TEST_F(ItemTableFit, ADiscountLineAddsUpToTheSubtotal) {
    Setting("Options", "DisplayTaxRateColumn", "0");
    LRecord r;
    profile.recordedInvoices->BindRecord(r, "1002");
    r.SetString("Customer", "株式会社山田商店");
    r.SetString("Date", "2026-11-20");
    const struct {
        const char* code;
        double quantity;
        int64_t price;
        double discount;
        const char* tax;
    } lines[] = {{"RACK-900", 3, 5000, 0, "消費税(10%)"}, {"TEA-50", 2, 1200, 0, "消費税(8%)"}, {"割引", 1, -1740, 10, "無し"}};
    r.SetInt("ItemCount", 3);
    char key[64];
    for (int n = 1; n <= 3; n++) {
        auto set = [&](const char* name) { return snprintf(key, sizeof key, "Item%d%s", n, name), key; };
        r.SetString(set("Code"), lines[n - 1].code);
        r.SetString(set("Description"), lines[n - 1].code);
        r.SetDouble(set("Qty"), lines[n - 1].quantity);
        r.SetInt64(set("UnitValue"), lines[n - 1].price);
        r.SetInt(set("UnitValueDigits"), 0);
        r.SetDouble(set("Discount"), lines[n - 1].discount);
        r.SetString(set("TaxName"), lines[n - 1].tax);
    }
    r.SetInt("FixedPercentageDiscountItem", 3);
    LRecord options, tax;
    misc.OpenOrCreateRecord(options, "Options");
    misc.OpenOrCreateRecord(tax, "Tax");
    int64_t old = 0;
    DocumentRecalculateTotalsWith(options, tax, 0, r, true, old);
    ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));

    std::string text = PdfText(RenderWith(InvoiceRenderPdf, "1002", "discount.pdf"), 1);
    size_t row = text.find("割引", text.find("RACK-900"));
    ASSERT_NE(row, std::string::npos) << text;
    std::string line = text.substr(row, text.find('\n', row) - row);
    EXPECT_NE(line.find(Money(-1740)), line.rfind(Money(-1740))) << "price and total: " << line;
    EXPECT_EQ(line.find('%'), std::string::npos) << line;
    EXPECT_EQ(text.find("割引", text.find("品名")), row) << "no discount column:\n" << text;
    // 15,000 + 2,400 - 1,740
    EXPECT_TRUE(Has(text, Money(15660))) << text;
    EXPECT_EQ(InvoiceGetSubtotal(r), 15660);
}

// A document with a percentage discount line over lines at both rates never
// contradicts itself on tax: the lines' tax column, with the rows the discount line
// adds for each rate, adds up to each rate's tax row, in the PDF of every kind (on A4
// and Letter, inside the margins) and in the HTML print views and mail text; the
// discount line itself shows no tax, as its editor row says ("無し").
TEST_F(ItemTableFit, ADiscountLinesTaxesAddUpOnEveryKindAndPaper) {
    WriteDiscountedDocument(profile.recordedInvoices, "1001");
    WriteDiscountedDocument(profile.recordedQuotes, "2001");
    WriteDiscountedDocument(profile.recordedOrders, "3001");
    WriteDiscountedDocument(profile.creditNotes, "4001");
    struct Kind {
        const char* name;
        void (*render)(LPdfPageCanvas*, const DocumentRef*);
        const char* id;
    } kinds[] = {{"invoice", InvoiceRenderPdf, "1001"},
                 {"quote", QuoteRenderPdf, "2001"},
                 {"order", OrderRenderPdf, "3001"},
                 {"credit", CreditNoteRenderPdf, "4001"}};
    for (int paper : {int(kPaperKindA4), int(kPaperKindLetter)}) {
        for (const Kind& kind : kinds) {
            std::string name = std::string(kind.name) + "-" + std::to_string(paper);
            SCOPED_TRACE(name);
            std::string pdf = RenderWith(kind.render, kind.id, name + ".pdf", 72, paper);
            ExpectFits(pdf, {"小計", "消費税(10%)", "消費税(8%)", "合計"});
            ExpectColumnAddsUp(pdf);
        }
    }
}

// Amounts far wider than a column's usual room, on the discount line too: each prints
// whole on one line, with the columns as a new business prints them and with every tax
// column shown. A number broken over two lines reads as two numbers.
TEST_F(ItemTableFit, LargeAmountsPrintWholeOnEveryKindAndPaper) {
    // 999 x 999,999,999 at 10 % and 77 x 123,456,789 at 8 %, 7 % off.
    const std::vector<testsupport::PostedRow> rows = {{"999", "RACK-1800", "999999999", "消費税(10%)"},
                                                      {"77", "BENTO-77", "123456789", "消費税(8%)"}};
    struct Kind {
        const char* name;
        void (*render)(LPdfPageCanvas*, const DocumentRef*);
        LRecordTable* table;
        const char* id;
    } kinds[] = {{"invoice", InvoiceRenderPdf, profile.recordedInvoices, "1001"},
                 {"quote", QuoteRenderPdf, profile.recordedQuotes, "2001"},
                 {"order", OrderRenderPdf, profile.recordedOrders, "3001"},
                 {"credit", CreditNoteRenderPdf, profile.creditNotes, "4001"}};
    for (const Kind& kind : kinds) {
        LInvoiceRecord document;
        kind.table->BindRecord(document.record, kind.id);
        document.record.SetString("Customer", "株式会社山田商店");
        document.record.SetString("Date", "2026-11-20");
        testsupport::StorePostedRows(profile.dataFolder, profile.currencyFormat, document, rows, "7",
                                     kind.table == profile.recordedInvoices);
        ASSERT_EQ(document.record.GetInt64("Total", 0), 1031524998892);
        ASSERT_TRUE(kind.table->WriteRecord(document.record));
    }
    // Each amount with the times it prints: the discount line's as its price and total.
    const std::vector<std::pair<std::string, int>> amounts = {
        {Money(999999999), 1}, {Money(998999999001), 1}, {Money(123456789), 1},
        {Money(9506172753), 1}, {Money(-70595432022), 2}};
    for (bool taxColumns : {false, true}) {
        Setting("Options", "DisplayTaxRateColumn", taxColumns ? "1" : "0");
        Setting("Options", "DisplayRowTaxAmount", taxColumns ? "1" : "0");
        for (int paper : {int(kPaperKindA4), int(kPaperKindLetter)}) {
            for (const Kind& kind : kinds) {
                std::string name = std::string(kind.name) + "-large-" + std::to_string(paper) + (taxColumns ? "-tax" : "");
                SCOPED_TRACE(name);
                std::string pdf = RenderWith(kind.render, kind.id, name + ".pdf", 72, paper);
                std::string html = BoxHtml(pdf);
                std::vector<PageWord> words = ParseWords(html);
                for (const auto& [amount, times] : amounts) {
                    int whole = 0;
                    for (const PageWord& w : words) whole += w.text == amount;
                    EXPECT_GE(whole, times) << amount << " is not printed whole\n" << PdfText(pdf, 1);
                }
                for (const PageWord& w : words) EXPECT_LE(w.xMax, ParsePageWidth(html) - 54 + 0.5) << w.text;
            }
        }
    }
}

TEST_F(ItemTableFit, ADiscountLinesTaxesAddUpInHtmlViewsAndMail) {
    WriteDiscountedDocument(profile.recordedInvoices, "1001");
    WriteDiscountedDocument(profile.recordedQuotes, "2001");
    WriteDiscountedDocument(profile.recordedOrders, "3001");
    LStringLongTemplate<char> html, text;
    InvoiceRenderHtml(profile, "1001", "", html, text, false);
    ExpectHtmlColumnAddsUp(html.GetText());
    // The mail's text part: the discount line's rows, each with its percent and share.
    EXPECT_TRUE(Has(text.GetText(), "10%\t" + Money(-150))) << text.GetText();
    EXPECT_TRUE(Has(text.GetText(), "8%\t" + Money(-19))) << text.GetText();
    LStringLongTemplate<char> quote, order;
    QuoteRenderHtml(profile, "2001", "", quote, false);
    ExpectHtmlColumnAddsUp(quote.GetText());
    OrderRenderHtml(profile, "3001", "", order, false);
    ExpectHtmlColumnAddsUp(order.GetText());
}

// Taxed shipping adds its tax to a tax row no line carries: its "送料分" row follows the
// lines, so the column adds up to the row in the print view and the mail too.
TEST_F(ItemTableFit, TaxedShippingsTaxAddsUpInHtmlViewsAndMail) {
    WriteDiscountedDocument(profile.recordedInvoices, "1002", 500);
    LStringLongTemplate<char> html, text;
    InvoiceRenderHtml(profile, "1002", "", html, text, false);
    ExpectHtmlColumnAddsUp(html.GetText(), 1400);
    EXPECT_TRUE(Has(text.GetText(), "10%\t" + Money(50))) << text.GetText();
    EXPECT_TRUE(Has(text.GetText(), "送料分 10%対象")) << text.GetText();
}

}  // namespace
