/*
 * Ties a handler to a window's content view; the view and window pointers are set only once the
 * view has accepted it.
 */
#include "framework/gui/LKeyHandler.h"

#include "framework/gui/LEventView.h"
#include "framework/gui/LWindow.h"

bool LKeyHandler::Attach(LWindow* window) {
    Detach();
    LEventView* view = window ? window->GetContentEventView() : nullptr;
    if (!view || !view->SetKeyHandler(this)) return false;
    m_view = view;
    m_window = window;
    return true;
}

void LKeyHandler::Detach() {
    // Clears the view's slot only while this handler holds it.
    if (m_view && m_view->GetKeyHandler() == this) m_view->SetKeyHandler(nullptr);
    m_view = nullptr;
    m_window = nullptr;
}
