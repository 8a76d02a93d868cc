/*
 * Keeps the filters of the lists in the "Options" record and tests dates and payments against a
 * filter. The lists share that one record, so a value's key is the list's prefix followed by the
 * value's name, and reading and storing both build it through Key. Dates are compared as times at
 * midnight.
 */
#include "app/records/DocumentListFilter.h"

#include <cstdio>
#include <cstring>

#include "app/records/FilterPeriods.h"
#include "app/records/LProfile.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Invoices with "Period" give "InvoiceListFilterPeriod"; an unknown kind has an empty prefix and
// gives plain "Period".
void Key(int kind, const char* name, char (&key)[260]) {
    snprintf(key, sizeof key, "%s%s", WebListFilterPrefix(kind), name);
}

template <typename F>
bool StoreOption(LProfile& profile, F&& write) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    // UpdateRecordWith can make a missing record, so without this test storing a filter could
    // create an "Options" record that holds nothing else.
    if (!misc.RecordExists("Options")) return false;
    return misc.UpdateRecordWith("Options", [&](LRecord& options) {
        write(options);
        return true;
    });
}

}  // namespace

const char* WebListFilterPrefix(int kind) {
    switch (kind) {
        case kWebListInvoices: return "InvoiceListFilter";
        case kWebListQuotes: return "QuoteListFilter";
        case kWebListOrders: return "OrderListFilter";
        case kWebListPayments: return "PaymentListFilter";
        case kWebListCreditNotes: return "CreditNoteListFilter";
        default: return "";
    }
}

time_t DocumentListDayAtMidnight(const char* text) {
    time_t t = 0;
    if (text && *text) LDateTimeFromText(t, text, "00:00:00");
    return t;
}

bool DocumentListDateInPeriod(const LDocumentListFilter& filter, const char* date) {
    if (filter.period == kPeriodAll) return true;
    time_t when = DocumentListDayAtMidnight(date);
    // Both ends count. The row's date is taken at midnight, so an end of midnight on the 31st
    // still lets a row of the 31st through. An empty date becomes 0 and fails against a start
    // later than that.
    return when >= filter.start && when <= filter.end;
}

void DocumentListReadStoredFilter(LProfile& profile, int kind, LDocumentListStoredFilter& out) {
    out = LDocumentListStoredFilter();
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    if (!misc.OpenRecord(options, "Options")) return;
    char key[260];
    Key(kind, "Period", key);
    out.period = options.GetInt(key, 0);
    // A stored number outside this range falls back to kPeriodAll, which hides no row by its date.
    if (out.period < kPeriodAll || out.period > kPeriodLastMonth) out.period = kPeriodAll;
    Key(kind, "DateStart", key);
    options.GetString(key, "", out.start);
    Key(kind, "DateEnd", key);
    options.GetString(key, "", out.end);
    Key(kind, "Customer", key);
    options.GetString(key, "", out.customer);
    Key(kind, "Type", key);
    options.GetString(key, "", out.type);
}

bool DocumentListStoreFilterText(LProfile& profile, int kind, const char* name, const char* text) {
    char key[260];
    Key(kind, name, key);
    return StoreOption(profile, [&](LRecord& options) { options.SetString(key, text); });
}

bool DocumentListStoreFilterInt(LProfile& profile, int kind, const char* name, int value) {
    char key[260];
    Key(kind, name, key);
    return StoreOption(profile, [&](LRecord& options) { options.SetInt(key, value); });
}

bool PaymentListRowPasses(LRecord& payment, bool refunds, const char* customer, const LDocumentListFilter& filter) {
    if (payment.GetBool("IsRefund", 0) != refunds) return false;
    char text[260];
    payment.GetString("Customer", "", text);
    if (customer && customer[0] && strcmp(text, customer) != 0) return false;
    // The buffer is reused here, so the customer has to be compared before the date overwrites it.
    payment.GetString("Date", "", text);
    return DocumentListDateInPeriod(filter, text);
}

