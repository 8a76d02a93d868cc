/*
 * Shows a list or a tree in one GtkTreeView, whose rows are tree nodes served by a custom model
 * and whose contents and decisions belong to a manager. Attaching a manager makes the model,
 * builds the columns and loads the rows; GTK then pulls each cell's look through CellData, while
 * signals for selection, expansion, clicks and drags go back to the manager. m_inSync says that
 * the tree currently holds the model, and most row operations do nothing without it. m_quiet and
 * m_applyingExpansion keep changes made here from being reported as the user's.
 */
#include "framework/cocoa/LCocoaOutlineGtkView.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>

#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/cocoa/LCocoaOutlineTreeModel.h"
#include "framework/cocoa/LCocoaOutlineViewImpl.h"
#include "framework/cocoa/LCocoaOutlineViewManager.h"
#include "framework/cocoa/LCocoaOutlineViewRowModel.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/cocoa/LCocoaTreeViewImpl.h"
#include "framework/cocoa/LCocoaTreeViewManager.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LVExtCol.h"
#include "framework/gui/LWindow.h"

namespace {
// Only the address of this constant matters: it is the key under which the view stores its own
// pointer.
const char kAssociation = 0;
const char kRendererKind[] = "orvanta-kind";
const char kRendererColumn[] = "orvanta-column";
enum RendererKind { KindText = 1, KindImage = 2, KindCheck = 3 };

GdkRGBA Rgba(const LRGBColor& c) { return GdkRGBA{LRGBColor::Unit(c.red), LRGBColor::Unit(c.green), LRGBColor::Unit(c.blue), 1.0}; }

// The column is stored one higher, so -1 (no data column) becomes 0, which GObject data cannot
// tell from a missing entry. CellData subtracts the one again: column 0 is stored as 1 and read
// back as 0.
void SetKind(GtkCellRenderer* renderer, RendererKind kind, int column) {
    g_object_set_data(G_OBJECT(renderer), kRendererKind, GINT_TO_POINTER(kind));
    g_object_set_data(G_OBJECT(renderer), kRendererColumn, GINT_TO_POINTER(column + 1));
}
}  // namespace

