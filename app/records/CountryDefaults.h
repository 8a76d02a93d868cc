#pragma once
// What a new business takes from its country (taxes, titles, labels, paper size, payment
// methods) and the periodic check that applies the built-in dated rate changes to the
// tax list. The caller owns the records and saves them. One thread at a time.
#include <ctime>

class LRecord;
class LRecordTable;

// At most once per this many seconds the rate table is checked again.
constexpr long kTaxUpdateCheckInterval = 2592001;

// First-run presets: taxes of the country, titles for "AU", the sales-tax label, the
// paper size and the payment-method list (saved at once in "Misc"/"Company").
void ApplyCountryDefaults(const LRecordTable& misc, const char* country, LRecord& options, LRecord& tax,
                          LRecord& invoiceSettings, LRecord& orderSettings);
// The country's (and province's) undated table rows become the tax list, the first the
// default. "CA" without a province does nothing at all; otherwise the check date is
// today's.
void ApplyCountryTaxDefaults(LRecord& tax, const char* country, const char* subRegion);
void ApplyCountryTaxDefaultsAt(LRecord& tax, const char* country, const char* subRegion, time_t now);
// Applies the dated rows that took effect since the last check, at most once per 30
// days (the check date is per user).
void CheckTaxRateUpdates(const char* country, LRecord& tax, const char* subRegion);
void CheckTaxRateUpdatesAt(const char* country, LRecord& tax, const char* subRegion, time_t now,
                           const struct LCountryTaxPreset* table);

// How a country names a customer's registration number, with samples shown in empty
// fields: the number's, and the additional information's.
struct LCountryRegistration {
    const char* label;
    const char* numberSample;
    const char* infoSample;
};
LCountryRegistration CountryRegistration(const char* country);

// "PaperSize" = value when it is 1, 2, 24 or 25, else 0.
void SetPaperSize(LRecord& options, int value);
int GetPaperSize(const LRecord& options);

// The two steps that loading a business's regional options takes from the country: an
// initialised business gets the rate check; a new one ("Init" not yet set) gets the
// country's presets in "Options", "Tax", "Invoice", "Order" and "Company". Records other than options are opened from misc and saved.
void RegionalOptionsCheckTaxUpdates(const LRecordTable& misc, const char* country);
void RegionalOptionsApplyCountryDefaults(const LRecordTable& misc, LRecord& options, const char* country);
