/*
 * Binds quotes to the shared print view through one table of captions and page names, with
 * QuoteRenderHtml as the renderer.
 */
#include "app/webpages/LQuotePrintViewPage.h"

#include "app/render/QuoteRenderHtml.h"

const LPrintViewKind kQuotePrintKind = {"Quote",          "Quote",     "quoteprop",  "新規見積書",      "NewQuoteButton",
                                        "quotelist",      "見積書一覧", "QuoteListButton", QuoteRenderHtml};

void WebHandleQuotePrintView(LWebRequest& request) { WebProcessPrintView(request, kQuotePrintKind); }
