// The cell editors of a list on GtkTreeView: pull-down and combo cells on
// GtkCellRendererCombo (refilled by the window's handler as they open), text cells
// edited in place, and clickable cells. The manager decides; this file reports the
// user's doing to it.
#include <gtk/gtk.h>

#include <vector>

#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/gui/LVExtCol.h"

namespace {
// The renderer carries its view column under this key as the number plus one, because missing
// object data reads back as null, which is 0.
const char kEditorViewColumn[] = "orvanta-view-column";

// Undoes the offset of one: a stored 1 gives column 0, and a renderer that was never tagged gives
// 0 - 1 = -1, which matches no column.
int ViewColumnOf(void* renderer) {
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(renderer), kEditorViewColumn)) - 1;
}
}  // namespace

// Picks the renderer by the column's kind and tags it with its column, so the static signal
// handlers can find the cell again. Without a manager, or for a negative column, the result is a
// plain untagged text renderer. The caller must pass a column below the size of ViewColumns(), as
// the upper bound is not checked here.
GtkCellRenderer* LCocoaOutlineGtkView::MakeCellRenderer(int viewColumn) {
    LCocoaListViewImpl* list = ListImpl();
    LCocoaListViewManager* manager = list ? list->manager() : nullptr;
    if (!manager || viewColumn < 0) return gtk_cell_renderer_text_new();
    const LCocoaListColumn& c = manager->ViewColumns()[size_t(viewColumn)];
    GtkCellRenderer* renderer = nullptr;
    if (c.kind == kLVExtPullDown || c.kind == kLVExtComboBox) {
        renderer = gtk_cell_renderer_combo_new();
        // Each combo renderer owns a one-column store that stays empty until its cell opens;
        // OnEditingStarted then has it filled with the items for that row.
        GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
        g_object_set(renderer, "model", store, "text-column", 0, "has-entry", c.kind == kLVExtComboBox, "editable",
                     TRUE, nullptr);
        // The "model" property holds a reference of its own, so the one from creation is dropped
        // and the store lives as long as the renderer uses it.
        g_object_unref(store);
        // Combo-box cells are connected too, but OnComboChanged acts for pull-downs only; a combo
        // box reports its text through "edited".
        g_signal_connect(renderer, "changed", G_CALLBACK(OnComboChanged), this);
    } else {
        renderer = gtk_cell_renderer_text_new();
        if (c.editable) g_object_set(renderer, "editable", TRUE, nullptr);
    }
    g_object_set_data(G_OBJECT(renderer), kEditorViewColumn, GINT_TO_POINTER(viewColumn + 1));
    if (c.kind == kLVExtPullDown || c.kind == kLVExtComboBox || c.editable) {
        g_signal_connect(renderer, "editing-started", G_CALLBACK(OnEditingStarted), this);
        g_signal_connect(renderer, "edited", G_CALLBACK(OnCellEdited), this);
        g_signal_connect(renderer, "editing-canceled", G_CALLBACK(OnEditingCanceled), this);
    }
    return renderer;
}

// Makes the open cell's store match the manager's item list. An open pull-down takes precedence
// over the combo box. Without an opened store or a manager nothing happens, so a change of items
// while no cell is open is harmless to call for.
void LCocoaOutlineGtkView::FillOpenedStore() {
    LCocoaListViewManager* manager = ListImpl() ? ListImpl()->manager() : nullptr;
    if (!m_openedStore || !manager) return;
    const LCocoaOpenedPullDown& opened =
        manager->openedPullDown().open ? manager->openedPullDown() : manager->openedComboBox();
    // Emptied first and then appended to in order (position -1), so a row's position in the store
    // equals the item's index, which OnComboChanged relies on.
    gtk_list_store_clear(m_openedStore);
    for (const std::string& item : opened.items) gtk_list_store_insert_with_values(m_openedStore, nullptr, -1, 0, item.c_str(), -1);
}

void LCocoaOutlineGtkView::OpenedPullDownChanged() { FillOpenedStore(); }

// Only a plain entry in exactly this cell counts. The test for a negative row comes first because
// m_editRow is -1 while nothing is edited, and -1 would otherwise match it.
bool LCocoaOutlineGtkView::LiveEditText(int row, int viewColumn, std::string& out) const {
    if (row < 0 || row != m_editRow || viewColumn != m_editViewColumn || !m_editWidget || !GTK_IS_ENTRY(m_editWidget))
        return false;
    out = gtk_entry_get_text(GTK_ENTRY(m_editWidget));
    return true;
}

