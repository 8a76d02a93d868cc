#pragma once
// The base of the application's main window as far as the system services need it:
// the pasteboard watcher and the banners report here. The application shell's main
// window derives from it. Main thread.
#include "framework/gui/LWindow.h"

class LMainWindow;

// Shows the main window's banners; the back-end supplies it. When the window goes, the
// notifier is told (MainWindowGone) and then frees itself once its banner is gone.
class LMainWindowNotifier {
public:
    virtual void Send(const char* text, const char* title, const char* subtitle, int timeoutSeconds) = 0;
    virtual void MainWindowGone() = 0;

protected:
    virtual ~LMainWindowNotifier() = default;
};
using LMainWindowNotifierFactory = LMainWindowNotifier* (*)(LMainWindow* window);

class LMainWindow : public LWindow {
public:
    LMainWindow();
    ~LMainWindow() override;

    // Called by the pasteboard watcher and the banners; empty here.
    virtual void OnPasteboardChanged() {}
    virtual void OnNotificationClicked() {}
    virtual void OnNotificationDismissed() {}

    // A banner (text, title) that goes after timeoutSeconds; the previous one goes at once.
    void ShowNotification(const char* text, const char* title, int timeoutSeconds);

    // The back-end's notifier; every main window made after this gets one.
    static void SetNotifierFactory(LMainWindowNotifierFactory factory);

private:
    LMainWindowNotifier* m_notifier = nullptr;
};
