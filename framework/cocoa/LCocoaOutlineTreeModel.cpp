/*
 * Presents a manager's node tree to GTK as a GObject with the tree model and drag source
 * interfaces. GTK calls in through the two function tables; lookups by path start at the manager's
 * root node, and those by iterator go straight to the node it carries. Results that are rows pass
 * through one helper that stamps the iterator or marks it as empty. The root itself is never a
 * row: its children are the top level. The manager pointer is shared by the lookups and has to be
 * cleared before the manager goes away.
 */
#include "framework/cocoa/LCocoaOutlineTreeModel.h"

#include <gtk/gtk.h>

#include <cstring>
#include <vector>

#include "framework/cocoa/LCocoaOutlineViewManager.h"
#include "framework/cocoa/LCocoaTreeNode.h"

namespace {
// The GObject has to come first, because Self() casts the model pointer straight to this struct.
// GObject zeroes the rest, so a new model has no manager and both flags are false. The manager is
// not owned.
struct OutlineModel {
    GObject parent;
    LCocoaOutlineViewManager* manager;
    int stamp;
    bool listOnly;
    bool letGo;
};
struct OutlineModelClass {
    GObjectClass parent;
};

void InitInterface(GtkTreeModelIface* iface);
void InitDragSource(GtkTreeDragSourceIface* iface);
G_DEFINE_TYPE_WITH_CODE(OutlineModel, outline_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, InitInterface)
                            G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_DRAG_SOURCE, InitDragSource))

void outline_model_init(OutlineModel* self) { self->stamp = g_random_int(); }
void outline_model_class_init(OutlineModelClass*) {}

OutlineModel* Self(GtkTreeModel* model) { return reinterpret_cast<OutlineModel*>(model); }
LCocoaTreeNode* Root(GtkTreeModel* model) { return Self(model)->manager ? Self(model)->manager->RootNode() : nullptr; }
// The stamp is not compared here, so the caller must hand in an iterator whose node still exists.
LCocoaTreeNode* NodeOf(GtkTreeIter* iter) { return static_cast<LCocoaTreeNode*>(iter->user_data); }

// A null node means "no such row": the iterator gets stamp 0 and the FALSE result goes straight
// back to GTK.
gboolean Fill(GtkTreeModel* model, GtkTreeIter* iter, LCocoaTreeNode* node) {
    if (!node) {
        iter->stamp = 0;
        return FALSE;
    }
    iter->stamp = Self(model)->stamp;
    iter->user_data = node;
    return TRUE;
}

GtkTreeModelFlags GetFlags(GtkTreeModel* model) {
    return GtkTreeModelFlags(GTK_TREE_MODEL_ITERS_PERSIST | (Self(model)->listOnly ? GTK_TREE_MODEL_LIST_ONLY : 0));
}
gint GetNColumns(GtkTreeModel*) { return 1; }
GType GetColumnType(GtkTreeModel*, gint) { return G_TYPE_POINTER; }

// Walks down one level per index: path "2:0" takes the root's third child, then that node's first.
// An index out of range turns the node null and ends the loop. An empty path fails, since it would
// name the root.
gboolean GetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    LCocoaTreeNode* node = Root(model);
    int depth = 0;
    int* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
    for (int i = 0; node && i < depth; i++) {
        const auto& children = node->childNodes();
        node = indices[i] >= 0 && size_t(indices[i]) < children.size() ? children[size_t(indices[i])] : nullptr;
    }
    return Fill(model, iter, depth > 0 ? node : nullptr);
}

// The reverse of GetIter, so indexPath() has to give the positions from the top level downwards,
// without the root.
GtkTreePath* GetPath(GtkTreeModel*, GtkTreeIter* iter) {
    std::vector<int> indices = NodeOf(iter)->indexPath();
    return gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
}

// The column number is ignored because there is only one column, and its value is the node pointer
// itself.
void GetValue(GtkTreeModel*, GtkTreeIter* iter, gint, GValue* value) {
    g_value_init(value, G_TYPE_POINTER);
    g_value_set_pointer(value, NodeOf(iter));
}

// Relies on IndexInParent() agreeing with the order of childNodes(). Among three siblings,
// position 1 leads to 2, while from position 2 the next would be 3, which is not below the size,
// so the walk ends.
gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter) {
    if (Self(model)->letGo) return Fill(model, iter, nullptr);
    LCocoaTreeNode* node = NodeOf(iter);
    LCocoaTreeNode* parent = node->parentNode();
    size_t next = node->IndexInParent() + 1;
    return Fill(model, iter, parent && next < parent->childNodes().size() ? parent->childNodes()[next] : nullptr);
}

gboolean IterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
    LCocoaTreeNode* node = NodeOf(iter);
    LCocoaTreeNode* parent = node->parentNode();
    // The index is unsigned, so it is tested against 0 before 1 is subtracted; the first sibling
    // would otherwise wrap round to a huge position.
    size_t index = node->IndexInParent();
    return Fill(model, iter, parent && index > 0 ? parent->childNodes()[index - 1] : nullptr);
}

