/*
 * Sums a document's quantities per item code and queues how they differ from earlier sums. The
 * caller takes the earlier sums before the document changes, then passes them in with the changed
 * document. Each code with a difference becomes one new record in "SyncItems".
 */
#include "app/records/InventoryQueue.h"

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

void DocumentSumQtyByItemCode(LDocumentRecord& document, LNamedDoubleList& sums) {
    char code[kShortTextSize];
    for (int n = 0, count = document.GetItemCount(); n < count; n++) {
        document.GetItemCode(n, code);
        if (code[0]) sums.Add(code, document.GetItemQty(n));
    }
}

bool InventoryQueueQtyDifferences(LProfile& profile, LDocumentRecord& document, const LNamedDoubleList& earlier,
                                  bool& changed, bool negate) {
    LNamedDoubleList differences;
    DocumentSumQtyByItemCode(document, differences);
    // Adding the negated earlier sums leaves the difference: 5 now and 3 before give 2, and a code
    // found only before with 4 gives -4.
    for (auto* node = earlier.GetHead(); node; node = node->next) differences.Add(node->name.GetText(), -node->value);
    LRecordTable queue;
    queue.OpenFolder(profile.dataFolder, "SyncItems");
    bool written = true;
    for (auto* node = differences.GetHead(); node; node = node->next) {
        if (node->value == 0) continue;
        LRecord entry;
        queue.NewRecord(entry);
        entry.SetString("Name", node->name.GetText());
        // With negate, a line raised from 3 to 5 queues -2.
        entry.SetDouble("Qty", negate ? -node->value : node->value);
        if (entry.Flush())
            changed = true;
        else
            written = false;
    }
    return written;
}
