#pragma once
// Document numbers. A document's number is its record id; the counters live in the
// kind's "Misc" record ("Invoice", "Order", "Quote", "CreditNote"): "Number" (default
// 10000) with "NumberPrefix" for recorded documents, "DraftNumber" for "DFT%d" drafts,
// "RecurringNumber" for "RCR%d" profiles. Every number taken is tested against the
// containers it must be free in, and a taken one is skipped for good.
//
// The counter step, the test and the creation of the new document's file happen under
// the exclusive lock of the "Misc" record, so two processes never get the same number.
// The thread that edits the document.
#include "app/records/IdNoted.h"
#include "framework/store/LRecordTable.h"

class LRecord;
class LQVTempRecordStorage;

enum LDocumentKind : int { kKindInvoice = 0, kKindOrder = 1, kKindQuote = 2, kKindCreditNote = 3 };

// The counter "Number" where none is stored: the first recorded number of every kind.
constexpr int kFirstRecordedNumber = 10000;

// The "Misc" record of a kind; null for any other value.
const char* DocumentKindMiscRecord(int kind);
// The drafts table of a kind ("InvoicesDrafts"...); null for any other value.
const char* DocumentKindDraftTable(int kind);

// The prefix of recorded numbers: the device's own ("Sync"/"SyncDevicePrefix") while
// sync is active, else "NumberPrefix"; a prefix equal to "DFT" or "RCR" in any case
// gets "-" so that a recorded number never looks like a draft or profile id.
void NumberingGetPrefix(const LRecord& counters, char* out260);

// Gives document the next free recorded number of the kind's "Misc" record: its file
// is created in recorded (with the document's values as they are) and the document is
// bound there, values kept. A typed number (invoices) is used as it is when no record
// of it exists (created exclusively), and advances "Number" only when it is the next
// number. False when nothing could be
// created or the counter could not be locked; the document is then untouched.
bool AssignRecordedNumber(const LRecordTable& misc, const char* kindRecord, const LRecordTable& recorded,
                          LRecord& document, const char* typedNumber = nullptr);

// Where a counter id ("DFT%d", "RCR%d") must be free and where it is bound: a table
// (its file created under the counter's lock, holding the document's values) or a
// temporary storage.
struct LCounterIdSpace {
    const LRecordTable* tables[4] = {};
    int tableCount = 0;
    LQVTempRecordStorage* storage = nullptr;  // tested too
    const LRecordTable* bindTable = nullptr;  // else bound in storage
};
// noted (may be null) is told each id before its file is created (IdNoted.h).
bool AssignCounterId(const LRecordTable& misc, const char* kindRecord, const char* counterKey,
                     const char* idFormat, const LCounterIdSpace& space, LRecord& document,
                     LIdNoted noted = nullptr, void* context = nullptr);

// "DraftNumber" of the kind's record becomes its value (default 1) minus 1.
void DocumentDraftCounterStepBackIn(const LRecordTable& misc, int kind);
// A discarded draft's id given back: "DraftNumber" steps back to it only when it is the
// last id the counter handed out, so an editor opened and left again uses no number,
// and an id handed out since to another editor is never handed out twice.
void DocumentDraftCounterGiveBackIn(const LRecordTable& misc, int kind, const char* draftId);
// A working draft that nobody keeps (an editor cancelled, closed or left): its record
// in the kind's drafts table of dataFolder goes and its id is handed back as above. A
// draft id is taken when an editor opens, and stays used only once the document is
// saved as a draft or recorded, so opening and leaving editors uses up no number. True
// when the draft was there and is gone.
bool DocumentDiscardDraftIn(const char* dataFolder, int kind, const char* draftId);

// Takes the order out of "OrderNumber" (a comma list of the orders an invoice was made
// from) in every invoice that names it.
void ClearOrderReferencesIn(const char* dataFolder, const char* orderNumber);
// The same with the quote and "QuoteNumber" of every invoice and order.
void ClearQuoteReferencesIn(const char* dataFolder, const char* quoteNumber);

// The same operations on the business data context and a document object.
class LProfile;
class LDocumentRecord;

bool InvoiceAssignNumber(LProfile& profile, LDocumentRecord& document, const char* typedNumber);
bool OrderAssignNumber(LProfile& profile, LDocumentRecord& document);
// Numbers count new documents of kind (invoices or orders) at once and saves them as
// one batch with one flush, all
// while the counter is locked, so neither a typed number nor another process's
// recording takes one of the numbers meanwhile. noted (may be null) is told the
// numbers, in order, before anything is written (an intent notes them there). Each
// document is bound to its number. Returns how many were saved; the counter moves past
// all of them either way.
using LNumbersNoted = void (*)(const char* const* ids, size_t count, void* context);
size_t DocumentAssignNumbersAndWrite(LProfile& profile, int kind, LDocumentRecord* const* documents, size_t count,
                                     LNumbersNoted noted, void* context);
bool QuoteAssignNumber(LProfile& profile, LDocumentRecord& document);
bool CreditNoteAssignNumber(LProfile& profile, LDocumentRecord& document);
// Sample documents of previews: ids free in the temporary storage and every table of
// the kind, bound in the temporary storage.
bool InvoiceAssignTempDraftId(LProfile& profile, LDocumentRecord& document);
bool QuoteEditorAssignDraftId(LProfile& profile, LDocumentRecord& document);
bool CreditNoteAssignDraftId(LProfile& profile, LDocumentRecord& document);
// Drafts saved from the quote editors: free in and bound to "QuotesDrafts".
bool QuoteAssignDraftId(LProfile& profile, LDocumentRecord& document, LIdNoted noted = nullptr,
                        void* context = nullptr);
// Free in every order table, bound to "OrdersDrafts".
bool OrderAssignDraftId(LProfile& profile, LDocumentRecord& document);
// "RCR%d" free in and bound to "OrdersRecurring".
bool OrderAssignRecurringId(LProfile& profile, LDocumentRecord& document);
void DocumentDraftCounterStepBack(LProfile& profile, int kind);
void DocumentDraftCounterGiveBack(LProfile& profile, int kind, const char* draftId);
bool DocumentDiscardDraft(LProfile& profile, int kind, const char* draftId);
void ClearOrderReferences(LProfile& profile, const char* orderNumber);
void ClearQuoteReferences(LProfile& profile, const char* quoteNumber);
