#pragma once
// "invoicelistperiod": the customer, kind, period and dates chosen before the invoice
// list is shown. It stores nothing: it checks the dates and sends the browser to the
// list with the filter in the address. Connection thread only.
#include "framework/web/LWebDialog.h"

enum : int {
    kPeriodPagePeriodId = 1001,
    kPeriodPageStartId = 1002,
    kPeriodPageEndId = 1003,
    kPeriodPageTypeId = 1004,
    kPeriodPageCustomerId = 1005,
};

class LInvoiceListPeriodPage : public LWebDialog {
public:
    explicit LInvoiceListPeriodPage(LWebRequest& request);
    bool CheckAccess() override;
    void Load() override;
    void Build() override;
    bool Submit() override;
    void WriteControlScripts() override;
};

void WebHandleInvoiceListPeriod(LWebRequest& request);
