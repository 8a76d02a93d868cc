#pragma once
// Intent records: what a recording that moves more than one file (the number taken with
// the document, the customer's balance, the draft, stock) is about to do, written before
// its first step and removed after its last, so that a process killed in between leaves
// a note the next start, or a program running meanwhile (RecordingIntentsWatch.h),
// finishes or undoes. Each file keeps its own guarantee (a record is its old or its new
// self); the intent only ties the files of one recording together.
//
// An intent is a record of "<data folder>/.Intents" (a dot folder: sync and walks of the
// data skip it), written through the record store. A recording in flight holds a shared
// lock on ".Intents/.lock"; recovery takes it exclusively, so every intent it sees
// belongs to a dead process and no recording runs while it repairs.
//
// What recovery does with each step of a document recording:
// - The document cannot be found (no "Document" noted and no recorded document of the
//   kind carries the draft's values, written since the intent): nothing was recorded.
//   Undone: the draft stays a draft, the intent goes.
// - The document exists but holds no values (written by an older program): its values
//   come from the draft when the draft is still there; without a draft the empty
//   document is removed (its number stays used) and the removal is logged.
// - The document is complete: finished. "IsDraft" becomes "0" when the recording marked
//   it, a typed number moves the counter as recording does.
// - The customer's balance: never moved by the intent's amount, which could count it
//   twice; the customer's "Balance" and "OldestDue" are recomputed from its documents
//   (the same recalculation the customer window runs), and "LastInvoice" and
//   "SalesPerson" follow the documents. Idempotent whatever step the kill hit.
// - A payment of the document noted ("Invoices", a cash sale's): the paid amounts of
//   the invoices named are summed again from the payments before the balance.
// - The draft: deleted unless the recording kept it, once the document is complete.
// - Stock: taken out (an invoice) or put back (a credit note copied from an invoice)
//   when the intent shows it was not started; left as it is (and logged) when started
//   but not noted done, since items may already have moved. Stock moves at most once.
//   A change of a recorded document that was to move stock and was not noted done is
//   logged for the user to check: the old lines are gone.
// - A recurring profile's claim ("Recurring", "RecurDate"): finished once the document
//   stands, "RecurLast" moving to the run's date unless it already did; undone with the
//   document (the period stays due and the next run makes it once).
// - A batch of imported documents ("Balance" naming "Customer1", "Customer2"..., and
//   the batch's "StockMoves" once its documents stand): the balances are recomputed;
//   the stock moves are made when not noted started, logged when started and not noted
//   done, or when the documents were saved but their moves not yet noted.
// - A recurring catch-up ("RecurringRuns"): the invoices noted in "Documents" for the
//   runs in "RecurDates" stand in run order; one found after a missing one is removed
//   (logged), "RecurLast" moves to the last standing run unless it did, stock is taken
//   for them unless noted started, and the balance is recomputed. Each due run then has
//   its invoice once: the runs not made stay due.
// - New documents recorded as one batch ("NewDocuments" of the "DocumentKind" given,
//   an import's): the ones noted in "Documents" that stand are kept, their stock taken
//   unless noted started (logged when started and not done), their customers
//   recomputed.
// - A payment or refund ("Payment"): the payment stands as far as it was written. The
//   paid and refunded amounts of the customers' invoices (and those listed) are summed
//   again from every payment, refund and credit note, then the balances are recomputed:
//   no application counts twice or not at all.
// The caller's thread.
#include <cstdint>
#include <string>
#include <vector>

class LProfile;
class LRecord;

// Keys of an intent record.
inline constexpr const char kIntentKind[] = "Kind";            // "Invoice", "CreditNote", "Order", "Quote", "Balance"
// A saved document's change of total moving its customer: recovery recomputes the
// customer's balance, nothing more.
inline constexpr const char kIntentKindBalance[] = "Balance";
// A payment or refund recorded or changed: its id in "Document".
inline constexpr const char kIntentKindPayment[] = "Payment";
inline constexpr const char kIntentInvoices[] = "Invoices";    // ids joined by ","
// Lines "<item code>\t<quantity>\n" that leave stock.
inline constexpr const char kIntentStockMoves[] = "StockMoves";
inline constexpr const char kIntentRecurring[] = "Recurring";  // the profile's id
// Several runs of one recurring profile made as one batch.
inline constexpr const char kIntentKindRecurringRuns[] = "RecurringRuns";
inline constexpr const char kIntentDocuments[] = "Documents";  // numbers joined by ","
inline constexpr const char kIntentKindNewDocuments[] = "NewDocuments";
inline constexpr const char kIntentDocumentKind[] = "DocumentKind";  // "Invoice" or "Order"
inline constexpr const char kIntentRecurDates[] = "RecurDates";  // their runs, in order
inline constexpr const char kIntentRecurDate[] = "RecurDate";  // the run claimed
inline constexpr const char kIntentDraft[] = "Draft";          // the draft's id
inline constexpr const char kIntentDraftDigest[] = "DraftDigest";
inline constexpr const char kIntentDocument[] = "Document";    // the recorded id, once taken
inline constexpr const char kIntentKeepDraft[] = "KeepDraft";
inline constexpr const char kIntentCustomer[] = "Customer";    // a second one in "OldCustomer"
inline constexpr const char kIntentOldCustomer[] = "OldCustomer";
inline constexpr const char kIntentMarkRecorded[] = "MarkRecorded";
inline constexpr const char kIntentTypedValue[] = "TypedValue";
inline constexpr const char kIntentTakeStock[] = "TakeStock";
inline constexpr const char kIntentStockStarted[] = "StockStarted";
inline constexpr const char kIntentStockDone[] = "StockDone";
inline constexpr const char kIntentStarted[] = "Started";      // seconds of the epoch

