#pragma once
// The toolbar's drop-down button: a 32 x 32 icon with a small down arrow, painted with
// cairo. The whole type opens its drop-down on any click; the split type's arrow part
// (from x = int((width - 49) x 0.5) + 36) is a target apart from its icon part. The
// button follows the pointer itself while it is pressed (the press holds the pointer)
// and acts when released inside. Main thread only.
#include <functional>

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class LCocoaDropDownButton {
public:
    // type 1 whole, 0 split; width and height in points.
    LCocoaDropDownButton(double width, double height, int type);
    ~LCocoaDropDownButton();
    LCocoaDropDownButton(const LCocoaDropDownButton&) = delete;
    LCocoaDropDownButton& operator=(const LCocoaDropDownButton&) = delete;

    static LCocoaDropDownButton* FromWidget(GtkWidget* widget);
    GtkWidget* Widget() const { return m_widget; }
    void UpdateColors();
    // Loads the icon and makes its normal, highlighted and disabled copies.
    void SetIconID(int id);
    int GetDropDownCommand() const { return m_dropDownCommand; }
    void SetDropDownCommand(int command) { m_dropDownCommand = command; }
    bool IsSplitTypeArrowClicked() const { return m_arrowClicked; }
    // Test seam: the tests read whether the arrow part took the last click through it.
    // Shown pressed now.
    bool IsClicked() const { return m_clicked; }
    // Where the split type's arrow part begins, in points from the left.
    int ArrowPartLeft() const;
    // Called when the button is released inside.
    void SetAction(std::function<void(LCocoaDropDownButton*)> action) { m_action = std::move(action); }
    void Draw(cairo_t* cr);

private:
    static int OnDraw(GtkWidget*, cairo_t* cr, void* self);
    static int OnButtonPress(GtkWidget*, void* event, void* self);
    static int OnButtonRelease(GtkWidget*, void* event, void* self);
    static int OnMotion(GtkWidget*, void* event, void* self);
    static int OnCrossing(GtkWidget*, void* event, void* self);
    static void OnScaleChanged(GtkWidget*, void*, void* self);
    void ReleaseImages();
    bool Inside(double x, double y) const;

    GtkWidget* m_widget = nullptr;
    bool m_wholeType = false;
    bool m_clicked = false;
    bool m_arrowClicked = false;
    bool m_tracking = false;
    int m_iconId = 0;
    int m_dropDownCommand = -1;
    cairo_surface_t* m_imgNormal = nullptr;
    cairo_surface_t* m_imgHighlighted = nullptr;
    cairo_surface_t* m_imgDisabled = nullptr;
    // Grey levels (0..1) and alphas of gradient start and end, border, arrow and the
    // disabled border and arrow.
    double m_crStart = 0, m_crEnd = 0, m_crBorder = 0, m_crArrow = 0;
    double m_crBorderDisabled = 0, m_crArrowDisabled = 0, m_disabledAlpha = 1;
    std::function<void(LCocoaDropDownButton*)> m_action;
};
