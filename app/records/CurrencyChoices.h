#pragma once
// The currency symbols and names a business may pick from, and the pairs that let a
// symbol fill in its name and a name its symbol. One table for every window that edits
// a currency. Read-only; any thread.
#include <cstddef>

struct CurrencyPair {
    const char* name;
    const char* symbol;
};

const char* const* CurrencySymbolChoices(size_t& count);
const char* const* CurrencyNameChoices(size_t& count);
const CurrencyPair* CurrencyPairs(size_t& count);

// The name that goes with symbol: null when a pair with the symbol already has
// currentName, or no pair holds the symbol (or it is empty); else the first pair's.
const char* CurrencyNameForSymbol(const char* symbol, const char* currentName);
// The same with the roles swapped.
const char* CurrencySymbolForName(const char* name, const char* currentSymbol);
