#include "framework/cocoa/LUserNotificationManager.h"

#include <glib.h>

#include <cstdio>

namespace {

unsigned long g_counter = 0;
unsigned g_msPerSecond = 1000;

struct Activation {
    LViewHandle window;
    int type;
};

// The window is looked up by its handle, so one destroyed meanwhile is never reached.
gboolean HandleActivation(gpointer data) {
    Activation* a = static_cast<Activation*>(data);
    LWindow* window = LWindow::FromViewHandle(a->window);
    // Only a main window registers a manager, so the window found is one.
    LMainWindow* main = static_cast<LMainWindow*>(window);
    if (main && main->IsAlive()) {
        if (a->type == 1) main->OnNotificationClicked();
        else if (a->type == 2) main->OnNotificationDismissed();
    }
    delete a;
    return G_SOURCE_REMOVE;
}

}  // namespace

void LUserNotificationManager::SetMillisecondsPerSecond(unsigned ms) { g_msPerSecond = ms; }

LMainWindowNotifier* LUserNotificationManager::Create(LMainWindow* mainWindow) {
    return new LUserNotificationManager(mainWindow);
}

LUserNotificationManager::LUserNotificationManager(LMainWindow* mainWindow)
    : m_mainWindow(mainWindow) {}

LUserNotificationManager::~LUserNotificationManager() {
    if (m_timer) g_source_remove(m_timer);
}

void LUserNotificationManager::SendNotification(const char* text, const char* title, const char* subtitle,
                                                int timeoutSeconds) {
    g_counter++;
    RemoveNotification();
    snprintf(m_identifier, sizeof m_identifier, "LNOTIFICATION_%s_%lu", "Orvanta", g_counter);
    if (!m_banner.Show(m_identifier, title, subtitle, text, this)) return;
    m_timer = g_timeout_add(static_cast<unsigned>(timeoutSeconds < 0 ? 0 : timeoutSeconds) * g_msPerSecond,
                            [](gpointer self) -> gboolean {
                                LUserNotificationManager* m = static_cast<LUserNotificationManager*>(self);
                                m->m_timer = 0;
                                m->RemoveNotification();
                                m->DeleteWhenUnused();
                                return G_SOURCE_REMOVE;
                            },
                            this);
}

void LUserNotificationManager::RemoveNotification() {
    if (m_timer) g_source_remove(m_timer);
    m_timer = 0;
    m_banner.Close();
}

void LUserNotificationManager::MainWindowGone() {
    m_mainWindow = nullptr;
    DeleteWhenUnused();
}

void LUserNotificationManager::DeleteWhenUnused() {
    if (!m_mainWindow && !m_banner.IsShown() && m_pending == 0) delete this;
}

void LUserNotificationManager::OnBannerClicked() { ScheduleHandleActivation(1); }

void LUserNotificationManager::OnBannerClosed(int reason) {
    // Expiry on the server or a close by a call only ends the banner; a user's close is
    // a dismissal.
    ScheduleHandleActivation(reason == 2 ? 2 : 0);
}

void LUserNotificationManager::ScheduleHandleActivation(int type) {
    if (m_mainWindow && type != 0) g_idle_add(HandleActivation, new Activation{m_mainWindow->GetViewHandle(), type});
    // The banner is taken down from the loop too: this runs inside the server's
    // callback, which still uses the banner.
    m_pending++;
    g_idle_add(
        [](gpointer self) -> gboolean {
            LUserNotificationManager* m = static_cast<LUserNotificationManager*>(self);
            m->m_pending--;
            m->RemoveNotification();
            m->DeleteWhenUnused();
            return G_SOURCE_REMOVE;
        },
        this);
}
