#pragma once
// The info bar: a painted strip (control 9599) across the top of a window's content
// with a message on a yellow ground, up to three push buttons and a close cross. Its
// owner shows it, reserves its strip in the layout and receives the command of the
// button the user releases the mouse on; any such click hides the bar first.
// Lengths follow the owner's character cell (cw x ch pixels); [x] is x + 0.5
// truncated. Main thread only.
#include "framework/gui/LPaintControl.h"
#include "framework/platform/LGuiColorAlpha.h"
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LRectangle.h"

class LPaintContext;
class LWindow;

struct LInfoBarButton {
    char caption[260] = "";  // empty: no button
    int command = -1;
    bool highlighted = true;
    LRectangle rect;  // where the button was last painted
};

struct LInfoBarCloseButton {
    int command = 0;  // 0: it only hides the bar
    LRectangle rect;
};

struct LGuiSolidPen {
    bool dashed = false;
    LGuiColorAlpha colour;
    int width = 1;
};

class LInfoBarBase;

// Paints the cross and the buttons in the bar's five colours (colour 2 is kept but
// nothing paints with it).
struct LInfoBarPainter {
    LGuiColorAlpha colours[5] = {
        LGuiColorAlpha::FromBytes(155, 138, 50), LGuiColorAlpha::FromBytes(185, 173, 111),
        LGuiColorAlpha::FromBytes(209, 196, 123), LGuiColorAlpha::FromBytes(0, 0, 0),
        LGuiColorAlpha::FromBytes(185, 173, 111),
    };
    void DrawCloseButton(LInfoBarBase& bar, LPaintContext& context, LInfoBarCloseButton& close, int hoverCommand,
                         int pressedCommand);
    void DrawButton(LInfoBarBase& bar, LPaintContext& context, int x, int width, LInfoBarButton& button,
                    int hoverCommand, int pressedCommand);
};

class LInfoBarBase : public LPaintControl {
public:
    static constexpr int kControlId = 9599;

    explicit LInfoBarBase(LWindow* owner);
    ~LInfoBarBase() override;

    // Fills the bar: message and up to three (caption, command) buttons (a null or
    // empty caption: no button), close command -1 taken as 0; the message becomes the
    // bar's tool tip. A hidden bar is shown and its window laid out again; a shown
    // one only repaints.
    void Show(const char* message, const char* caption1 = nullptr, int command1 = -1,
              const char* caption2 = nullptr, int command2 = -1, const char* caption3 = nullptr, int command3 = -1,
              int closeCommand = -1);
    void Hide();
    bool IsShown() const { return m_shown; }
    // A layout step of the owner: while the bar is shown it takes a strip [2.375 ch]
    // tall across the top of the remaining area (x, y, width, height in pixels), which
    // shrinks by it.
    void ReserveSpace(int& x, int& y, int& width, int& height);
    // Makes view 9599 on the owner, attaches the bar and leaves it hidden.
    bool Create();

    // Metrics in pixels from the owner's character cell.
    int BarHeight() const;
    int Gap() const;
    int ButtonGap() const;
    int ButtonHeight() const;
    int MeasureButton(LPaintContext& context, const LInfoBarButton& button);

    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnBackingScaleChanged(double scale) override;
    void Paint(LPaintContext& context) override { DoPaint(context); }
    virtual void DoPaint(LPaintContext& context);

    const char* GetMessage() const { return m_message; }
    // Test seam: the painted parts have no widget of their own; the tests click the
    // buttons and the cross where these say they were painted, and check the layout.
    const LInfoBarButton& GetButton(int index) const { return m_buttons[index]; }
    // Test seam: where the cross was painted, for the tests' clicks.
    const LInfoBarCloseButton& GetCloseButton() const { return m_close; }
    // Test seam: where the message was last painted, for the tests' layout checks.
    const LRectangle& GetMessageRect() const { return m_messageRect; }
    LWindow* GetOwnerWindow() const { return m_owner; }

private:
    friend struct LInfoBarPainter;
    // The command of the part under the point (buttons 1..3, then the cross), -1 none.
    int HitTest(int x, int y) const;
    void MakeFont();
    void Relayout();

    LWindow* m_owner;
    bool m_shown = false;
    char m_message[260] = "";
    LInfoBarButton m_buttons[3];
    LInfoBarCloseButton m_close;
    int m_hoverCommand = -1;
    int m_pressedCommand = -1;
public:
    // The top line: grey 145, one pixel, solid.
    LGuiSolidPen linePen{false, LGuiColorAlpha::FromBytes(145, 145, 145), 1};

private:
    LGuiFont m_font;
    bool m_hasFont = false;
    LInfoBarPainter m_painter;
    LRectangle m_messageRect;
};

// The bar of a window class (the main window, the list windows); every instance
// behaves alike.
template <class T>
class LInfoBar : public LInfoBarBase {
public:
    explicit LInfoBar(T* owner) : LInfoBarBase(owner), m_typedOwner(owner) {}
    T* GetOwner() const { return m_typedOwner; }

private:
    T* m_typedOwner;
};
