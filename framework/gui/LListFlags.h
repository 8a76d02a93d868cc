#pragma once
// The creation flags of a list view, eight one-byte switches in this order.
struct LListFlags {
    bool sortableHeader = false;   // header clicks sort
    bool reserved1 = true;         // no effect (callers pass it set)
    bool reserved2 = false;        // no effect
    bool editable = false;         // cells of the first column can be edited
    bool singleSelection = false;  // at most one selected row
    bool selectionRequired = false;
    bool noHorizontalScroller = false;
    bool reserved7 = false;        // no effect
};
static_assert(sizeof(LListFlags) == 8, "eight one-byte switches");
