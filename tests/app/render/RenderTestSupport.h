#pragma once
// What the document page tests share: a business in a temporary folder with yen
// amounts, its Misc settings, and the poppler tools that read the PDFs back.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LGuiImage.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "tests/app/render/InvoiceFixture.h"

namespace rendertest {

inline std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Box {
    double xMin = -1, yMin = -1, xMax = -1, yMax = -1;
};

// The bounding box of the first word of pdftotext -bbox output equal to word.
inline Box WordBox(const std::string& html, const std::string& word) {
    Box box;
    size_t at = html.find(">" + word + "</word>");
    if (at == std::string::npos) return box;
    size_t open = html.rfind("<word", at);
    sscanf(html.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box.xMin, &box.yMin,
           &box.xMax, &box.yMax);
    return box;
}

// Every word of pdftotext -bbox output, in reading order.
struct PageWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
inline std::vector<PageWord> ParseWords(const std::string& html) {
    std::vector<PageWord> words;
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        PageWord w;
        sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin, &w.yMin,
               &w.xMax, &w.yMax);
        size_t open = html.find('>', at) + 1;
        w.text = html.substr(open, html.find("</word>", open) - open);
        words.push_back(w);
    }
    return words;
}
// The width of the first page of pdftotext -bbox output; 0 without one.
inline double ParsePageWidth(const std::string& html) {
    size_t page = html.find("<page width=\"");
    return page == std::string::npos ? 0 : atof(html.c_str() + page + 13);
}

inline std::string BoxHtml(const std::string& pdf, int page = 1) {
    std::string p = std::to_string(page);
    return Shell("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' -");
}

inline int PageCount(const std::string& pdf) {
    std::string info = Shell("pdfinfo '" + pdf + "'");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : atoi(info.c_str() + at + 6);
}

inline std::string PdfText(const std::string& pdf, int page = 0) {
    std::string range = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return Shell("pdftotext -layout" + range + " '" + pdf + "' -");
}

// Every font line of pdffonts says "yes" in the embedded column; false without fonts.
inline bool AllFontsEmbedded(const std::string& pdf, std::string* listing = nullptr) {
    std::string fonts = Shell("pdffonts '" + pdf + "'");
    if (listing) *listing = fonts;
    int lines = 0;
    size_t at = fonts.find("-----");
    if (at == std::string::npos) return false;
    for (size_t p = fonts.find('\n', at); p != std::string::npos && p + 1 < fonts.size(); p = fonts.find('\n', p + 1)) {
        std::string line = fonts.substr(p + 1, fonts.find('\n', p + 1) - p - 1);
        if (line.empty()) continue;
        lines++;
        if (!Has(line, " yes ")) return false;
    }
    return lines > 0;
}

