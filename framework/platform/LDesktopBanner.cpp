/*
 * Shows one notification at a time through libnotify and passes its click and its closing on to a
 * listener. Show first calls Close, so a new banner replaces the old one, and m_notification holds
 * our reference until the next Close. When libnotify cannot start or the server refuses, the text
 * is logged and Show returns false.
 */
#include "framework/platform/LDesktopBanner.h"

#include <libnotify/notify.h>

#include <string>

#include "framework/core/LLog.h"

namespace {

bool Initialised() {
    // The static runs notify_init once; a failed start is remembered too and not tried again.
    static bool done = notify_init("Orvanta");
    return done;
}

void LogInstead(const char* title, const char* text) {
    LLogTextParam("Notification (no notification server): ", (std::string(title) + ": " + text).c_str());
}

}  // namespace

bool LDesktopBanner::Show(const char* identifier, const char* title, const char* subtitle, const char* text,
                          LDesktopBannerListener* listener) {
    Close();
    // Null becomes "" here because the string building below and in LogInstead cannot take a null
    // pointer.
    title = title ? title : "";
    text = text ? text : "";
    if (!Initialised()) {
        LogInstead(title, text);
        return false;
    }
    // Subtitle "A" with text "B" gives "A\nB"; a null or empty subtitle adds no blank line.
    std::string body = subtitle && *subtitle ? std::string(subtitle) + "\n" + text : text;
    NotifyNotification* n = notify_notification_new(title, body.c_str(), nullptr);
    if (identifier) notify_notification_set_hint_string(n, "x-orvanta-identifier", identifier);
    if (listener) {
        notify_notification_add_action(
            n, "default", "開く",
            [](NotifyNotification*, char*, gpointer data) { static_cast<LDesktopBannerListener*>(data)->OnBannerClicked(); },
            listener, nullptr);
        m_closedHandler = g_signal_connect(n, "closed", G_CALLBACK(+[](NotifyNotification* closed, gpointer data) {
                                               static_cast<LDesktopBannerListener*>(data)->OnBannerClosed(
                                                   notify_notification_get_closed_reason(closed));
                                           }),
                                           listener);
    }
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) {
        if (error) g_error_free(error);
        if (m_closedHandler) g_signal_handler_disconnect(n, m_closedHandler);
        m_closedHandler = 0;
        g_object_unref(n);
        LogInstead(title, text);
        return false;
    }
    m_notification = n;
    return true;
}

void LDesktopBanner::Close() {
    if (!m_notification) return;
    NotifyNotification* n = static_cast<NotifyNotification*>(m_notification);
    m_notification = nullptr;
    // Disconnected before the close below, so our own close never reaches OnBannerClosed.
    if (m_closedHandler) g_signal_handler_disconnect(n, m_closedHandler);
    m_closedHandler = 0;
    notify_notification_clear_actions(n);
    notify_notification_close(n, nullptr);
    g_object_unref(n);
}
