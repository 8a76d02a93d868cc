#pragma once
// The main window's banners: at most one at a time, each removed after its own
// time-out; a click on it reaches the main window's notification-clicked operation, a
// dismissal by the user its notification-dismissed operation. Made with the main window;
// when the window goes first, the manager stays until its banner is gone. Main thread.
#include "framework/gui/LMainWindow.h"
#include "framework/platform/LDesktopBanner.h"

class LUserNotificationManager : public LMainWindowNotifier, private LDesktopBannerListener {
public:
    explicit LUserNotificationManager(LMainWindow* mainWindow);

    // The factory that LMainWindow uses.
    static LMainWindowNotifier* Create(LMainWindow* mainWindow);

    // Numbers the banner (the first is 1), removes the previous one and shows this one
    // as "LNOTIFICATION_Orvanta_<number>" for timeoutSeconds.
    void SendNotification(const char* text, const char* title, const char* subtitle, int timeoutSeconds);
    void RemoveNotification();

    void Send(const char* text, const char* title, const char* subtitle, int timeoutSeconds) override {
        SendNotification(text, title, subtitle, timeoutSeconds);
    }
    void MainWindowGone() override;

    // Test seam: the tests make time-outs short with the scale (ms per second of
    // time-out, 1000 by default).
    static void SetMillisecondsPerSecond(unsigned ms);

private:
    ~LUserNotificationManager() override;
    void OnBannerClicked() override;
    void OnBannerClosed(int reason) override;
    // Hands the activation to the main window from the loop, then removes the banner.
    void ScheduleHandleActivation(int type);
    void DeleteWhenUnused();

    LMainWindow* m_mainWindow;  // null once the window is gone
    LDesktopBanner m_banner;
    unsigned m_timer = 0;
    unsigned m_pending = 0;  // posted work that still needs this object
    char m_identifier[64] = {};
};
