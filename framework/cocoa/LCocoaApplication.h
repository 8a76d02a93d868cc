#pragma once
// Start-up of the GTK back-end on the one main loop (the core's LMainLoop: GTK
// iterates the same GLib context; gtk_main is never run). Main thread only.

// Initialises GTK once and registers the back-end with the window layer. False when
// there is no display (or when called off the main thread). The background service
// never calls it.
bool LCocoaInitialize();
bool LCocoaIsInitialized();
// Dispatches everything already pending without waiting. While a modal run is up,
// user input to other windows is dropped; posted commands, timers, drawing and
// configure events still pass.
void LCocoaPumpPendingEvents();

class LWindow;
// The application's own answers to the desktop. A window manager has no hidden
// application, so iconifying the main window stands for hiding the application and
// restoring it for unhiding: for that one window these run in place of its own
// OnHide and OnUnhide (and of hiding its bubble tip). context is passed back as given.
struct LCocoaApplicationDelegate {
    void* context = nullptr;
    void (*willHide)(void* context) = nullptr;
    void (*willUnhide)(void* context) = nullptr;
};
// Null mainWindow (or a delegate without both operations) leaves every window to itself.
void LCocoaSetApplicationDelegate(LWindow* mainWindow, const LCocoaApplicationDelegate& delegate);
