/*
 * Sends the mail that goes out on a schedule: follow-ups of quotes, customer statements and
 * overdue invoices. The thread repeats RunAutomatedRound, which visits the shared folder's own
 * business and then the folders under MultiBus; for each, RunBusiness does the quotes first and
 * the statements after. The dates of the last sends are stored in the quote and in the Company
 * record and decide whether a later round sends again. RunCreateStatements is a run of its own
 * that can also print, ask for addresses and show results. The loops check for a stop between
 * items.
 */
#include "app/output/AutomatedEmail.h"

#include <dirent.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/output/CustomerStatementEmail.h"
#include "app/output/DocumentOutput.h"
#include "app/output/DocumentSendActions.h"
#include "app/output/LDocumentOutputHost.h"
#include "app/records/CountryDefaults.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringSchedule.h"
#include "app/render/StatementRef.h"
#include "framework/core/LDate.h"
#include "framework/core/LSettings.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/core/LLog.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// Atomic, so the clock can be set while the mail thread reads it. Null means the system time.
std::atomic<LAutomationClock> g_clock{nullptr};

// Without a monitor there is nobody to ask for a stop, so null reads as not stopped.
bool Stopped(LTaskMonitor* monitor) { return monitor && monitor->IsStopRequested(); }

// Copies the ids out first, so the callers' loops can mail and update records without an
// enumerator open. The result is empty when the table cannot be enumerated.
std::vector<std::string> RecordIds(const LRecordTable& table) {
    std::vector<std::string> ids;
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    if (!walk) return ids;
    // The walk binds record to one entry after another; an unbound record marks the end.
    for (; record.IsBound(); walk->Next(record)) ids.push_back(record.GetId());
    walk->DeleteThis();
    return ids;
}

// AutomationDayAfter reads this text back in a later round, so the two must agree on the date
// format.
void Today(char* out260) { LDateToText(AutomationNow(), out260); }

// The customer's "Email", "" when it has none.
void CustomerEmail(const LRecordTable& customers, const char* name, char* out260) {
    // Cleared first, so an empty name or a customer that does not open also leaves an empty
    // address.
    out260[0] = 0;
    LRecord customer;
    if (*name && customers.OpenRecord(customer, name)) customer.GetString("Email", "", out260);
}

// Goes through the customers twice: the first pass picks those whose statements can be drawn
// ahead, the second reads each address again and mails.
void SendStatements(LProfile& business, LTaskMonitor* monitor) {
    LRecordTable misc, customers;
    misc.OpenFolder(business.dataFolder, "Misc");
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord options;
    misc.OpenRecord(options, "Options");
    int paperSize = GetPaperSize(options);
    if (Stopped(monitor)) return;
    std::vector<std::string> ids = RecordIds(customers), mailed;
    for (const std::string& name : ids) {
        char email[260];
        CustomerEmail(customers, name.c_str(), email);
        if (LEmailIsValidAddressList(email)) mailed.push_back(name);
    }
    // Drawn ahead while the earlier ones go out.
    std::unique_ptr<StatementMailAhead> ahead;
    // A single statement gains nothing from being drawn ahead. The list is moved away here, which
    // is why the loop below goes over ids.
    if (mailed.size() > 1) ahead = std::make_unique<StatementMailAhead>(business, std::move(mailed), paperSize);
    for (const std::string& name : ids) {
        if (Stopped(monitor)) return;
        char email[260];
        CustomerEmail(customers, name.c_str(), email);
        if (!*email) continue;
        StatementRef ref;
        ref.business = &business;
        ref.customer = name.c_str();
        ref.sortByDate = true;
        ref.ascending = true;
        LPlainTaskMonitor plain;
        char message[260];
        // The send needs a monitor by reference, so a plain local one serves when the caller
        // passed none.
        LTaskMonitor& sending = monitor ? *monitor : plain;
        char drawn[4096];
        // Points into drawn when the statement was drawn ahead and is null otherwise, so the
        // buffer has to last until the send returns.
        const char* rendered = ahead && ahead->Take(name.c_str(), drawn) ? drawn : nullptr;
        // 0 is success. A failure is logged and the next customer still gets a turn.
        if (EmailCustomerStatement(business, name.c_str(), email, paperSize, sending, &ref, message, rendered) != 0)
            LLogFormatError("automatic statement of %s: %s", name.c_str(), message);
    }
}

