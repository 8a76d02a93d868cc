#pragma once
// What removing or saving a document does to the item catalogue and the stock queue:
// a removed document's quantities going back to stock through the inventory link, the
// catalogue items made from a document's lines, and whether a recurring invoice still
// names an item. The caller's thread.
#include <cstddef>
#include <ctime>

class LProfile;
class LDocumentRecord;

// Queues each item code's quantity of the document for the inventory link, positive
// (back to stock) unless taken; true when at least one entry was queued.
bool InventoryQueueChanges(LProfile& profile, LDocumentRecord& document, bool taken);

// Creates an "Items" record for each line code that no item has yet (compared without
// case): its description, unit value and digits, the tax choice of its tax name and
// "LastUsed" = the local date of now. The discount line ("割引") and lines without a
// code make no item; with needDescription neither do lines without a description (the
// windows' rule). Returns how many were created. The web editors and the windows' grid
// (a document view of its lines) make items through it.
int DocumentCreateMissingItems(LProfile& profile, LDocumentRecord& document, time_t now = time(nullptr),
                               bool needDescription = false);

// Whether a line of any recurring invoice has the item code (exact comparison).
bool RecurringInvoicesUseItem(LProfile& profile, const char* itemCode);

// Deletes the item unless a recurring invoice uses it; the window's delete and the web
// "itemdelete" both go through here so they refuse and delete the same items. On a
// refusal or a delete the store could not write, message (of size bytes) holds what the
// user is told.
enum class ItemDeleteResult { Deleted, InUse, NotWritten };
ItemDeleteResult DeleteItemUnlessUsed(LProfile& profile, const char* itemCode, char* message, size_t size);
