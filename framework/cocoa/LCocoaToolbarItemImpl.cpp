/*
 * Builds the GTK widgets of one toolbar item and turns their signals into calls of the toolbar's
 * HandleItemClick. Clicks on the button pass false for ownCommand, clicks on the label or the
 * overflow menu item pass true, and the toolbar picks the command from that. The handlers carry a
 * raw pointer to the item, so the destructor disconnects them before it takes the widgets apart. A
 * flexible space leaves the constructor early with only its tool item, which is why later methods
 * allow for a null button, label or view.
 */
#include "framework/cocoa/LCocoaToolbarItemImpl.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "framework/cocoa/LCocoaDropDownButton.h"
#include "framework/cocoa/LCocoaImageControlImpl.h"
#include "framework/cocoa/LCocoaToolbarCheckItem.h"
#include "framework/cocoa/LCocoaToolbarImpl.h"
#include "framework/platform/LGuiIcon.h"

namespace {
// The system label font at 11 points.
void UseLabelFont(GtkWidget* label) {
    PangoAttrList* attrs = pango_attr_list_new();
    // Pango counts font sizes in 1/1024 points, so 11 points are 11264. The list takes over the
    // attribute.
    pango_attr_list_insert(attrs, pango_attr_size_new(11 * PANGO_SCALE));
    gtk_label_set_attributes(GTK_LABEL(label), attrs);
    pango_attr_list_unref(attrs);
}

// Measures the text in pixels on a fresh layout, since the label itself already has a size request
// that would hide the natural width. The label's attributes are copied over, or the width would be
// that of the theme's font size.
int TextWidth(GtkWidget* label, const char* text) {
    PangoLayout* layout = gtk_widget_create_pango_layout(label, text);
    pango_layout_set_attributes(layout, gtk_label_get_attributes(GTK_LABEL(label)));
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
}
}  // namespace

