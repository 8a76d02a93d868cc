#include "framework/cocoa/LCocoaMessageBox.h"

#include <gtk/gtk.h>

#include <vector>

#include "framework/cocoa/LCocoaKeyHandOver.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/core/LLeakCheckPause.h"
#include "framework/core/LMainLoop.h"
#include "framework/gui/LMessageBox.h"

namespace {

std::vector<GtkWindow*> g_open;  // nested boxes, innermost last

GtkMessageType TypeOf(int style) {
    switch (style) {
    case kMessageBoxWarning: return GTK_MESSAGE_WARNING;
    case kMessageBoxCritical: return GTK_MESSAGE_ERROR;
    default: return GTK_MESSAGE_INFO;
    }
}

// GTK no longer draws the message type's picture itself: the box shows the style's
// icon (information, warning, stop) beside its texts, as the style asks.
const char* IconNameOf(int style) {
    switch (style) {
    case kMessageBoxWarning: return "dialog-warning";
    case kMessageBoxCritical: return "dialog-error";
    default: return "dialog-information";
    }
}

void ShowStyleIcon(GtkWidget* dialog, int style) {
    GtkWidget* texts = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    GtkWidget* row = texts ? gtk_widget_get_parent(texts) : nullptr;
    if (!row || !GTK_IS_BOX(row)) return;
    GtkWidget* image = gtk_image_new_from_icon_name(IconNameOf(style), GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(image, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(row), image, 0);
    gtk_widget_show(image);
}

// The platform's alerts: the texts stand clear of the edges, and each button is as wide
// as its caption needs (at least a standard width) at the right, not stretched over
// the whole width.
const char kAlertButtonStyle[] = "button { padding: 3px 14px; min-width: 56px; min-height: 18px; }";
const int kAlertEdge = 16;
// The dialog keeps the gap between its buttons to its own style (4 pixels): a margin
// before each button makes it 12.
const int kAlertButtonMargin = 8;

void LayOutLikeAnAlert(GtkWidget* dialog) {
    GtkWidget* texts = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    if (GtkWidget* row = texts ? gtk_widget_get_parent(texts) : nullptr) {
        gtk_widget_set_margin_start(row, kAlertEdge);
        gtk_widget_set_margin_end(row, kAlertEdge);
        gtk_widget_set_margin_top(row, kAlertEdge);
        gtk_widget_set_margin_bottom(row, 0);
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* area = gtk_dialog_get_action_area(GTK_DIALOG(dialog));
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!area || !GTK_IS_BUTTON_BOX(area)) return;
    // The dialog's own gap above the buttons would add to the edge.
    gtk_box_set_spacing(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), 0);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(area), GTK_BUTTONBOX_END);
    gtk_widget_set_margin_start(area, kAlertEdge - kAlertButtonMargin);
    gtk_widget_set_margin_end(area, kAlertEdge);
    gtk_widget_set_margin_top(area, kAlertEdge);
    gtk_widget_set_margin_bottom(area, kAlertEdge);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kAlertButtonStyle, -1, nullptr);
    GList* buttons = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList* b = buttons; b; b = b->next) {
        gtk_button_box_set_child_non_homogeneous(GTK_BUTTON_BOX(area), GTK_WIDGET(b->data), TRUE);
        gtk_widget_set_margin_start(GTK_WIDGET(b->data), kAlertButtonMargin);
        gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(b->data)), GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    }
    g_list_free(buttons);
    g_object_unref(provider);
}

struct Run {
    int response = GTK_RESPONSE_NONE;
    bool done = false;
};

void OnResponse(GtkDialog*, int response, gpointer data) {
    Run* run = static_cast<Run*>(data);
    run->response = response;
    run->done = true;
}

}  // namespace

GtkWindow* LCocoaCurrentMessageBox() { return g_open.empty() ? nullptr : g_open.back(); }

int LCocoaRunMessageBox(LMessageBox& box, GtkWindow* parent) {
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, TypeOf(box.style), GTK_BUTTONS_NONE, "%s",
                                               box.heading);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", box.detailText.GetText());
    ShowStyleIcon(dialog, box.style);
    // The action area lines buttons up from the left towards the right edge: the third
    // leftmost, then the second, then the first (the default) at the right.
    if (box.button3[0]) gtk_dialog_add_button(GTK_DIALOG(dialog), box.button3, 3);
    if (box.button2[0]) gtk_dialog_add_button(GTK_DIALOG(dialog), box.button2, 2);
    gtk_dialog_add_button(GTK_DIALOG(dialog), box.button1, 1);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
    GtkWidget* check = nullptr;
    if (box.showCheckBox) {
        check = gtk_check_button_new_with_label(box.checkBoxText);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), box.checkBoxState);
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
        gtk_box_pack_start(GTK_BOX(area), check, FALSE, FALSE, 0);
        gtk_widget_show(check);
    }
    if (box.title[0]) gtk_window_set_title(GTK_WINDOW(dialog), box.title);
    LayOutLikeAnAlert(dialog);
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

    Run run;
    g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &run);
    // Escape and the close box answer through "response"; the box itself stays until
    // its check box has been read.
    g_signal_connect(dialog, "delete-event", G_CALLBACK(gtk_true), nullptr);
    g_open.push_back(GTK_WINDOW(dialog));
    LCocoaTooltipImpl::HideAllForModalRun();
    {
        // The style's icon is loaded from the theme as the box is sized: GIO's type
        // guessing keeps caches of its own for the process.
        LLeakCheckPause iconLeaks;
        gtk_widget_show(dialog);
    }
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), 1));
    // The one main loop runs nested until the box is answered, so timers and posted
    // work go on meanwhile.
    while (!run.done) LMainLoopIterate(true);
    g_open.pop_back();
    box.checkBoxState = check && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check));
    LCocoaHandKeysToOwner(GTK_WINDOW(dialog));
    gtk_widget_destroy(dialog);
    return run.response == 1 || run.response == 3 ? run.response : 2;
}
