/*
 * Tests one document row against a fixed sequence of rules and stops at the first one broken, so
 * the order of the tests decides which message the user sees. The rules on the row's own values
 * come first; the stock rule comes last because it has to open the item's record.
 */
#include "app/records/ItemRowChecks.h"

#include <cstdio>
#include <cstring>

#include "app/records/CustomerBalance.h"
#include "app/records/ItemRows.h"
#include "app/records/TypedNumbers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Returns true so that a rule can write its message and report the failure in one statement.
bool Fail(const char* text, char* message, size_t size) {
    snprintf(message, size, "%s", text);
    return true;
}

}  // namespace

bool DiscountLineAmountRefused(const char* code, int64_t unitValue) {
    return unitValue > 0 && strcmp(code, kWebDiscountCode) == 0;
}

bool ItemRowFails(const LItemRowFacts& row, const LRecordTable* stockItems, char* message, size_t size) {
    if (size) message[0] = 0;
    if (ItemCodeTooLong(row.code)) return Fail("品目コードを短くしてください。", message, size);
    if (row.quantity < 0) return Fail("マイナスの品目数を入力することはできません。", message, size);
    bool discountRow = strcmp(row.code, kWebDiscountCode) == 0;
    if (row.quantity > 0 && !discountRow && !row.description[0]) return Fail("品名を記入してください。", message, size);
    if (!row.percentageLine && DiscountLineAmountRefused(row.code, row.unitValue))
        return Fail(kDiscountLineAmountMessage, message, size);
    // A fixed-percentage discount line gets its amount from the other lines.
    if (row.unitValue == 0 && row.discount != 0 && !discountRow) return Fail("単価を記入してください。", message, size);
    if (TypedRuleBounds(kLineDiscountBounds, row.discount) != LTypedRead::kOk)
        return Fail("品目割引は、0～100％でなければなりません。", message, size);
    LRecord item;
    if (!stockItems || !row.code[0] || discountRow || !stockItems->OpenRecord(item, row.code)) return false;
    if (!item.GetBool("ManageInventory", 0) || !item.HasValue("Quantity")) return false;
    double stock = item.GetDouble("Quantity");
    // The quantity loaded with the document counts as available again: with 5 in stock and 3
    // loaded, 8 passes (8 - 3 = 5), while 9 fails and the message names 8.00.
    if (row.quantity - row.loadedQuantity <= stock) return false;
    snprintf(message, size, "品目数量が現在の在庫数より多くなっています。　\n%s [%s] %.2f残存個数", row.code,
             row.description, stock + row.loadedQuantity);
    return true;
}
