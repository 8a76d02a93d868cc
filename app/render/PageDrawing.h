#pragma once
// The drawing primitives the document pages are made of. Alignment arguments are the
// template's codes (0 left, 1 right, 2 centre) unless a function says otherwise.
#include "app/render/LayoutCanvas.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/platform/LRGBColor.h"

class LRecord;
class TemplateRecord;
struct TemplateTextAttributes;

struct HeaderBoxPadding {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
    int belowHeading = 0;
    bool boxed = false;
};

// Template alignment code to the canvas's.
int TemplateAlignToCanvas(int alignment);
// Font of a text group: its size rounded, weight, italic flag and face.
LayoutFont TemplateFont(const TemplateTextAttributes& attributes, double sizeFactor = 1.0);
// The fixed Helvetica of report headers, report pages and the invoice log.
LayoutFont HelveticaFont(float size, int weight = 400);

void PdfLayoutDrawText(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height, int alignment);
// Right-aligned text is not wrapped.
void CanvasDrawText(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height, int alignment);
// Text ending in a parenthesised remark starts one ")" width further right.
void CanvasDrawTextAfterParen(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height,
                              int alignment);
int ClosingParenShift(LayoutCanvas* canvas, const char* text);
// Text inside a band-styled box or a filled title row. The print family draws it with
// CanvasDrawText; the PDF family with CanvasDrawTextAfterParen (its ")" shift).
void LayoutDrawBandText(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height, int alignment);
// alignment here: 0 left, 1 centre, 2 right (not wrapped); too wide: wrapped, left.
void PdfLayoutDrawTextInWidth(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height,
                              int alignment);
// Moves the longest prefix of source that fits maxHeight into out (all of it when
// maxHeight < 0). Cuts fall on UTF-8 character boundaries.
void PdfLayoutSplitTextToFit(LayoutCanvas* canvas, LStringLongTemplate<char>& source, int width, int maxHeight,
                             LStringLongTemplate<char>& out);
// Wrapped height of a text in a width, rounded up (0 for empty text).
int MeasureTextHeight(LayoutCanvas* canvas, const char* text, int width);
int MeasureTextWidth(LayoutCanvas* canvas, const char* text);

int PdfLayoutDrawWatermarkText(LayoutCanvas* canvas, const char* text, int x, int y, int width);
void PdfLayoutDrawWatermark(LayoutCanvas* canvas, int left, int width, const char* word, int& y,
                            const LRGBColor& colour);

void PdfLayoutDrawStyledBox(LayoutCanvas* canvas, int x, int y, int width, int height, int headingHeight, int style,
                            const TemplateRecord* templ);
void PdfLayoutGetHeaderPadding(HeaderBoxPadding& padding, LayoutCanvas* canvas, int style);
// Padding defaults of a block, then the style's values.
HeaderBoxPadding HeaderPaddingForStyle(LayoutCanvas* canvas, int style);
void PdfLayoutSetStrokeColorRgb(LayoutCanvas* canvas, const LRGBColor& colour);

// Logo of the Company settings record sized to heightInches; outputs untouched when
// there is no readable logo.
void PdfLayoutMeasureLogoImage(LayoutCanvas* canvas, LRecord& company, int maxWidth, int& width, int& height,
                               double heightInches);
void PdfLayoutDrawStampImage(LayoutCanvas* canvas, int x, int y, int boxWidth, const char* path, bool centre,
                             double heightInches);

bool HeaderColumnBorrowNext(const int contents[3], const int wanted[3], int column, int columnWidth, int& width);
bool HeaderColumnBorrowPrevious(const int contents[3], const int wanted[3], int column, int columnWidth, int& x,
                                int& width);
