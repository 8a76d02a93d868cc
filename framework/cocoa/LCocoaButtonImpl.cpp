#include "framework/cocoa/LCocoaButtonImpl.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LWindow.h"

namespace {
bool Toggles(GtkWidget* widget) { return GTK_IS_TOGGLE_BUTTON(widget); }

GtkWidget* MakeButton(const LControlRequest& request, GtkWidget* radioGroupMember) {
    switch (request.kind) {
    case LControlKind::CheckBox: return gtk_check_button_new_with_label(request.text);
    case LControlKind::RadioButton:
        return radioGroupMember ? gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(radioGroupMember), request.text)
                                : gtk_radio_button_new_with_label(nullptr, request.text);
    case LControlKind::CheckTypeButton: return gtk_toggle_button_new();
    case LControlKind::HelpButton: return gtk_button_new_with_label("?");
    default: return gtk_button_new();
    }
}
}  // namespace

LCocoaButtonImpl::LCocoaButtonImpl(LControlKind kind, GtkWidget* widget) : LCocoaControlImpl(kind, widget) {
    g_signal_connect(Widget(), "clicked", G_CALLBACK(Clicked), nullptr);
}

LCocoaButtonImpl::LCocoaButtonImpl(const char* utf8Text)
    : LCocoaButtonImpl(LControlKind::PushButton, gtk_button_new_with_label(utf8Text ? utf8Text : "")) {}

LCocoaButtonImpl* LCocoaButtonImpl::Create(const LControlRequest& request, GtkWidget* radioGroupMember) {
    LCocoaButtonImpl* button = new LCocoaButtonImpl(request.kind, MakeButton(request, radioGroupMember));
    button->SetTag(request.id);
    button->m_imagePosition = request.imagePosition;
    GtkWidget* widget = button->Widget();
    if (request.kind == LControlKind::HelpButton) gtk_style_context_add_class(gtk_widget_get_style_context(widget), "circular");
    bool titled = request.kind != LControlKind::HelpButton && request.kind != LControlKind::CheckBox &&
                  request.kind != LControlKind::RadioButton;
    if (titled) {
        if (request.imagePosition != LButtonImagePosition::NoImage) {
            // The image itself comes with the button's image operations.
            GtkWidget* image = gtk_image_new();
            gtk_button_set_image(GTK_BUTTON(widget), image);
            gtk_button_set_always_show_image(GTK_BUTTON(widget), TRUE);
            if (request.imagePosition == LButtonImagePosition::ImageAboveText)
                gtk_button_set_image_position(GTK_BUTTON(widget), GTK_POS_TOP);
        }
        if (request.imagePosition != LButtonImagePosition::ImageOnly && request.text[0])
            gtk_button_set_label(GTK_BUTTON(widget), request.text);
    }
    if (request.textLeftAligned) {
        if (GtkWidget* label = button->Label()) gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    }
    gtk_widget_show(widget);
    button->SetFrame({request.x, request.y, request.width, request.height});
    return button;
}

GtkWidget* LCocoaButtonImpl::Label() const {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(Widget()));
    if (child && GTK_IS_LABEL(child)) return child;
    // A button with an image holds its label in a box.
    if (child && GTK_IS_CONTAINER(child)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(child));
        GtkWidget* label = nullptr;
        for (GList* l = children; l; l = l->next)
            if (GTK_IS_LABEL(l->data)) label = GTK_WIDGET(l->data);
        g_list_free(children);
        return label;
    }
    return nullptr;
}

void LCocoaButtonImpl::SetKeyEquivalent(const char* key) {
    m_keyEquivalent[0] = key ? key[0] : 0;
    if (m_keyEquivalent[0] == '\r') {
        gtk_widget_set_can_default(Widget(), TRUE);
        if (GtkWidget* top = gtk_widget_get_toplevel(Widget()); GTK_IS_WINDOW(top))
            gtk_window_set_default(GTK_WINDOW(top), Widget());
    }
}

int LCocoaButtonImpl::GetState() const {
    if (Toggles(Widget())) return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Widget())) ? 1 : 0;
    return m_state;
}

void LCocoaButtonImpl::SetState(int state) {
    m_state = state;
    if (Toggles(Widget())) {
        // Setting the state is not a click: no command goes out.
        g_signal_handlers_block_by_func(Widget(), reinterpret_cast<void*>(Clicked), nullptr);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Widget()), state == 1);
        g_signal_handlers_unblock_by_func(Widget(), reinterpret_cast<void*>(Clicked), nullptr);
    }
}

void LCocoaButtonImpl::GetText(LStringLongTemplate<char>& out) const {
    out.Empty();
    if (const char* label = gtk_button_get_label(GTK_BUTTON(Widget()))) out = label;
}

void LCocoaButtonImpl::SetText(const char* utf8) {
    LStringLongTemplate<char> valid;
    LMakeValidUtf8(valid, utf8 ? utf8 : "");
    gtk_button_set_label(GTK_BUTTON(Widget()), valid.GetText());
}

void LCocoaButtonImpl::Clicked(GtkWidget* button, void*) {
    LCocoaView* view = LCocoaView::FromWidget(button);
    if (!view || view->Tag() == 0) return;
    // A radio button that was switched off by its neighbour sends nothing.
    if (GTK_IS_RADIO_BUTTON(button) && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button))) return;
    LWindow::LWindowSendCommand(LCocoaFindOwnerWindow(view), view->Tag(), 0);
}

GtkWidget* LCocoaRadioButtonGroupImpl::FirstRadio() const {
    for (LCocoaView* view : Subviews())
        if (GTK_IS_RADIO_BUTTON(view->Widget())) return view->Widget();
    return nullptr;
}
