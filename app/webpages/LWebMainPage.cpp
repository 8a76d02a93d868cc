/*
 * Builds the main page from fixed tables: a side picture, a table of tasks and a column of common
 * tasks. The constructor reads the User-Agent to choose between the phone and the desktop layout.
 * CheckAccess then picks the two tables from that choice and the account's privileges, and Process
 * writes them out. Process calls CheckAccess itself before it reads the table pointers, which are
 * null until then. CheckAccess also changes the session: it sets the administrator mark and drops
 * the working drafts.
 */
#include "app/webpages/LWebMainPage.h"

#include "app/webpages/LWebListPage.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebFrame.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr const char* kProductTitle = "Orvanta 請求書作成ソフト";
constexpr const char* kHomePageUrl = "https://orvanta.example/";
constexpr const char* kSupportPageUrl = "https://orvanta.example/support/";

// The two nulls are the icon and the attributes, in the order of the fields of LWebTask, so a
// change of that struct must be matched here.
#define TASK(url, caption, description, image) {url, caption, description, nullptr, nullptr, image}
const LWebTask kInvoices = TASK("invoicelistperiod", "請求書", "新規請求書の作成と既存の請求書の変更", "invoices.jpg");
const LWebTask kQuotes = TASK("quotelistperiod", "見積書", "新規見積書の作成と既存の見積書の変更", "quotes.jpg");
const LWebTask kOrders = TASK("orderlistperiod", "注文書", "新規注文書の作成と既存の注文書の変更", "orders.jpg");
const LWebTask kPayments = TASK("paymentlistperiod", "入金", "入金記録を表示", "payments.jpg");
const LWebTask kItems = TASK("itemlist", "品目", "新規品目の作成と既存の品目の変更", "items.jpg");
const LWebTask kCustomers = TASK("customerlist", "取引先", "新規取引先の作成と既存の取引先の変更", "customer.jpg");
const LWebTask kReports = TASK("reports", "報告書", "報告書を表示", "reports.jpg");
const LWebTask kUsers = TASK("userlist", "ユーザー", "新規ユーザーの作成と既存ユーザーの変更", "users.jpg");
#undef TASK
// Its null url is what stops the loop in Process, so each task table has to close with this entry.
const LWebTask kEnd = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const LWebTask kPhoneTasks[] = {kInvoices, kPayments, kCustomers, kItems, kQuotes, kOrders, kEnd};
// Differs from kUserTasks only by the entry for the user list.
const LWebTask kAdministratorTasks[] = {kInvoices, kQuotes, kOrders, kPayments, kItems, kCustomers, kReports, kUsers, kEnd};
const LWebTask kUserTasks[] = {kInvoices, kQuotes, kOrders, kPayments, kItems, kCustomers, kReports, kEnd};

// The common tasks end at a null caption, not at a null url as the task tables do.
const LWebCommonTask kShortCommonTasks[] = {
    {"creditnotelistperiod", "貸方票を表示"},
    {"chooseprofile?onok=main&oncancel=main", "会社を選択"},
    {"changepassword?onok=main&oncancel=main", "パスワードを変更"},
    {nullptr, nullptr},
};
const LWebCommonTask kFullCommonTasks[] = {
    {"invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice", "新規請求書を作成"},
    {"quoteprop?onok=quotelist&oncancel=quotelist&dialogtype=quote", "新規見積書を作成"},
    {"orderprop?onok=orderlist&oncancel=orderlist&dialogtype=order", "新規注文書を作成"},
    {"paymentprop?onok=paymentlist&oncancel=paymentlist", "入金処理"},
    {"creditnotelistperiod", "貸方票を表示"},
    {"itemprop?onok=itemlist&oncancel=itemlist", "新規品目を追加"},
    {"customerprop?onok=customerlist&oncancel=customerlist", "新規取引先を追加"},
    {"chooseprofile?onok=main&oncancel=main", "会社を選択"},
    {"changepassword?onok=main&oncancel=main", "パスワードを変更"},
    {nullptr, nullptr},
};

const LWebTopLink kTopLinks[] = {
    {"logoff", "ログオフ", false}, {"help/index.html", "ヘルプ", true}, {nullptr, nullptr, false}};

}  // namespace

