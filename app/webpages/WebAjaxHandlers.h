#pragma once
// The small questions the page scripts ask while the user edits: an item's or a
// customer's details, the documents an editor can take over, the customers not yet in
// a drop-down, balances and sums, a period's dates, and the note that an invoice was
// printed. Replies are text/plain name=value pairs joined by "&"; text values are
// URL-encoded (the scripts decode them), so "&", "=" and "|" inside them survive.
// Connection thread only.
struct LWebRequest;

void WebHandleCbItemSelChange(LWebRequest& request);
void WebHandleCbCustSelChange(LWebRequest& request);
void WebHandleCbUseSelChange(LWebRequest& request);
void WebHandleGetAllCustomers(LWebRequest& request);
void WebHandleGetCustomerBalance(LWebRequest& request);
void WebHandleGetInvoiceInfo(LWebRequest& request);
void WebHandleGetInvoiceDueInfo(LWebRequest& request);
void WebHandlePrdSelChange(LWebRequest& request);
// Writes: only a POST with the token from an account that may change things.
void WebHandleInvoicePrintLog(LWebRequest& request);