// Sets up the widget, its search, its signals and its drag source, but no model and no columns:
// those come with ManagerAttached. The signal handlers carry this object as their data, so the
// destructor has to disconnect them.
LCocoaOutlineGtkView::LCocoaOutlineGtkView(std::unique_ptr<LCocoaOutlineViewImpl> impl, bool isList,
                                           bool noHorizontalScroller)
    : LCocoaView(LCocoaViewKind::Plain, gtk_tree_view_new()), m_impl(std::move(impl)), m_isList(isList) {
    SetAssociatedValue(&kAssociation, reinterpret_cast<uintptr_t>(this));
    SetTag(m_impl->tag());
    m_impl->SetDisplay(this);
    GtkTreeView* tree = TreeView();
    gtk_tree_view_set_headers_visible(tree, isList);
    gtk_tree_view_set_enable_search(tree, TRUE);
    gtk_tree_view_set_search_column(tree, 0);
    // Type-ahead search compares the case-folded start of the first column's text with what was
    // typed: "rep" finds "Report". A row without text never matches.
    gtk_tree_view_set_search_equal_func(
        tree,
        [](GtkTreeModel*, gint, const gchar* key, GtkTreeIter* iter, gpointer) -> gboolean {
            // An iterator of this model carries its tree node in user_data; CellData and
            // NodeOfPath rely on the same arrangement.
            auto* node = static_cast<LCocoaTreeNode*>(iter->user_data);
            const char* text = node->representedObject()->getColumnText(0);
            if (!text) return TRUE;
            gchar* a = g_utf8_casefold(text, -1);
            gchar* b = g_utf8_casefold(key, -1);
            gboolean differs = !g_str_has_prefix(a, b);
            g_free(a);
            g_free(b);
            return differs;  // FALSE means a match
        },
        nullptr, nullptr);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(tree);
    // The view holds a reference of its own, so the selection object can still be used for
    // disconnecting when the tree widget has already been destroyed.
    m_selection = GTK_TREE_SELECTION(g_object_ref(selection));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
    g_signal_connect(selection, "changed", G_CALLBACK(OnSelectionChanged), this);
    g_signal_connect(tree, "row-expanded", G_CALLBACK(OnRowExpanded), this);
    g_signal_connect(tree, "row-collapsed", G_CALLBACK(OnRowCollapsed), this);
    g_signal_connect(tree, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(tree, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(tree, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    // The window may go first: a cell editor still open ends with it, not later.
    g_signal_connect(tree, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                         static_cast<LCocoaOutlineGtkView*>(self)->EndCellEditing();
                     }),
                     this);
    // Connected to run after GTK's own drawing, so that the empty-list text and the watermark land
    // on top of the rows.
    g_signal_connect_after(tree, "draw", G_CALLBACK(OnDrawAfter), this);
    g_signal_connect_after(tree, "size-allocate", G_CALLBACK(OnSizeAllocated), this);
    // Rows go out as the type of their kind of view; the model says which rows may go.
    static GtkTargetEntry targets[] = {
        {const_cast<char*>("com.solquen.LCocoaListViewRowModel"), GTK_TARGET_SAME_APP, 0},
        {const_cast<char*>("com.solquen.LCocoaTreeViewRowModel"), GTK_TARGET_SAME_APP, 1}};
    // One target is passed, chosen by the kind of view, so list rows and tree rows travel under
    // different types. Both types stay within the application.
    gtk_tree_view_enable_model_drag_source(tree, GDK_BUTTON1_MASK, isList ? &targets[0] : &targets[1], 1,
                                           GDK_ACTION_COPY);
    g_signal_connect(tree, "drag-begin", G_CALLBACK(OnDragBegin), this);
    g_signal_connect(tree, "drag-end", G_CALLBACK(OnDragEnd), this);
    (void)noHorizontalScroller;
}

// Takes things down from the outside in: the open editor, the signals, the columns and timers,
// then the model and last the view state. Handlers and timers that carry this object must be gone
// before it is, or GTK would call into freed memory.
LCocoaOutlineGtkView::~LCocoaOutlineGtkView() {
    EndCellEditing();
    GtkTreeView* tree = TreeView();
    g_signal_handlers_disconnect_by_data(m_selection, this);
    g_object_unref(m_selection);
    g_signal_handlers_disconnect_by_data(tree, this);
    for (GtkTreeViewColumn* column : m_columns) {
        g_signal_handlers_disconnect_by_data(column, this);
        g_object_unref(column);
    }
    if (m_filler) g_object_unref(m_filler);
    if (m_background) g_object_unref(m_background);
    if (m_openedStore) g_object_unref(m_openedStore);
    if (m_changeSource) g_source_remove(m_changeSource);
    if (m_dragWatch) g_source_remove(m_dragWatch);
    ForgetEditWidget();
    m_quiet = true;
    gtk_tree_view_set_model(tree, nullptr);
    if (m_model) {
        // The model forgets the manager before the reference is dropped, because this reference
        // need not be the last one while the manager goes away with m_impl below.
        LCocoaOutlineTreeModelForgetManager(m_model);
        g_object_unref(m_model);
    }
    m_impl->SetDisplay(nullptr);
    // The view state (with its manager) goes before the widget: nothing reaches it later.
    m_impl.reset();
}

// Casts back the pointer that the constructor stored under kAssociation; a null view gives null.
LCocoaOutlineGtkView* LCocoaOutlineGtkView::FromView(LCocoaView* view) {
    return view ? reinterpret_cast<LCocoaOutlineGtkView*>(uintptr_t(view->GetAssociatedValue(&kAssociation))) : nullptr;
}

GtkTreeView* LCocoaOutlineGtkView::TreeView() const { return GTK_TREE_VIEW(Widget()); }

// The cast is unchecked and rests on m_isList alone, so the flag given to the constructor must
// match the real type of the implementation. TreeImpl depends on the same rule.
LCocoaListViewImpl* LCocoaOutlineGtkView::ListImpl() const {
    return m_isList ? static_cast<LCocoaListViewImpl*>(m_impl.get()) : nullptr;
}

LCocoaTreeViewImpl* LCocoaOutlineGtkView::TreeImpl() const {
    return m_isList ? nullptr : static_cast<LCocoaTreeViewImpl*>(m_impl.get());
}

// Null until a manager is attached and again once m_impl has been released, so callers test the
// result.
LCocoaOutlineViewManager* LCocoaOutlineGtkView::Manager() const { return m_impl ? m_impl->Manager() : nullptr; }

// Swaps the whole model when the manager changes. The old model leaves the tree quietly and is
// released, and columns are built before ReloadData because that sets up their widths and sort
// arrows. Without a manager the tree is left with no model.
void LCocoaOutlineGtkView::ManagerAttached() {
    ForgetSelectedRows();
    if (m_model) {
        m_quiet = true;
        gtk_tree_view_set_model(TreeView(), nullptr);
        m_quiet = false;
        LCocoaOutlineTreeModelForgetManager(m_model);
        g_object_unref(m_model);
        m_model = nullptr;
    }
    LCocoaOutlineViewManager* manager = Manager();
    if (!manager) return;
    m_model = LCocoaOutlineTreeModelNew(manager, m_isList);
    BuildColumns();
    // The new model is not on the tree yet. Were the flag still set, ReloadData would first run
    // Detach and record a scroll position for a tree that has no rows.
    m_inSync = false;
    ReloadData();
}

// Throws away the present columns and makes new ones from the manager. Positions in m_columns
// equal the manager's view column numbers, which header clicks, widths and GetRowRect depend on;
// the filler is therefore kept apart in m_filler.
void LCocoaOutlineGtkView::BuildColumns() {
    EndCellEditing();
    GtkTreeView* tree = TreeView();
    for (GtkTreeViewColumn* column : m_columns) {
        g_signal_handlers_disconnect_by_data(column, this);
        // A column may already have left the tree, for example when the widget was destroyed, so
        // it is removed only while it still belongs to one. The view's own reference is given back
        // in either case.
        if (gtk_tree_view_column_get_tree_view(column)) gtk_tree_view_remove_column(tree, column);
        g_object_unref(column);
    }
    m_columns.clear();
    if (m_filler) {
        if (gtk_tree_view_column_get_tree_view(m_filler)) gtk_tree_view_remove_column(tree, m_filler);
        g_object_unref(m_filler);
        m_filler = nullptr;
    }
    // The lambda below captures this by reference and passes it to MakeCellRenderer, so it has to
    // be set before addRenderers is called. It stays -1 for a tree.
    int editorViewColumn = -1;  // the list's view column whose cell editor is made
    // Packs the renderers from left to right: check box, image, text. Only the text expands, so it
    // takes the width that the others leave.
    auto addRenderers = [&](GtkTreeViewColumn* column, int dataColumn, bool check, bool withImage) {
        if (check) {
            GtkCellRenderer* toggle = gtk_cell_renderer_toggle_new();
            gtk_cell_renderer_set_fixed_size(toggle, 14, 16);
            gtk_cell_renderer_set_padding(toggle, 0, 0);
            SetKind(toggle, KindCheck, dataColumn);
            g_signal_connect(toggle, "toggled", G_CALLBACK(OnToggled), this);
            gtk_tree_view_column_pack_start(column, toggle, FALSE);
            gtk_tree_view_column_set_cell_data_func(column, toggle, GtkTreeCellDataFunc(CellData), this, nullptr);
        }
        if (withImage) {
            GtkCellRenderer* image = gtk_cell_renderer_pixbuf_new();
            SetKind(image, KindImage, dataColumn);
            gtk_tree_view_column_pack_start(column, image, FALSE);
            gtk_tree_view_column_set_cell_data_func(column, image, GtkTreeCellDataFunc(CellData), this, nullptr);
        }
        GtkCellRenderer* text = MakeCellRenderer(editorViewColumn);
        g_object_set(text, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, nullptr);
        // A tree whose items are edited in place reports the new text; the item keeps its own.
        if (!m_isList && m_impl->editable) {
            g_object_set(text, "editable", TRUE, nullptr);
            g_signal_connect(text, "edited", G_CALLBACK(OnEdited), this);
        }
        SetKind(text, KindText, dataColumn);
        gtk_tree_view_column_pack_start(column, text, TRUE);
        gtk_tree_view_column_set_cell_data_func(column, text, GtkTreeCellDataFunc(CellData), this, nullptr);
    };
    if (LCocoaListViewImpl* list = ListImpl(); list && list->manager()) {
        const auto& columns = list->manager()->ViewColumns();
        for (size_t i = 0; i < columns.size(); i++) {
            const LCocoaListColumn& c = columns[i];
            GtkTreeViewColumn* column = gtk_tree_view_column_new();
            gtk_tree_view_column_set_title(column, c.title.c_str());
            // Fixed sizing has to be set before the column is appended: after the first build the
            // tree is in fixed height mode, and GTK then refuses columns of another sizing.
            gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
            // Widths are rounded to the nearest pixel: 80.6 becomes 81, and 0.3 becomes 0 and is
            // raised to 1.
            gtk_tree_view_column_set_fixed_width(column, std::max(1, int(c.width + 0.5)));
            gtk_tree_view_column_set_min_width(column, std::max(0, int(c.minWidth + 0.5)));
            gtk_tree_view_column_set_resizable(column, !c.isCheckBox);
            gtk_tree_view_column_set_reorderable(column, FALSE);
            // Alignment 1 is right, 2 is centred and any other value is left. CellData applies the
            // same codes to the cell texts.
            gtk_tree_view_column_set_alignment(column, c.alignment == 1 ? 1.0f : c.alignment == 2 ? 0.5f : 0.0f);
            gtk_tree_view_column_set_clickable(column, TRUE);
            // A hidden column is still created and stored, so the numbering of the columns after
            // it does not shift.
            gtk_tree_view_column_set_visible(column, !c.hidden);
            g_signal_connect(column, "clicked", G_CALLBACK(OnHeaderClicked), this);
            editorViewColumn = int(i);
            // A check box column passes -1 as its data column, so its text renderer finds no item
            // and stays empty. Images go only with data column 0.
            if (c.isCheckBox) addRenderers(column, -1, true, false);
            else addRenderers(column, c.dataColumn, false, c.dataColumn == 0);
            editorViewColumn = -1;
            gtk_tree_view_append_column(TreeView(), column);
            // The tree takes over the new column's floating reference when it is appended; this
            // second one belongs to m_columns and keeps the pointer valid if the tree lets go
            // first.
            m_columns.push_back(GTK_TREE_VIEW_COLUMN(g_object_ref(column)));
        }
        // The filler starts one pixel wide and expands, taking up the space to the right so that
        // the real columns keep the widths they were given.
        m_filler = GTK_TREE_VIEW_COLUMN(g_object_ref_sink(gtk_tree_view_column_new()));
        gtk_tree_view_column_set_sizing(m_filler, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_column_set_fixed_width(m_filler, 1);
        gtk_tree_view_column_set_expand(m_filler, TRUE);
        // The row's background reaches across the filler too.
        GtkCellRenderer* blank = gtk_cell_renderer_text_new();
        // Column -1 has no item, so CellData gives this cell an empty text but still paints the
        // row's background.
        SetKind(blank, KindText, -1);
        gtk_tree_view_column_pack_start(m_filler, blank, TRUE);
        gtk_tree_view_column_set_cell_data_func(m_filler, blank, GtkTreeCellDataFunc(CellData), this, nullptr);
        gtk_tree_view_append_column(tree, m_filler);
        gtk_tree_view_set_headers_visible(tree, list->manager()->isHeaderShown());
        // Every column has a fixed width: GTK may take one row's height for all.
        gtk_tree_view_set_fixed_height_mode(tree, TRUE);
        UpdateSortIndicators();
        return;
    }
    if (LCocoaTreeViewImpl* treeImpl = TreeImpl(); treeImpl && treeImpl->manager()) {
        GtkTreeViewColumn* column = gtk_tree_view_column_new();
        gtk_tree_view_column_set_title(column, LCocoaTreeViewManager::kColumnId);
        gtk_tree_view_column_set_min_width(column, int(treeImpl->manager()->ColumnMinimumWidth()));
        gtk_tree_view_column_set_expand(column, TRUE);
        // A tree has a single column, which shows data column 0 with its image and, when asked
        // for, a check box in front.
        addRenderers(column, 0, treeImpl->hasCheckboxes, true);
        if (treeImpl->hasCheckboxes) gtk_tree_view_column_set_spacing(column, 6);  // text 20 points from the box's left
        gtk_tree_view_append_column(tree, column);
        gtk_tree_view_set_expander_column(tree, column);
        m_columns.push_back(GTK_TREE_VIEW_COLUMN(g_object_ref(column)));
    }
}

// GTK calls this for a cell before measuring or drawing it. One renderer serves all rows of its
// column, so each property set for one row must be set or cleared for the next; without the else
// branches a coloured row would pass its colours on.
void LCocoaOutlineGtkView::CellData(GtkTreeViewColumn*, void* rendererPtr, GtkTreeModel*, void* iterPtr, void* data) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(data);
    auto* renderer = static_cast<GtkCellRenderer*>(rendererPtr);
    auto* node = static_cast<LCocoaTreeNode*>(static_cast<GtkTreeIter*>(iterPtr)->user_data);
    LCocoaOutlineViewRowModel* row = node->representedObject();
    LCocoaOutlineViewManager* manager = self->Manager();
    int kind = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(renderer), kRendererKind));
    int column = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(renderer), kRendererColumn)) - 1;
    const LCocoaOutlineViewItemModel* item = column >= 0 ? row->findColumnItem(column) : nullptr;
    if (row->backgroundColor.set) {
        GdkRGBA background = Rgba(row->backgroundColor.color);
        g_object_set(renderer, "cell-background-rgba", &background, nullptr);
    } else {
        g_object_set(renderer, "cell-background-set", FALSE, nullptr);
    }
    if (kind == KindCheck) {
        // A click on the box is accepted only while the view is enabled; a row without a check box
        // hides the renderer.
        g_object_set(renderer, "active", row->checkboxState, "visible", row->showCheckBox, "activatable",
                     self->m_impl->isEnabled(), nullptr);
        return;
    }
    if (kind == KindImage) {
        int index = -1;
        if (item && item->canShowImage && manager && manager->ImageCount() > 0) {
            index = item->image;
            // The selected image replaces the normal one only when it has a valid index, the
            // manager really has that image and the row is selected. The selection is asked for
            // last, as it needs a path that must be freed.
            if (item->selectedImage >= 0 && manager->ImageAt(item->selectedImage)) {
                GtkTreePath* path = gtk_tree_model_get_path(self->m_model, static_cast<GtkTreeIter*>(iterPtr));
                if (gtk_tree_selection_path_is_selected(gtk_tree_view_get_selection(self->TreeView()), path))
                    index = item->selectedImage;
                gtk_tree_path_free(path);
            }
        }
        GdkPixbuf* image = manager ? manager->ImageAt(index) : nullptr;
        // Visibility follows whether the manager has images at all, not whether this row has one.
        g_object_set(renderer, "pixbuf", image, "visible", manager && manager->ImageCount() > 0, nullptr);
        return;
    }
    // A missing item, or one without text, clears the text that the previous row left in the
    // renderer.
    g_object_set(renderer, "text", item && item->hasText ? item->text.c_str() : "", "xalign",
                 manager && manager->ColumnAlignment(column) == 1   ? 1.0f
                 : manager && manager->ColumnAlignment(column) == 2 ? 0.5f
                                                                    : 0.0f,
                 nullptr);
    if (row->textColor.set) {
        GdkRGBA foreground = Rgba(row->textColor.color);
        g_object_set(renderer, "foreground-rgba", &foreground, nullptr);
    } else {
        g_object_set(renderer, "foreground-set", FALSE, nullptr);
    }
}

