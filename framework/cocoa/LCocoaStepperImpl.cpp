/*
 * Builds two stacked buttons and turns a click on either into a change of one bounded value. A
 * click goes through Step, which adds or subtracts the increment, clamps through SetDoubleValue
 * and then runs the action, so the action reads the new value.
 */
#include "framework/cocoa/LCocoaStepperImpl.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {
// Two arrows share the field's height: no padding, no minimum size, small icons.
GtkCssProvider* ArrowStyle() {
    // One provider, made on first use and never freed, serves the buttons of every stepper.
    static GtkCssProvider* provider = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(
            css, "button { min-height: 0; min-width: 0; padding: 0; border-radius: 2px; }", -1, nullptr);
        return css;
    }();
    return provider;
}
}  // namespace

LCocoaStepperImpl::LCocoaStepperImpl() : LCocoaView(LCocoaViewKind::Plain, gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)) {
    GtkWidget* box = Widget();
    gtk_box_set_homogeneous(GTK_BOX(box), TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(box), "updown-arrows");
    for (bool up : {true, false}) {
        GtkWidget* button = gtk_button_new();
        GtkWidget* image = gtk_image_new_from_icon_name(up ? "pan-up-symbolic" : "pan-down-symbolic", GTK_ICON_SIZE_MENU);
        gtk_image_set_pixel_size(GTK_IMAGE(image), 8);
        gtk_container_add(GTK_CONTAINER(button), image);
        gtk_style_context_add_provider(gtk_widget_get_style_context(button), GTK_STYLE_PROVIDER(ArrowStyle()),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        gtk_widget_set_focus_on_click(button, FALSE);
        gtk_widget_set_can_focus(button, FALSE);
        g_signal_connect(button, "clicked", G_CALLBACK(OnClicked), this);
        gtk_box_pack_start(GTK_BOX(box), button, TRUE, TRUE, 0);
        if (up) m_up = button;
    }
    gtk_widget_show_all(box);
}

void LCocoaStepperImpl::SetDoubleValue(double value) {
    // The inner max covers a maximum below the minimum: the range then shrinks to the minimum
    // alone. With 0..100, 130 becomes 100 and -5 becomes 0.
    m_value = std::max(m_minimum, std::min(value, std::max(m_minimum, m_maximum)));
}

void LCocoaStepperImpl::Step(bool up) {
    SetDoubleValue(m_value + (up ? m_increment : -m_increment));
    // The action runs even at a limit, where the value stays the same.
    if (m_action) m_action();
}

void LCocoaStepperImpl::OnClicked(GtkWidget* button, void* self) {
    auto* stepper = static_cast<LCocoaStepperImpl*>(self);
    stepper->Step(button == stepper->m_up);
}
