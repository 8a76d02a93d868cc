// A PDF canvas holds consecutive texts back and hands them to cairo together: the
// pages must be the same, word for word and pixel for pixel, as pages drawn one text
// at a time, whatever comes between the texts.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "RunTool.h"
#include "TestPages.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "support/TempDir.h"

using testsupport::RunTool;

namespace {

constexpr const char* kFixedDate = "2024-04-01T09:30:00";

// Every kind of step that must keep its place among held-back texts.
void DrawMixedPage(LPaintContext* ctx) {
    LGuiFont body(11, 400, 0, false, false, "Helvetica", false);
    LGuiFont bold(14, 700, 0, false, false, "Helvetica", false);
    LGuiFont underlined = body;
    underlined.underline = true;
    const LGuiColorAlpha black = LGuiColorAlpha::FromBytes(0, 0, 0), red = LGuiColorAlpha::FromBytes(200, 0, 0);
    ctx->SetStrokeColor(black);
    // A row of cells in two fonts and colours, Japanese and Latin runs mixed.
    ctx->font = body;
    ctx->textColor = black;
    ctx->DrawTextF("数量 12 pcs", 0, 0, 1, 2, 40, 40, 80, 16, true);
    ctx->textColor = red;
    ctx->DrawTextF("品名 Stainless rack（幅900mm）", 0, 0, 1, 2, 130, 40, 200, 16, true);
    ctx->font = bold;
    ctx->DrawTextF("¥13,500", 2, 0, 1, 2, 340, 40, 120, 16, true);
    // A fill over half of the texts before it, and a rule through them.
    ctx->FillRect(LGuiSolidBrush(LGuiColorAlpha::FromBytes(255, 255, 255)), 40, 40, 150, 8);
    ctx->DrawLine(40, 50, 460, 50);
    // Texts Pango draws itself among held-back ones: underlined, clipped at the box,
    // outlined.
    ctx->font = body;
    ctx->textColor = black;
    ctx->DrawTextF("前 before", 0, 0, 1, 2, 40, 70, 100, 16, true);
    ctx->font = underlined;
    ctx->DrawTextF("下線 underlined", 0, 0, 1, 2, 150, 70, 120, 16, true);
    ctx->font = body;
    ctx->DrawTextF("切り取られる長い文 clipped at the side of its box", 0, 0, 0, 0, 280, 70, 60, 16, true);
    ctx->outlineText = true;
    ctx->DrawTextF("輪郭 outline", 0, 0, 1, 2, 350, 70, 120, 16, true);
    ctx->outlineText = false;
    ctx->DrawTextF("後 after", 0, 0, 1, 2, 480, 70, 80, 16, true);
    // A wrapped text, then a moved origin and a saved state between texts.
    ctx->DrawTextF("複数行に折り返される説明文 a description long enough to wrap onto several lines", 0, 0, 1, 2, 40,
                   100, 140, 80, true);
    ctx->SaveGState();
    ctx->Translate(200, 10);
    ctx->SetAlpha(0.5f);
    ctx->DrawTextF("移動 moved and faint", 1, 0, 1, 2, 0, 100, 150, 16, true);
    ctx->RestoreGState();
    ctx->DrawTextF("戻る back", 0, 0, 1, 2, 400, 100, 100, 16, true);
    ctx->ClipRect(40, 200, 200, 12);
    ctx->DrawTextF("クリップ内 inside a clip", 0, 0, 1, 2, 40, 196, 300, 20, true);
    // Drawing on the cairo context directly comes after the texts before it.
    cairo_t* cr = ctx->GetCairo();
    cairo_reset_clip(cr);
    cairo_rectangle(cr, 40, 104, 60, 6);
    cairo_set_source_rgb(cr, 0, 0.4, 0);
    cairo_fill(cr);
    ctx->DrawTextF("最後 last", 0, 0, 1, 2, 40, 240, 100, 16, true);
}

std::string WritePdf(const std::string& path, bool batching) {
    LPdfPageCanvas canvas(path.c_str(), 0);
    if (!canvas.IsValid()) return "";
    canvas.SetCreationDate(kFixedDate);
    canvas.GetPaintContext()->SetBatching(batching);
    canvas.BeginPage();
    DrawMixedPage(canvas.GetPaintContext());
    canvas.EndPage();
    canvas.BeginPage();
    testsupport::DrawInvoicePage(canvas.GetPaintContext(), 2, 30);
    canvas.EndPage();
    return canvas.Close() ? path : "";
}

}  // namespace

TEST(PaintBatch, PagesAreTheSameAsTextByText) {
    testsupport::TempDir dir;
    std::string held = WritePdf(dir.Sub("held.pdf"), true), direct = WritePdf(dir.Sub("direct.pdf"), false);
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(direct.empty());
    for (const char* page : {"1", "2"}) {
        SCOPED_TRACE(page);
        std::string heldWords, directWords, heldPixels, directPixels;
        ASSERT_TRUE(RunTool({"pdftotext", "-bbox", "-f", page, "-l", page, held, "-"}, &heldWords));
        ASSERT_TRUE(RunTool({"pdftotext", "-bbox", "-f", page, "-l", page, direct, "-"}, &directWords));
        EXPECT_EQ(heldWords, directWords);
        const char* word = page[0] == '1' ? "underlined" : "合計";
        EXPECT_NE(heldWords.find(word), std::string::npos) << word;
        ASSERT_TRUE(RunTool({"pdftoppm", "-r", "72", "-f", page, "-l", page, "-singlefile", held}, &heldPixels));
        ASSERT_TRUE(RunTool({"pdftoppm", "-r", "72", "-f", page, "-l", page, "-singlefile", direct}, &directPixels));
        ASSERT_GT(heldPixels.size(), 1000u);
        EXPECT_TRUE(heldPixels == directPixels) << "the pictures differ";
    }
}
