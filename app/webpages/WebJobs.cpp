#include "app/webpages/WebJobs.h"

#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "app/records/CustomerBalance.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringGeneration.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringScheduleValues.h"
#include "app/records/WorkingDrafts.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

constexpr unsigned kJobSendTimeoutMs = 9000;
constexpr const char* kPlainHeader =
    "HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache, no-store\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";

// Calls visit(id) for each profile the post lists ("cust" of them, "ref0"…) that exists.
template <typename Visit>
void ForListedProfiles(LRecordTable* table, LWebRequest& request, const char* cust, Visit visit) {
    long n = strtol(cust, nullptr, 10);
    if (n < 0) n = 0;
    if (n > 10000) n = 10000;
    for (long k = 0; k < n; k++) {
        char name[32];
        snprintf(name, sizeof name, "ref%ld", k);
        const char* id = request.GetParam(name, "0");
        if (!WebIsSafeDocumentId(id) || !table->RecordExists(id)) continue;
        if (!visit(id)) return;
    }
}

// True when the listed profiles have more runs due than are made without a question,
// and the post does not carry the user's yes ("confirm=1").
bool RecurringNeedsQuestion(LRecordTable* table, LWebRequest& request, const char* cust, time_t now) {
    if (strcmp(request.GetParam("confirm"), "1") == 0) return false;
    int due = 0;
    ForListedProfiles(table, request, cust, [&](const char* id) {
        LRecord profile;
        if (table->OpenRecord(profile, id)) due += RecurringDueRuns(profile, now, kRecurAskAboveRuns + 1);
        return due <= kRecurAskAboveRuns;
    });
    return due > kRecurAskAboveRuns;
}

// Runs the due periods of the listed profiles; returns how many documents were made,
// or -1 when the catch-up is too long to run without asking.
template <typename Record>
int RunRecurring(LProfile& business, LWebRequest& request, const char* cust, bool invoices) {
    time_t now = RecurringNow();
    LRecordTable* table = invoices ? business.recurringInvoices : business.recurringOrders;
    if (RecurringNeedsQuestion(table, request, cust, now)) return -1;
    int count = 0;
    LPlainTaskMonitor quiet;
    LTaskMonitor& monitor = request.monitor ? *request.monitor : quiet;
    ForListedProfiles(table, request, cust, [&](const char* id) {
        Record profile;
        if (!table->OpenRecord(profile.record, id)) return true;
        for (;;) {
            // A stopping engine does not wait for a long catch-up.
            if (request.monitor && request.monitor->IsStopRequested()) return false;
            // The same step as the windowed run, so the profile's e-mail, fax or print
            // action happens here too; a send waits on the connection's monitor.
            LRecurringRunArguments arguments{&business, &profile, now};
            int result = invoices ? IssueRecurringInvoice(monitor, arguments) : IssueRecurringOrder(monitor, arguments);
            if (result == kRecurStepNothing) break;
            count++;
            // A failed or stopped send keeps its document (an invoice logs the failure);
            // the later periods wait for the next run.
            if (result != kRecurStepMade) break;
        }
        return true;
    });
    return count;
}

// The reply that the list page's script shows as a question (it begins with "?") and
// posts again with "confirm=1" on yes.
void FormatRecurringQuestion(char* message260, const char* kind) {
    message260[0] = '?';
    RecurringCatchUpQuestion(kind, message260 + 1, 259);
}

bool SameCustomer(const LRecord& document, const char* name) {
    char customer[kShortTextSize];
    document.GetString("Customer", "", customer);
    return strcasecmp(customer, name) == 0;
}

// The job handlers share their start: a session, the business, a non-empty "cust".
template <typename Job>
void StartJob(LWebRequest& request, bool changesRecords) {
    if (!WebHandlerLogin(request)) return;
    if (changesRecords) {
        // Running a schedule makes documents: only the page's own POST may ask.
        if (!LWebSubmitAllowed(request) || WebIsViewOnly(request)) {
            WebAnswerNothing(request);
            return;
        }
    }
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LStringLongTemplate<char> cust;
    cust.SetText(request.GetParam("cust"));
    // Nothing asked: an empty reply rather than a dropped connection.
    if (cust.IsEmpty()) {
        WebAnswerNothing(request);
        return;
    }
    Job job(business, cust.GetText(), request);
    job.Run();
}

}  // namespace

