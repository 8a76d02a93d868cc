#pragma once
// Message boxes on GtkMessageDialog: the heading as the primary text, the detail as the
// secondary, buttons right to left in the order given (the first is the default), the
// check box in the message area. Main thread.
typedef struct _GtkWindow GtkWindow;
struct LMessageBox;

// Runs box over parent (may be null); 1, 2 or 3.
int LCocoaRunMessageBox(LMessageBox& box, GtkWindow* parent);
// The innermost message box open now, or null. Input for other windows is held back
// while one is open.
GtkWindow* LCocoaCurrentMessageBox();
