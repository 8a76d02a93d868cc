#include "app/webpages/LInvoiceListPage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "app/records/CustomerUtilities.h"
#include "app/records/FilterPeriods.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoiceListRows.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringSchedule.h"
#include "app/webpages/DocumentListParts.h"
#include "app/webpages/WebFilterControls.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebListTableText.h"
#include "framework/web/LWebRequest.h"

namespace {

const LDocumentListTab kTabs[] = {
    {"recorded", "invoicelist?type=recorded", "記録済みを表示", "記録済み"},
    {"draft", "invoicelist?type=draft", "下書きを表示", "下書き"},
    {"all", "invoicelist?type=all", "記録済みと下書きの両方を表示", "全て"},
    {"recurring", "invoicelist?type=recurring", "定期発行を表示", "定期"},
};

const LDocumentListColumn kColumns[] = {
    ListLeft("日付", 12),   ListLeft("請求書", 8),   ListLeft("注文書", 8),  ListLeft("取引先注文番号", 8),
    ListLeft("取引先", 14), ListLeft("営業担当者", 12), ListRight("金額", 12), ListRight("残高", 12),
    ListRight("状況", 12),  ListIcon("電子メール"),  ListIcon("PDF"),        ListIcon("印刷"),
    ListIcon("梱包明細書"), ListIcon("出荷ラベル"),  ListIcon("履歴"),       ListIcon("入金処理", kListColumnEditors),
    ListIcon("編集", kListColumnEditors), ListIcon("削除", kListColumnEditors), {}};
const LDocumentListColumn kPhoneColumns[] = {ListLeft("日付", 25), ListLeft("請求書", 12), ListLeft("取引先", 45),
                                             ListIcon("", kListColumnEditors), {}};
const LDocumentListColumn kRecurringColumns[] = {
    ListIcon("選択"),          ListLeft("参照", 8),      ListLeft("取引先", 20),   ListLeft("金額", 12),
    ListLeft("発行頻度", 8),   ListLeft("初回発行日", 8), ListRight("最終記録", 8), ListRight("次回発行日", 8),
    ListIcon("梱包明細書"),    ListIcon("出荷ラベル"),   ListIcon("履歴"),         ListIcon("スケジュール", kListColumnEditors, 6),
    ListIcon("編集", kListColumnEditors), ListIcon("削除", kListColumnEditors), {}};
const LDocumentListColumn kPhoneRecurringColumns[] = {ListLeft("取引先", 45), ListLeft("発行頻度", 12),
                                                      ListRight("最新", 25), ListIcon("", kListColumnEditors), {}};

const char* const kRecurrenceTexts[] = {"毎週", "隔週", "毎月", "隔月", "四半期", "半年毎", "毎年", "隔年"};

constexpr long long kDatedKeyNumberScale = 10000000000LL;

// A date text as a key of digits only, so it sorts as a number.
std::string DateKey(const char* date) {
    char key[kShortTextSize];
    DocumentListDateKey(date, key);
    return key;
}

std::string Lower(const char* text) {
    char key[kShortTextSize];
    DocumentListLowerKey(text, key);
    return key;
}

// An icon linking to an address whose parts the caller has encoded.
void AddIcon(LWebListRow& row, const LStringLongTemplate<char>& url, const char* icon, const char* title) {
    row.AddIconLinkCell(url.GetText(), icon, title);
}

void AddIcon(LWebListRow& row, const char* format, const char* icon, const char* title, const char* a,
             const char* b = "") {
    LStringLongTemplate<char> url;
    url.AppendFormat(format, a, b);
    AddIcon(row, url, icon, title);
}

void EditAddress(LProfile& business, LDocumentRecord& invoice, const char* type, bool viewOnly,
                 LStringLongTemplate<char>& out) {
    if (!viewOnly && InvoiceHasOldTaxRates(business, invoice))
        out.AppendFormat("ratechanged?class=invoiceprop&type=%U&id=%U", type, invoice.record.GetId());
    else
        out.AppendFormat("invoiceprop?type=%U&id=%U&oldrate=false", type, invoice.record.GetId());
}

// Bytes a desktop row of the invoice list takes, about: its cells are reserved at once.
constexpr uint64_t kDocumentRowBytes = 2048;

}  // namespace