// A recorded invoice is sent again when it is past due and something is still owed.
bool WantsReinvoice(LProfile& business, const char* id, time_t now) {
    LInvoiceRecord invoice;
    if (!business.recordedInvoices->OpenRecord(invoice.record, id)) return false;
    if (invoice.IsDraft()) return false;
    // Ids that begin with RCR are measured by their next recurrence, the others by their due date.
    time_t due = strncmp(id, "RCR", 3) == 0 ? InvoiceGetNextRecurrence(invoice) : InvoiceGetDueDate(invoice.record, now);
    // 0 means no date, and at the due moment itself the invoice is not late yet.
    if (due == 0 || now <= due) return false;
    // With a Total of 10000 and 4000 paid, 6000 is owed. The payment status is asked as well, so
    // an invoice that counts as paid is left alone even if the sums differ.
    int64_t owed = invoice.record.GetInt64("Total", 0) - DocumentGetAmountPaid(business, id);
    return owed > 0 && InvoiceGetPaymentStatus(invoice, business) != kPaymentPaid;
}

void SendReinvoices(LProfile& business, LTaskMonitor* monitor) {
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    time_t now = AutomationNow();
    for (const std::string& id : RecordIds(*business.recordedInvoices)) {
        if (Stopped(monitor)) return;
        char customer[260] = "", email[260];
        {
            // Goes out of scope before WantsReinvoice opens the same invoice again.
            LRecord invoice;
            if (!business.recordedInvoices->OpenRecord(invoice, id.c_str())) continue;
            invoice.GetString("Customer", "", customer);
        }
        CustomerEmail(customers, customer, email);
        // The address is tested first, so the amounts are worked out only for invoices that have
        // somewhere to go.
        if (!*email || !WantsReinvoice(business, id.c_str(), now)) continue;
        char error[260] = "";
        if (!EmailInvoice(&business, id.c_str(), email, true, false, false, nullptr, error))
            LLogFormatError("automatic re-invoice %s: %s", id.c_str(), error);
    }
}

// misc must be the open Misc folder of the same business, since the Company record is read from it
// and written back to it.
void RunBusiness(LProfile& business, LRecordTable& misc, LTaskMonitor* monitor) {
    RunQuoteFollowUps(business, monitor);
    if (Stopped(monitor)) return;
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    RunAutomatedStatements(business, company, monitor);
    // RunAutomatedStatements changes company in memory only; the new date lasts because it is
    // written here.
    if (company.IsDirty() && !misc.WriteRecord(company))
        LLogFormatError("automatic statements: %s could not be saved", business.dataFolder);
}

}  // namespace

void AutomationSetClock(LAutomationClock clock) { g_clock = clock; }

time_t AutomationNow() {
    // Loaded once, so the null test and the call see the same clock even if it is changed in
    // between.
    LAutomationClock clock = g_clock.load();
    return clock ? clock() : time(nullptr);
}

// Gives local midnight of the day that many days after date, or 0 when date is null or does not
// read as year, month and day. Callers test whether now is before the result, so 0 acts like a day
// long past.
time_t AutomationDayAfter(const char* date, long days) {
    int year = 0, month = 0, day = 0;
    if (!date || sscanf(date, "%d-%d-%d", &year, &month, &day) != 3) return 0;
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    // The day may run past the end of the month, as mktime carries it over: 30 January plus 5 days
    // is day 35, which becomes 4 February.
    fields.tm_mday = int(day + days);
    // Lets mktime find out whether summer time applies, so the result is midnight on both sides of
    // a change.
    fields.tm_isdst = -1;
    time_t t = mktime(&fields);
    return t == time_t(-1) ? 0 : t;
}

// Mails a follow-up for the quotes that are still inside their expiry and have waited long enough
// since the last one, and returns how many went out. It does nothing unless the Quote settings
// turn it on.
int RunQuoteFollowUps(LProfile& business, LTaskMonitor* monitor) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord settings;
    if (!misc.OpenRecord(settings, "Quote") || !settings.GetBool("AutomatedFollowUp", 0)) return 0;
    long duration = settings.GetInt("AutomatedDuration", 0), expiry = settings.GetInt("AutomatedExpiry", 0);
    LStringLongTemplate<char> message;
    settings.GetLongString("AutomatedMessage", "", message);
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    const LRecordTable* quotes = business.recordedQuotes;
    time_t now = AutomationNow();
    int sent = 0;
    for (const std::string& id : RecordIds(*quotes)) {
        // Leaves the loop and not the function, so the mails already sent are still counted.
        if (Stopped(monitor)) break;
        char date[260], last[260], customer[260], email[260];
        {
            LRecord quote;
            if (!quotes->OpenRecord(quote, id.c_str())) continue;
            quote.GetString("Date", "", date);
            quote.GetString("LastAutomatedEmail", "", last);
            quote.GetString("Customer", "", customer);
        }
        // A quote dated 1 March with an expiry of 30 is followed up until midnight at the start of
        // 31 March. A date that cannot be read gives 0 and the quote is skipped.
        if (!(now < AutomationDayAfter(date, expiry))) continue;
        // A quote without an earlier follow-up does not wait. With a duration of 7 and a last mail
        // on the 10th, the next may go from the start of the 17th.
        if (*last && now < AutomationDayAfter(last, duration)) continue;
        CustomerEmail(customers, customer, email);
        if (!*email) continue;
        char error[260] = "";
        bool ok = EmailQuoteWithText(&business, id.c_str(), email, true, false, false, nullptr, &message, error);
        // Text in error counts as a failure even if the call returned true. The date is then not
        // set, so the quote stays eligible in the next round.
        if (!ok || *error) {
            LLogFormatError("automatic follow-up of quote %s: %s", id.c_str(), error);
            continue;
        }
        char today[260];
        Today(today);
        // Stored only after the mail went out, and through the table by id, because the record
        // read above is already gone.
        quotes->UpdateRecordWith(id.c_str(), [&](LRecord& quote) {
            quote.SetString("LastAutomatedEmail", today);
            return true;
        });
        sent++;
    }
    return sent;
}

