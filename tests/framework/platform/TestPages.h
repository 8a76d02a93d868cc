/*
 * Draws one fixed sample page through any LPaintContext, so tests of different targets can share
 * the same input. The drawing mixes text, an image, filled shapes, rules and a translucent
 * ellipse. What is drawn depends only on the page number and the row count, so callers can compare
 * whole output files.
 */
#pragma once
// An invoice-like page drawn the way document renderers draw: a header with a
// logo, a table of Japanese rows, totals, rules and shapes.
#include <cstdio>
#include <vector>

#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LGuiDraw.h"
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LPaintContext.h"
#include "framework/platform/LPixelImage.h"

namespace testsupport {

// A 32 x 16 logo: blue left half, orange right half.
inline void MakeLogo(LPixelImage* logo) {
    logo->CreateSized(32, 16, kPixelBGRA32);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++) logo->SetPixel(x, y, x < 16 ? 0xFF1450C8u : 0xFFFF8C00u);
}

// The caller opens the page and keeps the context; its font and stroke colour are left changed on
// return. Rows are 18 units apart from 145, so 20 rows put the total at 145 + 360 + 10 = 515.
inline void DrawInvoicePage(LPaintContext* ctx, int page, int rows) {
    LGuiFont title(24, 700, 0, false, false, "Helvetica", false);
    LGuiFont body(11, 400, 0, false, false, "Helvetica", false);
    ctx->font = title;
    ctx->DrawTextF("請求書", 0, 0, 0, 0, 40, 40, 300, 40, true);
    LPixelImage logo;
    MakeLogo(&logo);
    ctx->DrawImageFlipped(logo, 480, 40, 64, 32, 1.0f);
    ctx->font = body;
    char line[128];
    std::snprintf(line, sizeof line, "株式会社オルヴァンタ 御中 — Page %d", page);
    ctx->DrawTextF(line, 0, 0, 1, 2, 40, 90, 300, 20, true);
    LGuiFillRoundedRect(ctx, LRGBColor::FromBytes(230, 236, 245), true, true, true, true, 40, 120, 515, 20, 4);
    ctx->SetStrokeColor(LGuiColorAlpha::FromBytes(0, 0, 0));
    for (int r = 0; r < rows; r++) {
        float y = 145 + r * 18.0f;
        std::snprintf(line, sizeof line, "品目 %02d 事務用品一式", r + 1);
        ctx->DrawTextF(line, 0, 0, 0, 3, 44, y, 300, 16, true);
        // The amount comes from the row index alone: r = 8 gives 27 and 1096 % 1000 = 96, padded
        // to "¥27,096".
        std::snprintf(line, sizeof line, "¥%d,%03d", (r + 1) * 3, (r * 137) % 1000);
        ctx->DrawTextF(line, 2, 0, 0, 0, 400, y, 150, 16, true);
        ctx->DrawLine(40, int(y + 17), 555, int(y + 17));
    }
    float bottom = 145 + rows * 18.0f + 10;
    ctx->font = title;
    ctx->DrawTextF("合計 ¥123,456", 2, 0, 0, 0, 300, bottom, 255, 30, true);
    LGuiFillArrow(ctx, LRGBColor::FromBytes(200, 0, 0), false, true, 40, bottom + 50, 200, bottom + 50, 2, 5);
    ctx->FillEllipse(LGuiSolidBrush(LGuiColorAlpha::FromBytes(0, 128, 0, 160)), 250, bottom + 40, 40, 20);
}

}  // namespace testsupport
