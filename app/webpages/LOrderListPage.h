#pragma once
// "orderlist": the recorded orders, the drafts, both, or the recurring order profiles as
// a sortable table under the document lists' filter bar. A recorded order offers its
// invoice until one was made from it ("Status" 1). Accounts that may only read see
// only the PDF and print links. Opening the list drops a working draft the order or
// invoice editor left behind. Connection thread only.
#include "app/webpages/LWebDocumentListPage.h"

class LWebListTable;

extern const LDocumentListPageKind kOrderListPageKind;
using LOrderListPage = LKindDocumentListPage<kOrderListPageKind>;

// The rows of "Orders" or "OrdersDrafts" (by tableName) that pass the filter.
void OrderListAddDocumentRows(LProfile& business, const char* tableName, LWebListTable& list, const char* type,
                              const LDocumentListFilter& filter, bool phone, bool viewOnly);
// The rows of "OrdersRecurring" of the filter's customer.
void OrderListAddRecurringRows(LProfile& business, LWebListTable& list, const char* type,
                               const LDocumentListFilter& filter, bool phone, bool viewOnly);

void WebHandleOrderList(LWebRequest& request);
