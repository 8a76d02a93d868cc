/*
 * Paints a command-link button on a drawing area and passes the mouse to an LCommandLinkButton,
 * which holds the hover and pressed state and asks for a repaint through a small subclass. Create
 * only stores the title and note; Attach hands them to the button, so it must follow once the view
 * has its window. Measuring and painting build their text with the same function and work in
 * device pixels, so the measured size fits what is drawn.
 */
#include "framework/cocoa/LCocoaCommandLinkButton.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/gui/LCommandLinkButton.h"
#include "framework/gui/LWindow.h"

namespace {
// The control font of windows; the title is 1.25 times it, the note 0.85 times.
constexpr double kControlFontPt = 10;

// Connects the button's state to the screen: a redraw request queues a paint of the area, which
// later runs OnDraw. The area is borrowed.
class ViewButton : public LCommandLinkButton {
public:
    explicit ViewButton(GtkWidget* area) : m_area(area) {}

protected:
    void Redraw() override { gtk_widget_queue_draw(m_area); }

private:
    GtkWidget* m_area;
};

// The caller owns the returned layout and must unref it. Sizes grow with scale because the callers
// work in device pixels: at scale 2 the title is 10 * 1.25 * 2 = 25 points and the note 17. The
// wrap mode has no effect until a caller sets a width.
PangoLayout* MakeLayout(GtkWidget* widget, bool title, const char* text, int scale) {
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, text);
    PangoFontDescription* font = pango_font_description_from_string("IPAexGothic");
    pango_font_description_set_size(font, int(kControlFontPt * (title ? 1.25 : 0.85) * scale * PANGO_SCALE));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    return layout;
}

// Pango in device pixels of the widget's scale.
class PangoMeasure : public LCommandLinkTextMeasure {
public:
    PangoMeasure(GtkWidget* widget, int scale) : m_widget(widget), m_scale(scale) {}
    // No width is set, so the text is not wrapped and this is its natural width.
    float LineWidth(bool title, const char* text) const override {
        PangoLayout* layout = MakeLayout(m_widget, title, text, m_scale);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        g_object_unref(layout);
        return float(w);
    }
    float WrappedHeight(bool title, const char* text, float width) const override {
        PangoLayout* layout = MakeLayout(m_widget, title, text, m_scale);
        // Pango takes the width in its own units, PANGO_SCALE to a pixel.
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        g_object_unref(layout);
        return float(h);
    }

private:
    GtkWidget* m_widget;
    int m_scale;
};

// Rounds halves up for values from zero on; the cast truncates towards zero, so it does not suit
// negative ones.
int Round(double x) { return int(x + 0.5); }
}  // namespace

LCocoaCommandLinkButton::LCocoaCommandLinkButton(GtkWidget* area)
    : LCocoaControlImpl(LControlKind::CommandLinkButton, area), m_button(new ViewButton(area)) {}

// The button was created in the constructor and belongs to this view.
LCocoaCommandLinkButton::~LCocoaCommandLinkButton() { delete m_button; }

LCocoaCommandLinkButton* LCocoaCommandLinkButton::Create(const LControlRequest& request) {
    GtkWidget* area = gtk_drawing_area_new();
    // A drawing area does not receive crossing and button events unless they are asked for;
    // without these masks the handlers below would stay silent.
    gtk_widget_add_events(area, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                    GDK_BUTTON_RELEASE_MASK);
    LCocoaCommandLinkButton* view = new LCocoaCommandLinkButton(area);
    view->SetTag(request.id);
    view->m_title = request.text;
    // The note may be null and is then kept as an empty text.
    view->m_note = request.note ? request.note : "";
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), view);
    g_signal_connect(area, "enter-notify-event", G_CALLBACK(OnCrossing), view);
    g_signal_connect(area, "leave-notify-event", G_CALLBACK(OnCrossing), view);
    g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), view);
    g_signal_connect(area, "button-release-event", G_CALLBACK(OnButton), view);
    gtk_widget_show(area);
    view->SetFrame({request.x, request.y, request.width, request.height});
    return view;
}

void LCocoaCommandLinkButton::Attach(LWindow* window) {
    m_button->Create(window, Tag(), m_title.GetText() ? m_title.GetText() : "", m_note.GetText() ? m_note.GetText() : "");
    // Painted, so nothing tells a screen reader what it is: a button named by its title
    // (without the key mark), its note as the description.
    AtkObject* accessible = gtk_widget_get_accessible(Widget());
    atk_object_set_role(accessible, ATK_ROLE_PUSH_BUTTON);
    // Read back from the button after its Create, because the name wanted here is the title as the
    // button keeps it, not m_title.
    atk_object_set_name(accessible, m_button->GetTitle());
    atk_object_set_description(accessible, m_button->GetNote());
}

void LCocoaCommandLinkButton::Measure(int* width, int* height) const {
    LWindow* window = LCocoaFindOwnerWindow(const_cast<LCocoaCommandLinkButton*>(this));
    int scale = std::max(1, gtk_widget_get_scale_factor(Widget()));
    // Outside a window there is no character cell to ask for, so 8 by 17 pixels stands in.
    float cw = window ? window->GetCharWidthPx() : 8, ch = window ? window->GetCharHeightPx() : 17;
    m_button->Measure(PangoMeasure(Widget(), scale), cw, ch, width, height);
}

// Serves both the enter and the leave signal and tells them apart by the event's type.
int LCocoaCommandLinkButton::OnCrossing(GtkWidget*, void* event, void* self) {
    LCommandLinkButton* button = static_cast<LCocoaCommandLinkButton*>(self)->m_button;
    const GdkEventCrossing* crossing = static_cast<const GdkEventCrossing*>(event);
    if (crossing->type == GDK_ENTER_NOTIFY) button->OnMouseEntered();
    else button->OnMouseExited();
    return FALSE;
}

