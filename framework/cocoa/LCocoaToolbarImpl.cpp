/*
 * Builds a window's GtkToolbar from a borrowed table of items and sends clicks back to the window
 * as commands. SetItems only stores the table's pointer, so the table must live as long as it is
 * used here; CreateItems then makes the item objects and hands the toolbar to the window's
 * manager. The manager is looked up anew for each call that needs it, and such calls do nothing
 * once the window is gone. Selection is kept as one identifier string, apart from the items, which
 * can be removed and made again.
 */
#include "framework/cocoa/LCocoaToolbarImpl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

#include "framework/cocoa/LCocoaDropDownButton.h"
#include "framework/cocoa/LCocoaToolbarItemImpl.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"

LCocoaToolbarImpl::LCocoaToolbarImpl(LWindow* window, const char* identifier)
    : m_view(window ? window->GetViewHandle() : 0), m_identifier(identifier ? identifier : "") {
    m_toolbar = gtk_toolbar_new();
    // Takes over the floating reference, so the toolbar stays valid outside a window until the
    // destructor's unref.
    g_object_ref_sink(m_toolbar);
    gtk_toolbar_set_style(GTK_TOOLBAR(m_toolbar), GTK_TOOLBAR_ICONS);
    gtk_toolbar_set_show_arrow(GTK_TOOLBAR(m_toolbar), TRUE);
    gtk_widget_set_name(m_toolbar, m_identifier.c_str());
    gtk_widget_show(m_toolbar);
}

LCocoaToolbarImpl::~LCocoaToolbarImpl() {
    // The items go while the toolbar still exists, because each one removes its widget from its
    // parent.
    ResetItems();
    // The manager may hold another toolbar by now, which has to stay.
    if (LMacWindowManager* manager = LiveManager(); manager && manager->GetToolbar() == m_toolbar)
        manager->SetToolbar(nullptr);
    gtk_widget_destroy(m_toolbar);
    g_object_unref(m_toolbar);
}

LMacWindowManager* LCocoaToolbarImpl::LiveManager() const {
    // The handle is kept instead of the window pointer, so a toolbar that outlives its window
    // finds out here and doesn't follow a dangling pointer.
    LWindow* window = LWindow::FromViewHandle(m_view);
    if (!window || !window->IsAlive() || window->IsDestroying()) return nullptr;
    return static_cast<LMacWindowManager*>(window->GetWindowManager());
}

std::string LCocoaToolbarImpl::GetItemIdentifier(size_t index) const {
    const LToolBarItem* item = m_items && index < m_items->size() ? (*m_items)[index] : nullptr;
    if (!item) return "";
    if (item->kind == kToolBarItemFlexibleSpace) return "NSToolbarFlexibleSpaceItem";
    if (item->kind == kToolBarItemSeparator) return "NSToolbarSeparatorItem";
    // Identifier "main", label "Open" and command 12 give "main_Open_12"; a null label gives
    // "main__12". SelectItem compares these strings, so entries that share label and command count
    // as the same selection.
    return m_identifier + "_" + (item->label ? item->label : "") + "_" + std::to_string(item->command);
}

std::unique_ptr<LCocoaToolbarItemImpl> LCocoaToolbarImpl::CreateItem(size_t index) {
    if (!m_items || index >= m_items->size()) return nullptr;
    const LToolBarItem* item = (*m_items)[index];
    if (!item || item->kind == kToolBarItemSeparator) return nullptr;
    return std::make_unique<LCocoaToolbarItemImpl>(item, GetItemIdentifier(index), this);
}

// Follows GTK's child order, because m_arrItems is not in display order: ShowItem appends to it
// wherever the widget was inserted.
std::vector<LCocoaToolbarItemImpl*> LCocoaToolbarImpl::ShownItems() const {
    std::vector<LCocoaToolbarItemImpl*> shown;
    int count = gtk_toolbar_get_n_items(GTK_TOOLBAR(m_toolbar));
    for (int i = 0; i < count; i++) {
        GtkToolItem* toolItem = gtk_toolbar_get_nth_item(GTK_TOOLBAR(m_toolbar), i);
        for (const auto& item : m_arrItems)
            if (item->ToolItem() == toolItem) shown.push_back(item.get());
    }
    return shown;
}

