#pragma once
// A window shown inside another window's view (property-sheet, wizard and preferences
// pages), optionally in a scroll view of its own. Its help goes to the hosting window.
// Main thread.
#include "framework/gui/LDialog.h"
#include "framework/gui/LScrollView.h"

class LEmbeddedWindow : public LDialog {
public:
    LEmbeddedWindow(bool hScroll = false, bool vScroll = false, bool border = false)
        : m_hScroll(hScroll), m_vScroll(vScroll), m_border(border) {}

    // The content view in parent, the scroll part attached when the window scrolls,
    // then OnInit, the created flag and UpdateControls; 'wrdy' arrives later.
    virtual bool Attach(LWindow* parent);
    // Builds the page inside host from a description: the view (in its scroll view),
    // the controls from the description's callback, the size (the description's, at
    // least what the layout needs with a button row), the layout at that size, OnInit,
    // the created flag, the layout again and UpdateControls. Without a description the
    // page takes widthPx x heightPx. False when the page already exists or host has no
    // window.
    bool CreateFromDescription(LWindow* host, const LDialogGenData* description, int widthPx = 0, int heightPx = 0);
    // Places the page's view (its scroll view) at the rectangle of host pixels and lays
    // the page out; a scroller that appears or goes is taken into account once.
    void ArrangeScrollableContent(int x, int y, int width, int height) override;
    // Tears the page down: OnDestroy, its view out of the host, the links cleared. The
    // object stays and can be built again.
    void Destroy();
    // Lays the page out at its current size (after the host changed it).
    void UpdateSize();
    // The hosting window shows its help.
    void OnHelp() override;
    // Enables or disables the page's whole view (read-only editors disable their pages).
    // While it is disabled EnableControl enables none of its controls, and a control
    // disabled meanwhile stays so when the page is enabled again.
    virtual void SetEnabled(bool enabled);
    bool IsPageEnabled() const;
    // Places the layout in the rectangle (pixels); a scrolling page whose layout needs
    // more than the visible area places it again beside the scrollers it will show and
    // grows its document to what the layout needs.
    void ArrangeControls(int x, int y, int width, int height) override;

    LWindow* GetParentWindowOfPage() const { return m_parentWindow; }
    void SetParentWindowOfPage(LWindow* parent) { m_parentWindow = parent; }
    LScrollView& GetScrollPart() { return m_scrollView; }
    // The size the page was built at, in pixels.
    int GetPageWidth() const { return m_builtWidth; }
    int GetPageHeight() const { return m_builtHeight; }

private:
    LWindow* m_parentWindow = nullptr;
    LScrollView m_scrollView;
    bool m_hScroll;
    bool m_vScroll;
    bool m_border;
    int m_builtWidth = 0, m_builtHeight = 0;
};
