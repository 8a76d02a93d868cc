/*
 * Binds each request path to the function that answers it and to the access level checked for it.
 * WebRegisterUrlTable walks the two path tables; AccessOf finds the level for the main table by
 * looking through the open paths, then the page paths, and falls back to the level for request
 * handlers. Most handlers defined here only build a page object and process it, while logon,
 * log-off and the deletion of a customer have steps of their own. A new path therefore needs a
 * table entry and, if it shows a page, a line in kPagePaths too.
 */
#include "app/webpages/WebUrlTable.h"

#include <cstring>

#include "app/records/LProfile.h"
#include "app/webpages/LChooseProfilePage.h"
#include "app/webpages/LCreditNoteListPage.h"
#include "app/webpages/LCreditNoteListPeriodPage.h"
#include "app/webpages/LCreditNotePropPage.h"
#include "app/webpages/LCustomStatementPage.h"
#include "app/webpages/LCustomerListPage.h"
#include "app/webpages/LCustomerPropPage.h"
#include "app/webpages/LInvoiceListPage.h"
#include "app/webpages/LInvoiceListPeriodPage.h"
#include "app/webpages/LInvoiceLogPage.h"
#include "app/webpages/LInvoicePayPage.h"
#include "app/webpages/LInvoicePrintViewPage.h"
#include "app/webpages/LInvoicePropPage.h"
#include "app/webpages/LInvoiceSchedulePage.h"
#include "app/webpages/LItemListPage.h"
#include "app/webpages/LItemPropPage.h"
#include "app/webpages/LLogonPage.h"
#include "app/webpages/LOrderListPage.h"
#include "app/webpages/LOrderListPeriodPage.h"
#include "app/webpages/LOrderPrintViewPage.h"
#include "app/webpages/LOrderPropPage.h"
#include "app/webpages/LOrderSchedulePage.h"
#include "app/webpages/LPaymentListPage.h"
#include "app/webpages/LPaymentListPeriodPage.h"
#include "app/webpages/LPaymentPropPage.h"
#include "app/webpages/LQuoteListPage.h"
#include "app/webpages/LQuoteListPeriodPage.h"
#include "app/webpages/LQuotePrintViewPage.h"
#include "app/webpages/LQuotePropPage.h"
#include "app/webpages/LReportPeriodPage.h"
#include "app/webpages/LReportsPage.h"
#include "app/webpages/LShipLabelInstructionsPage.h"
#include "app/webpages/LUserListPage.h"
#include "app/webpages/LUserPropPage.h"
#include "app/webpages/LWebMainPage.h"
#include "app/webpages/WebAjaxHandlers.h"
#include "app/webpages/WebDownloads.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebJobs.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebLiveTotals.h"
#include "app/webpages/WebRecordHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "app/webpages/WebRecordEmailInfo.h"
#include "framework/core/LLog.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAssets.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebLogonPages.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSession.h"

// Declared extern because a const array at namespace scope would otherwise be local to its own
// source file. The bound is unknown here, so LWebInstallAssetTable is given only a pointer and no
// count.
extern const LWebAsset kWebPagesAssets[];

