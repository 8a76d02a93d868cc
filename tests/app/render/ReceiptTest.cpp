/*
 * Runs the receipt renderer on invoices and payments written by each test and checks what it
 * prints. Most tests store settings and records first, then lay the receipt out on a recording
 * canvas and look at its texts in drawing order, or at the recorded fonts, positions and pages.
 * The cash sale test and the last one also make real PDFs and read them back with PDF tools, and
 * two tests check the mail's page and text. Settings stay in force until written again, so a test
 * that renders more than once rewrites those that should differ.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "app/records/CashSales.h"
#include "app/records/LDocumentRecord.h"
#include "app/render/LayoutCanvas.h"
#include "app/render/ReceiptDetails.h"
#include "app/render/ReceiptLayout.h"
#include "app/render/ReceiptNotes.h"
#include "app/render/ReceiptPdf.h"
#include "app/render/ReceiptRenderHtml.h"
#include "tests/app/render/RecordingLayoutCanvas.h"

namespace {

using rendertest::Has;

// The texts stand in the order they were drawn, not by their position on the page, so t[i + 1] is
// the text drawn right after t[i]. The canvas keeps no empty text, so an empty cell takes no
// index.
std::vector<std::string> Texts(const RecordingLayoutCanvas& canvas) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < canvas.Count(); i++)
        if (canvas[i].kind == kRecText) texts.push_back(canvas[i].text);
    return texts;
}

// Index of the first text equal to text at or after from; -1 when none.
int IndexOf(const std::vector<std::string>& texts, const std::string& text, int from = 0) {
    // A negative from turns into a huge size_t, so the loop does not run and the answer is -1.
    for (size_t i = from; i < texts.size(); i++)
        if (texts[i] == text) return int(i);
    return -1;
}

// Compares whole texts: a tax name inside a longer text is not counted.
int CountOf(const std::vector<std::string>& texts, const std::string& text) {
    int n = 0;
    for (const std::string& t : texts) n += t == text;
    return n;
}

// Adds to the business fixture a renderer run that returns the texts, and the pair of invoices
// that the payment, refund and golden page tests share.
class Receipt : public rendertest::BusinessFixture {
protected:
    // Pass keep to look at fonts, positions or pages afterwards. It should be a new canvas, since
    // the texts and pagesBegun cover all that was recorded on it, earlier runs included.
    std::vector<std::string> Record(const char* id, bool small, RecordingLayoutCanvas* keep = nullptr) {
        RecordingLayoutCanvas canvas;
        RecordingLayoutCanvas& c = keep ? *keep : canvas;
        DocumentRef ref = Ref(id);
        ref.smallFormat = small;
        ReceiptRenderLayout(&c, &ref);
        // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not
        // compile in a function that has a result.
        EXPECT_EQ(c.OpenPages(), 0);
        return Texts(c);
    }

    // Two invoices with taxes of three names, one shared, a discount and shipping.
    void TwoTaxedInvoices() {
        WriteInvoice("8001", 2, [](LRecord& r) {
            r.SetInt("TaxAmountCount", 2);
            r.SetString("TaxAmountName1", "消費税");
            r.SetInt64("TaxAmount1", 200);
            r.SetString("TaxAmountName2", "B税");
            r.SetInt64("TaxAmount2", 50);
            r.SetInt64("Total", 2250);
            // Stored as a positive amount and printed as -300.
            r.SetInt64("RecordDiscountAmount", 300);
            r.SetString("Notes", "一枚目の備考");
        });
        // 消費税 is the second tax here and the first on 8001, so the summary reaches 200 + 100 = 300
        // by matching names, not positions.
        WriteInvoice("8002", 1, [](LRecord& r) {
            r.SetInt("TaxAmountCount", 2);
            r.SetString("TaxAmountName1", "A税");
            r.SetInt64("TaxAmount1", 30);
            r.SetString("TaxAmountName2", "消費税");
            r.SetInt64("TaxAmount2", 100);
            r.SetInt64("ShippingCosts", 500);
            r.SetInt64("Total", 1630);
            r.SetString("Notes", "二枚目の備考");
        });
    }
};

TEST_F(Receipt, PaymentOverTwoInvoicesListsThemAndSumsByTaxName) {
    TwoTaxedInvoices();
    // The invoice list and the amount list run in parallel: 2250 on 8001 and 1630 on 8002 make
    // 3880.
    WritePayment("R-1", 3880, "8001,8002", "2250,1630");
    std::vector<std::string> t = Record("R-1", false);
    int first = IndexOf(t, "請求書番号： 8001"), second = IndexOf(t, "請求書番号： 8002");
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    // Discount, subtotal, shipping, taxes in byte order each once, total, received.
    std::vector<std::string> summary = {"割引", Money(-300), "小計",      "",          "送料",    Money(500),
                                        "A税",  Money(30),   "B税",       Money(50),   "消費税",  Money(300),
                                        "合計", Money(3880), "預り額",    Money(3880)};
    // Searching from the second invoice's label skips what was drawn before the summary. From here
    // labels and amounts alternate, each amount right after its label.
    int at = IndexOf(t, "割引", second);
    ASSERT_GT(at, second);
    // Byte order puts "A税" (0x41) before "B税" (0x42), and "消費税" last because its first byte is
    // above 0x7F, although 8001 names it first.
    for (size_t i = 0; i < summary.size(); i++) {
        if (summary[i].empty()) continue;  // the subtotal's amount is the invoices' own rule
        SCOPED_TRACE(summary[i]);
        EXPECT_EQ(t[at + i], summary[i]);
    }
    // Both invoices carry this tax, so a second row would mean that it was not merged.
    EXPECT_EQ(CountOf(t, "消費税"), 1);
    // The invoices' notes follow each other with nothing between.
    EXPECT_GE(IndexOf(t, "一枚目の備考二枚目の備考"), 0);

    // PaymentTerms 0 leaves the invoice row without its label.
    WriteInvoice("8003", 1, [](LRecord& r) { r.SetInt("PaymentTerms", 0); });
    WritePayment("R-2", 1100, "8003", "1100");
    t = Record("R-2", false);
    EXPECT_EQ(IndexOf(t, "請求書番号： 8003"), -1);
    // No shipping and no tax: no subtotal row.
    WriteInvoice("8004", 1, [](LRecord& r) {
        // The tax is stored as 0, not left out, and still has to count as no tax.
        r.SetInt64("TaxAmount1", 0);
        r.SetInt64("Total", 1000);
    });
    WritePayment("R-3", 1000, "8004", "1000");
    t = Record("R-3", false);
    EXPECT_EQ(IndexOf(t, "小計"), -1);
    // The total row has to stay, so the check above cannot pass on an empty receipt.
    EXPECT_GE(IndexOf(t, "合計"), 0);
}

TEST_F(Receipt, RefundShowsItsNumberAndTheAmountOnTheLastRow) {
    TwoTaxedInvoices();
    // 400 and 300 go back on the two invoices; the receipt prints their sum, 700.
    WritePayment("F-1", 700, "8001,8002", "400,300", [](LRecord& r) { r.SetBool("IsRefund", true); });
    for (bool small : {false, true}) {
        SCOPED_TRACE(small);
        std::vector<std::string> t = Record("F-1", small);
        int heading = IndexOf(t, "返金番号： F-1");
        ASSERT_GE(heading, 0);
        int last = IndexOf(t, "請求書番号： 8002", heading);
        ASSERT_GT(last, heading);
        // The amount stands after the last invoice's label (after its total on a page).
        EXPECT_EQ(t[last + (small ? 1 : 2)], Money(700));
        // Searching from the heading proves that this is the first 700, so no earlier invoice row
        // shows the refund. On a page the texts run label, invoice total, 700, hence last + 2; the
        // small receipt has no total between them, hence last + 1.
        EXPECT_EQ(IndexOf(t, Money(700), heading), last + (small ? 1 : 2));
        EXPECT_GE(IndexOf(t, small ? "返金済み" : "本日返金完了"), 0);
        // A refund has no summary, so neither of its labels may appear.
        EXPECT_EQ(IndexOf(t, "合計"), -1);
        EXPECT_EQ(IndexOf(t, "小計"), -1);
    }
}

TEST_F(Receipt, PaymentOnNoInvoiceAndMissingPayment) {
    Setting("Receipt", "NotesText", "毎度ありがとうございます");
    Setting("Receipt", "FooterText", "またのお越しを");
    // Both lists are empty, so there is nothing to sum up; title, notes and footer still have to
    // print.
    WritePayment("R-9", 5000, "", "");
    std::vector<std::string> t = Record("R-9", false);
    EXPECT_GE(IndexOf(t, "領収書"), 0);
    EXPECT_GE(IndexOf(t, "毎度ありがとうございます"), 0);
    EXPECT_GE(IndexOf(t, "またのお越しを"), 0);
    EXPECT_EQ(IndexOf(t, "預り額"), -1);
    // A payment that is not there prints from empty values: amount 0.
    t = Record("NOPE", false);
    EXPECT_GE(IndexOf(t, Money(0)), 0);
    // There is no record to take the number from, so it has to come from the id that was asked
    // for.
    EXPECT_GE(IndexOf(t, "NOPE"), 0);
}

// Renders the same payment on two pages and on one, then compares where the footer band falls.
TEST_F(Receipt, FooterBorderStandsOnTheLastPageOnly) {
    Setting("InvoiceStyle", "FooterBorderStyle", "1");
    WriteInvoice("8100", 1);
    WritePayment("R-10", 1100, "8100", "1100");
    // Notes that run well over one page.
    std::string notes;
    // Sixty lines need a second page but not a third. The page count is asserted below, so a
    // change of spacing may need another number here.
    for (int i = 1; i <= 60; i++) notes += "備考の行" + std::to_string(i) + "\n";
    Setting("Receipt", "NotesText", notes.c_str());
    RecordingLayoutCanvas two;
    Record("R-10", false, &two);
    ASSERT_EQ(two.pagesBegun, 2);
    // Nothing but the notes changes, so the one-page run gives the reference height for the band.
    Setting("Receipt", "NotesText", "");
    RecordingLayoutCanvas one;
    Record("R-10", false, &one);
    ASSERT_EQ(one.pagesBegun, 1);
    // The footer line of style 1: a thin band across the content width.
    auto footerLines = [](const RecordingLayoutCanvas& c, std::vector<int>& pages, std::vector<float>& ys) {
        int page = 0;
        for (size_t i = 0; i < c.Count(); i++) {
            // The begin op comes before the ops of its page, so the first page counts as 1.
            if (c[i].kind == kRecBeginPage) page++;
            // Height 4 picks out the band, and y above 700 limits the search to the foot of the
            // page, so a band in the header does not count.
            if (c[i].kind == kRecFill && c[i].height == 4 && c[i].y > 700) {
                pages.push_back(page);
                ys.push_back(c[i].y);
            }
        }
    };
    std::vector<int> pagesOne, pagesTwo;
    std::vector<float> yOne, yTwo;
    footerLines(one, pagesOne, yOne);
    footerLines(two, pagesTwo, yTwo);
    // Comparing whole vectors checks the number of bands as well as their page: one band, on page
    // 1 here and on page 2 in the long run. It also makes index 0 below valid.
    ASSERT_EQ(pagesOne, std::vector<int>{1});
    ASSERT_EQ(pagesTwo, std::vector<int>{2});
    // The band stands at a fixed height and does not move with the length of the text.
    EXPECT_EQ(yTwo[0], yOne[0]);
}

// A sale over the counter is paid by "クイック請求書", a name that only stands for the
// till: neither receipt, nor the one mailed, is addressed to it.
TEST_F(Receipt, ACounterSaleIsAddressedToNoOne) {
    // The name is put on the invoice, the payment and a customer record, so it would show up
    // whichever of them the receipt took it from.
    WriteInvoice("8600", 1, [](LRecord& r) { r.SetString("Customer", "クイック請求書"); });
    WritePayment("R-70", 1100, "8600", "1100", [](LRecord& r) { r.SetString("Customer", "クイック請求書"); });
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord quick;
    customers.BindRecord(quick, "クイック請求書");
    quick.SetString("LastInvoice", "8600");
    ASSERT_TRUE(customers.WriteRecord(quick));
    for (bool small : {false, true}) {
        std::vector<std::string> t = Record("R-70", small);
        EXPECT_EQ(IndexOf(t, "クイック請求書"), -1) << small;
        EXPECT_EQ(IndexOf(t, "請求先："), -1) << small;
        // The amount shows that the receipt was printed, so the missing name is not due to an
        // empty page.
        EXPECT_GE(IndexOf(t, Money(1100)), 0) << small;
    }
    LStringLongTemplate<char> html, text;
    ReceiptRenderHtml(profile, "R-70", "", html, text, false);
    EXPECT_FALSE(Has(html.GetText(), "クイック請求書"));
    EXPECT_FALSE(Has(text.GetText(), "クイック請求書"));
}

TEST_F(Receipt, SmallReceiptTitleDetailsAndNoBorders) {
    // Both borders are switched on here, and the small receipt has to leave them out all the same.
    Setting("InvoiceStyle", "HeaderBorderStyle", "1");
    Setting("InvoiceStyle", "FooterBorderStyle", "1");
    Setting("Receipt", "Title", "領収書(控)");
    WriteInvoice("8200", 1);
    WritePayment("R-20", 1100, "8200", "1100");
    RecordingLayoutCanvas canvas;
    std::vector<std::string> t = Record("R-20", true, &canvas);
    const RecordedOp* title = canvas.FindText("領収書(控)");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.size, 20);
    EXPECT_EQ(title->font.weight, 700);
    EXPECT_STREQ(title->font.face, "Helvetica");
    EXPECT_EQ(title->align, 2);
    // The right half of the small box (0.25 inch sides), one ")" (10 units) further right.
    int side = 18, half = (595 - 2 * side) / 2;
    // half is 559 / 2 = 279 in integers, so x is 18 + 279 + 10 = 307. The 10 is the ")" at font
    // size 20, as the recording canvas measures an ASCII character at half the size.
    EXPECT_EQ(title->x, side + half + 10);
    EXPECT_GE(IndexOf(t, "金額："), 0);
    EXPECT_EQ(IndexOf(t, "入金方法："), -1);
    EXPECT_EQ(IndexOf(t, "入金額："), -1);
    EXPECT_EQ(canvas.FindText("金額：")->align, 2);
    EXPECT_GE(IndexOf(t, "入金済み"), 0);
    // True when no fill is as wide as the content, 595 - 36 = 559. Narrower fills are allowed; a
    // border would reach that width.
    EXPECT_EQ(canvas.CountOf(kRecFill) == 0 || [&] {
        for (size_t i = 0; i < canvas.Count(); i++)
            if (canvas[i].kind == kRecFill && canvas[i].width >= 595 - 2 * side) return false;
        return true;
    }(), true);

    // A title whose ")" is followed by more text does not hang.
    Setting("Receipt", "Title", "領収書(控)A");
    RecordingLayoutCanvas plain;
    Record("R-20", true, &plain);
    // Back to 18 + 279 = 297, as the ")" is no longer the last character.
    EXPECT_EQ(plain.FindText("領収書(控)A")->x, side + half);
}

TEST_F(Receipt, SmallReceiptFooterContinuesAtTheTopWithoutPageFooter) {
    WriteInvoice("8300", 1);
    WritePayment("R-30", 1100, "8300", "1100");
    std::string footer;
    for (int i = 1; i <= 80; i++) footer += "フッター" + std::to_string(i) + "\n";
    Setting("Receipt", "FooterText", footer.c_str());
    Setting("Receipt", "NotesFontSize", "1");
    Setting("Receipt", "NotesText", "備考");
    RecordingLayoutCanvas canvas;
    std::vector<std::string> t = Record("R-30", true, &canvas);
    ASSERT_GE(canvas.pagesBegun, 2);
    int page = 0;
    bool firstOnNewPage = false;
    for (size_t i = 0; i < canvas.Count(); i++) {
        const RecordedOp& op = canvas[i];
        if (op.kind == kRecBeginPage) {
            page++;
            // Set from page 2 onwards and cleared by the first text, so one text on each new page
            // is checked.
            firstOnNewPage = page > 1;
        }
        if (op.kind == kRecText && firstOnNewPage) {
            // y is the value passed to DrawText; a Translate is recorded as an op of its own and
            // not added in.
            EXPECT_EQ(op.y, 0) << op.text;
            firstOnNewPage = false;
        }
        if (op.kind == kRecText) EXPECT_EQ(std::string(op.text).find("ページ"), std::string::npos) << op.text;
    }
    // NotesFontSize 1 with the body's 14 (no template on the small receipt): bold 13.
    const RecordedOp* notes = canvas.FindText("備考");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->font.weight, 700);
    EXPECT_EQ(notes->font.size, 13);
}

// The global text attributes set the body to 12, so "1" gives notes of 12 - 1 = 11 and "0" leaves
// them at 12. The setting is a switch, not a size, and the notes are bold in both cases.
TEST_F(Receipt, NotesFontOneSizeSmallerThanTheBody) {
    Setting("InvoiceStyle", "UseGlobalTextAttributes", "1");
    Setting("InvoiceStyle", "GlobalTextFontSize", "12");
    WriteInvoice("8310", 1);
    WritePayment("R-31", 1100, "8310", "1100");
    Setting("Receipt", "NotesText", "備考");
    for (const char* setting : {"1", "0"}) {
        Setting("Receipt", "NotesFontSize", setting);
        RecordingLayoutCanvas canvas;
        Record("R-31", false, &canvas);
        const RecordedOp* notes = canvas.FindText("備考");
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->font.weight, 700);
        EXPECT_EQ(notes->font.size, setting[0] == '1' ? 11 : 12);
    }
}

TEST_F(Receipt, CommentPlaceholdersFollowTheInvoiceSwitch) {
    WriteInvoice("8400", 1);
    WritePayment("R-40", 1100, "8400", "1100");
    Setting("Receipt", "FooterText", "%CUSTOMER%様 %AMT%受領 %NUMBER%");
    std::vector<std::string> t = Record("R-40", false);
    // Without the switch the placeholders are printed as they were typed.
    EXPECT_GE(IndexOf(t, "%CUSTOMER%様 %AMT%受領 %NUMBER%"), 0);
    Setting("Invoice", "InvoiceCommentsReplaceText", "1");
    t = Record("R-40", false);
    // The number is the payment's, not the invoice's 8400. The space before 受領 is not in the
    // template, so it has to come with the replaced amount.
    EXPECT_GE(IndexOf(t, "山田商店様 " + Money(1100) + " 受領 R-40"), 0);
}

// One invoice is rendered under three character locales; the row of the tax with amount 0 may
// appear under the Japanese one alone.
TEST_F(Receipt, ZeroRateRowsFollowTheLocale) {
    Setting("Tax", "TaxSystem", "1");
    Setting("Tax", "TaxName1", "非課税");
    Setting("Tax", "ZeroRate1", "1");
    WriteInvoice("8500", 1, [](LRecord& r) {
        r.SetInt("TaxAmountCount", 2);
        r.SetString("TaxAmountName1", "消費税");
        r.SetInt64("TaxAmount1", 100);
        // The line at index 2 carries the zero-rate tax, but the amount at index 2 is
        // not a zero-rate one: its own name decides.
        r.SetString("TaxAmountName2", "非課税");
        r.SetInt64("TaxAmount2", 0);
        r.SetString("Item1TaxName", "消費税");
    });
    WritePayment("R-50", 1100, "8500", "1100");
    // Copied into a string, because a later setlocale may overwrite the buffer it returned.
    std::string saved = setlocale(LC_CTYPE, nullptr);
    struct Case {
        const char* locale;
        bool zeroRow;
    } cases[] = {{"ja_JP.UTF-8", true}, {"en_US.UTF-8", false}, {"zh_HK.UTF-8", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // A locale that is not installed gives null and leaves the old one in force, so the case
        // would run under the wrong one.
        ASSERT_NE(setlocale(LC_CTYPE, c.locale), nullptr) << "tools/deps.sh makes the locale";
        std::vector<std::string> t = Record("R-50", false);
        EXPECT_EQ(IndexOf(t, "非課税") >= 0, c.zeroRow);
        EXPECT_EQ(CountOf(t, "消費税"), 1);
    }
    // The locale belongs to the whole process, so without this later tests would run under the
    // last case's.
    setlocale(LC_CTYPE, saved.c_str());
}

// A cash sale's receipt shows the cash handed over as received and the change given
// back, in the PDF and in the mail's page and text; a check sale shows what was paid.
TEST_F(Receipt, CashSaleShowsTheCashHandedOverAndTheChange) {
    // The tax has to be set up before the sales, which then come to 1100 each: 2000 handed over
    // leaves 900 change.
    ASSERT_TRUE(testsupport::WriteTenPercentTax(profile));
    auto sell = [&](bool byCheck, int64_t handed, char* paymentId) {
        LInvoiceRecord invoice;
        testsupport::SetTaxedPenLine(invoice.record, "");
        CashSale sale;
        sale.byCheck = byCheck;
        // The check number is filled in for the cash sale too; byCheck alone tells the two apart.
        snprintf(sale.checkNumber, sizeof sale.checkNumber, "CHK-7");
        sale.cashReceived = handed;
        char invoiceId[260];
        return RecordCashSale(profile, invoice, sale, time(nullptr), paymentId, invoiceId);
    };
    char cash[260], check[260];
    ASSERT_TRUE(sell(false, 2000, cash));
    // No cash is handed over here, so 0 must not be what the receipt shows as received.
    ASSERT_TRUE(sell(true, 0, check));

    std::string text = rendertest::PdfText(RenderWith(ReceiptRenderPdf, cash, "cash.pdf"));
    // Gives the line on which word first stands, or an empty string when it is missing, which
    // makes the check fail. On a last line without a break end is npos; the count is then larger
    // than what is left and substr takes the rest.
    auto lineOf = [&](const char* word) {
        size_t at = text.find(word);
        if (at == std::string::npos) return std::string();
        size_t start = text.rfind('\n', at), end = text.find('\n', at);
        return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
    };
    EXPECT_TRUE(Has(lineOf("預り額"), Money(2000))) << text;
    EXPECT_TRUE(Has(lineOf("お釣り"), Money(900))) << text;
    EXPECT_LT(text.find("預り額"), text.find("お釣り"));
    // The added row stays inside the page on A4 and Letter.
    for (auto [paper, width] : {std::pair{5, 595.0}, {18, 612.0}}) {
        std::string boxes = rendertest::BoxHtml(RenderWith(ReceiptRenderPdf, cash, "paper.pdf", 72, paper));
        rendertest::Box amount = rendertest::WordBox(boxes, Money(900));
        // The right edge of the change has to lie between 297.5 and 577 on A4, and between 306 and
        // 594 on Letter.
        EXPECT_GT(amount.xMax, width / 2) << paper;
        EXPECT_LT(amount.xMax, width - 18) << paper;
    }
    std::vector<std::string> t = Record(cash, false);
    // The amount is the text drawn after its label. A missing label gives -1 + 1 = 0, so the first
    // text is compared instead.
    EXPECT_EQ(t[IndexOf(t, "預り額") + 1], Money(2000));
    EXPECT_EQ(t[IndexOf(t, "お釣り") + 1], Money(900));

    LStringLongTemplate<char> html, plain;
    ReceiptRenderHtml(profile, cash, "", html, plain, false);
    // The two lines have to follow each other directly, with a CRLF between them.
    EXPECT_TRUE(Has(plain.GetText(), "預り額: " + Money(2000) + "\r\nお釣り: " + Money(900))) << plain.GetText();
    EXPECT_TRUE(Has(html.GetText(), "<b>お釣り</b>"));

    // A check sale, like any payment that kept no cash: received is what was paid.
    t = Record(check, false);
    EXPECT_EQ(t[IndexOf(t, "預り額") + 1], Money(1100));
    EXPECT_EQ(IndexOf(t, "お釣り"), -1);
    LStringLongTemplate<char> checkHtml, checkPlain;
    ReceiptRenderHtml(profile, check, "", checkHtml, checkPlain, false);
    EXPECT_TRUE(Has(checkPlain.GetText(), "預り額: " + Money(1100))) << checkPlain.GetText();
    EXPECT_FALSE(Has(checkPlain.GetText(), "お釣り")) << checkPlain.GetText();
}

TEST_F(Receipt, PdfOfTwoPagesWithEmbeddedFontsAndGoldenPages) {
    Setting("InvoiceStyle", "GlobalHeaderStyle", "1");
    TwoTaxedInvoices();
    WritePayment("R-60", 3880, "8001,8002", "2250,1630",
                 [](LRecord& r) { r.SetString("PaymentMethod", "現金(窓口)"); });
    std::string pdf = RenderWith(ReceiptRenderPdf, "R-60", "receipt.pdf");
    EXPECT_EQ(rendertest::PageCount(pdf), 1);
    EXPECT_TRUE(rendertest::AllFontsEmbedded(pdf));
    std::string text = rendertest::PdfText(pdf);
    EXPECT_TRUE(Has(text, "預り額")) << text;
    // The image depends on the records written above, so a change to TwoTaxedInvoices affects it
    // as well as the sums expected in the payment test.
    rendertest::ExpectGoldenPage(pdf, 1, out.Sub("normal"), "receipt-normal.png");

    std::string notes;
    for (int i = 1; i <= 60; i++) notes += "備考の行" + std::to_string(i) + "\n";
    Setting("Receipt", "NotesText", notes.c_str());
    pdf = RenderWith(ReceiptRenderPdf, "R-60", "long.pdf");
    ASSERT_EQ(rendertest::PageCount(pdf), 2);
    // The expected strings below hold pdfinfo's own spacing.
    std::string info = rendertest::Shell("pdfinfo -box -f 1 -l 2 '" + pdf + "'");
    EXPECT_TRUE(Has(info, "Page    1 MediaBox:      0.00     0.00   595.00   842.00")) << info;
    EXPECT_TRUE(Has(info, "Page    2 MediaBox:      0.00     0.00   595.00   842.00")) << info;
    // The last note has to be on page 2, so the text is carried on to its end.
    EXPECT_TRUE(Has(rendertest::PdfText(pdf, 2), "備考の行60"));

    Setting("Receipt", "NotesText", "");
    std::string small = out.Sub("small.pdf");
    {
        // The canvas is made here because smallFormat has to be set on the reference before
        // rendering. The block ends its life before the file is read.
        LPdfPageCanvas canvas(small.c_str(), 7, 0, 72);
        // A fixed date keeps the file from changing with the clock.
        canvas.SetCreationDate("2026-12-01T00:00:00Z");
        DocumentRef ref = Ref("R-60");
        ref.smallFormat = true;
        ReceiptRenderPdf(&canvas, &ref);
        EXPECT_EQ(canvas.openPages, 0);
        ASSERT_TRUE(canvas.Close());
    }
    EXPECT_TRUE(rendertest::AllFontsEmbedded(small));
    std::string smallText = rendertest::PdfText(small);
    EXPECT_TRUE(Has(smallText, "入金済み")) << smallText;
    rendertest::ExpectGoldenPage(small, 1, out.Sub("smallpng"), "receipt-small.png");
}

}  // namespace
