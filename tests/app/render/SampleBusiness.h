#pragma once
// A business folder for the render tests, benches and helpers: its tables opened, its
// currency and company set, and invoices of numbered 1,000-unit item lines.
#include <cstdio>
#include <string>

#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace testsupport {

// Opens the business's tables in folder; no folder path from an earlier business stays cached.
inline void OpenBusinessFolder(LProfile& profile, const std::string& folder) {
    LSharedFolderPathCachedReset();
    snprintf(profile.dataFolder, sizeof profile.dataFolder, "%s", folder.c_str());
    profile.OpenTables();
}

// A currency with "." decimals and "," groups, its symbol before the amount.
inline void SetCurrency(LProfile& profile, const char* symbol, int digits) {
    LCurrencyFormat& f = profile.currencyFormat;
    snprintf(f.currencySymbol, sizeof f.currencySymbol, "%s", symbol);
    snprintf(f.decimalSeparator, sizeof f.decimalSeparator, ".");
    snprintf(f.groupSeparator, sizeof f.groupSeparator, ",");
    f.symbolPosition = LCurrencyFormat::kSymbolBefore;
    f.currencyDecimals = digits;
    f.decimals = digits;
}

// Misc/Company's name and address.
inline bool WriteCompany(LProfile& profile, const char* name, const char* address) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("Name", name);
    company.SetString("Address", address);
    return misc.WriteRecord(company);
}

// Misc/Tax with one tax, "消費税" at 10 %, the default for new documents.
inline bool WriteTenPercentTax(const LProfile& profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord tax;
    misc.OpenOrCreateRecord(tax, "Tax");
    tax.SetInt("TaxSystem", 1);
    tax.SetInt("DefaultRate", 2);
    tax.SetString("TaxName1", "消費税");
    SetTaxRateEntry(tax, 1, false, 10, 0);
    return tax.Flush();
}

// One line of two at 500 taxed at 10 % (1,100 in all), with code when given.
inline void SetTaxedPenLine(LRecord& r, const char* code) {
    r.SetInt("ItemCount", 1);
    r.SetString("Item1Code", code);
    r.SetString("Item1Description", "ボールペン");
    r.SetDouble("Item1Qty", 2);
    r.SetInt64("Item1UnitValue", 500);
    r.SetString("Item1TaxName", "消費税");
    r.SetString("Item1TaxRate", "10.000000/0.000000/0");
}

// Lines 1..lines: code "A001"..., quantity 1, unit value 1,000, description "商品その<n>".
inline void SetNumberedItemLines(LRecord& r, int lines) {
    r.SetInt("ItemCount", lines);
    char key[64], text[64];
    for (int n = 1; n <= lines; n++) {
        snprintf(key, sizeof key, "Item%dCode", n);
        snprintf(text, sizeof text, "A%03d", n);
        r.SetString(key, text);
        snprintf(key, sizeof key, "Item%dQty", n);
        r.SetDouble(key, 1);
        snprintf(key, sizeof key, "Item%dUnitValue", n);
        r.SetInt64(key, 1000);
        snprintf(key, sizeof key, "Item%dDescription", n);
        snprintf(text, sizeof text, "商品その%d", n);
        r.SetString(key, text);
    }
}

}  // namespace testsupport
