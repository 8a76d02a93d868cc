#pragma once
// Consecutive texts of a PDF page, held back and handed to cairo together. cairo
// records every operation of a PDF page, analyses each when the page ends and writes
// each out, so a row of table cells costs several times more as a dozen glyph runs
// than as one. The batch keeps the glyphs of consecutive texts as one run per font and
// colour, in the order they came; the page is the same glyph for glyph. Everything
// queued shares the transform and clip it was queued under: the paint context empties
// the batch before either changes and before any other drawing. One batch per paint
// context (its thread).
typedef struct _cairo cairo_t;
typedef struct _PangoLayoutLine PangoLayoutLine;

class LPaintBatch {
public:
    LPaintBatch();
    ~LPaintBatch();
    LPaintBatch(const LPaintBatch&) = delete;
    LPaintBatch& operator=(const LPaintBatch&) = delete;

    // Queues one line of a layout with the left end of its baseline at (x, y), each
    // glyph where Pango's own drawing puts it, in the colour; false (nothing queued)
    // for a line that needs Pango's drawing (attributes, right-to-left or vertical
    // runs, characters the fonts have no glyph for) or when memory ran out.
    bool AddLayoutLine(cairo_t* cr, PangoLayoutLine* line, double x, double y, const double rgba[4]);
    // Hands everything queued to cairo and empties the batch.
    void Flush(cairo_t* cr);

private:
    struct Queue;
    Queue* m_queue;
};
