// Invoice pages read back from the PDF: rows whose descriptions wrap are as tall as their
// tallest wrapped cell at any canvas resolution, and large amounts are grouped the way
// every other money writer groups them. Also the paper setting of a report.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/render/InvoicePdf.h"
#include "app/render/PaperGeometry.h"
#include "app/render/ReportRef.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using rendertest::Shell;

// One line of extracted text with its bounding box. Pages count from 1, because the counter is
// raised at each page tag before that page's lines are read.
struct TextLine {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;  // its words without blanks
};

// The text lines of pdftotext -bbox-layout, page by page.
std::vector<TextLine> Lines(const std::string& pdf) {
    std::string html = Shell("pdftotext -bbox-layout '" + pdf + "' -");
    std::vector<TextLine> lines;
    int page = 0;
    // Visits each '<' in turn and compares the six characters from there. The at++ steps past the
    // current one; without it find would return the same position forever.
    for (size_t at = 0; (at = html.find('<', at)) != std::string::npos; at++) {
        if (html.compare(at, 6, "<page ") == 0) {
            page++;
        } else if (html.compare(at, 6, "<line ") == 0) {
            TextLine line;
            line.page = page;
            sscanf(html.c_str() + at, "<line xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &line.xMin,
                   &line.yMin, &line.xMax, &line.yMax);
            lines.push_back(line);
        } else if (html.compare(at, 6, "<word ") == 0 && !lines.empty()) {
            // The word's text lies between the end of its opening tag and "</word>". Words are
            // appended with nothing between them, so callers must strip blanks from whatever they
            // compare with it.
            size_t open = html.find('>', at) + 1;
            lines.back().text += html.substr(open, html.find("</word>", open) - open);
        }
    }
    return lines;
}

// The shared business, on A4, with invoices whose descriptions wrap.
class InvoicePages : public rendertest::BusinessFixture {
protected:
    void SetUp() override {
        BusinessFixture::SetUp();
        Setting("Options", "PaperSize", "0");
    }
    // Long enough to wrap in its column. The number in the first half tells the rows apart, and
    // the second half serves as the sign of a wrapped line.
    static std::string Description(int n) {
        return "コンサルティング作業 第" + std::to_string(n) + "回 打ち合わせおよび資料作成";
    }
    void WriteWrappingInvoice(const char* id, int lines) {
        LRecord r;
        // The id is bound to the record before the fields are set, and WriteRecord at the end
        // stores them together.
        profile.recordedInvoices->BindRecord(r, id);
        r.SetString("Customer", "山田商店");
        r.SetString("Date", "2026-11-20");
        r.SetInt("ItemCount", lines);
        char key[64];
        for (int n = 1; n <= lines; n++) {
            snprintf(key, sizeof key, "Item%dQty", n);
            r.SetDouble(key, 1);
            snprintf(key, sizeof key, "Item%dUnitValue", n);
            r.SetInt64(key, 50000);
            snprintf(key, sizeof key, "Item%dDescription", n);
            r.SetString(key, Description(n).c_str());
        }
        r.SetInt64("Total", lines * 50000);
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
    }
    std::string Render(const char* id, float upi) {
        // The resolution is part of the file name, so 9001 gives 9001-72.pdf and 9001-150.pdf and
        // neither replaces the other.
        return RenderWith(InvoiceRenderPdf, id, std::string(id) + "-" + std::to_string(int(upi)) + ".pdf", upi);
    }
};

