#include "app/webpages/LOrderListPage.h"

#include <cstdio>
#include <cstring>

#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/FilterPeriods.h"
#include "app/records/RecurringSchedule.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const LDocumentListTab kTabs[] = {
    {"recorded", "orderlist?type=recorded", "記録済みを表示", "記録済み"},
    {"draft", "orderlist?type=draft", "下書きを表示", "下書き"},
    {"all", "orderlist?type=all", "下書きおよび記録済みを表示", "全て"},
    {"recurring", "orderlist?type=recurring", "定期発行を表示", "定期"},
};

const LDocumentListColumn kColumns[] = {
    ListLeft("日付", 12),  ListLeft("注文書", 8), ListLeft("見積書", 8), ListLeft("取引先", 20), ListLeft("営業担当者", 8),
    ListRight("金額", 14), ListIcon("PDF", kListColumnViewOnly), ListIcon("印刷", kListColumnViewOnly),
    ListIcon("請求書作成", kListColumnEditors, 8), ListIcon("編集", kListColumnEditors),
    ListIcon("PDF", kListColumnEditors), ListIcon("印刷", kListColumnEditors), ListIcon("削除", kListColumnEditors), {}};
const LDocumentListColumn kPhoneColumns[] = {ListLeft("日付", 25), ListLeft("注文書", 12), ListLeft("取引先", 45),
                                             ListIcon("", kListColumnEditors), {}};
const LDocumentListColumn kRecurringColumns[] = {
    ListIcon("選択"), ListLeft("参照", 8), ListLeft("取引先", 20), ListLeft("金額", 12), ListLeft("発行頻度", 8),
    ListLeft("初回発行日", 8), ListRight("最終記録", 8), ListRight("次回発行日", 8),
    ListIcon("PDF", kListColumnViewOnly), ListIcon("印刷", kListColumnViewOnly),
    ListIcon("スケジュール", kListColumnEditors, 6), ListIcon("編集", kListColumnEditors),
    ListIcon("PDF", kListColumnEditors), ListIcon("印刷", kListColumnEditors), ListIcon("削除", kListColumnEditors), {}};
const LDocumentListColumn kPhoneRecurringColumns[] = {ListLeft("取引先", 50), ListLeft("発行頻度", 15),
                                                      ListRight("最新", 25), ListIcon("", kListColumnEditors), {}};

const char* const kRecurrenceTexts[] = {"毎週", "隔週", "毎月", "隔月", "四半期", "半年毎", "毎年", "隔年"};

void EditAddress(const LRecord& tax, LDocumentRecord& order, const char* type, bool viewOnly,
                 LStringLongTemplate<char>& out) {
    out.Empty();
    DocumentListEditAddress(tax, order, "orderprop", type, viewOnly, out);
}

void AddAmountCell(LProfile& business, LWebNumericListRow& row, const LRecord& order) {
    char text[kShortTextSize], money[kShortTextSize];
    int64_t total = order.GetInt64("Total", 0);
    business.currencyFormat.FormatAmount(total, money, " ", false);
    snprintf(text, sizeof text, "%lld", (long long)total);
    row.AddCellWithSortKey(text, "%H", money);
}

void AddDeleteCell(LWebListRow& row, const char* type, const char* id) {
    DocumentListAddDeleteCell(row, "orderdelete", type, id, "注文書を削除");
}

}  // namespace

void OrderListAddDocumentRows(LProfile& business, const char* tableName, LWebListTable& list, const char* type,
                              const LDocumentListFilter& filter, bool phone, bool viewOnly) {
    bool drafts = strcmp(tableName, "OrdersDrafts") == 0;
    LRecordTable table;
    table.OpenFolder(business.dataFolder, tableName);
    LDocumentListRows shared(business, type);
    LOrderRecord order;
    LRecordEnumerator* walk = table.EnumerateRecords(order.record);
    char date[kShortTextSize], customer[kShortTextSize], text[kShortTextSize], key[kShortTextSize];
    LStringLongTemplate<char> edit, url;
    for (; walk && order.record.IsBound(); walk->Next(order.record)) {
        const char* id = order.record.GetId();
        order.record.GetString("Date", "", date);
        if (!DocumentListDateInPeriod(filter, date)) continue;
        order.record.GetString("Customer", "", customer);
        if (filter.customer[0] && strcmp(customer, filter.customer) != 0) continue;
        EditAddress(shared.tax, order, type, viewOnly, edit);

        LWebNumericListRow* row = DocumentListStartRow(date, id, drafts, phone, edit.GetText());
        if (!phone) {
            row->AddNumericColumn(2);
            order.record.GetString("QuoteNumber", "", text);
            row->AddTextCell(text, text);
        }
        DocumentListLowerKey(customer, key);
        row->AddTextCell(key, customer);
        if (!phone) {
            row->AddNumericColumn(5);
            order.record.GetString("SalesPerson", "", text);
            row->AddTextCell(text, text);
            AddAmountCell(business, *row, order.record);
            if (!viewOnly) {
                if (!drafts && order.record.GetInt("Status", 0) != 1) {
                    url.Empty();
                    DocumentListAppendUrl(url, {"orderci?type=", type, "&id=", id});
                    row->AddIconLinkCell(url.GetText(), "create_invoice.gif", "請求書作成");
                } else {
                    row->AddCell("");
                }
                row->AddIconLinkCell(edit.GetText(), "edit.gif", "注文書を編集");
            }
            shared.AddOutputIcons(*row, 2, "注文書", "orderprintview", id, customer, false);
        }
        if (!viewOnly) AddDeleteCell(*row, type, id);
        list.AddRow(row);
    }
    if (walk) walk->DeleteThis();
}

