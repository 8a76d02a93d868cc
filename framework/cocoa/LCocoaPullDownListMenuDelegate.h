#pragma once
// Opens and closes a pull-down list's menu for its window: remembers the selection when
// the menu opens and sends the menu-open command; when it closes, moves the check mark
// to a new selection and sends the menu-close command. Main thread.
#include <cstddef>

class LCocoaPullDownListImpl;
class LWindow;

class LCocoaPullDownListMenuDelegate {
public:
    LCocoaPullDownListMenuDelegate(LCocoaPullDownListImpl* pullDown, LWindow* window)
        : m_pdl(pullDown), m_window(window) {}

    void MenuWillOpen();
    void MenuDidClose();
    bool IsMenuOpen() const { return m_menuOpen; }

private:
    static constexpr size_t kNone = size_t(-1);
    LCocoaPullDownListImpl* m_pdl;
    LWindow* m_window;
    size_t m_selectedItem = kNone;  // the menu position selected when the menu opened
    bool m_menuOpen = false;
};
