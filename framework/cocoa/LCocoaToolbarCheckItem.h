#pragma once
// The view of a toolbar item that shows an "on" state: while its button is on, the
// background colour fills the view behind the button.
typedef struct _GtkWidget GtkWidget;

class LCocoaToolbarCheckItem {
public:
    // Paints behind view's children while IsOn() of the item says so.
    static void Attach(GtkWidget* view);
    static void SetOn(GtkWidget* view, bool on);
    static bool IsOn(GtkWidget* view);
    // The control highlight colour, 0..1 channels.
    static constexpr double kBackground[3] = {212 / 255.0, 212 / 255.0, 212 / 255.0};
};