// Takes the model off the tree while keeping it in m_model, and remembers the scroll position for
// the next ReloadData. A second call returns at once, so it cannot overwrite the saved position
// with that of an empty tree.
void LCocoaOutlineGtkView::Detach() {
    if (!m_inSync) return;
    GtkAdjustment* v = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(TreeView()));
    m_savedScroll = v ? gtk_adjustment_get_value(v) : -1;
    ForgetSelectedRows();
    m_quiet = true;
    // The flag is raised just for the call in which GTK drops the model, and lowered before
    // anything else can use the model.
    if (m_model) LCocoaOutlineTreeModelSetLettingGo(m_model, true);
    gtk_tree_view_set_model(TreeView(), nullptr);
    if (m_model) LCocoaOutlineTreeModelSetLettingGo(m_model, false);
    m_quiet = false;
    m_inSync = false;
}

// Puts the model on the tree afresh, which makes GTK read all rows again, then restores what GTK
// forgets in doing so: the open rows and the scroll position. The selection is not restored here.
// The order matters, since rows must be open before the old position can make sense.
void LCocoaOutlineGtkView::ReloadData() {
    if (!m_model) return;
    GtkTreeView* tree = TreeView();
    if (m_inSync) Detach();
    LCocoaOutlineTreeModelNewStamp(m_model);
    ForgetSelectedRows();
    m_quiet = true;
    gtk_tree_view_set_model(tree, m_model);
    m_inSync = true;
    // GTK starts with every row collapsed: the row models say which are open.
    if (!m_isList && Manager()) {
        // While this is set OnRowExpanded ignores the signals that ApplyExpansion causes;
        // otherwise each restored row would be reported as newly opened and expanded a second
        // time.
        m_applyingExpansion = true;
        ApplyExpansion(Manager()->RootNode());
        m_applyingExpansion = false;
        if (LCocoaTreeViewImpl* treeImpl = TreeImpl(); treeImpl && treeImpl->manager() && !m_columns.empty())
            gtk_tree_view_column_set_min_width(m_columns[0], int(treeImpl->manager()->ColumnMinimumWidth()));
    }
    m_quiet = false;
    // Zero is the top, where a fresh model starts anyway, and -1 means that nothing was saved.
    if (m_savedScroll > 0) {
        GtkAdjustment* v = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree));
        if (v) {
            // The new height is known only at the next allocation: make room for the old
            // position now so it is not cut to the top.
            double upper = std::max(gtk_adjustment_get_upper(v), m_savedScroll + gtk_adjustment_get_page_size(v));
            // GTK limits the value to upper minus page size. With a saved position of 900 and a
            // page of 300, upper becomes at least 1200, so 900 is accepted.
            gtk_adjustment_set_upper(v, upper);
            gtk_adjustment_set_value(v, m_savedScroll);
        }
    }
    m_savedScroll = -1;
    UpdateSortIndicators();
    if (LCocoaListViewImpl* list = ListImpl(); list && list->manager()) list->manager()->FitColumnsToContent();
}

