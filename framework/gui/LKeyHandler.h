#pragma once
// Receives the keys of the view it is attached to (a window's content view). Each
// operation answers whether it handled the key; unhandled keys go on to the toolkit
// and to the window's standard shortcuts. Main thread.
#include <cstdint>

#include "framework/core/LKey.h"

class LEventView;
class LWindow;

class LKeyHandler {
public:
    LKeyHandler() = default;
    virtual ~LKeyHandler() { Detach(); }
    LKeyHandler(const LKeyHandler&) = delete;
    LKeyHandler& operator=(const LKeyHandler&) = delete;

    virtual bool OnChar(uint32_t character) { return false; }
    virtual bool OnKeyDown(const LKey& key) { return false; }
    virtual bool OnKeyRepeat(const LKey& key) { return false; }
    virtual bool OnKeyUp(const LKey& key) { return false; }

    // Becomes the key handler of window's content view; a view keeps its first handler
    // until that one detaches, so a second handler stays unattached (false).
    bool Attach(LWindow* window);
    void Detach();
    LWindow* GetWindow() const { return m_window; }

private:
    LWindow* m_window = nullptr;
    LEventView* m_view = nullptr;
};
