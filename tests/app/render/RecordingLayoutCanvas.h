#pragma once
// The renderers' tests' layout canvas: it draws nothing and records every operation
// with its geometry, colour, font and text, measuring text with fixed advances so tests
// can assert exact integer geometry without fonts: a byte below 0x80 is half the font
// size wide, any other character the full size; a line is the font size high; wrapped
// text breaks at whole characters.
#include "app/render/LayoutCanvas.h"
#include "framework/core/LVector.h"

enum RecordedKind : int {
    kRecBeginPage,
    kRecEndPage,
    kRecSave,
    kRecRestore,
    kRecTranslate,
    kRecFill,
    kRecStrokeColor,
    kRecStrokeWidth,
    kRecSolidLine,
    kRecStrokeRect,
    kRecFont,
    kRecTextColor,
    kRecText,
    kRecImage,
    kRecLine,  // from (x, y) to (x + width, y + height)
};

struct RecordedOp {
    int kind = 0;
    float x = 0, y = 0, width = 0, height = 0;
    LGuiColorAlpha colour;
    LayoutFont font;
    int align = 0;
    bool wrap = false;
    char text[512] = {};
};

class RecordingLayoutCanvas : public LayoutCanvas {
public:
    RecordingLayoutCanvas(float pageWidth = 595, float pageHeight = 842, float unitsPerInch = 72)
        : m_width(pageWidth), m_height(pageHeight), m_upi(unitsPerInch) {}
    // A canvas of the print family at 72 x scale units per inch; recorded fonts carry
    // the family's font height.
    static void MakePrintFamily(RecordingLayoutCanvas& canvas, double scale, int originX = 0, int originY = 0,
                                int paperHeight = 0);

    float UnitsPerInch() const override { return m_upi; }
    float PageWidth() const override { return m_width; }
    float PageHeight() const override { return m_height; }
    bool BeginPage() override;
    bool EndPage() override;
    // Pages begun and not ended: a renderer ends every page it begins.
    int OpenPages() const { return m_open; }
    void SaveState() override { Add(kRecSave); }
    void RestoreState() override { Add(kRecRestore); }
    void Translate(float tx, float ty) override;
    void FillRect(const LGuiColorAlpha& colour, float x, float y, float width, float height) override;
    void SetStrokeColor(const LGuiColorAlpha& colour) override;
    void SetStrokeWidth(float width) override;
    void SetSolidLine() override { Add(kRecSolidLine); }
    void StrokeRect(float x, float y, float width, float height) override;
    void DrawLine(float x0, float y0, float x1, float y1) override;
    void SetFont(const LayoutFont& font) override;
    const LayoutFont& GetFont() const override { return m_font; }
    void SetTextColor(const LGuiColorAlpha& colour) override;
    void DrawText(const char* text, float x, float y, float width, float height, int align, bool wrap) override;
    void MeasureText(const char* text, float width, float* outWidth, float* outHeight) override;
    void DrawImage(const LGuiImage& image, float x, float y, float width, float height) override;

    size_t Count() const { return m_ops.GetCount(); }
    const RecordedOp& operator[](size_t i) const { return m_ops[i]; }
    // Number of recorded operations of a kind.
    int CountOf(int kind) const;
    // The n-th operation of a kind (0-based), null when there are fewer.
    const RecordedOp* Find(int kind, int n = 0) const;
    // The first text operation whose text equals text, null when none.
    const RecordedOp* FindText(const char* text) const;
    void Clear() { m_ops.ResetCount(0); }
    int pagesBegun = 0;

private:
    RecordedOp& Add(int kind);
    LVector<RecordedOp> m_ops;
    float m_width, m_height, m_upi;
    int m_open = 0;
    LayoutFont m_font;      // as the layout set it
    LayoutFont m_drawFont;  // as drawn and measured
    LGuiColorAlpha m_textColour = LGuiColorAlpha::FromBytes(0, 0, 0);
};
