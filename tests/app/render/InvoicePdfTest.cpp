#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "app/render/RecordingLayoutCanvas.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LGuiImage.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "support/TempDir.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

std::string Shell(const std::string& command) { return testsupport::ShellOutput(command); }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Box {
    double xMin = -1, yMin = -1, xMax = -1, yMax = -1;
};

// The bounding box of the first word of pdftotext -bbox output equal to word.
Box WordBox(const std::string& html, const std::string& word) {
    Box box;
    size_t at = html.find(">" + word + "</word>");
    if (at == std::string::npos) return box;
    size_t open = html.rfind("<word", at);
    sscanf(html.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box.xMin, &box.yMin,
           &box.xMax, &box.yMax);
    return box;
}

int PageCount(const std::string& pdf) {
    std::string info = Shell("pdfinfo '" + pdf + "'");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : atoi(info.c_str() + at + 6);
}

class InvoicePdf : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::OpenBusiness(profile, business.Path(), "¥");
        misc.OpenFolder(profile.dataFolder, "Misc");
        Setting("Company", "Name", "オルバンタ商事株式会社");
        Setting("Company", "Address", "東京都千代田区丸の内1-1");
        Setting("Options", "PaperSize", "1");
    }
    void TearDown() override { LSharedFolderPathCachedReset(); }

    void Setting(const char* id, const char* key, const char* value) {
        LRecord r;
        misc.OpenOrCreateRecord(r, id);
        r.SetString(key, value);
        ASSERT_TRUE(misc.WriteRecord(r));
    }

    // A recorded invoice of n lines of 1,000 yen each with 10% tax.
    void WriteInvoice(const char* id, int lines, void (*extra)(LRecord&) = nullptr) {
        LRecord r;
        profile.recordedInvoices->BindRecord(r, id);
        r.SetString("Customer", "山田商店");
        r.SetString("Address", "大阪府大阪市北区梅田2-2");
        r.SetString("Date", "2026-11-20");
        r.SetInt("PaymentTerms", 1);
        r.SetInt("ItemCount", lines);
        char key[64], text[64];
        for (int n = 1; n <= lines; n++) {
            snprintf(key, sizeof key, "Item%dCode", n);
            snprintf(text, sizeof text, "A%03d", n);
            r.SetString(key, text);
            snprintf(key, sizeof key, "Item%dQty", n);
            r.SetDouble(key, 1);
            snprintf(key, sizeof key, "Item%dUnitValue", n);
            r.SetInt64(key, 1000);
            snprintf(key, sizeof key, "Item%dUnitValueDigits", n);
            r.SetInt(key, 0);
            snprintf(key, sizeof key, "Item%dDescription", n);
            snprintf(text, sizeof text, "商品その%d", n);
            r.SetString(key, text);
        }
        r.SetInt("TaxAmountCount", 1);
        r.SetString("TaxAmountName1", "消費税");
        r.SetInt64("TaxAmount1", lines * 100);
        r.SetInt64("Total", lines * 1100);
        if (extra) extra(r);
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
    }

    std::string Render(const char* id, const std::string& name, float upi = 72) {
        std::string path = out.Sub(name);
        LPdfPageCanvas pdf(path.c_str(), 5, 0, upi);
        EXPECT_TRUE(pdf.IsValid());
        pdf.SetCreationDate("2026-12-01T00:00:00Z");
        DocumentRef ref;
        ref.business = &profile;
        ref.id = id;
        InvoiceRenderPdf(&pdf, &ref);
        EXPECT_EQ(pdf.openPages, 0);
        EXPECT_TRUE(pdf.Close());
        return path;
    }

    std::string Money(int64_t amount) {
        char text[260];
        profile.currencyFormat.FormatAmount(amount, text, "", false);
        return text;
    }

    static std::string Text(const std::string& pdf, int page = 0) {
        std::string range = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
        return Shell("pdftotext -layout" + range + " '" + pdf + "' -");
    }

    testsupport::ScopedUserHome home;
    testsupport::TempDir business, out;
    LProfile profile;
    LRecordTable misc;
};

