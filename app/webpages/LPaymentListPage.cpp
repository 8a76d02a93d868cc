/*
 * Builds the payment list by walking the business's payment table and turning each payment that
 * passes the filter into a row. The shared document list page drives it through the kind structure
 * at the end, which supplies the columns, the row maker and the hook that lets the request choose
 * the customer. Rows have a wide and a phone layout, and the cells must be added in the order of
 * the matching column table. Accounts that may only view get neither the edit nor the delete
 * cells.
 */
#include "app/webpages/LPaymentListPage.h"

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

// An empty entry ends the table. The columns marked for editors have cells only when the account
// is not view-only, so a change to either must be made in AddPaymentRows too.
const LDocumentListColumn kColumns[] = {
    ListLeft("ID", 10), ListLeft("日付", 10), ListLeft("取引先", 14), ListLeft("入金方法", 12), ListLeft("金額", 10),
    ListLeft("請求書", 12), ListIcon("PDF 領収書", kListColumnEveryone, 8), ListIcon("編集", kListColumnEditors, 8),
    ListIcon("削除", kListColumnEditors, 8), {}};
const LDocumentListColumn kPhoneColumns[] = {ListLeft("日付", 25), ListLeft("取引先", 45), ListRight("金額", 12),
                                             ListIcon("", kListColumnEditors, 8), {}};

// The invoices the payment is applied to; the link opens the first of them (the whole
// list names no invoice).
void AddInvoicesCell(LProfile& business, LWebListRow& row, LRecord& payment) {
    // For the list "12,15" the cell shows both numbers and sorts by that text, while the link
    // opens invoice 12. A payment without invoices still gets an empty cell, or the later cells
    // would move one column to the left.
    LStringLongTemplate<char> ids;
    PaymentGetInvoiceNumbers(payment, ids, business);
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

// The payments that pass the filter, their rows made here (makeRow is not used). The
// request's "customer", when given, must equal the payment's customer ignoring case.
void AddPaymentRows(LDocumentListRowsRequest& asked, const char* tableName, bool drafts,
                    LDocumentListRowMaker makeRow) {
    LProfile& business = asked.business;
    const LDocumentListFilter& filter = asked.filter;
    bool phone = asked.phone, viewOnly = asked.viewOnly;
    // This test comes on top of the bar's filter, so a payment has to pass both. With no
    // "customer" in the request it is skipped.
    LStringShortTemplate<char> anyCase(asked.request.GetParam("customer"));
    LRecordTable payments;
    payments.OpenFolder(business.dataFolder, tableName);
    LRecord payment;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    char date[kShortTextSize], customer[kShortTextSize], key[kShortTextSize];
    LStringLongTemplate<char> url;
    // One record object is bound to each payment in turn, so what a row needs is read before the
    // next step. A table that gives no enumerator yields no rows.
    for (; walk && payment.IsBound(); walk->Next(payment)) {
        if (!PaymentListRowPasses(payment, false, filter.customer, filter)) continue;
        payment.GetString("Customer", "", customer);
        if (!anyCase.IsEmpty() && strcasecmp(customer, anyCase.GetText()) != 0) continue;
        payment.GetString("Date", "", date);
        const char* id = payment.GetId();

        // The row is made only after the filters, so a skipped payment allocates nothing. It is
        // not deleted here but passed to the table at the end of the loop.
        LWebNumericListRow* row = new LWebNumericListRow;
        // The key is what the date column sorts by; the cell shows the date as stored.
        DocumentListDateKey(date, key);
        if (phone) {
            // Column numbers count from zero within the layout in use: on the phone 0 is the date
            // and 2 the amount, in the wide table 0 is the number, 1 the date and 4 the amount.
            // Moving a column means changing these too.
            row->AddNumericColumn(0);
            row->AddNumericColumn(2);
            row->AddTextCell(key, date);
            DocumentListAddCustomerCell(*row, customer);
            DocumentListAddAmountCell(*row, business, payment, "Amount", " ");
        } else {
            row->AddNumericColumn(0);
            row->AddNumericColumn(1);
            row->AddNumericColumn(4);
            row->AddTextCell(id, id);
            row->AddTextCell(key, date);
            DocumentListAddCustomerCell(*row, customer);
            DocumentListAddValueCell(*row, payment, "PaymentMethod");
            DocumentListAddAmountCell(*row, business, payment, "Amount", " ");
            AddInvoicesCell(business, *row, payment);
            // The buffer is shared by the links of a row and text is appended to it, so it is
            // emptied before each one; otherwise a link would begin with the address before it.
            url.Empty();
            DocumentListAppendUrl(url, {"receiptsaveaspdf?id=", id});
            row->AddIconLinkCell(url.GetText(), "pdf.gif", "領収書を保存");
            if (!viewOnly) {
                url.Empty();
                DocumentListAppendUrl(url, {"paymentprop?oncancel=paymentlist&onok=paymentlist&id=", id});
                row->AddIconLinkCell(url.GetText(), "edit.gif", "編集");
            }
        }
        // The delete cell belongs to both layouts and is the last column in each.
        if (!viewOnly) {
            url.Empty();
            DocumentListAppendUrl(url, {"paymentdelete?&id=", id});
            row->AddIconLinkCell(url.GetText(), "trash.gif", "入金を削除");
        }
        asked.table.AddRow(row);
    }
    if (walk) walk->DeleteThis();
}

// The customer named by "customer" also chooses the bar's entry.
void ChooseAnyCaseCustomer(LWebRequest& request, LDocumentListFilterText& filter) {
    // Without a "customer" in the request the bar keeps the choice it already had.
    LStringShortTemplate<char> anyCase(request.GetParam("customer"));
    if (!anyCase.IsEmpty()) filter.customer = anyCase.GetText();
}

}  // namespace

// Entries are matched by position, so the null ones hold the places of options this list does not
// use.
const LDocumentListPageKind kPaymentListPageKind = {
    "入金一覧", "help/paymentslistweb.html", {kWebListPayments, "payment", ""}, "Payments",
    nullptr, 0, {-1, -1}, "paymentprop?onok=paymentlist&oncancel=paymentlist", "入金処理", nullptr,
    kColumns, kPhoneColumns, nullptr, nullptr, AddPaymentRows, nullptr, nullptr, ChooseAnyCaseCustomer};

void WebHandlePaymentList(LWebRequest& request) { WebProcessDocumentList(request, kPaymentListPageKind); }
