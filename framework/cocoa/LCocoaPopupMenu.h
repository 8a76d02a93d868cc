#pragma once
// Popup menus on GTK (LPopupMenuBackend over LCocoaMenuImpl): context menus shown with
// gtk_menu_popup_at_rect at a point kept 10 points inside the monitor's work area,
// tracked in a nested loop until the menu is done, so the chosen command has reached
// its window when the call returns.
typedef struct _GdkPixbuf GdkPixbuf;
typedef struct _GtkWidget GtkWidget;

// The server time of the button press that asked for the next menu, for a menu shown
// later from a posted command: the menu then takes the release of that press as the
// end of the click, not as a choice or a click outside.
void LCocoaPopupMenuNotePressTime(unsigned time);

// Registers the back-end; called once by LCocoaInitialize.
void LCocoaPopupMenuInstall();

// The screen point (points, top-left origin) where a menu of the given size is shown
// when asked for (x, y), on a work area of left, top, right, bottom: kept 10 points
// inside every edge.
void LCocoaPopupMenuPlace(float* x, float* y, float menuWidth, float menuHeight, float left, float top, float right,
                          float bottom);

// The resource image named by the decimal id as a pixbuf (the caller unrefs it); null
// when there is none.
GdkPixbuf* LCocoaLoadResourcePixbuf(int id);
