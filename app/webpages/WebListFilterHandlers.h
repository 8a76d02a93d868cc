#pragma once
// The list pages store their filter (period, dates, customer) in the business's
// "Misc"/"Options" as soon as the user changes it, so the next visit and the windows'
// lists start with it. Only a POST with the session's token from an account that may
// change things stores; the period change answers its dates to anyone logged on.
// Connection thread only.
#include "app/records/DocumentListFilter.h"

struct LWebRequest;

void WebListPeriodChange(LWebRequest& request, int kind);
void WebListDateChange(LWebRequest& request, int kind);
void WebListCustomerChange(LWebRequest& request, int kind);

void WebHandleInvoiceListPeriodChange(LWebRequest& request);
void WebHandleQuoteListPeriodChange(LWebRequest& request);
void WebHandleOrderListPeriodChange(LWebRequest& request);
void WebHandlePaymentListPeriodChange(LWebRequest& request);
void WebHandleCreditNoteListPeriodChange(LWebRequest& request);
void WebHandleInvoiceListDateChange(LWebRequest& request);
void WebHandleQuoteListDateChange(LWebRequest& request);
void WebHandleOrderListDateChange(LWebRequest& request);
void WebHandlePaymentListDateChange(LWebRequest& request);
void WebHandleCreditNoteListDateChange(LWebRequest& request);
void WebHandleInvoiceListCustomerChange(LWebRequest& request);
void WebHandleQuoteListCustomerChange(LWebRequest& request);
void WebHandleOrderListCustomerChange(LWebRequest& request);
void WebHandlePaymentListCustomerChange(LWebRequest& request);
void WebHandleCreditNoteListCustomerChange(LWebRequest& request);
