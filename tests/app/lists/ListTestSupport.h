#pragma once
// Selecting several rows of a list as Ctrl-clicks would, for the record lists' tests.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LWindow.h"
#include "support/window/WindowTestSupport.h"

namespace listtest {

inline std::vector<std::string> ColumnTexts(LWindow* w, int listId) {
    std::vector<std::string> texts;
    for (int row = 0; row < w->GetListViewRowCount(listId); row++) {
        char cell[260];
        texts.push_back(w->GetListViewItemText(listId, row, 0, cell));
    }
    return texts;
}

// Selects exactly the rows whose first cell is one of names.
inline void SelectNames(LWindow* w, int listId, const std::vector<std::string>& names) {
    auto* scroll =
        static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(windowtest::ContentViewOf(w), listId));
    GtkTreeView* tree = LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView();
    GtkTreeSelection* selection = gtk_tree_view_get_selection(tree);
    gtk_tree_selection_unselect_all(selection);
    std::vector<std::string> texts = ColumnTexts(w, listId);
    for (size_t row = 0; row < texts.size(); row++) {
        for (const std::string& name : names) {
            if (texts[row] != name) continue;
            GtkTreePath* path = gtk_tree_path_new_from_indices(int(row), -1);
            gtk_tree_selection_select_path(selection, path);
            gtk_tree_path_free(path);
        }
    }
    windowtest::PumpUntilIdle();
}

}  // namespace listtest
