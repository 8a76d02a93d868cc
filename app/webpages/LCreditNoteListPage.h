#pragma once
// "creditnotelist": the recorded credit notes, the drafts, or both, as a sortable table
// under the document lists' filter bar, each with the invoices it was applied to and
// the credit it still has. Opening the list drops a working draft the credit note
// editor left behind. Connection thread only.
#include "app/webpages/LWebDocumentListPage.h"

extern const LDocumentListPageKind kCreditNoteListPageKind;
using LCreditNoteListPage = LKindDocumentListPage<kCreditNoteListPageKind>;

void WebHandleCreditNoteList(LWebRequest& request);