// The phone flag has to be set here, because CheckAccess chooses the tables by it and Process the
// markup.
LWebMainPage::LWebMainPage(LWebRequest& request) : LWebPage(request, "") {
    phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    AddTopLinks(kTopLinks);
    sideImage = "side_image.jpg";
}

bool LWebMainPage::CheckAccess() {
    if (!WebCheckLogin(*this)) return false;
    // Only a checked session may change its values or lose its drafts.
    LRecord account;
    bool found = WebSessionOpenUserRecord(request, account);
    // Written on every showing, as "1" or "0", so a mark from an earlier showing does not outlive
    // a change of the account. An account record that cannot be opened gives "0".
    request.session.SetValue("administrator", found && account.GetInt("Administrator", 0) == 1 ? "1" : "0");
    // Leaving an editor for the main page drops its unsaved copy.
    WebDiscardAllWorkingDrafts(request);
    int privileges = found ? account.GetInt("Priviligies", 0) : 0;
    // On a phone the privileges play no part: every account gets the same two tables.
    if (phone) {
        tasks = kPhoneTasks;
        commonTasks = kShortCommonTasks;
    } else {
        // Two separate choices: a view-only account gets the user's tasks, but the short list
        // without the links that create records. Both go by the "Priviligies" value, while the
        // session's mark above comes from the "Administrator" value.
        tasks = privileges == kWebPrivilegeAdministrator ? kAdministratorTasks : kUserTasks;
        commonTasks = privileges == kWebPrivilegeViewOnly ? kShortCommonTasks : kFullCommonTasks;
    }
    WebExposeToken(*this);
    return true;
}

// Flush stands outside the condition, so it also runs when CheckAccess refuses and no page is
// written here.
void LWebMainPage::Process() {
    if (CheckAccess()) {
        WriteHead();
        bool imageWritten = false;
        if (phone) {
            Write("<div align=center style='padding-bottom:3; border-bottom: #bbbbbb 1px solid;'>");
        } else {
            Write("<div class=centerwrapper><table class=maintable border=0><tr>");
            // An empty sideImage leaves the picture cell out, and the task cell then takes 60% of
            // the width instead of 40%.
            if (*sideImage) {
                Printf("<td class=mainimage><img name=swap alt='' src='%H'></td>", sideImage);
                imageWritten = true;
            }
            Printf("<td class=maintasks style='width:%d%%'>", imageWritten ? 40 : 60);
        }
        if (tasks && tasks->url) {
            Write("<table class=tasktable border=0>");
            for (const LWebTask* task = tasks; task->url; task++) {
                Write("<tr class=taskrow>");
                // The picture spans two rows, the one with the link and the one with the
                // description that follows it.
                if (task->image) Printf("<td rowspan=2><img src='%H' alt=''></td>", task->image);
                Printf("<td class=tasklink><a href='%H' %s>%H</a>", task->url, task->attributes ? task->attributes : "",
                       task->caption);
                if (!phone && task->icon) Printf("&nbsp;&nbsp;<img src='%H' alt=''>", task->icon);
                // The description is HTML and goes out through %s, unlike the caption, so its text
                // must already be valid markup.
                Printf("</td></tr><tr><td>%s</td></tr>", task->description);
            }
            Write("</table></div>");
        }
        Write(phone ? "</div><div style='padding-top:9;'>"
                    : "</td><td class=mainseperator></td><td class=commontasks><div style='float:right'>");
        if (commonTasks && commonTasks->caption) {
            Write("<div class=commonheader>作業項目:</div>");
            for (const LWebCommonTask* task = commonTasks; task->caption; task++)
                Printf("<a href='%H'>%H</a><br>", task->url, task->caption);
        }
        LStringLongTemplate<char> help;
        LWebHelpLinkUrl("help/index.html", help);
        Printf("<br><a href='%H' target=help>ヘルプ</a><br>", help.GetText());
        Printf("<a href='%H' target=help>%Hのホームページ</a><br>", kHomePageUrl, kProductTitle);
        Printf("<a href='%H' target=help>%Hのテクニカルサポート</a><br>", kSupportPageUrl, kProductTitle);
        Write(phone ? "</div>" : "<p><br></div></td></tr></table>");
        WriteScripts();
        LWebEndHtml(*this);
    }
    Flush();
}
