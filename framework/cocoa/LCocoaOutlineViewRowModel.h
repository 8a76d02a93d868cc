#pragma once
// One row of a list or tree view. The row models are the only copy of the rows' data:
// the on-screen view reads its cells from them. Columns are named by their position
// in the manager's column list. Main thread.
#include <cstdint>

#include "framework/cocoa/LCocoaOutlineViewItemModel.h"
#include "framework/platform/LRGBColor.h"

class LCocoaTreeNode;

struct LCocoaRowColor {
    bool set = false;
    LRGBColor color;
};

class LCocoaOutlineViewRowModel {
public:
    virtual ~LCocoaOutlineViewRowModel() = default;

    // The cell of a column (made on first use by the subclasses that make cells);
    // null when the row has none.
    virtual LCocoaOutlineViewItemModel* getColumnItem(int column) { return nullptr; }
    virtual const LCocoaOutlineViewItemModel* findColumnItem(int column) const { return nullptr; }
    // The cell's text; null when the cell or its text is missing.
    const char* getColumnText(int column) const {
        const LCocoaOutlineViewItemModel* item = findColumnItem(column);
        return item && item->hasText ? item->text.c_str() : nullptr;
    }
    // Interface: whether the node shows its children.
    bool isExpanded() const { return expanded; }

    bool canHaveChildRows = false;
    bool expanded = false;
    bool checkboxState = false;
    bool showCheckBox = true;
    LCocoaTreeNode* treeNode = nullptr;
    LCocoaRowColor textColor;
    LCocoaRowColor backgroundColor;
};
