#include "framework/platform/LPaintBatch.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>

#include "framework/core/LVector.h"

namespace {

// Room for more entries past the count, growing by doubling; false when memory ran out.
template <typename T>
bool HasRoom(LVector<T>& v, size_t more) {
    if (v.count + more <= v.capacity) return true;
    size_t wanted = v.capacity ? v.capacity * 2 : 64;
    while (wanted < v.count + more) wanted *= 2;
    return v.SetCapacity(wanted);
}

// Consecutive glyphs in one font and colour: one cairo operation.
struct TextRun {
    cairo_scaled_font_t* font;  // referenced
    double rgba[4];
    size_t firstGlyph, glyphCount, firstCluster, clusterCount, firstByte, byteCount;
};

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) { return memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

struct LPaintBatch::Queue {
    LVector<TextRun> runs;
    LVector<cairo_glyph_t> glyphs;
    LVector<cairo_text_cluster_t> clusters;
    LVector<char> utf8;
    cairo_matrix_t matrix;  // the transform everything queued was queued under

    bool IsEmpty() const { return runs.count == 0; }
    // Empties the queue, under the transform it was queued under, when the target's
    // transform was changed behind the paint context's back.
    void Follow(LPaintBatch& batch, cairo_t* cr) {
        cairo_matrix_t now;
        cairo_get_matrix(cr, &now);
        if (!IsEmpty() && !SameMatrix(now, matrix)) {
            cairo_set_matrix(cr, &matrix);
            batch.Flush(cr);
            cairo_set_matrix(cr, &now);
        }
        matrix = now;
    }
};

LPaintBatch::LPaintBatch() : m_queue(new Queue) {}

LPaintBatch::~LPaintBatch() {
    for (size_t i = 0; i < m_queue->runs.count; i++) cairo_scaled_font_destroy(m_queue->runs.items[i].font);
    delete m_queue;
}

namespace {

// Whether Pango would draw the run exactly as the batch does: no attributes (underline,
// colours, shapes, spacing), left to right, horizontal, every glyph found.
bool IsPlainRun(const PangoGlyphItem* run) {
    const PangoItem* item = run->item;
    if (item->analysis.extra_attrs || (item->analysis.level & 1) ||
        (item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) || !PANGO_IS_CAIRO_FONT(item->analysis.font))
        return false;
    cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font));
    if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return false;
    for (int i = 0; i < run->glyphs->num_glyphs; i++)
        if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
    return true;
}

}  // namespace

bool LPaintBatch::AddLayoutLine(cairo_t* cr, PangoLayoutLine* line, double x, double y, const double rgba[4]) {
    if (!line || !line->layout) return false;
    size_t glyphTotal = 0, byteTotal = 0, runTotal = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        const PangoGlyphItem* run = static_cast<const PangoGlyphItem*>(l->data);
        if (!IsPlainRun(run)) return false;
        glyphTotal += size_t(run->glyphs->num_glyphs);
        byteTotal += size_t(run->item->length);
        runTotal++;
    }
    Queue& q = *m_queue;
    if (!HasRoom(q.glyphs, glyphTotal) || !HasRoom(q.clusters, glyphTotal) || !HasRoom(q.utf8, byteTotal) ||
        !HasRoom(q.runs, runTotal))
        return false;
    q.Follow(*this, cr);
    // Pango starts from the current point, which cairo keeps in fixed point on the
    // device; read it back as Pango does so that every glyph lands where it would.
    cairo_move_to(cr, x, y);
    double baseX = 0, baseY = 0;
    cairo_get_current_point(cr, &baseX, &baseY);
    cairo_new_path(cr);
    const char* text = pango_layout_get_text(line->layout);
    int runX = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        PangoGlyphItem* run = static_cast<PangoGlyphItem*>(l->data);
        PangoGlyphString* glyphs = run->glyphs;
        PangoItem* item = run->item;
        // Glyph places as Pango's renderer computes them: runs follow each other on the
        // line, a run lowered or raised against the others (fonts of other baselines)
        // by its offset.
        runX += run->start_x_offset;
        double originX = baseX + double(runX) / PANGO_SCALE;
        double originY = baseY + double(-run->y_offset) / PANGO_SCALE;
        runX += pango_glyph_string_get_width(glyphs) + run->end_x_offset;
        cairo_glyph_t* out = q.glyphs.items + q.glyphs.count;
        size_t count = 0;
        int position = 0;
        for (int i = 0; i < glyphs->num_glyphs; i++) {
            const PangoGlyphInfo& gi = glyphs->glyphs[i];
            if (gi.glyph != PANGO_GLYPH_EMPTY) {
                out[count].index = gi.glyph;
                out[count].x = originX + double(position + gi.geometry.x_offset) / PANGO_SCALE;
                out[count].y =
                    gi.geometry.y_offset == 0 ? originY : originY + double(gi.geometry.y_offset) / PANGO_SCALE;
                count++;
            }
            position += gi.geometry.width;
        }
        // Clusters tie the glyphs to their characters, for the PDF's text. A run of
        // glyphs that draw nothing still carries its characters.
        cairo_text_cluster_t* clusters = q.clusters.items + q.clusters.count;
        size_t clusterCount = 0;
        PangoGlyphItemIter iter;
        if (pango_glyph_item_iter_init_start(&iter, run, text)) {
            do {
                int glyphCount = iter.end_glyph - iter.start_glyph;
                for (int i = iter.start_glyph; i < iter.end_glyph; i++)
                    if (glyphs->glyphs[i].glyph == PANGO_GLYPH_EMPTY) glyphCount--;
                clusters[clusterCount].num_bytes = iter.end_index - iter.start_index;
                clusters[clusterCount].num_glyphs = glyphCount;
                clusterCount++;
            } while (pango_glyph_item_iter_next_cluster(&iter) && clusterCount < size_t(glyphs->num_glyphs));
        }
        cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font));
        memcpy(q.utf8.items + q.utf8.count, text + item->offset, size_t(item->length));
        TextRun* last = q.runs.count ? &q.runs.items[q.runs.count - 1] : nullptr;
        if (!last || last->font != font || memcmp(last->rgba, rgba, sizeof last->rgba) != 0) {
            last = &q.runs.items[q.runs.count++];
            *last = TextRun{cairo_scaled_font_reference(font), {rgba[0], rgba[1], rgba[2], rgba[3]},
                            q.glyphs.count, 0, q.clusters.count, 0, q.utf8.count, 0};
        }
        last->glyphCount += count;
        last->clusterCount += clusterCount;
        last->byteCount += size_t(item->length);
        q.glyphs.count += count;
        q.clusters.count += clusterCount;
        q.utf8.count += size_t(item->length);
    }
    return true;
}

void LPaintBatch::Flush(cairo_t* cr) {
    Queue& q = *m_queue;
    if (q.IsEmpty()) return;
    for (size_t r = 0; r < q.runs.count; r++) {
        const TextRun& run = q.runs.items[r];
        cairo_save(cr);
        cairo_set_scaled_font(cr, run.font);
        cairo_set_source_rgba(cr, run.rgba[0], run.rgba[1], run.rgba[2], run.rgba[3]);
        cairo_show_text_glyphs(cr, q.utf8.items + run.firstByte, int(run.byteCount), q.glyphs.items + run.firstGlyph,
                               int(run.glyphCount), q.clusters.items + run.firstCluster, int(run.clusterCount),
                               cairo_text_cluster_flags_t(0));
        cairo_restore(cr);
        cairo_scaled_font_destroy(run.font);
    }
    q.runs.count = q.glyphs.count = q.clusters.count = q.utf8.count = 0;
}
