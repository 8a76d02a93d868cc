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
