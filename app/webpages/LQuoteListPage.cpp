#include "app/webpages/LQuoteListPage.h"

#include <cstdio>
#include <cstring>

#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const LDocumentListTab kTabs[] = {
    {"recorded", "quotelist?type=recorded", "記録済みを表示", "記録済み"},
    {"draft", "quotelist?type=draft", "下書きを表示", "下書き"},
    {"all", "quotelist?type=all", "全てを表示", "全て"},
};

const LDocumentListColumn kColumns[] = {
    ListLeft("日付", 12), ListLeft("見積書", 8), ListLeft("取引先", 20), ListLeft("営業担当者", 12), ListRight("金額", 14),
    ListIcon("注文書作成", kListColumnEditors, 8), ListIcon("請求書作成", kListColumnEditors, 8), ListIcon("編集"),
    ListIcon("電子メール"), ListIcon("PDF"), ListIcon("印刷"), ListIcon("削除", kListColumnEditors), {}};
const LDocumentListColumn kPhoneColumns[] = {ListLeft("日付", 25), ListLeft("見積書", 12), ListLeft("取引先", 45),
                                             ListIcon("", kListColumnEditors), {}};

}  // namespace

void QuoteListAddRows(LProfile& business, const char* tableName, LWebListTable& list, const char* type,
                      const LDocumentListFilter& filter, bool phone, bool viewOnly) {
    bool drafts = strcmp(tableName, "QuotesDrafts") == 0;
    LRecordTable table;
    table.OpenFolder(business.dataFolder, tableName);
    LDocumentListRows shared(business, type);
    LQuoteRecord quote;
    LRecordEnumerator* walk = table.EnumerateRecords(quote.record);
    char date[kShortTextSize], customer[kShortTextSize], text[kShortTextSize], money[kShortTextSize];
    char key[kShortTextSize];
    LStringLongTemplate<char> edit, url;
    for (; walk && quote.record.IsBound(); walk->Next(quote.record)) {
        const char* id = quote.record.GetId();
        quote.record.GetString("Date", "", date);
        if (!DocumentListDateInPeriod(filter, date)) continue;
        quote.record.GetString("Customer", "", customer);
        if (filter.customer[0] && strcmp(customer, filter.customer) != 0) continue;
        edit.Empty();
        DocumentListEditAddress(shared.tax, quote, "quoteprop", type, viewOnly, edit);
        LWebNumericListRow* row = DocumentListStartRow(date, id, drafts, phone, edit.GetText());
        DocumentListLowerKey(customer, key);
        row->AddTextCell(key, customer);
        if (!phone) {
            row->AddNumericColumn(4);
            quote.record.GetString("SalesPerson", "", text);
            row->AddTextCell(text, text);
            int64_t total = quote.record.GetInt64("Total", 0);
            business.currencyFormat.FormatAmount(total, money, " ", false);
            snprintf(text, sizeof text, "%lld", (long long)total);
            row->AddTextCell(text, money);
            if (!viewOnly) {
                int status = drafts ? 0 : quote.record.GetInt("Status", 0);
                if (!drafts && status == 0) {
                    url.Empty();
                    DocumentListAppendUrl(url, {"quoteco?type=", type, "&id=", id});
                    row->AddIconLinkCell(url.GetText(), "place_order.gif", "注文書作成");
                } else {
                    row->AddCell("");
                }
                if (!drafts && status != 2) {
                    url.Empty();
                    DocumentListAppendUrl(url, {"quoteci?type=", type, "&id=", id});
                    row->AddIconLinkCell(url.GetText(), "create_invoice.gif", "請求書作成");
                } else {
                    row->AddCell("");
                }
            }
            row->AddIconLinkCell(edit.GetText(), "edit.gif", "見積書編集");
            shared.AddOutputIcons(*row, 3, "見積書", "quoteprintview", id, customer);
        }
        if (!viewOnly) DocumentListAddDeleteCell(*row, "quotedelete", type, id, "見積書を削除");
        list.AddRow(row);
    }
    if (walk) walk->DeleteThis();
}

namespace {

void AddRows(LDocumentListRowsRequest& a, bool drafts) {
    QuoteListAddRows(a.business, drafts ? "QuotesDrafts" : "Quotes", a.table, a.type, a.filter, a.phone, a.viewOnly);
}

}  // namespace

// Opening the list drops a quote editor's working draft left behind, and an invoice
// editor's opened from it.
const LDocumentListPageKind kQuoteListPageKind = {
    "見積書一覧", "help/quoteslistweb.html",
    {kWebListQuotes, "quotelist", "quotelistperiodchange", "quotelistdatechange", "quotelistcustomerchange", ""},
    kTabs, 3, {kWebDraftQuote, kWebDraftInvoice}, "quote", nullptr, "新規見積書を追加", nullptr,
    kColumns, kPhoneColumns, nullptr, nullptr, AddRows, nullptr, nullptr};

void WebHandleQuoteList(LWebRequest& request) {
    WebProcessDocumentList(request, kQuoteListPageKind);
}
