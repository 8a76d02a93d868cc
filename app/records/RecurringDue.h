#pragma once
// Whether a recurring profile of the business has fallen due (the main window's
// to-do items and its commands that issue due documents). The clock is the recurring
// runs' own (RecurringNow). Any thread.
class LProfile;

// A profile of "InvoicesRecurring" whose next run lies at or before now.
bool AnyRecurringInvoiceDue(LProfile& profile);
// A profile of "OrdersRecurring" whose next run lies at or before now and whose order
// of that run has not been issued ("RecurParentOrder" dated on the run's day).
bool AnyRecurringOrderDue(LProfile& profile);
