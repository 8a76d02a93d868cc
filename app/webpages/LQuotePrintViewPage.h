#pragma once
// "quoteprintview": one quote as the finished document under the print views' button
// bar. Printing notes nothing in the quote. Connection thread only.
#include "app/webpages/LDocumentPrintViewPage.h"

extern const LPrintViewKind kQuotePrintKind;
using LQuotePrintViewPage = LKindPrintViewPage<kQuotePrintKind>;

void WebHandleQuotePrintView(LWebRequest& request);
