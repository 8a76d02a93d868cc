/*
 * Reads and stores a record's allocation lists, rebuilding them from invoice totals when the
 * record has no amounts. The getters and AllocationReadPairs go through AllocationPeekLists, which
 * picks stored or rebuilt lists. Only AllocationRecompute and AllocationStorePairs set values in
 * the record, both lists each time.
 */
#include "app/records/AllocationRecords.h"

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LCommaTokenizer.h"

void AllocationCompute(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                       LStringLongTemplate<char>& amounts, LProfile& profile) {
    ids.SetText("");
    amounts.SetText("");
    int64_t rest = record.GetInt64(keys.totalKey, 0);
    LStringLongTemplate<char> stored;
    record.GetLongString(keys.idsKey, "", stored);
    LCommaTokenizer reader;
    LRecord invoice;
    // An amount of 1000 over invoices of 600 and 700 gives shares of 600 and 400; a third invoice
    // is not reached and is missing from both lists. An amount of zero or less leaves both empty.
    for (reader.Begin(stored.GetText()); !reader.IsEnd() && rest > 0; reader.Next()) {
        // An invoice that does not open is left out of both lists, so they stay in step, and rest
        // passes whole to the next one.
        if (!profile.recordedInvoices->OpenRecord(invoice, reader.GetField())) continue;
        int64_t total = invoice.GetInt64("Total", 0);
        int64_t share = total < rest ? total : rest;
        AllocationAppendAmount(amounts, share);
        AllocationAppendId(ids, reader.GetField());
        rest -= share;
    }
}

void AllocationRecompute(LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                         LStringLongTemplate<char>& amounts, LProfile& profile) {
    // Computed first, because the computation reads the id list that is replaced below.
    AllocationCompute(record, keys, ids, amounts, profile);
    record.SetString("InvoiceAmounts", amounts.GetText());
    record.SetString(keys.idsKey, ids.GetText());
}

void AllocationPeekLists(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                         LStringLongTemplate<char>& amounts, LProfile& profile) {
    // Only the amounts tell the two forms apart; the id list is read in both.
    if (!record.HasValue("InvoiceAmounts")) {
        AllocationCompute(record, keys, ids, amounts, profile);
        return;
    }
    record.GetLongString(keys.idsKey, "", ids);
    record.GetLongString("InvoiceAmounts", "", amounts);
}

void AllocationGetIds(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& out,
                      LProfile& profile) {
    LStringLongTemplate<char> amounts;
    AllocationPeekLists(record, keys, out, amounts, profile);
}

void AllocationGetAmounts(const LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& out,
                          LProfile& profile) {
    LStringLongTemplate<char> ids;
    AllocationPeekLists(record, keys, ids, out, profile);
}

void AllocationReadPairs(const LRecord& record, const LAllocationKeys& keys, LProfile& profile,
                         LAllocationPairs& out) {
    LStringLongTemplate<char> ids;
    LStringLongTemplate<char> amounts;
    AllocationPeekLists(record, keys, ids, amounts, profile);
    // The pairs are added after whatever out already holds.
    AllocationListsRead(ids.GetText(), amounts.GetText(), out);
}

void AllocationStorePairs(LRecord& record, const LAllocationKeys& keys, const LAllocationPairs& pairs) {
    LStringLongTemplate<char> ids;
    LStringLongTemplate<char> amounts;
    AllocationListsWrite(pairs, ids, amounts);
    record.SetString(keys.idsKey, ids.GetText());
    record.SetString("InvoiceAmounts", amounts.GetText());
}