// Records which cell is being edited and then splits by kind: combo kinds get their items from the
// manager, while a text entry has its changes watched. OnEditingCanceled undoes all of this state.
void LCocoaOutlineGtkView::OnEditingStarted(void* renderer, void* editable, char* pathText, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaListViewManager* manager = self->ListImpl() ? self->ListImpl()->manager() : nullptr;
    if (!manager) return;
    GtkTreePath* path = gtk_tree_path_new_from_string(pathText);
    int row = self->RowOfPath(path);
    gtk_tree_path_free(path);
    int viewColumn = ViewColumnOf(renderer);
    self->m_editRow = row;
    self->m_editViewColumn = viewColumn;
    self->m_editBegun = false;
    int kind = manager->kindOfViewColumn(viewColumn);
    // The weak pointer on the previous editor has to go before the field is reused; otherwise that
    // widget's end would null the pointer to the new one.
    self->ForgetEditWidget();
    self->m_editWidget = GTK_WIDGET(editable);
    // GTK owns the editor and may destroy it at a time of its own; the weak pointer then sets
    // m_editWidget to null.
    g_object_add_weak_pointer(G_OBJECT(editable), reinterpret_cast<gpointer*>(&self->m_editWidget));
    if (kind == kLVExtPullDown || kind == kLVExtComboBox) {
        GtkListStore* store = nullptr;
        g_object_get(renderer, "model", &store, nullptr);
        // The store is recorded before the manager is asked, so items changed from within its
        // handler already reach the open cell through OpenedPullDownChanged.
        if (self->m_openedStore) g_object_unref(self->m_openedStore);
        self->m_openedStore = store;  // the reference g_object_get gave
        int selected = -1;
        // The manager is asked before the store is filled because its handler may change the
        // items. The index it returns refers to the list as it stands afterwards.
        if (kind == kLVExtPullDown) selected = manager->pullDownWillOpen(row, viewColumn);
        else manager->comboBoxWillPopUp(row, viewColumn);
        self->FillOpenedStore();
        // The cell's title is selected again among the new items.
        if (GTK_IS_COMBO_BOX(editable) && kind == kLVExtPullDown) {
            // Setting the active item emits "changed" at once, inside the call; the flag makes
            // OnComboChanged ignore that emission.
            self->m_selectingTitle = true;
            gtk_combo_box_set_active(GTK_COMBO_BOX(editable), selected);
            self->m_selectingTitle = false;
        }
        return;
    }
    if (GTK_IS_ENTRY(editable)) {
        // Receiving the focus reports the text as it stands; typing begins the edit.
        manager->handleEditChanging(row, viewColumn, gtk_entry_get_text(GTK_ENTRY(editable)));
        // m_editBegun is still false here, so the first change typed is reported as the beginning
        // of the edit and later ones as changes.
        g_signal_connect(editable, "changed", G_CALLBACK(OnEntryChanged), self);
    }
}

// Joins a burst of "changed" signals into one report: a nonzero m_changeSource means a report is
// already pending. Signals from an entry that is no longer the current editor are dropped.
void LCocoaOutlineGtkView::OnEntryChanged(void* entry, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    if (self->m_editRow < 0 || self->m_editWidget != entry) return;
    // A key typed over a selection deletes, then inserts: one report per key, after both.
    if (!self->m_changeSource)
        self->m_changeSource = g_idle_add_full(
            G_PRIORITY_HIGH,
            [](gpointer data) -> gboolean {
                auto* view = static_cast<LCocoaOutlineGtkView*>(data);
                // Cleared first so that ReportEntryChange does not remove the source that is
                // running now; G_SOURCE_REMOVE ends it on return.
                view->m_changeSource = 0;
                view->ReportEntryChange();
                return G_SOURCE_REMOVE;
            },
            self, nullptr);
}

// Runs from the idle callback, or directly from OnCellEdited when an edit ends with a report
// pending. It reads the entry's text at the time of the call, not at the time of the signal.
void LCocoaOutlineGtkView::ReportEntryChange() {
    // This call replaces the pending report, which would otherwise deliver the same text a second
    // time.
    if (m_changeSource) {
        g_source_remove(m_changeSource);
        m_changeSource = 0;
    }
    LCocoaListViewManager* manager = ListImpl() ? ListImpl()->manager() : nullptr;
    if (!manager || m_editRow < 0 || !m_editWidget || !GTK_IS_ENTRY(m_editWidget)) return;
    const char* text = gtk_entry_get_text(GTK_ENTRY(m_editWidget));
    // For "a" and then "b" typed into an empty cell, with the idle callback run after each, the
    // manager gets handleBeginEditing with "a" and handleEditChanging with "ab".
    if (!m_editBegun) {
        m_editBegun = true;
        manager->handleBeginEditing(m_editRow, m_editViewColumn, text);
    } else {
        manager->handleEditChanging(m_editRow, m_editViewColumn, text);
    }
}

