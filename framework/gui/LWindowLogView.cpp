/*
 * Carries each redraw to the main thread as a heap-allocated request, which Redraw takes over and
 * frees before showing the whole text in the control.
 */
#include "framework/gui/LWindowLogView.h"

#include "framework/core/LMainLoop.h"

namespace {
struct PendingRedraw {
    LWindowLogView* view;
    std::shared_ptr<bool> alive;
    int level;
};
}  // namespace

LWindowLogView::LWindowLogView(LWindow* window, int controlId)
    : m_view(window ? window->GetViewHandle() : 0), m_controlId(controlId), m_alive(std::make_shared<bool>(true)) {}

LWindowLogView::~LWindowLogView() { *m_alive = false; }

void LWindowLogView::SetTextColor(const LRGBColor& color) {
    if (LWindow* window = LWindow::FromViewHandle(m_view)) window->SetControlTextColor(m_controlId, color);
}

void LWindowLogView::PostRedraw(int level) { LMainThreadPost(Redraw, new PendingRedraw{this, m_alive, level}); }

void LWindowLogView::Redraw(void* data) {
    std::unique_ptr<PendingRedraw> pending(static_cast<PendingRedraw*>(data));
    // Checked before view is touched, because the view may have been destroyed while the request
    // waited.
    if (!*pending->alive) return;
    LWindowLogView* view = pending->view;
    view->SetTextColor(pending->level == 1 ? kErrorColor : kNormalColor);
    LWindow* window = LWindow::FromViewHandle(view->m_view);
    if (!window) return;
    LStringLongTemplate<char> shown;
    {
        // The lock covers only the copy, so threads appending lines do not wait for the control.
        LLockGuard guard(view->lock);
        shown.AssignRange(view->text, view->length, 0, view->length);
    }
    window->SetControlTextLong(view->m_controlId, shown);
}
