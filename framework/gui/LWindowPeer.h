#pragma once
// The back-end side of one top-level window, as the window layer sees it. The GTK
// back-end (framework/cocoa, LMacWindowManager) implements it; the window layer never
// sees a toolkit type. Everything here runs on the main thread.
//
// Sizes and positions are device pixels (points x backing scale), origin top left,
// y down, unless a name says points.
class LResizable;

class LWindowPeer {
public:
    // Deleting the peer is the back-end's business (CloseWindow hands it over).
    virtual ~LWindowPeer() = default;

    // --- lifetime
    // The content view still sits in its window (false once CloseWindow ran).
    virtual bool IsContentViewInWindow() const = 0;
    // Forgets the LWindow and closes the native window. A window in full screen first
    // leaves it and closes when the exit completes. The peer deletes itself once the
    // native window is gone; the caller must not touch it afterwards.
    virtual void CloseWindow() = 0;

    // --- state
    virtual bool IsVisible() const = 0;
    virtual bool IsActive() const = 0;
    virtual void Show(bool show) = 0;
    virtual void SetTitle(const char* utf8) = 0;
    virtual void SetClosable(bool closable) = 0;
    // The window is enabled: a disabled window takes no key status.
    virtual void SetEnabled(bool enabled) = 0;
    virtual float GetBackingScale() const = 0;
    // Commits an edit in progress: the focused control gives the focus up.
    virtual void ResignFirstResponder() = 0;
    virtual void Invalidate() = 0;

    // --- geometry
    virtual void GetWindowSizePixels(int* width, int* height) const = 0;
    virtual void GetClientSizePixels(int* width, int* height) const = 0;
    virtual void GetWindowPosPixels(int* x, int* y) const = 0;
    virtual void SetWindowRectPixels(int x, int y, int width, int height) = 0;
    // The visible area of the screen that shows the window.
    virtual void GetScreenWorkArea(int* left, int* top, int* right, int* bottom) const = 0;
    virtual void CenterOnScreen() = 0;
    // Centres over parent's window (nothing when parent is null).
    virtual void CenterOnPeer(LWindowPeer* parent) = 0;
    // Pixel height a visible toolbar takes from the top of the client area.
    virtual int GetContentTopInset() const = 0;
    virtual void SetMinSizePixels(int width, int height) = 0;
    virtual void SetResizableHandler(LResizable* handler) = 0;
    virtual bool IsZoomed() const = 0;
    virtual void Zoom(bool zoom) = 0;
    virtual void Miniaturize() = 0;

    // --- modal runs
    // Parent link: the window stays above parent and routes its commands to it.
    virtual void SetParentPeer(LWindowPeer* parent) = 0;
    virtual void SetModalLevel(bool modal) = 0;
    virtual void SetCloseWindowByEsc(bool close) = 0;
    // While a modal run is up, user input to other windows is dropped.
    virtual void BeginModalRun() = 0;
    virtual void EndModalRun() = 0;

    // --- controls (ids are the views' tags)
    virtual bool CreateButton(int id, const char* utf8Text, int x, int y, int width, int height) = 0;
    // Moves the control to a rectangle of client pixels; false when no control has id.
    virtual bool MoveControl(int id, int x, int y, int width, int height) = 0;
    virtual bool HasControl(int id) const = 0;
    virtual bool IsControlShown(int id) const = 0;
    // The control's natural width in pixels (its text and padding); 0 when missing.
    virtual int GetControlNaturalWidth(int id) const = 0;
};
