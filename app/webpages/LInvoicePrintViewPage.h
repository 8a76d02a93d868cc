#pragma once
// "invoiceprintview": one recorded invoice (or recurring profile) as the finished
// document, with a button bar fixed at the top and the print script that notes the
// printing in the invoice's history. Connection thread only.
#include "framework/web/LWebPage.h"

class LInvoicePrintViewPage : public LWebPage {
public:
    explicit LInvoicePrintViewPage(LWebRequest& request);
    bool CheckAccess() override;
    void Build() override;
    void WriteHead() override;
};

void WebHandleInvoicePrintView(LWebRequest& request);
