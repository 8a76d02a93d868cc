#pragma once
// Runs of recurring profiles: generation repeated while a profile is due, each step a
// progress task, followed by the profile's "RecurAction" (record only, print, e-mail,
// fax through the installed LRecurringOutput). Headless callers run the tasks on a
// plain task monitor; a window runs them under its progress window. The caller's thread.
#include <ctime>

#include "framework/core/LForwardingTaskMonitor.h"

class LProfile;
class LDocumentRecord;

// Results of one invoice step beyond the wait codes (0 made, 2 never completed).
enum : int {
    kRecurStepMade = 0,
    kRecurStepNotCompleted = 2,
    // No document: the period was not due any more or another run took it.
    kRecurStepNothing = 3,
    // The document was recorded but its e-mail or fax failed; the run of this profile ends.
    kRecurStepSendFailed = 4,
};

struct LRecurringRunArguments {
    LProfile* profile = nullptr;
    LDocumentRecord* recurring = nullptr;  // the profile, bound to its recurring table
    time_t now = 0;                        // periods due at this moment are generated
};

// A step of work as a progress task: Execute runs it unless a stop was already asked
// for (a cancelled progress window), leaving result at kRecurStepNotCompleted.
class LRecurringProgressTask : public LForwardingTaskMonitor {
public:
    explicit LRecurringProgressTask(LTaskMonitor& monitor) : LForwardingTaskMonitor(&monitor) {}
    virtual ~LRecurringProgressTask() = default;
    bool Execute();
    // Stores the work's result; false without arguments.
    virtual bool Run() = 0;

    int result = kRecurStepNotCompleted;
};

class LCreateRecurringInvoicesTask : public LRecurringProgressTask {
public:
    static constexpr const char* kTitle = "定期発行を実行しています";
    LCreateRecurringInvoicesTask(LTaskMonitor& monitor, const LRecurringRunArguments* arguments)
        : LRecurringProgressTask(monitor), arguments(arguments) {}
    bool Run() override;
    const LRecurringRunArguments* arguments;
};

class LCreateRecurringOrdersTask : public LRecurringProgressTask {
public:
    static constexpr const char* kTitle = "定期注文書を発行しています";
    LCreateRecurringOrdersTask(LTaskMonitor& monitor, const LRecurringRunArguments* arguments)
        : LRecurringProgressTask(monitor), arguments(arguments) {}
    bool Run() override;
    const LRecurringRunArguments* arguments;
};

class LGenerateRecurringOrdersTask : public LRecurringProgressTask {
public:
    LGenerateRecurringOrdersTask(LTaskMonitor& monitor, LProfile* profile)
        : LRecurringProgressTask(monitor), profile(profile) {}
    bool Run() override;
    LProfile* profile;
};

// Generates every due period of one invoice profile, one task per period on monitor;
// the number of invoices generated.
int RunDueRecurringInvoice(LTaskMonitor& monitor, LProfile& profile, LDocumentRecord& recurring);

// One invoice step: generate, card payment, action. kRecurStepMade, kRecurStepNothing or
// kRecurStepSendFailed (after the failure line and the message).
int IssueRecurringInvoice(LTaskMonitor& monitor, const LRecurringRunArguments& arguments);
// One order step: the sender's result for e-mail and fax (0 sent, 1 stopped, 2 failed),
// 0 for print and record only, kRecurStepNothing when no order was made.
int IssueRecurringOrder(LTaskMonitor& monitor, const LRecurringRunArguments& arguments);
// Every due order profile of the business: 0 when an order was made, 2 when none, 1
// when stopped (before the next profile, no summary shown).
int GenerateDueRecurringOrders(LTaskMonitor& monitor, LProfile& profile);
// Whether "RecurParentOrder" names an order of "Orders" dated on the next run's date.
bool RecurringOrderParentMatchesNextRun(LProfile& profile, LDocumentRecord& recurring);
