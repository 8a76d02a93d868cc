#include "app/records/CashSales.h"

#include <cstdio>

#include "app/records/CustomerBalance.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/Payments.h"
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

}  // namespace

bool RecordCashSale(LProfile& business, LDocumentRecord& invoice, const CashSale& sale, time_t now,
                    char* paymentId260, char* invoiceId260, int* syncQueued) {
    paymentId260[0] = invoiceId260[0] = 0;
    if (syncQueued) *syncQueued = 0;
    char today[kShortTextSize];
    LDateToText(now, today);
    LRecordTable customers = Table(business, "Customers");
    // The customer exists before the invoice moves its balance.
    if (!customers.RecordExists(kQuickSaleCustomer) &&
        !customers.UpdateRecordWith(kQuickSaleCustomer, [](LRecord& r) { return r.SetString("LastInvoice", ""), true; }))
        return false;

    if (!InvoiceAssignNumber(business, invoice, nullptr)) return false;
    invoice.record.SetString("Customer", kQuickSaleCustomer);
    invoice.record.SetString("Date", today);
    invoice.record.SetInt("PaymentTerms", 0);
    invoice.record.SetString("SalesPerson", sale.salesPerson);
    invoice.record.SetString("Notes", sale.notes.c_str());
    invoice.record.SetString("NotesIternal", sale.internalNotes.c_str());
    invoice.record.SetString("UseOldTaxRates", "0");
    invoice.record.SetInt64("Total", 0);
    invoice.record.SetInt64("AmountPaid", 0);
    if (!business.recordedInvoices->WriteRecord(invoice.record)) return false;
    snprintf(invoiceId260, kShortTextSize, "%s", invoice.record.GetId());
    if (syncQueued) *syncQueued = QueueItemSync(business, invoice);
    // The balance moves by the total the lines compute to; the payment is that total.
    InvoiceRecalculateTotals(business, invoice);
    int64_t total = invoice.record.GetInt64("Total", 0);

    char paymentId[kShortTextSize];
    if (!PaymentGetNextNumber(business, paymentId)) return false;
    LRecordTable payments = Table(business, "Payments");
    LRecord payment;
    payments.BindRecord(payment, paymentId);
    payment.SetString("Date", today);
    payment.SetInt64("Amount", total);
    payment.SetString("PaymentMethod", sale.byCheck ? "小切手" : "現金");
    payment.SetString("Customer", kQuickSaleCustomer);
    if (sale.byCheck) payment.SetString("PayRefNumber", sale.checkNumber);
    payment.SetString("IsRefund", "0");
    if (!payments.WriteRecord(payment)) return false;
    PaymentApplyToInvoice(payment, invoiceId260, total, business, false);
    if (!payments.WriteRecord(payment)) {
        InvoiceAddToValue(business, invoiceId260, "AmountPaid", -total);
        payments.DeleteRecord(paymentId);
        return false;
    }
    snprintf(paymentId260, kShortTextSize, "%s", paymentId);
    InvoiceApplyStock(business, invoiceId260);
    customers.UpdateRecordWith(kQuickSaleCustomer, [&](LRecord& r) { return r.SetString("LastInvoice", invoiceId260), true; });
    PaymentAdjustCustomerBalance(business, payment, 1);
    LPlainTaskMonitor monitor;
    return !CustomerRecalculateOldestDue(monitor, business, kQuickSaleCustomer);
}
