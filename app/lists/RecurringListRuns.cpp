/*
 * Opens one recurring profile by its number and issues what is due of it inside progress tasks.
 * For an invoice profile a single task makes the documents and keeps their count. For an order
 * profile a loop runs one task per period until the next recurrence lies after now, a step does
 * not succeed or the owner window is gone. Both functions return 0 when the profile cannot be
 * opened or is not due.
 */
#include "app/lists/RecurringListRuns.h"

#include <cstdio>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringSchedule.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/store/LRecordTable.h"

namespace {

class InvoiceRunTask : public LProgressTask {
public:
    InvoiceRunTask(LProfile& business, LDocumentRecord& recurring)
        : LProgressTask(LCreateRecurringInvoicesTask::kTitle), m_business(business), m_recurring(recurring) {}
    int Run() override {
        // Kept in a member because RunRecurringInvoiceNow reads the count from the task and not
        // from what Execute returns.
        made = RunDueRecurringInvoice(*this, m_business, m_recurring);
        return made;
    }
    int made = 0;

private:
    LProfile& m_business;
    LDocumentRecord& m_recurring;
};

// One period of an order profile; result stays "not completed" unless the step ran.
class OrderStepTask : public LProgressTask {
public:
    explicit OrderStepTask(const LRecurringRunArguments& arguments)
        : LProgressTask(LCreateRecurringOrdersTask::kTitle), m_arguments(arguments) {}
    int Run() override {
        LCreateRecurringOrdersTask step(*this, &m_arguments);
        step.result = kRecurStepNotCompleted;
        step.Execute();
        result = step.result;
        return result;
    }
    int result = kRecurStepNotCompleted;

private:
    const LRecurringRunArguments& m_arguments;
};

// Each text is a format with one %s for the profile number.
const char* OrderFailureText(int action) {
    switch (action) {
    case kRecurFax:
        return "定期注文%sのFax送信に失敗しました。";
    case kRecurEmail:
        return "定期注文%sの電子メール送信に失敗しました。";
    case kRecurPrint:
        return "定期注文%sの印刷に失敗しました。";
    default:
        return nullptr;  // record only: a cancelled step needs no further word
    }
}

}  // namespace

int RunRecurringInvoiceNow(LWindow& owner, LProfile& business, const char* number) {
    LInvoiceRecord recurring;
    if (!business.recurringInvoices || !*number || !business.recurringInvoices->OpenRecord(recurring.record, number))
        return 0;
    if (RecurringNow() < InvoiceGetNextRecurrence(recurring)) return 0;
    InvoiceRunTask task(business, recurring);
    task.Execute(owner.GetViewHandle());
    return task.made;
}

int RunRecurringOrderNow(LWindow& owner, LProfile& business, const char* number) {
    LOrderRecord recurring;
    if (!business.recurringOrders || !*number || !business.recurringOrders->OpenRecord(recurring.record, number))
        return 0;
    // Taken once, so a long run does not pull in a period that falls due while it works.
    time_t now = RecurringNow();
    int made = 0;
    // Relies on each step moving recurring on to its next period. A weekly profile first due 15
    // days ago is due at 15, 8 and 1 days back, which makes 3 orders; the next date, 6 days ahead,
    // ends the loop.
    while (now >= OrderGetNextRecurrence(recurring) && owner.IsAlive()) {
        LRecurringRunArguments arguments{&business, &recurring, now};
        OrderStepTask task(arguments);
        task.Execute(owner.GetViewHandle());
        if (task.result == 0) {
            made++;
            continue;
        }
        // Nothing was left to do for this period, so the run ends without a message.
        if (task.result == kRecurStepNothing) break;
        const char* format = OrderFailureText(recurring.record.GetInt("RecurAction", kRecurRecordOnly));
        if (format) {
            char text[600];
            snprintf(text, sizeof text, format, number);
            LMessageBoxOK(owner.GetViewHandle(), text, "結果");
        }
        break;
    }
    return made;
}
