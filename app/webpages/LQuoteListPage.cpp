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

const LDocumentListKind kQuoteListKind = {kWebListQuotes,         "quotelist",
                                          "quotelistperiodchange", "quotelistdatechange",
                                          "quotelistcustomerchange", ""};

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/quoteslistweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

const LDocumentListTab kTabs[] = {
    {"recorded", "quotelist?type=recorded", "記録済みを表示", "記録済み"},
    {"draft", "quotelist?type=draft", "下書きを表示", "下書き"},
    {"all", "quotelist?type=all", "全てを表示", "全て"},
};

const LWebListColumnDef kColumns[] = {
    {"日付", 12, kWebAlignLeft, true, nullptr},        {"見積書", 8, kWebAlignLeft, true, nullptr},
    {"取引先", 20, kWebAlignLeft, true, nullptr},      {"営業担当者", 12, kWebAlignLeft, true, nullptr},
    {"金額", 14, kWebAlignRight, true, nullptr},       {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kConversionColumns[] = {
    {"注文書作成", 8, kWebAlignCenter, false, nullptr},
    {"請求書作成", 8, kWebAlignCenter, false, nullptr},
    {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kIconColumns[] = {
    {"編集", 2, kWebAlignCenter, false, nullptr},  {"電子メール", 2, kWebAlignCenter, false, nullptr},
    {"PDF", 2, kWebAlignCenter, false, nullptr},   {"印刷", 2, kWebAlignCenter, false, nullptr},
    {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kPhoneColumns[] = {
    {"日付", 25, kWebAlignLeft, true, nullptr},
    {"見積書", 12, kWebAlignLeft, true, nullptr},
    {"取引先", 45, kWebAlignLeft, true, nullptr},
    {nullptr, 0, 0, false, nullptr},
};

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

LQuoteListPage::LQuoteListPage(LWebRequest& webRequest) : LWebDocumentListPage(webRequest, "見積書一覧") {
    AddTopLinks(kTopLinks);
    DocumentListSetTabs(*this, kTabs, 3, tabCopies);
    // A quote editor's working draft left behind, and an invoice editor's opened from it.
    WebDiscardWorkingDraft(request, kWebDraftQuote);
    WebDiscardWorkingDraft(request, kWebDraftInvoice);
    DocumentListAppendScript(*this, kQuoteListKind);
}

void LQuoteListPage::Build() {
    LProfile business;
    LDocumentListFilterText filterText;
    LWebListTable table;
    auto [type, viewOnly, phone] = DocumentListBegin(request, business, kWebListQuotes, filterText, table);
    if (phone) {
        DocumentListAddColumns(table, kPhoneColumns);
        if (!viewOnly) table.AddColumn("", 2, kWebAlignCenter, false, nullptr);
    } else {
        DocumentListAddColumns(table, kColumns);
        if (!viewOnly) DocumentListAddColumns(table, kConversionColumns);
        DocumentListAddColumns(table, kIconColumns);
        if (!viewOnly) table.AddColumn("削除", 2, kWebAlignCenter, false, nullptr);
    }

    DocumentListWriteFilterBar(*this, business, type, filterText, false);
    if (!viewOnly) DocumentListWriteNewDocumentButton(*this, "quote", type, "新規見積書を追加");
    DocumentListEndFilterBar(*this);

    LDocumentListFilter filter = DocumentListRowFilter(filterText);
    if (DocumentListShowsTable(type, false)) QuoteListAddRows(business, "Quotes", table, type, filter, phone, viewOnly);
    if (DocumentListShowsTable(type, true))
        QuoteListAddRows(business, "QuotesDrafts", table, type, filter, phone, viewOnly);

    DocumentListWriteTable(*this, table);
}

void WebHandleQuoteList(LWebRequest& request) {
    LQuoteListPage page(request);
    page.Process();
}