LCocoaToolbarItemImpl* LCocoaToolbarImpl::FindItem(int command) const {
    // A flexible space carries its entry's command too and would otherwise be found in place of a
    // button.
    for (LCocoaToolbarItemImpl* item : ShownItems())
        if (item->GetCommandID() == command && item->Item()->kind != kToolBarItemFlexibleSpace) return item;
    return nullptr;
}

void LCocoaToolbarImpl::Remove(LCocoaToolbarItemImpl* item) {
    for (auto it = m_arrItems.begin(); it != m_arrItems.end(); ++it)
        if (it->get() == item) {
            // m_arrItems owns the items, so the caller's pointer is dead after this.
            m_arrItems.erase(it);  // the item takes itself out of the toolbar
            return;
        }
}

// The table pointer stays, so CreateItems can build the items again.
void LCocoaToolbarImpl::ResetItems() { m_arrItems.clear(); }

void LCocoaToolbarImpl::CreateItems() {
    LMacWindowManager* manager = LiveManager();
    if (!m_items || !manager) return;
    manager->SetToolbar(m_toolbar);
    // Old items leave the toolbar before new ones go in, so that positions count from 0.
    m_arrItems.clear();
    int position = 0;
    for (size_t i = 0; i < m_items->size(); i++) {
        std::unique_ptr<LCocoaToolbarItemImpl> item = CreateItem(i);
        if (!item) continue;
        // position counts inserted items, not table entries: button, separator, button lands at 0
        // and 1.
        gtk_toolbar_insert(GTK_TOOLBAR(m_toolbar), item->ToolItem(), position++);
        m_arrItems.push_back(std::move(item));
    }
    // Laid out anew with its items.
    if (IsToolbarVisible()) {
        manager->ShowToolbarBand(false);
        manager->ShowToolbarBand(true);
    }
}

void LCocoaToolbarImpl::ShowToolbar(bool show) {
    if (LMacWindowManager* manager = LiveManager()) manager->ShowToolbarBand(show);
}

bool LCocoaToolbarImpl::IsToolbarVisible() const {
    LMacWindowManager* manager = LiveManager();
    return manager && manager->GetToolbar() == m_toolbar && gtk_widget_get_visible(m_toolbar);
}

void LCocoaToolbarImpl::EnableItem(int command, bool enable) {
    if (LCocoaToolbarItemImpl* item = FindItem(command)) item->SetEnabled(enable);
}

bool LCocoaToolbarImpl::IsItemEnabled(int command) const {
    LCocoaToolbarItemImpl* item = FindItem(command);
    return item && item->IsEnabled();
}

void LCocoaToolbarImpl::ShowItem(int command, bool visible) {
    if (!visible) {
        if (LCocoaToolbarItemImpl* item = FindItem(command)) Remove(item);
        return;
    }
    // An item already shown stays as it is, so a command is not added twice.
    if (FindItem(command) || !m_items) return;
    int before = 0;
    for (size_t i = 0; i < m_items->size(); i++) {
        const LToolBarItem* entry = (*m_items)[i];
        if (entry->command != command) {
            // Counts the entries ahead of the wanted one that take a place in the toolbar. In a
            // table of A, separator, B, C, showing C gives 2.
            if (entry->kind != kToolBarItemSeparator) before++;
            continue;
        }
        std::unique_ptr<LCocoaToolbarItemImpl> item = CreateItem(i);
        if (!item) return;
        // Hidden entries are counted as well, so the count can exceed the items present: with one
        // item shown, 2 becomes 1.
        int position = std::min(before, gtk_toolbar_get_n_items(GTK_TOOLBAR(m_toolbar)));
        gtk_toolbar_insert(GTK_TOOLBAR(m_toolbar), item->ToolItem(), position);
        m_arrItems.push_back(std::move(item));
        return;
    }
}

