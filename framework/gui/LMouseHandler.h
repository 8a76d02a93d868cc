#pragma once
// Receives the mouse events of the view it is attached to, in device pixels of the view
// with the origin at the top left. Wheel deltas are positive towards the top (left) of
// the content. The base operations do nothing. Main thread.
#include <cstdint>

class LEventView;
class LWindow;

class LMouseHandler {
public:
    LMouseHandler() = default;
    virtual ~LMouseHandler() { Detach(); }
    LMouseHandler(const LMouseHandler&) = delete;
    LMouseHandler& operator=(const LMouseHandler&) = delete;

    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnLButtonDown(int x, int y) {}
    virtual void OnLButtonDoubleClick(int x, int y) {}
    virtual void OnLButtonUp(int x, int y) {}
    virtual void OnRButtonUp(int x, int y) {}
    virtual void OnRButtonDown(int x, int y) {}
    virtual void OnMouseMove(int x, int y) {}
    virtual void OnMouseOther(int x, int y) {}
    virtual void OnMouseWheelY(int x, int y, int delta) {}
    virtual void OnMouseWheelX(int x, int y, int delta) {}

    // Binds the handler to window's content view (nothing when it has none).
    void Attach(LWindow* window);
    // Binds the handler to a view of its owner's choosing.
    void AttachToView(LWindow* window, LEventView* view);
    void Detach();
    LWindow* GetWindow() const { return m_window; }
    LEventView* GetView() const { return m_view; }

private:
    LWindow* m_window = nullptr;
    LEventView* m_view = nullptr;
};

// The application-wide capture: the holder sees every press, move and release until
// it is released, also outside its view and window.
void LMouseCaptureSet(LMouseHandler* holder, LEventView* view);
LMouseHandler* LMouseCaptureHolder();
LEventView* LMouseCaptureView();
void LMouseCaptureRelease();
