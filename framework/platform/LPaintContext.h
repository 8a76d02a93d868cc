#pragma once
// The drawing context handed to every paint operation: a cairo context with the
// area being painted, the current font and colours and a stack of saved transforms.
// Coordinates are the target's units with the origin at the top left and y growing
// downwards. A context belongs to one thread; its text layout state is its own or
// lent to it alone by its thread, so pages can be drawn on several threads at once.
#include <cstdint>

#include "framework/platform/LBoundingBox2T.h"
#include "framework/platform/LDrawTextFormat.h"
#include "framework/platform/LGuiColorAlpha.h"
#include "framework/platform/LGuiFont.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;
class LGuiBrush;
class LGuiImage;
class LPixelImage;
class LGuiPath;
class LKeptLayouts;
class LPaintBatch;
class LTextLayoutManager;

// One saved transform: a 4 x 4 matrix whose affine part sits in elements 0, 1 (a, b),
// 4, 5 (c, d) and 12, 13 (tx, ty).
class LListableMatrix {
public:
    virtual ~LListableMatrix() = default;
    float m[16] = {};
    LListableMatrix* next = nullptr;
};

enum : int {
    kCornerTopLeft = 0,
    kCornerTopRight = 1,
    kCornerBottomLeft = 2,
    kCornerBottomRight = 3,
};

class LPaintContext {
public:
    LPaintContext();
    virtual ~LPaintContext();
    LPaintContext(const LPaintContext&) = delete;
    LPaintContext& operator=(const LPaintContext&) = delete;

    // The paint rectangle's size, truncated.
    virtual void GetSize(int* width, int* height);

    // Targets a cairo context (not owned; null detaches) and the area painted. The
    // context's transform at this moment becomes the base of the transform stack.
    void SetTarget(cairo_t* cr, float x, float y, float width, float height);
    // The target for drawing with cairo directly; anything batched is drawn first.
    cairo_t* GetCairo() const;
    // Batching (for a PDF target) holds back consecutive texts and hands them to cairo
    // together when anything else is drawn, the transform, clip or saved state changes,
    // or Flush is called; the page is the same. Off by default.
    void SetBatching(bool on);
    void Flush() const;
    // For measuring and drawing only: the context may be the thread's, which later
    // paint contexts use, so nothing on it is changed.
    PangoContext* GetPangoContext();

    // Text. Null or empty texts and boxes without area draw nothing.
    void DrawTextF(const char* text, int hAlign, int vAlign, int wrap, int lineBreak, float x, float y,
                   float width, float height, bool transparentBackground);
    void DrawText(const char* text, int x, int y, int width, int height, int hAlign, int vAlign, int wrap,
                  int lineBreak);
    // A box without width or height measures in unbounded space.
    void MeasureText(float* width, float* height, const char* text, const LBoundingBox2T<float>& box,
                     const LDrawTextFormat& format);

    void FillRect(const LGuiBrush& brush, float x, float y, float width, float height);
    void FillRectAlpha(const LRGBColor& colour, int alpha, float x, float y, float width, float height);
    // Interface: filled ellipses with any brush.
    void FillEllipse(const LGuiBrush& brush, float x, float y, float width, float height);
    void FillPath(const LGuiBrush& brush, const LGuiPath& path);
    // Colour fading to transparent: direction true = opaque at the left (top).
    void FillHorizontalGradient(const LRGBColor& colour, bool direction, float x, float y, float width, float height);
    void FillVerticalGradient(const LRGBColor& colour, bool direction, float x, float y, float width, float height);
    // Radial fade, opaque at the chosen corner of the square and transparent at
    // distance size; another corner value puts the centre at (0, 0).
    void FillCornerGradient(const LRGBColor& colour, int corner, int x, int y, int size);
    // Two-colour linear gradient over the rectangle, vertical when asked.
    void FillGradient(const LGuiColorAlpha& first, const LGuiColorAlpha& second, bool vertical, float x, float y,
                      float width, float height);

    // Strokes, in the stroke colour and width of the current graphics state.
    // Lines fall on pixel centres (each coordinate + 0.5) unless noPixelOffset is set.
    void DrawLine(int x0, int y0, int x1, int y1);
    void StrokeLine(float x0, float y0, float x1, float y1);
    void StrokeRect(float x, float y, float width, float height);
    void StrokePath(const LGuiPath& path);

