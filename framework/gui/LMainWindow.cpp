#include "framework/gui/LMainWindow.h"

#include "framework/core/LLog.h"

namespace {
LMainWindowNotifierFactory g_factory = nullptr;
}

void LMainWindow::SetNotifierFactory(LMainWindowNotifierFactory factory) { g_factory = factory; }

LMainWindow::LMainWindow() {
    if (g_factory) m_notifier = g_factory(this);
}

LMainWindow::~LMainWindow() {
    if (m_notifier) m_notifier->MainWindowGone();
}

void LMainWindow::ShowNotification(const char* text, const char* title, int timeoutSeconds) {
    if (m_notifier) m_notifier->Send(text, title, "", timeoutSeconds);
    else LLogTextParam("Notification: ", text ? text : "");
}
