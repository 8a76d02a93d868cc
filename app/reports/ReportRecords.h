#pragma once
// Walks every readable record of one table of the business in the folder's order,
// loading each into record and calling visit(record). The caller's thread.
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

template <typename Visit>
void ReportForEachRecord(LProfile& profile, const char* tableName, LRecord& record, Visit&& visit) {
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, tableName);
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    while (record.IsBound()) {
        visit(record);
        walk->Next(record);
    }
    walk->DeleteThis();
}

// A text value cut to 259 bytes between characters (out holds 260 bytes).
void ReportGetText(const LRecord& record, const char* name, char* out260);
// The same text read in place when it needs no cut (valid until the record moves on),
// else ReportGetText's into out260.
const char* ReportPeekText(const LRecord& record, const LRecordValueKey& key, char* out260);

// "stem" followed by k in decimals ("TaxAmount3"), cut to fit out; the names of numbered
// values are made for every record a report reads, so without snprintf.
const char* ReportNumberedName(char (&out)[64], const char* stem, int k);

// The sum of the document's first count values "TaxAmount%d" (missing ones 0).
int64_t ReportDocumentTaxSum(const LRecord& document);

// The amount paid of a recorded invoice the walk has just read: its stored
// "AmountPaid", 0 for a draft. The same figure DocumentGetAmountPaid reads, without
// opening the invoice a second time.
int64_t ReportInvoiceAmountPaid(LDocumentRecord& invoice);
// Its payment status (InvoicePaymentStatusOf on its total and that amount).
int ReportInvoicePaymentStatus(LDocumentRecord& invoice);
