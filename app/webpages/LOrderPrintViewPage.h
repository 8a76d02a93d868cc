#pragma once
// "orderprintview": one order as the finished document under the print views' button
// bar. Printing notes nothing in the order. Connection thread only.
#include "app/webpages/LDocumentPrintViewPage.h"

extern const LPrintViewKind kOrderPrintKind;
using LOrderPrintViewPage = LKindPrintViewPage<kOrderPrintKind>;

void WebHandleOrderPrintView(LWebRequest& request);
