#include "app/records/InvoicePayments.h"

#include <cstring>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Payments.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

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

}  // namespace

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
    invoice.record.SetInt64("AmountRefunded", sum);
    invoice.record.Flush();
    return sum;
}