// Share of pixels that differ by more than a small amount in any channel; -1 when the
// sizes differ or an image cannot be read.
inline double DifferentPixels(const std::string& a, const std::string& b) {
    LGuiImage first, second;
    if (!first.LoadOwnFile(a.c_str()) || !second.LoadOwnFile(b.c_str())) return -1;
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

// Compares page `page` of a PDF at 50 dpi with a golden PNG of tests/app/render/golden
// (ORVANTA_UPDATE_GOLDEN=1 rewrites the golden instead).
inline void ExpectGoldenPage(const std::string& pdf, int page, const std::string& scratchPrefix,
                             const char* golden) {
    SCOPED_TRACE(golden);
    std::string folder = testsupport::SourceDir() + "/tests/app/render/golden/";
    std::string p = std::to_string(page);
    ASSERT_EQ(system(("pdftoppm -r 50 -png -singlefile -f " + p + " -l " + p + " '" + pdf + "' '" + scratchPrefix +
                      "'")
                         .c_str()),
              0);
    if (getenv("ORVANTA_UPDATE_GOLDEN")) {
        ASSERT_EQ(system(("mkdir -p '" + folder + "' && cp '" + scratchPrefix + ".png' '" + folder + golden + "'")
                             .c_str()),
                  0);
        return;
    }
    double share = DifferentPixels(scratchPrefix + ".png", folder + golden);
    EXPECT_GE(share, 0);
    EXPECT_LT(share, 0.002);
}

// Operations that put something on the page. The PDF family's half-unit shift (save,
// translate, restore) has no print twin.
inline std::vector<RecordedOp> DrawnOps(const RecordingLayoutCanvas& canvas) {
    std::vector<RecordedOp> ops;
    for (size_t i = 0; i < canvas.Count(); i++) {
        int kind = canvas[i].kind;
        if (kind != kRecSave && kind != kRecRestore && kind != kRecTranslate) ops.push_back(canvas[i]);
    }
    return ops;
}

// The drawn lines as {x1, y1, x2, y2}, in drawing order.
inline std::vector<std::vector<float>> DrawnLines(const RecordingLayoutCanvas& canvas) {
    std::vector<std::vector<float>> lines;
    for (size_t i = 0; i < canvas.Count(); i++)
        if (canvas[i].kind == kRecLine)
            lines.push_back({canvas[i].x, canvas[i].y, canvas[i].x + canvas[i].width, canvas[i].y + canvas[i].height});
    return lines;
}

// The path of a picture called name in the shared Images folder (made when missing):
// the one folder a business's logo and stamps are read from.
inline std::string PicturePath(const std::string& name) {
    LStringShortTemplate<char> images;
    LSharedSubfolderPath("Images", images);
    mkdir(images.GetText(), 0700);
    return std::string(images.GetText()) + "/" + name;
}

// A PNG of one colour at path; alpha gives it an alpha channel.
inline bool WriteSolidPng(const std::string& path, int width, int height, double red, double green, double blue,
                          bool alpha) {
    cairo_surface_t* surface =
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    cairo_destroy(cr);
    bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// The invoice fixture's business (a company, yen without decimals, Letter paper in the
// settings) with documents of every kind and rendering into PDF files.
class BusinessFixture : public InvoiceFixture {
protected:
    // The fixture's invoice of n lines of 1,000 yen with 10% tax, written into table
    // (a table of any document kind) under id; extra adjusts it.
    void WriteDocument(LRecordTable* table, const char* id, int lines, void (*extra)(LRecord&) = nullptr) {
        WriteInvoice(id, lines, extra);
        if (table == profile.recordedInvoices) return;
        LRecord from, to;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(from, id));
        table->BindRecord(to, id);
        to.CopyValuesFrom(from);
        ASSERT_TRUE(table->WriteRecord(to));
        from.Reset();
        ASSERT_TRUE(profile.recordedInvoices->DeleteRecord(id));
    }

    // Renders with render into a fixed-date A4 (paper kind 5) PDF under out.
    template <typename Renderer>
    std::string RenderWith(Renderer render, const char* id, const std::string& name, float upi = 72,
                           int paperKind = 5) {
        std::string path = out.Sub(name);
        LPdfPageCanvas pdf(path.c_str(), paperKind, 0, upi);
        EXPECT_TRUE(pdf.IsValid());
        pdf.SetCreationDate("2026-12-01T00:00:00Z");
        DocumentRef ref;
        ref.business = &profile;
        ref.id = id;
        render(&pdf, &ref);
        EXPECT_EQ(pdf.openPages, 0);
        EXPECT_TRUE(pdf.Close());
        return path;
    }

    // A payment (or, through extra, a refund) of amount by the fixture's customer,
    // applied to the listed invoices.
    void WritePayment(const char* id, int64_t amount, const char* invoices, const char* amounts,
                      void (*extra)(LRecord&) = nullptr) {
        LRecordTable payments;
        payments.OpenFolder(profile.dataFolder, "Payments");
        LRecord r;
        payments.BindRecord(r, id);
        r.SetInt64("Amount", amount);
        r.SetString("Customer", "山田商店");
        r.SetString("Date", "2026-11-25");
        r.SetString("PaymentMethod", "銀行振込");
        r.SetString("InvoiceNumber", invoices);
        r.SetString("InvoiceAmounts", amounts);
        if (extra) extra(r);
        ASSERT_TRUE(payments.WriteRecord(r));
    }

    std::string Money(int64_t amount) {
        char text[260];
        profile.currencyFormat.FormatAmount(amount, text, "", false);
        return text;
    }
};

}  // namespace rendertest
