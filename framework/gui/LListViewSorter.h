#pragma once
// A window's own order for a list's rows. Before each Compare the list stores the two
// cells' 64-bit values in dataA and dataB. Compare returns negative, 0 or positive,
// already turned over for a descending sort. Owned by the window.
#include <cstdint>

class LListViewSorter {
public:
    virtual ~LListViewSorter() = default;
    virtual int Compare(const char* textA, const char* textB) = 0;

    uint64_t dataA = 0;
    uint64_t dataB = 0;
};
