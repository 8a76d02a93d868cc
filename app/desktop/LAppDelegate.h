#pragma once
// The bridge between the program's life and the application object: it makes the
// object before the loop runs (will finish launching), starts and shows the main window
// on the loop's first idle (did finish launching), answers the application events and
// the session's signals, and destroys the object once the loop has ended (will
// terminate). Main thread.
#include <memory>

#include "app/desktop/MainDialog.h"
#include "app/shell/AppleEvents.h"

class LAppDelegate {
public:
    LAppDelegate() = default;
    ~LAppDelegate();
    LAppDelegate(const LAppDelegate&) = delete;
    LAppDelegate& operator=(const LAppDelegate&) = delete;

    // The installation pre-start, then the application object and the event handlers.
    // False when the launch must stop.
    bool applicationWillFinishLaunching();
    // Start-up, the window made and shown, the open event; false when the program ends.
    bool applicationDidFinishLaunching();
    // Destroys the application object (its threads stop with it).
    void applicationWillTerminate();
    // Other windows closing never end the program while the main window lives.
    bool applicationShouldTerminateAfterLastWindowClosed();
    // The desktop iconified or restored the program (the main window's iconify and
    // restore stand for these).
    void applicationWillHide();
    void applicationWillUnhide();
    // An application event for the main window; its reply code.
    int handleAppleEvent(const LAppleEvent& event);
    // The three around the main loop; the loop ends when the main window has closed.
    // The exit status: 0.
    int Run(SingleInstanceListener* listener);
    // The loop's end was asked for.
    void Terminate();

private:
    std::unique_ptr<MainDialog> pMainDialog;
    bool m_running = false;
    bool m_terminateAsked = false;
};
