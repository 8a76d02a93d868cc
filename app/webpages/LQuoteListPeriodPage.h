#pragma once
// "quotelistperiod": the customer, kind, period and dates chosen before the quote list
// is shown. Like the invoice filter page it stores nothing; quotes have no recurring
// kind and every customer is offered, however long overdue. Connection thread only.
#include "app/webpages/LInvoiceListPeriodPage.h"

extern const LListPeriodKind kQuotePeriodKind;
using LQuoteListPeriodPage = LKindListPeriodPage<kQuotePeriodKind>;

void WebHandleQuoteListPeriod(LWebRequest& request);
