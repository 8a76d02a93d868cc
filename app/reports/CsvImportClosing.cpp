/*
 * Settles what an import leaves behind, working from lists of names handed in by the caller. One
 * function recomputes the balances of the touched customers in a single call, one turns the
 * low-stock items and the short documents into a message, and one deletes those short documents.
 * They share no state, and each walks its lists by index without changing them.
 */
#include "app/reports/CsvImportClosing.h"

#include <cstring>
#include <vector>

#include "app/records/CustomerBalance.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceRemoval.h"
#include "app/records/LProfile.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

void CsvImportUpdateCustomerBalances(LProfile& profile, const LStringListTemplate<char>& customers) {
    // The customer window's recalculation: one walk of the documents for all of them,
    // and only the customers whose figures moved are written, as one batch.
    std::vector<const char*> ids;
    // ids holds pointers and not copies of the names, so the list must stay unchanged until the
    // recalculation returns.
    for (uint64_t i = 0; i < customers.GetCount(); i++) ids.push_back(customers.Get(i));
    LPlainTaskMonitor monitor;
    RecalculateSelectedCustomerBalances(monitor, profile, ids.data(), int(ids.size()));
}

void CsvImportStockWarningText(const LStringListTemplate<char>& lowStock,
                               const LStringListTemplate<char>& shortDocuments, bool orders,
                               LStringLongTemplate<char>& out) {
    out.SetText("");
    for (uint64_t i = 0; i < lowStock.GetCount(); i++) {
        out.Append(i == 0 ? "以下の在庫品目の数量が少なくなってきています：" : "、");
        // Index 0 counts too, so the first name starts below the heading; later breaks come before
        // the 11th name, the 21st and so on, ten names to a line.
        if (i % 10 == 0) out.Append("\n");
        out.Append(lowStock.Get(i));
    }
    for (uint64_t i = 0; i < shortDocuments.GetCount(); i++) {
        if (i == 0) {
            out.Append(orders ? "\n\n以下の注文書に在庫数が不足している品目が記載されています。\n品目数が0に設定されています。"
                                "\n\nこれらの注文書を削除しますか？"
                              : "\n\n以下の請求書に在庫数が不足している品目が記載されています。\n品目数が0に設定されています。"
                                "\n\nこれらの請求書を削除しますか？");
            out.Append("\n");
        } else {
            out.Append("、");
            if (i % 10 == 0) out.Append("\n");
        }
        out.Append(shortDocuments.Get(i));
    }
}

void CsvImportDeleteShortDocuments(LProfile& profile, const LStringListTemplate<char>& shortDocuments,
                                   bool orders) {
    for (uint64_t i = 0; i < shortDocuments.GetCount(); i++) {
        if (orders)
            ProfileDeleteOrder(profile, shortDocuments.Get(i));
        else
            InvoiceUpdateLinkedPayments(shortDocuments.Get(i), profile);
    }
}
