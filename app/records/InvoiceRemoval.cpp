/*
 * Takes an invoice out of the data and undoes its effects on other records. DeleteInvoice leads:
 * it looks for the id in each invoice table, and for a recorded invoice it reverses the balance,
 * stock, links and applications while the record can still be read, then deletes it and works out
 * the customer's figures. The release routines for credit notes and refunds share one limited
 * table walk, while payments go through InvoiceRemovePaymentAllocations.
 * InvoiceUpdateLinkedPayments wraps the deletion and allocates the freed payments again.
 */
#include "app/records/InvoiceRemoval.h"

#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentItemChanges.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/Inventory.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Payments.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

// Walks table in order while the sum is below limit; release takes the invoice off one
// record whose list names it and returns the amount taken.
template <typename Accept, typename Release>
int64_t ReleaseFrom(const LRecordTable& table, const char* listName, const char* invoiceId, int64_t limit,
                    Accept accept, Release release) {
    // Nothing to release, so the table is not walked at all.
    if (limit <= 0) return 0;
    int64_t sum = 0;
    LRecord record;
    LStringLongTemplate<char> ids;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    if (!walk) return 0;
    // The limit is tested between records and each release counts in full, so the sum can pass it:
    // with a limit of 500 and two records giving 300 each, the walk stops at 600.
    for (; record.IsBound() && sum < limit; walk->Next(record)) {
        // Tested before the list is read, so a record of the wrong kind is not touched even when
        // it names the invoice.
        if (!accept(record)) continue;
        record.GetLongString(listName, "", ids);
        if (LCommaListContains(ids.GetText(), invoiceId)) sum += release(record);
    }
    walk->DeleteThis();
    return sum;
}

LRecordTable OpenPayments(LProfile& profile) {
    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    return payments;
}

}  // namespace

void InvoiceUnlinkDocuments(LProfile& profile, LDocumentRecord& invoice, bool withStock) {
    // The invoice's items go back before the orders below take theirs out again, so the goods are
    // held by the orders once more. For a draft withStock is false and only the statuses change.
    if (withStock) InvoiceRestoreStock(profile, invoice);
    LStringLongTemplate<char> orders, quotes;
    invoice.record.GetLongString("OrderNumber", "", orders);
    invoice.record.GetLongString("QuoteNumber", "", quotes);
    // An invoice made from several orders (or quotes) names them all in one list; each
    // is released, not only an order whose number is the whole text.
    LCommaTokenizer reader;
    for (reader.Begin(orders.GetText()); !reader.IsEnd(); reader.Next()) {
        LOrderRecord order;
        // Empty fields and numbers that no longer lead to an order are skipped, so one missing
        // order does not keep the others from being released.
        if (!reader.GetField()[0] || !ProfileFindOrder(profile, order, reader.GetField())) continue;
        if (withStock) OrderAdjustStock(profile, order, -1);
        order.record.SetInt("Status", 0);
        order.record.Flush();
    }
    // Chosen from the text of the order list alone, whether or not those orders were found.
    int quoteStatus = orders.GetText()[0] ? 1 : 0;
    for (reader.Begin(quotes.GetText()); !reader.IsEnd(); reader.Next()) {
        LQuoteRecord quote;
        if (!reader.GetField()[0] || !ProfileFindQuote(profile, quote, reader.GetField())) continue;
        quote.record.SetInt("Status", quoteStatus);
        quote.record.Flush();
    }
}

int64_t InvoiceReleaseCreditNotes(LProfile& profile, LDocumentRecord& invoice) {
    if (!profile.creditNotes) return 0;
    const char* id = invoice.record.GetId();
    return ReleaseFrom(
        *profile.creditNotes, "InvoiceNumbers", id, invoice.record.GetInt64("Total", 0),
        [](LRecord&) { return true; }, [&](LRecord& note) { return CreditNoteUnapplyInvoice(note, id, profile); });
}