// Type 0 mails statements, 1 mails overdue invoices and 2 does both. The caller has to write
// company afterwards.
void RunAutomatedStatements(LProfile& business, LRecord& company, LTaskMonitor* monitor) {
    if (!company.GetBool("AutomatedStatement", 0)) return;
    long duration = company.GetInt("AutomatedStatementDuration", 30);
    int type = company.GetInt("AutomatedStatementType", 0);
    char last[260];
    company.GetString("LastAutoStatement", "", last);
    // An empty date, as before the first run, does not hold the run back.
    if (*last && AutomationNow() < AutomationDayAfter(last, duration)) return;
    if (type == 0 || type == 2) SendStatements(business, monitor);
    if ((type == 1 || type == 2) && !Stopped(monitor)) SendReinvoices(business, monitor);
    // A stopped run leaves the date as it was, so the next round starts it again from the
    // beginning. Single sends that failed were only logged and do not keep the date from being
    // set.
    if (Stopped(monitor)) return;
    char today[260];
    Today(today);
    company.SetString("LastAutoStatement", today);
}

void RunAutomatedRound(const char* sharedFolder, LTaskMonitor* monitor) {
    // The sends of this round wait on the round's monitor, so a stop ends a stalled one.
    LSendMonitorScope scope(monitor);
    {
        // The enclosing block closes this business before the ones under MultiBus are opened.
        LProfile business;
        SelectBusiness(business, sharedFolder);
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        RunBusiness(business, misc, monitor);
    }
    std::string multi = std::string(sharedFolder) + "/MultiBus";
    DIR* dir = opendir(multi.c_str());
    // Without a MultiBus folder there is just the one business, and the round is done.
    if (!dir) return;
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // Skips hidden entries, the folder's own . and .. among them, and names that begin with
        // __MACOSX, which macOS archives leave behind.
        if (name[0] == '.' || strncmp(name, "__MACOSX", 8) == 0) continue;
        names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names) {
        if (Stopped(monitor)) return;
        std::string folder = multi + "/" + name;
        char company[260];
        BusinessGetCompanyName(folder.c_str(), company);
        LRecordTable misc;
        misc.OpenFolder(folder.c_str(), "Misc");
        LRecord record;
        // Leaves out folders whose Company record sets IsCurrency. A folder without that record
        // still takes part.
        if (misc.OpenRecord(record, "Company") && record.GetBool("IsCurrency", 0)) continue;
        LProfile business;
        SelectBusiness(business, folder.c_str());
        RunBusiness(business, misc, monitor);
    }
}

void LAutomatedEmailThread::Run() {
    while (!IsStopRequested()) {
        // The thread is the round's monitor, so a stop request reaches the loops and the sends
        // inside.
        RunAutomatedRound(sharedFolder.empty() ? LSharedFolderPathCached() : sharedFolder.c_str(), this);
        // Sleep ends early (true) when the stop is requested.
        if (Sleep(waitMs)) return;
    }
}

namespace {


// Due by the option: a positive balance (2 or more), else an oldest due date passed.
bool StatementDue(const LRecord& customer, int option, time_t now) {
    if (option >= 2) return customer.GetInt64("Balance", 0) > 0;
    char oldest[260];
    customer.GetString("OldestDue", "", oldest);
    if (!*oldest) return false;
    time_t due = 0;
    // The oldest due date counts to its last second: with 31 March the statement is due from
    // 23:59:59 that day. Text that leaves due at 0 makes the customer not due.
    LDateTimeFromText(due, oldest, "23:59:59");
    return due != 0 && now >= due;
}

}  // namespace

