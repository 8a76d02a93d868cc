#pragma once
// A GtkTreeModel that reads the row tree of a list or tree view directly: an iterator
// holds a node, a path is the node's positions among its siblings. The rows are never
// copied into a store. The view takes the model again after every change of rows, which
// makes the earlier iterators invalid (the stamp changes). Main thread.
typedef struct _GtkTreeModel GtkTreeModel;
class LCocoaOutlineViewManager;

// A new model (one reference, the caller's) over manager's rows; flat lists say so.
GtkTreeModel* LCocoaOutlineTreeModelNew(LCocoaOutlineViewManager* manager, bool listOnly);
// A new stamp: iterators handed out before are no longer valid.
void LCocoaOutlineTreeModelNewStamp(GtkTreeModel* model);
// While a view lets the model go: no row has a next one. GTK walks every row then only
// to drop references, which this model does not keep; the walk ends at the first row.
void LCocoaOutlineTreeModelSetLettingGo(GtkTreeModel* model, bool on);
// The manager goes: the model (which GTK may keep a while, in a drag's row reference)
// answers no rows from now on.
void LCocoaOutlineTreeModelForgetManager(GtkTreeModel* model);
