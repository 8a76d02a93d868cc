#pragma once
// The recalculation of selected customers' balances and earliest due dates as a
// progress task: while Run works the task is the task monitor of the recalculation and
// hands its stop checks and reports to the monitor it runs on (a progress window, or a
// plain monitor where nobody watches). The caller's thread.
#include "framework/core/LForwardingTaskMonitor.h"

class LProfile;

struct LRecalcBalancesArguments {
    LProfile* profile = nullptr;
    // The customers selected in the list.
    const char* const* customerIds = nullptr;
    int count = 0;
};

class LRecalcBalancesTask : public LForwardingTaskMonitor {
public:
    static constexpr const char* kTitle = "残高と支払い期日を調べています";
    // Run has not finished.
    static constexpr int kNotCompleted = 2;

    LRecalcBalancesTask(LTaskMonitor& monitor, const LRecalcBalancesArguments* arguments)
        : LForwardingTaskMonitor(&monitor), arguments(arguments) {}
    virtual ~LRecalcBalancesTask() = default;

    // result becomes 1 when stopped (nothing written), 0 when every balance was stored.
    // False only without arguments.
    virtual bool Run();

    int result = kNotCompleted;
    const LRecalcBalancesArguments* arguments;
};
