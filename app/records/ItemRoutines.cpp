/*
 * Answers questions about the business's stored items and carries their current prices into
 * recurring documents. The lookups open the "Items" table themselves, going by id where they can
 * and walking the records where they must. The price update changes lines in the record the caller
 * passed in, and reports whether it changed any.
 */
#include "app/records/ItemRoutines.h"

#include <strings.h>

#include <cstring>

#include "app/records/DocumentTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LFormat.h"
#include "framework/core/LStringLongTemplate.h"

// An empty result covers several cases alike: no id, no such item, or an item with no tax choice
// of its own.
void ItemGetTaxName(LProfile& profile, const char* itemId, char* out260) {
    out260[0] = 0;
    if (!itemId || !itemId[0]) return;
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    LRecord item;
    if (!items.RecordExists(itemId) || !items.OpenRecord(item, itemId)) return;
    int choice = item.GetInt("TaxRate", 0);
    if (choice <= 0) return;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    GetTaxNameByIndex(tax, choice, out260);
}

bool ItemExistsByName(LProfile& profile, const char* name) {
    if (!name || !name[0]) return false;
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    // The direct lookup comes first because it is cheap; only when it fails are the records walked
    // for an id that differs in letter case, as "ab-1" does from "AB-1".
    if (items.RecordExists(name)) return true;
    LRecord item;
    LRecordEnumerator* walk = items.EnumerateRecords(item);
    if (!walk) return false;
    bool found = false;
    while (item.IsBound() && !found) {
        found = strcasecmp(item.GetId(), name) == 0;
        walk->Next(item);
    }
    // The enumerator has to be released by this call once the walk ends, whether or not a match
    // was found.
    walk->DeleteThis();
    return found;
}

bool ItemDescribedAs(LProfile& profile, const char* description) {
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    LRecord item;
    LRecordEnumerator* walk = items.EnumerateRecords(item);
    if (!walk) return false;
    bool found = false;
    LStringLongTemplate<char> text;
    while (item.IsBound() && !found) {
        item.GetLongString("Description", "", text);
        // Unlike the id search above, this compares exactly, letter case included. The description
        // must not be null.
        found = strcmp(text.GetText(), description) == 0;
        walk->Next(item);
    }
    walk->DeleteThis();
    return found;
}

// Works only on documents that have "RecurUpdatePrices" set. A line keeps its price when it has no
// code, when its item is gone, or when the price is already current.
bool DocumentRecurUpdatePrices(LProfile& profile, LDocumentRecord& profileDocument) {
    if (!profileDocument.record.GetBool("RecurUpdatePrices", 0)) return false;
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options, tax;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(tax, "Tax");
    int digits = profile.currencyFormat.currencyDecimals;
    bool changed = false;
    char code[kShortTextSize], key[64];
    LRecord& record = profileDocument.record;
    for (int n = 0, count = profileDocument.GetItemCount(); n < count; n++) {
        profileDocument.GetItemCode(n, code);
        LRecord item;
        if (!code[0] || !items.RecordExists(code) || !items.OpenRecord(item, code)) continue;
        int64_t value = item.GetInt64("Value", 0);
        if (value == profileDocument.GetItemUnitValue(n)) continue;
        // Lines count from 0 in the loop but from 1 in the keys, so n = 0 writes "Item1UnitValue".
        LFormatToChars(key, sizeof key, "Item%dUnitValue", n + 1);
        record.SetInt64(key, value);
        // The line's tax goes with its price: a template's tax column and the discount
        // line's tax shares read it.
        LFormatToChars(key, sizeof key, "Item%dVATAmount", n + 1);
        // The new unit value is already in the record at this point, which matters because the
        // amount is worked out from that same record.
        record.SetInt64(key, DocumentGetLineTotal(record, tax, options.GetBool("DontShowDiscountColumn", 1),
                                                  tax.GetBool("TaxInclusive", 0), digits, n));
        changed = true;
    }
    // A document whose prices changed otherwise shows the old discount beside totals
    // taken with the new one.
    if (changed) DocumentPriceFixedDiscountLine(options, tax, digits, record);
    return changed;
}

bool InvoiceRecurUpdatePrices(LProfile& profile, LDocumentRecord& invoice) {
    return DocumentRecurUpdatePrices(profile, invoice);
}

bool OrderRecurUpdatePrices(LProfile& profile, LDocumentRecord& order) {
    return DocumentRecurUpdatePrices(profile, order);
}
