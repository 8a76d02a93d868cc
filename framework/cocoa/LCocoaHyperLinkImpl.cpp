/*
 * Builds the link from an event box, which takes the mouse events and the cursor, around a label
 * that shows the text. Create connects the box's signals: OnPress arms the link, and OnRelease
 * disarms it and calls Click if the pointer is still inside. Changes of text and of colour both
 * end in UpdateText, which rebuilds the label's attributes from the stored colour and underline
 * flag.
 */
#include "framework/cocoa/LCocoaHyperLinkImpl.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LLog.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LWindow.h"

// The box is the control's widget. m_label is a borrowed pointer: the box owns the label as its
// child.
LCocoaHyperLinkImpl::LCocoaHyperLinkImpl(GtkWidget* box, GtkWidget* label)
    : LCocoaControlImpl(LControlKind::HyperLink, box), m_label(label) {}

LCocoaHyperLinkImpl* LCocoaHyperLinkImpl::Create(const LControlRequest& request) {
    GtkWidget* box = gtk_event_box_new();
    // A GtkLabel has no GdkWindow of its own, so the box's visible one receives the clicks and
    // carries the cursor.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), TRUE);
    gtk_widget_set_app_paintable(box, FALSE);
    GtkWidget* label = gtk_label_new("");
    int alignment = request.staticStyle.alignment;
    // Alignment 1 centres the text and 2 puts it at the right; every other value falls back to the
    // left.
    gtk_label_set_xalign(GTK_LABEL(label), alignment == 1 ? 0.5f : alignment == 2 ? 1.0f : 0.0f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    gtk_container_add(GTK_CONTAINER(box), label);
    gtk_widget_show(label);
    LCocoaHyperLinkImpl* link = new LCocoaHyperLinkImpl(box, label);
    link->SetTag(request.id);
    // Must be set before SetText, whose call to UpdateText reads it; a later value would not show
    // until the next change of text or colour.
    link->m_underline = request.underline;
    gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(box, "button-press-event", G_CALLBACK(OnPress), link);
    g_signal_connect(box, "button-release-event", G_CALLBACK(OnRelease), link);
    g_signal_connect(box, "realize", G_CALLBACK(OnRealize), link);
    link->SetText(request.text);
    link->SetURL(request.url);
    gtk_widget_show(box);
    link->SetFrame({request.x, request.y, request.width, request.height});
    return link;
}

void LCocoaHyperLinkImpl::OnRealize(GtkWidget* widget, void* self) {
    static_cast<LCocoaHyperLinkImpl*>(self)->UpdateCursor();
}

// Before the box is realized there is no GdkWindow to set a cursor on, so the call does nothing
// and OnRealize repeats it.
void LCocoaHyperLinkImpl::UpdateCursor() {
    GdkWindow* window = gtk_widget_get_window(Widget());
    if (!window) return;
    GdkCursor* hand = IsEnabled() ? gdk_cursor_new_from_name(gtk_widget_get_display(Widget()), "pointer") : nullptr;
    // A null cursor makes the window use its parent's. GDK takes its own reference to the hand, so
    // ours is dropped afterwards.
    gdk_window_set_cursor(window, hand);
    if (hand) g_object_unref(hand);
}

void LCocoaHyperLinkImpl::SetEnabled(bool enabled) {
    // Setting the state the link already has leaves a colour set by the program alone.
    if (enabled != IsEnabled()) {
        if (enabled)
            SetColor(0, 0, 238.0 / 255.0);
        else
            SetColor(160.0 / 255.0, 160.0 / 255.0, 160.0 / 255.0);
    }
    LCocoaControlImpl::SetEnabled(enabled);
    // Comes after the base call because it reads IsEnabled() for the new state.
    UpdateCursor();
}

void LCocoaHyperLinkImpl::GetText(LStringLongTemplate<char>& out) const { out = gtk_label_get_text(GTK_LABEL(m_label)); }

void LCocoaHyperLinkImpl::SetText(const char* utf8) {
    LStringLongTemplate<char> valid;
    // GTK labels need valid UTF-8, so the text is repaired first and GetText may return something
    // other than what was passed in. Null counts as empty.
    LMakeValidUtf8(valid, utf8 ? utf8 : "");
    gtk_label_set_text(GTK_LABEL(m_label), valid.GetText() ? valid.GetText() : "");
    // The box takes the clicks: a screen reader meets it as a link with the text.
    AtkObject* accessible = gtk_widget_get_accessible(Widget());
    atk_object_set_role(accessible, ATK_ROLE_LINK);
    atk_object_set_name(accessible, gtk_label_get_text(GTK_LABEL(m_label)));
    UpdateText();
}

void LCocoaHyperLinkImpl::SetURL(const char* text) {
    // Emptied first, so null, empty or rejected text also removes an earlier address, and a click
    // then sends the command.
    m_url.Empty();
    if (!text || !*text) return;
    LLongString url;
    if (LUrlFromText(text, url)) m_url = url.GetText();
}

void LCocoaHyperLinkImpl::SetColor(double red, double green, double blue) {
    m_red = red;
    m_green = green;
    m_blue = blue;
    UpdateText();
}

// All three pointers are written without a check, so none may be null.
void LCocoaHyperLinkImpl::GetColor(double* red, double* green, double* blue) const {
    *red = m_red;
    *green = m_green;
    *blue = m_blue;
}

void LCocoaHyperLinkImpl::UpdateText() {
    PangoAttrList* attributes = pango_attr_list_new();
    // Pango takes 16-bit channels: the default blue 238/255 becomes 61166, with 0.5 added for
    // rounding. Channels must lie in 0 to 1 to fit. The list takes ownership of each inserted
    // attribute.
    pango_attr_list_insert(attributes, pango_attr_foreground_new(guint16(m_red * 65535 + 0.5),
                                                                 guint16(m_green * 65535 + 0.5),
                                                                 guint16(m_blue * 65535 + 0.5)));
    if (m_underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    gtk_label_set_attributes(GTK_LABEL(m_label), attributes);
    // The label holds its own reference to the list.
    pango_attr_list_unref(attributes);
}

void LCocoaHyperLinkImpl::Click() {
    if (!gtk_widget_is_sensitive(Widget())) return;
    if (!m_url.IsEmpty()) {
        // The desktop reports nothing back; a failure to start the opener is logged.
        if (!LOpenUrlActivateApplication(m_url.GetText())) LLogFormat("Could not open the link address %s", m_url.GetText());
        return;
    }
    LWindow::LWindowSendCommand(LCocoaFindOwnerWindow(this), Tag(), 0);
}

int LCocoaHyperLinkImpl::OnPress(GtkWidget*, void* event, void* self) {
    const GdkEventButton* press = static_cast<const GdkEventButton*>(event);
    LCocoaHyperLinkImpl* link = static_cast<LCocoaHyperLinkImpl*>(self);
    // For a double click GTK sends an extra GDK_2BUTTON_PRESS after the ordinary second press; it
    // is swallowed here, as are the other buttons.
    if (press->type != GDK_BUTTON_PRESS || press->button != GDK_BUTTON_PRIMARY) return TRUE;
    // Editing elsewhere ends even when the link is disabled.
    if (LWindow* window = LCocoaFindOwnerWindow(link)) window->LoseEditControlFocus();
    link->m_pressed = true;
    return TRUE;
}

int LCocoaHyperLinkImpl::OnRelease(GtkWidget* widget, void* event, void* self) {
    LCocoaHyperLinkImpl* link = static_cast<LCocoaHyperLinkImpl*>(self);
    const GdkEventButton* release = static_cast<const GdkEventButton*>(event);
    bool wasPressed = link->m_pressed;
    // Any button's release disarms the link, so letting go of the right button while the left is
    // held cancels the click.
    link->m_pressed = false;
    if (!wasPressed || release->button != GDK_BUTTON_PRIMARY) return TRUE;
    int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    // The pointer grab during a press delivers the release even outside the box, hence the bounds
    // test: in a box 100 wide, x = 99 clicks and x = 100 does not.
    if (release->x >= 0 && release->y >= 0 && release->x < w && release->y < h) link->Click();
    return TRUE;
}