void LWebJob::ReplyText(const char* message) {
    request.keepAlive = false;
    LStringLongTemplate<char> reply;
    reply.Append(kPlainHeader);
    reply.Append(" ");
    reply.Append(message);
    LWebSendBytes(request, reply.GetText(), reply.GetLength(), kJobSendTimeoutMs);
}

void LWebRunRecurringInvoicesJob::Run() {
    int count = RunRecurring<LInvoiceRecord>(business, request, cust, true);
    char message[260];
    if (count < 0) FormatRecurringQuestion(message, "定期請求");
    else if (count == 0) snprintf(message, sizeof message, "記録予定の定期請求はありません。");
    else snprintf(message, sizeof message, "%d通の定期請求が作成されました。", count);
    ReplyText(message);
}

void LWebRunRecurringOrdersJob::Run() {
    int count = RunRecurring<LOrderRecord>(business, request, cust, false);
    char message[260];
    if (count < 0) FormatRecurringQuestion(message, "定期注文書");
    else snprintf(message, sizeof message, "%d通の定期注文書が作成されました。", count);
    ReplyText(message);
}

void LWebSearchInvoicesJob::Run() {
    LStringLongTemplate<char> lines;
    for (LRecordTable* table : {business.recordedInvoices, business.draftInvoices}) {
        LRecord invoice;
        LRecordEnumerator* walk = table->EnumerateRecords(invoice);
        for (; invoice.IsBound(); walk->Next(invoice)) {
            if (!SameCustomer(invoice, cust) || DocumentIsWorkingDraft(invoice)) continue;
            char date[kShortTextSize], salesPerson[kShortTextSize], amount[kShortTextSize];
            invoice.GetString("Date", "", date);
            invoice.GetString("SalesPerson", "", salesPerson);
            business.currencyFormat.FormatAmount(invoice.GetInt64("Total", 0), amount, "", false);
            // Values are URL-encoded so that "&" or "=" in them cannot make new pairs.
            lines.AppendFormat(" date=%U&invoice=%U&sp=%U&amount=%U \n", date, invoice.GetId(), salesPerson, amount);
        }
        walk->DeleteThis();
    }
    // A customer without invoices gets no reply text at all.
    if (lines.IsEmpty()) {
        WebAnswerNothing(request);
        return;
    }
    LStringLongTemplate<char> reply;
    reply.Append(kPlainHeader);
    reply.AppendString(lines);
    request.keepAlive = false;
    LWebSendBytes(request, reply.GetText(), reply.GetLength(), kJobSendTimeoutMs);
}

void LWebApplyPaymentJob::Run() {
    LRecordTable payments;
    payments.OpenFolder(business.dataFolder, "Payments");
    LRecord payment;
    char customer[kShortTextSize] = "";
    if (WebIsSafeDocumentId(cust) && payments.OpenRecord(payment, cust)) payment.GetString("Customer", "", customer);
    payment.Close();
    bool known = false;
    if (*customer) {
        LRecordTable customers;
        customers.OpenFolder(business.dataFolder, "Customers");
        known = customers.RecordExists(customer);
    }
    if (known) {
        LPlainTaskMonitor quiet;
        CustomerRecalculateOldestDue(request.monitor ? *request.monitor : quiet, business, customer);
    }
    LStringShortTemplate<char> target;
    const char* returnUrl = request.GetParam("returnurl");
    if (!*returnUrl) returnUrl = request.session.GetValue("returnurl", "paymentlist");
    // Back where the payment was opened from, also when it settled every invoice.
    LWebSafeReturnUrl(returnUrl, "paymentlist", target);
    request.keepAlive = false;
    LWebRedirect(request, target);
}

void WebHandleRunRecurringInvoice(LWebRequest& request) { StartJob<LWebRunRecurringInvoicesJob>(request, true); }
void WebHandleRunRecurringOrder(LWebRequest& request) { StartJob<LWebRunRecurringOrdersJob>(request, true); }
void WebHandleSearchInvoices(LWebRequest& request) { StartJob<LWebSearchInvoicesJob>(request, false); }
void WebHandleApplyPayment(LWebRequest& request) { StartJob<LWebApplyPaymentJob>(request, false); }
