#pragma once
// One column of a list's column table; a table ends with an entry whose name is null.
#include <cstdint>

struct LVColDynamicGlobal {
    const char* name = nullptr;  // header title, and the stem of the column's id
    int32_t width = 0;           // in character units
    uint64_t alignment = 0;      // 0 left, 1 right, 2 centre
    bool resizable = false;      // takes a share of free width when the columns are fitted
};
