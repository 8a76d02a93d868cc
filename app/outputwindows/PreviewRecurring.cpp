// The preview's "定期発行として設定": the document becomes a recurring profile and is
// scheduled; an invoice whose first run is already due is issued at once.
#include <cstring>

#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringProfiles.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringSchedule.h"
#include "framework/core/LDate.h"
#include "framework/gui/LProgressTask.h"
#include "framework/store/LRecordTable.h"

namespace {

bool Is(const char* a, const char* b) { return strcmp(a, b) == 0; }

// Runs the recurring-invoice step under a progress window. The step gets this task as its first
// argument and its result becomes the task's own.
class FirstRunTask : public LProgressTask {
public:
    explicit FirstRunTask(const LRecurringRunArguments& arguments)
        : LProgressTask("請求書を作成しています"), m_arguments(arguments) {}
    int Run() override {
        LCreateRecurringInvoicesTask step(*this, &m_arguments);
        step.Execute();
        return step.result;
    }

private:
    // Held by reference, so the arguments must outlive the task; the caller keeps both as locals
    // in that order.
    const LRecurringRunArguments& m_arguments;
};

// The day of a date text at noon, so days compare whatever the hour of a run.
time_t Noon(time_t t) {
    // The text form carries the day without the hour, so the round trip drops the time: 09:30 and
    // 18:00 of one day give the same value.
    char text[260];
    LDateToText(t, text);
    time_t noon = 0;
    LDateFromText(noon, text);
    return noon;
}

}  // namespace

// Titles are compared exactly; any other title does nothing.
void LDocumentPreviewWindow::SetAsRecurring() {
    if (Is(kindTitle, "請求書") || Is(kindTitle, "Recurring Invoice")) SetInvoiceAsRecurring();
    else if (Is(kindTitle, "Order") || Is(kindTitle, "Recurring Order")) SetOrderAsRecurring();
}

void LDocumentPreviewWindow::SetInvoiceAsRecurring() {
    auto show = GetPreviewSeams().showRecurringSchedule;
    LRecurringProfileSource made;
    if (!show || !documentId || !InvoiceMakeRecurringProfile(*business, documentId, made)) return;
    LInvoiceRecord profile;
    // Stays empty when the profile cannot be opened, and the dialog then starts without a date.
    char date[260] = "";
    if (business->recurringInvoices->OpenRecord(profile.record, made.profileId))
        profile.record.GetString("Date", "", date);
    // Let go before the dialog runs, since the dialog stores the schedule into this same record;
    // it is read afresh afterwards.
    profile.record.Reset();
    if (!show(this, business, false, made.profileId, date)) {
        // Cancelling removes the profile only if this call created it. One that existed before is
        // kept.
        if (made.created) business->recurringInvoices->DeleteRecord(made.profileId);
        return;
    }
    EnableItem(kCommandRecurring, false);
    // The draft goes only after the schedule is stored, so cancelling loses nothing.
    if (made.wasDraft && business->draftInvoices->RecordExists(documentId))
        business->draftInvoices->DeleteRecord(documentId);
    // The schedule as stored now decides whether its first run is due.
    if (!business->recurringInvoices->OpenRecord(profile.record, made.profileId)) return;
    time_t next = InvoiceGetNextRecurrence(profile);
    // A run due exactly now counts as due; a later one is left for its time.
    if (next == kRecurNever || next > RecurringNow()) return;
    LInvoiceRecord source;
    // A document that is not among the recorded invoices, such as a former draft, skips this check
    // and the first invoice is made.
    if (business->recordedInvoices->OpenRecord(source.record, documentId)) {
        char sourceDate[260];
        source.record.GetString("Date", "", sourceDate);
        time_t day = 0;
        LDateFromText(day, sourceDate);
        // With an invoice dated 5 March and a first run on 5 March, both days match and no second
        // invoice is made. An empty date never matches.
        if (*sourceDate && day == Noon(next)) return;  // this run's invoice exists already
    }
    LRecurringRunArguments arguments{business, &profile, RecurringNow()};
    FirstRunTask task(arguments);
    task.Execute(GetViewHandle());
}

// Follows the invoice path up to the draft's removal, but issues nothing itself, even if the first
// run is due.
void LDocumentPreviewWindow::SetOrderAsRecurring() {
    auto show = GetPreviewSeams().showRecurringSchedule;
    LRecurringProfileSource made;
    if (!show || !documentId || !OrderMakeRecurringProfile(*business, documentId, made)) return;
    char date[260] = "";
    {
        // The inner block ends the record's life before the dialog opens, as Reset does for
        // invoices.
        LOrderRecord profile;
        if (business->recurringOrders->OpenRecord(profile.record, made.profileId))
            profile.record.GetString("Date", "", date);
    }
    if (!show(this, business, true, made.profileId, date)) {
        if (made.created) business->recurringOrders->DeleteRecord(made.profileId);
        return;
    }
    EnableItem(kCommandRecurring, false);
    if (made.wasDraft && business->draftOrders->RecordExists(documentId)) business->draftOrders->DeleteRecord(documentId);
}