// Turns the chosen store row into an item index and title for the manager. The third item, for
// example, has the path "2" and is reported as index 2.
void LCocoaOutlineGtkView::OnComboChanged(void* renderer, char* pathText, void* iterPtr, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaListViewManager* manager = self->ListImpl() ? self->ListImpl()->manager() : nullptr;
    int viewColumn = ViewColumnOf(renderer);
    // Selecting the cell's own title as it opens is no choice of the user's.
    if (!manager || !self->m_openedStore || self->m_selectingTitle || manager->kindOfViewColumn(viewColumn) != kLVExtPullDown)
        return;
    auto* iter = static_cast<GtkTreeIter*>(iterPtr);
    GtkTreePath* itemPath = gtk_tree_model_get_path(GTK_TREE_MODEL(self->m_openedStore), iter);
    int index = itemPath ? gtk_tree_path_get_indices(itemPath)[0] : -1;
    if (itemPath) gtk_tree_path_free(itemPath);
    gchar* title = nullptr;
    // For a string column this gives a newly allocated copy, so the title stays valid even if the
    // handler refills the store; it is freed after the call.
    gtk_tree_model_get(GTK_TREE_MODEL(self->m_openedStore), iter, 0, &title, -1);
    GtkTreePath* path = gtk_tree_path_new_from_string(pathText);
    int row = self->RowOfPath(path);
    gtk_tree_path_free(path);
    manager->handlePDLItemSelection(row, viewColumn, index, title ? title : "");
    g_free(title);
    self->ReloadRow(row, -1);
}

// Finishes an edit by the column's kind, then runs the common cleanup and draws the row again. A
// pull-down stores no text here, since OnComboChanged has already reported the choice.
void LCocoaOutlineGtkView::OnCellEdited(void* renderer, char* pathText, char* text, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaListViewManager* manager = self->ListImpl() ? self->ListImpl()->manager() : nullptr;
    int viewColumn = ViewColumnOf(renderer);
    GtkTreePath* path = gtk_tree_path_new_from_string(pathText);
    int row = self->RowOfPath(path);
    gtk_tree_path_free(path);
    if (manager) {
        switch (manager->kindOfViewColumn(viewColumn)) {
            case kLVExtPullDown:
                manager->pullDownDidClose();
                break;
            case kLVExtComboBox:
                // The typed or chosen text stays in the cell.
                if (row >= 0 && text) manager->setItemText(text, row, manager->dataColumnForView(viewColumn));
                manager->comboBoxWillDismiss();
                break;
            default:
                // A key followed at once by Return may leave its report waiting; it is delivered
                // now so that the manager hears of the change before the end.
                if (self->m_changeSource) self->ReportEntryChange();
                // The edit is over: what the handler writes into the cell now is the
                // cell's text, no longer the editor's.
                self->ForgetEditWidget();
                manager->handleEndEditing(row, viewColumn, text);
                break;
        }
    }
    OnEditingCanceled(renderer, selfPtr);
    if (row >= 0) self->ReloadRow(row, -1);
}

// Ends the editing state for both outcomes, as OnCellEdited calls it too. Afterwards no store,
// timer source or editor is held, and the cell position is -1, which the other methods read as no
// edit.
void LCocoaOutlineGtkView::OnEditingCanceled(void* renderer, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaListViewManager* manager = self->ListImpl() ? self->ListImpl()->manager() : nullptr;
    if (manager) {
        int kind = manager->kindOfViewColumn(ViewColumnOf(renderer));
        if (kind == kLVExtPullDown) manager->pullDownDidClose();
        if (kind == kLVExtComboBox) manager->comboBoxWillDismiss();
    }
    if (self->m_openedStore) g_object_unref(self->m_openedStore);
    self->m_openedStore = nullptr;
    // A report left pending would otherwise run after the edit it belongs to.
    if (self->m_changeSource) g_source_remove(self->m_changeSource);
    self->m_changeSource = 0;
    // A menu still up would end this editing again later.
    if (self->m_editWidget && GTK_IS_COMBO_BOX(self->m_editWidget)) gtk_combo_box_popdown(GTK_COMBO_BOX(self->m_editWidget));
    self->ForgetEditWidget();
    self->m_editRow = -1;
    self->m_editViewColumn = -1;
    self->m_editBegun = false;
}

