/*
 * Shows the web accounts as a sortable table and holds the administrator check that the other
 * account pages share. Once CheckAccess has passed, Build walks the account records and turns each
 * into a row whose links carry the email address, which is the record's id, to userprop and
 * userdelete. The rows are collected first and written below the button for a new account.
 */
#include "app/webpages/LUserListPage.h"

#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/userslistweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

const LWebListColumnDef kColumns[] = {
    {"有効にする", 10, kWebAlignCenterPlain, false, nullptr}, {"表示名", 71, kWebAlignLeft, true, nullptr},
    {"電子メールアドレス", 18, kWebAlignLeft, true, nullptr}, {"編集", 2, kWebAlignCenter, false, nullptr},
    {"削除", 2, kWebAlignCenter, false, nullptr},             {nullptr, 0, 0, false, nullptr},
};

}  // namespace

// A failed login returns at once, so the redirect to "main" is written only for a user who is
// logged in but is no administrator. The token is exposed only when the check succeeds.
bool WebRequireAdministrator(LWebResponse& page) {
    if (!WebCheckLogin(page)) return false;
    if (WebIsAdministrator(page.request)) {
        WebExposeToken(page);
        return true;
    }
    page.WriteRedirect("main");
    return false;
}

LUserListPage::LUserListPage(LWebRequest& request) : LWebListPage(request, "ユーザー一覧") { AddTopLinks(kTopLinks); }

bool LUserListPage::CheckAccess() { return WebRequireAdministrator(*this); }

void LUserListPage::Build() {
    LWebListTable table;
    table.SetSortFromRequest(request, 0, true);
    table.SetColumns(kColumns);
    LRecordTable accounts;
    WebAccountsOpenTable(accounts);
    LRecord account;
    LRecordEnumerator* walk = accounts.EnumerateRecords(account);
    // Numbers the check boxes "check300", "check301" and so on. They only display the state: a
    // browser does not submit disabled boxes.
    int n = 300;
    // The enumerator binds account to the record at hand, and an unbound account ends the walk, so
    // an empty table gives no rows.
    while (account.IsBound()) {
        char name[kShortTextSize];
        account.GetString("DisplayName", "", name);
        const char* email = account.GetId();
        // An account without a display name is listed under its email address.
        const char* shown = *name ? name : email;
        LWebListRow* row = new LWebListRow;
        row->AddCellWithSortKey(shown, "<input type=checkbox name=\"check%d\" value=\"1\" %s disabled>", n,
                                WebAccountIsEnabled(account) ? "checked" : "");
        row->AddCellWithSortKey(shown, "<a href=\"userprop?id=%U\">%H</a>&nbsp;&nbsp;", email, shown);
        row->AddCellWithSortKey(email, "<a href=\"userprop?id=%U\">%H</a>&nbsp;&nbsp;", email, email);
        row->AddCell("<a href=\"userprop?id=%U\"><img src=\"edit.gif\" height=16 width=16 title=\"%H\" alt=\"%H\" "
                     "border=0></a>",
                     email, "ユーザーを編集", "ユーザーを編集");
        row->AddCell("<a href=\"userdelete?id=%U\"><img src=\"trash.gif\" height=16 width=16 title=\"%H\" alt=\"%H\" "
                     "border=0></a>",
                     email, "ユーザーを削除", "ユーザーを削除");
        table.AddRow(row);
        n++;
        walk->Next(account);
    }
    // The enumerator is held by a plain pointer, so it has to be released by hand; the loop has no
    // earlier exit that would skip this.
    walk->DeleteThis();
    // The address carries no id, which LUserPropPage takes as a new account.
    Printf("<form action='%H' method=post><button type=submit class=noprint>%H</button></form>",
           "userprop?onok=userlist&oncancel=userlist", "新規ユーザーを追加");
    Write("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td "
          "height=\"15\">&nbsp;</td></tr></table>");
    IncludeScriptFile("table.js");
    table.Write(*this, 100, false);
    Write("<p>");
}
