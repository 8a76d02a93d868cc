#pragma once
// The allocation lists as a payment or credit note record holds them. Both kinds keep
// "InvoiceAmounts"; they differ in the name of the id list and of the amount that is
// spread when a record of an older form has no amounts yet.
#include "app/records/AllocationLists.h"

class LProfile;
class LRecord;

struct LAllocationKeys {
    const char* idsKey;    // the invoice id list
    const char* totalKey;  // what an older record's amounts are rebuilt from
};

constexpr LAllocationKeys kPaymentAllocationKeys = {"InvoiceNumber", "Amount"};
constexpr LAllocationKeys kCreditNoteAllocationKeys = {"InvoiceNumbers", "Total"};

// Rebuilds the lists of a record without "InvoiceAmounts": its listed invoices take
// their totals in order until the record's amount runs out. Sets both lists in the
// record (the caller saves).
void AllocationRecompute(LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                         LStringLongTemplate<char>& amounts, LProfile& profile);
// The same lists computed without touching the record.
void AllocationCompute(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                       LStringLongTemplate<char>& amounts, LProfile& profile);
// The lists as stored, or for an older record the rebuilt ones. Reading never changes
// the record: lists, previews, reports and the editors' loads read payments and credit
// notes, and a rewrite would also rewrite whatever else the file holds (a value that
// does not read, a cut or empty file). The rebuilt lists are stored by the next change
// of the record's applications, which stores both lists.
void AllocationPeekLists(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                         LStringLongTemplate<char>& amounts, LProfile& profile);
void AllocationGetIds(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& out,
                      LProfile& profile);
void AllocationGetAmounts(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& out,
                          LProfile& profile);
void AllocationReadPairs(const LRecord& record, const LAllocationKeys& keys, LProfile& profile,
                         LAllocationPairs& out);
// Sets both lists from the pairs (the caller saves).
void AllocationStorePairs(LRecord& record, const LAllocationKeys& keys, const LAllocationPairs& pairs);
