#pragma once
// A row of a tree view: one cell, used for every column.
#include "framework/cocoa/LCocoaOutlineViewRowModel.h"

class LCocoaTreeViewRowModel : public LCocoaOutlineViewRowModel {
public:
    LCocoaTreeViewRowModel() { canHaveChildRows = true; }
    LCocoaOutlineViewItemModel* getColumnItem(int) override { return &m_item; }
    const LCocoaOutlineViewItemModel* findColumnItem(int) const override { return &m_item; }
    LCocoaOutlineViewItemModel& item() { return m_item; }
    const LCocoaOutlineViewItemModel& item() const { return m_item; }

    // The pasteboard type a dragged tree row offers.
    static constexpr const char* kPasteboardType = "com.solquen.LCocoaTreeViewRowModel";

private:
    LCocoaOutlineViewItemModel m_item;
};
