/*
 * Issues the documents that recurring invoice and order profiles owe by now and carries out each
 * profile's "RecurAction". RunDueRecurringInvoice handles one invoice profile: record-only runs go
 * in batches, the rest one task at a time through IssueRecurringInvoice.
 * GenerateDueRecurringOrders walks the order profiles and calls IssueRecurringOrder for each due
 * period. The loops hold no date of their own: they ask the profile for its next run again after
 * every step, so they end only because generating or skipping a period moves that profile object's
 * schedule on.
 */
#include "app/records/RecurringRuns.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/records/CountryDefaults.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MailedDocumentNames.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/RecordsUserSettings.h"
#include "app/records/RecurringGeneration.h"
#include "app/records/RecurringOutput.h"
#include "app/records/RecurringSchedule.h"
#include "framework/core/LDate.h"

namespace {
// Runs made as one batch at most; a catch-up longer than this takes several.
constexpr size_t kRecurBatchMost = 500;

struct LCustomerContact {
    char email[kShortTextSize] = {};
    char fax[kShortTextSize] = {};
};

// Leaves both fields as empty strings when the profile has no customer or the customer's record
// can't be opened.
void ReadCustomerContact(LProfile& profile, const char* customerId, LCustomerContact& out) {
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    if (!customerId[0] || !customers.OpenRecord(customer, customerId)) return;
    customer.GetString("Email", "", out.email);
    customer.GetString("Fax", "", out.fax);
}

int ReadPaperSize(LProfile& profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    return GetPaperSize(options);
}

// The attachment name of the document, as the windows and the browser name it, unless
// the user turned special PDF file names off.
void AttachmentName(LProfile& profile, LMailedKind kind, const char* number, char* out) {
    out[0] = 0;
    char setting[kShortTextSize];
    // The default "1" means the special names are on until the user stores a value starting with
    // "0"; with them off, out stays empty.
    RecordsUserSettingGet("Settings", "UseSpecialPDFFileNames", "1", setting);
    if (setting[0] == '0') return;
    MailedDocumentAttachmentName(profile.dataFolder, kind, number, out);
}

void SetLastInvoice(LProfile& profile, const char* customerId, const char* number) {
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    if (!customerId[0] || !customers.RecordExists(customerId)) return;
    customers.UpdateRecordWith(customerId, [&](LRecord& customer) {
        customer.SetString("LastInvoice", number);
        return true;
    });
}

// The e-mail or fax of the document; the sender's result.
int Send(LTaskMonitor& monitor, LProfile& profile, bool order, int action, const char* number,
         const LCustomerContact& contact) {
    LRecurringOutput& output = RecurringGetOutput();
    LRecurringSendRequest request;
    request.profile = &profile;
    request.order = order;
    request.number = number;
    request.paperSize = ReadPaperSize(profile);
    // The callers pass only kRecurFax or kRecurEmail, so whatever is not a fax is an e-mail from
    // here on.
    if (action == kRecurFax) {
        request.address = contact.fax;
        return output.FaxSend(monitor, request);
    }
    request.address = contact.email;
    LStringLongTemplate<char> subject;
    LStringLongTemplate<char> body;
    // ComposeEmail gets the request half filled: profile, document, paper size and address must be
    // set by now, while subject and body are what it produces.
    output.ComposeEmail(request, subject, body);
    char attachment[kShortTextSize];
    AttachmentName(profile, order ? LMailedKind::Order : LMailedKind::Invoice, number, attachment);
    request.subject = subject.GetText();
    request.body = body.GetText();
    request.attachmentName = attachment;
    return output.EmailSend(monitor, request);
}

bool PrintDocument(LProfile& profile, bool order, const char* number) {
    LRecurringSendRequest request;
    request.profile = &profile;
    request.order = order;
    request.number = number;
    request.paperSize = ReadPaperSize(profile);
    return RecurringGetOutput().Print(request);
}
}  // namespace

bool LRecurringProgressTask::Execute() {
    // Only a stop asked for before the start is caught here; once Run begins, the work receives
    // this task as its monitor and has to look for itself.
    if (IsStopRequested()) return false;
    return Run();
}

bool LCreateRecurringInvoicesTask::Run() {
    if (!arguments || !arguments->profile || !arguments->recurring) return false;
    result = IssueRecurringInvoice(*this, *arguments);
    // True says that the step ran, not that an invoice was made; that is told by result.
    return true;
}

bool LCreateRecurringOrdersTask::Run() {
    if (!arguments || !arguments->profile || !arguments->recurring) return false;
    result = IssueRecurringOrder(*this, *arguments);
    return true;
}