TEST_F(InvoicePdf, ThreeLineInvoiceOnOnePage) {
    WriteInvoice("1001", 3);
    std::string pdf = Render("1001", "one.pdf");
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_TRUE(Has(Shell("pdfinfo '" + pdf + "'"), "595 x 842 pts (A4)"));
    std::string text = Text(pdf);
    for (const char* part : {"請求書", "オルバンタ商事株式会社", "山田商店", "商品その1", "商品その2", "商品その3",
                             "A002", "小計", "合計", "消費税"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    EXPECT_TRUE(Has(text, Money(3000))) << text;
    EXPECT_TRUE(Has(text, Money(3300))) << text;
    EXPECT_FALSE(Has(text, "ページ")) << text;
    // Every font is embedded.
    std::string fonts = Shell("pdffonts '" + pdf + "'");
    int lines = 0;
    size_t at = fonts.find("-----");
    for (size_t p = fonts.find('\n', at); p != std::string::npos && p + 1 < fonts.size(); p = fonts.find('\n', p + 1)) {
        std::string line = fonts.substr(p + 1, fonts.find('\n', p + 1) - p - 1);
        if (line.empty()) continue;
        lines++;
        EXPECT_TRUE(Has(line, " yes ")) << line;
    }
    EXPECT_GT(lines, 0) << fonts;
}

TEST_F(InvoicePdf, LongInvoiceRepeatsTitlesAndNumbersPages) {
    WriteInvoice("1002", 60);
    std::string pdf = Render("1002", "long.pdf");
    int pages = PageCount(pdf);
    ASSERT_GE(pages, 2);
    std::string second = Text(pdf, 2);
    EXPECT_TRUE(Has(second, "数量")) << second;
    EXPECT_TRUE(Has(second, "品名")) << second;
    EXPECT_TRUE(Has(second, "請求書番号1002 ページ 2")) << second;
    for (int page = 1; page <= pages; page++)
        EXPECT_TRUE(Has(Text(pdf, page), "請求書番号1002 ページ " + std::to_string(page))) << page;
    std::string all = Text(pdf);
    for (int n = 1; n <= 60; n++) EXPECT_TRUE(Has(all, "商品その" + std::to_string(n) + " ")) << n;
    EXPECT_TRUE(Has(all, Money(66000)));
    // The number ends at the content box's right edge (595 - 54).
    std::string html = Shell("pdftotext -bbox -f 2 -l 2 '" + pdf + "' -");
    Box number = WordBox(html, "2");
    EXPECT_NEAR(number.xMax, 541, 3) << html;
    EXPECT_GT(number.yMin, 800);
}

TEST_F(InvoicePdf, Watermarks) {
    struct Case {
        const char* id;
        void (*extra)(LRecord&);
        const char* copySetting;
        const char* word;  // null: none
    } cases[] = {
        {"2001", [](LRecord& r) { r.SetInt64("AmountPaid", r.GetInt64("Total", 0)); }, "0", "入金済み"},
        {"2002", [](LRecord& r) { r.SetString("Date", "2020-01-01"); r.SetInt("PaymentTerms", 2); }, "0",
         "支払期限超過"},
        {"2003", [](LRecord& r) { r.SetString("Date", "2020-01-01"); r.SetInt("PaymentTerms", 1); }, "0", nullptr},
        {"RCR1", [](LRecord& r) { r.SetString("Date", "2020-01-01"); r.SetInt("PaymentTerms", 2); }, "0", nullptr},
        {"RCR2", [](LRecord& r) { r.SetInt("InvoiceWasPrinted", 1); }, "1", "コピー"},
        {"2004", [](LRecord& r) { r.SetString("InvLog", "2026-11-21 印刷済み"); }, "1", "コピー"},
        {"2005", [](LRecord& r) { r.SetString("InvLog", "2026-11-21 印刷済み"); }, "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Setting("Invoice", "CopyWatermark", c.copySetting);
        WriteInvoice(c.id, 2, c.extra);
        std::string pdf = Render(c.id, std::string(c.id) + ".pdf");
        std::string text = Text(pdf);
        for (const char* word : {"入金済み", "支払期限超過", "コピー"})
            EXPECT_EQ(Has(text, word), c.word && std::string(c.word) == word) << word;
        if (!c.word) continue;
        Box box = WordBox(Shell("pdftotext -bbox '" + pdf + "' -"), c.word);
        ASSERT_GE(box.xMin, 0);
        EXPECT_NEAR((box.xMin + box.xMax) / 2, 297.5, 2);
        std::string png = out.Sub(std::string(c.id) + "-mark");
        ASSERT_EQ(system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
        LGuiImage image;
        ASSERT_TRUE(image.LoadFromFile((png + ".png").c_str()));
        cairo_surface_t* surface = image.GetSurface();
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        int red = 0;
        for (int y = int(box.yMin); y < int(box.yMax); y++)
            for (int x = int(box.xMin); x < int(box.xMax); x++) {
                uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
                if (r > 200 && g < 130 && b < 130) red++;
            }
        EXPECT_GT(red, 10);
    }
}

}  // namespace

namespace {

int PageOf(const RecordingLayoutCanvas& canvas, size_t index) {
    int page = 0;
    for (size_t i = 0; i < index; i++) page += canvas[i].kind == kRecBeginPage;
    return page;
}

TEST_F(InvoicePdf, FooterTextContinuesOverPages) {
    std::string footer;
    for (int i = 1; i <= 150; i++) footer += "フッター行" + std::to_string(i) + "\n";
    footer.pop_back();
    WriteInvoice("3001", 3, nullptr);
    {
        LRecord r;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(r, "3001"));
        r.SetString("CommonFootNotes", footer.c_str());
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
    }
    std::string pdf = Render("3001", "footer.pdf");
    int pages = PageCount(pdf);
    EXPECT_GE(pages, 3);
    std::string all = Text(pdf);
    for (int i = 1; i <= 150; i++) {
        std::string line = "フッター行" + std::to_string(i) + "\n";
        size_t at = all.find(line);
        EXPECT_NE(at, std::string::npos) << i;
        EXPECT_EQ(all.find(line, at + 1), std::string::npos) << i;
    }
    for (int page = 1; page <= pages; page++) {
        std::string text = Text(pdf, page);
        EXPECT_TRUE(Has(text, "請求書番号3001 ページ " + std::to_string(page))) << page;
        EXPECT_TRUE(Has(text, "フッター行")) << page;
    }
}

TEST_F(InvoicePdf, RemittanceSlipAlwaysWhole) {
    Setting("Invoice", "RemittanceSlip", "1");
    bool moved = false;
    // Footers of growing length end at every height of a page; the slip then either
    // fits below or starts the next page, never running past the bottom.
    for (int lines = 1; lines <= 60; lines += 3) {
        SCOPED_TRACE(lines);
        std::string footer;
        for (int i = 0; i < lines; i++) footer += "フッター\n";
        WriteInvoice("4001", 3, nullptr);
        LRecord r;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(r, "4001"));
        r.SetString("CommonFootNotes", footer.c_str());
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
        RecordingLayoutCanvas canvas;
        DocumentRef ref;
        ref.business = &profile;
        ref.id = "4001";
        InvoiceRenderLayout(&canvas, &ref, 0);
        EXPECT_EQ(canvas.OpenPages(), 0);
        size_t heading = 0, lastFooter = 0;
        for (size_t i = 0; i < canvas.Count(); i++) {
            if (canvas[i].kind != kRecText) continue;
            if (!strcmp(canvas[i].text, "送金伝票")) heading = i;
            if (!strncmp(canvas[i].text, "フッター", strlen("フッター"))) lastFooter = i;
        }
        ASSERT_GT(heading, 0u);
        const RecordedOp* instruction = canvas.FindText("切り離してお支払いと一緒にご送付ください");
        ASSERT_NE(instruction, nullptr);
        EXPECT_LE(instruction->y + instruction->height, 842 - 54);
        EXPECT_EQ(PageOf(canvas, heading), canvas.CountOf(kRecBeginPage));
        if (PageOf(canvas, heading) != PageOf(canvas, lastFooter)) {
            moved = true;
            EXPECT_LT(canvas[heading].y, 54 + 40);
        }
    }
    EXPECT_TRUE(moved);
}

TEST_F(InvoicePdf, SameTextAt150UnitsPerInch) {
    WriteInvoice("5001", 40);
    std::string at72 = Render("5001", "72.pdf"), at150 = Render("5001", "150.pdf", 150);
    EXPECT_EQ(PageCount(at72), PageCount(at150));
    auto words = [](const std::string& text) {
        std::vector<std::string> out;
        std::string word;
        for (char c : text + " ") {
            if (c == ' ' || c == '\n' || c == '\f') {
                if (!word.empty()) out.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(words(Text(at72)), words(Text(at150)));
    std::string prefix = out.Sub("p150");
    ASSERT_EQ(system(("pdftoppm -r 150 -png -f 1 -l 1 -singlefile '" + at150 + "' '" + prefix + "'").c_str()), 0);
    LGuiImage image;
    ASSERT_TRUE(image.LoadFromFile((prefix + ".png").c_str()));
    int w = 0, h = 0;
    image.GetSize(w, h);
    EXPECT_EQ(w, 1240);
    EXPECT_NEAR(h, 1753, 1);
}

TEST_F(InvoicePdf, HugeFontsAndNoRoomStillEnd) {
    WriteInvoice("6001", 12);
    {
        LRecord r;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(r, "6001"));
        r.SetString("CommonFootNotes", "お支払いは月末までにお願いいたします。");
        r.SetString("CommonNotes", "いつもありがとうございます。");
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
    }
    Setting("Invoice", "RemittanceSlip", "1");
    struct Case {
        const char* size;
        float height;
    } cases[] = {{"2000", 842}, {"12", 0}, {"2000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.height));
        for (const char* key : {"OtherTextFontSize", "GlobalFontSize", "TableHeadingTextFontSize"})
            Setting("InvoiceStyle", key, c.size);
        RecordingLayoutCanvas canvas(595, c.height, 72);
        DocumentRef ref;
        ref.business = &profile;
        ref.id = "6001";
        InvoiceRenderLayout(&canvas, &ref, 0);
        EXPECT_EQ(canvas.OpenPages(), 0);
        // One page per row, text and block at most.
        EXPECT_LE(canvas.CountOf(kRecBeginPage), 40);
        EXPECT_NE(canvas.FindText("A012"), nullptr);
    }
}

TEST_F(InvoicePdf, MoreThanSixColumnsOneSizeSmaller) {
    WriteInvoice("7001", 2, [](LRecord& r) { r.SetDouble("Item1Discount", 5); });
    float sizes[2] = {};
    for (int wide = 0; wide < 2; wide++) {
        Setting("Options", "DisplayRowTaxAmount", wide ? "1" : "0");
        RecordingLayoutCanvas canvas;
        DocumentRef ref;
        ref.business = &profile;
        ref.id = "7001";
        InvoiceRenderLayout(&canvas, &ref, 0);
        // quantity, code, description, unit price, discount (+ tax amount), total
        int font = 0;
        for (size_t i = 0; i < canvas.Count(); i++) {
            if (canvas[i].kind == kRecFont) font = int(i);
            if (canvas[i].kind == kRecText && !strcmp(canvas[i].text, "A001")) break;
        }
        sizes[wide] = canvas[font].font.size;
    }
    EXPECT_EQ(sizes[1], sizes[0] - 1);
}

}  // namespace

namespace {

// Share of pixels that differ by more than a small amount in any channel; -1 when the
// sizes differ or an image cannot be read.
double DifferentPixels(const std::string& a, const std::string& b) {
    LGuiImage first, second;
    if (!first.LoadFromFile(a.c_str()) || !second.LoadFromFile(b.c_str())) return -1;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    first.GetSize(w1, h1);
    second.GetSize(w2, h2);
    if (w1 != w2 || h1 != h2 || w1 == 0) return -1;
    cairo_surface_flush(first.GetSurface());
    cairo_surface_flush(second.GetSurface());
    const unsigned char* p = cairo_image_surface_get_data(first.GetSurface());
    const unsigned char* q = cairo_image_surface_get_data(second.GetSurface());
    int s1 = cairo_image_surface_get_stride(first.GetSurface()), s2 = cairo_image_surface_get_stride(second.GetSurface());
    long differing = 0;
    for (int y = 0; y < h1; y++)
        for (int x = 0; x < w1 * 4; x++)
            if (std::abs(int(p[y * s1 + x]) - int(q[y * s2 + x])) > 64) {
                differing++;
                x = (x / 4) * 4 + 3;
            }
    return double(differing) / (double(w1) * h1);
}

TEST_F(InvoicePdf, GoldenPages) {
    const char* source = getenv("ORVANTA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string folder = std::string(source) + "/tests/app/render/golden/";
    bool update = getenv("ORVANTA_UPDATE_GOLDEN") != nullptr;
    Setting("Invoice", "RemittanceSlip", "1");
    Setting("Invoice", "NotesText", "");
    WriteInvoice("8001", 3, [](LRecord& r) {
        r.SetString("CommonNotes", "毎度ありがとうございます。");
        r.SetString("CommonFootNotes", "お振込手数料はご負担ください。");
        r.SetInt("CustomFieldsBottomCount", 1);
        r.SetString("CustomFieldsBottomName1", "担当");
        r.SetString("CustomFieldsBottomValue1", "佐藤");
        r.SetInt64("AmountPaid", r.GetInt64("Total", 0));
    });
    WriteInvoice("8002", 45);
    struct Case {
        const char* id;
        int page;
        const char* golden;
    } cases[] = {{"8001", 1, "invoice-paid-slip.png"}, {"8002", 1, "invoice-long-1.png"},
                 {"8002", 2, "invoice-long-2.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        std::string pdf = Render(c.id, std::string(c.id) + ".pdf");
        std::string prefix = out.Sub(std::string("g") + c.id + "-" + std::to_string(c.page));
        std::string page = std::to_string(c.page);
        ASSERT_EQ(system(("pdftoppm -r 50 -png -singlefile -f " + page + " -l " + page + " '" + pdf + "' '" + prefix +
                          "'")
                             .c_str()),
                  0);
        if (update) {
            ASSERT_EQ(system(("mkdir -p '" + folder + "' && cp '" + prefix + ".png' '" + folder + c.golden + "'").c_str()),
                      0);
            continue;
        }
        double share = DifferentPixels(prefix + ".png", folder + c.golden);
        EXPECT_GE(share, 0);
        EXPECT_LT(share, 0.002);
    }
}

}  // namespace