// One recording's intent. Begin writes it (and takes the shared lock); Note records a
// step; Finish removes it. A recording that returns without Finish (a failed step that
// changed nothing more) calls Finish too: only a killed process leaves an intent.
class LRecordingIntent {
public:
    LRecordingIntent() = default;
    ~LRecordingIntent();
    LRecordingIntent(const LRecordingIntent&) = delete;
    LRecordingIntent& operator=(const LRecordingIntent&) = delete;

    // False when the intent could not be written: the recording must not start.
    bool Begin(const char* dataFolder, const LRecord& values);
    // Begin for the recording of a draft of kind: the draft's id, digest and customer,
    // whether it is kept, and the values of more (may be null).
    bool BeginDocument(const char* dataFolder, const char* kind, const LRecord& draft, bool keepDraft,
                       const LRecord* more = nullptr);
    // After the number was taken: the step noted, and the tests' hook told.
    void NoteDocument(const char* id);
    bool Note(const char* key, const char* value);
    void Finish();
    bool IsOpen() const { return m_lockFd >= 0; }

private:
    char m_folder[260] = {};
    char m_id[64] = {};
    int m_lockFd = -1;
};

// Begins the intent of a payment or refund of customer (the one it named before in
// oldCustomer, may be null or the same) that moves the invoices listed in invoices (ids
// joined by ","); paymentId when the record exists already. False as Begin.
bool RecordingIntentBeginPayment(LRecordingIntent& intent, const char* dataFolder, const char* customer,
                                 const char* oldCustomer, const char* paymentId, const char* invoices);

// Names every customer of ids in the intent's values as "Customer1", "Customer2"...
void RecordingIntentNameCustomers(LRecord& planned, const std::vector<std::string>& ids);

// Records the draft id260 of drafts under a number from assign, the draft going
// unless keepDraft, under an intent of kind: an order or a quote (moveBalance null) or a
// credit note (moveBalance moves its customer once the document stands; moveStock, when
// given, returns its lines to stock, once, the intent noting both ends as an invoice's
// recording does). document receives the recorded document, id260 its number. False
// when nothing was recorded.
class LDocumentRecord;
class LRecordTable;
bool RecordingRecordDraft(LProfile& profile, const LRecordTable* drafts, const char* kind, int kindCode,
                          bool (*assign)(LProfile&, LDocumentRecord&),
                          void (*moveBalance)(LProfile&, LDocumentRecord&), LDocumentRecord& document, char* id260,
                          bool keepDraft, bool (*moveStock)(LProfile&, const char*) = nullptr);

// The digest recovery finds a recorded document by: the draft's values but "IsDraft".
void RecordingIntentDigest(const LRecord& document, char out[33]);

// Finishes or undoes every intent left in the business's data folder as the header
// says. Waits up to waitMs for recordings in flight; returns the number of intents
// handled, -1 when the lock could not be had (nothing done; logged unless quiet).
int RecordingIntentsRecover(LProfile& profile, unsigned waitMs = 10000, bool quiet = false);
// Whether the business's intent folder holds an intent record (one folder read, nothing
// made or cleaned).
bool RecordingIntentsLeft(const char* dataFolder);
// The same for every business of the installation (engine and desktop start).
int RecordingIntentsRecoverAll(unsigned waitMs = 10000);

// Test seam: the tests stop a recording between its steps.
// Tests only: called with a step's name after each step of a recording (null: none).
using LRecordingStepHook = void (*)(const char* step);
void RecordingIntentSetStepHook(LRecordingStepHook hook);
void RecordingIntentStep(const char* step);
