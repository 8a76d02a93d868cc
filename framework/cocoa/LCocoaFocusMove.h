#pragma once
// Whether a focus-out of widget is the focus moving to another control of its window
// (editing ends), rather than the window itself losing the keyboard to another window
// or a grab (the control keeps its place as the window's focus).
typedef struct _GtkWidget GtkWidget;

bool LCocoaIsFocusMoveWithinWindow(GtkWidget* widget);
