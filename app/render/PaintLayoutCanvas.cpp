#include "app/render/PaintLayoutCanvas.h"

#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/platform/LPrinterPageCanvas.h"

namespace {

constexpr float kUnboundedMeasureHeight = 1e7f;

}  // namespace

PaintLayoutCanvas::PaintLayoutCanvas(LPageCanvas* canvas, float unitsPerInch)
    : m_canvas(canvas), m_unitsPerInch(unitsPerInch) {
    SetFont(m_font);
}

PaintLayoutCanvas::PaintLayoutCanvas(LPdfPageCanvas* canvas)
    : m_canvas(canvas), m_pdf(canvas), m_unitsPerInch(canvas->unitsPerInch) {
    SetFont(m_font);
}

PaintLayoutCanvas::PaintLayoutCanvas(LPrinterPageCanvas* canvas)
    : m_canvas(canvas), m_printer(canvas), m_unitsPerInch(float(canvas->unitsPerInch)) {
    SetFamily(LayoutFamily{true, canvas->scale, canvas->imageableX, canvas->imageableY, canvas->paperHeight});
    SetFont(m_font);
}

float PaintLayoutCanvas::PageWidth() const { return m_pdf ? m_pdf->pageWidth : float(m_canvas->width); }
float PaintLayoutCanvas::PageHeight() const { return m_pdf ? m_pdf->pageHeight : float(m_canvas->height); }

bool PaintLayoutCanvas::BeginPage() {
    if (m_printer) {
        int before = m_printer->openPages;
        m_printer->BeginPage();
        // The page's font lives in the context the page brought.
        SetFont(m_font);
        return m_printer->openPages > before;
    }
    return m_pdf ? m_pdf->BeginPage() : false;
}

bool PaintLayoutCanvas::EndPage() {
    if (m_printer) return m_printer->EndPage();
    return m_pdf ? m_pdf->EndPage() : false;
}

void PaintLayoutCanvas::SaveState() { m_canvas->GetPaintContext()->SaveGState(); }
void PaintLayoutCanvas::RestoreState() { m_canvas->GetPaintContext()->RestoreGState(); }
void PaintLayoutCanvas::Translate(float tx, float ty) { m_canvas->GetPaintContext()->Translate(tx, ty); }

void PaintLayoutCanvas::FillRect(const LGuiColorAlpha& colour, float x, float y, float width, float height) {
    if (width <= 0 || height <= 0) return;
    m_canvas->GetPaintContext()->FillRect(LGuiSolidBrush(colour), x, y, width, height);
}

void PaintLayoutCanvas::SetStrokeColor(const LGuiColorAlpha& colour) {
    m_canvas->GetPaintContext()->SetStrokeColor(colour);
}
void PaintLayoutCanvas::SetStrokeWidth(float width) { m_canvas->GetPaintContext()->SetStrokeWidth(width); }
void PaintLayoutCanvas::SetSolidLine() { m_canvas->GetPaintContext()->SetLineDash(nullptr, 0, 0); }

void PaintLayoutCanvas::StrokeRect(float x, float y, float width, float height) {
    // The page frame already shifts by half a unit; the context must not add its own.
    LPaintContext* context = m_canvas->GetPaintContext();
    bool saved = context->noPixelOffset;
    context->noPixelOffset = true;
    context->StrokeRect(x, y, width, height);
    context->noPixelOffset = saved;
}

void PaintLayoutCanvas::DrawLine(float x0, float y0, float x1, float y1) {
    // Without the context's own half-unit offset, as for rectangles.
    m_canvas->GetPaintContext()->StrokeLine(x0, y0, x1, y1);
}

void PaintLayoutCanvas::SetFont(const LayoutFont& font) {
    m_font = font;
    // Sizes are points; a canvas of more units per inch sets the same text in more units,
    // so a page at 150 units per inch reads as it does at 72.
    // The print family has already turned the size into canvas units.
    float units = Family().print ? LayoutFamilyFontSize(Family(), font) : font.size * m_unitsPerInch / 72.0f;
    LGuiFont made;
    made.Create(font.face, font.weight >= 700, font.italic, font.weight, units);
    m_canvas->GetPaintContext()->font = made;
}

void PaintLayoutCanvas::SetTextColor(const LGuiColorAlpha& colour) { m_canvas->GetPaintContext()->textColor = colour; }

void PaintLayoutCanvas::DrawText(const char* text, float x, float y, float width, float height, int align,
                                 bool wrap) {
    m_canvas->GetPaintContext()->DrawTextF(text, align, kTextAlignTop, wrap ? 1 : 0, wrap ? kTextBreakWord : 0, x,
                                           y, width, height, true);
}

void PaintLayoutCanvas::MeasureText(const char* text, float width, float* outWidth, float* outHeight) {
    LDrawTextFormat format;
    format.wrap = width > 0 ? 1 : 0;
    format.lineBreak = width > 0 ? kTextBreakWord : 0;
    // The text layout wraps only in a box with a height as well; a row measured on one
    // line would be drawn over by the row after it.
    LBoundingBox2T<float> box{0, 0, width > 0 ? width : 0, width > 0 ? kUnboundedMeasureHeight : 0};
    m_canvas->GetPaintContext()->MeasureText(outWidth, outHeight, text, box, format);
}

void PaintLayoutCanvas::DrawImage(const LGuiImage& image, float x, float y, float width, float height) {
    m_canvas->GetPaintContext()->DrawGuiImage(image, x, y, width, height, 1.0f);
}
