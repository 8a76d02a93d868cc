/*
 * Moves stock on hand for invoices and orders, and queues the same kind of movement for the
 * inventory link. The stock functions settle a sign and pass it to AdjustLines, which sums the
 * lines per item code and has ItemAdjustQuantity change the stored quantity. InventoryQueueChanges
 * does not touch the stock: it sums on its own and writes new records to the table it is given.
 */
#include "app/records/Inventory.h"

#include <cstring>

#include "app/records/DocumentLookups.h"
#include "app/records/InventoryQueue.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LList.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

// One item code and its running sum, linked through next as a node of the LList in
// InventoryQueueChanges.
struct CodeSum {
    CodeSum* next = nullptr;
    char code[kShortTextSize] = {};
    double quantity = 0;
};

void AdjustLines(LProfile& profile, LDocumentRecord& document, int sign) {
    if (document.GetItemCount() < 1) return;
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    // One move per item, however many rows name it: a long document costs each item
    // one write, not one per row.
    LNamedDoubleList sums;
    DocumentSumQtyByItemCode(document, sums);
    for (auto* node = sums.GetHead(); node; node = node->next) {
        const char* code = node->name.GetText();
        LRecord item;
        if (!items.OpenRecord(item, code)) continue;
        // An item without the value reads as not managed and is passed over.
        bool stocked = item.GetBool("ManageInventory", 0);
        // Lets go of the item read here before ItemAdjustQuantity opens the same one for its
        // update.
        item.Reset();
        // Rows of 3 and 2 for one code with sign -1 make a single move of -5.
        if (stocked) ItemAdjustQuantity(items, code, node->value * sign);
    }
}

}  // namespace

void InvoiceAdjustStock(LProfile& profile, LDocumentRecord& document, int sign) { AdjustLines(profile, document, sign); }

void OrderAdjustStock(LProfile& profile, LDocumentRecord& order, int sign) {
    // A missing type reads as 2 and keeps the sign. For type 1, applying with -1 adds goods and
    // reverting with +1 takes them out again, so the two still cancel.
    if (order.record.GetInt("OrderType", 2) == 1) sign = -sign;
    AdjustLines(profile, order, sign);
}

void OrderApplyToStock(LProfile& profile, const char* orderId) {
    LOrderRecord order;
    // An id that is not found moves nothing, and the caller is not told.
    if (ProfileFindOrder(profile, order, orderId)) OrderAdjustStock(profile, order, -1);
}

void OrderRevertFromStock(LProfile& profile, LDocumentRecord& order) { OrderAdjustStock(profile, order, +1); }

bool ItemAdjustQuantity(const LRecordTable& items, const char* code, double delta) {
    if (!code || !code[0]) return false;
    // Read, add and write under the item's lock: a quantity read first and saved later
    // would drop a move another process made in between.
    return items.UpdateRecordWith(code, [&](LRecord& item) {
        // An item without a quantity is not given one; a missing value is not taken as 0.
        if (!item.HasValue("Quantity")) return false;
        item.SetDouble("Quantity", item.GetDouble("Quantity") + delta);
        return true;
    });
}

bool InventoryQueueChanges(const LRecordTable& syncItems, LDocumentRecord& document, bool& changed, bool keepSign) {
    LList<CodeSum> sums;
    int count = document.GetItemCount();
    char code[kShortTextSize];
    for (int n = 0; n < count; n++) {
        // Cleared for each line, so a line that fills in no code cannot count towards the code of
        // the line before.
        code[0] = 0;
        document.GetItemCode(n, code);
        if (!code[0]) continue;
        CodeSum* sum = nullptr;
        for (CodeSum* node : sums)
            if (strcmp(node->code, code) == 0) sum = node;
        if (!sum) {
            sum = new CodeSum;
            strcpy(sum->code, code);
            sums.Append(sum);
        }
        sum->quantity += document.GetItemQty(n);
    }
    bool ok = true;
    for (CodeSum* sum : sums) {
        LRecord queued;
        syncItems.NewRecord(queued);
        queued.SetString("Name", sum->code);
        // Lines of 2 and 3 queue -5, or 5 with keepSign.
        queued.SetDouble("Qty", keepSign ? sum->quantity : -sum->quantity);
        // A failed save does not stop the remaining codes. changed is only ever set to true, so
        // the caller must start it at false and may pass it through several calls.
        if (queued.Flush())
            changed = true;
        else
            ok = false;
    }
    return ok;
}