namespace {

// Page needs a constructor that takes the request and a Process method. The object lives on the
// stack for this one request, so nothing kept in it reaches the next one.
template <typename Page>
void RunPage(LWebRequest& request) {
    Page page(request);
    page.Process();
}

// One path and its handler. The access level is not stored here but worked out at registration, so
// adding an entry never opens it by itself.
struct UrlEntry {
    const char* path;
    LWebHandler handler;
};

// The whole table in its order.
const UrlEntry kUrlTable[] = {
    {"", WebHandleMain},
    {"logon", WebHandleLogon},
    {"logoff", WebHandleLogoff},
    {"main", WebHandleMain},
    {"quotelist", WebHandleQuoteList},
    {"quoteprop", WebHandleQuoteProp},
    {"quoteprintview", WebHandleQuotePrintView},
    {"quotedelete", WebHandleQuoteDelete},
    {"quoteco", WebHandleQuoteCo},
    {"orderlist", WebHandleOrderList},
    {"orderprop", WebHandleOrderProp},
    {"orderprintview", WebHandleOrderPrintView},
    {"orderdelete", WebHandleOrderDelete},
    {"orderci", WebHandleOrderCi},
    {"quoteci", WebHandleQuoteCi},
    {"invoicelist", WebHandleInvoiceList},
    {"invoiceprintview", WebHandleInvoicePrintView},
    {"creditnotelist", WebHandleCreditNoteList},
    {"invoiceprop", WebHandleInvoiceProp},
    {"invoicelog", WebHandleInvoiceLog},
    {"creditnoteprop", WebHandleCreditNoteProp},
    {"orderschedule", WebHandleOrderSchedule},
    {"orderschedulesave", WebHandleOrderScheduleSave},
    {"invoiceschedule", WebHandleInvoiceSchedule},
    {"invoiceschedulesave", WebHandleInvoiceScheduleSave},
    {"invoicedelete", WebHandleInvoiceDelete},
    {"creditnotedelete", WebHandleCreditNoteDelete},
    {"invoiceitemssave", WebHandleInvoiceItemsSave},
    {"invoiceapplypayment", WebHandleInvoiceApplyPayment},
    {"packingslipsaveaspdf", WebHandlePackingSlipSaveAsPdf},
    {"shiplabelsaveaspdf", WebHandleShipLabelSaveAsPdf},
    {"receiptsaveaspdf", WebHandleReceiptSaveAsPdf},
    {"shiplabelinstructions", WebHandleShipLabelInstructions},
    {"quoteitemssave", WebHandleQuoteItemsSave},
    {"orderitemssave", WebHandleOrderItemsSave},
    {"creditnoteitemssave", WebHandleCreditNoteItemsSave},
    {"recordemailinfo", WebHandleRecordEmailInfo},
    {"userlist", WebHandleUserList},
    {"userprop", WebHandleUserProp},
    {"userdelete", WebHandleUserDelete},
    {"itemlist", WebHandleItemList},
    {"itemprop", WebHandleItemProp},
    {"itemdelete", WebHandleItemDelete},
    {"customerlist", WebHandleCustomerList},
    {"customerprop", WebHandleCustomerProp},
    {"customstatement", WebHandleCustomStatement},
    {"customerdelete", WebHandleCustomerDelete},
    {"cbitemselchange", WebHandleCbItemSelChange},
    {"cbcustselchange", WebHandleCbCustSelChange},
    {"cbuseselchange", WebHandleCbUseSelChange},
    {"getreportitemcount", WebHandleGetReportItemCount},
    {"pdltaxselchange", WebHandlePdlTaxSelChange},
    {"runrecurringinvoice", WebHandleRunRecurringInvoice},
    {"runrecurringorder", WebHandleRunRecurringOrder},
    {"searchinvoices", WebHandleSearchInvoices},
    {"applypayment", WebHandleApplyPayment},
    {"reports", WebHandleReports},
    {"generatereport", WebHandleGenerateReport},
    {"reportperiod", WebHandleReportPeriod},
    {"cbrpselchange", WebHandleCbRpSelChange},
    {"paymentlist", WebHandlePaymentList},
    {"paymentprop", WebHandlePaymentProp},
    {"paymentdelete", WebHandlePaymentDelete},
    {"paymentdeletefi", WebHandlePaymentDeleteFi},
    {"chooseprofile", WebHandleChooseProfile},
    {"getCustomerBalance", WebHandleGetCustomerBalance},
    {"getInvoiceInfo", WebHandleGetInvoiceInfo},
    {"getInvoiceDueInfo", WebHandleGetInvoiceDueInfo},
    {"orderlistperiod", WebHandleOrderListPeriod},
    {"invoicelistperiod", WebHandleInvoiceListPeriod},
    {"quotelistperiod", WebHandleQuoteListPeriod},
    {"paymentlistperiod", WebHandlePaymentListPeriod},
    {"creditnotelistperiod", WebHandleCreditNoteListPeriod},
    {"prdselchange", WebHandlePrdSelChange},
    {"invoicelistperiodchange", WebHandleInvoiceListPeriodChange},
    {"quotelistperiodchange", WebHandleQuoteListPeriodChange},
    {"orderlistperiodchange", WebHandleOrderListPeriodChange},
    {"paymentlistperiodchange", WebHandlePaymentListPeriodChange},
    {"creditnotelistperiodchange", WebHandleCreditNoteListPeriodChange},
    {"invoicelistdatechange", WebHandleInvoiceListDateChange},
    {"quotelistdatechange", WebHandleQuoteListDateChange},
    {"orderlistdatechange", WebHandleOrderListDateChange},
    {"paymentlistdatechange", WebHandlePaymentListDateChange},
    {"creditnotelistdatechange", WebHandleCreditNoteListDateChange},
    {"invoicelistcustomerchange", WebHandleInvoiceListCustomerChange},
    {"quotelistcustomerchange", WebHandleQuoteListCustomerChange},
    {"orderlistcustomerchange", WebHandleOrderListCustomerChange},
    {"paymentlistcustomerchange", WebHandlePaymentListCustomerChange},
    {"creditnotelistcustomerchange", WebHandleCreditNoteListCustomerChange},
    {"reportredirect", WebHandleReportRedirect},
    {"generatereportperiod", WebHandleGenerateReportPeriod},
    {"generateStatement", WebHandleGenerateStatement},
    {"generatepdf", WebHandleGeneratePdf},
    {"generatelog", WebHandleGenerateLog},
    {"ratechanged", WebHandleRateChanged},
    {"invoicepay", WebHandleInvoicePay},
    {"getallcustomers", WebHandleGetAllCustomers},
    {"invoiceprintlog", WebHandleInvoicePrintLog},
    {"recordemailfromlist", WebHandleRecordEmailFromList},
};

// Paths beside the table: the invoice pictures of the print view, served from the
// session's business.
const UrlEntry kPictureUrls[] = {
    {"invoicelogo", WebHandleInvoiceLogo},
    {"invoicestamp", WebHandleInvoiceStamp},
};

// Every path but these needs the full check of a chosen, allowed business: a path
// added to the table is closed until it is named here.
struct OpenPath {
    const char* path;
    // Handed to the registry unchanged, in place of the level AccessOf would otherwise work out.
    int access;
};
// Choosing a business has its own level, because the full check asks for a business already chosen
// and the page that chooses one could then not be reached.
const OpenPath kOpenPaths[] = {
    {"logon", kWebAccessOpen},
    {"logoff", kWebAccessOpen},
    {"chooseprofile", kWebAccessAccount},
};

// The entries that build a page; every other entry is a request handler, which answers a
// request without a session with the session-expired page (a page script asking for
// live totals cannot show the logon page).
const char* const kPagePaths[] = {
    "",           "main",           "quotelist",         "quoteprop",         "quoteprintview",
    "orderlist",  "orderprop",      "orderprintview",    "invoicelist",       "invoiceprintview",
    "creditnotelist", "invoiceprop", "invoicelog",       "creditnoteprop",    "orderschedule",
    "orderschedulesave", "invoiceschedule", "invoiceschedulesave", "shiplabelinstructions", "recordemailinfo",
    "userlist",   "userprop",       "itemlist",          "itemprop",          "customerlist",
    "customerprop", "customstatement", "reports",        "reportperiod",      "paymentlist",
    "paymentprop", "orderlistperiod", "invoicelistperiod", "quotelistperiod", "paymentlistperiod",
    "creditnotelistperiod", "reportredirect", "invoicepay",
};

// Gives the access level of a path by exact, case-sensitive comparison; the first match wins, so
// an open path would stay open even if it were also listed as a page. For example, "logon" gives
// kWebAccessOpen, "itemlist" gives kWebAccessBusiness, and "itemdelete", found in neither list,
// gives kWebAccessBusinessRequest.
int AccessOf(const char* path) {
    for (const OpenPath& open : kOpenPaths)
        if (strcmp(open.path, path) == 0) return open.access;
    for (const char* page : kPagePaths)
        if (strcmp(page, path) == 0) return kWebAccessBusiness;
    // A page left out of kPagePaths still needs a business; what changes is how a request without
    // a session is answered.
    return kWebAccessBusinessRequest;
}

}  // namespace

