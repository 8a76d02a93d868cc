#pragma once
// A tip panel: a borderless pop-up window that takes no focus and lets clicks through,
// showing an LCocoaTooltipView next to a control or at a point, placed so that it
// stays inside its parent window where it fits there, and on the main screen always. It
// hides after a delay (10 s, replaceable for tests), on any mouse press in the
// application, when its parent window stops being active or is hidden, and when a
// modal run or a message box takes the user's input. A hidden tip
// gives up its X window, so nothing of it can stay on screen whatever the window
// manager does. Main thread only.
#include "framework/gui/LTooltipGeometry.h"

class LCocoaTooltipView;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

class LCocoaTooltipImpl {
public:
    LCocoaTooltipImpl(const char* utf8Text, bool bubble);
    ~LCocoaTooltipImpl();
    LCocoaTooltipImpl(const LCocoaTooltipImpl&) = delete;
    LCocoaTooltipImpl& operator=(const LCocoaTooltipImpl&) = delete;

    void SetParentWindow(GtkWindow* parent);
    void SetText(const char* utf8);
    // Anchor in screen points (y up).
    void MoveToScreenPoint(float x, float y);
    // A point in global pixels.
    void MoveToScreenPixel(int x, int y);
    void MoveToControl(GtkWidget* control);
    void Show();
    void Hide();
    bool IsShown() const { return m_isShown; }
    // Test seam: the place chosen last, for the window tests that check where a tip went.
    int GetPlace() const { return m_place; }
    GtkWindow* GetPanel() const { return m_panel; }
    const LCocoaTooltipView& GetView() const { return *m_view; }

    // Hides every shown tip: a mouse press anywhere in the application.
    static void HideAllOnMousePress();
    // A modal run or a message box begins: every tip goes, the toolkit's own tool tips
    // (of controls and toolbar items) too, and those of the windows that get no input
    // now stay away until the windows take input again.
    static void HideAllForModalRun();
    // Installs the rule that keeps the toolkit's tool tips off windows that take no input.
    static void Install();
    // Test seam: the tests shorten the auto-hide delay (milliseconds, for tips shown from
    // now on) through it.
    static void SetHideDelayMs(int ms);
    // The screens as the placement rules see them (points, y up, main screen first).
    static int GetScreens(LTipScreen* screens, int capacity);

private:
    static int OnDraw(GtkWidget*, void* cr, void* self);
    static void OnParentActiveChanged(void* object, void*, void* self);
    static void OnParentUnmapped(void*, void* self);
    static int OnParentMoved(void*, void*, void* self);
    static int OnTimer(void* self);
    static void OnControlDestroyed(void* self, void* control);
    void UpdateTooltip();
    // The parent window's frame in screen points (y up, mainHeight the main screen's
    // height); false while it has none on screen.
    bool GetParentFrame(float mainHeight, LTipRect* frame) const;
    void ShapeToOutline(int width, int height);
    void StopTimer();
    void ForgetControl();

    LCocoaTooltipView* m_view;
    GtkWindow* m_panel;
    GtkWindow* m_parent = nullptr;
    unsigned long m_parentHandler = 0;
    unsigned long m_parentUnmapHandler = 0;
    unsigned long m_parentMoveHandler = 0;
    // Without a compositor a transparent pixel shows black: the window is cut to the
    // outline instead.
    bool m_shaped = false;
    GtkWidget* m_control = nullptr;  // not owned
    unsigned m_timer = 0;
    bool m_isShown = false;
    float m_anchorX = 0, m_anchorY = 0;
    int m_place = 0;
};
