#pragma once
// What every document renderer shares: beginning and ending pages, the content box
// derived from the margins, and the template images drawn by page area.
#include "app/render/LayoutCanvas.h"

class LRecord;
class TemplateRecord;

struct PdfPageBox {
    int top = 0;
    int side = 0;
    int contentWidth = 0;
    int halfWidth = 0;
    int bottom = 0;
    int contentHeight = 0;
    bool small = false;
};

// Begins a page with y growing downwards and a half-unit shift so one-unit lines at
// whole positions cover whole pixels. The first page also gets the drawing defaults
// (opaque black stroke, width 1, solid).
bool PdfLayoutBeginPage(LayoutCanvas* canvas, bool firstPage);
// Draws the every-page images (with a template), undoes the shift and ends the page.
void PdfLayoutEndPage(LayoutCanvas* canvas, const TemplateRecord* templ);
void PdfLayoutDrawTemplateImages(const TemplateRecord* templ, int area, LayoutCanvas* canvas);
// options: Misc/Options (may be null: default margins); templ may be null.
void PdfLayoutGetMargins(PdfPageBox& box, const LRecord* options, LayoutCanvas* canvas, bool small,
                         const TemplateRecord* templ);
// Where the bottom margin begins, the top one mirrored from the paper's bottom edge:
// the box's bottom before any footer padding. A printer's canvas ends short of the paper
// by its own bottom margin, so this is measured from the paper, not from the canvas.
inline int PdfLayoutMarginBottom(const LayoutCanvas* canvas, const PdfPageBox& box) {
    return LayoutPaperBottom(canvas) - LayoutOriginOffsetY(canvas) - box.top;
}
// Takes the template's "FooterPadding" off the box's bottom and returns the first y of
// the header: the box's top less the template's "HeaderPadding".
int PdfLayoutApplyTemplatePadding(LayoutCanvas* canvas, PdfPageBox& box, const TemplateRecord& templ);
double BorderStyleLineWidth(const TemplateRecord* templ);
