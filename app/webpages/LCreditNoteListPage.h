#pragma once
// "creditnotelist": the recorded credit notes, the drafts, or both, as a sortable table
// under the document lists' filter bar, each with the invoices it was applied to and
// the credit it still has. Opening the list drops a working draft the credit note
// editor left behind. Connection thread only.
#include "app/webpages/LWebDocumentListPage.h"

class LWebListTable;

extern const LDocumentListPageKind kCreditNoteListPageKind;
using LCreditNoteListPage = LKindDocumentListPage<kCreditNoteListPageKind>;

// The rows of "CreditNotes" or "CreditNotesDrafts" (by tableName) that pass the filter.
void CreditNoteListAddRows(LProfile& business, const char* tableName, LWebListTable& list, const char* type,
                           const LDocumentListFilter& filter, bool phone, bool viewOnly);

void WebHandleCreditNoteList(LWebRequest& request);
