#pragma once
// Yen invoices whose percentage discount line falls on awkward amounts: halves of a yen
// at both consumption-tax rates, fractional quantities, prices finer than the yen, many
// small lines, untaxed lines, shipping taxed or not, line discounts applied or not. The
// percentage comes off each taxed line and off the untaxed lines' sum, each cut toward
// zero, so a discount line priced from the lines' sum would not add up to the subtotal
// in any of them.
#include <vector>

#include "app/records/TaxSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/support/PostedDocument.h"

namespace testsupport {

// The business's two taxes: entry 1 and 2 of Misc/Tax.
inline constexpr const char* kTax10 = "消費税(10%)";
inline constexpr const char* kTax8 = "消費税(8%)";
inline constexpr const char* kUntaxed = "無し";

// Writes the two taxes into the business's Misc table, the 10 % one the default.
inline bool WriteBothRates(const LRecordTable& misc) {
    LRecord tax;
    misc.OpenOrCreateRecord(tax, "Tax");
    tax.SetInt("TaxSystem", 2);
    tax.SetInt("DefaultRate", 1);
    tax.SetString("TaxName1", kTax10);
    SetTaxRateEntry(tax, 1, false, 10, 0);
    tax.SetString("TaxName2", kTax8);
    SetTaxRateEntry(tax, 2, false, 8, 0);
    return misc.WriteRecord(tax);
}

struct AwkwardDiscount {
    const char* what;
    std::vector<PostedRow> rows;
    const char* percent;
    int64_t shipping;
    int shippingTaxEntry;  // 1 at 10 %, 2 at 8 %, 0 untaxed
    bool lineDiscounts;    // the business applies line discounts ("DontShowDiscountColumn" 0)
};

inline const std::vector<AwkwardDiscount>& AwkwardDiscounts() {
    static const std::vector<AwkwardDiscount> cases = {
        {"halves at both rates",
         {{"1", "A-1005", "1005", kTax10}, {"1", "B-1005", "1005", kTax10}, {"1", "C-1005", "1005", kTax8},
          {"1", "D-999", "999", kUntaxed}},
         "10", 500, 1, false},
        {"fractional quantities at 8 %",
         {{"0.5", "E-333", "333", kTax10}, {"3", "F-1234", "1234", kTax8}, {"7", "G-99", "99", kUntaxed},
          {"0.333", "M-1000", "1000", kTax10}},
         "8", 0, 0, false},
        {"prices finer than the yen",
         {{"3", "H-3335", "333.5", kTax10}, {"4", "I-1225", "12.25", kTax8}, {"1", "J-777", "777", kTax8}},
         "15", 300, 2, false},
        {"many small lines",
         {{"1", "K1", "9", kTax10}, {"1", "K2", "9", kTax10}, {"1", "K3", "9", kTax10}, {"1", "K4", "9", kTax10},
          {"1", "K5", "9", kTax10}, {"1", "K6", "19", kTax8}, {"1", "K7", "19", kTax8}, {"1", "K8", "95", kUntaxed},
          {"1", "K9", "95", kUntaxed}},
         "7", 250, 0, false},
        {"line discounts applied",
         {{"3", "RACK-900", "5000", kTax10, "10"}, {"7", "TEA-50", "333", kTax8, "15"},
          {"2", "L-1001", "1001", kUntaxed, "5"}},
         "10", 880, 1, true},
    };
    return cases;
}

}  // namespace testsupport
