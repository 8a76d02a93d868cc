#pragma once
// The native windows: an ordinary window or dialog, and a panel (transient for its
// parent). A level above the normal one is shown with keep-above. Main thread.
typedef struct _GtkWindow GtkWindow;

// Window levels, lowest first.
enum LCocoaWindowLevel { kWindowLevelNormal = 0, kWindowLevelFloating = 3, kWindowLevelModalPanel = 8, kWindowLevelPopUpMenu = 101 };

class LCocoaWindowImpl {
public:
    // Takes the window (a new toplevel).
    explicit LCocoaWindowImpl(GtkWindow* window) : m_window(window) {}
    virtual ~LCocoaWindowImpl() = default;
    LCocoaWindowImpl(const LCocoaWindowImpl&) = delete;
    LCocoaWindowImpl& operator=(const LCocoaWindowImpl&) = delete;

    GtkWindow* Window() const { return m_window; }
    virtual bool IsPanel() const { return false; }
    // A disabled window takes no key status.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    void SetLevel(int level);

private:
    GtkWindow* m_window;
    bool m_enabled = true;
};

class LCocoaPanelImpl : public LCocoaWindowImpl {
public:
    explicit LCocoaPanelImpl(GtkWindow* window) : LCocoaWindowImpl(window) {}
    bool IsPanel() const override { return true; }
    bool IsTopMost() const { return m_isTopMost; }
    void SetIsTopMost(bool topMost) { m_isTopMost = topMost; }

private:
    bool m_isTopMost = false;
};