// Works only while the view shows the current rows, since a row number has no dependable path
// otherwise. A column out of range or a row without a path is ignored.
void LCocoaOutlineGtkView::EditCell(int row, int viewColumn) {
    if (viewColumn < 0 || size_t(viewColumn) >= m_columns.size()) return;
    GtkTreePath* path = m_inSync ? PathOfRow(row) : nullptr;
    if (!path) return;
    GtkTreeViewColumn* column = m_columns[size_t(viewColumn)];
    GtkCellRenderer* editor = nullptr;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
    // A column can hold several renderers; the tag singles out the one made for this view column.
    // Freeing the list afterwards leaves the renderers themselves alone.
    for (GList* c = cells; c; c = c->next)
        if (ViewColumnOf(c->data) == viewColumn) editor = GTK_CELL_RENDERER(c->data);
    g_list_free(cells);
    gtk_widget_grab_focus(Widget());
    gtk_tree_view_set_cursor_on_cell(TreeView(), path, column, editor, TRUE);
    gtk_tree_path_free(path);
}

// Compares the released cell with the one recorded at the press. It returns FALSE on every path,
// so GTK goes on handling the event.
int LCocoaOutlineGtkView::OnButtonRelease(void* widget, void* eventPtr, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    auto* event = static_cast<GdkEventButton*>(eventPtr);
    int pressRow = self->m_pressRow, pressColumn = self->m_pressViewColumn;
    // The press is used up before any early return, so a later release cannot be paired with it.
    self->m_pressRow = self->m_pressViewColumn = -1;
    LCocoaListViewManager* manager = self->ListImpl() ? self->ListImpl()->manager() : nullptr;
    if (!manager || pressRow < 0 || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    // A release in the cell that was pressed is a click; elsewhere (a drag) it is not.
    GtkTreePath* path = nullptr;
    GtkTreeViewColumn* column = nullptr;
    int bx = int(event->x), by = int(event->y);
    // gtk_tree_view_get_path_at_pos expects coordinates of the bin window, which lies below the
    // header; positions from another window are converted.
    if (event->window != gtk_tree_view_get_bin_window(self->TreeView()))
        gtk_tree_view_convert_widget_to_bin_window_coords(self->TreeView(), int(event->x), int(event->y), &bx, &by);
    if (!gtk_tree_view_get_path_at_pos(self->TreeView(), bx, by, &path, &column, nullptr, nullptr)) return FALSE;
    int row = self->RowOfPath(path);
    gtk_tree_path_free(path);
    int viewColumn = -1;
    for (size_t i = 0; i < self->m_columns.size(); i++)
        if (self->m_columns[i] == column) viewColumn = int(i);
    if (row == pressRow && viewColumn == pressColumn) manager->handleCellClick(row, viewColumn);
    (void)widget;
    return FALSE;
}

// The weak pointer must be removed with the same address it was registered with, and while the
// object is still known, hence before the field is nulled. If the widget is already gone the field
// is null and nothing is left to remove.
void LCocoaOutlineGtkView::ForgetEditWidget() {
    if (m_editWidget) g_object_remove_weak_pointer(G_OBJECT(m_editWidget), reinterpret_cast<gpointer*>(&m_editWidget));
    m_editWidget = nullptr;
}

void LCocoaOutlineGtkView::EndCellEditing() {
    if (m_editWidget && GTK_IS_COMBO_BOX(m_editWidget)) gtk_combo_box_popdown(GTK_COMBO_BOX(m_editWidget));
    // The children are collected first because ending an edit takes its widget out of the tree
    // view, which would change the container during the walk.
    std::vector<GtkWidget*> editors;
    gtk_container_foreach(
        GTK_CONTAINER(TreeView()),
        [](GtkWidget* child, gpointer data) { static_cast<std::vector<GtkWidget*>*>(data)->push_back(child); },
        &editors);
    for (GtkWidget* editor : editors) {
        // An open menu would end the editing later, on a renderer that may be gone.
        if (GTK_IS_COMBO_BOX(editor)) gtk_combo_box_popdown(GTK_COMBO_BOX(editor));
        if (GTK_IS_CELL_EDITABLE(editor)) {
            // This makes the renderer emit its edited or canceled signal, so OnCellEdited or
            // OnEditingCanceled runs inside the call, before the widget is removed.
            gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(editor));
            gtk_cell_editable_remove_widget(GTK_CELL_EDITABLE(editor));
        }
    }
}
