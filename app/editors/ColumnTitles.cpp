/*
 * Supplies the item columns' titles from a fixed table and keeps the user's column order in the
 * settings. The title functions go through ItemColumnTitleOf, which makes an out-of-range column
 * usable, while the order is written as one setting per position and checked as a whole on
 * loading.
 */
#include "app/editors/ColumnTitles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Rows are found by column number, so their order must follow GridColumn. Each preset list needs
// its closing nullptr, since IsPresetColumnTitle walks to it; four slots leave room for three
// titles.
const ItemColumnTitle kTitles[kItemColumnCount] = {
    {"QuantityColumnTitle", "数量", "HDR_COL_QTY", {"数量", "時間", "単位", nullptr}},
    {"ItemcodeColumnTitle", "品目コード", "HDR_COL_ITEM", {"品目コード", "率", nullptr}},
    {"DescriptionColumnTitle", "品名", "HDR_COL_DESC", {nullptr}},
    {"UnitPriceColumnTitle", "単価", "HDR_COL_UNITVAL", {nullptr}},
    {"DiscountColumnTitle", "割引", "HDR_COL_DISC", {nullptr}},
    {"SalesTaxNameColumnTitle", "税金", "HDR_COL_TAX", {"税金", "消費税", "GST", nullptr}},
    {"TotalColumnTitle", "合計", "HDR_COL_TOTAL", {nullptr}},
};

}  // namespace

const ItemColumnTitle& ItemColumnTitleOf(int column) {
    // A column outside 0 to 6 gets the quantity row instead of reading past the table.
    return kTitles[column >= 0 && column < kItemColumnCount ? column : 0];
}

void GetItemColumnTitle(const LRecord& invoiceSettings, int column, char* out260) {
    const ItemColumnTitle& t = ItemColumnTitleOf(column);
    invoiceSettings.GetString(t.key, t.defaultTitle, out260);
}

// The match is exact. A column with an empty preset list gives false for every title, its own
// default included.
bool IsPresetColumnTitle(int column, const char* title) {
    for (const char* const* p = ItemColumnTitleOf(column).presets; *p; p++)
        if (strcmp(*p, title) == 0) return true;
    return false;
}

// Position i falls back to column i when its setting is absent. The order is judged as a whole:
// stored 0, 2, 2 fails at position 2 because seen[2] is already set, and all seven entries become
// 0 to 6. The range test must precede seen[value], or a bad number would index outside the array.
void LoadItemColumnOrder(int order[kItemColumnCount]) {
    bool seen[kItemColumnCount] = {};
    bool valid = true;
    for (int i = 0; i < kItemColumnCount; i++) {
        char key[32], text[260];
        snprintf(key, sizeof key, "ColumnHeader%d", i);
        snprintf(text, sizeof text, "%d", i);
        LUserSettingsGetString("InvoiceOption", key, text, text);
        char* end = nullptr;
        long value = strtol(text, &end, 10);
        // A damaged order would show one column twice and lose another.
        if (end == text || value < 0 || value >= kItemColumnCount || seen[value]) valid = false;
        else seen[value] = true;
        order[i] = valid ? int(value) : 0;
    }
    if (!valid)
        for (int i = 0; i < kItemColumnCount; i++) order[i] = i;
}

// Writes the order unchecked; LoadItemColumnOrder is where a repeated or out-of-range column is
// rejected.
void SaveItemColumnOrder(const int order[kItemColumnCount]) {
    for (int i = 0; i < kItemColumnCount; i++) {
        char key[32], text[32];
        snprintf(key, sizeof key, "ColumnHeader%d", i);
        snprintf(text, sizeof text, "%d", order[i]);
        LSettingsSetUserString("InvoiceOption", key, text);
    }
}
