#pragma once
// The cell editor of a list's view column; an array ends with a negative column.
#include <cstdint>

enum LVExtColKind : int32_t {
    kLVExtPullDown = 1,   // a pull-down list filled when it opens
    kLVExtComboBox = 2,   // a combo box filled when its list opens
    kLVExtEditText = 3,   // text edited in place
    kLVExtClickable = 4,  // a cell that reports clicks
};

struct LVExtCol {
    int32_t column = -1;
    int32_t kind = 0;
};

// A pull-down column; an array ends with a negative column. The flag is not read.
struct LVDropDownCol {
    int32_t column = -1;
    bool flag = false;
};
