#include "app/webpages/LPaymentListPage.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const LDocumentListKind kPaymentListKind = {kWebListPayments,          "paymentlist", "paymentlistperiodchange",
                                            "paymentlistdatechange",   "paymentlistcustomerchange", ""};

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/paymentslistweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

const LWebListColumnDef kColumns[] = {
    {"ID", 10, kWebAlignLeft, true, nullptr},        {"日付", 10, kWebAlignLeft, true, nullptr},
    {"取引先", 14, kWebAlignLeft, true, nullptr},    {"入金方法", 12, kWebAlignLeft, true, nullptr},
    {"金額", 10, kWebAlignLeft, true, nullptr},      {"請求書", 12, kWebAlignLeft, true, nullptr},
    {"PDF 領収書", 8, kWebAlignCenter, false, nullptr}, {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kActionColumns[] = {
    {"編集", 8, kWebAlignCenter, false, nullptr},
    {"削除", 8, kWebAlignCenter, false, nullptr},
    {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kPhoneColumns[] = {
    {"日付", 25, kWebAlignLeft, true, nullptr},
    {"取引先", 45, kWebAlignLeft, true, nullptr},
    {"金額", 12, kWebAlignRight, true, nullptr},
    {nullptr, 0, 0, false, nullptr},
};

void AddAmountCell(LProfile& business, LWebListRow& row, const LRecord& payment) {
    char key[32], money[kShortTextSize];
    int64_t amount = payment.GetInt64("Amount", 0);
    business.currencyFormat.FormatAmount(amount, money, " ", false);
    snprintf(key, sizeof key, "%lld", static_cast<long long>(amount));
    row.AddCellWithSortKey(key, "%H", money);
}

// The invoices the payment is applied to; the link opens the first of them (the whole
// list names no invoice).
void AddInvoicesCell(LProfile& business, LWebListRow& row, LRecord& payment) {
    LStringLongTemplate<char> ids;
    PaymentListInvoiceNumbers(business, payment, ids);
    if (ids.IsEmpty()) {
        row.AddCell("");
        return;
    }
    LCommaTokenizer first;
    first.BeginFromString(ids);
    LStringLongTemplate<char> url;
    DocumentListAppendUrl(url, {"invoiceprop?type=recorded&id=", first.IsEnd() ? "" : first.GetField(),
                                "&oldrate=false&&oncancel=paymentlist"});
    row.AddCellWithSortKey(ids.GetText(), "<a href=\"%H\">%H</a>", url.GetText(), ids.GetText());
}

}  // namespace

void LPaymentListPage::AddRows(LProfile& business, LWebListTable& list, const LDocumentListFilter& filter,
                               const char* anyCase, bool phone, bool viewOnly) {
    LRecordTable payments;
    payments.OpenFolder(business.dataFolder, "Payments");
    LRecord payment;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    char date[kShortTextSize], customer[kShortTextSize], text[kShortTextSize], key[kShortTextSize];
    LStringLongTemplate<char> url;
    for (; walk && payment.IsBound(); walk->Next(payment)) {
        if (!PaymentListRowPasses(payment, false, filter.customer, filter)) continue;
        payment.GetString("Customer", "", customer);
        if (anyCase[0] && strcasecmp(customer, anyCase) != 0) continue;
        payment.GetString("Date", "", date);
        const char* id = payment.GetId();

        LWebNumericListRow* row = new LWebNumericListRow;
        DocumentListDateKey(date, key);
        if (phone) {
            row->AddNumericColumn(0);
            row->AddNumericColumn(2);
            row->AddTextCell(key, date);
            DocumentListLowerKey(customer, key);
            row->AddTextCell(key, customer);
            AddAmountCell(business, *row, payment);
        } else {
            row->AddNumericColumn(0);
            row->AddNumericColumn(1);
            row->AddNumericColumn(4);
            row->AddTextCell(id, id);
            row->AddTextCell(key, date);
            DocumentListLowerKey(customer, key);
            row->AddTextCell(key, customer);
            payment.GetString("PaymentMethod", "", text);
            row->AddTextCell(text, text);
            AddAmountCell(business, *row, payment);
            AddInvoicesCell(business, *row, payment);
            url.Empty();
            DocumentListAppendUrl(url, {"receiptsaveaspdf?id=", id});
            row->AddIconLinkCell(url.GetText(), "pdf.gif", "領収書を保存");
            if (!viewOnly) {
                url.Empty();
                DocumentListAppendUrl(url, {"paymentprop?oncancel=paymentlist&onok=paymentlist&id=", id});
                row->AddIconLinkCell(url.GetText(), "edit.gif", "編集");
            }
        }
        if (!viewOnly) {
            url.Empty();
            DocumentListAppendUrl(url, {"paymentdelete?&id=", id});
            row->AddIconLinkCell(url.GetText(), "trash.gif", "入金を削除");
        }
        list.AddRow(row);
    }
    if (walk) walk->DeleteThis();
}

LPaymentListPage::LPaymentListPage(LWebRequest& webRequest) : LWebDocumentListPage(webRequest, "入金一覧") {
    AddTopLinks(kTopLinks);
    DocumentListAppendScript(*this, kPaymentListKind);
}

void LPaymentListPage::Build() {
    LProfile business;
    LDocumentListFilterText filterText;
    LWebListTable table;
    LDocumentListRequest asked = DocumentListBegin(request, business, kWebListPayments, filterText, table);
    bool viewOnly = asked.viewOnly, phone = asked.phone;
    // "customer" names the customer however it is written; it also chooses the bar's entry.
    LStringShortTemplate<char> anyCase(request.GetParam("customer"));
    if (!anyCase.IsEmpty()) filterText.customer = anyCase.GetText();
    if (phone) {
        DocumentListAddColumns(table, kPhoneColumns);
        if (!viewOnly) table.AddColumn("", 8, kWebAlignCenter, false, nullptr);
    } else {
        DocumentListAddColumns(table, kColumns);
        if (!viewOnly) DocumentListAddColumns(table, kActionColumns);
    }
    DocumentListWriteFilterBar(*this, business, "", filterText, false);
    if (!viewOnly) DocumentListWriteNewButton(*this, "paymentprop?onok=paymentlist&oncancel=paymentlist", "入金処理");
    DocumentListEndFilterBar(*this);

    LDocumentListFilter filter = DocumentListRowFilter(filterText);
    AddRows(business, table, filter, anyCase.GetText(), phone, viewOnly);
    DocumentListWriteTable(*this, table);
}

void WebHandlePaymentList(LWebRequest& request) {
    LPaymentListPage page(request);
    page.Process();
}