// item is kept, not copied, and SetItemString reads its kind again, so the table entry has to
// outlive this object.
LCocoaToolbarItemImpl::LCocoaToolbarItemImpl(const LToolBarItem* item, const std::string& identifier,
                                             LCocoaToolbarImpl* toolbar)
    : m_item(item), m_identifier(identifier), m_toolbar(toolbar) {
    const uint8_t kind = item->kind;
    if (kind == kToolBarItemFlexibleSpace) {
        GtkToolItem* space = gtk_separator_tool_item_new();
        gtk_separator_tool_item_set_draw(GTK_SEPARATOR_TOOL_ITEM(space), FALSE);
        // Takes up the spare width, which pushes the items after it to the far end.
        gtk_tool_item_set_expand(space, TRUE);
        // The item's own reference keeps the widget valid after it has left the toolbar.
        m_toolItem = GTK_TOOL_ITEM(g_object_ref_sink(space));
        gtk_widget_show(GTK_WIDGET(m_toolItem));
        m_commandId = item->command;
        return;
    }
    m_dropDownWhole = LToolBarIsWholeDropDown(kind);
    m_dropDownKind = m_dropDownWhole || LToolBarIsSplitDropDown(kind);
    m_width = LToolBarButtonWidth(kind);
    if (m_dropDownKind) {
        m_dropDown = std::make_unique<LCocoaDropDownButton>(m_width, kToolBarButtonHeight, m_dropDownWhole ? 1 : 0);
        m_dropDown->UpdateColors();
        m_dropDown->SetAction([this](LCocoaDropDownButton*) { m_toolbar->HandleItemClick(this, false); });
        m_button = m_dropDown->Widget();
    } else {
        // Selectable kinds get a toggle button so that SetOn can show them pressed in.
        m_button = LToolBarIsSelectable(kind) ? gtk_toggle_button_new() : gtk_button_new();
        gtk_button_set_relief(GTK_BUTTON(m_button), GTK_RELIEF_NONE);
        // A click must not take the keyboard focus from the view the user works in.
        gtk_widget_set_focus_on_click(m_button, FALSE);
        m_image = gtk_image_new();
        gtk_container_add(GTK_CONTAINER(m_button), m_image);
        g_signal_connect(m_button, "clicked", G_CALLBACK(OnClicked), this);
    }
    gtk_widget_set_size_request(m_button, m_width, kToolBarButtonHeight);

    m_view = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    if (LToolBarIsCheckItem(kind)) LCocoaToolbarCheckItem::Attach(m_view);
    m_label = gtk_label_new("");
    UseLabelFont(m_label);
    gtk_label_set_justify(GTK_LABEL(m_label), GTK_JUSTIFY_CENTER);
    gtk_label_set_xalign(GTK_LABEL(m_label), 0.5f);
    gtk_widget_set_size_request(m_label, m_width, kToolBarLabelHeight);
    m_labelBox = gtk_event_box_new();
    // The event box gets an input-only window: it catches clicks, yet the check item's background
    // still shows through behind the label.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(m_labelBox), FALSE);
    gtk_widget_add_events(m_labelBox, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    gtk_container_add(GTK_CONTAINER(m_labelBox), m_label);
    g_signal_connect(m_labelBox, "button-press-event", G_CALLBACK(OnLabelButton), this);
    g_signal_connect(m_labelBox, "button-release-event", G_CALLBACK(OnLabelButton), this);
    gtk_box_pack_start(GTK_BOX(m_view), m_button, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(m_view), m_labelBox, FALSE, FALSE, 0);

    GtkToolItem* toolItem = gtk_tool_item_new();
    m_toolItem = GTK_TOOL_ITEM(g_object_ref_sink(toolItem));
    gtk_container_add(GTK_CONTAINER(m_toolItem), m_view);
    g_signal_connect(m_toolItem, "create-menu-proxy", G_CALLBACK(OnCreateMenuProxy), this);
    gtk_widget_show_all(GTK_WIDGET(m_toolItem));

    SetIconID(item->iconId);
    // Sizes the button, label and view together, so it can only run once they exist.
    SetItemString(item->label ? item->label : "");
    SetToolTip(item->tooltip);
    m_commandId = item->command;
}

LCocoaToolbarItemImpl::~LCocoaToolbarItemImpl() {
    // A drop-down's button has no handler connected here; its action is cleared below instead.
    if (m_button && !m_dropDown) g_signal_handlers_disconnect_by_data(m_button, this);
    if (m_labelBox) g_signal_handlers_disconnect_by_data(m_labelBox, this);
    // The drop-down object is freed after this body, later than its widget is destroyed. With no
    // action set it can't call into a half-destroyed item.
    if (m_dropDown) m_dropDown->SetAction(nullptr);
    g_signal_handlers_disconnect_by_data(m_toolItem, this);
    if (m_menuItem) {
        // GTK may still hold the menu item in an open overflow menu, where it could be activated
        // later.
        g_signal_handlers_disconnect_by_data(m_menuItem, this);
        g_object_unref(m_menuItem);
    }
    GtkWidget* widget = GTK_WIDGET(m_toolItem);
    // The reference taken in the constructor carries the widget through removal and destruction up
    // to the unref.
    if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_container_remove(GTK_CONTAINER(parent), widget);
    gtk_widget_destroy(widget);
    g_object_unref(m_toolItem);
}

void LCocoaToolbarItemImpl::SetEnabled(bool enabled) {
    // Kept besides GTK's sensitivity because HandleItemClick tests it for clicks from any source.
    m_enabled = enabled;
    gtk_widget_set_sensitive(GTK_WIDGET(m_toolItem), enabled);
    if (m_button) gtk_widget_queue_draw(m_button);
}

void LCocoaToolbarItemImpl::SetIconID(int id) {
    if (id == 0 || !m_button) return;
    m_iconId = id;
    if (m_dropDown) {
        m_dropDown->SetIconID(id);
        return;
    }
    // A missing icon leaves the button without image.
    LGuiIcon icon;
    cairo_surface_t* surface = nullptr;
    if (icon.LoadById(id)) {
        int w = 0, h = 0;
        icon.image.GetSize(w, h);
        surface = LCocoaImageSurfaceAtSize(icon.image, w, h, std::max(1, gtk_widget_get_scale_factor(m_button)));
    }
    // A null surface clears the picture set before. The image takes its own reference, so ours is
    // dropped next.
    gtk_image_set_from_surface(GTK_IMAGE(m_image), surface);
    if (surface) cairo_surface_destroy(surface);
}

void LCocoaToolbarItemImpl::SetItemString(const char* text) {
    m_itemString = text ? text : "";
    if (!m_label) return;
    gtk_label_set_text(GTK_LABEL(m_label), m_itemString.c_str());
    // The kind's width is the lower limit: with 48, a caption of 30 pixels gives 38 and stays at
    // 48, one of 50 gives 58. Starting from the kind's width and not from m_width lets the item
    // shrink again for a shorter caption.
    m_width = std::max(LToolBarButtonWidth(m_item->kind), TextWidth(m_label, m_itemString.c_str()) + 8);
    gtk_widget_set_size_request(m_button, m_width, kToolBarButtonHeight);
    gtk_widget_set_size_request(m_label, m_width, kToolBarLabelHeight);
    gtk_widget_set_size_request(m_view, m_width, kToolBarButtonHeight + kToolBarLabelHeight);
    // The menu item is made once and reused, so a new caption has to be passed on to it.
    if (m_menuItem) gtk_menu_item_set_label(GTK_MENU_ITEM(m_menuItem), m_itemString.c_str());
    // The button shows only a picture: a screen reader says the caption.
    atk_object_set_name(gtk_widget_get_accessible(m_button), m_itemString.c_str());
}

void LCocoaToolbarItemImpl::SetToolTip(const char* text) {
    // Null removes the tool tip, and an empty text is treated the same way.
    gtk_widget_set_tooltip_text(GTK_WIDGET(m_toolItem), text && *text ? text : nullptr);
}

void LCocoaToolbarItemImpl::SetOn(bool on) {
    m_on = on;
    if (m_button && GTK_IS_TOGGLE_BUTTON(m_button)) {
        // Setting the active state emits "clicked", just as a user's click does. Unblocked, a
        // selection made from code would send the item's command.
        g_signal_handlers_block_by_func(m_button, reinterpret_cast<gpointer>(OnClicked), this);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(m_button), on);
        g_signal_handlers_unblock_by_func(m_button, reinterpret_cast<gpointer>(OnClicked), this);
    }
    // Does nothing for a null view or one that isn't a check item.
    LCocoaToolbarCheckItem::SetOn(m_view, on);
}

