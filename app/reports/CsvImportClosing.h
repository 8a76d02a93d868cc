#pragma once
// What the CSV import does once its wizard has closed: the touched customers' balances,
// the stock warning and the deletion of the documents that asked for more than the
// stock. The caller shows the warning and passes the user's answer on. Main thread.
#include "framework/core/LStringLongTemplate.h"

class LProfile;
template <typename C>
class LStringListTemplate;

// "Balance" = the computed balance (refunds counted) + "OpeningBalance", and
// "OldestDue", for every customer named (each once), written together with one flush.
void CsvImportUpdateCustomerBalances(LProfile& profile, const LStringListTemplate<char>& customers);

// The warning text of the two lists (empty when both are); orders word it for orders.
void CsvImportStockWarningText(const LStringListTemplate<char>& lowStock,
                               const LStringListTemplate<char>& shortDocuments, bool orders,
                               LStringLongTemplate<char>& out);

// The answer "削除": invoices deleted with their payments spread again, or orders deleted.
void CsvImportDeleteShortDocuments(LProfile& profile, const LStringListTemplate<char>& shortDocuments,
                                   bool orders);
