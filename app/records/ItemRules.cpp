/*
 * Checks the typed fields of an item and writes the item to the "Items" table. The refusal
 * functions answer with a message or nothing, and the price and stock checks also hand back the
 * parsed values that a save takes. ItemStockRefusal rewrites the LItemStock it is given, and
 * ItemSave relies on those values and given flags, so the check has to run first. A save compares
 * digests and changes fields inside one record update, then renames as a second step.
 */
#include "app/records/ItemRules.h"

#include <cstdio>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/MoneyText.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordTable.h"

namespace {
// Same order as the arrays of LItemStock: 0 on hand, 1 ideal, 2 reorder point. ItemStockRefusal
// and ItemSave both depend on these positions.
const char* const kStockKeys[3] = {"Quantity", "IdealQuantity", "WarnQuantity"};
constexpr const char* kCodeTaken = "同じ品目コードの品目が既に存在します。";
}  // namespace

// The list ends at the null. A sale that moves the stock or stamps "LastUsed" while an editor is
// open therefore does not make its save come back as Changed.
const char* const kItemDigestSkip[] = {"Quantity", "LastUsed", nullptr};

// The bytes are compared as unsigned: as signed chars, the bytes of Japanese text would be
// negative and be trimmed as blanks. A null text counts as empty.
void ItemCleanDescription(const char* typed, LStringLongTemplate<char>& out) {
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(typed ? typed : "");
    const unsigned char* end = begin + strlen(reinterpret_cast<const char*>(begin));
    while (begin < end && *begin <= ' ') begin++;
    while (end > begin && end[-1] <= ' ') end--;
    LStringLongTemplate<char> trimmed;
    trimmed.Append(reinterpret_cast<const char*>(begin), uint64_t(end - begin));
    TextToCrLfCopy(trimmed.GetText(), out);
}

const char* ItemCodeRefusal(const LProfile& business, const char* oldCode, const char* code) {
    if (!code || !*code)
        return "品目コードを入力してください。品目コードは品目ごとに異なるもの（通常短い英数字）を設定する必要があります。";
    if (ItemCodeTooLong(code)) return "もう少し短い品目コードを入力してください。";
    // An unchanged code must pass before the lookup, which would otherwise find the item itself
    // and call the code taken.
    if (oldCode && strcmp(oldCode, code) == 0) return nullptr;
    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    return items.RecordExists(code) ? kCodeTaken : nullptr;
}

const LTypedRule kItemPriceRule = {LTypedKind::kPrice, "金額を正しく入力してください。無料の商品の場合は0を入力します。",
                                   "品目価格", -kTypedNumberLimit, kTypedNumberLimit, nullptr, false};
// A stock beyond what a document row may carry could never be sold down.
const LTypedRule kItemQuantityRule = {LTypedKind::kNumber, "正数を入力してください。", "品目数量", 0,
                                      kTypedNumberLimit};

// On refusal the result is the caller's own message260 buffer, and value and digits keep what they
// held.
const char* ItemPriceRefusal(const LCurrencyFormat& format, const char* typed, int64_t& value, int& digits,
                             char* message260) {
    LTypedValue read;
    if (!TypedFieldRead(format, kItemPriceRule, typed, read, message260)) return message260;
    value = read.amount;
    digits = read.digits;
    return nullptr;
}

// Stops at the first refused field, leaving the later ones unread. A blank field passes as 0 with
// given false; a filled one is rewritten in its half-width form.
int ItemStockRefusal(const LCurrencyFormat& format, LItemStock& stock, const char** message) {
    for (int i = 0; i < 3; i++) {
        stock.given[i] = stock.texts[i][0] != 0;
        stock.values[i] = 0;
        if (!stock.given[i]) continue;
        char normal[260];
        TypedTextToHalfWidth(stock.texts[i], normal);
        snprintf(stock.texts[i], sizeof stock.texts[i], "%s", normal);
        char refusal[260];
        LTypedValue read;
        if (!TypedFieldRead(format, kItemQuantityRule, normal, read, refusal)) {
            // The message outlives this call: the rule's own text or the range, made once.
            static const char* const kRange = [] {
                static char text[260];
                MoneyRangeMessage(kItemQuantityRule.subject, text);
                return text;
            }();
            *message = strcmp(refusal, kItemQuantityRule.notANumber) == 0 ? kItemQuantityRule.notANumber : kRange;
            return i;
        }
        stock.values[i] = read.number;
    }
    // A blank ideal stock counts as 0, so a reorder point of 5 without an ideal stock is refused,
    // while a reorder point of 0 passes.
    if (stock.values[2] > 0 && stock.values[2] > stock.values[1]) {
        *message = "最適数量以下でなければなりません。";
        return 2;
    }
    // Runs after the checks, so bad text is refused even with stock keeping off. The given flags
    // stay: filled fields are then saved as 0 and blank ones removed.
    if (!stock.manage)
        for (double& value : stock.values) value = 0;
    return -1;
}

LItemSaveResult ItemSave(LProfile& business, const LItemSave& save) {
    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    // An oldCode that is not in the table is handled as a new item, stored under save.code.
    bool existing = save.oldCode && *save.oldCode && items.RecordExists(save.oldCode);
    bool rename = existing && strcmp(save.oldCode, save.code) != 0;
    if ((!existing || rename) && items.RecordExists(save.code)) return LItemSaveResult::CodeTaken;
    const char* id = existing ? save.oldCode : save.code;
    bool changed = false;
    // Runs on the record being updated, so the digest is compared with the stored state before a
    // field is set. Returning false gives up the update, and changed tells that case from a failed
    // write.
    auto apply = [&](LRecord& item) {
        if (existing && save.loadedDigest) {
            char digest[33] = {};
            LRecordDigest(item, kItemDigestSkip, digest);
            if (strcmp(digest, save.loadedDigest) != 0) {
                changed = true;
                return false;
            }
        }
        if (save.withPrice) {
            item.SetString("Description", save.description);
            item.SetInt64("Value", save.value);
            item.SetInt("ValueDigits", save.valueDigits);
            item.SetInt("TaxRate", save.taxRate);
        }
        if (const LItemStock* stock = save.stock) {
            for (int i = 0; i < 3; i++) {
                // The stock on hand moves with every recording: it is written only when the
                // user edited it or turned stock keeping off.
                if (i == 0 && !stock->quantityEdited && stock->manage) continue;
                if (stock->given[i]) item.SetDouble(kStockKeys[i], stock->values[i]);
                else item.RemoveValue(kStockKeys[i]);
            }
            item.SetString("ManageInventory", stock->manage ? "1" : "0");
        }
        return true;
    };
    if (!items.UpdateRecordWith(id, apply)) return changed ? LItemSaveResult::Changed : LItemSaveResult::Failed;
    // The new fields are already stored under oldCode; the record is read again so that the
    // renamed one carries them.
    if (rename) {
        LRecord item;
        if (!items.OpenRecord(item, save.oldCode) || !item.SetId(save.code) || !items.WriteRecord(item))
            return LItemSaveResult::Failed;
    }
    return LItemSaveResult::Stored;
}