bool LGenerateRecurringOrdersTask::Run() {
    if (!profile) return false;
    result = GenerateDueRecurringOrders(*this, *profile);
    return true;
}

int RunDueRecurringInvoice(LTaskMonitor& monitor, LProfile& profile, LDocumentRecord& recurring) {
    // Read once, so a long catch-up measures every period against the same moment.
    time_t now = RecurringNow();
    int count = 0;
    int action = recurring.record.GetInt("RecurAction", kRecurRecordOnly);
    // An action code outside the enum counts as record only, as it does in the switch of
    // IssueRecurringInvoice.
    bool recordOnly = action != kRecurPrint && action != kRecurEmail && action != kRecurFax;
    // Several runs that only record are made as one batch; each printed or sent copy
    // keeps its own step, since a failed send ends the run.
    while (recordOnly && RecurringDueRuns(recurring.record, now, 2) >= 2) {
        if (monitor.IsStopRequested()) return count;
        monitor.SetStatusText(LCreateRecurringInvoicesTask::kTitle, 0);
        std::vector<std::string> numbers;
        // With 501 runs due, a full batch makes 500; the one left fails the test for two and falls
        // to the single steps below.
        bool made = CreateDueInvoicesFromRecurring(profile, recurring, now, kRecurBatchMost, numbers);
        // The numbers are worked through before made is looked at, so invoices the batch did
        // record are charged and counted even when it reports failure.
        for (const std::string& number : numbers) {
            LInvoiceRecord invoice;
            if (ProfileFindInvoice(profile, invoice, number.c_str())) RecordRecurringCharge(profile, invoice);
        }
        count += int(numbers.size());
        if (!numbers.empty()) {
            char customer[kShortTextSize];
            recurring.record.GetString("Customer", "", customer);
            SetLastInvoice(profile, customer, numbers.back().c_str());
        }
        // A claim that could not be saved waits for the next start: no run may follow.
        if (!made) return count;
    }
    // Takes the printed and sent runs, and a last single record-only one. A profile that never
    // runs gives kRecurNever, which now can't reach.
    while (now >= InvoiceGetNextRecurrence(recurring)) {
        LRecurringRunArguments arguments{&profile, &recurring, now};
        // A new task for each period starts with kRecurStepNotCompleted. If Execute refuses
        // because of a stop, that value remains and the loop ends without counting.
        LCreateRecurringInvoicesTask task(monitor, &arguments);
        task.SetStatusText(LCreateRecurringInvoicesTask::kTitle, 0);
        task.Execute();
        if (task.result == kRecurStepMade) {
            count++;
            continue;
        }
        // The invoice exists although its sending failed, so it counts; the periods after it stay
        // due for a later start.
        if (task.result == kRecurStepSendFailed) count++;
        break;
    }
    return count;
}

int IssueRecurringInvoice(LTaskMonitor& monitor, const LRecurringRunArguments& arguments) {
    LProfile& profile = *arguments.profile;
    LDocumentRecord& recurring = *arguments.recurring;
    char number[kShortTextSize];
    // Without a new invoice there is nothing to charge, send or log.
    if (!CreateInvoiceFromRecurring(profile, recurring, number, arguments.now)) return kRecurStepNothing;
    {
        LInvoiceRecord invoice;
        // The charge comes before the action, and a send that fails afterwards does not undo it.
        // The block releases the invoice record before the action starts.
        if (ProfileFindInvoice(profile, invoice, number)) RecordRecurringCharge(profile, invoice);
    }
    int action = recurring.record.GetInt("RecurAction", kRecurRecordOnly);
    char customer[kShortTextSize];
    recurring.record.GetString("Customer", "", customer);
    LCustomerContact contact;
    ReadCustomerContact(profile, customer, contact);
    LRecurringOutput& output = RecurringGetOutput();
    // Stays 0 for print and record only, so those end as kRecurStepMade.
    int sent = 0;
    switch (action) {
    case kRecurFax:
        sent = Send(monitor, profile, false, action, number, contact);
        output.LogFaxed(profile, recurring, sent == 0, contact.fax);
        break;
    case kRecurEmail:
        sent = Send(monitor, profile, false, action, number, contact);
        output.LogEmailed(profile, recurring, sent == 0, contact.email);
        break;
    case kRecurPrint:
        output.LogPrinted(profile, recurring, PrintDocument(profile, false, number));
        break;
    default:
        SetLastInvoice(profile, customer, number);
        break;
    }
    // A send the user stopped also returns kRecurStepMade, since the invoice is recorded; it is
    // merely logged as not sent. Only kWaitTimeout brings the message and ends the profile's run.
    if (sent != kWaitTimeout) return kRecurStepMade;
    char text[kShortTextSize * 2];
    snprintf(text, sizeof text, "定期請求のコピーは記録されました：請求書 %s\n（記録済み）請求書一覧をご覧ください。", number);
    output.ShowMessage("電子メールの送信に失敗しました", text, "OK", true);
    return kRecurStepSendFailed;
}