void InvoiceListAddDocumentRows(LProfile& business, const char* tableName, LWebListTable& list, const char* type,
                                const LInvoiceListFilter& filter, bool phone, bool viewOnly) {
    bool drafts = strcmp(tableName, "InvoicesDrafts") == 0;
    LRecordTable table;
    table.OpenFolder(business.dataFolder, tableName);
    LDocumentListRows shared(business, type);
    LInvoiceRecord invoice;
    LRecordEnumerator* walk = table.EnumerateRecords(invoice.record);
    char date[kShortTextSize], customer[kShortTextSize], text[kShortTextSize], money[kShortTextSize];
    char key[kShortTextSize];
    // Reused for every row, so building a row allocates only the row.
    LStringLongTemplate<char> edit, url;
    for (; walk && invoice.record.IsBound(); walk->Next(invoice.record)) {
        const char* id = invoice.record.GetId();
        invoice.record.GetString("Date", "", date);
        if (!DocumentListDateInPeriod(filter, date)) continue;
        invoice.record.GetString("Customer", "", customer);
        if (filter.customer[0] && strcmp(customer, filter.customer) != 0) continue;
        edit.Empty();
        DocumentListEditAddress(shared.tax, invoice, "invoiceprop", type, viewOnly, edit);

        LWebNumericListRow* row = new LWebNumericListRow;
        if (!phone) row->ReserveText(kDocumentRowBytes);
        row->AddNumericColumn(0);
        row->AddNumericColumn(1);
        const char* idKey = drafts && strlen(id) > 3 ? id + 3 : id;
        // Invoices of one date follow their numbers: the number's last ten digits extend
        // the date's key (18 digits stay within the numeric key's range). Drafts of a date
        // come after its recorded invoices, as they are added after them.
        DocumentListDateKey(date, key);
        char datedKey[kShortTextSize];
        long long order = drafts ? kDatedKeyNumberScale - 1
                                 : static_cast<long long>(WebTextToNumber(idKey) % kDatedKeyNumberScale);
        snprintf(datedKey, sizeof datedKey, "%s%010lld", key, order);
        row->AddTextCell(datedKey, date);
        if (phone) {
            row->AddCellWithSortKey(idKey, "<a href=\"%H\">%H</a>", edit.GetText(), id);
        } else {
            row->AddNumericColumn(2);
            row->AddNumericColumn(6);
            row->AddTextCell(idKey, id);
            invoice.record.GetString("OrderNumber", "", text);
            row->AddTextCell(text, text);
            invoice.record.GetString("CustomerPO", "", text);
            row->AddTextCell(text, text);
        }
        DocumentListLowerKey(customer, key);
        row->AddTextCell(key, customer);
        if (!phone) {
            invoice.record.GetString("SalesPerson", "", text);
            row->AddTextCell(text, text);
            int64_t total = invoice.record.GetInt64("Total", 0);
            business.currencyFormat.FormatAmount(total, money, "", false);
            snprintf(text, sizeof text, "%lld", (long long)total);
            row->AddTextCell(text, money);
            // The stored amount of the record in hand (what DocumentGetAmountPaid reads).
            int64_t paid = drafts ? 0 : invoice.record.GetInt64("AmountPaid", 0);
            int64_t balance = 0;
            money[0] = 0;
            if (InvoiceListOpenBalance(total, paid, drafts, balance))
                business.currencyFormat.FormatAmount(balance, money, "", false);
            snprintf(text, sizeof text, "%lld", (long long)balance);
            row->AddTextCell(text, money);
            int status = drafts ? InvoicePaymentStatusOf(total, 0) : InvoicePaymentStatusOf(total, paid);
            const char* statusText = PaymentStatusText(status);
            if (!*statusText) statusText = "不明";
            row->AddTextCell(statusText, statusText);

            shared.AddOutputIcons(*row, 1, "請求書", "invoiceprintview", id, customer);
            url.Empty();
            DocumentListAppendUrl(url, {"packingslipsaveaspdf?id=", id});
            row->AddIconLinkCell(url.GetText(), "packing-slip.gif", "梱包明細書を保存");
            url.Empty();
            DocumentListAppendUrl(url, {"shiplabelinstructions?id=", id, "&type=", type});
            row->AddIconLinkCell(url.GetText(), "ship-label.gif", "出荷ラベルを保存");
            url.Empty();
            DocumentListAppendUrl(url, {"invoicelog?type=", type, "&id=", id});
            row->AddIconLinkCell(url.GetText(), "log.gif", "履歴");
            if (!viewOnly) {
                if (!drafts && (status == kPaymentUnpaid || status == kPaymentPartPaid)) {
                    url.Empty();
                    DocumentListAppendUrl(url, {"paymentprop?oncancel=invoicelist&onok=invoicelist&invid=", id,
                                                "&type=", type});
                    row->AddIconLinkCell(url.GetText(), "sell.gif", "入金を請求書に適用");
                } else {
                    row->AddCell("");
                }
            }
        }
        if (!viewOnly) {
            if (phone) {
                row->AddCell("");
            }
            row->AddIconLinkCell(edit.GetText(), "edit.gif", "請求書を編集");
            DocumentListAddDeleteCell(*row, "invoicedelete", type, id, "請求書を削除");
        }
        list.AddRow(row);
    }
    if (walk) walk->DeleteThis();
}

