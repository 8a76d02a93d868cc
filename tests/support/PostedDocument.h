#pragma once
// Line items stored as the editors store them: the posted rows through the one row
// routine (a "割引" row with a percent becomes the percentage discount line, last) and
// the totals through the documents' own routine, with the business's settings of
// dataFolder. The document is the caller's, bound where it belongs; nothing is saved.
#include <cstdio>
#include <vector>

#include "app/records/DocumentTotals.h"
#include "app/records/ItemRows.h"
#include "app/records/LDocumentRecord.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace testsupport {

// One row as posted: quantity, code (also its description), unit price, tax name and
// the line's own discount.
struct PostedRow {
    const char* quantity;
    const char* code;
    const char* unitValue;
    const char* taxName;
    const char* discount = "";
};

inline void StorePostedRows(const char* dataFolder, const LCurrencyFormat& format, LDocumentRecord& document,
                            const std::vector<PostedRow>& rows, const char* discountPercent, bool withShipping) {
    LRecordTable misc;
    misc.OpenFolder(dataFolder, "Misc");
    LRecord options, tax;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(tax, "Tax");
    LPostedItems items;
    for (const PostedRow& row : rows) {
        LPostedItemRow posted;
        posted.quantity = row.quantity;
        posted.code = row.code;
        posted.description = row.code;
        posted.unitValue = row.unitValue;
        posted.discount = row.discount;
        snprintf(posted.taxName, sizeof posted.taxName, "%s", row.taxName);
        items.rows.push_back(posted);
    }
    if (discountPercent) {
        LPostedItemRow discount;
        discount.quantity = "1";
        discount.code = kWebDiscountCode;
        discount.discount = discountPercent;
        items.discountRow = int(items.rows.size());
        items.rows.push_back(discount);
    }
    WebStoreItemRows(items, document, tax, options, format, 1, nullptr);
    int64_t oldTotal = 0;
    DocumentRecalculateTotalsWith(options, tax, format.currencyDecimals, document.record, withShipping, oldTotal);
}

}  // namespace testsupport
