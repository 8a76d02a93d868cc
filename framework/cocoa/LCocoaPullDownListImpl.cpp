/*
 * A button with a label and an arrow that opens a menu of choices. A mouse press or a keyboard
 * click ends in MouseDown, which tells the delegate, builds a new menu from the current items and
 * pops it up. Activating an item selects its position, refreshes the title and sends the selection
 * command to the window. The close is reported from an idle callback, and m_closeSource holds that
 * callback's id while it is pending. m_menu keeps the last menu built until the next opening or
 * the destructor destroys it.
 */
#include "framework/cocoa/LCocoaPullDownListImpl.h"

#include <gtk/gtk.h>

#include <cstring>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaFocusMove.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaPullDownListMenuDelegate.h"
#include "framework/cocoa/LCocoaTextInputFieldEditor.h"
#include "framework/core/LKey.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LSendCommandToWindow.h"
#include "framework/gui/LWindow.h"

namespace {
// Each choice in the menu stores its position in Items() under this key, and OnItemActivate reads
// it back.
const char kPositionKey[] = "orvanta-pulldown-position";
}  // namespace

LCocoaPullDownListImpl::LCocoaPullDownListImpl(GtkWidget* button, LWindow* window)
    : LCocoaControlImpl(LControlKind::PullDownList, button), m_window(window) {}

LCocoaPullDownListImpl* LCocoaPullDownListImpl::FromView(LCocoaView* view) {
    // Null comes back both for a view that is no control and for a control of another kind; the
    // kind check makes the cast valid.
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(view);
    return control && control->ControlKind() == LControlKind::PullDownList ? static_cast<LCocoaPullDownListImpl*>(control)
                                                                          : nullptr;
}

LCocoaPullDownListImpl* LCocoaPullDownListImpl::Create(const LControlRequest& request, LWindow* window) {
    GtkWidget* button = gtk_button_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(button), "pull-down");
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    GtkWidget* label = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    // With ellipsizing on, a width of one character keeps the label's minimum small, so a long
    // title is cut short instead of forcing the button wider.
    gtk_label_set_width_chars(GTK_LABEL(label), 1);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    GtkWidget* arrow = gtk_image_new_from_icon_name("pan-down-symbolic", GTK_ICON_SIZE_BUTTON);
    gtk_box_pack_end(GTK_BOX(box), arrow, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(button), box);
    gtk_widget_show_all(box);
    LCocoaPullDownListImpl* list = new LCocoaPullDownListImpl(button, window);
    list->m_label = label;
    list->SetID(request.id);
    g_signal_connect(button, "button-press-event", G_CALLBACK(OnPress), list);
    g_signal_connect(button, "clicked", G_CALLBACK(OnClicked), list);
    g_signal_connect(button, "focus-out-event", G_CALLBACK(OnFocusOut), list);
    gtk_widget_show(button);
    list->SetFrame({request.x, request.y, request.width, request.height});
    return list;
}

LCocoaPullDownListImpl::~LCocoaPullDownListImpl() {
    // The queued callback holds a raw pointer to this object and would run on freed memory if it
    // stayed.
    if (m_closeSource) g_source_remove(m_closeSource);
    if (m_menu) {
        // GTK would write null through this address when the menu dies, so the registration must
        // end before the member does.
        g_object_remove_weak_pointer(G_OBJECT(m_menu), reinterpret_cast<gpointer*>(&m_menu));
        gtk_widget_destroy(m_menu);
    }
}

// Takes ownership of the delegate and deletes the one set before.
void LCocoaPullDownListImpl::SetMenuDelegate(LCocoaPullDownListMenuDelegate* delegate) { m_menuDelegate.reset(delegate); }

bool LCocoaPullDownListImpl::IsMenuOpen() const { return m_menuDelegate && m_menuDelegate->IsMenuOpen(); }

LWindow* LCocoaPullDownListImpl::GetWindow() const { return m_window ? m_window : LCocoaFindOwnerWindow(const_cast<LCocoaPullDownListImpl*>(this)); }