// Opens the rows whose models say expanded, parent before child, because GTK cannot open a row
// inside a closed one. An expanded row below a closed parent is passed over here and opened by
// OnRowExpanded when its parent opens.
void LCocoaOutlineGtkView::ApplyExpansion(LCocoaTreeNode* node) {
    for (LCocoaTreeNode* child : node->childNodes()) {
        if (child->isLeaf() || !child->representedObject()->expanded) continue;
        std::vector<int> indices = child->indexPath();
        // The index path counts from the top level: {2, 0} is the first child of the third top
        // row.
        GtkTreePath* path = gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
        gtk_tree_view_expand_row(TreeView(), path, FALSE);
        gtk_tree_path_free(path);
        ApplyExpansion(child);
    }
}

// Shows the arrow on the column whose data column is the current sort key and clears it on the
// others. Both sizes bound the loop, because the manager's columns may have changed before
// BuildColumns has caught up.
void LCocoaOutlineGtkView::UpdateSortIndicators() {
    LCocoaListViewImpl* list = ListImpl();
    if (!list || !list->manager()) return;
    LCocoaListViewManager* manager = list->manager();
    const auto& columns = manager->ViewColumns();
    for (size_t i = 0; i < m_columns.size() && i < columns.size(); i++) {
        // A column with a negative data column never gets the arrow, even if the sort key has the
        // same value.
        bool on = list->sortableHeader && manager->HasViewSortDescriptor() &&
                  manager->CurrentSortDescriptor().key == columns[i].dataColumn && columns[i].dataColumn >= 0;
        gtk_tree_view_column_set_sort_indicator(m_columns[i], on);
        // GTK draws its ascending order as an arrow pointing down; the list's arrow points
        // up while the smallest value is on top, so the two orders are handed over swapped.
        if (on)
            gtk_tree_view_column_set_sort_order(m_columns[i], manager->CurrentSortDescriptor().ascending
                                                                  ? GTK_SORT_DESCENDING
                                                                  : GTK_SORT_ASCENDING);
    }
}

