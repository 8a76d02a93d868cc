/*
 * Runs the balance recalculation with the task itself as monitor and turns its stopped-or-done
 * answer into result.
 */
#include "app/records/LRecalcBalancesTask.h"

#include "app/records/CustomerBalance.h"

bool LRecalcBalancesTask::Run() {
    if (!arguments || !arguments->profile) return false;
    result = RecalculateSelectedCustomerBalances(*this, *arguments->profile, arguments->customerIds, arguments->count)
                 ? 1
                 : 0;
    return true;
}
