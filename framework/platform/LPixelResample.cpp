/*
 * Resizes bitmaps in two ways: by copying the nearest source pixel, or by letting cairo filter
 * smoothly. ScaleTo is the entry that sizes the target and picks the way; ScaleFrom chooses a
 * nearest sampler by pixel size. Smooth scaling of 32-bit BGRA goes through a temporary cairo
 * surface, and other formats, or a failure there, are painted through a bitmap context on the
 * target. The samplers do not resize anything, so the target must have its final size and a buffer
 * before they run.
 */
#include "framework/platform/LPixelResample.h"

#include <cairo.h>

#include <cstring>
#include <new>

#include "framework/platform/LBitmapContext.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LPixelImage.h"

namespace {

struct Span {
    double start, extent;
};

// Trims only the far end: start 10 with extent 100 in 50 pixels leaves 40. A negative start is
// kept, and the samplers' range checks deal with it.
Span Effective(double start, double extent, int size) {
    if (start + extent > size) extent = size - start;
    return {start, extent};
}

// Works out the byte offset of each column once and reuses it for every row. It compares pixel
// sizes, not formats, and copies bytes unchanged, so callers should pass images of one format.
template <int Bytes>
int SampleNearest(const LPixelSampleRect& rect, LPixelImage& target, const LPixelImage& source) {
    if (!target.IsValid() || !source.IsValid()) return 2;
    if (LPixelFormatBytesPerPixel(source.format) != Bytes || LPixelFormatBytesPerPixel(target.format) != Bytes)
        return 2;
    Span cols = Effective(rect.x, rect.width, source.width);
    Span rows = Effective(rect.y, rect.height, source.height);
    int64_t* offsets = new (std::nothrow) int64_t[target.width];
    if (!offsets) return 2;
    for (int i = 0; i < target.width; i++) {
        // Samples at the centre of each target pixel: shrinking 4 columns to 2 gives positions 1
        // and 3.
        double c = (i + 0.5) * cols.extent / target.width + cols.start;
        // The negated comparison also catches NaN. All columns are checked before anything is
        // written, so a result of 2 leaves the target pixels untouched.
        if (!(c >= 0) || c >= source.width) {
            delete[] offsets;
            return 2;
        }
        offsets[i] = static_cast<int64_t>(c) * Bytes;
    }
    uint8_t* dst = target.GetPixels();
    const uint8_t* src = source.GetPixelsConst();
    for (int j = 0; j < target.height; j++) {
        double r = (j + 0.5) * rows.extent / target.height + rows.start;
        // Rows already copied stay, the rest keep their former contents, and the result is still
        // 0.
        if (!(r >= 0) || r >= source.height) break;
        const uint8_t* s = src + static_cast<int64_t>(r) * source.rowBytes;
        uint8_t* d = dst + j * target.rowBytes;
        for (int i = 0; i < target.width; i++, d += Bytes) memcpy(d, s + offsets[i], Bytes);
    }
    delete[] offsets;
    return 0;
}

}  // namespace

int LPixelImageSampleNearest32(const LPixelSampleRect& rect, LPixelImage& t, const LPixelImage& s) {
    return SampleNearest<4>(rect, t, s);
}
int LPixelImageSampleNearest24(const LPixelSampleRect& rect, LPixelImage& t, const LPixelImage& s) {
    return SampleNearest<3>(rect, t, s);
}
int LPixelImageSampleNearest16(const LPixelSampleRect& rect, LPixelImage& t, const LPixelImage& s) {
    return SampleNearest<2>(rect, t, s);
}

// Recomputes both positions for every pixel and insists on equal formats. A column out of range
// shows up during the first row, so 2 may be returned after some pixels were written.
int LPixelImageSampleNearestPlain(const LPixelSampleRect& rect, LPixelImage& target, const LPixelImage& source) {
    if (!target.IsValid() || !source.IsValid() || target.format != source.format) return 2;
    int e = LPixelFormatBytesPerPixel(source.format);
    double effW = rect.x + rect.width > source.width ? source.width - rect.x : rect.width;
    double effH = rect.y + rect.height > source.height ? source.height - rect.y : rect.height;
    for (int j = 0; j < target.height; j++) {
        double r = (j + 0.5) * effH / target.height + rect.y;
        if (!(r >= 0) || r >= source.height) return 0;
        for (int i = 0; i < target.width; i++) {
            double c = (i + 0.5) * effW / target.width + rect.x;
            if (!(c >= 0) || c >= source.width) return 2;
            memcpy(target.GetRow(j) + i * e, source.GetRow(static_cast<int>(r)) + static_cast<int64_t>(c) * e, e);
        }
    }
    return 0;
}

