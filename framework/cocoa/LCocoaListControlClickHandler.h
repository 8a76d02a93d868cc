#pragma once
// Turns clicks on a list control (a scroll view of the window) into window commands:
// a single left click posts the click command, a double click the double-click
// command once, a right click the right-click command; a third press in a row, or a
// press on a column header or a scroll bar, posts nothing. Commands are posted, so the
// list has handled the click when they arrive.
// The list sees every click as before. Main thread; invalidate before the window goes.
class LWindow;
typedef struct _GtkGesture GtkGesture;

class LCocoaListControlClickHandler {
public:
    LCocoaListControlClickHandler(int controlId, LWindow* window);
    ~LCocoaListControlClickHandler() { Invalidate(); }
    LCocoaListControlClickHandler(const LCocoaListControlClickHandler&) = delete;
    LCocoaListControlClickHandler& operator=(const LCocoaListControlClickHandler&) = delete;

    void SetClickCommand(int command) { m_clickCommand = command; }
    void SetDoubleClickCommand(int command) { m_doubleClickCommand = command; }
    void SetRightClickCommand(int command) { m_rightClickCommand = command; }
    // Test seam: the tests read whether the handler still watches the mouse through it.
    bool IsMonitoring() const { return m_gesture != nullptr; }
    void Invalidate();

private:
    static void OnPressed(GtkGesture* gesture, int presses, double x, double y, void* self);

    int m_controlId;
    LWindow* m_window;
    GtkGesture* m_gesture = nullptr;
    int m_clickCommand = 0;
    int m_doubleClickCommand = 0;
    int m_rightClickCommand = 0;
};
