#pragma once
// "paymentlistperiod": the period and dates chosen before the payment list is shown.
// Payments have no kinds and the list's own bar chooses the customer, so the page
// offers only the period and the dates; it checks them and stores nothing.
// Connection thread only.
#include "app/webpages/LInvoiceListPeriodPage.h"

class LPaymentListPeriodPage : public LInvoiceListPeriodPage {
public:
    explicit LPaymentListPeriodPage(LWebRequest& request);
    void Build() override;
    bool Submit() override;
};

void WebHandlePaymentListPeriod(LWebRequest& request);