// In a list the path's single index is the row number. In a tree the row depends on which nodes
// are open, so the manager works it out. Gives -1 without a path or a manager.
int LCocoaOutlineGtkView::RowOfPath(GtkTreePath* path) const {
    LCocoaOutlineViewManager* manager = Manager();
    if (!path || !manager) return -1;
    if (m_isList) return gtk_tree_path_get_depth(path) == 1 ? gtk_tree_path_get_indices(path)[0] : -1;
    return manager->indexOfNode(NodeOfPath(path));
}

// Null when there is no model or the path no longer leads to a row, which callers check before
// they use the node.
LCocoaTreeNode* LCocoaOutlineGtkView::NodeOfPath(GtkTreePath* path) const {
    GtkTreeIter iter;
    if (!m_model || !path || !gtk_tree_model_get_iter(m_model, &iter, path)) return nullptr;
    return static_cast<LCocoaTreeNode*>(iter.user_data);
}

// The reverse of RowOfPath. The caller frees the path; null means that no node stands at that row.
GtkTreePath* LCocoaOutlineGtkView::PathOfRow(int row) const {
    LCocoaOutlineViewManager* manager = Manager();
    LCocoaTreeNode* node = manager ? manager->treeNodeOfRow(row, nullptr) : nullptr;
    if (!node) return nullptr;
    std::vector<int> indices = node->indexPath();
    return gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
}

// Announces the row as changed in the model, which makes the tree ask CellData for it again. The
// column argument is ignored: the whole row is refreshed.
void LCocoaOutlineGtkView::ReloadRow(int row, int) {
    if (!m_inSync || !m_model) return;
    GtkTreePath* path = PathOfRow(row);
    if (!path) return;
    GtkTreeIter iter;
    if (gtk_tree_model_get_iter(m_model, &iter, path)) gtk_tree_model_row_changed(m_model, path, &iter);
    gtk_tree_path_free(path);
}

void LCocoaOutlineGtkView::Redraw() { gtk_widget_queue_draw(Widget()); }

// Gives the selected row numbers in ascending order, and none while the model is off the tree. A
// list's answer is cached until ForgetSelectedRows, so repeated questions do not walk the
// selection again.
void LCocoaOutlineGtkView::SelectedRows(std::vector<int>& out) const {
    out.clear();
    if (!m_inSync) return;
    if (m_selectedRowsKnown) {
        out = m_selectedRows;
        return;
    }
    struct Collect {
        const LCocoaOutlineGtkView* self;
        std::vector<int>* out;
    } collect{this, &out};
    gtk_tree_selection_selected_foreach(
        gtk_tree_view_get_selection(TreeView()),
        [](GtkTreeModel*, GtkTreePath* path, GtkTreeIter*, gpointer data) {
            auto* c = static_cast<Collect*>(data);
            int row = c->self->RowOfPath(path);
            // Paths that lead to no row number are left out instead of being reported as -1.
            if (row >= 0) c->out->push_back(row);
        },
        &collect);
    // The order is needed, not cosmetic: IsRowSelected searches the cached list by halving it.
    std::sort(out.begin(), out.end());
    // A list's rows keep their numbers until the model is taken again; a tree's move
    // when a row above opens or closes, which the selection does not report.
    if (m_isList) {
        m_selectedRows = out;
        m_selectedRowsKnown = true;
    }
}

// Has to run whenever the selection or the rows may change, also when the change is not reported
// to the manager; a stale cache would answer for rows that are no longer selected.
void LCocoaOutlineGtkView::ForgetSelectedRows() {
    m_selectedRowsKnown = false;
    m_selectedRows.clear();
}

// Uses the cache when SelectedRows has filled it, which happens for lists only, and otherwise asks
// GTK about this one row without filling it.
bool LCocoaOutlineGtkView::IsRowSelected(int row) const {
    if (m_inSync && m_selectedRowsKnown) return std::binary_search(m_selectedRows.begin(), m_selectedRows.end(), row);
    GtkTreePath* path = m_inSync ? PathOfRow(row) : nullptr;
    if (!path) return false;
    bool selected = gtk_tree_selection_path_is_selected(gtk_tree_view_get_selection(TreeView()), path);
    gtk_tree_path_free(path);
    return selected;
}

// Replaces the selection, or adds to it with extend. Empty rows without extend simply clear it.
// Nothing is remembered for later while the model is off the tree.
void LCocoaOutlineGtkView::SelectRows(const std::vector<int>& rows, bool extend) {
    if (!m_inSync) return;
    ForgetSelectedRows();
    GtkTreeSelection* selection = gtk_tree_view_get_selection(TreeView());
    if (!extend) gtk_tree_selection_unselect_all(selection);
    if (rows.empty()) return;
    // GTK selects ranges only in multiple mode, so a single-selection list takes the row-by-row
    // way below, as trees do.
    if (m_isList && gtk_tree_selection_get_mode(selection) == GTK_SELECTION_MULTIPLE) {
        // Runs of rows at once: restoring a large selection costs one call per run.
        size_t i = 0;
        // Rows {2, 3, 4, 7} make two calls, 2 to 4 and 7 to 7. Unsorted rows still come out right,
        // just in more and shorter runs.
        while (i < rows.size()) {
            size_t j = i;
            while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) j++;
            GtkTreePath* from = gtk_tree_path_new_from_indices(rows[i], -1);
            GtkTreePath* to = gtk_tree_path_new_from_indices(rows[j], -1);
            gtk_tree_selection_select_range(selection, from, to);
            gtk_tree_path_free(from);
            gtk_tree_path_free(to);
            i = j + 1;
        }
        return;
    }
    for (int row : rows) {
        // A row number without a node is skipped and the others are still selected.
        if (GtkTreePath* path = PathOfRow(row)) {
            gtk_tree_selection_select_path(selection, path);
            gtk_tree_path_free(path);
        }
    }
}

void LCocoaOutlineGtkView::DeselectRow(int row) {
    GtkTreePath* path = m_inSync ? PathOfRow(row) : nullptr;
    if (!path) return;
    ForgetSelectedRows();
    gtk_tree_selection_unselect_path(gtk_tree_view_get_selection(TreeView()), path);
    gtk_tree_path_free(path);
}

