/*
 * Turns document lines into catalogue items, queues a document's quantities for the inventory
 * link, and deletes items that no recurring invoice names. DocumentCreateMissingItems puts each
 * line to DocumentLineMakesItem and writes an item where the answer is yes; DeleteItemUnlessUsed
 * asks RecurringInvoicesUseItem before it touches the catalogue.
 */
#include "app/records/DocumentItemChanges.h"

#include <cstdio>
#include <cstring>

#include "app/records/InventoryQueue.h"
#include "app/records/ItemRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr const char* kDiscountCode = "割引";

bool Blank(const char* text) {
    while (*text == ' ' || *text == '\t') text++;
    return !*text;
}

}  // namespace

bool InventoryQueueChanges(LProfile& profile, LDocumentRecord& document, bool taken) {
    // Compared with an empty list, the document's whole quantity of a code counts as the
    // difference.
    LNamedDoubleList none;
    bool queued = false;
    InventoryQueueQtyDifferences(profile, document, none, queued, taken);
    return queued;
}

// The discount code is ruled out before the mode matters. A line without a code described as
// "Delivery" makes an item under CodedOrDescribed unless an item already has that description, and
// none under CodedAndDescribed. A line with the unused code "A1" and a blank description likewise
// makes one under CodedOrDescribed only.
bool DocumentLineMakesItem(LProfile& profile, const char* code, const char* description, NewItemLines lines) {
    if (strcmp(code, kDiscountCode) == 0) return false;
    if (!*code)
        return lines == NewItemLines::CodedOrDescribed && !Blank(description) && !ItemDescribedAs(profile, description);
    if (lines == NewItemLines::CodedAndDescribed && Blank(description)) return false;
    return !ItemExistsByName(profile, code);
}

int DocumentCreateMissingItems(LProfile& profile, LDocumentRecord& document, time_t now, NewItemLines lines) {
    LRecordTable items, misc;
    items.OpenFolder(profile.dataFolder, "Items");
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    char today[kShortTextSize];
    LDateToText(now, today);
    int created = 0;
    char code[kShortTextSize], taxName[kShortTextSize];
    for (int n = 0, count = document.GetItemCount(); n < count; n++) {
        document.GetItemCode(n, code);
        LStringLongTemplate<char> description;
        document.GetItemDescription(n, description);
        // This is asked line by line, after the items of earlier lines were written: of two lines
        // with the new code "A1" the first makes the item and the second finds it, so created
        // rises by 1.
        if (!DocumentLineMakesItem(profile, code, description.GetText(), lines)) continue;
        document.GetItemTaxName(n, taxName);
        LRecord item;
        if (*code) items.BindRecord(item, code);
        else items.NewRecord(item);
        item.SetString("Description", description.GetText());
        item.SetInt64("Value", document.GetItemUnitValue(n));
        item.SetInt("ValueDigits", document.GetItemUnitValueDigits(n));
        item.SetString("LastUsed", today);
        item.SetInt("TaxRate", TaxFindIndexByName(tax, taxName));
        if (items.WriteRecord(item)) created++;
    }
    return created;
}

bool RecurringInvoicesUseItem(LProfile& profile, const char* itemCode) {
    LRecordTable recurring;
    recurring.OpenFolder(profile.dataFolder, "InvoicesRecurring");
    LInvoiceRecord invoice;
    LRecordEnumerator* walk = recurring.EnumerateRecords(invoice.record);
    if (!walk) return false;
    bool used = false;
    char code[kShortTextSize];
    // Both loops stop at the first match by testing used rather than returning, so control still
    // reaches DeleteThis below, which releases the enumerator.
    for (; invoice.record.IsBound() && !used; walk->Next(invoice.record))
        for (int n = 0, count = invoice.GetItemCount(); n < count && !used; n++) {
            invoice.GetItemCode(n, code);
            used = strcmp(code, itemCode) == 0;
        }
    walk->DeleteThis();
    return used;
}

ItemDeleteResult DeleteItemUnlessUsed(LProfile& profile, const char* itemCode, char* message, size_t size) {
    // Emptied first so that no old text is left in message after Deleted; with a size of 0 message
    // is not written at all.
    if (size) message[0] = 0;
    LStringLongTemplate<char> text;
    ItemDeleteResult result = ItemDeleteResult::Deleted;
    if (RecurringInvoicesUseItem(profile, itemCode)) {
        text.AppendFormat("定期請求に使われている可能性があるため、品目「%s」を削除することができません。", itemCode);
        result = ItemDeleteResult::InUse;
    } else {
        LRecordTable items;
        items.OpenFolder(profile.dataFolder, "Items");
        // A failed delete counts as NotWritten only while the item is still there; deleting a code
        // that no item has reports Deleted.
        if (!items.DeleteRecord(itemCode) && items.RecordExists(itemCode)) {
            text.AppendFormat("品目「%s」を削除できませんでした。", itemCode);
            result = ItemDeleteResult::NotWritten;
        }
    }
    // A long code is cut on a character boundary, never inside one.
    if (size && result != ItemDeleteResult::Deleted) LTextCopyUtf8(message, text.GetText(), size);
    return result;
}