    // Graphics state: stroke colour, global alpha, line width and dash,
    // clip and transform. Save and restore pair up; a restore without a save does
    // nothing and answers false.
    bool SaveGState();
    bool RestoreGState();
    int GetGStateDepth() const { return m_stateDepth; }
    void SetStrokeColor(const LGuiColorAlpha& colour);
    void SetStrokeWidth(float width);
    void SetLineDash(const float* lengths, int count, float phase);
    // Interface: a global alpha for what is drawn next.
    void SetAlpha(float value);
    void SetAntialias(bool on);
    // Intersects the clip with the rectangle or path (the path's fill rule).
    // Interface: a rectangular clip for painters that draw through the context only.
    void ClipRect(float x, float y, float width, float height);

    // Transforms. The pushed transform is relative to the base; a singular one is not
    // pushed. The scaling operations leave their transform in place for the caller.
    void Translate(float tx, float ty);
    void Scale(float sx, float sy);
    void Rotate(float radians);
    void GetTransform(float* a, float* b, float* c, float* d, float* tx, float* ty) const;
    // Interface: the current transform saved, relative to the base.
    bool PushTransform();
    // Interface: the saved transform put back.
    bool PopTransform();
    // Interface: how many transforms are saved on the stack.
    int64_t GetTransformDepth() const { return m_transformCount; }
    void ScaleToFit(float* px, float* py, int mode, float width, float height);
    void ScaleLogicalSize(int ownWidth, int ownHeight, int logicalWidth, int logicalHeight, float* px, float* py,
                          int mode);
    void GetDeviceScale(float* sx, float* sy) const;

    // Images stand upright (their first row at the top). Empty images draw nothing.
    // The source rectangle (srcX, srcY, width, height) drawn 1:1 at the destination.
    // Interface: part of a pixel image drawn 1:1.
    void DrawImagePart(const LPixelImage& image, int x, int y, int width, int height, int srcX, int srcY);
    // The whole image stretched over the rectangle under an alpha.
    void DrawImageFlipped(const LPixelImage& image, float x, float y, float width, float height, float alpha);
    // An image holder's image at its natural size.
    // Interface: an image holder drawn at its natural size.
    void DrawCocoaImage(const LGuiImage& image, int x, int y);
    // An image holder's whole image stretched over the rectangle under an alpha.
    void DrawGuiImage(const LGuiImage& image, float x, float y, float width, float height, float alpha = 1.0f);
    // The source rectangle of a cairo image surface (in its pixels) stretched over the
    // destination under an alpha.
    void DrawSurfacePart(cairo_surface_t* surface, float x, float y, float width, float height, int srcX, int srcY,
                         int srcWidth, int srcHeight, float opacity) {
        DrawSurface(surface, x, y, width, height, srcX, srcY, srcWidth, srcHeight, opacity);
    }

    // Current drawing values; callers save, set and restore them.
    LGuiFont font;
    LGuiColorAlpha textColor;
    LGuiColorAlpha penColor;    // also the outline colour of outlined text
    LGuiColorAlpha fillColor;
    float lineWidth = 1.5f;     // outline width of outlined text, in % of the font size
    bool outlineText = false;
    bool antialias = true;
    bool antialiasPaths = true;
    float alpha = 1.0f;
    bool noPixelOffset = false;
    LGuiFont savedFont;
    // The area being painted (x, y, width, height).
    float rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;

private:
    void ResetAxesForScale(float* px, float* py, int mode);
    struct GState {
        LGuiColorAlpha stroke;
        float alpha;
        bool antialias;
    };
    void SourceRgba(const LGuiColorAlpha& colour, double rgba[4]) const;
    void SetSource(const LGuiColorAlpha& colour);
    void FillCurrentPath(const LGuiBrush& brush, bool evenOdd);
    void FillPathTexts(const LGuiPath& path, bool evenOdd);
    void DrawSurface(cairo_surface_t* surface, float x, float y, float width, float height, int srcX, int srcY,
                     int srcWidth, int srcHeight, float opacity);

    friend class LTextLayoutManager;  // draws text into the batch

    cairo_t* m_cr = nullptr;
    LPaintBatch* m_batch = nullptr;
    PangoContext* m_pango = nullptr;  // m_kept's context
    LKeptLayouts* m_kept = nullptr;   // lent by the font system, or the context's own
    LTextLayoutManager* m_text = nullptr;
    LGuiColorAlpha m_strokeColor;
    GState* m_states = nullptr;
    int m_stateDepth = 0;
    int m_stateCapacity = 0;
    LListableMatrix* m_transformStack = nullptr;
    int64_t m_transformCount = 0;
    double m_base[6] = {1, 0, 0, 1, 0, 0};
};