void LCocoaToolbarItemImpl::OnClicked(GtkWidget*, void* self) {
    auto* item = static_cast<LCocoaToolbarItemImpl*>(self);
    item->m_toolbar->HandleItemClick(item, false);
}

int LCocoaToolbarItemImpl::OnLabelButton(GtkWidget* box, void* event, void* self) {
    auto* item = static_cast<LCocoaToolbarItemImpl*>(self);
    const GdkEventButton* b = static_cast<const GdkEventButton*>(event);
    if (b->button != GDK_BUTTON_PRIMARY) return FALSE;
    if (b->type == GDK_BUTTON_PRESS) {
        item->m_labelPressed = true;
        // Claims the press, so it doesn't travel on to the toolbar behind the label.
        return TRUE;
    }
    // A double click comes as press, release, press, double-press, release. The double-press event
    // returns here with m_labelPressed still set, so both releases count as clicks.
    if (b->type != GDK_BUTTON_RELEASE || !item->m_labelPressed) return FALSE;
    // Cleared before the click is passed on, because the command may free the item and nothing of
    // it may be touched afterwards.
    item->m_labelPressed = false;
    // As a button: a release away from where it was pressed does nothing.
    const int w = gtk_widget_get_allocated_width(box), h = gtk_widget_get_allocated_height(box);
    // The press grabs the pointer, so the release arrives even from outside. In a box 48 wide, x
    // 47 is a click and 48 is not.
    if (b->x >= 0 && b->y >= 0 && b->x < w && b->y < h) item->m_toolbar->HandleItemClick(item, true);
    return TRUE;
}

void LCocoaToolbarItemImpl::OnMenuActivate(GtkWidget*, void* self) {
    auto* item = static_cast<LCocoaToolbarItemImpl*>(self);
    item->m_toolbar->HandleItemClick(item, true);
}

int LCocoaToolbarItemImpl::OnCreateMenuProxy(GtkToolItem* toolItem, void* self) {
    auto* item = static_cast<LCocoaToolbarItemImpl*>(self);
    // The toolbar can ask for this more than once, and the same menu item serves each time.
    if (!item->m_menuItem) {
        item->m_menuItem = gtk_menu_item_new_with_label(item->m_itemString.c_str());
        // The item's own reference keeps the menu item alive when GTK drops it from the overflow
        // menu.
        g_object_ref_sink(item->m_menuItem);
        g_signal_connect(item->m_menuItem, "activate", G_CALLBACK(OnMenuActivate), item);
    }
    gtk_tool_item_set_proxy_menu_item(toolItem, "orvanta-toolbar-item", item->m_menuItem);
    // TRUE tells the toolbar that the proxy is settled, so it looks for no other.
    return TRUE;
}
