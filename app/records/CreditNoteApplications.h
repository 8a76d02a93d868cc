#pragma once
// What the credit note windows and pages do to a note's applications and its customer
// beyond one invoice at a time: taking every application back, moving a recorded
// note's total to another customer, and the customer a recorded document names.
// Window-free; the caller's thread.
#include <cstdint>

class LProfile;
class LRecord;

// Takes every application of the note back, one invoice at a time, so a run stopped
// midway and run again subtracts nothing twice; the lists end empty (also for
// invoices that no longer exist). The note is flushed.
void CreditNoteUpdateAppliedInvoices(LRecord& note, LProfile& profile);

// Before a recorded note names another customer (compared without case): the old
// customer gets the stored total back and "Total" becomes 0, so the recomputation
// that follows charges the new one. Nothing for a draft or the same customer.
void CreditNoteMoveToCustomer(LProfile& profile, LRecord& note, const char* newCustomer);

// A saved change of a recorded note: the intent is begun before the note is replaced and
// names its customer and the one it named before (oldCustomer, may be ""), so that a
// process killed before the balances moved leaves them for the next start to recompute
// (RecordingIntents.h). False when the intent could not be written: nothing may be
// saved then.
class LRecordingIntent;
bool CreditNoteBeginRecordedChange(LProfile& profile, LRecordingIntent& intent, const char* noteId,
                                   const char* customer, const char* oldCustomer);
// What follows the replaced note (before as it was, written as it is now): the customer's
// balance follows the change of total, or the old customer gets the old total back and
// the new one is credited the new; then the intent is finished.
void CreditNoteMoveAfterRecordedChange(LProfile& profile, LRecordingIntent& intent, const LRecord& before,
                                       const LRecord& written);

