#pragma once
// The process-wide back-end of the window layer: it makes the native side of windows
// and pumps pending events. The GTK back-end registers itself when it initialises
// (LCocoaInitialize); without one, windows cannot be created and every window
// operation does nothing. Main thread only.
class LWindow;
class LWindowPeer;
struct LMessageBox;

class LWindowBackend {
public:
    static LWindowBackend* Get();
    static void Set(LWindowBackend* backend);

    // Makes the native window of a top-level window: a content rectangle centred on
    // the screen, the style bits of LWindowCommands.h. Null on failure.
    virtual LWindowPeer* CreateWindowPeer(LWindow* window, int widthPx, int heightPx, unsigned styleMask,
                                          bool isPanel, LWindowPeer* parent) = 0;
    // Dispatches what is pending without waiting.
    virtual void PumpPendingEvents() = 0;
    // The peer of a window shown inside host's content view, inside a scroll view of
    // its own when either scroll flag is set; null when the back-end has none.
    virtual LWindowPeer* CreateEmbeddedPeer(LWindow* window, LWindowPeer* host, bool hScroll, bool vScroll) {
        return nullptr;
    }
    // Backing scale of the main screen (at least 1).
    virtual float GetMainScreenBackingScale() = 0;
    // The main screen's visible area in global pixels (all zero without a screen).
    virtual void GetMainScreenWorkArea(int* left, int* top, int* right, int* bottom) = 0;
    // Shows box as an alert attached to parent's window (centred on the screen without
    // one), runs it modally and writes the check box state back; the button pressed
    // (1, 2, 3), or 2 for any other ending.
    virtual int RunMessageBox(LMessageBox& box, LWindowPeer* parent) = 0;
    // The window of the innermost modal run or session (null when none).
    virtual LWindow* GetModalWindow() { return nullptr; }

protected:
    ~LWindowBackend() = default;
};
