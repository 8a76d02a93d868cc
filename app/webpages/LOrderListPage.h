#pragma once
// "orderlist": the recorded orders, the drafts, both, or the recurring order profiles as
// a sortable table under the document lists' filter bar. A recorded order offers its
// invoice until one was made from it ("Status" 1). Accounts that may only read see
// only the PDF and print links. Opening the list drops a working draft the order or
// invoice editor left behind. Connection thread only.
#include "app/webpages/LWebDocumentListPage.h"

extern const LDocumentListPageKind kOrderListPageKind;
using LOrderListPage = LKindDocumentListPage<kOrderListPageKind>;

void WebHandleOrderList(LWebRequest& request);
