#pragma once
// Recording an invoice from an editor, the rules the invoice window and the web editor
// share: replacing a stored document only while nobody changed it (D10), recording a
// working draft under a new or typed number with its stock, the invoice detached
// from a customer it no longer names, and what recording leaves in the invoice
// settings. The customer itself is saved by DocumentSaveCustomer (DocumentCustomers.h). Each routine opens and saves what it needs. The caller's thread.
#include <cstdint>

class LProfile;
class LRecord;
class LRecordTable;

enum class LRecordOutcome {
    kDone,
    kTaken,    // the typed number is another invoice's
    kChanged,  // someone else changed the document since it was loaded
    kFailed,
};

// Copies working over the stored document id of table under its lock while the
// document's digest (digest over the stored values) is still expectedDigest; values
// named in keep (null-ended, may be null) stay as stored, "IsDraft" becomes isDraft
// unless null, and before receives the document as it was; writtenDigest (33 bytes, may
// be null) the digest of the document as written, taken under the same lock.
LRecordOutcome DocumentReplaceIfUnchanged(const LRecordTable& table, const char* id, const LRecord& working,
                                          const char* const* keep, void (*digest)(const LRecord&, char*),
                                          const char* expectedDigest, const char* isDraft, LRecord& before,
                                          char* writtenDigest = nullptr);

// Records the draft of id260 as an invoice: under typedNumber when given (created only
// when that number is free, D2; "Number" of the invoice settings then becomes
// typedValue + 1), else under the next free number. The customer's balance, oldest due
// and last invoice follow, the draft goes, stock is taken out with takeStock and the
// invoice is marked recorded ("IsDraft" "0"). id260 receives the number.
LRecordOutcome InvoiceRecordWorkingDraft(LProfile& profile, char* id260, const char* typedNumber, int typedValue,
                                         bool takeStock);

// A recorded invoice that now names another customer: the old customer's balance
// loses the invoice's total and no payment stays allocated to it (both of a payment's
// lists lose the pair). The invoice's "AmountPaid" becomes 0 under its lock.
void InvoiceDetachFromCustomer(LProfile& profile, const char* invoiceId, const char* oldCustomer,
                               int64_t oldTotal);

// A saved change of a recorded invoice: the intent is begun before the invoice is
// replaced and names its customer and the one it named before (oldCustomer, may be
// ""), so that a process killed before the balances moved leaves them for the next
// start to recompute (RecordingIntents.h). False when the intent could not be written:
// nothing may be saved then.
class LRecordingIntent;
bool InvoiceBeginRecordedChange(LProfile& profile, LRecordingIntent& intent, const char* invoiceId,
                                const char* customer, const char* oldCustomer, bool moveStock);
// What follows the replaced invoice id (previous as it was, working as it is now, its
// customer before and beforeTotal as the editor loaded them): the balances and oldest
// due dates move, the stock of the old lines goes back and the new lines' goes out
// with moveStock, an over-payment is released; then the intent is finished.
class LDocumentRecord;
void InvoiceMoveAfterRecordedChange(LProfile& profile, LRecordingIntent& intent, const char* invoiceId,
                                    const char* before, int64_t beforeTotal, LDocumentRecord& previous,
                                    LDocumentRecord& working, bool moveStock);

// What every recording leaves behind: the invoice settings keep the terms last used,
// empty remarks and footer take the settings' texts, and the quotes and orders the
// invoice was made from are marked invoiced.
void InvoiceStoreRecordingDefaults(LProfile& profile, LRecord& invoice, int terms, int days);
void InvoiceMarkSourceDocuments(LProfile& profile, const LRecord& invoice);

// The customer's unapplied credit notes applied to the invoice in table order while
// something is due (its refunded amount when there is one, else total less paid); the
// amount applied. Balances move only through the applications themselves.
int64_t ApplyCreditNotesToInvoice(LProfile& profile, const char* invoiceId);
