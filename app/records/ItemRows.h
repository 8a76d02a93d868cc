#pragma once
// The item rows of a document as an editor posts them, and the one routine that turns
// them into the line items of a document record. The web editors, their live totals
// and the windows' item grid all store rows through it, so a row means the same
// whichever face typed it. Any thread; the record is the caller's.
#include <vector>

#include "framework/core/LStringShortTemplate.h"

class LDocumentRecord;
class LRecord;
struct LCurrencyFormat;

// The most rows one document holds. A real invoice stays far below (a long one has a
// few hundred lines); a post beyond it is refused with kItemRowsTooMany.
constexpr int kMaxItemRows = 1000;
constexpr const char* kItemRowsTooMany = "品目の行数が多すぎます。1つの文書の品目は1000行までです。";

// The code of a discount line, which needs no description.
constexpr const char* kWebDiscountCode = "割引";

// One live row as posted (a row whose quantity is "-1" was deleted and is not read).
// The texts point into the caller's storage (the request's parameters).
struct LPostedItemRow {
    int tableRow = 0;  // 0-based row of the table as posted
    const char* quantity = "";
    const char* code = "";
    const char* description = "";
    const char* unitValue = "";
    const char* discount = "";
    char taxName[kShortTextSize] = {};
};

struct LPostedItems {
    std::vector<LPostedItemRow> rows;
    // Index into rows of the fixed-percentage discount row; -1 when there is none.
    int discountRow = -1;
};

// Writes the rows as the document's line items ("Item%d..." from 1, the fixed discount
// line last, "ItemCount", "IsTaxInclusive"). defaultTaxRate is the tax entry of a row
// whose tax name is no choice. itemsFolder, when given, is the business folder whose
// catalogue items used get "LastUsed" = today. Nothing is written to the document's
// file: the caller saves the record once.
void WebStoreItemRows(const LPostedItems& items, LDocumentRecord& document, const LRecord& tax,
                      const LRecord& options, const LCurrencyFormat& format, int defaultTaxRate,
                      const char* itemsFolder);
