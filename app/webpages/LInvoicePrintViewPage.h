#pragma once
// "invoiceprintview": one recorded invoice (or recurring profile) as the finished
// document, with a button bar fixed at the top and the print script that notes the
// printing in the invoice's history. Connection thread only.
#include "app/webpages/LDocumentPrintViewPage.h"

class LInvoicePrintViewPage : public LDocumentPrintViewPage {
public:
    explicit LInvoicePrintViewPage(LWebRequest& request);
    void Build() override;
};

void WebHandleInvoicePrintView(LWebRequest& request);
