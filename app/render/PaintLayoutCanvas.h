#pragma once
// Layout canvas over a page canvas's paint context. With a PDF canvas, pages are
// begun and ended on it (the PDF family); with a printer or preview canvas, through
// that canvas's BeginPage and EndPage (the print family, with the canvas's scale and
// printable-area origin); other page canvases draw one page.
#include "app/render/LayoutCanvas.h"

class LPageCanvas;
class LPdfPageCanvas;
class LPrinterPageCanvas;

class PaintLayoutCanvas : public LayoutCanvas {
public:
    // unitsPerInch: the page canvas's resolution (72 for bitmaps unless told).
    PaintLayoutCanvas(LPageCanvas* canvas, float unitsPerInch);
    explicit PaintLayoutCanvas(LPdfPageCanvas* canvas);
    explicit PaintLayoutCanvas(LPrinterPageCanvas* canvas);

    float UnitsPerInch() const override { return m_unitsPerInch; }
    float PageWidth() const override;
    float PageHeight() const override;
    bool BeginPage() override;
    bool EndPage() override;
    void SaveState() override;
    void RestoreState() override;
    void Translate(float tx, float ty) override;
    void FillRect(const LGuiColorAlpha& colour, float x, float y, float width, float height) override;
    void SetStrokeColor(const LGuiColorAlpha& colour) override;
    void SetStrokeWidth(float width) override;
    void SetSolidLine() override;
    void StrokeRect(float x, float y, float width, float height) override;
    void DrawLine(float x0, float y0, float x1, float y1) override;
    void SetFont(const LayoutFont& font) override;
    const LayoutFont& GetFont() const override { return m_font; }
    void SetTextColor(const LGuiColorAlpha& colour) override;
    void DrawText(const char* text, float x, float y, float width, float height, int align, bool wrap) override;
    void MeasureText(const char* text, float width, float* outWidth, float* outHeight) override;
    void DrawImage(const LGuiImage& image, float x, float y, float width, float height) override;

private:
    LPageCanvas* m_canvas;
    LPdfPageCanvas* m_pdf = nullptr;
    LPrinterPageCanvas* m_printer = nullptr;
    float m_unitsPerInch;
    LayoutFont m_font;
};