void LCocoaPullDownListImpl::TitleChanged() {
    LStringLongTemplate<char> valid;
    // GTK labels accept only valid UTF-8, so the title is converted first; a null result shows as
    // empty text.
    LMakeValidUtf8(valid, GetTitle().c_str());
    gtk_label_set_text(GTK_LABEL(m_label), valid.GetText() ? valid.GetText() : "");
}

double LCocoaPullDownListImpl::MeasureMenuText(const std::string& text) const {
    // The layout uses the button's own font and has no width limit, so the result is the full
    // width of the text without ellipsis.
    PangoLayout* layout = gtk_widget_create_pango_layout(Widget(), text.c_str());
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
}

bool LCocoaPullDownListImpl::CoversFirstCharacter(const char* family, const char* utf8) const {
    gunichar first = utf8 && *utf8 ? g_utf8_get_char_validated(utf8, -1) : 0;
    // Zero is empty or null text, -1 an invalid sequence and -2 an incomplete one. With no
    // character to test, no font is ruled out.
    if (first == 0 || first == gunichar(-1) || first == gunichar(-2)) return true;
    PangoContext* context = gtk_widget_get_pango_context(Widget());
    PangoFontDescription* description = pango_font_description_from_string("");
    pango_font_description_set_family(description, family);
    // Pango loads the closest match for the family, so the coverage below is that of the font it
    // picked.
    PangoFont* font = pango_context_load_font(context, description);
    pango_font_description_free(description);
    if (!font) return false;
    PangoCoverage* coverage = pango_font_get_coverage(font, pango_context_get_language(context));
    bool covered = pango_coverage_get(coverage, int(first)) != PANGO_COVERAGE_NONE;
    pango_coverage_unref(coverage);
    g_object_unref(font);
    return covered;
}

GtkWidget* LCocoaPullDownListImpl::BuildMenu() {
    GtkWidget* menu = gtk_menu_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(menu), "pull-down-menu");
    const std::vector<Item>& items = Items();
    // Position 0 is the title item, never offered as a choice.
    for (size_t i = 1; i < items.size(); ++i) {
        const Item& item = items[i];
        GtkWidget* widget = nullptr;
        if (item.separator) {
            widget = gtk_separator_menu_item_new();
        } else {
            LStringLongTemplate<char> title;
            LMakeValidUtf8(title, item.title.c_str());
            widget = gtk_check_menu_item_new_with_label(title.GetText() ? title.GetText() : "");
            // Setting the check mark emits "activate" when the state changes. It must come before
            // the handler is connected below, or building the menu would count as a choice by the
            // user.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked);
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
            if (!item.fontName.empty()) {
                PangoAttrList* attributes = pango_attr_list_new();
                pango_attr_list_insert(attributes, pango_attr_family_new(item.fontName.c_str()));
                gtk_label_set_attributes(GTK_LABEL(label), attributes);
                pango_attr_list_unref(attributes);
            }
            if (item.key) {
                // This only shows the shortcut beside the title; it does not bind the key.
                LMenuAccelerator accelerator = LMenuAcceleratorForKey(LKey(item.key, 0));
                if (accelerator.keyval && GTK_IS_ACCEL_LABEL(label))
                    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), accelerator.keyval,
                                              GdkModifierType(accelerator.modifiers));
            }
            gtk_widget_set_sensitive(widget, item.enabled);
            // The position counts the title item and separators. For title, A, separator, B the
            // menu has three rows, and B stores 3.
            g_object_set_data(G_OBJECT(widget), kPositionKey, GSIZE_TO_POINTER(i));
            g_signal_connect(widget, "activate", G_CALLBACK(OnItemActivate), this);
        }
        gtk_widget_show(widget);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    }
    gtk_menu_attach_to_widget(GTK_MENU(menu), Widget(), nullptr);
    g_signal_connect(menu, "deactivate", G_CALLBACK(OnMenuDeactivate), this);
    return menu;
}

