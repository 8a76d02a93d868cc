#pragma once
// "invoicelist": the recorded invoices, the drafts, both, or the recurring profiles as
// a sortable table under a filter bar (period, dates, customer). The filter comes from
// the address, else from the business's stored list filter; the page's scripts store a
// changed filter through the filter-change requests. Accounts that may only read see
// no action columns and no new-invoice button. Connection thread only.
#include "app/webpages/LWebDocumentListPage.h"

extern const LDocumentListPageKind kInvoiceListPageKind;
using LInvoiceListPage = LKindDocumentListPage<kInvoiceListPageKind>;

void WebHandleInvoiceList(LWebRequest& request);