void LCocoaOutlineGtkView::DeselectAll() {
    ForgetSelectedRows();
    if (m_inSync) gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(TreeView()));
}

// The manager hears of the expansion in either case: through OnRowExpanded when GTK opens the row,
// or directly when it does not.
void LCocoaOutlineGtkView::ExpandNode(LCocoaTreeNode* node) {
    LCocoaOutlineViewManager* manager = Manager();
    // With the model off the tree there is no row to open, so the manager alone is told;
    // ReloadData later opens rows from their models.
    if (!m_inSync || !manager) {
        if (manager) manager->outlineViewItemDidExpand(node);
        return;
    }
    std::vector<int> indices = node->indexPath();
    GtkTreePath* path = gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
    // GTK returns false and sends no signal when the row is open already or has no children, so
    // the manager is called here instead.
    if (!gtk_tree_view_expand_row(TreeView(), path, FALSE)) manager->outlineViewItemDidExpand(node);
    gtk_tree_path_free(path);
}

// The counterpart of ExpandNode: OnRowCollapsed reports a row that GTK closes, and the direct call
// covers one it had nothing to close for.
void LCocoaOutlineGtkView::CollapseNode(LCocoaTreeNode* node) {
    LCocoaOutlineViewManager* manager = Manager();
    if (!m_inSync || !manager) {
        if (manager) manager->outlineViewItemDidCollapse(node);
        return;
    }
    std::vector<int> indices = node->indexPath();
    GtkTreePath* path = gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
    if (!gtk_tree_view_collapse_row(TreeView(), path)) manager->outlineViewItemDidCollapse(node);
    gtk_tree_path_free(path);
}

// Runs for the user's clicks and for ExpandNode alike. The manager is told first, and only then
// are the remembered children opened, with further signals ignored meanwhile.
void LCocoaOutlineGtkView::OnRowExpanded(GtkTreeView*, void*, GtkTreePath* path, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaTreeNode* node = self->NodeOfPath(path);
    if (!node || !self->Manager() || self->m_applyingExpansion) return;
    self->Manager()->outlineViewItemDidExpand(node);
    // GTK opens the children closed; those the user had open open again.
    self->m_applyingExpansion = true;
    self->ApplyExpansion(node);
    self->m_applyingExpansion = false;
}

// Ignored while m_quiet is set, so that swapping the model cannot be mistaken for the user closing
// rows and wipe out their expanded state.
void LCocoaOutlineGtkView::OnRowCollapsed(GtkTreeView*, void*, GtkTreePath* path, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaTreeNode* node = self->NodeOfPath(path);
    if (node && self->Manager() && !self->m_quiet) self->Manager()->outlineViewItemDidCollapse(node);
}

