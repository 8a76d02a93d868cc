#pragma once
// The peer of a window shown inside another window's content view: its controls live
// in a content view of its own (inside a scroll view when it scrolls), found and
// driven as a top-level window's are; the window-level operations act on that view or
// answer for the host. Main thread.
#include "framework/cocoa/LMacWindowManager.h"

class LCustomCocoaScrollView;

class LEmbeddedWindowPeer : public LMacWindowManager {
public:
    LEmbeddedWindowPeer(LWindow* window, LMacWindowManager* host, bool hScroll, bool vScroll);

    bool IsContentViewInWindow() const override;
    void CloseWindow() override;
    bool IsVisible() const override;
    bool IsActive() const override { return m_host->IsActive(); }
    void Show(bool show) override;
    void SetTitle(const char*) override {}
    void SetClosable(bool) override {}
    void SetEnabled(bool enabled) override;
    // Enabled only while the host and its content are.
    bool IsWindowEnabled() const override;
    void Invalidate() override;
    void GetWindowSizePixels(int* width, int* height) const override { GetClientSizePixels(width, height); }
    void GetClientSizePixels(int* width, int* height) const override;
    void GetWindowPosPixels(int* x, int* y) const override;
    void SetWindowRectPixels(int x, int y, int width, int height) override;
    void GetScreenWorkArea(int* left, int* top, int* right, int* bottom) const override {
        m_host->GetScreenWorkArea(left, top, right, bottom);
    }
    void CenterOnScreen() override {}
    void CenterOnPeer(LWindowPeer*) override {}
    void SetMinSizePixels(int, int) override {}
    void Zoom(bool) override {}
    void Miniaturize() override {}
    void SetParentPeer(LWindowPeer*) override {}
    void SetModalLevel(bool) override {}
    void BeginModalRun() override {}
    void EndModalRun() override {}
    int GetTitleBarHeight() const override { return 0; }
    LNativeScrollView* GetEnclosingScrollView() const override;

private:
    // The view placed in the host: the scroll view, or the content view itself.
    LCocoaView* OuterView() const;

    LCustomCocoaScrollView* m_scroll = nullptr;
    bool m_closed = false;
};
