/*
 * Ties a mouse handler to a view and keeps the application's single mouse capture. View and
 * handler point to each other, so Detach clears both sides and gives up a capture the handler
 * holds; AttachToView detaches first.
 */
#include "framework/gui/LMouseHandler.h"

#include "framework/gui/LEventView.h"
#include "framework/gui/LWindow.h"

namespace {
LMouseHandler* g_holder = nullptr;
LEventView* g_captureView = nullptr;
}  // namespace

void LMouseHandler::Attach(LWindow* window) {
    LEventView* view = window ? window->GetContentEventView() : nullptr;
    if (!view) {
        m_window = nullptr;
        return;
    }
    AttachToView(window, view);
}

void LMouseHandler::AttachToView(LWindow* window, LEventView* view) {
    Detach();
    m_window = window;
    m_view = view;
    if (view) view->SetMouseHandler(this);
}

void LMouseHandler::Detach() {
    if (g_holder == this) LMouseCaptureRelease();
    // Another handler may have taken the view since, and its binding must stay.
    if (m_view && m_view->GetMouseHandler() == this) m_view->SetMouseHandler(nullptr);
    m_view = nullptr;
    m_window = nullptr;
}

void LMouseCaptureSet(LMouseHandler* holder, LEventView* view) {
    LMouseCaptureRelease();
    g_holder = holder;
    g_captureView = view;
    if (view) view->GrabPointer();
}

LMouseHandler* LMouseCaptureHolder() { return g_holder; }
LEventView* LMouseCaptureView() { return g_captureView; }

void LMouseCaptureRelease() {
    // The globals are cleared before the ungrab, so code that runs during it finds no capture
    // held.
    LEventView* view = g_captureView;
    g_holder = nullptr;
    g_captureView = nullptr;
    if (view) view->UngrabPointer();
}