void LCocoaOutlineGtkView::ScrollRowToVisible(int row) {
    GtkTreePath* path = m_inSync ? PathOfRow(row) : nullptr;
    if (!path) return;
    // Without alignment GTK scrolls as little as it can, and not at all when the row is in view;
    // with no column it leaves the horizontal position alone.
    gtk_tree_view_scroll_to_cell(TreeView(), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

// allowEmpty counts only for single selection: browse mode keeps one row selected where single
// mode lets the user clear it. The cache is dropped because a change of mode can deselect rows.
void LCocoaOutlineGtkView::SetSelectionMode(bool multiple, bool allowEmpty) {
    ForgetSelectedRows();
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(TreeView()), multiple ? GTK_SELECTION_MULTIPLE
                                                                          : allowEmpty ? GTK_SELECTION_SINGLE
                                                                                       : GTK_SELECTION_BROWSE);
}

void LCocoaOutlineGtkView::SetEnabled(bool enabled) {
    LCocoaView::SetEnabled(enabled);
    gtk_widget_set_sensitive(Widget(), enabled);
}

// Gives the row's rectangle in the tree's full scrollable area, so it does not move with
// scrolling: with rows 20 high, row 10 scrolled to 50 below the top of the rows is still reported
// at y 200. False leaves the outputs untouched.
bool LCocoaOutlineGtkView::GetRowRect(int row, int column, double* x, double* y, double* width, double* height) const {
    GtkTreePath* path = m_inSync ? PathOfRow(row) : nullptr;
    if (!path) return false;
    // A negative or too large column means the whole row; its width is then taken from the widget,
    // as GTK gives no width without a column.
    GtkTreeViewColumn* c = column >= 0 && size_t(column) < m_columns.size() ? m_columns[size_t(column)] : nullptr;
    GdkRectangle rect{};
    gtk_tree_view_get_background_area(TreeView(), path, c, &rect);
    gtk_tree_path_free(path);
    int tx = 0, ty = 0;
    gtk_tree_view_convert_bin_window_to_tree_coords(TreeView(), rect.x, rect.y, &tx, &ty);
    *x = tx;
    *y = ty;
    *width = c ? rect.width : gtk_widget_get_allocated_width(Widget());
    *height = rect.height;
    return true;
}

double LCocoaOutlineGtkView::GetBackingScale() const { return std::max(1, gtk_widget_get_scale_factor(Widget())); }

// Rebuilds everything, for changes in the number or kind of columns. The new columns are created
// with the current widths, so no width change is left pending.
void LCocoaOutlineGtkView::ColumnsChanged() {
    if (!m_model) return;
    m_widthsPending = false;
    BuildColumns();
    gtk_widget_queue_draw(Widget());
}

// Adjusts the widths in place, which keeps the column objects and any editor open in them. A tree,
// or a list whose column count has changed, falls back to the full rebuild because the positions
// would no longer match.
void LCocoaOutlineGtkView::ColumnWidthsChanged() {
    LCocoaListViewImpl* list = ListImpl();
    if (!m_model || !list || !list->manager() || list->manager()->ViewColumns().size() != m_columns.size()) {
        ColumnsChanged();
        return;
    }
    const auto& columns = list->manager()->ViewColumns();
    for (size_t i = 0; i < columns.size(); i++) {
        gtk_tree_view_column_set_fixed_width(m_columns[i], std::max(1, int(columns[i].width + 0.5)));
        gtk_tree_view_column_set_min_width(m_columns[i], std::max(0, int(columns[i].minWidth + 0.5)));
    }
    // The new widths take effect at the tree's next allocation; OnSizeAllocated then clears the
    // flag.
    m_widthsPending = true;
}

void LCocoaOutlineGtkView::OnSizeAllocated(void*, void*, void* self) {
    static_cast<LCocoaOutlineGtkView*>(self)->m_widthsPending = false;
}

void LCocoaOutlineGtkView::OnSelectionChanged(void*, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    // Dropped before the checks below, because a change made quietly makes the cache just as stale
    // as one made by the user.
    self->ForgetSelectedRows();
    if (self->m_quiet || !self->m_inSync || !self->Manager()) return;
    self->Manager()->outlineViewSelectionDidChange();
}

// GTK's toggle renderer does not change its own state: the manager gets the opposite of the row's
// present state, and the refreshed row then shows what the row model holds.
void LCocoaOutlineGtkView::OnToggled(void*, char* pathText, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaOutlineViewManager* manager = self->Manager();
    if (!manager || !self->m_inSync) return;
    GtkTreePath* path = gtk_tree_path_new_from_string(pathText);
    LCocoaTreeNode* node = self->NodeOfPath(path);
    if (node) {
        manager->handleCheckboxClick(node, !node->representedObject()->checkboxState);
        GtkTreeIter iter;
        // The manager may have reloaded or detached the view while handling the click, so the flag
        // is tested again and the path looked up anew instead of using the old node.
        if (self->m_inSync && gtk_tree_model_get_iter(self->m_model, &iter, path))
            gtk_tree_model_row_changed(self->m_model, path, &iter);
    }
    gtk_tree_path_free(path);
}

void LCocoaOutlineGtkView::OnEdited(void*, char* pathText, char* text, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaTreeViewImpl* tree = self->TreeImpl();
    if (!tree || !tree->manager() || !self->m_inSync) return;
    GtkTreePath* path = gtk_tree_path_new_from_string(pathText);
    LCocoaTreeNode* node = self->NodeOfPath(path);
    // Freed before the manager is called, as only the node and the text are needed from here on.
    gtk_tree_path_free(path);
    if (node) tree->manager()->handleEndEditing(node, text);
}

// Turns the clicked column into its position in m_columns, which is the manager's view column
// number. The arrows are updated afterwards, when the manager has settled the new sort order.
void LCocoaOutlineGtkView::OnHeaderClicked(GtkTreeViewColumn* column, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaListViewImpl* list = self->ListImpl();
    if (!list || !list->manager()) return;
    auto found = std::find(self->m_columns.begin(), self->m_columns.end(), column);
    if (found == self->m_columns.end()) return;
    list->manager()->HeaderClicked(int(found - self->m_columns.begin()));
    self->UpdateSortIndicators();
}

int LCocoaOutlineGtkView::OnKeyPress(void*, void* eventPtr, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    auto* event = static_cast<GdkEventKey*>(eventPtr);
    // Return belongs to the window's shortcuts (pick, edit) before the row activates.
    if (LMacWindowManager::OfferReturnToWindow(GTK_WIDGET(self->TreeView()), static_cast<GdkEvent*>(eventPtr)))
        return TRUE;
    const unsigned modifiers = GDK_SHIFT_MASK | GDK_LOCK_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK |
                               GDK_META_MASK;
    // Pressing a modifier key by itself, or a key with none of these held, goes to GTK unchanged,
    // so plain typing still searches.
    if (event->is_modifier || !(event->state & modifiers)) return FALSE;
    // A key with a modifier never jumps to a row by its text: the search is off while
    // GTK handles this key, and back on in the next turn of the loop.
    GtkTreeView* tree = self->TreeView();
    // When the search is off already, an earlier key in the same turn may have its restoring
    // callback waiting, so no second one is queued.
    if (!gtk_tree_view_get_enable_search(tree)) return FALSE;
    gtk_tree_view_set_enable_search(tree, FALSE);
    // The callback holds a reference to the tree, released when the source ends, so it may run
    // after this view has gone. Its high priority puts it ahead of ordinary events.
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            gtk_tree_view_set_enable_search(GTK_TREE_VIEW(data), TRUE);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(tree), g_object_unref);
    return FALSE;
}

// Tells the manager which nodes travel, then starts the pointer timer for a list; a tree is not
// followed.
void LCocoaOutlineGtkView::OnDragBegin(void*, void*, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaOutlineViewManager* manager = self->Manager();
    if (manager) manager->draggingSessionWillBegin(manager->SelectedNodes());
    // GTK tells the source nothing while the rows travel: the pointer is followed.
    if (self->m_isList && !self->m_dragWatch) {
        // A position that the pointer cannot have, so the first tick counts as a move.
        self->m_dragLastX = self->m_dragLastY = INT32_MIN;
        self->m_dragWatch = g_timeout_add(kDragWatchMs, WatchDrag, self);
    }
}

// Reports the pointer's place in the top-level window, but only when it has moved since the last
// tick. The timer keeps itself running even when there is nothing to report; OnDragEnd or the
// destructor removes it.
int LCocoaOutlineGtkView::WatchDrag(void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaListViewImpl* list = self->ListImpl();
    GtkWidget* widget = self->Widget();
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* window = gtk_widget_get_window(top);
    if (!list || !list->manager() || !window) return G_SOURCE_CONTINUE;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
    int x = 0, y = 0;
    gdk_window_get_device_position(window, pointer, &x, &y, nullptr);
    if (x == self->m_dragLastX && y == self->m_dragLastY) return G_SOURCE_CONTINUE;
    self->m_dragLastX = x;
    self->m_dragLastY = y;
    double s = self->GetBackingScale();
    // GTK's coordinates are multiplied by the scale: at scale 2, (100, 40) is reported as (200,
    // 80).
    list->manager()->draggingSessionMoved(int(x * s), int(y * s));
    return G_SOURCE_CONTINUE;
}

