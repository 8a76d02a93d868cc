#pragma once
// The base of every window: controls addressed by integer ids, user actions as integer
// commands, sizes in device pixels or character units, and a fixed life of virtual
// operations (initialise, window ready, command, update controls, OK, cancel, end,
// destroy). The native side is an LWindowPeer of the back-end.
//
// Main thread only, except PostCommand and GetViewHandle, which any thread may call
// while the LWindow object itself exists.
#include <atomic>
#include <cstdint>

#include "framework/gui/LWindowCommands.h"

class LResizable;
class LWindowPeer;

// Identifies a window's content view across threads. Handles are never reused, so a
// handle whose window has gone finds nothing. 0 is no view.
using LViewHandle = uint64_t;

class LWindow {
public:
    LWindow();
    virtual ~LWindow();
    LWindow(const LWindow&) = delete;
    LWindow& operator=(const LWindow&) = delete;

    virtual void OnInit() {}
    virtual void OnWindowReady() {}
    virtual void OnDestroy() {}
    virtual bool OnOK() { return true; }
    virtual bool OnCancel() { return true; }
    virtual void UpdateControls() {}
    virtual void EndDialog(int code);
    virtual void Close() { EndDialog(kCommandCancel); }
    virtual void OnCommand(int id, int extraDetail);
    virtual void OnHelp() {}
    virtual void OnUnhide() {}
    virtual void OnHide() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

    // --- creation, modal runs, ending
    bool CreateCocoaWindow(int widthPx, int heightPx, unsigned styleMask, bool isPanel, LViewHandle parentView);
    void CompleteCreation(int placementMode, bool show);
    // Runs the window modally over parent (may be null) and destroys it afterwards;
    // true when it ended with 'ok  '. A window ended during OnInit runs no loop.
    bool RunModal(LWindow* parent, int placementMode);
    void Destroy();
    // Runs the main loop until the window is gone or ms have passed; true when the
    // window is still alive afterwards.
    bool WaitForClose(int ms);

    // --- commands
    // Queues id for this window; delivered on the main thread, followed by
    // UpdateControls while the window is alive and visible. Dropped when the window
    // has gone by then. Any thread.
    void PostCommand(int id) { LWindowPostCommand(GetViewHandle(), id, 0); }
    void SendCommandToSelf(int id) { LWindowSendCommand(this, id, 0); }
    // To the window that owns this one (the parent of a modal child); nothing without.
    void SendCommandToTarget(int id);
    void PostCommandToTarget(int id);

    // Posts (command, extra detail) to the window of a view handle. Any thread.
    static void LWindowPostCommand(LViewHandle view, int command, int extraDetail);
    // Delivers at once when window is alive: OnCommand, then UpdateControls when it is
    // still alive and visible.
    static void LWindowSendCommand(LWindow* window, int command, int extraDetail);
    // The live window of a handle, or null (main thread).
    static LWindow* FromViewHandle(LViewHandle view);

    // --- state
    bool IsAlive() const;
    bool IsTopLevel() const { return m_isTopLevel; }
    bool IsModal() const { return m_modal; }
    bool IsDestroying() const { return m_destroying; }
    bool IsCreated() const { return m_created; }
    bool IsPanel() const { return m_isPanel; }
    void Show(bool show);
    bool IsVisible() const;
    bool IsActive() const;
    void SetTitle(const char* utf8);
    void Invalidate();
    LViewHandle GetViewHandle() const { return m_viewHandle.load(std::memory_order_acquire); }
    LWindowPeer* GetWindowManager() const { return m_peer; }
    LWindow* GetParentWindow() const { return m_parent; }
    // The window whose native window shows this one: itself for a top-level window
    // (embedded windows come later); null without a native side.
    LWindow* GetTopLevelWindow() { return m_peer ? this : nullptr; }
    int GetPlacement() const { return m_placement; }

    // --- geometry (pixels)
    float GetBackingScale() const;
    void CenterOnScreen();
    void CenterOnParent();
    void GetWindowSizePixels(int* width, int* height) const;
    void GetClientSizePixels(int* width, int* height) const;
    void SetWindowRect(int x, int y, int width, int height);
    void SetMinSize(int width, int height);
    void SetResizableHandler(LResizable* handler);
    float GetCharWidthPx() const { return m_charWidthPx; }
    float GetCharHeightPx() const { return m_charHeightPx; }
    float GetCharWidthPt() const { return m_charWidthPt; }
    float GetCharHeightPt() const { return m_charHeightPt; }
    // The back-end keeps the character cell current (at creation and scale changes).
    void SetCharacterCell(float widthPx, float heightPx, float widthPt, float heightPt);
    bool GetResizeNotify() const { return m_resizeNotify; }
    void SetResizeNotify(bool notify) { m_resizeNotify = notify; }

    // --- controls
    // A push button at (0, 0), 96 points wide and one button height tall; the layout
    // moves it.
    bool CreateButton(int id, const char* utf8Text);
    bool MoveControl(int id, int x, int y, int width, int height);
    bool HasControl(int id) const;
    int GetButtonWidth(int id) const;
    // Places the status bar (control 800) along the bottom of view's window and takes
    // its height off *height while it is shown.
    static void LayoutStatusBar(LViewHandle view, int* width, int* height);

private:
    void ForgetPeer();

    std::atomic<LViewHandle> m_viewHandle{0};
    LWindowPeer* m_peer = nullptr;
    LWindow* m_parent = nullptr;  // the window this one was run over
    bool m_destroying = false;
    bool m_isPanel = false;
    bool m_isTopLevel = false;
    bool m_created = false;
    bool m_modal = false;
    bool m_modalEnded = false;
    int m_modalResult = kCommandCancel;
    bool m_resizeNotify = true;
    int m_placement = kPlacementNone;
    float m_charWidthPx = 8;
    float m_charHeightPx = 17;
    float m_charWidthPt = 8;
    float m_charHeightPt = 17;
};

// Height a visible toolbar takes from the top of the view's window (0 without one).
int LWindowGetContentTopInset(LViewHandle view);