// Mails or prints a statement for each customer that is due, as args asks. Returns 1 when stopped,
// in which case LastAutoStatement is not touched, and 0 otherwise. monitor and args->business must
// not be null.
int RunCreateStatements(LTaskMonitor* monitor, CreateStatementsArgs* args) {
    LProfile& business = *args->business;
    LWindow* owner = args->owner ? *args->owner : nullptr;
    // Without an owner window there is no host, so the run asks nothing and shows no boxes.
    LDocumentOutputHost* host = owner ? DocumentOutputGetHost() : nullptr;
    LRecordTable misc, customers;
    misc.OpenFolder(business.dataFolder, "Misc");
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord company, options;
    misc.OpenRecord(company, "Company");
    misc.OpenRecord(options, "Options");
    int option = company.GetInt("AutoStatementOption", 1);
    int paperSize = GetPaperSize(options);
    monitor->SetStatusText("明細書を作成", 0);
    monitor->SetStatusText("検索しています...", 1);
    time_t now = AutomationNow();
    unsigned long sent = 0, printed = 0;
    bool anyDue = false;
    std::vector<std::string> ids = RecordIds(customers);
    std::unique_ptr<StatementMailAhead> ahead;
    if (args->email) {
        // The customers mailed without a question; their statements are drawn ahead
        // while the earlier ones go out.
        std::vector<std::string> mailed;
        // Uses the same StatementDue test, option and now as the main loop, so what is drawn ahead
        // matches what is mailed there.
        for (const std::string& name : ids) {
            LRecord customer;
            char email[260];
            if (!customers.OpenRecord(customer, name.c_str()) || !StatementDue(customer, option, now)) continue;
            customer.GetString("Email", "", email);
            if (LEmailIsValidAddressList(email)) mailed.push_back(name);
        }
        if (mailed.size() > 1) ahead = std::make_unique<StatementMailAhead>(business, std::move(mailed), paperSize);
    }
    for (const std::string& name : ids) {
        if (monitor->IsStopRequested()) return 1;
        LRecord customer;
        if (!customers.OpenRecord(customer, name.c_str()) || !StatementDue(customer, option, now)) continue;
        // Set before the address is looked at, so a customer skipped for want of one does not lead
        // to the message that nothing was due.
        anyDue = true;
        monitor->SetStatusText(name.c_str(), 1);
        StatementRef ref;
        ref.business = &business;
        ref.customer = name.c_str();
        ref.sortByDate = true;
        ref.ascending = true;
        char email[260], message[260] = "";
        customer.GetString("Email", "", email);
        // Closed before the update below writes to the same record and before a send that may take
        // long.
        customer.Close();
        bool valid = LEmailIsValidAddressList(email);
        // With both email and print asked for, customers with a valid address are mailed and the
        // others printed. With email alone, an invalid address leads to the question below.
        bool mail = args->email && (valid || !args->print);
        if (mail && !valid) {
            // Only an address the user gives now: without a window the customer is skipped.
            bool save = true;
            char label[260];
            SendSaveLabel("取引先メールとして保存： ", name.c_str(), 259, "取引先メールとして保存", label);
            LStringLongTemplate<char> ignored;
            if (!host || !host->PromptAddress(owner, email, &save, &ignored, label)) continue;
            // Keeps the typed address for later runs if the user left saving on and the customer
            // still exists.
            if (save && customers.RecordExists(name.c_str()))
                customers.UpdateRecordWith(name.c_str(), [&](LRecord& record) {
                    record.SetString("Email", email);
                    return true;
                });
        }
        if (mail) {
            char drawn[4096];
            const char* rendered = ahead && ahead->Take(name.c_str(), drawn) ? drawn : nullptr;
            if (EmailCustomerStatement(business, name.c_str(), email, paperSize, *monitor, &ref, message, rendered) == 0)
                sent++;
            else LLogText(message);
        } else if (args->print) {
            if (PrintStatement(&business, owner, &ref)) printed++;
        }
        monitor->SetStatusText("検索しています...", 1);
    }
    if (!anyDue && host) host->ShowMessage(owner, "自動明細書", "印刷または電子メール送信する明細書がありません。");
    char today[260];
    // Uses the moment the run began, so a run that passes midnight is stored under its first day.
    LDateToText(now, today);
    // Makes sure there is a Company record for the update below to change.
    if (!misc.RecordExists("Company")) {
        LRecord made;
        misc.OpenOrCreateRecord(made, "Company");
        misc.WriteRecord(made);
    }
    misc.UpdateRecordWith("Company", [&](LRecord& record) {
        record.SetString("LastAutoStatement", today);
        return true;
    });
    if (sent + printed > 0 && host) {
        char text[260];
        if (args->email && args->print)
            snprintf(text, sizeof text, "自動明細書を電子メールで%lu枚送信し、%lu枚印刷しました。", sent, printed);
        else if (args->email) snprintf(text, sizeof text, "自動明細書を%lu枚電子メールで送信しました。", sent);
        else snprintf(text, sizeof text, "自動明細書を%lu枚印刷しました。", printed);
        host->ShowMessage(owner, "結果", text);
    }
    return 0;
}
