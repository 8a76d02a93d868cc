#include "app/records/InvoicePayments.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/LRecord.h"
#include "app/records/LRecordEnumerator.h"
#include "app/records/LRecordTable.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LCsvWriter.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

int64_t ParseAmount(const char* text) { return static_cast<int64_t>(strtoll(text ? text : "", nullptr, 10)); }

// Walks the id list and the amount list of a payment in step until either ends.
template <typename F>
void ForEachAllocation(const LRecord& payment, F&& visit) {
    LStringLongTemplate<char> ids, amounts;
    payment.GetLongString("InvoiceNumber", "", ids);
    payment.GetLongString("InvoiceAmounts", "", amounts);
    LCommaTokenizer idFields, amountFields;
    idFields.BeginFromString(ids);
    amountFields.BeginFromString(amounts);
    while (!idFields.IsEnd() && !amountFields.IsEnd()) {
        visit(idFields.GetField(), ParseAmount(amountFields.GetField()));
        idFields.Next();
        amountFields.Next();
    }
}

void AppendAllocation(LStringLongTemplate<char>& ids, LStringLongTemplate<char>& amounts, const char* id,
                      int64_t amount) {
    LCommaListAppend(ids, id);
    char text[32];
    snprintf(text, sizeof text, "%lld", static_cast<long long>(amount));
    LCsvAppendField(amounts, text);
}

// Moves a running sum of the invoice by delta. A recorded invoice changes under its
// file's lock (another process may be applying a payment to it) and is read back; any
// other invoice changes in memory and is saved.
void MoveInvoiceSum(const char* dataFolder, LRecord& invoice, const char* key, int64_t delta) {
    if (delta == 0) return;
    LRecordTable invoices;
    invoices.OpenFolder(dataFolder, "Invoices");
    const char* id = invoice.GetId();
    if (id[0] && invoice.IsBound() && invoices.RecordExists(id) && invoice.Flush() &&
        invoices.AddInt64(id, key, delta)) {
        invoices.ReadRecord(id, invoice);
        return;
    }
    invoice.SetInt64(key, invoice.GetInt64(key, 0) + delta);
    invoice.Flush();
}

int64_t SumForCustomer(const char* dataFolder, LRecord& invoice, bool refunds) {
    char customer[kShortTextSize], paymentCustomer[kShortTextSize];
    invoice.GetString("Customer", "", customer);
    LRecordTable payments;
    payments.OpenFolder(dataFolder, "Payments");
    LRecord payment;
    int64_t sum = 0;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    if (!walk) return 0;
    while (payment.IsBound()) {
        payment.GetString("Customer", "", paymentCustomer);
        if (payment.GetBool("IsRefund", 0) == refunds && strcmp(paymentCustomer, customer) == 0)
            sum += PaymentGetAmountForInvoice(payment, invoice.GetId());
        walk->Next(payment);
    }
    walk->DeleteThis();
    return sum;
}

int64_t AmountRefunded(const char* dataFolder, LRecord& invoice) {
    if (invoice.HasValue("AmountRefunded")) return invoice.GetInt64("AmountRefunded", 0);
    return InvoiceComputeAmountRefundedIn(dataFolder, invoice);
}

bool IsInvoiceDraft(const LRecord& invoice) {
    return invoice.GetBool("IsDraft", strncmp(invoice.GetId(), "DFT", 3) == 0);
}

}  // namespace

int64_t PaymentGetAmountForInvoice(const LRecord& payment, const char* invoiceId) {
    int64_t result = 0;
    bool found = false;
    ForEachAllocation(payment, [&](const char* id, int64_t amount) {
        if (!found && amount != 0 && strcmp(id, invoiceId) == 0) {
            result = amount;
            found = true;
        }
    });
    return result;
}

int64_t PaymentRemoveInvoiceAllocationIn(const char* dataFolder, LRecord& payment, LRecord& invoice, bool refund) {
    // A sum that was never stored is computed while the allocation still counts.
    if (refund)
        AmountRefunded(dataFolder, invoice);
    else
        DocumentGetAmountPaidIn(dataFolder, invoice, IsInvoiceDraft(invoice));
    LStringLongTemplate<char> ids, amounts;
    int64_t removed = 0;
    ForEachAllocation(payment, [&](const char* id, int64_t amount) {
        if (strcmp(id, invoice.GetId()) == 0)
            removed = amount;
        else
            AppendAllocation(ids, amounts, id, amount);
    });
    payment.SetString("InvoiceNumber", ids.GetText());
    payment.SetString("InvoiceAmounts", amounts.GetText());
    payment.Flush();
    if (removed != 0) {
        MoveInvoiceSum(dataFolder, invoice, refund ? "AmountRefunded" : "AmountPaid", -removed);
    }
    return removed;
}

