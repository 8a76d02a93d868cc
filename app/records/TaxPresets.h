#pragma once
// The built-in tax presets per country: what a new business of that country starts
// with, and the dated rate changes the periodic check applies. Read-only, lives for the
// whole run; any thread.
#include <cstddef>

struct LCountryTaxPreset {
    const char* country;    // ISO 3166 two letters; null in the end row
    const char* subRegion;  // the province for rows of "CA", else ""
    const char* name;       // a name with "+" is a combined tax of the taxes on either side
    double rate;            // percent; a combined tax's rate is the sum of its parts
    const char* startDate;  // "" or the date text from which the row applies
    const char* endDate;    // "" or the date text until which the row applies
};

// The rows, grouped by country (and province), ended by a row whose country is null.
const LCountryTaxPreset* CountryTaxPresetsGet();
