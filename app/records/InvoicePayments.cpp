/*
 * Rebuilds an invoice's paid and refunded amounts from the records that apply money to it. Two
 * routines work on one opened invoice and count the payments or refunds of its own customer. The
 * bulk routine first gathers a set of invoice ids, then walks the payments and the credit notes
 * once each whatever the size of the set, and writes the sums back in one batch. Its sums take no
 * notice of whose payment it is: being named in a record's lists is enough.
 */
#include "app/records/InvoicePayments.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/records/AllocationLists.h"
#include "app/records/AllocationRecords.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Payments.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

// Walks the whole payments table and adds what this customer's payments, or refunds when refunds
// is true, allocate to the invoice. Customers are compared with strcmp, so a payment whose
// "Customer" differs in a single letter adds nothing.
int64_t SumForCustomer(LProfile& profile, const LRecord& invoice, bool refunds) {
    char customer[kShortTextSize], paymentCustomer[kShortTextSize];
    invoice.GetString("Customer", "", customer);
    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    LRecord payment;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    if (!walk) return 0;
    int64_t sum = 0;
    for (; payment.IsBound(); walk->Next(payment)) {
        payment.GetString("Customer", "", paymentCustomer);
        if (payment.GetBool("IsRefund", 0) == refunds && strcmp(paymentCustomer, customer) == 0)
            sum += PaymentGetAmountForInvoice(payment, invoice.GetId(), profile);
    }
    walk->DeleteThis();
    return sum;
}

// Starts at zero on both sides, which is also the right answer for an invoice that no record
// names.
struct Applied {
    int64_t paid = 0;
    int64_t refunded = 0;
};

// Adds the pairs of every record of table whose lists name one of the wanted invoices.
void SumApplications(LProfile& profile, const char* table, bool notes, const std::set<std::string>& wanted,
                     std::map<std::string, Applied>& sums) {
    LRecordTable records;
    records.OpenFolder(profile.dataFolder, table);
    LRecord record;
    LRecordEnumerator* walk = records.EnumerateRecords(record);
    for (; walk && record.IsBound(); walk->Next(record)) {
        LStringLongTemplate<char> ids, amounts;
        if (notes)
            AllocationPeekLists(record, kCreditNoteAllocationKeys, ids, amounts, profile);
        else
            PaymentPeekInvoiceLists(record, ids, amounts, profile);
        // One record can pay several invoices: its two lists are read as pairs of invoice id and
        // amount, and pairs for invoices outside wanted are passed over.
        LAllocationPairs pairs;
        AllocationListsRead(ids.GetText() ? ids.GetText() : "", amounts.GetText() ? amounts.GetText() : "", pairs);
        // Credit notes are kept out of the flag test, since their side is chosen by the sign of
        // each pair. A refund of 100 and a credit note pair of -40 on the same invoice leave 60 in
        // refunded and nothing in paid.
        bool refund = !notes && record.GetBool("IsRefund", 0);
        for (LAllocationPair* pair : pairs) {
            if (!wanted.count(pair->invoiceId)) continue;
            Applied& sum = sums[pair->invoiceId];
            // A credit note books by its sign, as CreditNoteApplyToInvoice does.
            if (refund || (notes && pair->amount < 0))
                sum.refunded += pair->amount;
            else
                sum.paid += pair->amount;
        }
    }
    record.Reset();
    if (walk) walk->DeleteThis();
}

}  // namespace

void InvoicesRecomputeAppliedAmounts(LProfile& profile, const char* const* customerIds, int customerCount,
                                     const char* const* invoiceIds, int invoiceCount) {
    if (!profile.recordedInvoices) return;
    std::set<std::string> wanted;
    // Ids without a recorded invoice are dropped here, so a deleted invoice named by the caller
    // does not reach the update.
    for (int i = 0; i < invoiceCount; i++)
        if (invoiceIds[i] && invoiceIds[i][0] && profile.recordedInvoices->RecordExists(invoiceIds[i]))
            wanted.insert(invoiceIds[i]);
    // Invoices found through their customer join the same set, so one that was also listed by id
    // is summed and written once.
    if (customerCount > 0) {
        std::set<std::string> customers;
        for (int i = 0; i < customerCount; i++)
            if (customerIds[i] && customerIds[i][0]) customers.insert(customerIds[i]);
        LRecord invoice;
        char customer[kShortTextSize];
        LRecordEnumerator* walk = profile.recordedInvoices->EnumerateRecords(invoice);
        for (; walk && invoice.IsBound(); walk->Next(invoice)) {
            invoice.GetString("Customer", "", customer);
            if (customers.count(customer)) wanted.insert(invoice.GetId());
        }
        invoice.Reset();
        if (walk) walk->DeleteThis();
    }
    if (wanted.empty()) return;
    std::map<std::string, Applied> sums;
    SumApplications(profile, "Payments", false, wanted, sums);
    SumApplications(profile, "CreditNotes", true, wanted, sums);
    std::vector<const char*> ids;
    // The pointers lead into the strings held by wanted, so the set must not change until the
    // update is done. The position in ids is the index the lambda looks up.
    for (const std::string& id : wanted) ids.push_back(id.c_str());
    profile.recordedInvoices->UpdateRecordsWith(ids.data(), ids.size(), [&](size_t index, LRecord& stored) {
        if (!stored.GetValues()) return false;
        // The map lookup adds a zero entry for an invoice nothing is applied to, so an old amount
        // left on it goes back to 0.
        const Applied& sum = sums[ids[index]];
        if (stored.GetInt64("AmountPaid", 0) == sum.paid && stored.GetInt64("AmountRefunded", 0) == sum.refunded)
            return false;
        stored.SetInt64("AmountPaid", sum.paid);
        stored.SetInt64("AmountRefunded", sum.refunded);
        return true;
    });
}

// The sum is saved first because InvoiceReleaseOverpayment is given just the id and has to find
// the new amount in the stored invoice. With 600 allocated to a total of 500, 600 is stored, and
// once the release reports true the result is 500. An invoice without an id skips the release and
// returns the plain sum.
int64_t InvoiceComputeAmountPaid(LDocumentRecord& invoice, LProfile& profile) {
    int64_t sum = SumForCustomer(profile, invoice.record, false);
    invoice.record.SetInt64("AmountPaid", sum);
    invoice.record.Flush();
    const char* id = invoice.record.GetId();
    if (!id[0] || !InvoiceReleaseOverpayment(profile, id)) return sum;
    // The release changed the stored invoice: take its values back.
    if (profile.recordedInvoices) profile.recordedInvoices->ReadRecord(id, invoice.record);
    return invoice.record.GetInt64("Total", 0);
}

int64_t InvoiceComputeAmountRefunded(LDocumentRecord& invoice, LProfile& profile) {
    int64_t sum = SumForCustomer(profile, invoice.record, true);
    const char* id = invoice.record.GetId();
    if (id[0] && profile.recordedInvoices)
        profile.recordedInvoices->UpdateRecordWith(id, [&](LRecord& stored) {
            // Removed meanwhile: an amount never brings an invoice back.
            if (!stored.GetValues()) return false;
            // Sets this one field on the stored invoice instead of saving the caller's copy, so
            // other values changed there meanwhile are kept.
            stored.SetInt64("AmountRefunded", sum);
            return true;
        });
    return sum;
}