// Answers both the empty path and "main", which are two entries of the table.
void WebHandleMain(LWebRequest& request) { RunPage<LWebMainPage>(request); }

// Sends a user who is already signed in onwards and shows the logon page to everyone else. The
// order matters: WebSessionSignedIn decides which of the two happens and may also fill in the
// reason that the page then shows.
void WebHandleLogon(LWebRequest& request) {
    // A stale cookie of a deleted or disabled account is logged off here, not sent on;
    // one kept for a refused folder is told why.
    LStringLongTemplate<char> refused;
    if (WebSessionSignedIn(request, refused)) {
        LStringShortTemplate<char> target;
        // The onok parameter comes from the request, so it is passed through LWebSafeReturnUrl and
        // only the resulting target is used for the redirect.
        LWebSafeReturnUrl(request.GetParam("onok"), "main", target);
        LWebRedirect(request, target);
        return;
    }
    LLogonPage page(request);
    // The reason has to be given to the page before Process, which produces the answer.
    if (!refused.IsEmpty()) page.ShowSessionFolderRefused(refused);
    page.Process();
}

void WebHandleLogoff(LWebRequest& request) {
    // The user name is read before the log-off page runs, so the log line does not depend on what
    // that page does to the session.
    LLogFormat("Webユーザー「%s」はログアウトしました。", request.session.GetValue("user"));
    RunPage<LWebLogoffPage>(request);
}

