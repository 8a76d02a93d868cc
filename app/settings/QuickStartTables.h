#pragma once
// The fixed list of the quick start: the provinces of Canada with their codes (its
// currency page offers the currencies every window offers, CurrencyChoices). Read-only;
// any thread.
#include <cstddef>

struct QuickStartProvince {
    const char* name;  // as shown; several end in a blank, as stored
    const char* code;  // "" for the last, blank item
};

extern const QuickStartProvince kQuickStartProvinces[14];
// The province's index in the list; -1 when none has that name.
int QuickStartProvinceIndex(const char* name);
