#pragma once
// A recurring profile made from a document the user is looking at: the document's
// values under a new "RCR<n>" id of "InvoicesRecurring" / "OrdersRecurring", counting
// from the document's own date when it was recorded. The caller then schedules it and
// removes it again when the schedule is cancelled. The caller's thread.
class LProfile;

struct LRecurringProfileSource {
    char profileId[260] = "";  // the profile to schedule
    bool created = false;      // a new profile was made (the source was no profile)
    bool wasDraft = false;     // the source is a draft, to be removed once scheduled
};

// With sourceId already a profile, it is the profile to schedule. False (nothing
// made) when the source is missing or no id could be taken.
bool InvoiceMakeRecurringProfile(LProfile& business, const char* sourceId, LRecurringProfileSource& out);
// An order made from a recorded order keeps it as "RecurParentOrder", so the run of
// the order's own day is not issued twice.
bool OrderMakeRecurringProfile(LProfile& business, const char* sourceId, LRecurringProfileSource& out);