TEST_F(InvoicePages, WrappedDescriptionsNeverRunIntoTheNextRow) {
    WriteWrappingInvoice("9001", 20);
    for (float upi : {72.0f, 150.0f}) {
        SCOPED_TRACE(upi);
        std::vector<TextLine> lines = Lines(Render("9001", upi));
        ASSERT_FALSE(lines.empty());
        bool wrapped = false;
        for (size_t i = 0; i < lines.size(); i++) {
            const TextLine& a = lines[i];
            // A line with the second half of a description but not the first is a continuation
            // line. If none turned up, the overlap check would pass without having tested a
            // wrapped row.
            if (a.text.find("打ち合わせ") != std::string::npos && a.text.find("コンサルティング") == std::string::npos)
                wrapped = true;
            // Starting at i + 1 compares each pair once. Pairs on different pages are skipped
            // because coordinates start again on every page.
            for (size_t j = i + 1; j < lines.size(); j++) {
                const TextLine& b = lines[j];
                if (a.page != b.page) continue;
                // The overlap on each axis, negative when there is a gap. Cells side by side share
                // height but not width, so both must exceed 0.5 to count as a collision; boxes
                // that touch by 0.3 pass.
                double w = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
                double h = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
                EXPECT_FALSE(w > 0.5 && h > 0.5) << a.text << " / " << b.text << " on page " << a.page;
            }
        }
        EXPECT_TRUE(wrapped) << "the descriptions should wrap in this layout";
        // Every description is there whole, its pieces in order.
        std::string all;
        for (const TextLine& line : lines) all += line.text + "\n";
        for (int n = 1; n <= 20; n++) {
            // Blanks are removed to match how Lines joins words. Going byte by byte is fine in
            // UTF-8, where no byte of a multibyte character equals a blank or a newline.
            std::string joined;
            std::string description = Description(n);
            for (char c : description)
                if (c != ' ') joined += c;
            // Dropping the newlines joins the wrapped pieces again. The description is then found
            // only if its pieces follow each other directly and in order.
            std::string flat;
            for (char c : all)
                if (c != '\n') flat += c;
            EXPECT_NE(flat.find(joined), std::string::npos) << n;
        }
    }
}

TEST_F(InvoicePages, ReportPaperFollowsTheBusinessAndItsOrientation) {
    // Landscape turns a stored 0 into 12 and 2 into 14, but 7 also gives 12, and 24 stays 24. The
    // result is therefore not simply the stored value plus an offset.
    struct Case {
        const char* stored;
        bool landscape;
        int setting;
    } cases[] = {{"0", false, 0}, {"0", true, 12}, {"2", true, 14}, {"7", true, 12}, {"24", true, 24}};
    for (const Case& c : cases) {
        Setting("Options", "PaperSize", c.stored);
        ReportTable table;
        table.business = &profile;
        ReportRef ref;
        ref.table = &table;
        ref.landscape = c.landscape;
        EXPECT_EQ(c.setting, ReportGetPaperSize(&ref)) << c.stored;
    }
    // A null report is accepted and gives 0, the same value as portrait with a stored 0.
    EXPECT_EQ(0, ReportGetPaperSize(nullptr));
}

TEST_F(InvoicePages, LargeTotalsGroupEveryThreeDigits) {
    struct Case {
        const char* group;
        const char* decimal;
        int digits;
        const char* total;
    } cases[] = {
        {",", ".", 0, "¥1,234,567,890"}, {".", ",", 0, "¥1.234.567.890"},
        {" ", ",", 0, "¥1 234 567 890"}, {",", ".", 2, "¥12,345,678.90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + std::to_string(c.digits));
        // A reference into the fixture's profile, so the changes reach the render below and last
        // until the next case overwrites all three fields.
        LCurrencyFormat& f = profile.currencyFormat;
        snprintf(f.groupSeparator, sizeof f.groupSeparator, "%s", c.group);
        snprintf(f.decimalSeparator, sizeof f.decimalSeparator, "%s", c.decimal);
        f.currencyDecimals = c.digits;
        LRecord r;
        profile.recordedInvoices->BindRecord(r, "9100");
        r.SetString("Customer", "山田商店");
        r.SetString("Date", "2026-11-20");
        r.SetInt("ItemCount", 1);
        r.SetDouble("Item1Qty", 1);
        // The same integer is stored in each case; the digit count says how many of its last
        // digits are decimals. With 2 digits 1234567890 reads as 12,345,678.90.
        r.SetInt64("Item1UnitValue", 1234567890);
        r.SetInt("Item1UnitValueDigits", c.digits);
        r.SetString("Item1Description", "大型案件");
        r.SetInt64("Total", 1234567890);
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
        r.Reset();
        std::string text = Shell("pdftotext '" + Render("9100", 72) + "' -");
        // Applied to both the page text and the expected total, so a line break or a blank used as
        // group separator can't cause a mismatch.
        auto flat = [](std::string t) {
            std::string out;
            for (char ch : t)
                if (ch != ' ' && ch != '\n') out += ch;
            return out;
        };
        EXPECT_NE(flat(text).find(flat(c.total)), std::string::npos) << text;
        // No writer (unit price, line amount, totals) keeps the millions together.
        if (c.group[0] != ' ') {
            // Searches for a group separator that comes too late: "1234," as in 1234,567,890, or
            // with two decimals "12345," as in 12345,678.90. A correctly grouped amount contains
            // neither.
            EXPECT_EQ(text.find(std::string(c.digits ? "12345" : "1234") + c.group), std::string::npos) << text;
        }
    }
}

}  // namespace