void LCocoaToolbarImpl::SetDropDownCommand(int command, int dropDownCommand) {
    LCocoaToolbarItemImpl* item = FindItem(command);
    if (item && item->DropDown()) item->DropDown()->SetDropDownCommand(dropDownCommand);
}

// x is the item's left edge in the content view's coordinates, while y stays 0 and height is that
// of the whole band. On failure the four values are 0.
bool LCocoaToolbarImpl::GetDropDownItemBounds(int command, float* x, float* y, float* width, float* height) const {
    *x = *y = *width = *height = 0;
    LCocoaToolbarItemImpl* item = FindItem(command);
    LMacWindowManager* manager = LiveManager();
    if (!item || !manager) return false;
    GtkWidget* view = item->ItemView() ? item->ItemView() : GTK_WIDGET(item->ToolItem());
    GtkWidget* content = manager->GetContentView()->Widget();
    int left = 0, top = 0;
    // Fails while either widget is unrealized or the two share no toplevel.
    if (!gtk_widget_translate_coordinates(view, content, 0, 0, &left, &top)) return false;
    *x = float(left);
    *width = float(item->ItemView() ? item->GetWidth() : gtk_widget_get_allocated_width(view));
    *height = float(manager->ToolbarHeight());
    return true;
}

void LCocoaToolbarImpl::SelectItem(int command, bool selected) {
    LCocoaToolbarItemImpl* item = FindItem(command);
    if (!item) return;
    // At most one identifier is selected. Selecting an item turns the previous one off;
    // deselecting an item that isn't the selected one leaves m_selected alone.
    if (selected) {
        for (LCocoaToolbarItemImpl* other : ShownItems())
            if (other != item && other->Identifier() == m_selected) other->SetOn(false);
        m_selected = item->Identifier();
    } else if (m_selected == item->Identifier()) {
        m_selected.clear();
    }
    item->SetOn(selected);
}

bool LCocoaToolbarImpl::IsItemSelected(int command) const {
    LCocoaToolbarItemImpl* item = FindItem(command);
    return item && !m_selected.empty() && item->Identifier() == m_selected;
}

void LCocoaToolbarImpl::HandleItemClick(LCocoaToolbarItemImpl* item, bool ownCommand) {
    LMacWindowManager* manager = LiveManager();
    if (!manager || !item || !item->IsEnabled()) return;
    LWindow* window = manager->GetLWindow();
    manager->ResignFirstResponder();
    // With command 10 and drop-down command 20, a click on the arrow part sends 20, one on the
    // rest of the button or on the label sends 10. A drop-down command of -1 means there is none.
    int command = item->GetCommandID();
    // The arrow part sends the drop-down command; an item that has none sends its own.
    if (!ownCommand && item->DropDown() && item->DropDown()->IsSplitTypeArrowClicked() &&
        item->DropDown()->GetDropDownCommand() != -1)
        command = item->DropDown()->GetDropDownCommand();
    // GTK has already flipped the toggle button by now, so a click on the selected item has
    // switched it off; selecting it again puts it back on.
    if (LToolBarIsSelectable(item->Item()->kind)) SelectItem(item->GetCommandID(), true);
    // Goes last: the command's handler may rebuild the items, and neither item nor toolbar is read
    // after it.
    window->SendCommandToSelf(command);
}

namespace {
class LCocoaToolbarBackend : public LToolBarBackend {
public:
    LToolBarPeer* CreateToolbar(LWindow* window, const char* identifier) override {
        if (!window || !window->GetWindowManager()) return nullptr;
        // Nothing here keeps the pointer, so the peer belongs to the caller.
        return new LCocoaToolbarImpl(window, identifier);
    }
};
// The registry gets this object's address, so it has static lifetime.
LCocoaToolbarBackend g_toolbarBackend;
}  // namespace

void LCocoaToolbarInstall() { LToolBarBackend::Set(&g_toolbarBackend); }
