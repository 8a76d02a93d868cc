#pragma once
// "quoteprintview": one quote as the finished document under the print views' button
// bar. Printing notes nothing in the quote. Connection thread only.
#include "app/webpages/LDocumentPrintViewPage.h"

class LQuotePrintViewPage : public LDocumentPrintViewPage {
public:
    explicit LQuotePrintViewPage(LWebRequest& request);
};

void WebHandleQuotePrintView(LWebRequest& request);