// Claims every button event, also those it ignores: other buttons, an insensitive widget and the
// extra events of a double click.
int LCocoaCommandLinkButton::OnButton(GtkWidget* widget, void* event, void* self) {
    LCocoaCommandLinkButton* view = static_cast<LCocoaCommandLinkButton*>(self);
    const GdkEventButton* b = static_cast<const GdkEventButton*>(event);
    if (b->button != GDK_BUTTON_PRIMARY || !gtk_widget_is_sensitive(widget)) return TRUE;
    if (b->type == GDK_BUTTON_PRESS) view->m_button->OnLeftMouseDown();
    else if (b->type == GDK_BUTTON_RELEASE) {
        // Leaving the button while pressed is the window system's business under a
        // grab: a release outside counts as having left.
        int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
        // The button must hear of the exit before the release, or it would take the release as one
        // made over it. In a width of 200, x = 199 is inside and x = 200 outside.
        if (b->x < 0 || b->y < 0 || b->x >= w || b->y >= h) view->m_button->OnMouseExited();
        view->m_button->OnLeftMouseUp();
    }
    return TRUE;
}

int LCocoaCommandLinkButton::OnDraw(GtkWidget* widget, void* cr, void* self) {
    LCocoaCommandLinkButton* view = static_cast<LCocoaCommandLinkButton*>(self);
    LCommandLinkButton* button = view->m_button;
    LWindow* window = LCocoaFindOwnerWindow(view);
    // The layout is built from the window's character cell, so nothing is painted before the view
    // lies in a window.
    if (!window) return FALSE;
    cairo_t* c = static_cast<cairo_t*>(cr);
    // The window's cell is in pixels; cairo draws in points here.
    const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
    cairo_save(c);
    // From here one unit is one device pixel: an area 100 points wide at scale 2 has W = 200.
    cairo_scale(c, 1.0 / scale, 1.0 / scale);
    const double W = gtk_widget_get_allocated_width(widget) * scale, H = gtk_widget_get_allocated_height(widget) * scale;
    const double cw = window->GetCharWidthPx(), ch = window->GetCharHeightPx();
    const int r = Round(0.25 * cw);
    // Either state darkens the border and underlines the title, but the background is filled only
    // under the pointer.
    const bool lit = button->IsHover() || button->IsPressed();
    if (button->IsHover()) {
        double grey = button->IsPressed() ? 200.0 / 255 : 225.0 / 255;
        cairo_set_source_rgb(c, grey, grey, grey);
        cairo_rectangle(c, r, r, W - 2 * r, H - 2 * r);
        cairo_fill(c);
    }
    // Border with round corners through pixel centres.
    const double right = W - 1.5, bottom = H - 1.5;
    cairo_new_path(c);
    // The arcs run clockwise from the left edge, and cairo joins each to the one before with a
    // straight line, so the four corners and the closing line make the whole border.
    cairo_arc(c, 0.5 + r, 0.5 + r, r, M_PI, 1.5 * M_PI);
    cairo_arc(c, right - r, 0.5 + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(c, right - r, bottom - r, r, 0, 0.5 * M_PI);
    cairo_arc(c, 0.5 + r, bottom - r, r, 0.5 * M_PI, M_PI);
    cairo_close_path(c);
    double border = lit ? 0.33 : 0.67;
    cairo_set_source_rgb(c, border, border, border);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);

    // With a cell of 8 by 17, r is 2 and both x0 and y0 are 2 + 10 = 12. The bullet is then 10
    // wide and the title starts at 12 + 10 + 10 = 32.
    const int x0 = r + Round(1.25 * cw), y0 = r + Round(0.59 * ch);
    PangoLayout* title = MakeLayout(widget, true, button->GetTitle(), scale);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(title, &tw, &th);
    const int d = Round(1.2 * cw);
    cairo_set_source_rgb(c, 64.0 / 255, 64.0 / 255, 64.0 / 255);
    // Centres the bullet on the title's height; the floor keeps it on whole pixels. With th = 20,
    // d = 10 and y0 = 12 the centre is at 12 + 5 + 5 = 22.
    cairo_arc(c, x0 + d / 2.0, y0 + std::floor((th - d) / 2.0) + d / 2.0, d / 2.0, 0, 2 * M_PI);
    cairo_fill(c);
    const double tx = x0 + Round(1.25 * cw) + d;
    cairo_set_source_rgb(c, 0, 0, 0);
    cairo_move_to(c, tx, y0);
    pango_cairo_show_layout(c, title);
    if (lit) {
        cairo_set_line_width(c, 1);
        // The added half puts the line through pixel centres, so a width of 1 stays sharp.
        cairo_move_to(c, tx, y0 + th + 0.5);
        cairo_line_to(c, tx + tw, y0 + th + 0.5);
        cairo_stroke(c);
    }
    g_object_unref(title);
    PangoLayout* note = MakeLayout(widget, false, button->GetNote(), scale);
    int nw = 0, nh = 0;
    // The note is measured unwrapped first, because NoteWrapWidth works from its natural width.
    pango_layout_get_pixel_size(note, &nw, &nh);
    pango_layout_set_width(note, LCommandLinkButton::NoteWrapWidth(float(nw), float(cw)) * PANGO_SCALE);
    cairo_move_to(c, tx + Round(1.5 * cw), y0 + th + Round(0.59 * ch));
    pango_cairo_show_layout(c, note);
    g_object_unref(note);
    cairo_restore(c);
    return FALSE;
}