int IssueRecurringOrder(LTaskMonitor& monitor, const LRecurringRunArguments& arguments) {
    LProfile& profile = *arguments.profile;
    LDocumentRecord& recurring = *arguments.recurring;
    char number[kShortTextSize];
    // kRecurStepNothing is 3, outside the sender's results 0 to 2, so the caller can tell "no
    // order" from a failed send.
    if (!CreateOrderFromRecurring(profile, recurring, number, arguments.now)) return kRecurStepNothing;
    int action = recurring.record.GetInt("RecurAction", kRecurRecordOnly);
    if (action == kRecurFax || action == kRecurEmail) {
        char customer[kShortTextSize];
        recurring.record.GetString("Customer", "", customer);
        LCustomerContact contact;
        ReadCustomerContact(profile, customer, contact);
        return Send(monitor, profile, true, action, number, contact);
    }
    if (action == kRecurPrint) PrintDocument(profile, true, number);
    return 0;
}

int GenerateDueRecurringOrders(LTaskMonitor& monitor, LProfile& profile) {
    monitor.SetStatusText("定期注文書を発行", 0);
    monitor.SetStatusText("お待ちください...", 1);
    if (!profile.recurringOrders) return 2;
    time_t now = RecurringNow();
    int count = 0;
    LOrderRecord recurring;
    // The enumerator binds the record to the first profile, and an unbound record marks the end.
    // It has to be released by hand with DeleteThis on every way out of this function.
    LRecordEnumerator* walk = profile.recurringOrders->EnumerateRecords(recurring.record);
    for (; recurring.record.IsBound(); walk->Next(recurring.record)) {
        if (monitor.IsStopRequested()) {
            walk->DeleteThis();
            return 1;
        }
        while (now >= OrderGetNextRecurrence(recurring)) {
            // For a profile made from an order of 15 March whose first run is also 15 March, that
            // period is skipped without an order; a monthly schedule then goes on with 15 April.
            if (RecurringOrderParentMatchesNextRun(profile, recurring)) {
                // The order the profile was made from already covers this date.
                char date[kShortTextSize];
                LDateToText(OrderGetNextRecurrence(recurring), date);
                // A skip that fails must leave the loop: the next run would still be the parent's
                // date and the same test would match for ever.
                if (!RecurringSkipPeriod(profile, recurring, true, date, now)) break;
                continue;
            }
            LRecurringRunArguments arguments{&profile, &recurring, now};
            int result = IssueRecurringOrder(monitor, arguments);
            // The stop came while sending, so the order is already recorded; the walk still ends
            // at once and no summary appears.
            if (result == kWaitStopped) {
                walk->DeleteThis();
                return 1;
            }
            // Ends this profile only; the walk goes on with the next one.
            if (result == kRecurStepNothing) break;
            if (result == kWaitReady) count++;
        }
    }
    walk->DeleteThis();
    char text[kShortTextSize];
    snprintf(text, sizeof text, "%d通の注文書を作成しました。", count);
    RecurringGetOutput().ShowMessage("結果", text, "続行", false);
    return count == 0 ? 2 : 0;
}

bool RecurringOrderParentMatchesNextRun(LProfile& profile, LDocumentRecord& recurring) {
    char parent[kShortTextSize];
    recurring.record.GetString("RecurParentOrder", "", parent);
    // Without a parent, or when the parent can't be opened below, the answer is false and the run
    // is issued as usual.
    if (!parent[0] || !profile.recordedOrders) return false;
    LRecord order;
    if (!profile.recordedOrders->OpenRecord(order, parent)) return false;
    time_t next = OrderGetNextRecurrence(recurring);
    // kRecurNever is no real date and must not reach the conversion to text.
    if (next == kRecurNever) return false;
    char nextDate[kShortTextSize];
    char orderDate[kShortTextSize];
    // The next run is a local midnight, while a date read from text has its own time of day.
    // Turning it into text and back sends both dates through the same parser, so equal days give
    // equal values.
    LDateToText(next, nextDate);
    order.GetString("Date", "", orderDate);
    if (!orderDate[0]) return false;
    time_t a = 0;
    time_t b = 0;
    LDateFromText(a, orderDate);
    LDateFromText(b, nextDate);
    return a == b;
}