// Removes the allocations as well as adding them up, so it must not be called merely to learn the
// sum. No limit by the invoice's total is passed on here.
int64_t InvoiceSumPaymentAllocations(LProfile& profile, LDocumentRecord& invoice) {
    return InvoiceRemovePaymentAllocations(profile, invoice.record.GetId());
}

int64_t InvoiceReleaseRefunds(LProfile& profile, LDocumentRecord& invoice) {
    const char* id = invoice.record.GetId();
    // The refunded amount is read as the limit before the first refund is changed. The temporary
    // payments table lives until the whole call has returned, so the reference inside the walk
    // stays valid.
    return ReleaseFrom(
        OpenPayments(profile), "InvoiceNumber", id, DocumentGetAmountRefunded(profile, id),
        [](LRecord& payment) { return payment.GetBool("IsRefund", 0); },
        [&](LRecord& refund) { return PaymentRemoveInvoiceAllocation(refund, id, profile, true); });
}

void DeleteInvoice(LProfile& profile, const char* invoiceId) {
    if (!invoiceId || !invoiceId[0]) return;
    if (profile.draftInvoices && profile.draftInvoices->RecordExists(invoiceId)) {
        LInvoiceRecord draft;
        // A draft gives its orders and quotes back but leaves balance, stock and payments alone.
        if (profile.draftInvoices->OpenRecord(draft.record, invoiceId)) InvoiceUnlinkDocuments(profile, draft, false);
        draft.record.Reset();
        profile.draftInvoices->DeleteRecord(invoiceId);
    }
    if (profile.recurringInvoices && profile.recurringInvoices->RecordExists(invoiceId))
        profile.recurringInvoices->DeleteRecord(invoiceId);
    LInvoiceRecord invoice;
    if (profile.recordedInvoices && profile.recordedInvoices->OpenRecord(invoice.record, invoiceId)) {
        char customer[kShortTextSize];
        invoice.record.GetString("Customer", "", customer);
        // The total and the customer are read from the open record, so this has to come before the
        // deletion.
        CustomerAddToBalanceById(profile, customer, -invoice.record.GetInt64("Total", 0));
        InvoiceUnlinkDocuments(profile, invoice, true);
        InvoiceReleaseCreditNotes(profile, invoice);
        InvoiceSumPaymentAllocations(profile, invoice);
        InvoiceReleaseRefunds(profile, invoice);
        // The steps above need the open invoice; it is let go just before its record is deleted.
        invoice.record.Reset();
        profile.recordedInvoices->DeleteRecord(invoiceId);
        if (customer[0]) {
            // Done after the deletion, so that the invoice no longer counts when the customer's
            // oldest due date and last invoice are worked out.
            CustomerUpdateOldestDue(profile, customer);
            CustomerUpdateLastInvoice(profile, customer);
        }
    }
    if (profile.tempInvoices) profile.tempInvoices->DeleteRecord(invoiceId);
}

void InvoiceUpdateLinkedPayments(const char* invoiceId, LProfile& profile) {
    LStringLongTemplate<char> paymentIds;
    {
        LInvoiceRecord invoice;
        if (!ProfileFindInvoice(profile, invoice, invoiceId)) return;
        // The payments must be listed before the deletion, which takes the invoice out of their
        // lists; afterwards they could not be found by it. The inner block also closes the invoice
        // before it is deleted.
        PaymentsFindByInvoice(profile, invoiceId, paymentIds);
    }
    DeleteInvoice(profile, invoiceId);
    LRecordTable payments = OpenPayments(profile);
    LCommaTokenizer reader;
    for (reader.Begin(paymentIds.GetText()); !reader.IsEnd(); reader.Next()) {
        LRecord payment;
        // A payment that cannot be opened is passed over and the rest are still allocated.
        if (payments.OpenRecord(payment, reader.GetField())) PaymentAllocate(payment, profile);
    }
}
