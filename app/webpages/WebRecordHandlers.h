#pragma once
// The handlers that change records from the list pages without a page of their own:
// deletions with their effects undone, conversions of a quote or order (redirects to
// the editor that converts), catalogue items made from a document's new codes, a
// customer's overpayment applied to an invoice, and the old-rates question. Each asks
// first; only the posted answer with the session's token acts, and accounts that may
// only read get an empty reply. Connection thread only.
struct LWebRequest;

void WebHandleItemDelete(LWebRequest& request);
void WebHandleQuoteDelete(LWebRequest& request);
void WebHandleInvoiceDelete(LWebRequest& request);
void WebHandleOrderDelete(LWebRequest& request);
void WebHandlePaymentDelete(LWebRequest& request);
void WebHandlePaymentDeleteFi(LWebRequest& request);
void WebHandleQuoteCo(LWebRequest& request);
void WebHandleOrderCi(LWebRequest& request);
void WebHandleQuoteCi(LWebRequest& request);
void WebHandleInvoiceApplyPayment(LWebRequest& request);
void WebHandleInvoiceItemsSave(LWebRequest& request);
void WebHandleQuoteItemsSave(LWebRequest& request);
void WebHandleOrderItemsSave(LWebRequest& request);
// Credit notes: deletion (its total and applications given back) and items-save.
void WebHandleCreditNoteDelete(LWebRequest& request);
void WebHandleCreditNoteItemsSave(LWebRequest& request);
void WebHandleRateChanged(LWebRequest& request);
