/*
 * Keeps a list of drawing calls in place of drawing them, so that tests can look up what was
 * drawn, in what order and with which font. SetFont and SetTextColor change state that later texts
 * copy, so they have to come before the text they apply to. Coordinates are kept as given, and
 * text is measured by a fixed rule instead of a real font.
 */
#include "tests/app/render/RecordingLayoutCanvas.h"

#include <cmath>
#include <cstring>

// Returns the stored op, not the local one, so callers can fill in the rest. Each op gets the
// current drawing font.
RecordedOp& RecordingLayoutCanvas::Add(int kind) {
    RecordedOp op;
    op.kind = kind;
    op.font = m_drawFont;
    m_ops.Add(op);
    return m_ops[m_ops.GetCount() - 1];
}

bool RecordingLayoutCanvas::BeginPage() {
    // Beginning twice records begin, end, begin, and leaves one page open with pagesBegun at 2.
    if (m_open > 0) EndPage();
    Add(kRecBeginPage);
    m_open++;
    pagesBegun++;
    return true;
}

bool RecordingLayoutCanvas::EndPage() {
    if (m_open <= 0) return false;
    Add(kRecEndPage);
    m_open--;
    return true;
}

void RecordingLayoutCanvas::Translate(float tx, float ty) {
    RecordedOp& op = Add(kRecTranslate);
    op.x = tx;
    op.y = ty;
}

void RecordingLayoutCanvas::FillRect(const LGuiColorAlpha& colour, float x, float y, float width, float height) {
    // Fills without an area leave no op, so they do not add to a count of kRecFill.
    if (width <= 0 || height <= 0) return;
    RecordedOp& op = Add(kRecFill);
    op.colour = colour;
    op.x = x, op.y = y, op.width = width, op.height = height;
}

void RecordingLayoutCanvas::SetStrokeColor(const LGuiColorAlpha& colour) { Add(kRecStrokeColor).colour = colour; }
void RecordingLayoutCanvas::SetStrokeWidth(float width) { Add(kRecStrokeWidth).width = width; }

void RecordingLayoutCanvas::StrokeRect(float x, float y, float width, float height) {
    RecordedOp& op = Add(kRecStrokeRect);
    op.x = x, op.y = y, op.width = width, op.height = height;
}

void RecordingLayoutCanvas::MakePrintFamily(RecordingLayoutCanvas& canvas, double scale, int originX,
                                            int originY, int paperHeight) {
    canvas.m_upi = float(72.0 * scale);
    canvas.SetFamily(LayoutFamily{true, scale, originX, originY, paperHeight});
    // The family has to be set first, since the size is worked out from it. m_font still has the
    // size that was asked for.
    canvas.m_drawFont.size = LayoutFamilyFontSize(canvas.Family(), canvas.m_font);
}

void RecordingLayoutCanvas::DrawLine(float x0, float y0, float x1, float y1) {
    // From 10,50 to 110,50 gives width 100 and height 0; a line drawn leftwards has a negative
    // width.
    RecordedOp& op = Add(kRecLine);
    op.x = x0, op.y = y0, op.width = x1 - x0, op.height = y1 - y0;
}

void RecordingLayoutCanvas::SetFont(const LayoutFont& font) {
    m_font = font;
    m_drawFont = font;
    m_drawFont.size = LayoutFamilyFontSize(Family(), font);
    // Added last, so that this op already carries the new font.
    Add(kRecFont);
}

void RecordingLayoutCanvas::SetTextColor(const LGuiColorAlpha& colour) {
    m_textColour = colour;
    Add(kRecTextColor).colour = colour;
}

void RecordingLayoutCanvas::DrawText(const char* text, float x, float y, float width, float height, int align,
                                     bool wrap) {
    if (!text || !*text || width <= 0 || height <= 0) return;
    RecordedOp& op = Add(kRecText);
    op.x = x, op.y = y, op.width = width, op.height = height;
    op.align = align;
    op.wrap = wrap;
    op.colour = m_textColour;
    strncpy(op.text, text, sizeof op.text - 1);
}

// ASCII counts half the font size, other characters the full size. At size 20 "領収書(控)" is 60 + 10
// + 20 + 10 = 100 wide; in a width of 50 it takes three lines, the widest 50, and a height of 60.
void RecordingLayoutCanvas::MeasureText(const char* text, float width, float* outWidth, float* outHeight) {
    float half = m_drawFont.size / 2, widest = 0, line = 0;
    int lines = 0;
    bool any = text && *text;
    for (const unsigned char* p = (const unsigned char*)(text ? text : ""); *p;) {
        if (*p == '\n') {
            lines++;
            if (line > widest) widest = line;
            line = 0;
            p++;
            continue;
        }
        float advance = *p < 0x80 ? half : m_drawFont.size;
        // skip the continuation bytes of a multi-byte character
        p++;
        while ((*p & 0xC0) == 0x80) p++;
        // line > 0 keeps a character wider than width from leaving an empty line before it. A
        // width of 0 or less means no wrapping.
        if (width > 0 && line + advance > width && line > 0) {
            lines++;
            if (line > widest) widest = line;
            line = 0;
        }
        line += advance;
    }
    // The last line has no break after it to count it.
    if (any) lines++;
    if (line > widest) widest = line;
    if (outWidth) *outWidth = widest;
    if (outHeight) *outHeight = any ? lines * m_drawFont.size : 0;
}

void RecordingLayoutCanvas::DrawImage(const LGuiImage&, float x, float y, float width, float height) {
    RecordedOp& op = Add(kRecImage);
    op.x = x, op.y = y, op.width = width, op.height = height;
}

int RecordingLayoutCanvas::CountOf(int kind) const {
    int n = 0;
    for (size_t i = 0; i < m_ops.GetCount(); i++) n += m_ops[i].kind == kind;
    return n;
}

const RecordedOp* RecordingLayoutCanvas::Find(int kind, int n) const {
    // n counts from 0 and goes down on ops of this kind alone.
    for (size_t i = 0; i < m_ops.GetCount(); i++)
        if (m_ops[i].kind == kind && n-- == 0) return &m_ops[i];
    return nullptr;
}

const RecordedOp* RecordingLayoutCanvas::FindText(const char* text) const {
    for (size_t i = 0; i < m_ops.GetCount(); i++)
        if (m_ops[i].kind == kRecText && strcmp(m_ops[i].text, text) == 0) return &m_ops[i];
    return nullptr;
}
