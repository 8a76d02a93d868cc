#pragma once
// Paints the background of a window's content view (or of an embedded page's): a
// solid colour, a brush, a picture stretched over the view, a two-colour gradient or
// the toolkit's own window colour. Pictures and gradients are rendered once into a
// cached image of the view's pixel size and drawn from that cache until the painter
// is marked dirty or the size changes. Main thread.
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LRGBColor.h"

class LPaintContext;
class LWindow;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class LWindowBackgroundPainter {
public:
    enum Mode : int {
        kModeNone = 0,
        kModeSolid = 1,
        kModeBrush = 2,
        kModeImage = 3,
        kModeHorizontalGradient = 4,
        kModeVerticalGradient = 5,
        kModeWindowColor = 6,
    };

    LWindowBackgroundPainter() = default;
    virtual ~LWindowBackgroundPainter();
    LWindowBackgroundPainter(const LWindowBackgroundPainter&) = delete;
    LWindowBackgroundPainter& operator=(const LWindowBackgroundPainter&) = delete;

    // Links the painter to the window's content view, marks it dirty and redraws.
    void Attach(LWindow* window);
    // Unlinks it (the destructor does this too).
    void DetachPainter();
    // Test seam: the tests read the painter's window, mode and cache through these.
    LWindow* GetPainterWindow() const { return m_painterWindow; }

    void SetMode(int mode) { m_mode = mode, MarkDirty(); }
    // Test seam: the tests read the painting mode through it.
    int GetMode() const { return m_mode; }
    // Interface: a gradient background between two colours.
    void SetGradient(const LRGBColor& start, const LRGBColor& end) { m_gradientStart = start, m_gradientEnd = end, MarkDirty(); }
    // The next paint renders the cache again; the view is asked to redraw.
    void MarkDirty();
    bool IsDirty() const { return m_dirty; }

    // Renders the cached image at width x height pixels (modes 0, 3, 4, 5).
    virtual void RenderImage(int width, int height);
    // Paints the context's rectangle (pixels of the content view).
    virtual void Paint(LPaintContext& context);
    // The content view's drawing entry: cr in points, the dirty rectangle in points.
    void DrawInView(cairo_t* cr, double scale, double x, double y, double width, double height);

    // Test seam: the tests read the width of the cached picture through it.
    int GetCacheWidth() const { return m_cacheWidth; }
    // Test seam: the tests count the renders of the cache, which the drawn view cannot
    // tell apart from draws out of it.
    int GetRenderCount() const { return m_renderCount; }

private:
    // Renders again when dirty or the content view's pixel size changed.
    void CheckSize();

    int m_cacheWidth = 0;
    int m_cacheHeight = 0;
    cairo_surface_t* m_cache = nullptr;
    LGuiSolidBrush m_brush{LGuiColorAlpha{{}, 255}};
    LRGBColor m_solidColor;
    int m_mode = kModeNone;
    LRGBColor m_gradientStart;
    LRGBColor m_gradientEnd;
    LWindow* m_painterWindow = nullptr;
    bool m_dirty = false;
    int m_renderCount = 0;
};
