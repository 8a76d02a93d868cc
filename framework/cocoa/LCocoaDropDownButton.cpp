/*
 * Paints a toolbar button on a GTK drawing area and tracks the mouse over it. SetIconID prepares
 * three surfaces, and Draw picks one from the widget's sensitivity and the pressed state. A press
 * sets m_tracking, m_clicked and m_arrowClicked; motion and crossing events then move m_clicked
 * with the pointer, and the release ends the tracking and runs the action. Draw and the hit test
 * derive the left edge of the split layout from the same formula, so both must change together.
 */
#include "framework/cocoa/LCocoaDropDownButton.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "framework/cocoa/LCocoaImageControlImpl.h"
#include "framework/platform/LGuiIcon.h"

namespace {
// The widget carries a pointer to its button under this key. The destructor clears it, so
// FromWidget gives null rather than a dead button when someone else still holds the widget.
const char kButtonKey[] = "orvanta-drop-down-button";

// A copy of the icon with colour laid over its opaque parts only.
cairo_surface_t* Tinted(cairo_surface_t* source, double grey, double alpha) {
    if (!source) return nullptr;
    int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(source, &sx, &sy);
    // Width and height are pixels, while drawing is in units after the device scale is copied. At
    // scale 2 a 64-pixel surface measures 32 units, which is why the rectangle below is 32 by 32.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_set_device_scale(copy, sx, sy);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    // ATOP keeps the alpha of what is already painted, so transparent pixels around the icon stay
    // transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, grey, grey, grey, alpha);
    cairo_rectangle(cr, 0, 0, 32, 32);
    cairo_fill(cr);
    cairo_destroy(cr);
    return copy;
}

void Triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    cairo_fill(cr);
}
}  // namespace

