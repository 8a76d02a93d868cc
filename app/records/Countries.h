#pragma once
// The built-in country and currency tables and their lookups: countries by Japanese
// name in the order lists show them, currencies by ISO 4217 code. Read-only; any thread.
#include <cstddef>

struct LCountryEntry {
    const char* name;  // Japanese name
    const char* code;  // two letters
};

struct LCurrencyEntry {
    const char* code;  // ISO 4217 alphabetic code
    int numericCode;
    int minorDigits;
    const char* name;
};

const LCountryEntry* CountryTableGet(size_t& count);
const LCurrencyEntry* CurrencyTableGet(size_t& count);

// The code of the first country named exactly name; "" when none.
const char* CountryCodeFromName(const char* name);
// The name of the first country whose code is exactly code; "" when none.
const char* CountryNameFromCode(const char* code);

// Whether zero-rated taxes are shown: false when the locale's country is "US" or "HK".
bool LocaleCountryOutsideUsHk();

// The currency a business of that country starts with: "EUR" for the euro countries,
// else the first currency whose code begins with the country's letters, else "USD".
const char* GetDefaultCurrencyCodeFor(const char* country);
// The same for the locale's country.
const char* GetDefaultCurrencyCode();