void OrderListAddRecurringRows(LProfile& business, LWebListTable& list, const char* type,
                               const LDocumentListFilter& filter, bool phone, bool viewOnly) {
    LRecordTable table;
    table.OpenFolder(business.dataFolder, "OrdersRecurring");
    LDocumentListRows shared(business, type);
    LOrderRecord order;
    LRecordEnumerator* walk = table.EnumerateRecords(order.record);
    char customer[kShortTextSize], text[kShortTextSize], key[kShortTextSize];
    LStringLongTemplate<char> edit, url;
    for (; walk && order.record.IsBound(); walk->Next(order.record)) {
        const char* id = order.record.GetId();
        order.record.GetString("Customer", "", customer);
        if (filter.customer[0] && strcmp(customer, filter.customer) != 0) continue;
        LWebNumericListRow* row = new LWebNumericListRow;
        if (!phone) {
            for (int column : {1, 3, 5, 6, 7}) row->AddNumericColumn(column);
            row->AddCell("<input type=checkbox id=%d name=\"check%s\" value=\"%H\"%s>", 0, "", "", "");
            row->AddCellWithSortKey(strlen(id) > 3 ? id + 3 : id, "%H", id);
        } else {
            row->AddNumericColumn(2);
        }
        DocumentListLowerKey(customer, key);
        row->AddCellWithSortKey(key, "%H", customer);
        if (!phone) AddAmountCell(business, *row, order.record);
        int interval = order.record.GetInt("RecurInterval", 2);
        const char* recurrence = interval >= 0 && interval <= 7 ? kRecurrenceTexts[interval] : "?";
        row->AddCellWithSortKey(recurrence, "%H", recurrence);
        order.record.GetString("RecurLast", "", text);
        DocumentListDateKey(text, key);
        if (phone) {
            row->AddCellWithSortKey(key, "%H", text);
            list.AddRow(row);
            continue;
        }
        char last[kShortTextSize];
        snprintf(last, sizeof last, "%s", text);
        order.record.GetString("RecurStart", "", text);
        char startKey[kShortTextSize];
        DocumentListDateKey(text, startKey);
        row->AddCellWithSortKey(startKey, "%H", text);
        row->AddCellWithSortKey(key, "%H", last);
        time_t next = OrderGetNextRecurrence(order);
        char nextText[kShortTextSize] = {};
        if (next != kRecurNever) LDateToText(next, nextText);
        DocumentListDateKey(nextText, key);
        row->AddCellWithSortKey(key, "%H", nextText);
        if (!viewOnly) {
            url.Empty();
            DocumentListAppendUrl(url, {"orderschedule?type=", type, "&id=", id});
            row->AddIconLinkCell(url.GetText(), "edit.gif", "スケジュールを編集");
            EditAddress(shared.tax, order, type, viewOnly, edit);
            row->AddIconLinkCell(edit.GetText(), "edit.gif", "注文書を編集");
        }
        shared.AddOutputIcons(*row, 2, "注文書", "orderprintview", id, customer, false);
        if (!viewOnly) AddDeleteCell(*row, type, id);
        list.AddRow(row);
    }
    if (walk) walk->DeleteThis();
}

namespace {

void AddRows(LDocumentListRowsRequest& a, bool drafts) {
    OrderListAddDocumentRows(a.business, drafts ? "OrdersDrafts" : "Orders", a.table, a.type, a.filter, a.phone,
                             a.viewOnly);
}
void AddRecurringRows(LDocumentListRowsRequest& a) {
    OrderListAddRecurringRows(a.business, a.table, a.type, a.filter, a.phone, a.viewOnly);
}

}  // namespace

// Opening the list drops an order editor's working draft left behind, and an invoice
// editor's opened from it.
const LDocumentListPageKind kOrderListPageKind = {
    "注文書一覧", "help/orderslistweb.html",
    {kWebListOrders, "orderlist", "orderlistperiodchange", "orderlistdatechange", "orderlistcustomerchange",
     "runrecurringorder"},
    kTabs, 4, {kWebDraftOrder, kWebDraftInvoice}, "order", nullptr, "新規注文書を追加", "選択した注文書を発行",
    kColumns, kPhoneColumns, kRecurringColumns, kPhoneRecurringColumns, AddRows, AddRecurringRows, nullptr};

void WebHandleOrderList(LWebRequest& request) {
    WebProcessDocumentList(request, kOrderListPageKind);
}
