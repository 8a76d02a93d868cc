#pragma once
// A path of the framework: moves, lines, polylines, cubic curves, closes and text
// runs, in the order added. It is replayed onto a drawing context when filled,
// stroked or used as a clip; text runs are drawn as glyph outlines. A path is a
// plain value used by one thread at a time.
#include <cstdint>

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;

struct LGuiPoint {
    float x;
    float y;
};

enum : int {
    kPathMove = 0,
    kPathLine = 1,
    kPathCurve = 3,
    kPathPolyline = 17,
    kPathCurves = 19,
    kPathText = 20,
    kPathClose = 128,
};

// Font record flags of a text run.
enum : unsigned {
    kPathFontBold = 1,
    kPathFontItalic = 2,
    kPathFontUnderline = 4,
    kPathFontStrikeOut = 8,
};

struct LGuiPathFont {
    char family[260];  // empty: the system font
    float size;
    unsigned flags;
};

class LGuiPathElement {
public:
    explicit LGuiPathElement(int kind_) : kind(kind_) {}
    virtual ~LGuiPathElement();
    LGuiPathElement(const LGuiPathElement&) = delete;
    LGuiPathElement& operator=(const LGuiPathElement&) = delete;

    // Replaces the points as the kind allows (see the .cpp); false for a null array,
    // no points, an unknown kind or a count the kind does not take whole.
    bool SetPoints(const LGuiPoint* source, uint64_t count);

    LGuiPathElement* next = nullptr;
    int kind;
    LGuiPoint* points = nullptr;
    uint64_t pointCount = 0;
    char* text = nullptr;           // text runs: UTF-8
    int* alignment = nullptr;       // text runs: 0 left, 1 centre, 2 right
    LGuiPathFont* font = nullptr;   // text runs
};

class LGuiPath {
public:
    LGuiPath();
    virtual ~LGuiPath();
    LGuiPath(const LGuiPath&) = delete;
    LGuiPath& operator=(const LGuiPath&) = delete;

    void AddMove(float x, float y);
    void AddLineTo(float x, float y);
    void AddLine(float x0, float y0, float x1, float y1);
    void AddPolyline(const LGuiPoint* points, uint64_t count);
    // Elliptic arc of the ellipse inscribed in the rectangle; angles in degrees.
    void AddArc(float x, float y, float width, float height, float startAngle, float sweep, float rotation = 0);
    void AddCurveFrom(LGuiPoint start, LGuiPoint control1, LGuiPoint control2, LGuiPoint end);
    void AddCurve(LGuiPoint control1, LGuiPoint control2, LGuiPoint end);
    void Close();
    // A text run whose first line's top-left corner is (x, y); lines of the text
    // start new lines; drawn as outlines when the path is filled.
    // Interface: text runs in a path, drawn as outlines when the path is filled.
    void AddText(float x, float y, const char* text, const char* family, float size, unsigned fontFlags,
                 int alignment);

    // Replays the geometry (not the text runs) onto the context's current path.
    void AppendTo(cairo_t* cr) const;
    // Adds the glyph and decoration outlines of a text run to the context's current
    // path, in the context's current transform; false when it has no text.
    static bool AppendTextOutline(const LGuiPathElement& element, cairo_t* cr, PangoContext* pango);

    const LGuiPathElement* First() const { return m_elements; }
    uint64_t Count() const;

    bool nonZeroWinding = false;  // fill rule: false is even-odd
    bool started = false;
    float textTransform[16];      // applied to text runs; identity at first

private:
    LGuiPathElement* Append(int kind, const LGuiPoint* points, uint64_t count);

    LGuiPathElement* m_elements = nullptr;
    LGuiPathElement** m_tail = &m_elements;
};
