#pragma once
// "orderlistperiod": the invoice filter page for orders (recorded, drafts, both or
// recurring; every customer offered). Connection thread only.
#include "app/webpages/LInvoiceListPeriodPage.h"

class LOrderListPeriodPage : public LInvoiceListPeriodPage {
public:
    explicit LOrderListPeriodPage(LWebRequest& request);
};

void WebHandleOrderListPeriod(LWebRequest& request);