// width and height bring in the box and take out the fitted size. A 400x200 source in a 100x100
// box uses the smaller ratio, 0.25, and gives 100x50.
void LPixelFitKeepingAspect(int sw, int sh, int& width, int& height) {
    if (sw < 1 || sh < 1) {
        width = height = 0;
        return;
    }
    double rx = static_cast<double>(width) / sw, ry = static_cast<double>(height) / sh;
    double ratio = rx < ry ? rx : ry;
    int w = static_cast<int>(sw * ratio + 0.5);
    int h;
    // A side that rounds to 0 is raised to 1 and the other side follows from the source's aspect
    // alone. A 1x1000 source in a 100x100 box therefore stays 1x1000, taller than the box.
    if (w == 0) {
        w = 1;
        h = sh / sw;
    } else {
        h = static_cast<int>(ratio * sh + 0.5);
    }
    if (h == 0) {
        h = 1;
        w = sw / sh;
    }
    width = w;
    height = h;
}

static bool PaintScaled(cairo_t* cr, const LPixelImage& source, int width, int height) {
    cairo_surface_t* src = source.CreateCairoSurface(false);
    if (!src) return false;
    cairo_save(cr);
    // After this, coordinates are in source pixels, so the rectangle below covers the whole target
    // area.
    cairo_scale(cr, static_cast<double>(width) / source.width, static_cast<double>(height) / source.height);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeats the border pixels outward; otherwise the filter would mix in transparency along the
    // edges.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, source.width, source.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(src);
    // A cairo context keeps its first error, so one test at the end covers all the drawing calls.
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

bool LPixelImageScaleFast(LPixelImage& target, const LPixelImage& source) {
    if (!source.IsValid() || !target.IsValid() || source.format != kPixelBGRA32 || target.format != kPixelBGRA32)
        return false;
    cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target.width, target.height);
    if (cairo_surface_status(dst) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(dst);
        return false;
    }
    cairo_t* cr = cairo_create(dst);
    bool ok = PaintScaled(cr, source, target.width, target.height);
    cairo_destroy(cr);
    // The surface has the target's size and the target is already BGRA, so its buffer is filled in
    // place and its resolution survives.
    ok = ok && target.LoadFromCairoSurface(dst);
    cairo_surface_destroy(dst);
    return ok;
}

int LPixelImage::ScaleFrom(LTaskMonitor& monitor, const LPixelImage& source) {
    if (monitor.IsStopRequested()) return 1;
    // x and y stay 0, so the rectangle covers the whole source.
    LPixelSampleRect rect;
    rect.width = source.width;
    rect.height = source.height;
    int result;
    switch (source.format) {
    case kPixelBGRA32:
    case kPixelRGBA32: result = LPixelImageSampleNearest32(rect, *this, source); break;
    case kPixelBGR24: result = LPixelImageSampleNearest24(rect, *this, source); break;
    case kPixelRGB565:
    case kPixelARGB1555:
    case kPixelXRGB1555: result = LPixelImageSampleNearest16(rect, *this, source); break;
    default: return 2;
    }
    monitor.SetProgress(1.0);
    return result;
}

void LPixelImage::ScaleTo(LPixelImage& target, int w, int h, bool keepAspect, int mode) const {
    if (&target == this) return;
    if (keepAspect) LPixelFitKeepingAspect(width, height, w, h);
    if (w < 1 || h < 1) {
        target.Clear();
        return;
    }
    if (!target.CreateSized(w, h, format)) return;
    // Copied after CreateSized, which resets the resolution to 0.
    target.resolutionX = resolutionX;
    target.resolutionY = resolutionY;
    if (mode == 0) {
        LPlainTaskMonitor never;
        if (format >= 0 && format <= 5) target.ScaleFrom(never, *this);
        return;
    }
    if (mode != 1 || !target.EnsureOwnBuffer() || format < 0 || format > 6) return;
    if (format == kPixelBGRA32 && LPixelImageScaleFast(target, *this)) return;
    LBitmapContext context(target);
    cairo_t* cr = context.GetCairo();
    if (!cr) return;
    // The target may hold old bytes from a reused buffer, and translucent source pixels would
    // blend with them, so it is cleared first. The save and restore confine the CLEAR operator to
    // this step.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    PaintScaled(cr, *this, w, h);
    context.Finish();
}
