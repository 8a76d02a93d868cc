#pragma once
// A window shown inside another window's view (property-sheet, wizard and preferences
// pages), optionally in a scroll view of its own. Its help goes to the hosting window.
// Main thread.
#include "framework/gui/LDialog.h"
#include "framework/gui/LScrollView.h"

class LEmbeddedWindow : public LDialog {
public:
    LEmbeddedWindow(bool hScroll = false, bool vScroll = false) : m_hScroll(hScroll), m_vScroll(vScroll) {}

    // The content view in parent, the scroll part attached when the window scrolls,
    // then OnInit, the created flag and UpdateControls; 'wrdy' arrives later.
    virtual bool Attach(LWindow* parent);
    // The hosting window shows its help.
    void OnHelp() override;
    // Places the layout in the rectangle (pixels); a scrolling page whose layout needs
    // more than the visible area places it again beside the scrollers it will show and
    // grows its document to what the layout needs.
    void ArrangeControls(int x, int y, int width, int height) override;

    LWindow* GetParentWindowOfPage() const { return m_parentWindow; }
    LScrollView& GetScrollPart() { return m_scrollView; }

private:
    LWindow* m_parentWindow = nullptr;
    LScrollView m_scrollView;
    bool m_hScroll;
    bool m_vScroll;
};
