#pragma once
// "paymentlist": the received payments (refunds left out) as a sortable table under the
// document lists' filter bar, each with its invoices, its receipt and, for accounts that
// may change things, its editor and deletion. Connection thread only.
#include "app/webpages/LWebDocumentListPage.h"

extern const LDocumentListPageKind kPaymentListPageKind;
using LPaymentListPage = LKindDocumentListPage<kPaymentListPageKind>;

void WebHandlePaymentList(LWebRequest& request);