void InvoiceListAddRecurringRows(LProfile& business, LWebListTable& list, const char* type,
                                 const LInvoiceListFilter& filter, bool phone, bool viewOnly) {
    LRecordTable table;
    table.OpenFolder(business.dataFolder, "InvoicesRecurring");
    LInvoiceRecord invoice;
    LRecordEnumerator* walk = table.EnumerateRecords(invoice.record);
    char customer[kShortTextSize], text[kShortTextSize], money[kShortTextSize];
    for (; walk && invoice.record.IsBound(); walk->Next(invoice.record)) {
        const char* id = invoice.record.GetId();
        invoice.record.GetString("Customer", "", customer);
        if (filter.customer[0] && strcmp(customer, filter.customer) != 0) continue;
        LWebNumericListRow* row = new LWebNumericListRow;
        std::string idKey = strlen(id) > 3 ? std::string(id + 3) : std::string(id);
        if (!phone) {
            for (int column : {1, 3, 5, 6, 7}) row->AddNumericColumn(column);
            row->AddCell("<input type=checkbox id=%d name=\"check%s\" value=\"%H\"%s>", 0, "", "", "");
            row->AddCellWithSortKey(idKey.c_str(), "%H", id);
        } else {
            row->AddNumericColumn(2);
        }
        row->AddCellWithSortKey(Lower(customer).c_str(), "%H", customer);
        if (!phone) {
            int64_t total = invoice.record.GetInt64("Total", 0);
            business.currencyFormat.FormatAmount(total, money, "", false);
            snprintf(text, sizeof text, "%lld", (long long)total);
            row->AddCellWithSortKey(text, "%H", money);
        }
        int interval = invoice.record.GetInt("RecurInterval", 2);
        const char* recurrence = interval >= 0 && interval <= 7 ? kRecurrenceTexts[interval] : "?";
        row->AddCellWithSortKey(recurrence, "%H", recurrence);
        invoice.record.GetString("RecurLast", "", text);
        std::string last = text;
        if (!phone) {
            invoice.record.GetString("RecurStart", "", text);
            row->AddCellWithSortKey(DateKey(text).c_str(), "%H", text);
            row->AddCellWithSortKey(DateKey(last.c_str()).c_str(), "%H", last.c_str());
            time_t next = InvoiceGetNextRecurrence(invoice);
            char nextText[kShortTextSize] = {};
            if (next != kRecurNever) LDateToText(next, nextText);
            row->AddCellWithSortKey(DateKey(nextText).c_str(), "%H", nextText);
            AddIcon(*row, "packingslipsaveaspdf?id=%U", "packing-slip.gif", "梱包明細書を保存", id);
            AddIcon(*row, "shiplabelinstructions?id=%U&type=%U", "ship-label.gif", "出荷ラベルを保存", id, type);
            AddIcon(*row, "invoicelog?type=%U&id=%U", "log.gif", "履歴", type, id);
            if (!viewOnly) {
                AddIcon(*row, "invoiceschedule?type=%U&id=%U", "edit.gif", "スケジュールを編集", type, id);
                LStringLongTemplate<char> edit;
                EditAddress(business, invoice, type, viewOnly, edit);
                AddIcon(*row, edit, "edit.gif", "請求書を編集");
            }
        } else {
            row->AddCellWithSortKey(DateKey(last.c_str()).c_str(), "%H", last.c_str());
            if (!viewOnly) row->AddCell("");
        }
        if (!viewOnly) AddIcon(*row, "invoicedelete?type=%U&id=%U", "trash.gif", "定期請求を削除", type, id);
        list.AddRow(row);
    }
    if (walk) walk->DeleteThis();
}

namespace {

void AddRows(LDocumentListRowsRequest& a, bool drafts) {
    InvoiceListAddDocumentRows(a.business, drafts ? "InvoicesDrafts" : "Invoices", a.table, a.type, a.filter, a.phone,
                               a.viewOnly);
}
void AddRecurringRows(LDocumentListRowsRequest& a) {
    InvoiceListAddRecurringRows(a.business, a.table, a.type, a.filter, a.phone, a.viewOnly);
}

}  // namespace

const LDocumentListPageKind kInvoiceListPageKind = {
    "請求書一覧", "help/invoiceslistweb.html",
    {kWebListInvoices, "invoicelist", "invoicelistperiodchange", "invoicelistdatechange", "invoicelistcustomerchange",
     "runrecurringinvoice"},
    kTabs, 4, {kWebDraftInvoice, -1}, "invoice", nullptr, "新規請求書を追加", "選択した請求書を発行",
    kColumns, kPhoneColumns, kRecurringColumns, kPhoneRecurringColumns, AddRows, AddRecurringRows, nullptr};

void WebHandleInvoiceList(LWebRequest& request) {
    WebProcessDocumentList(request, kInvoiceListPageKind);
}
