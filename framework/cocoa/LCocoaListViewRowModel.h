#pragma once
// A row of a list view: one cell per data column, made on first use.
#include <vector>

#include "framework/cocoa/LCocoaOutlineViewRowModel.h"

class LCocoaListViewRowModel : public LCocoaOutlineViewRowModel {
public:
    explicit LCocoaListViewRowModel(size_t columns) { dictItems.reserve(columns); }

    // The row as a new one of the same list, keeping the memory of its cells.
    void ClearForReuse() {
        LCocoaTreeNode* node = treeNode;
        static_cast<LCocoaOutlineViewRowModel&>(*this) = LCocoaOutlineViewRowModel();
        treeNode = node;
        dictItems.clear();
    }

    LCocoaOutlineViewItemModel* getOrCreateItem(int column) {
        if (column < 0) return nullptr;
        bool first = dictItems.empty();
        if (size_t(column) >= dictItems.size()) dictItems.resize(size_t(column) + 1);
        LCocoaOutlineViewItemModel* item = &dictItems[size_t(column)];
        // The first cell made in a row may show the row's image.
        if (first) item->canShowImage = true;
        return item;
    }
    LCocoaOutlineViewItemModel* getColumnItem(int column) override {
        return column >= 0 && size_t(column) < dictItems.size() ? &dictItems[size_t(column)] : nullptr;
    }
    const LCocoaOutlineViewItemModel* findColumnItem(int column) const override {
        return column >= 0 && size_t(column) < dictItems.size() ? &dictItems[size_t(column)] : nullptr;
    }

    // The pasteboard type a dragged list row offers.
    static constexpr const char* kPasteboardType = "com.solquen.LCocoaListViewRowModel";

    std::vector<LCocoaOutlineViewItemModel> dictItems;
};
