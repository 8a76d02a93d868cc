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
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringSchedule.h"
#include "app/webpages/InvoiceListScript.h"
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
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebListTableText.h"
#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/invoiceslistweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

struct TabDef {
    const char* type;
    const char* url;
    const char* desktop;
    const char* phone;
};
const TabDef kTabs[] = {
    {"recorded", "invoicelist?type=recorded", "記録済みを表示", "記録済み"},
    {"draft", "invoicelist?type=draft", "下書きを表示", "下書き"},
    {"all", "invoicelist?type=all", "記録済みと下書きの両方を表示", "全て"},
    {"recurring", "invoicelist?type=recurring", "定期発行を表示", "定期"},
};

const LWebListColumnDef kDocumentColumns[] = {
    {"日付", 12, kWebAlignLeft, true, nullptr},          {"請求書", 8, kWebAlignLeft, true, nullptr},
    {"注文書", 8, kWebAlignLeft, true, nullptr},         {"取引先注文番号", 8, kWebAlignLeft, true, nullptr},
    {"取引先", 14, kWebAlignLeft, true, nullptr},        {"営業担当者", 12, kWebAlignLeft, true, nullptr},
    {"金額", 12, kWebAlignRight, true, nullptr},         {"残高", 12, kWebAlignRight, true, nullptr},
    {"状況", 12, kWebAlignRight, true, nullptr},         {"電子メール", 2, kWebAlignCenter, false, nullptr},
    {"PDF", 2, kWebAlignCenter, false, nullptr},         {"印刷", 2, kWebAlignCenter, false, nullptr},
    {"梱包明細書", 2, kWebAlignCenter, false, nullptr},  {"出荷ラベル", 2, kWebAlignCenter, false, nullptr},
    {"履歴", 2, kWebAlignCenter, false, nullptr},        {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kDocumentActionColumns[] = {
    {"入金処理", 2, kWebAlignCenter, false, nullptr},
    {"編集", 2, kWebAlignCenter, false, nullptr},
    {"削除", 2, kWebAlignCenter, false, nullptr},
    {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kPhoneDocumentColumns[] = {
    {"日付", 25, kWebAlignLeft, true, nullptr},
    {"請求書", 12, kWebAlignLeft, true, nullptr},
    {"取引先", 45, kWebAlignLeft, true, nullptr},
    {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kRecurringColumns[] = {
    {"選択", 2, kWebAlignCenter, false, nullptr},        {"参照", 8, kWebAlignLeft, true, nullptr},
    {"取引先", 20, kWebAlignLeft, true, nullptr},        {"金額", 12, kWebAlignLeft, true, nullptr},
    {"発行頻度", 8, kWebAlignLeft, true, nullptr},       {"初回発行日", 8, kWebAlignLeft, true, nullptr},
    {"最終記録", 8, kWebAlignRight, true, nullptr},      {"次回発行日", 8, kWebAlignRight, true, nullptr},
    {"梱包明細書", 2, kWebAlignCenter, false, nullptr},  {"出荷ラベル", 2, kWebAlignCenter, false, nullptr},
    {"履歴", 2, kWebAlignCenter, false, nullptr},        {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kRecurringActionColumns[] = {
    {"スケジュール", 6, kWebAlignCenter, false, nullptr},
    {"編集", 2, kWebAlignCenter, false, nullptr},
    {"削除", 2, kWebAlignCenter, false, nullptr},
    {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kPhoneRecurringColumns[] = {
    {"取引先", 45, kWebAlignLeft, true, nullptr},
    {"発行頻度", 12, kWebAlignLeft, true, nullptr},
    {"最新", 25, kWebAlignRight, true, nullptr},
    {nullptr, 0, 0, false, nullptr},
};

const char* const kRecurrenceTexts[] = {"毎週", "隔週", "毎月", "隔月", "四半期", "半年毎", "毎年", "隔年"};

void AddColumns(LWebListTable& table, const LWebListColumnDef* definitions) {
    for (const LWebListColumnDef* c = definitions; c->name; c++)
        table.AddColumn(c->name, c->width, c->align, c->sortable, c->tooltip);
}

// A date text as a key of digits only, so it sorts as a number.
std::string DateKey(const char* date) {
    std::string key;
    for (const char* c = date; *c; c++)
        if (*c >= '0' && *c <= '9') key += *c;
    return key;
}

void DateKeyTo(const char* date, char* key260) {
    int n = 0;
    for (const char* c = date; *c && n < int(kShortTextSize) - 1; c++)
        if (*c >= '0' && *c <= '9') key260[n++] = *c;
    key260[n] = 0;
}

std::string Lower(const char* text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

void LowerTo(const char* text, char* out260) {
    int n = 0;
    for (const char* c = text; *c && n < int(kShortTextSize) - 1; c++)
        out260[n++] = *c >= 'A' && *c <= 'Z' ? char(*c - 'A' + 'a') : *c;
    out260[n] = 0;
}

time_t DateAtMidnight(const char* text) {
    time_t t = 0;
    if (*text) LDateTimeFromText(t, text, "00:00:00");
    return t;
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

// Appends the texts in turn: the even ones as they are, the odd ones URL-encoded, so
// a row's addresses are built without the formatter.
void AppendUrl(LStringLongTemplate<char>& url, std::initializer_list<const char*> parts) {
    bool encoded = false;
    for (const char* part : parts) {
        if (encoded) WebListAppendUrl(url, part);
        else url.Append(part);
        encoded = !encoded;
    }
}

void EditAddress(LProfile& business, LDocumentRecord& invoice, const char* type, bool viewOnly,
                 LStringLongTemplate<char>& out) {
    if (!viewOnly && InvoiceHasOldTaxRates(business, invoice))
        out.AppendFormat("ratechanged?class=invoiceprop&type=%U&id=%U", type, invoice.record.GetId());
    else
        out.AppendFormat("invoiceprop?type=%U&id=%U&oldrate=false", type, invoice.record.GetId());
}

void EditAddressFor(const LRecord& tax, LDocumentRecord& invoice, const char* type, bool viewOnly,
                    LStringLongTemplate<char>& out) {
    if (!viewOnly && DocumentHasOldTaxRatesFor(tax, invoice))
        AppendUrl(out, {"ratechanged?class=invoiceprop&type=", type, "&id=", invoice.record.GetId()});
    else
        AppendUrl(out, {"invoiceprop?type=", type, "&id=", invoice.record.GetId(), "&oldrate=false"});
}

// Bytes a desktop row of the invoice list takes, about: its cells are reserved at once.
constexpr uint64_t kDocumentRowBytes = 2048;

}  // namespace

void InvoiceListAddDocumentRows(LProfile& business, const char* tableName, LWebListTable& list, const char* type,
                                const LInvoiceListFilter& filter, bool phone, bool viewOnly) {
    bool drafts = strcmp(tableName, "InvoicesDrafts") == 0;
    LRecordTable table, customers, misc;
    table.OpenFolder(business.dataFolder, tableName);
    customers.OpenFolder(business.dataFolder, "Customers");
    misc.OpenFolder(business.dataFolder, "Misc");
    char company[kShortTextSize] = {};
    {
        LRecord companyRecord;
        if (misc.OpenRecord(companyRecord, "Company")) companyRecord.GetString("Name", "", company);
    }
    // Read once for the whole list: every row's edit link asks whether its rates are old.
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    // The business folder goes into three links of every row: encoded once.
    LStringLongTemplate<char> folder;
    WebListAppendUrl(folder, business.dataFolder);
    LStringLongTemplate<char> encodedType;
    WebListAppendUrl(encodedType, type);
    std::map<std::string, std::string> emails;
    LInvoiceRecord invoice;
    LRecordEnumerator* walk = table.EnumerateRecords(invoice.record);
    char date[kShortTextSize], customer[kShortTextSize], text[kShortTextSize], money[kShortTextSize];
    char key[kShortTextSize];
    // Reused for every row, so building a row allocates only the row.
    LStringLongTemplate<char> edit, url, name;
    for (; walk && invoice.record.IsBound(); walk->Next(invoice.record)) {
        const char* id = invoice.record.GetId();
        invoice.record.GetString("Date", "", date);
        if (filter.period != kPeriodAll) {
            time_t when = DateAtMidnight(date);
            if (when < filter.start || when > filter.end) continue;
        }
        invoice.record.GetString("Customer", "", customer);
        if (filter.customer[0] && strcmp(customer, filter.customer) != 0) continue;
        edit.Empty();
        EditAddressFor(tax, invoice, type, viewOnly, edit);

        LWebNumericListRow* row = new LWebNumericListRow;
        if (!phone) row->ReserveText(kDocumentRowBytes);
        row->AddNumericColumn(0);
        row->AddNumericColumn(1);
        DateKeyTo(date, key);
        row->AddTextCell(key, date);
        const char* idKey = drafts && strlen(id) > 3 ? id + 3 : id;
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
        LowerTo(customer, key);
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
            int64_t balance = drafts ? 0 : total - paid;
            money[0] = 0;
            if (!drafts && paid < total) business.currencyFormat.FormatAmount(balance, money, "", false);
            snprintf(text, sizeof text, "%lld", (long long)balance);
            row->AddTextCell(text, money);
            int status = drafts ? InvoicePaymentStatusOf(total, 0) : InvoicePaymentStatusOf(total, paid);
            const char* statusText = PaymentStatusText(status);
            if (!*statusText) statusText = "不明";
            row->AddTextCell(statusText, statusText);

            // Many invoices share a customer: each customer is read once.
            auto known = emails.find(customer);
            if (known == emails.end()) {
                char address[kShortTextSize] = {};
                LRecord customerRecord;
                if (customer[0] && customers.OpenRecord(customerRecord, customer))
                    customerRecord.GetString("Email", "", address);
                known = emails.emplace(customer, address).first;
            }
            const char* email = known->second.c_str();
            url.Empty();
            if (*email) AppendUrl(url, {"recordemailfromlist?type=1&email=", email, "&customer=", customer});
            else AppendUrl(url, {"recordemailfromlist?type=1&customer=", customer});
            AppendUrl(url, {"&key=", id, "&profile=", ""});
            url.AppendString(folder);
            url.Append("&typelist=");
            url.AppendString(encodedType);
            row->AddIconLinkCell(url.GetText(), "email.gif", "電子メール");
            name.Empty();
            name.Append(company);
            name.Append(" 請求書 ");
            name.Append(id);
            url.Empty();
            url.Append("generatepdf?type=1&profile=");
            url.AppendString(folder);
            AppendUrl(url, {"&key=", id, "&name=", name.GetText()});
            row->AddIconLinkCell(url.GetText(), "pdf.gif", "PDFで保存");
            url.Empty();
            url.Append("invoiceprintview?type=");
            url.AppendString(encodedType);
            url.Append("&profile=");
            url.AppendString(folder);
            AppendUrl(url, {"&key=", id, "&cfm=0"});
            row->AddIconLinkCell(url.GetText(), "print.gif", "印刷");
            url.Empty();
            AppendUrl(url, {"packingslipsaveaspdf?id=", id});
            row->AddIconLinkCell(url.GetText(), "packing-slip.gif", "梱包明細書を保存");
            url.Empty();
            AppendUrl(url, {"shiplabelinstructions?id=", id, "&type=", type});
            row->AddIconLinkCell(url.GetText(), "ship-label.gif", "出荷ラベルを保存");
            url.Empty();
            AppendUrl(url, {"invoicelog?type=", type, "&id=", id});
            row->AddIconLinkCell(url.GetText(), "log.gif", "履歴");
            if (!viewOnly) {
                if (!drafts && (status == kPaymentUnpaid || status == kPaymentPartPaid)) {
                    url.Empty();
                    AppendUrl(url, {"paymentprop?oncancel=invoicelist&onok=invoicelist&invid=", id, "&type=", type});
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
            url.Empty();
            AppendUrl(url, {"invoicedelete?type=", type, "&id=", id});
            row->AddIconLinkCell(url.GetText(), "trash.gif", "請求書を削除");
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

LInvoiceListPage::LInvoiceListPage(LWebRequest& webRequest) : LWebDocumentListPage(webRequest, "請求書一覧") {
    AddTopLinks(kTopLinks);
    bool phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    const char* type = request.GetParam("type");
    if (!*type) type = "recorded";
    for (int i = 0; i < 4; i++)
        tabCopies[i] = {kTabs[i].url, phone ? kTabs[i].phone : kTabs[i].desktop, strcmp(type, kTabs[i].type) == 0};
    tabCopies[4] = {nullptr, nullptr, false};
    tabs = tabCopies;
    WebDiscardWorkingDraft(request, kWebDraftInvoice);
    AppendScriptFormat("%s", kInvoiceListScript);
}

void LInvoiceListPage::Build() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    char stored[kShortTextSize];

    int period = *request.GetParam("filterperiod") ? atoi(request.GetParam("filterperiod"))
                                                    : options.GetInt("InvoiceListFilterPeriod", 0);
    if (period < kPeriodAll || period > kPeriodLastMonth) period = kPeriodAll;
    std::string start, end;
    char storedStart[kShortTextSize], storedEnd[kShortTextSize];
    options.GetString("InvoiceListFilterDateStart", "", storedStart);
    options.GetString("InvoiceListFilterDateEnd", "", storedEnd);
    time_t now = WebPagesNow();
    if ((request.parameters.Find("filterdatestart") != nullptr) && (request.parameters.Find("filterdateend") != nullptr)) {
        start = request.GetParam("filterdatestart");
        end = request.GetParam("filterdateend");
    } else if (period == kPeriodGiven && storedStart[0] && storedEnd[0]) {
        start = storedStart;
        end = storedEnd;
    } else if (period != kPeriodAll) {
        char a[kShortTextSize], b[kShortTextSize];
        PeriodGetTexts(period, a, b, now);
        start = a;
        end = b;
    }
    options.GetString("InvoiceListFilterCustomer", "", stored);
    std::string customer = (request.parameters.Find("filtercustomer") != nullptr) ? request.GetParam("filtercustomer") : stored;
    const char* type = request.GetParam("type");
    if (!*type) type = "recorded";
    bool recurring = strcmp(type, "recurring") == 0;
    bool viewOnly = WebSessionPrivileges(request) == kWebPrivilegeViewOnly;
    bool phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));

    LWebListTable table;
    table.SetSortFromRequest(request, 0, true);
    if (recurring) {
        AddColumns(table, phone ? kPhoneRecurringColumns : kRecurringColumns);
        if (!viewOnly) {
            if (phone) table.AddColumn("", 2, kWebAlignCenter, false, nullptr);
            else AddColumns(table, kRecurringActionColumns);
        }
    } else {
        AddColumns(table, phone ? kPhoneDocumentColumns : kDocumentColumns);
        if (!viewOnly) {
            if (phone) table.AddColumn("", 2, kWebAlignCenter, false, nullptr);
            else AddColumns(table, kDocumentActionColumns);
        }
    }

    WebListPageIncludeScripts(*this);
    Printf("<input name=%s type=hidden value=\"%H\">", "type", type);
    Write("<table border=\"0\" width=\"100%\" cellpadding=\"5\" cellspacing=\"0\"><tr><td>");
    WebWriteSelect(*this, 102, "期間：", kFilterPeriodNames, "onchange=\"doOnChangePeriod();\"",
                   recurring ? 0 : period);
    if (recurring) WebWriteEnableScript(*this, 102, false);
    WebPageSetControlValue(*this, 103, start.c_str());
    WebPageSetControlValue(*this, 104, end.c_str());
    WebWriteDateInput(*this, 103, "開始：", "onchange='doOnChangeDateStart(this);'", !recurring, 15);
    WebWriteDateInput(*this, 104, "終了：", "onchange='doOnChangeDateEnd(this);'", !recurring, 15);
    if (!recurring && period == kPeriodAll) {
        WebWriteEnableScript(*this, 103, false);
        WebWriteEnableScript(*this, 104, false);
        WebWriteDateButtonsEnableScript(*this, "103_datepick", false);
        WebWriteDateButtonsEnableScript(*this, "104_datepick", false);
    }

    LStringListTemplate<char> names;
    CollectCustomerNames(business, names, false);
    std::vector<const char*> choices{"全て"};
    int selected = 0;
    for (uint64_t i = 0; i < names.GetCount(); i++) {
        choices.push_back(names.Get(i));
        if (customer == names.Get(i)) selected = int(i) + 1;
    }
    choices.push_back(nullptr);
    // A customer that is not (or no longer) in the list filters nothing.
    if (selected == 0) customer.clear();
    WebWriteSelect(*this, 105, "取引先：", choices.data(), "onchange='doOnChangeCustomer(this);'", selected);
    WebWriteInlineButton(*this, 106, "更新", "onclick=\"doUpdate();\"");
    if (!viewOnly && !recurring) {
        LStringLongTemplate<char> action;
        action.AppendFormat("invoiceprop?onok=invoicelist&oncancel=invoicelist&type=%U&dialogtype=invoice", type);
        Printf("<form action='%H' method=post><button type=submit class=noprint>%H</button></form>",
               action.GetText(), "新規請求書を追加");
    }
    if (recurring && !phone && !viewOnly)
        Printf("<button type=button class=noprint onclick=\"generateRequest();\">%H</button>",
               "選択した請求書を発行");
    Write("</td></tr></table>");
    Write("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td "
          "height=\"15\">&nbsp;</td></tr></table>");

    LInvoiceListFilter filter;
    filter.period = recurring ? kPeriodAll : period;
    filter.start = DateAtMidnight(start.c_str());
    filter.end = DateAtMidnight(end.c_str());
    filter.customer = customer.c_str();
    bool recordedRows = strcmp(type, "recorded") == 0 || strcmp(type, "all") == 0;
    bool draftRows = strcmp(type, "draft") == 0 || strcmp(type, "all") == 0;
    if (recordedRows) InvoiceListAddDocumentRows(business, "Invoices", table, type, filter, phone, viewOnly);
    if (draftRows) InvoiceListAddDocumentRows(business, "InvoicesDrafts", table, type, filter, phone, viewOnly);
    if (recurring) InvoiceListAddRecurringRows(business, table, type, filter, phone, viewOnly);

    IncludeScriptFile("table.js");
    // Nothing after the table can change the reply: its rows go out as they are written.
    table.sendWhileWriting = true;
    table.Write(*this, 100, false);
    Write("<p>");
}

void WebHandleInvoiceList(LWebRequest& request) {
    LInvoiceListPage page(request);
    page.Process();
}
