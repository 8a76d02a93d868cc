/*
 * Describes the quote list's filter form as data, with its captions, type names and target page,
 * and hands it to the shared period handler.
 */
#include "app/webpages/LQuoteListPeriodPage.h"

namespace {

const char* const kTypeNames[] = {"全て", "記録済み", "下書き", nullptr};

}  // namespace

const LListPeriodKind kQuotePeriodKind = {"見積書の期間を選択", "見積書を表示", "help/selectquoteperiodweb.html",
                                         kTypeNames,           "見積書を選択：", "quotelist",
                                         "draft", false};

void WebHandleQuoteListPeriod(LWebRequest& request) { WebProcessListPeriod(request, kQuotePeriodKind); }
