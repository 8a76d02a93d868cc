#pragma once
// "orderprintview": one order as the finished document under the print views' button
// bar. Printing notes nothing in the order. Connection thread only.
#include "app/webpages/LDocumentPrintViewPage.h"

class LOrderPrintViewPage : public LDocumentPrintViewPage {
public:
    explicit LOrderPrintViewPage(LWebRequest& request);
};

void WebHandleOrderPrintView(LWebRequest& request);
