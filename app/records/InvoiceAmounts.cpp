/*
 * Reads and changes the amounts stored on recorded invoices, and tells whether an invoice is still
 * open. The reads give 0 where there is no invoice to read, so callers cannot tell that from a
 * true 0. Changes go through InvoiceAddToValue, which adds to the stored value instead of
 * replacing it.
 */
#include "app/records/InvoiceAmounts.h"

#include "app/records/InvoicePayments.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

int64_t StoredAmount(LProfile& profile, const char* invoiceId, const char* valueName) {
    if (!invoiceId || !invoiceId[0] || !profile.recordedInvoices) return 0;
    LRecord invoice;
    if (!profile.recordedInvoices->OpenRecord(invoice, invoiceId)) return 0;
    return invoice.GetInt64(valueName, 0);
}

}  // namespace

int64_t DocumentGetAmountPaid(LProfile& profile, const char* invoiceId) {
    return StoredAmount(profile, invoiceId, "AmountPaid");
}

int64_t DocumentGetAmountRefunded(LProfile& profile, const char* invoiceId) {
    if (!invoiceId || !invoiceId[0] || !profile.recordedInvoices) return 0;
    LInvoiceRecord invoice;
    if (!profile.recordedInvoices->OpenRecord(invoice.record, invoiceId)) return 0;
    // A stored 0 is an answer; only a missing value leads to the summing below, which needs the
    // whole invoice record.
    if (invoice.record.HasValue("AmountRefunded")) return invoice.record.GetInt64("AmountRefunded", 0);
    return InvoiceComputeAmountRefunded(invoice, profile);
}

// A negative delta takes an amount back, and a missing value counts as 0. The existence test comes
// first, but the invoice can vanish before the lock is held, so it is tested again inside. done is
// set only once the amount was added there.
bool InvoiceAddToValue(LProfile& profile, const char* invoiceId, const char* valueName, int64_t delta) {
    if (!invoiceId || !invoiceId[0] || !profile.recordedInvoices) return false;
    if (!profile.recordedInvoices->RecordExists(invoiceId)) return false;
    bool done = false;
    profile.recordedInvoices->UpdateRecordWith(invoiceId, [&](LRecord& invoice) {
        // Removed meanwhile: an amount never brings an invoice back.
        if (!invoice.GetValues()) return false;
        invoice.SetInt64(valueName, invoice.GetInt64(valueName, 0) + delta);
        done = true;
        return true;
    });
    return done;
}

namespace {
constinit const LRecordValueKey kTotal("Total");
constinit const LRecordValueKey kAmountPaid("AmountPaid");
}  // namespace

bool InvoiceIsOpen(const LRecord& invoice) { return InvoiceIsOpen(invoice, invoice.GetInt64(kTotal, 0)); }

// With a total of 1000, 400 paid is open and 1000 is not. A total of 0 with nothing paid is not
// open either.
bool InvoiceIsOpen(const LRecord& invoice, int64_t total) { return invoice.GetInt64(kAmountPaid, 0) < total; }