bool InvoiceReleaseOverpaymentIn(const char* dataFolder, LRecord& invoice) {
    int64_t paid = DocumentGetAmountPaidIn(dataFolder, invoice, IsInvoiceDraft(invoice));
    int64_t total = invoice.GetInt64("Total", 0);
    if (total >= paid) return false;
    int64_t excess = paid - total;
    bool changed = false;
    char customer[kShortTextSize], paymentCustomer[kShortTextSize];
    invoice.GetString("Customer", "", customer);
    LRecordTable payments;
    payments.OpenFolder(dataFolder, "Payments");
    LRecord payment;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    if (!walk) return false;
    while (payment.IsBound() && excess > 0) {
        // Only what makes up the amount paid is released: the allocations of the
        // customer's own payments, not refunds or other customers' payments.
        payment.GetString("Customer", "", paymentCustomer);
        bool counts = !payment.GetBool("IsRefund", 0) && strcmp(paymentCustomer, customer) == 0;
        int64_t applied = counts ? PaymentGetAmountForInvoice(payment, invoice.GetId()) : 0;
        if (applied != 0) {
            if (excess < applied) {
                LStringLongTemplate<char> ids, amounts;
                ForEachAllocation(payment, [&](const char* id, int64_t amount) {
                    if (strcmp(id, invoice.GetId()) != 0) AppendAllocation(ids, amounts, id, amount);
                });
                AppendAllocation(ids, amounts, invoice.GetId(), applied - excess);
                payment.SetString("InvoiceNumber", ids.GetText());
                payment.SetString("InvoiceAmounts", amounts.GetText());
                payment.Flush();
                MoveInvoiceSum(dataFolder, invoice, "AmountPaid", -excess);
                excess = 0;
            } else {
                excess -= PaymentRemoveInvoiceAllocationIn(dataFolder, payment, invoice, false);
            }
            changed = true;
            invoice.Flush();
        }
        walk->Next(payment);
    }
    walk->DeleteThis();
    return changed;
}

int64_t InvoiceComputeAmountPaidIn(const char* dataFolder, LRecord& invoice) {
    int64_t sum = SumForCustomer(dataFolder, invoice, false);
    invoice.SetInt64("AmountPaid", sum);
    invoice.Flush();
    if (InvoiceReleaseOverpaymentIn(dataFolder, invoice)) return invoice.GetInt64("Total", 0);
    return sum;
}

int64_t InvoiceComputeAmountRefundedIn(const char* dataFolder, LRecord& invoice) {
    int64_t sum = SumForCustomer(dataFolder, invoice, true);
    invoice.SetInt64("AmountRefunded", sum);
    invoice.Flush();
    return sum;
}

int64_t DocumentGetAmountPaidIn(const char* dataFolder, LRecord& document, bool isDraft) {
    if (!document.GetId()[0] || isDraft) return 0;
    if (document.HasValue("AmountPaid")) return document.GetInt64("AmountPaid", 0);
    return InvoiceComputeAmountPaidIn(dataFolder, document);
}

int64_t PaymentGetAmountForInvoice(const LRecord& payment, const char* invoiceId, LProfile&) {
    return PaymentGetAmountForInvoice(payment, invoiceId);
}

int64_t PaymentRemoveInvoiceAllocation(LRecord& payment, LDocumentRecord& invoice, LProfile& profile, bool refund) {
    return PaymentRemoveInvoiceAllocationIn(profile.dataFolder, payment, invoice.record, refund);
}

bool InvoiceReleaseOverpayment(LDocumentRecord& invoice, LProfile& profile) {
    return InvoiceReleaseOverpaymentIn(profile.dataFolder, invoice.record);
}

int64_t InvoiceComputeAmountPaid(LDocumentRecord& invoice, LProfile& profile) {
    return InvoiceComputeAmountPaidIn(profile.dataFolder, invoice.record);
}

int64_t InvoiceComputeAmountRefunded(LDocumentRecord& invoice, LProfile& profile) {
    return InvoiceComputeAmountRefundedIn(profile.dataFolder, invoice.record);
}

int64_t DocumentGetAmountPaid(LDocumentRecord& document, LProfile& profile) {
    return DocumentGetAmountPaidIn(profile.dataFolder, document.record, document.IsDraft());
}
