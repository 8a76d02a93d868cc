/*
 * Works out the content box of a page, opens the page, and at its end draws the template's area 3
 * images and closes it. Outside the print family, beginning saves the state and shifts the origin,
 * and ending undoes both, so an end must follow a successful begin. The margins fill a PdfPageBox
 * first, and the template padding then adjusts it.
 */
#include "app/render/PdfPageFrame.h"

#include <cmath>
#include <cstdlib>

#include "app/render/TemplateRecord.h"
#include "framework/platform/LGuiImage.h"

bool PdfLayoutBeginPage(LayoutCanvas* canvas, bool firstPage) {
    // A printer or preview page fails to begin without stopping the run: the page's
    // drawing then has no target (the canvas ignores it).
    bool begun = canvas->BeginPage();
    // The print family gets no saved state or shift here; PdfLayoutEndPage tests the same flag so
    // that it undoes nothing.
    if (canvas->Family().print) {
        if (begun && firstPage) {
            canvas->SetStrokeColor(LGuiColorAlpha::FromBytes(0, 0, 0));
            canvas->SetStrokeWidth(1);
            canvas->SetSolidLine();
        }
        return begun;
    }
    if (!begun) return false;
    canvas->SaveState();
    canvas->Translate(0.5f, 0.5f);
    if (firstPage) {
        canvas->SetStrokeColor(LGuiColorAlpha::FromBytes(0, 0, 0));
        canvas->SetStrokeWidth(1);
        canvas->SetSolidLine();
    }
    return true;
}

void PdfLayoutEndPage(LayoutCanvas* canvas, const TemplateRecord* templ) {
    // Drawn before the shift is undone, so these images share the coordinates of the rest of the
    // page.
    if (templ) PdfLayoutDrawTemplateImages(templ, 3, canvas);
    if (!canvas->Family().print) {
        canvas->Translate(-0.5f, -0.5f);
        canvas->RestoreState();
    }
    canvas->EndPage();
}

void PdfLayoutDrawTemplateImages(const TemplateRecord* templ, int area, LayoutCanvas* canvas) {
    if (!templ) return;
    for (int i = 0; i < templ->imageCount; i++) {
        const TemplateImage& image = templ->images[i];
        if (image.area != area || !image.pixels) continue;
        canvas->DrawImage(*image.pixels, InchToUnits(canvas, image.x), InchToUnits(canvas, image.y),
                          InchToUnits(canvas, image.width), InchToUnits(canvas, image.height));
    }
}

// Inches that PdfLayoutGetMargins adds to the margins; an unlisted style or no template adds
// nothing.
double BorderStyleLineWidth(const TemplateRecord* templ) {
    if (!templ) return 0;
    switch (templ->GetInt("BorderStyle", 0)) {
        case 1: case 2: return 0.12;
        case 3: case 4: return 0.22;
        case 5: case 6: case 7: return 0.24;
        case 8: case 9: case 10: return 0.44;
        default: return 0;
    }
}

void PdfLayoutGetMargins(PdfPageBox& box, const LRecord* options, LayoutCanvas* canvas, bool small,
                         const TemplateRecord* templ) {
    double topInches = 0.75, sideInches = 0.75;
    if (small) topInches = sideInches = 0.25;
    if (options) {
        topInches = options->GetDoubleOr(small ? "SmallMarginTopBottom" : "MarginTopBottom", topInches);
        sideInches = options->GetDoubleOr(small ? "SmallMarginSides" : "MarginSides", sideInches);
    }
    int border = InchToUnits(canvas, BorderStyleLineWidth(templ));
    int pageWidth = int(canvas->PageWidth());
    int pageHeight = int(canvas->PageHeight());
    // On a printer the canvas starts at the printable area, so margins measured from
    // the paper's edge lose its origin (zero in the PDF family); the bottom margin is
    // measured from the paper's bottom edge, which a printer's canvas falls short of.
    int top = InchToUnits(canvas, topInches) + border;
    box.top = top - LayoutOriginOffsetY(canvas);
    box.side = InchToUnits(canvas, sideInches) - LayoutOriginOffsetX(canvas) + border;
    // At 72 units per inch on a 595 by 842 page with default margins, no border and no origin,
    // side and top are 54, contentWidth 487, halfWidth 243, bottom 788 and contentHeight 734.
    box.contentWidth = pageWidth - 2 * box.side;
    box.halfWidth = box.contentWidth / 2;
    box.bottom = LayoutPaperBottom(canvas) - top;
    box.contentHeight = box.bottom - box.top;
    box.small = small;
    if (box.top < 0) box.top = 0;
    if (box.side < 0) box.side = 0;
    if (box.contentWidth < 0) {
        box.contentWidth = std::abs(pageWidth);
        box.halfWidth = box.contentWidth / 2;
        box.side = 0;
    }
    // The bottom is settled before the height, because the height's fallback copies it.
    if (box.bottom < 0) {
        box.bottom = std::abs(pageHeight);
        box.top = 0;
    }
    if (box.contentHeight < 0) {
        box.contentHeight = box.bottom;
        box.top = 0;
    }
}

// Meant for once per box, after PdfLayoutGetMargins: each call takes the footer padding off again.
// The header padding is added only to the returned y; box.top stays as it was, and
// PdfLayoutMarginBottom depends on that.
int PdfLayoutApplyTemplatePadding(LayoutCanvas* canvas, PdfPageBox& box, const TemplateRecord& templ) {
    box.bottom -= InchToUnits(canvas, templ.GetDoubleOr("FooterPadding", 0));
    return box.top + InchToUnits(canvas, templ.GetDoubleOr("HeaderPadding", 0));
}
