#pragma once
// The filter of the document lists, one rule for the web pages and the windows: the
// keys under which each list keeps its filter in the business's "Misc"/"Options", which
// dates a period lets through (whole days, so both end days are listed whatever time
// their bounds hold), and reading and storing the kept filter. Any thread.
#include <ctime>

class LProfile;

// List kinds and their key prefixes.
enum : int {
    kWebListInvoices = 1,
    kWebListQuotes = 2,
    kWebListOrders = 3,
    kWebListPayments = 4,
    kWebListCreditNotes = 6,
};
// "InvoiceListFilter" and the others; "" for an unknown kind.
const char* WebListFilterPrefix(int kind);

// The filter of one list as the rows are chosen: period 0 takes every date.
struct LDocumentListFilter {
    int period = 0;
    time_t start = 0;
    time_t end = 0;
    const char* customer = "";  // "" for every customer
};

// A day text ("2024-06-08") at 00:00:00 local time; 0 for an empty text.
time_t DocumentListDayAtMidnight(const char* text);
// Whether a record dated date (its "Date") passes the period.
bool DocumentListDateInPeriod(const LDocumentListFilter& filter, const char* date);

// The kept filter of one list; defaults when "Misc"/"Options" cannot be read.
struct LDocumentListStoredFilter {
    int period = 0;
    char start[260] = "";
    char end[260] = "";
    char customer[260] = "";
    char type[260] = "";  // the title of the chosen kind
};
void DocumentListReadStoredFilter(LProfile& profile, int kind, LDocumentListStoredFilter& out);
// Stores "<prefix><name>" (name "Period", "DateStart", "Customer", "Type"...) under the
// record's lock, as the web and the windows write the same record; nothing when
// "Misc"/"Options" does not exist. False when nothing was written.
bool DocumentListStoreFilterText(LProfile& profile, int kind, const char* name, const char* text);
bool DocumentListStoreFilterInt(LProfile& profile, int kind, const char* name, int value);

class LRecord;
template <typename C>
class LStringLongTemplate;
// Whether a "Payments" record belongs to a payment list: its refund flag is refunds, its
// customer is exactly customer (empty: any) and its date passes the period.
bool PaymentListRowPasses(LRecord& payment, bool refunds, const char* customer, const LDocumentListFilter& filter);
