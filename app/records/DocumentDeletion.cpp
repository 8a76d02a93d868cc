/*
 * Deletes an invoice or an order, queueing its quantities for stock first when the inventory link
 * is on. Both functions take the same path: find the document, queue from its lines, let go of it,
 * remove it, then search for the number again to learn whether it is gone. Queueing has to come
 * before the removal because it works from the document's own lines.
 */
#include "app/records/DocumentDeletion.h"

#include "app/records/DocumentItemChanges.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceRemoval.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

bool InventoryLinkOn(LProfile& profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    return misc.OpenRecord(options, "Options") && options.GetBool("ClientEnabled", 0);
}

}  // namespace

LDocumentDeletion InvoiceDeleteWithStock(LProfile& profile, const char* invoiceId) {
    LDocumentDeletion result;
    {
        // The inner block ends this record's life before the removal below runs.
        LInvoiceRecord invoice;
        result.found = ProfileFindInvoice(profile, invoice, invoiceId);
        if (!result.found) return result;
        if (!invoice.IsDraft() && InventoryLinkOn(profile)) {
            char order[260];
            invoice.record.GetString("OrderNumber", "", order);
            // An order number whose order no longer exists counts as no order, so the invoice
            // itself gives the stock back.
            bool fromOrder = order[0] && profile.recordedOrders->RecordExists(order);
            if (!fromOrder) result.stockQueued = InventoryQueueChanges(profile, invoice, false);
        }
    }
    InvoiceUpdateLinkedPayments(invoiceId, profile);
    LInvoiceRecord left;
    result.gone = !ProfileFindInvoice(profile, left, invoiceId);
    return result;
}

LDocumentDeletion OrderDeleteWithStock(LProfile& profile, const char* orderId) {
    LDocumentDeletion result;
    {
        LOrderRecord order;
        result.found = ProfileFindOrder(profile, order, orderId);
        if (!result.found) return result;
        if (order.record.GetInt("Status", 0) != 1 && !order.IsDraft() && InventoryLinkOn(profile))
            result.stockQueued = InventoryQueueChanges(profile, order, false);
    }
    ProfileDeleteOrder(profile, orderId);
    LOrderRecord left;
    result.gone = !ProfileFindOrder(profile, left, orderId);
    return result;
}
