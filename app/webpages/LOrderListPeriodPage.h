#pragma once
// "orderlistperiod": the invoice filter page for orders (recorded, drafts, both or
// recurring; every customer offered). Connection thread only.
#include "app/webpages/LInvoiceListPeriodPage.h"

extern const LListPeriodKind kOrderPeriodKind;
using LOrderListPeriodPage = LKindListPeriodPage<kOrderPeriodKind>;

void WebHandleOrderListPeriod(LWebRequest& request);
