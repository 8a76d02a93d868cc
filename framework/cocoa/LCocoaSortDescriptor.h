#pragma once
// How rows are ordered by one column: the column's position as key, a direction, and
// a comparison of two cells (negative, 0, positive). Without a comparison the cells'
// texts compare as people read them (LCocoaLocalizedNumericCompare).
#include <functional>
#include <string>

struct LCocoaOutlineViewItemModel;

struct LCocoaSortDescriptor {
    int key = -1;  // column position; -1: none
    bool ascending = true;
    std::function<int(const LCocoaOutlineViewItemModel*, const LCocoaOutlineViewItemModel*)> comparator;
    // When set, orders as the comparator does: the key of a cell's text (null: none),
    // whose bytes compare as the cells do; each row's key is made once.
    std::function<void(const char* text, std::string& key)> keyOf;

    bool IsValid() const { return key >= 0; }
};

// The sort key of a text under that comparison: keys compare with strcmp as the texts
// do, so a sort of many rows makes each key once.
std::string LCocoaLocalizedNumericKey(const char* text);
