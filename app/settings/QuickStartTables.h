#pragma once
// The fixed lists of the quick start: the provinces of Canada with their codes, the
// currency symbols and names the currency page offers, and the name and symbol pairs
// that keep the two in step. Read-only; any thread.
#include <cstddef>

struct QuickStartProvince {
    const char* name;  // as shown; several end in a blank, as stored
    const char* code;  // "" for the last, blank item
};

struct QuickStartCurrencyPair {
    const char* name;
    const char* symbol;
};

extern const QuickStartProvince kQuickStartProvinces[14];
extern const char* const kQuickStartCurrencySymbols[58];
extern const char* const kQuickStartCurrencyNames[57];
extern const QuickStartCurrencyPair kQuickStartCurrencyPairs[63];

// The pairs are searched from the top: null when no pair has that symbol / name.
const char* QuickStartNameForSymbol(const char* symbol);
const char* QuickStartSymbolForName(const char* name);
// The province's index in the list; -1 when none has that name.
int QuickStartProvinceIndex(const char* name);
