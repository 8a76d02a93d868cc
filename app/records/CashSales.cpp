#include "app/records/CashSales.h"

#include <algorithm>
#include <cstdio>

#include "app/records/CustomerBalance.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/Payments.h"
#include "app/records/RecordingIntents.h"
#include "framework/core/LDate.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

LRecordTable Table(const LProfile& business, const char* name) {
    LRecordTable table;
    table.OpenFolder(business.dataFolder, name);
    return table;
}

// With the item sync on, each coded line queues its quantity leaving the stock.
int QueueItemSync(LProfile& business, LDocumentRecord& invoice) {
    LRecord options;
    if (!Table(business, "Misc").OpenRecord(options, "Options") || !options.GetBool("ClientEnabled", 0)) return 0;
    LRecordTable sync = Table(business, "SyncItems");
    int queued = 0;
    char code[kShortTextSize];
    for (int n = 0, count = invoice.GetItemCount(); n < count; n++) {
        invoice.GetItemCode(n, code);
        if (!code[0]) continue;
        LRecord entry;
        sync.NewRecord(entry);
        entry.SetString("Name", code);
        entry.SetDouble("Qty", -invoice.GetItemQty(n));
        if (sync.WriteRecord(entry)) queued++;
    }
    return queued;
}

// The total the lines come to, worked out on the unwritten invoice.
int64_t LinesTotal(const LProfile& business, LDocumentRecord& invoice) {
    LRecordTable misc = Table(business, "Misc");
    LRecord options, tax;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(tax, "Tax");
    int64_t before = 0;
    return DocumentRecalculateTotalsWith(options, tax, business.currencyFormat.currencyDecimals, invoice.record, true,
                                         before);
}

}  // namespace

bool PaymentCashAndChange(const LRecord& payment, int64_t& received, int64_t& change) {
    received = payment.GetInt64(kCashReceivedKey, -1);
    if (received < 0) return false;
    int64_t amount = payment.GetInt64("Amount", 0);
    if (__builtin_sub_overflow(received, amount, &change) || change < 0) return false;
    return true;
}

bool RecordCashSale(LProfile& business, LDocumentRecord& invoice, const CashSale& sale, time_t now,
                    char* paymentId260, char* invoiceId260, int* syncQueued, bool* cashShort) {
    paymentId260[0] = invoiceId260[0] = 0;
    if (syncQueued) *syncQueued = 0;
    if (cashShort) *cashShort = false;
    invoice.record.SetString("UseOldTaxRates", "0");
    int64_t due = LinesTotal(business, invoice);
    int64_t received = sale.cashReceived > 0 ? sale.cashReceived : due;
    // Short cash would stand as a settled sale with money missing: nothing is written.
    if (!sale.byCheck && received < due) {
        if (cashShort) *cashShort = true;
        return false;
    }
    char today[kShortTextSize];
    LDateToText(now, today);
    LRecordTable customers = Table(business, "Customers");
    // The customer exists before the invoice moves its balance.
    if (!customers.RecordExists(kQuickSaleCustomer) &&
        !customers.UpdateRecordWith(kQuickSaleCustomer, [](LRecord& r) { return r.SetString("LastInvoice", ""), true; }))
        return false;

    invoice.record.SetString("Customer", kQuickSaleCustomer);
    invoice.record.SetString("Date", today);
    invoice.record.SetInt("PaymentTerms", 0);
    invoice.record.SetString("SalesPerson", sale.salesPerson);
    invoice.record.SetString("Notes", sale.notes.c_str());
    invoice.record.SetString("NotesIternal", sale.internalNotes.c_str());
    invoice.record.SetInt64("AmountPaid", 0);
    // Worked out whole before it is numbered: the invoice is created with its total, and
    // the payment is that total.
    int64_t total = LinesTotal(business, invoice);

    // The invoice, its payment, the balance and the stock move together (RecordingIntents.h).
    LRecord planned;
    char digest[33];
    RecordingIntentDigest(invoice.record, digest);
    planned.SetString(kIntentKind, "Invoice");
    planned.SetString(kIntentDraftDigest, digest);
    planned.SetString(kIntentCustomer, kQuickSaleCustomer);
    planned.SetInt(kIntentTakeStock, 1);
    LRecordingIntent intent;
    if (!intent.Begin(business.dataFolder, planned)) return false;
    if (!InvoiceAssignNumber(business, invoice, nullptr)) {
        intent.Finish();
        return false;
    }
    snprintf(invoiceId260, kShortTextSize, "%s", invoice.record.GetId());
    intent.NoteDocument(invoiceId260);
    // Bound with every value marked changed: saved now, so that closing the caller's
    // object later never writes the unpaid values over the payment's.
    business.recordedInvoices->WriteRecord(invoice.record);
    DocumentAddToCustomerBalance(business, invoice);
    RecordingIntentStep("balance");
    if (syncQueued) *syncQueued = QueueItemSync(business, invoice);

    // A failure below leaves the invoice recorded and unpaid, its balance with it.
    char paymentId[kShortTextSize];
    if (!PaymentGetNextNumber(business, paymentId)) {
        intent.Finish();
        return false;
    }
    LRecordTable payments = Table(business, "Payments");
    LRecord payment;
    payments.BindRecord(payment, paymentId);
    payment.SetString("Date", today);
    payment.SetInt64("Amount", total);
    payment.SetString("PaymentMethod", sale.byCheck ? "小切手" : "現金");
    payment.SetString("Customer", kQuickSaleCustomer);
    if (sale.byCheck) payment.SetString("PayRefNumber", sale.checkNumber);
    // The lines' total was worked out above from the same record, so it matches total.
    if (!sale.byCheck) payment.SetInt64(kCashReceivedKey, std::max(received, total));
    payment.SetString("IsRefund", "0");
    if (!payments.WriteRecord(payment)) {
        intent.Finish();
        return false;
    }
    // From here the invoice's paid amount is summed again from the payments if cut short.
    intent.Note(kIntentInvoices, invoiceId260);
    PaymentApplyToInvoice(payment, invoiceId260, total, business, false);
    RecordingIntentStep("applied");
    if (!payments.WriteRecord(payment)) {
        InvoiceAddToValue(business, invoiceId260, "AmountPaid", -total);
        payments.DeleteRecord(paymentId);
        intent.Finish();
        return false;
    }
    RecordingIntentStep("payment");
    snprintf(paymentId260, kShortTextSize, "%s", paymentId);
    intent.Note(kIntentStockStarted, "1");
    InvoiceApplyStock(business, invoiceId260);
    intent.Note(kIntentStockDone, "1");
    RecordingIntentStep("stock");
    customers.UpdateRecordWith(kQuickSaleCustomer, [&](LRecord& r) { return r.SetString("LastInvoice", invoiceId260), true; });
    PaymentAdjustCustomerBalance(business, payment, 1);
    intent.Finish();
    LPlainTaskMonitor monitor;
    return !CustomerRecalculateOldestDue(monitor, business, kQuickSaleCustomer);
}
