#pragma once
// A window that holds the keys and is about to go (a box, a chooser, a modal window)
// hands them to the window it stood over first. Once it is gone nobody else may give
// them to anybody (no window manager, or one slower than the user's typing), and keys
// typed meanwhile would reach no window. Main thread.
typedef struct _GtkWindow GtkWindow;

// owner: the window to take the keys; null takes the leaving window's transient parent.
// Nothing when that window is not shown or a modal run keeps it from input, or when the
// leaving window does not hold the keyboard focus itself: given it only because the
// pointer lies over it (a session without a window manager), the keys follow the
// pointer once it is gone.
void LCocoaHandKeysToOwner(GtkWindow* leaving, GtkWindow* owner = nullptr);
