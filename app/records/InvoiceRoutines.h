#pragma once
// Invoice rules shared by the invoice window, lists, renderers, reports and the web
// pages: the payment status, whether an invoice was stored under other tax rates than
// today's, draft ids, the default tax, recording a draft, and the status of the quotes
// and orders an invoice was made from. Every routine opens and saves what it needs and
// keeps nothing between calls. The caller's thread.
#include <cstdint>

#include "app/records/IdNoted.h"

class LProfile;
class LRecord;
class LDocumentRecord;

enum LPaymentStatus : int {
    kPaymentUnpaid = 0,    // "未払い"
    kPaymentPaid = 1,      // "入金済み"
    kPaymentPartPaid = 2,  // "一部未払い"
    kPaymentNoTotal = 3,   // "完了": nothing to pay
};

// From "Total" and the amount paid (the recorded invoice's; 0 for a draft).
int InvoiceGetPaymentStatus(LDocumentRecord& invoice, LProfile& profile);
// The same rule on amounts a caller already holds (a walk over the recorded invoices
// has each invoice's stored "AmountPaid" in hand).
int InvoicePaymentStatusOf(int64_t total, int64_t paid);
// The list text of a status code; "" for an unknown one.
const char* PaymentStatusText(int status);

// True when a recorded document's stored line or shipping rates, tax names or
// inclusive flag no longer match the business's tax list. The first line that names a
// tax by its choice number ends the test with false, since such a line follows the
// current rates anyway.
bool DocumentHasOldTaxRates(LProfile& profile, LDocumentRecord& document);
// The same against the business's "Tax" record the caller read (a list asks for every
// document of a table).
bool DocumentHasOldTaxRatesFor(const LRecord& tax, LDocumentRecord& document);
bool InvoiceHasOldTaxRates(LProfile& profile, LDocumentRecord& invoice);

// Binds the invoice to the first free "DFT%d" of "InvoicesDrafts" from "DraftNumber"
// of "Misc"/"Invoice" (default 1); numbers found taken are skipped for good.
bool InvoiceGetNextDraftNumber(LProfile& profile, LDocumentRecord& invoice,
                      LIdNoted noted = nullptr, void* context = nullptr);

// Tax entry n of tax (the "Misc"/"Tax" record) becomes the invoice's default tax;
// 0 gives "なし" with no rates.
void InvoiceSetDefaultTax(const LRecord& tax, LDocumentRecord& invoice, int entry);

// What a newly recorded invoice leaves in its customer's record: "OldestDue" when the
// invoice is due earlier (every way an invoice gets recorded: editors, imports,
// recurring runs), and unless dueDateOnly (recurring runs) "SalesPerson" and
// "LastInvoice".
void InvoiceUpdateCustomerAfterRecording(LProfile& profile, const LRecord& invoice, bool dueDateOnly);
// The same on the customer's record as its lock holds it; true when it changed.
bool InvoiceApplyToCustomer(LRecord& customer, const LRecord& invoice, bool dueDateOnly);

// What an editor's recording does beyond recording the draft, under the same intent
// record (RecordingIntents.h): a typed number moves "Number" to typedValue + 1, stock
// goes out, and the invoice is stored as recorded ("IsDraft" "0").
struct LInvoiceRecordingSteps {
    int typedValue = -1;
    bool takeStock = false;
    bool markRecorded = false;
};
// Records the draft of id260 under a new invoice number (typedNumber when given; id260
// receives the number): the customer's balance grows by the total, its "OldestDue",
// "LastInvoice" and "SalesPerson" follow, the draft goes unless keepDraft, and the
// steps follow. An id of a recurring profile issues the invoice of its due period
// unless skipRecurring (the new number goes to id260). False when nothing was recorded.
bool InvoiceRecordDraft(LProfile& profile, char* id260, bool keepDraft, const char* typedNumber,
                        bool skipRecurring, const LInvoiceRecordingSteps& steps = LInvoiceRecordingSteps());

// The invoice of that id (any invoice table or the unsaved ones) takes its quantities
// out of stock; false when there is no such invoice.
bool InvoiceApplyStock(LProfile& profile, const char* invoiceId);
// Puts the invoice's quantities back into stock, as the caller holds the invoice: an
// edit gives back what the invoice held before, read under its lock as it was replaced
// (the stored record holds the new lines by then); a deletion what it held when removed.
void InvoiceRestoreStock(LProfile& profile, LDocumentRecord& invoice);

// "Status" = status for every quote / order of the comma list (CSV quoting) that exists.
void QuoteListSetStatus(LProfile& profile, const char* ids, int status);
void OrderListSetStatus(LProfile& profile, const char* ids, int status);

// The values of an invoice that no editor edits, null-ended: the amounts that payments
// and refunds move under its lock ("AmountPaid", "AmountRefunded"), and the log and
// printed mark that printing and sending add ("InvLog", "InvoiceWasPrinted"), also
// while an editor has it open or right after an editor recorded it. An editor's write
// keeps them as stored.
extern const char* const kInvoiceRunningValues[];
// The digest an invoice editor keeps of the invoice as it loaded it (D10): every value
// but kInvoiceRunningValues. The windows and the web editor compare the same digest, so
// a print or a send, failed or not, is nobody's change to the invoice.
void InvoiceEditorDigest(const LRecord& invoice, char out[33]);
