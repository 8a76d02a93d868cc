#pragma once
// Stock on hand of the items ("Items", keyed by item code) moved by documents: an item
// takes part only when it has "ManageInventory" set and a "Quantity" value. A sign of
// -1 takes goods out (recording an invoice, applying an order), +1 gives them back.
// Each quantity changes under its item's lock, so two processes moving one item at the
// same moment both count. The caller's thread.
class LProfile;
class LRecordTable;
class LDocumentRecord;

// Every line with a code of a stocked item moves that item by its quantity x sign; a
// code named on several lines moves once per line.
void InvoiceAdjustStock(LProfile& profile, LDocumentRecord& document, int sign);
// The same, with the sign reversed for an order whose "OrderType" is 1.
void OrderAdjustStock(LProfile& profile, LDocumentRecord& order, int sign);
// The order of that id (any order table or the unsaved ones) moved with -1.
void OrderApplyToStock(LProfile& profile, const char* orderId);
// Gives the order's goods back (+1), as the caller holds the order: an edit gives back
// what the order held before, read under its lock as it was replaced (the stored
// record holds the new lines by then); a deletion what it held when removed.
void OrderRevertFromStock(LProfile& profile, LDocumentRecord& order);
// "Quantity" of the item += delta when the item exists and has a quantity; true then.
bool ItemAdjustQuantity(const LRecordTable& items, const char* code, double delta);
// Queues the document's quantities per item code for the inventory link as new
// numbered records of syncItems ("Name" = code, "Qty" = the sum, negated unless
// keepSign); changed is set when one was written. False when a record failed to save.
bool InventoryQueueChanges(const LRecordTable& syncItems, LDocumentRecord& document, bool& changed, bool keepSign);
