#pragma once
// "quotelist": the recorded quotes, the drafts, or both as a sortable table under the
// document lists' filter bar. A recorded quote offers its conversion into an order
// while open ("Status" 0) and into an invoice until one was made from it ("Status" 2).
// Accounts that may only read see no conversion or delete column and no new-quote
// button. Connection thread only.
#include "app/webpages/LWebDocumentListPage.h"

extern const LDocumentListPageKind kQuoteListPageKind;
using LQuoteListPage = LKindDocumentListPage<kQuoteListPageKind>;

void WebHandleQuoteList(LWebRequest& request);
