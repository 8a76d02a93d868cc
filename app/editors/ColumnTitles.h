#pragma once
// The seven item columns of the documents: their titles, which the business may rename
// (Misc/Invoice), the titles offered for each in the header menu, and the user's column
// order ("InvoiceOption"/"ColumnHeader0".."ColumnHeader6"), which the printed item
// table reads too. Main thread (the settings and the record are the caller's).
class LRecord;

constexpr int kItemColumnCount = 7;
// The grid's data columns (the printed table has more kinds: app/render/ItemColumns.h).
enum GridColumn : int {
    kGridQuantity = 0,
    kGridCode = 1,
    kGridDescription = 2,
    kGridUnitPrice = 3,
    kGridDiscount = 4,
    kGridTax = 5,
    kGridTotal = 6,
};

// The header menu's two commands.
inline constexpr const char* kRenameColumnChoice = "カラムのヘッダ名を変更...";
inline constexpr const char* kColumnOrderChoice = "カラムの並び順を変更...";

struct ItemColumnTitle {
    const char* key;            // Misc/Invoice
    const char* defaultTitle;
    const char* customKey;      // the user's remembered title, "InvoiceItemListHeaderText"
    const char* presets[4];     // null-ended; a column without presets offers its default
};
const ItemColumnTitle& ItemColumnTitleOf(int column);

// The stored title of a column (260 bytes), its default while none is stored.
void GetItemColumnTitle(const LRecord& invoiceSettings, int column, char* out260);
bool IsPresetColumnTitle(int column, const char* title);

// The user's column order: entry i is the column shown at position i. Stored entries
// count only when they are a permutation of 0..6; anything else gives the identity.
void LoadItemColumnOrder(int order[kItemColumnCount]);
void SaveItemColumnOrder(const int order[kItemColumnCount]);