LCocoaDropDownButton::LCocoaDropDownButton(double width, double height, int type) : m_wholeType(type == 1) {
    m_widget = gtk_drawing_area_new();
    // Takes a reference of our own, so the widget outlives its removal from a container until the
    // destructor gives the reference back.
    g_object_ref_sink(m_widget);
    gtk_widget_set_size_request(m_widget, int(width), int(height));
    gtk_widget_add_events(m_widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                        GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    g_object_set_data(G_OBJECT(m_widget), kButtonKey, this);
    g_signal_connect(m_widget, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(m_widget, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(m_widget, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(m_widget, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(m_widget, "enter-notify-event", G_CALLBACK(OnCrossing), this);
    g_signal_connect(m_widget, "leave-notify-event", G_CALLBACK(OnCrossing), this);
    g_signal_connect(m_widget, "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
    UpdateColors();
}

LCocoaDropDownButton::~LCocoaDropDownButton() {
    // Another reference may keep the widget alive after this, so the handlers that carry this
    // object must be gone first.
    g_signal_handlers_disconnect_by_data(m_widget, this);
    g_object_set_data(G_OBJECT(m_widget), kButtonKey, nullptr);
    g_object_unref(m_widget);
    ReleaseImages();
}

LCocoaDropDownButton* LCocoaDropDownButton::FromWidget(GtkWidget* widget) {
    return widget ? static_cast<LCocoaDropDownButton*>(g_object_get_data(G_OBJECT(widget), kButtonKey)) : nullptr;
}

void LCocoaDropDownButton::UpdateColors() {
    m_crStart = 160 / 255.0;
    m_crEnd = 210 / 255.0;
    m_crBorder = 130 / 255.0;
    m_crArrow = 25 / 255.0;
    m_crBorderDisabled = 130 / 255.0;
    m_crArrowDisabled = 25 / 255.0;
    m_disabledAlpha = 0.55;
}

void LCocoaDropDownButton::ReleaseImages() {
    for (cairo_surface_t** image : {&m_imgNormal, &m_imgHighlighted, &m_imgDisabled}) {
        if (*image) cairo_surface_destroy(*image);
        *image = nullptr;
    }
}

void LCocoaDropDownButton::SetIconID(int id) {
    m_iconId = id;
    // The old images go before the load: if the id cannot be loaded, the button shows its arrow
    // without an icon.
    ReleaseImages();
    LGuiIcon icon;
    if (icon.LoadById(id)) {
        int scale = std::max(1, gtk_widget_get_scale_factor(m_widget));
        m_imgNormal = LCocoaImageSurfaceAtSize(icon.image, 32, 32, scale);
        m_imgHighlighted = Tinted(m_imgNormal, 0, 0.3);
        m_imgDisabled = Tinted(m_imgNormal, 220 / 255.0, 0.55);
    }
    gtk_widget_queue_draw(m_widget);
}

int LCocoaDropDownButton::ArrowPartLeft() const {
    // A 49-unit layout centred in the widget, with the arrow part 36 units in. A width of 49 gives
    // 36; a width of 60 gives int(5.5) + 36 = 41.
    return int((gtk_widget_get_allocated_width(m_widget) - 49) * 0.5) + 36;
}

bool LCocoaDropDownButton::Inside(double x, double y) const {
    return x >= 0 && y >= 0 && x < gtk_widget_get_allocated_width(m_widget) &&
           y < gtk_widget_get_allocated_height(m_widget);
}

void LCocoaDropDownButton::Draw(cairo_t* cr) {
    const bool enabled = gtk_widget_is_sensitive(m_widget);
    const bool pressed = enabled && m_clicked;
    const double width = gtk_widget_get_allocated_width(m_widget);
    const double height = gtk_widget_get_allocated_height(m_widget);
    auto fillGradient = [&](double x, double y, double w, double h) {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgb(gradient, 0, m_crStart, m_crStart, m_crStart);
        cairo_pattern_add_color_stop_rgb(gradient, 1, m_crEnd, m_crEnd, m_crEnd);
        cairo_rectangle(cr, x, y, w, h);
        cairo_set_source(cr, gradient);
        cairo_fill(cr);
        cairo_pattern_destroy(gradient);
        // The half-unit inset puts a 1-unit line on whole pixels at scale 1, so the border stays
        // sharp and inside the filled area.
        cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
        cairo_set_source_rgb(cr, m_crBorder, m_crBorder, m_crBorder);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
    auto drawImage = [&](cairo_surface_t* image, double x, double y) {
        if (!image) return;
        cairo_set_source_surface(cr, image, x, y);
        cairo_rectangle(cr, x, y, 32, 32);
        cairo_fill(cr);
    };
    cairo_surface_t* image = enabled ? m_imgNormal : m_imgDisabled;
    const double arrow = enabled ? m_crArrow : m_crArrowDisabled;
    const double arrowAlpha = enabled ? 1 : m_disabledAlpha;
    if (m_wholeType) {
        const double x0 = int((width - 50) / 2);
        if (pressed) {
            fillGradient(x0, 0, 50, height - 3);
            image = m_imgHighlighted;
        }
        drawImage(image, x0 + 3, 3);
        cairo_set_source_rgba(cr, arrow, arrow, arrow, arrowAlpha);
        Triangle(cr, x0 + 38, 11, x0 + 46, 11, x0 + 42, 15);
        return;
    }
    const double x0 = int((width - 49) / 2);
    // A pressed arrow part gets the gradient and leaves the icon normal. A pressed icon part gets
    // the highlighted image and keeps the dividing line.
    if (pressed && m_arrowClicked) fillGradient(x0 + 38, 4, 12, 30);
    if (!(pressed && m_arrowClicked)) {
        const double border = enabled ? m_crBorder : m_crBorderDisabled;
        cairo_set_source_rgba(cr, border, border, border, enabled ? 1 : m_disabledAlpha);
        cairo_set_line_width(cr, 1);
        // The line lies just inside the part that ArrowPartLeft reports: for a width of 60, x0 is
        // 5, the line is at 41.5 and the arrow part starts at 41.
        cairo_move_to(cr, x0 + 36.5, 4);
        cairo_line_to(cr, x0 + 36.5, 33);
        cairo_stroke(cr);
        if (pressed) image = m_imgHighlighted;
    }
    drawImage(image, x0, 3);
    cairo_set_source_rgba(cr, arrow, arrow, arrow, arrowAlpha);
    Triangle(cr, x0 + 40, 27, x0 + 48, 27, x0 + 44, 31);
}

int LCocoaDropDownButton::OnDraw(GtkWidget*, cairo_t* cr, void* self) {
    static_cast<LCocoaDropDownButton*>(self)->Draw(cr);
    return FALSE;
}

int LCocoaDropDownButton::OnButtonPress(GtkWidget* widget, void* e, void* self) {
    auto* button = static_cast<LCocoaDropDownButton*>(self);
    auto* event = static_cast<GdkEventButton*>(e);
    // GTK sends an extra GDK_2BUTTON_PRESS on a double click; it is swallowed here, because the
    // second plain press has already started the tracking.
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS || !gtk_widget_is_sensitive(widget)) return TRUE;
    button->m_tracking = true;
    button->m_clicked = true;
    // Settled once at the press: sliding from the icon part to the arrow part later does not
    // change which part was clicked.
    button->m_arrowClicked = button->m_wholeType || int(event->x) >= button->ArrowPartLeft();
    gtk_widget_queue_draw(widget);
    return TRUE;
}

int LCocoaDropDownButton::OnButtonRelease(GtkWidget* widget, void* e, void* self) {
    auto* button = static_cast<LCocoaDropDownButton*>(self);
    auto* event = static_cast<GdkEventButton*>(e);
    if (event->button != 1 || !button->m_tracking) return TRUE;
    // The pressed state is cleared before the action runs, so a menu opened by it does not leave
    // the button drawn as pressed. m_arrowClicked is kept, because the action may ask
    // IsSplitTypeArrowClicked which part was hit.
    button->m_tracking = false;
    button->m_clicked = false;
    gtk_widget_queue_draw(widget);
    if (button->Inside(event->x, event->y) && gtk_widget_is_sensitive(widget) && button->m_action)
        button->m_action(button);
    return TRUE;
}

int LCocoaDropDownButton::OnMotion(GtkWidget* widget, void* e, void* self) {
    auto* button = static_cast<LCocoaDropDownButton*>(self);
    auto* event = static_cast<GdkEventMotion*>(e);
    if (!button->m_tracking) return FALSE;
    bool inside = button->Inside(event->x, event->y);
    // Redraws only when the pointer crosses the edge, not on each motion event. Dragging out shows
    // the button released, and dragging back in shows it pressed again.
    if (inside != button->m_clicked) {
        button->m_clicked = inside;
        gtk_widget_queue_draw(widget);
    }
    return TRUE;
}

int LCocoaDropDownButton::OnCrossing(GtkWidget* widget, void* e, void* self) {
    auto* button = static_cast<LCocoaDropDownButton*>(self);
    auto* event = static_cast<GdkEventCrossing*>(e);
    // Without a press, entering and leaving change nothing: the button has no hover look.
    if (!button->m_tracking) return FALSE;
    button->m_clicked = event->type == GDK_ENTER_NOTIFY;
    gtk_widget_queue_draw(widget);
    return TRUE;
}

void LCocoaDropDownButton::OnScaleChanged(GtkWidget*, void*, void* self) {
    auto* button = static_cast<LCocoaDropDownButton*>(self);
    // The surfaces were made for the old scale factor, so the icon is loaded again. An id of 0
    // means no icon was set.
    if (button->m_iconId) button->SetIconID(button->m_iconId);
}
