/*
 * Turns the user's column preferences into a list of printed kinds, and that list into table
 * descriptors. A kind is the index into three parallel tables: setting keys with default titles,
 * the normal columns and the small-receipt columns. A caller first gets the kinds, closed by
 * kColumnEnd, then hands them to one of the two descriptor builders, which pack one descriptor per
 * valid kind in print order. Titles the builders write live in the caller's titles array, so that
 * array has to outlive the descriptors pointing into it.
 */
#include "app/render/ItemColumns.h"

#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LSettings.h"

namespace {

struct KindTitle {
    const char* key;
    const char* title;
};

// Indexed by ItemColumnKind, as are the two sets below; a reordered enum must reorder all three.
const KindTitle kTitles[9] = {
    {"QuantityColumnTitle", "数量"},         {"ItemcodeColumnTitle", "品目コード"},
    {"DescriptionColumnTitle", "品名"},      {"UnitPriceColumnTitle", "単価"},
    {"DiscountColumnTitle", "割引"},         {"SalesTaxNameColumnTitle", "税金"},
    {"SalesTaxRateColumnTitle", "税金%"},    {"SalesTaxAmountColumnTitle", "消費税"},
    {"TotalColumnTitle", "合計"},
};

const ReportColumn kNormalSet[9] = {
    {"数量", 4, 1, false}, {"品目コード", 6, 0, false}, {"品名", 14, 0, true},
    {"単価", 9, 1, false}, {"割引", 10, 1, false},     {"税金", 6, 0, false},
    {"税金(%)", 8, 1, false}, {"消費税", 6, 1, false}, {"合計", 14, 1, false},
};

// Only quantity, description and total have a width here, 4 + 11 + 9 = 24 digits; the others stay
// in the list at width 0.
const ReportColumn kSmallSet[9] = {
    {"数量", 4, 2, false}, {"", 0, 0, false}, {"品名", 11, 0, true}, {"", 0, 1, false}, {"", 0, 1, false},
    {"", 0, 0, false},     {"", 0, 1, false}, {"", 0, 1, false},     {"合計", 9, 1, false},
};

bool ValidKind(int kind) { return kind >= kColumnQuantity && kind <= kColumnTotal; }

}  // namespace

const ReportColumn kSummaryColumns[3] = {{"", 17, 1, false}, {"", 17, 1, false}, {}};
const ReportColumn kRemittanceSlipColumns[3] = {{"", 27, 0, false}, {"", 30, 0, true}, {}};

// A position without a preference defaults to its own number, giving the order 0 to 6. With
// positions 2,0,1,3,4,5,6 and all columns shown, kinds becomes 2,0,1,3,4,5,7,6,8 and then the end
// mark: ten entries, which fills the array.
int GetPrintedColumnOrder(int kinds[kMaxPrintedKinds], bool showItemCode, bool showDiscount, bool showUnitPrice,
                          bool showTaxRate, bool showTaxAmount, bool showTaxName) {
    bool used[7] = {};
    int n = 0;
    for (int position = 0; position < 7; position++) {
        char key[32];
        snprintf(key, sizeof key, "ColumnHeader%d", position);
        int64_t code = LUserSettingsGetInt64("InvoiceOption", key, position);
        if (code < 0 || code > 6 || used[code]) continue;
        // Marked even when a flag hides the column, so a repeated code is skipped in either case.
        used[code] = true;
        switch (code) {
            case 0: kinds[n++] = kColumnQuantity; break;
            case 1: if (showItemCode) kinds[n++] = kColumnItemCode; break;
            case 2: kinds[n++] = kColumnDescription; break;
            case 3: if (showUnitPrice) kinds[n++] = kColumnUnitPrice; break;
            case 4: if (showDiscount) kinds[n++] = kColumnDiscount; break;
            case 5:
                if (showTaxName) kinds[n++] = kColumnTaxName;
                if (showTaxAmount) kinds[n++] = kColumnTaxAmount;
                if (showTaxRate) kinds[n++] = kColumnTaxRate;
                break;
            case 6: kinds[n++] = kColumnTotal; break;
        }
    }
    kinds[n] = kColumnEnd;
    return n;
}

int PrintedKindCount(const int* kinds) {
    int n = 0;
    while (n < kMaxPrintedKinds - 1 && kinds[n] != kColumnEnd) n++;
    return n;
}

bool PrintedKindsContain(const int* kinds, int kind) {
    int count = PrintedKindCount(kinds);
    for (int i = 0; i < count; i++)
        if (kinds[i] == kind) return true;
    return false;
}

void GetItemColumnTitles(ReportColumn* descriptors, char (*titles)[260], const int* kinds, LProfile* business,
                         bool small) {
    LRecordTable misc;
    LRecord settings;
    if (business) {
        misc.OpenFolder(business->dataFolder, "Misc");
        misc.OpenRecord(settings, "Invoice");
    }
    int count = PrintedKindCount(kinds);
    int out = 0;
    for (int i = 0; i < count; i++) {
        int kind = kinds[i];
        if (!ValidKind(kind)) continue;
        descriptors[out] = small ? kSmallSet[kind] : kNormalSet[kind];
        // These three keep the empty title of the small set; titles[out] is then left unwritten.
        bool keepsBlank =
            small && (kind == kColumnDiscount || kind == kColumnTaxName || kind == kColumnTaxRate);
        if (!keepsBlank) {
            settings.GetString(kTitles[kind].key, kTitles[kind].title, titles[out]);
            descriptors[out].title = titles[out];
        }
        out++;
    }
}

void SetupReceiptColumns(ReportColumn* descriptors, char (*titles)[260], const int* kinds, bool small) {
    int count = PrintedKindCount(kinds);
    int out = 0;
    for (int i = 0; i < count; i++) {
        int kind = kinds[i];
        if (!ValidKind(kind)) continue;
        descriptors[out] = small ? kSmallSet[kind] : kNormalSet[kind];
        // Other kinds keep the title of the chosen set, a static literal, so only the fixed ones
        // need the titles buffer.
        const char* fixed = kind == kColumnDescription ? "品名"
                            : kind == kColumnUnitPrice ? "金額"
                            : kind == kColumnTotal     ? "返金"
                                                       : nullptr;
        if (fixed) {
            snprintf(titles[out], 260, "%s", fixed);
            descriptors[out].title = titles[out];
        }
        out++;
    }
}
