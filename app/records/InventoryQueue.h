#pragma once
// Queue entries of the inventory link: the quantity changes a document makes per item
// code, written as new records {"Name", "Qty"} of "SyncItems" that the link sends and
// deletes. The caller's thread.
#include "app/records/NamedValueList.h"

class LProfile;
class LDocumentRecord;

// Adds each line's "Item%dQty" to the sum of its item code; lines without a code are
// left out.
void DocumentSumQtyByItemCode(LDocumentRecord& document, LNamedDoubleList& sums);

// Queues, per item code, the document's quantity less the earlier one (a code missing on
// either side counts 0), negated when negate is set (a sale takes from stock); codes
// without a difference queue nothing. changed is set when something was queued.
// False when an entry could not be written.
bool InventoryQueueQtyDifferences(LProfile& profile, LDocumentRecord& document, const LNamedDoubleList& earlier,
                                  bool& changed, bool negate);
