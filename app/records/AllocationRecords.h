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
    bool saveRebuilt;      // the rebuilt lists are written back at once
};

constexpr LAllocationKeys kPaymentAllocationKeys = {"InvoiceNumber", "Amount", false};
constexpr LAllocationKeys kCreditNoteAllocationKeys = {"InvoiceNumbers", "Total", true};

// Rebuilds the lists of a record without "InvoiceAmounts": its listed invoices take
// their totals in order until the record's amount runs out.
void AllocationRecompute(LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                         LStringLongTemplate<char>& amounts, LProfile& profile);
// The same lists computed without touching the record.
void AllocationCompute(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                       LStringLongTemplate<char>& amounts, LProfile& profile);
// Both lists as a reader that must not change the record sees them (reports): the
// stored ones, or for an older record the rebuilt ones, left unstored.
void AllocationPeekLists(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                         LStringLongTemplate<char>& amounts, LProfile& profile);
void AllocationGetIds(LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& out,
                      LProfile& profile);
void AllocationGetAmounts(LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& out,
                          LProfile& profile);
void AllocationReadPairs(LRecord& record, const LAllocationKeys& keys, LProfile& profile, LAllocationPairs& out);
// Sets both lists from the pairs (the caller saves).
void AllocationStorePairs(LRecord& record, const LAllocationKeys& keys, const LAllocationPairs& pairs);