void LCocoaOutlineGtkView::OnDragEnd(void* widget, void*, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    // The timer is stopped before the manager is checked, so it ends with the drag even if the
    // manager has gone meanwhile.
    if (self->m_dragWatch) g_source_remove(self->m_dragWatch);
    self->m_dragWatch = 0;
    LCocoaOutlineViewManager* manager = self->Manager();
    if (!manager) return;
    // Where the pointer let go, in the view and in window pixels.
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(widget));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int wx = 0, wy = 0;
    gdk_window_get_device_position(gtk_widget_get_window(GTK_WIDGET(widget)), pointer, &wx, &wy, nullptr);
    int bx = 0, by = 0;
    // Row positions count from below the header: with a header 24 high, a pointer at y 10 gives
    // -14. The sign is used further down to tell that the drop was above the rows.
    gtk_tree_view_convert_widget_to_bin_window_coords(self->TreeView(), wx, wy, &bx, &by);
    GtkTreePath* path = nullptr;
    int row = -1;
    // The row stays -1 when the pointer was released over empty space or outside the view.
    if (gtk_tree_view_get_path_at_pos(self->TreeView(), bx, by, &path, nullptr, nullptr, nullptr)) {
        row = self->RowOfPath(path);
        gtk_tree_path_free(path);
    }
    int px = 0, py = 0;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(widget));
    gtk_widget_translate_coordinates(GTK_WIDGET(widget), top, wx, wy, &px, &py);
    double s = self->GetBackingScale();
    if (self->m_isList && self->ListImpl() && self->ListImpl()->manager())
        self->ListImpl()->manager()->draggingSessionEndedAt(row, by < 0, int(px * s), int(py * s));
    else
        manager->draggingSessionEnded(px, py);
}

// Runs before GTK's own handling: TRUE keeps the press from the tree, FALSE lets it select as
// usual. Besides committing edits, it protects a multiple selection from right clicks and notes
// presses on clickable list cells.
int LCocoaOutlineGtkView::OnButtonPress(void*, void* eventPtr, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    // A text being edited elsewhere in the window is committed before the list acts.
    if (LWindow* window = self->m_impl->pWindow; window && window->IsAlive()) window->LoseEditControlFocus();
    // A plain press on a clickable cell is remembered for its release; with Shift or Ctrl
    // it only changes the selection.
    auto* event = static_cast<GdkEventButton*>(eventPtr);
    // Forgotten at each press, so a release cannot be matched with a cell from an earlier one.
    self->m_pressRow = self->m_pressViewColumn = -1;
    LCocoaListViewManager* manager = self->ListImpl() ? self->ListImpl()->manager() : nullptr;
    // A right click on a selected row keeps the whole selection for the context menu;
    // the tree would otherwise select that row alone.
    if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_SECONDARY) {
        GtkTreePath* path = nullptr;
        bool keep = gtk_tree_view_get_path_at_pos(self->TreeView(), int(event->x), int(event->y), &path, nullptr,
                                                  nullptr, nullptr) &&
                    gtk_tree_selection_path_is_selected(self->m_selection, path);
        // GTK sets the path only when a row was hit, and it has to be freed whether or not that
        // row was selected.
        if (path) gtk_tree_path_free(path);
        if (keep) return TRUE;
    }
    if (!manager || event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY ||
        (event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK)))
        return FALSE;
    GtkTreePath* path = nullptr;
    GtkTreeViewColumn* column = nullptr;
    if (!gtk_tree_view_get_path_at_pos(self->TreeView(), int(event->x), int(event->y), &path, &column, nullptr, nullptr))
        return FALSE;
    int row = self->RowOfPath(path);
    gtk_tree_path_free(path);
    // The cell is noted only if its column is of the clickable kind. A press on the filler matches
    // no entry, and the pair stays at -1.
    for (size_t i = 0; i < self->m_columns.size(); i++) {
        if (self->m_columns[i] != column || manager->kindOfViewColumn(int(i)) != kLVExtClickable) continue;
        self->m_pressRow = row;
        self->m_pressViewColumn = int(i);
    }
    return FALSE;
}

static void DrawEmptyText(LCocoaOutlineGtkView* self, LCocoaListViewImpl* list, GtkWidget* w, cairo_t* cr);

// Adds what GTK does not draw, for lists only. FALSE lets any further drawing handlers run.
int LCocoaOutlineGtkView::OnDrawAfter(void* widget, void* crPtr, void* selfPtr) {
    auto* self = static_cast<LCocoaOutlineGtkView*>(selfPtr);
    LCocoaListViewImpl* list = self->ListImpl();
    if (!list) return FALSE;
    auto* cr = static_cast<cairo_t*>(crPtr);
    GtkWidget* w = GTK_WIDGET(widget);
    DrawEmptyText(self, list, w, cr);
    // The watermark is drawn last, so it stays in front, at the visible area's corner.
    if (cairo_surface_t* image = list->backgroundImage()) {
        int iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
        cairo_save(cr);
        // Places the image in the bottom right corner: in a widget of 400 by 300, an image of 64
        // by 48 starts at (336, 252).
        cairo_set_source_surface(cr, image, gtk_widget_get_allocated_width(w) - iw, gtk_widget_get_allocated_height(w) - ih);
        cairo_paint_with_alpha(cr, 0.3);
        cairo_restore(cr);
    }
    return FALSE;
}

static void DrawEmptyText(LCocoaOutlineGtkView* self, LCocoaListViewImpl* list, GtkWidget* w, cairo_t* cr) {
    if (!list->manager() || list->manager()->rowCount() > 0 || list->defaultText().empty()) return;
    // The text shown while the list has no rows, centred under the header.
    int wx = 0, wy = 0;
    // 20 pixels below the top of the row area, turned into widget coordinates: a header 24 high
    // puts the text at y 44, and without one it is at 20.
    gtk_tree_view_convert_bin_window_to_widget_coords(self->TreeView(), 0, 20, &wx, &wy);
    PangoLayout* layout = gtk_widget_create_pango_layout(w, list->defaultText().c_str());
    // Copied because the context owns the original. Pango sizes are in units of 1/PANGO_SCALE
    // point, so adding PANGO_SCALE makes the text one point larger: 10 becomes 11.
    PangoFontDescription* font = pango_font_description_copy(pango_context_get_font_description(gtk_widget_get_pango_context(w)));
    pango_font_description_set_size(font, pango_font_description_get_size(font) + PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    int width = gtk_widget_get_allocated_width(w);
    // Centring needs a layout width, given in Pango units; a text longer than that wraps.
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    cairo_set_source_rgb(cr, 0.33, 0.33, 0.33);
    cairo_move_to(cr, 0, wy);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}