void LCocoaPullDownListImpl::MouseDown(const void* triggerEvent) {
    // Without a delegate IsMenuOpen is false, so only the enabled state can then stop an opening.
    if (IsMenuOpen() || !IsEnabled()) return;
    if (LWindow* window = GetWindow()) window->LoseEditControlFocus();
    // The window hears of the opening first: what it adds then is in the menu.
    if (m_menuDelegate) m_menuDelegate->MenuWillOpen();
    // A close still queued from the former menu would run after this opening and tell the delegate
    // that the new menu had closed.
    if (m_closeSource) {
        g_source_remove(m_closeSource);
        m_closeSource = 0;
    }
    if (m_menu) {
        g_object_remove_weak_pointer(G_OBJECT(m_menu), reinterpret_cast<gpointer*>(&m_menu));
        gtk_widget_destroy(m_menu);
    }
    m_menu = BuildMenu();
    // The menu goes with the button when the window is torn down first.
    g_object_add_weak_pointer(G_OBJECT(m_menu), reinterpret_cast<gpointer*>(&m_menu));
    // The menu's top left corner is placed at the button's bottom left corner. The trigger event
    // is null when the keyboard opened it.
    gtk_menu_popup_at_widget(GTK_MENU(m_menu), Widget(), GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST,
                             static_cast<const GdkEvent*>(triggerEvent));
    // A menu that failed to show may send no deactivate, so the close is queued by hand. Otherwise
    // the delegate could go on reporting an open menu, and MouseDown would refuse later presses.
    if (!gtk_widget_get_visible(m_menu)) OnMenuDeactivate(m_menu, this);
}

void LCocoaPullDownListImpl::HandleSelection(size_t position) {
    // The choice is stored before the command goes out, so a window handling the command finds the
    // new selection. Picking the current item again still sends the command.
    SelectPosition(position);
    UpdateTitle();
    LSendCommandToWindow(GetWindow(), GetSelectionChangeCommand());
}

int LCocoaPullDownListImpl::OnPress(GtkWidget*, void* event, void* self) {
    const GdkEventButton* press = static_cast<const GdkEventButton*>(event);
    // A double click also delivers a GDK_2BUTTON_PRESS event, which is left to the button like
    // presses of the other mouse buttons.
    if (press->type != GDK_BUTTON_PRESS || press->button != GDK_BUTTON_PRIMARY) return FALSE;
    static_cast<LCocoaPullDownListImpl*>(self)->MouseDown(event);
    // TRUE stops the button's own press handling, so no "clicked" follows from the mouse to call
    // MouseDown a second time.
    return TRUE;
}

void LCocoaPullDownListImpl::OnClicked(GtkWidget*, void* self) {
    // Space or Return on the focused button.
    static_cast<LCocoaPullDownListImpl*>(self)->MouseDown(nullptr);
}

int LCocoaPullDownListImpl::OnFocusOut(GtkWidget* button, void*, void* self) {
    auto* list = static_cast<LCocoaPullDownListImpl*>(self);
    // The menu's grab, or the window going to the background, is no end of editing.
    if (!list->IsMenuOpen() && LCocoaIsFocusMoveWithinWindow(button)) LCocoaSendCommandWithKey(list, LCommandKey::EndEdit);
    // FALSE lets the button's own focus handling run as well.
    return FALSE;
}

void LCocoaPullDownListImpl::OnItemActivate(GtkWidget* item, void* self) {
    size_t position = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(item), kPositionKey));
    static_cast<LCocoaPullDownListImpl*>(self)->HandleSelection(position);
}

void LCocoaPullDownListImpl::OnMenuDeactivate(GtkWidget*, void* self) {
    auto* list = static_cast<LCocoaPullDownListImpl*>(self);
    // The toolkit deactivates the menu before it activates the chosen item: the close
    // comes once the pick is through.
    if (!list->m_closeSource) list->m_closeSource = g_idle_add(CloseMenu, list);
}

int LCocoaPullDownListImpl::CloseMenu(void* self) {
    auto* list = static_cast<LCocoaPullDownListImpl*>(self);
    // Returning G_SOURCE_REMOVE ends this source, so its id is cleared first; MouseDown and the
    // destructor would otherwise remove a source that no longer exists.
    list->m_closeSource = 0;
    // The open check keeps a menu the delegate already counts as closed from being reported again.
    if (list->m_menuDelegate && list->m_menuDelegate->IsMenuOpen()) list->m_menuDelegate->MenuDidClose();
    return G_SOURCE_REMOVE;
}
