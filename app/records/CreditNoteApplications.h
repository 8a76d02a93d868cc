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

