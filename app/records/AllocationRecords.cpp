#include "app/records/AllocationRecords.h"

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LCommaTokenizer.h"

void AllocationRecompute(LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& ids,
                         LStringLongTemplate<char>& amounts, LProfile& profile) {
    amounts.SetText("");
    int64_t rest = record.GetInt64(keys.totalKey, 0);
    LStringLongTemplate<char> stored;
    record.GetLongString(keys.idsKey, "", stored);
    LCommaTokenizer reader;
    LRecord invoice;
    for (reader.Begin(stored.GetText()); !reader.IsEnd() && rest > 0; reader.Next()) {
        if (!profile.recordedInvoices->OpenRecord(invoice, reader.GetField())) continue;
        int64_t total = invoice.GetInt64("Total", 0);
        int64_t share = total < rest ? total : rest;
        AllocationAppendAmount(amounts, share);
        AllocationAppendId(ids, reader.GetField());
        rest -= share;
    }
    // Lists rebuilt for a reader stay in memory only: a report or a page that merely
    // shows a payment must not rewrite it (the next save of a change stores them).
    if (!keys.saveRebuilt) return;
    record.SetString("InvoiceAmounts", amounts.GetText());
    record.SetString(keys.idsKey, ids.GetText());
    record.Flush();
}

void AllocationGetIds(LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& out,
                      LProfile& profile) {
    if (record.HasValue("InvoiceAmounts")) {
        record.GetLongString(keys.idsKey, "", out);
        return;
    }
    out.SetText("");
    LStringLongTemplate<char> amounts;
    AllocationRecompute(record, keys, out, amounts, profile);
}

void AllocationGetAmounts(LRecord& record, const LAllocationKeys& keys, LStringLongTemplate<char>& out,
                          LProfile& profile) {
    if (record.HasValue("InvoiceAmounts")) {
        record.GetLongString("InvoiceAmounts", "", out);
        return;
    }
    LStringLongTemplate<char> ids;
    AllocationRecompute(record, keys, ids, out, profile);
}

void AllocationReadPairs(LRecord& record, const LAllocationKeys& keys, LProfile& profile, LAllocationPairs& out) {
    LStringLongTemplate<char> ids;
    LStringLongTemplate<char> amounts;
    AllocationGetIds(record, keys, ids, profile);
    AllocationGetAmounts(record, keys, amounts, profile);
    AllocationListsRead(ids.GetText(), amounts.GetText(), out);
}

void AllocationStorePairs(LRecord& record, const LAllocationKeys& keys, const LAllocationPairs& pairs) {
    LStringLongTemplate<char> ids;
    LStringLongTemplate<char> amounts;
    AllocationListsWrite(pairs, ids, amounts);
    record.SetString(keys.idsKey, ids.GetText());
    record.SetString("InvoiceAmounts", amounts.GetText());
}
