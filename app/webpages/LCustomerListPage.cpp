/*
 * Lists the customers of the session's business as a sortable table, with fewer columns for phones
 * and no adding or deleting for view-only accounts. Build makes one pass over the "Customers"
 * folder, turns each record into a row and writes the table after the walk has ended. The cells of
 * a row must be added in the order of the column definitions chosen for the device, because they
 * are matched by position only.
 */
#include "app/webpages/LCustomerListPage.h"

#include <cstdio>
#include <initializer_list>

#include "app/records/DamagedListMark.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/customerslistweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// Build adds its cells in this order; a column inserted here needs its cell at the same place
// there, and the numeric column numbers adjusted.
const LWebListColumnDef kDesktopColumns[] = {
    {"取引先", 17, kWebAlignLeft, true, nullptr},         {"残高", 12, kWebAlignRight, true, nullptr},
    {"支払い期日", 14, kWebAlignCenter, true, nullptr},   {"直近の請求書", 14, kWebAlignCenter, true, nullptr},
    {"営業担当者", 16, kWebAlignLeft, true, nullptr},     {"グループ", 16, kWebAlignLeft, true, nullptr},
    {"明細書", 2, kWebAlignCenter, false, nullptr},       {"編集", 2, kWebAlignCenter, false, nullptr},
    {nullptr, 0, 0, false, nullptr},
};
const LWebListColumnDef kPhoneColumns[] = {
    {"取引先", 45, kWebAlignLeft, true, nullptr},
    {"残高", 12, kWebAlignRight, true, nullptr},
    {"支払い期日", 25, kWebAlignCenter, true, nullptr},
    {nullptr, 0, 0, false, nullptr},
};

}  // namespace

LCustomerListPage::LCustomerListPage(LWebRequest& request) : LWebListPage(request, "取引先一覧") {
    AddTopLinks(kTopLinks);
}

void LCustomerListPage::Build() {
    request.session.SetValue("id", "");
    bool viewOnly = WebSessionPrivileges(request) == kWebPrivilegeViewOnly;
    bool phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    LProfile profile;
    WebOpenSessionBusiness(request, profile);

    LWebListTable table;
    table.SetSortFromRequest(request, 0, true);
    table.SetColumns(phone ? kPhoneColumns : kDesktopColumns);
    // The delete column is appended last, which is why its icon is also the last cell added to a
    // row.
    if (!viewOnly) table.AddColumn(phone ? "" : "削除", 2, kWebAlignCenter, false, nullptr);

    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    while (customer.IsBound()) {
        LWebNumericListRow* row = new LWebNumericListRow;
        // Counted from 0, these are the balance, the due date and the latest invoice. Phone rows
        // have only the first two, plus the delete icon's column when deleting is allowed.
        for (int column : {1, 2, 3}) row->AddNumericColumn(column);
        const char* id = customer.GetId();
        row->AddCellWithSortKey(id, "<a href=\"customerprop?id=%U\">%H</a>&nbsp;&nbsp;", id, id);
        char money[kShortTextSize], text[kShortTextSize];
        int64_t balance = 0;
        bool damaged = ListedAmount(profile, customer, "Balance", " ", money, balance);
        snprintf(text, sizeof text, "%lld", (long long)balance);
        // The sort key is the plain integer balance, not the formatted money text. A damaged
        // balance gets an empty key, so no made-up amount takes part in the sorting.
        row->AddCellWithSortKey(damaged ? "" : text, "%H", money);
        customer.GetString("OldestDue", "", text);
        row->AddCell("%H", text);
        if (!phone) {
            customer.GetString("LastInvoice", "", text);
            row->AddCell("%H", text);
            customer.GetString("SalesPerson", "", text);
            row->AddCell("%H", text);
            customer.GetString("Group", "デフォルト", text);
            row->AddCell("%H", text);
            LStringLongTemplate<char> query;
            query.AppendFormat("id=%U", id);
            // Set before the icon cells, whose calls carry no customer of their own.
            snprintf(row->query, sizeof row->query, "%s", query.GetText());
            row->AddIconLinkCell("customstatement", "create_invoice.gif", "明細書");
            row->AddIconLinkCell("customerprop", "edit.gif", "取引先を編集");
        } else {
            LStringLongTemplate<char> query;
            query.AppendFormat("id=%U", id);
            // Phone rows have no statement or edit icon, but the delete icon below still needs the
            // customer's id.
            snprintf(row->query, sizeof row->query, "%s", query.GetText());
        }
        if (!viewOnly) row->AddIconLinkCell("customerdelete", "trash.gif", "取引先を削除する");
        table.AddRow(row);
        // The walk refills the same record object, so the id is fetched anew in each pass and the
        // loop ends once nothing is bound.
        walk->Next(customer);
    }
    walk->DeleteThis();

    // The onok and oncancel parameters bring the browser back to this list from the editor,
    // whether the new customer is saved or dropped.
    if (!viewOnly)
        Printf("<form action='%H' method=post><button type=submit class=noprint>%H</button></form>",
               "customerprop?onok=customerlist&oncancel=customerlist", "新規取引先を追加");
    Write("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td "
          "height=\"15\">&nbsp;</td></tr></table>");
    IncludeScriptFile("table.js");
    table.Write(*this, 100, false);
    Write("<p>");
}
