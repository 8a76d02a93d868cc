/*
 * Turns an invoice id and an amount rule into a stored payment. The invoice is checked and its
 * customer and date copied, an intent is begun and the amount chosen; then the invoice, the
 * payment record and the customer's balance are moved in that order, with a RecordingIntentStep
 * after each. One process-wide lock is held from the first read to the last write, so two calls
 * cannot both work from the same unpaid amount.
 */
#include "app/records/InvoicePayNow.h"

#include <cstdio>
#include <mutex>

#include "app/records/CustomerBalance.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/records/RecordingIntents.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {
// Two payments of one invoice at once would both see it unpaid.
std::mutex g_payLock;
}  // namespace

InvoicePayResult InvoicePayNow(LProfile& business, const char* invoiceId, InvoicePayAmount rule, const char* method,
                               const char* reference, LTaskMonitor& monitor, char* paymentId260,
                               int64_t givenAmount) {
    if (paymentId260) paymentId260[0] = 0;
    std::lock_guard<std::mutex> hold(g_payLock);
    LInvoiceRecord invoice;
    if (!invoiceId || !business.recordedInvoices->OpenRecord(invoice.record, invoiceId) || invoice.IsDraft())
        return kInvoicePayNothingDue;
    int status = InvoiceGetPaymentStatus(invoice, business);
    // Decided before the rule is looked at, so an invoice with the paid status is turned away even
    // under WholeTotalReplacingEarlier or Given.
    if (status == kPaymentPaid || status == kPaymentNoTotal) return kInvoicePayNothingDue;
    int64_t total = invoice.record.GetInt64("Total", 0);
    char customer[kShortTextSize], date[kShortTextSize];
    invoice.record.GetString("Customer", "", customer);
    invoice.record.GetString("Date", "", date);
    // Customer and date are copied out by now; the record is let go before the routines below
    // change the same invoice through its id.
    invoice.record.Reset();

    // The payment, the invoice's paid amount and the balance move together.
    LRecordingIntent intent;
    if (!RecordingIntentBeginPayment(intent, business.dataFolder, customer, nullptr, nullptr, invoiceId))
        return kInvoicePayNotStored;
    int64_t amount = total;
    // With a total of 500 and 200 already paid, WholeTotalReplacingEarlier takes the 200 off and
    // pays 500, Given pays givenAmount as passed, and the remaining rule pays 300.
    if (rule == InvoicePayAmount::WholeTotalReplacingEarlier) {
        InvoiceRemovePaymentAllocations(business, invoiceId);
        business.recordedInvoices->UpdateRecordWith(invoiceId, [](LRecord& stored) {
            stored.SetInt64("AmountPaid", 0);
            return true;
        });
    } else if (rule == InvoicePayAmount::Given) {
        amount = givenAmount;
    } else {
        amount = total - DocumentGetAmountPaid(business, invoiceId);
    }
    if (amount <= 0) return kInvoicePayNothingDue;

    char paymentId[kShortTextSize];
    if (!PaymentGetNextNumber(business, paymentId)) return kInvoicePayNoNumber;
    LRecordTable payments;
    payments.OpenFolder(business.dataFolder, "Payments");
    LRecord payment;
    payments.BindRecord(payment, paymentId);
    payment.SetString("Date", date);
    payment.SetInt64("Amount", amount);
    payment.SetString("PaymentMethod", method ? method : "");
    payment.SetString("PayRefNumber", reference ? reference : "");
    payment.SetString("Customer", customer);
    PaymentApplyToInvoice(payment, invoiceId, amount, business, false);
    RecordingIntentStep("invoices");
    if (!payments.WriteRecord(payment)) {
        // Not stored: the invoice gives back what it took for it.
        InvoiceAddToValue(business, invoiceId, "AmountPaid", -amount);
        return kInvoicePayNotStored;
    }
    RecordingIntentStep("payment");
    // Filled once the payment is stored: an empty id tells the caller that no receipt was written,
    // while kInvoicePayRecalcFailed still comes with the number.
    if (paymentId260) snprintf(paymentId260, 260, "%s", paymentId);
    PaymentAdjustCustomerBalance(business, payment, 1);
    RecordingIntentStep("balance");
    intent.Finish();
    if (CustomerRecalculateOldestDue(monitor, business, customer)) return kInvoicePayRecalcFailed;
    return kInvoicePaid;
}
