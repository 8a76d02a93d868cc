/*
 * Supplies what is particular to orders in the shared document list: the column tables, the
 * functions that build a row, and the description that joins them. WebProcessDocumentList runs the
 * page and reaches the row functions through kOrderListPageKind. A row has to add its cells in the
 * order of the column table used for the same device and account, so a change to one needs the
 * matching change in the other.
 */
#include "app/webpages/LOrderListPage.h"

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTable.h"

namespace {

// The captions come in pairs, a longer text and a short one for each tab, so the 4 in
// kOrderListPageKind counts pairs and not strings.
const char* const kTabCaptions[] = {"記録済みを表示", "記録済み", "下書きを表示", "下書き",
                                    "下書きおよび記録済みを表示", "全て", "定期発行を表示", "定期"};

// The six common columns are followed by two for accounts that may only read, or by five for
// editors, which makes 8 or 11 columns in a row. The empty entry ends the table.
const LDocumentListColumn kColumns[] = {
    ListLeft("日付", 12),  ListLeft("注文書", 8), ListLeft("見積書", 8), ListLeft("取引先", 20), ListLeft("営業担当者", 8),
    ListRight("金額", 14), ListIcon("PDF", kListColumnViewOnly), ListIcon("印刷", kListColumnViewOnly),
    ListIcon("請求書作成", kListColumnEditors, 8), ListIcon("編集", kListColumnEditors),
    ListIcon("PDF", kListColumnEditors), ListIcon("印刷", kListColumnEditors), ListIcon("削除", kListColumnEditors), {}};
// The phone table drops the quote, the sales person and the amount, and MakeRow skips the same
// cells when asked.phone is set.
const LDocumentListColumn kPhoneColumns[] = {ListLeft("日付", 25), ListLeft("注文書", 12), ListLeft("取引先", 45),
                                             ListIcon("", kListColumnEditors), {}};
// The recurring table has no invoice column; its place is taken by the schedule, which only
// editors see.
const LDocumentListColumn kRecurringColumns[] = {
    ListIcon("選択"), ListLeft("参照", 8), ListLeft("取引先", 20), ListLeft("金額", 12), ListLeft("発行頻度", 8),
    ListLeft("初回発行日", 8), ListRight("最終記録", 8), ListRight("次回発行日", 8),
    ListIcon("PDF", kListColumnViewOnly), ListIcon("印刷", kListColumnViewOnly),
    ListIcon("スケジュール", kListColumnEditors, 6), ListIcon("編集", kListColumnEditors),
    ListIcon("PDF", kListColumnEditors), ListIcon("印刷", kListColumnEditors), ListIcon("削除", kListColumnEditors), {}};
const LDocumentListColumn kPhoneRecurringColumns[] = {ListLeft("取引先", 50), ListLeft("発行頻度", 15),
                                                      ListRight("最新", 25), ListIcon("", kListColumnEditors), {}};

// Builds the row of a recorded order or a draft. The shared start supplies the leading cells, and
// the rest are added from left to right as in the column table.
LWebListRow* MakeRow(LDocumentListRowsRequest& asked, LDocumentListRows& shared, const LDocumentListEntry& order) {
    const LRecord& record = order.document.record;
    const char *id = order.id, *type = asked.type;
    LWebNumericListRow* row = DocumentListStartRow(order.date, id, order.drafts, asked.phone, order.edit);
    if (!asked.phone) {
        // Counted from 0, column 2 is the quote number. It exists only in the wide table, so the
        // call stays inside this branch.
        row->AddNumericColumn(2);
        DocumentListAddValueCell(*row, record, "QuoteNumber");
    }
    DocumentListAddCustomerCell(*row, order.customer);
    if (!asked.phone) {
        DocumentListAddSalesCells(*row, asked.business, order, 5, " ");
        if (!asked.viewOnly) {
            // The condition is passed along instead of skipping the call, because every editor's
            // row has this column. A draft, or an order whose Status is 1, is not offered the
            // conversion.
            shared.AddConversionCell(*row, !order.drafts && record.GetInt("Status", 0) != 1, "orderci", id,
                                     "create_invoice.gif", "請求書作成");
            row->AddIconLinkCell(order.edit, "edit.gif", "注文書を編集");
        }
        // Outside the editors' branch, since both kinds of account have a PDF and a print column.
        shared.AddOutputIcons(*row, 2, "注文書", "orderprintview", id, false);
    }
    if (!asked.viewOnly) DocumentListAddDeleteCell(*row, "orderdelete", type, id, "注文書を削除");
    return row;
}

// On phones a recurring order's row ends with its last issue.
LWebListRow* MakeRecurringRow(LDocumentListRowsRequest& asked, LDocumentListRows& shared,
                              const LDocumentListEntry& order) {
    const char *id = order.id, *type = asked.type;
    LWebNumericListRow* row = DocumentListStartRecurringRow(asked.business, order, asked.phone, " ");
    if (asked.phone) return row;
    if (!asked.viewOnly) {
        // The parts are joined into one address that carries the list's type as well as the
        // order's id.
        DocumentListAddLinkCell(*row, {"orderschedule?type=", type, "&id=", id}, "edit.gif", "スケジュールを編集");
        row->AddIconLinkCell(order.edit, "edit.gif", "注文書を編集");
    }
    shared.AddOutputIcons(*row, 2, "注文書", "orderprintview", id, false);
    // Added last because the delete column closes the editors' part of the table.
    if (!asked.viewOnly) DocumentListAddDeleteCell(*row, "orderdelete", type, id, "注文書を削除");
    return row;
}

}  // namespace

// Opening the list drops an order editor's working draft left behind, and an invoice
// editor's opened from it.
const LDocumentListPageKind kOrderListPageKind = {
    "注文書一覧", "help/orderslistweb.html", {kWebListOrders, "order", "runrecurringorder"}, "Orders",
    kTabCaptions, 4, {kWebDraftOrder, kWebDraftInvoice}, nullptr, "新規注文書を追加", "選択した注文書を発行",
    kColumns, kPhoneColumns, kRecurringColumns, kPhoneRecurringColumns,
    DocumentListWalkOf<LOrderRecord>, MakeRow, MakeRecurringRow, nullptr};

void WebHandleOrderList(LWebRequest& request) { WebProcessDocumentList(request, kOrderListPageKind); }
