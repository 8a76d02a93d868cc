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

// Which lines of a document make catalogue items. The windows make them of lines with
// a code and a description; the web pages of every line with a code, and of a line
// without one that has a description, which becomes an item under the next free number.
enum class NewItemLines { CodedAndDescribed, CodedOrDescribed };

// Whether a line (its code and description, blanks trimmed) would make an item: a code
// no item has (compared without case), or under CodedOrDescribed no code and a
// description no item carries yet, so that recording a document again makes no second
// item of one line. The discount line ("割引") never does.
bool DocumentLineMakesItem(LProfile& profile, const char* code, const char* description, NewItemLines lines);

// Creates an "Items" record for each line that DocumentLineMakesItem says makes one: its
// description, unit value and digits, the tax choice of its tax name and "LastUsed" =
// the local date of now. Returns how many were created. The web editors and the
// windows' grid (a document view of its lines) make items through it.
int DocumentCreateMissingItems(LProfile& profile, LDocumentRecord& document, time_t now = time(nullptr),
                               NewItemLines lines = NewItemLines::CodedOrDescribed);

// Whether a line of any recurring invoice has the item code (exact comparison).
bool RecurringInvoicesUseItem(LProfile& profile, const char* itemCode);

// Deletes the item unless a recurring invoice uses it; the window's delete and the web
// "itemdelete" both go through here so they refuse and delete the same items. On a
// refusal or a delete the store could not write, message (of size bytes) holds what the
// user is told.
enum class ItemDeleteResult { Deleted, InUse, NotWritten };
ItemDeleteResult DeleteItemUnlessUsed(LProfile& profile, const char* itemCode, char* message, size_t size);
