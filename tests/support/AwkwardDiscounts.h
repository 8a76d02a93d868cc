#pragma once
// Yen invoices whose percentage discount line falls on awkward amounts: halves of a yen
// at both consumption-tax rates, fractional quantities, prices finer than the yen, many
// small lines, untaxed lines, shipping taxed or not, line discounts applied or not. The
// percentage comes off the lines' sum once, cut toward zero, in parts over the taxes and
// the untaxed lines that are each cut and must still add up to it exactly.
#include <cstdint>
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
        // Discounts stored on the lines while the business does not apply them: the
        // printed lines must not take them off either.
        {"line discounts kept but not applied",
         {{"3", "RACK-900", "5000", kTax10, "10"}, {"7", "TEA-50", "333", kTax8, "15"},
          {"2", "L-1001", "1001", kUntaxed, "5"}},
         "3", 0, 0, false},
    };
    return cases;
}

// A percentage applied to an amount, with what it must give: the share a percentage
// discount takes off (cut toward zero), the tax at that rate on top of the amount and
// inside it (rounded half up), and the amount less that percentage as a line's own
// discount (rounded half up). Amounts sit on the half and on exact results, where a
// percentage taken in binary floating point falls one yen short (0.023 × 3000 is
// 68.999…).
struct AwkwardPercentage {
    const char* percent;
    int64_t amount;
    int64_t share;
    int64_t taxOnTop;
    int64_t taxIncluded;
    int64_t lessDiscount;
};

inline const std::vector<AwkwardPercentage>& AwkwardPercentages() {
    static const std::vector<AwkwardPercentage> cases = {
        {"2.3", 3000, 69, 69, 67, 2931},     {"2.3", 1500, 34, 35, 34, 1466},   {"2.3", 500, 11, 12, 11, 489},
        {"1.1", 1500, 16, 17, 16, 1484},     {"1.1", 1000, 11, 11, 11, 989},    {"0.5", 300, 1, 2, 1, 299},
        {"0.5", 200, 1, 1, 1, 199},          {"33.3", 1500, 499, 500, 375, 1001}, {"33.3", 3000, 999, 999, 749, 2001},
        {"33.3", 500, 166, 167, 125, 334},   {"12.5", 100, 12, 13, 11, 88},     {"12.5", 800, 100, 100, 89, 700},
        {"8", 1005, 80, 80, 74, 925},        {"8", 2500, 200, 200, 185, 2300},  {"10", 1005, 100, 101, 91, 905},
        {"10", 3000, 300, 300, 273, 2700},
    };
    return cases;
}

// Lines whose quantity or discount is a decimal a double cannot hold: quantity × price,
// less the discount, rounded half up (0.7 × ¥45 is ¥31.5, so ¥32).
struct AwkwardLine {
    const char* quantity;
    const char* unitValue;
    const char* discount;
    int64_t amount;
};

inline const std::vector<AwkwardLine>& AwkwardLines() {
    static const std::vector<AwkwardLine> cases = {
        {"0.7", "45", "", 32},          {"2.3", "25", "", 58},       {"0.35", "90", "", 32},
        {"0.7", "360", "12.5", 221},    {"2.3", "200", "12.5", 403}, {"1", "1500", "33.3", 1001},
        {"1", "3000", "2.3", 2931},
    };
    return cases;
}

}  // namespace testsupport
