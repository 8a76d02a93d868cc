#pragma once
// A mouse handler for painted link areas: a click in an area posts its click command
// to the window; moving onto an area shows the pointing hand and posts its hover
// command once, moving off it hides the window's tool tip and shows the arrow again.
// Areas are pixels of the view. Main thread.
#include <cstdint>
#include <vector>

#include "framework/gui/LMouseHandler.h"

class LLinkMouseHandler : public LMouseHandler {
public:
    struct LinkArea {
        uint32_t id;
        int left, top, width, height;
        int clickCommand;
        int hoverCommand;
        bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
    };

    void AddLink(const LinkArea& area) { m_links.push_back(area); }
    // The first link tested from now on.
    void AddLinkFirst(const LinkArea& area) { m_links.insert(m_links.begin(), area); }
    // The window that gets the commands (the attached one when not set).
    void SetCommandWindow(LWindow* window) { m_commandWindow = window; }
    // Test seam: the tests read the link under the pointer through it.
    uint32_t GetLinkUnderPointer() const { return m_linkUnderPointer; }

    void OnLButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;

private:
    LWindow* CommandWindow() const { return m_commandWindow ? m_commandWindow : GetWindow(); }

    std::vector<LinkArea> m_links;
    LWindow* m_commandWindow = nullptr;
    bool m_overLink = false;
    uint32_t m_linkUnderPointer = 0;
};

// Links over a window's controls: each added control's current rectangle becomes a
// link of the window's content view.
class LControlAnchors : public LLinkMouseHandler {
public:
    explicit LControlAnchors(LWindow* window);
    // false when the window has no such control.
    bool AddControl(int id, int clickCommand, int hoverCommand);
};