void WebHandleShipLabelInstructions(LWebRequest& request) { RunPage<LShipLabelInstructionsPage>(request); }
void WebHandleUserList(LWebRequest& request) { RunPage<LUserListPage>(request); }
void WebHandleUserProp(LWebRequest& request) { RunPage<LUserPropPage>(request); }
void WebHandleCustomerList(LWebRequest& request) { RunPage<LCustomerListPage>(request); }
void WebHandleItemList(LWebRequest& request) { RunPage<LItemListPage>(request); }
void WebHandleItemProp(LWebRequest& request) { RunPage<LItemPropPage>(request); }
void WebHandleCustomerProp(LWebRequest& request) { RunPage<LCustomerPropPage>(request); }
void WebHandleChooseProfile(LWebRequest& request) { RunPage<LChooseProfilePage>(request); }

// Deletes a customer in stages, each of which may answer the request and end the handler: page
// access, view-only accounts, a missing record, then the question. Only a request that passes all
// four reaches DeleteRecord, so a new check belongs above that call and must return once it has
// written its answer.
void WebHandleCustomerDelete(LWebRequest& request) {
    {
        // This page object is made only for its access check. The inner block ends its life before
        // the handler goes on, because a successful deletion builds another customer list page for
        // the same request.
        LCustomerListPage check(request);
        if (!check.CheckAccess()) {
            check.Flush();
            return;
        }
    }
    // Comes before the business is opened, so an account that may only read learns nothing about
    // whether the customer exists.
    if (WebRefuseViewOnly(request)) {
        WebWriteViewOnlyRefusal(request);
        return;
    }
    LProfile profile;
    // The folder used below comes from the business of the session, not from a request parameter,
    // so the id can only name a customer of that business.
    WebOpenSessionBusiness(request, profile);
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    // Belongs to the request and not to the record, so it can still be used after customer.Close()
    // below.
    const char* id = request.GetParam("id");
    LRecord customer;
    // A customer's name is its id whatever characters it holds: the store escapes it.
    bool found = *id && customers.OpenRecord(customer, id);
    // Covers an empty id as well as one that cannot be opened; the empty id is never passed to the
    // store.
    if (!found) {
        WebWriteMissingRecord(request);
        return;
    }
    // A missing Balance counts as 0. A balance of 1 or more brings a question that names the
    // customer and mentions the unpaid amount; 0 or a negative balance brings the ordinary
    // deletion question.
    if (customer.GetInt64("Balance", 0) >= 1) {
        LStringLongTemplate<char> question;
        question.AppendFormat("%sには未払金があります。この取引先を削除します。よろしいですか？", id);
        // A true result ends the handler with nothing deleted; false lets it go on to the
        // deletion. The ordinary question below follows the same rule.
        if (WebConfirm(request, "customerdelete", "customerlist", question.GetText(), "")) return;
    } else if (WebConfirmDelete(request, "customerdelete", "customerlist", "")) {
        return;
    }
    // The record was opened only to read its balance and is closed before the store is told to
    // delete it.
    customer.Close();
    customers.DeleteRecord(id);
    // The list is produced as the answer to this same request, without a redirect, and so is read
    // after the deletion.
    RunPage<LCustomerListPage>(request);
}

// Registers every path of both tables. The access level is fixed at this moment, so a later change
// to the lists above takes effect only when registration runs again.
void WebRegisterUrlTable() {
    // Set together with the paths, so that working drafts are dropped when a session ends.
    LWebSessionSetEndHook(WebDropEndedSessionWorkingDrafts);
    for (const UrlEntry& entry : kUrlTable) LWebRegisterHandler(entry.path, entry.handler, true, AccessOf(entry.path));
    // The pictures are given their level directly and do not pass through AccessOf. They are parts
    // of a page, so they get the level of request handlers, not that of pages.
    for (const UrlEntry& entry : kPictureUrls)
        LWebRegisterHandler(entry.path, entry.handler, true, kWebAccessBusinessRequest);
}

// Passes on the result of LWebInstallAssetTable, so the caller has to check it.
bool WebInstallPageAssets(const char* folder) { return LWebInstallAssetTable(folder, kWebPagesAssets); }
