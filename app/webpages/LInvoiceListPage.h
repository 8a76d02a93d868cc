#pragma once
// "invoicelist": the recorded invoices, the drafts, both, or the recurring profiles as
// a sortable table under a filter bar (period, dates, customer). The filter comes from
// the address, else from the business's stored list filter; the page's scripts store a
// changed filter through the filter-change requests. Accounts that may only read see
// no action columns and no new-invoice button. Connection thread only.
#include "app/webpages/LWebDocumentListPage.h"

class LProfile;
class LWebListTable;

extern const LDocumentListPageKind kInvoiceListPageKind;
using LInvoiceListPage = LKindDocumentListPage<kInvoiceListPageKind>;

using LInvoiceListFilter = LDocumentListFilter;

// The rows of "Invoices" or "InvoicesDrafts" (by tableName) that pass the filter.
void InvoiceListAddDocumentRows(LProfile& business, const char* tableName, LWebListTable& list, const char* type,
                                const LInvoiceListFilter& filter, bool phone, bool viewOnly);
// The rows of "InvoicesRecurring" of the filter's customer.
void InvoiceListAddRecurringRows(LProfile& business, LWebListTable& list, const char* type,
                                 const LInvoiceListFilter& filter, bool phone, bool viewOnly);

void WebHandleInvoiceList(LWebRequest& request);
