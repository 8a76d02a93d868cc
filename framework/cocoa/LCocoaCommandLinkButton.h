#pragma once
// The view of a command-link button: a drawing area that hands the mouse to its
// LCommandLinkButton and paints the button's state (hover background, border, bullet,
// title, underline, wrapped note) with cairo and Pango.
#include "framework/cocoa/LCocoaControlImpl.h"

class LCommandLinkButton;
class LWindow;

class LCocoaCommandLinkButton : public LCocoaControlImpl {
public:
    static LCocoaCommandLinkButton* Create(const LControlRequest& request);
    ~LCocoaCommandLinkButton() override;

    // Binds the painted control to the window once the view sits in it.
    void Attach(LWindow* window);
    // Preferred size in pixels.
    void Measure(int* width, int* height) const;

private:
    explicit LCocoaCommandLinkButton(GtkWidget* area);
    static int OnDraw(GtkWidget*, void* cr, void* self);
    static int OnCrossing(GtkWidget*, void* event, void* self);
    static int OnButton(GtkWidget*, void* event, void* self);

    LCommandLinkButton* m_button;
    LStringLongTemplate<char> m_title, m_note;
};