// GTK passes a null parent to ask for a top-level row, which is a child of the root here.
gboolean IterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
    LCocoaTreeNode* node = parent ? NodeOf(parent) : Root(model);
    if (!node || n < 0 || size_t(n) >= node->childNodes().size()) return Fill(model, iter, nullptr);
    return Fill(model, iter, node->childNodes()[size_t(n)]);
}

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    return IterNthChild(model, iter, parent, 0);
}

gboolean IterHasChild(GtkTreeModel* model, GtkTreeIter* iter) {
    return !Self(model)->listOnly && !NodeOf(iter)->isLeaf();
}

// A null iterator asks for the number of top-level rows; without a manager that is 0.
gint IterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
    if (!iter) return Root(model) ? gint(Root(model)->childNodes().size()) : 0;
    return Self(model)->listOnly ? 0 : gint(NodeOf(iter)->childNodes().size());
}

// A top-level row has the root as its parent node, but the root is no row, so such a row is
// reported as having no parent.
gboolean IterParent(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* child) {
    LCocoaTreeNode* parent = NodeOf(child)->parentNode();
    return Fill(model, iter, parent && parent != Root(model) ? parent : nullptr);
}

void InitInterface(GtkTreeModelIface* iface) {
    iface->get_flags = GetFlags;
    iface->get_n_columns = GetNColumns;
    iface->get_column_type = GetColumnType;
    iface->get_iter = GetIter;
    iface->get_path = GetPath;
    iface->get_value = GetValue;
    iface->iter_next = IterNext;
    iface->iter_previous = IterPrevious;
    iface->iter_children = IterChildren;
    iface->iter_has_child = IterHasChild;
    iface->iter_n_children = IterNChildren;
    iface->iter_nth_child = IterNthChild;
    iface->iter_parent = IterParent;
}
// The cast holds because the same object implements both interfaces.
LCocoaTreeNode* NodeOfPath(GtkTreeDragSource* source, GtkTreePath* path) {
    GtkTreeIter iter;
    return GetIter(GTK_TREE_MODEL(source), &iter, path) ? NodeOf(&iter) : nullptr;
}

// A row can be dragged only when its manager offers a type for it (a drag handler or
// drag source is set); the data is the type itself.
gboolean RowDraggable(GtkTreeDragSource* source, GtkTreePath* path) {
    LCocoaOutlineViewManager* manager = Self(GTK_TREE_MODEL(source))->manager;
    LCocoaTreeNode* node = NodeOfPath(source, path);
    return manager && node && manager->pasteboardTypeForItem(node) != nullptr;
}

gboolean DragDataGet(GtkTreeDragSource* source, GtkTreePath* path, GtkSelectionData* data) {
    LCocoaOutlineViewManager* manager = Self(GTK_TREE_MODEL(source))->manager;
    LCocoaTreeNode* node = NodeOfPath(source, path);
    const char* type = manager && node ? manager->pasteboardTypeForItem(node) : nullptr;
    if (!type) return FALSE;
    // Sent as 8-bit units, with the length leaving out the terminating zero.
    gtk_selection_data_set(data, gdk_atom_intern(type, FALSE), 8, reinterpret_cast<const guchar*>(type),
                           int(strlen(type)));
    return TRUE;
}

// Reports that nothing was deleted, so a finished move does not take rows out of the tree through
// this model.
gboolean DragDataDelete(GtkTreeDragSource*, GtkTreePath*) { return FALSE; }

void InitDragSource(GtkTreeDragSourceIface* iface) {
    iface->row_draggable = RowDraggable;
    iface->drag_data_get = DragDataGet;
    iface->drag_data_delete = DragDataDelete;
}
}  // namespace

// No reference or other hold is taken on the manager, so LCocoaOutlineTreeModelForgetManager must
// be called before it is destroyed.
GtkTreeModel* LCocoaOutlineTreeModelNew(LCocoaOutlineViewManager* manager, bool listOnly) {
    auto* model = static_cast<OutlineModel*>(g_object_new(outline_model_get_type(), nullptr));
    model->manager = manager;
    model->listOnly = listOnly;
    return GTK_TREE_MODEL(model);
}

void LCocoaOutlineTreeModelNewStamp(GtkTreeModel* model) { Self(model)->stamp++; }

void LCocoaOutlineTreeModelSetLettingGo(GtkTreeModel* model, bool on) { Self(model)->letGo = on; }

// With the pointer null, Root() gives null, so path lookups and top-level queries find nothing and
// no row can be dragged.
void LCocoaOutlineTreeModelForgetManager(GtkTreeModel* model) {
    Self(model)->manager = nullptr;
    LCocoaOutlineTreeModelNewStamp(model);
}
