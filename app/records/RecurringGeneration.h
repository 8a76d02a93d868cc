#pragma once
// Generation of one real invoice or order from a recurring profile for its next run:
// numbering, dates, the period text, price refresh, totals, the customer's balance, the
// stock and the inventory-link queue, and the card payment of a generated invoice.
//
// Each period is claimed under the profile record's exclusive lock: the lock is held
// while the profile's next run is read afresh, the document is made and "RecurLast"
// moves, so two processes running one profile at the same moment make exactly one
// document per period. The caller's thread.
#include <ctime>
#include <string>
#include <vector>

#include "app/records/RecurringSchedule.h"

class LProfile;
class LDocumentRecord;

// Makes the document of the profile's next run when that run is at or before dueBy;
// the profile object (bound to "InvoicesRecurring" / "OrdersRecurring") is saved first
// and holds the stored profile afterwards. The new number goes to number260. False
// (number260 empty) when the period was not due, was taken by another run, or nothing
// could be numbered.
bool CreateInvoiceFromRecurring(LProfile& profile, LDocumentRecord& recurring, char* number260,
                                time_t dueBy = RecurringNow());
bool CreateOrderFromRecurring(LProfile& profile, LDocumentRecord& recurring, char* number260,
                              time_t dueBy = RecurringNow());

// Every run of the invoice profile due at or before dueBy, at most limit, made as one
// batch: the invoices are numbered and saved with one flush (D12), the customer's
// balance and stock move once for all of them and "RecurLast" moves to the last run,
// under the profile's lock and one intent (RecordingIntents.h), so that a process
// killed anywhere leaves each run's invoice made exactly once after the next start.
// numbers receives the new numbers in run order. False when nothing was due or made,
// or when the profile could not be saved after its invoices were (the next start then
// finishes the claim; no run may follow before).
bool CreateDueInvoicesFromRecurring(LProfile& profile, LDocumentRecord& recurring, time_t dueBy, size_t limit,
                                    std::vector<std::string>& numbers);

// The profile's options on a new document (carrying the profile's copied values):
// "RecurReplaceText" the period text, "RecurUpdatePrices" the item list's prices.
void ApplyRecurringOptions(LProfile& profile, LDocumentRecord& document);
void ApplyRecurringOrderOptions(LProfile& profile, LDocumentRecord& document);

// "%period%" in line descriptions and "Notes" becomes the period of the run:
// "start～end" in printed dates (the day after the last run to this run), or the run
// date alone on the first run. Other variables are dropped; "%%" gives "%". A text
// without "%period%" is left exactly as it was.
void InvoiceApplyPeriodText(LProfile& profile, LDocumentRecord& document);
void OrderApplyPeriodText(LProfile& profile, LDocumentRecord& document);
void ReplaceRecurringPeriodText(LProfile& profile, LDocumentRecord& document, const char* nextDate,
                                const char* lastDate);

// With the copied "RecurCharge" set: a "クレジットカード" payment of the invoice's total in
// "Payments", applied to the invoice ("AmountPaid" = "Total") and taken off the
// customer's balance as every payment is.
void RecordRecurringCharge(LProfile& profile, LDocumentRecord& invoice);

// Under the profile's lock, "RecurLast" becomes the next run's date when that run is at
// or before dueBy and its date is expectedDate; no document is made. True when moved.
bool RecurringSkipPeriod(LProfile& profile, LDocumentRecord& recurring, bool order, const char* expectedDate,
                         time_t dueBy);
