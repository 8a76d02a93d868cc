#pragma once
// The resizing rules of a window the user may resize: the live-resize rectangle
// offered edge by edge to the window's message handler, zoom and miniaturize turned
// into commands, and OnResize whenever the client size changes. The back-end's window
// delegate calls the hooks below on the main thread.
#include "framework/gui/LWindow.h"

struct LRectangle;

// A window frame as the delegate reports it: y grows upwards (origin bottom left).
struct LResizableFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Edge codes of the sizing message.
enum LResizableEdge {
    kEdgeNone = 0,
    kEdgeLeft = 1,
    kEdgeRight = 2,
    kEdgeTop = 3,
    kEdgeTopLeft = 4,
    kEdgeTopRight = 5,
    kEdgeBottom = 6,
    kEdgeBottomLeft = 7,
    kEdgeBottomRight = 8,
};

// Which edge one resize step dragged, from the frames before and after it.
int LResizableEdgeFromFrames(const LResizableFrame& before, const LResizableFrame& after);

class LResizable {
public:
    LResizable() = default;
    virtual ~LResizable() = default;

    // Client size in pixels, after every change of the window's size.
    virtual void OnResize(int clientWidth, int clientHeight) = 0;

    void SetResizableWindow(LWindow* window) { m_window = window; }
    LWindow* GetResizableWindow() const { return m_window; }

    // -1 for none. The sizing message goes to the window's LInterWinMessageHandler
    // with (edge, address of an LRectangle in global pixels) that it may change.
    int m_sizingMessageId = -1;
    int m_zoomCommand = -1;
    int m_unzoomCommand = -1;
    int m_miniaturizeCommand = -1;

    // --- hooks of the window delegate (main thread)
    bool HasLiveWindow() const { return m_window && m_window->IsAlive(); }
    // Offers rect to the window's sizing handler; true when the handler changed it.
    bool OfferSizingRect(int edge, LRectangle* rect);
    // After each resize step: fits to the screen and calls OnResize when the window's
    // size changed since the last step; redraws.
    void AfterResizeStep();
    // True lets the platform zoom; otherwise the command was sent to the window.
    bool ShouldZoom(bool isZoomed);
    void WillMiniaturize();
    // Keeps the window inside its screen's work area and re-arranges the controls for
    // the client size (the window's resize notification is off meanwhile). False, with
    // nothing done, for a window not created or not alive.
    bool FitWindowToScreen();

private:
    LWindow* m_window = nullptr;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
};
