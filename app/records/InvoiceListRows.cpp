/*
 * Works out what a row of the document lists shows and whether the row matches the search word.
 * Balance, state text and conversion rate are plain calculations on values the caller has read.
 * The two searches share MatchesSearch, and QuoteConversionSettings reads the settings that
 * QuoteExpectedConversionRate then takes.
 */
#include "app/records/InvoiceListRows.h"

#include <cstring>
#include <initializer_list>

#include "app/records/DocumentListFilter.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LProfile.h"
#include "app/records/LDocumentRecord.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

bool InvoiceListOpenBalance(int64_t total, int64_t paid, bool draft, int64_t& balance) {
    balance = 0;
    // A total of 1000 with 300 paid leaves 700. An overpaid invoice shows no balance rather than a
    // negative one.
    if (draft || paid >= total) return false;
    balance = total - paid;
    return true;
}

const char* InvoiceListStatusText(int64_t total, int64_t paid, bool draft) {
    return PaymentStatusText(InvoicePaymentStatusOf(total, draft ? 0 : paid));
}

namespace {

// Tries the customer, the id and the header values before walking the lines, and stops at the
// first hit. Only the customer is compared without regard to case.
bool MatchesSearch(LDocumentRecord& invoice, const char* text, bool headerFields) {
    if (!text || !*text) return true;
    char value[260];
    invoice.record.GetString("Customer", "", value);
    if (LTextFindNoCase(value, text)) return true;
    if (strstr(invoice.record.GetId(), text)) return true;
    for (const char* key : {"SalesPerson", "OrderNumber", "Date"}) {
        if (!headerFields) break;
        invoice.record.GetString(key, "", value);
        if (strstr(value, text)) return true;
    }
    LStringLongTemplate<char> description;
    for (int n = 0, count = invoice.GetItemCount(); n < count; n++) {
        invoice.GetItemCode(n, value);
        if (strstr(value, text)) return true;
        // The string is reused for every line, so it is emptied to keep the previous description
        // from matching.
        description.Empty();
        invoice.GetItemDescription(n, description);
        if (strstr(description.GetText(), text)) return true;
    }
    return false;
}

}  // namespace

bool InvoiceListMatchesSearch(LDocumentRecord& invoice, const char* text) { return MatchesSearch(invoice, text, true); }
bool QuoteListMatchesSearch(LDocumentRecord& quote, const char* text) { return MatchesSearch(quote, text, false); }

const char* OrderStateText(int status) { return status == 1 ? "請求済み" : "未処理"; }
const char* QuoteStateText(int status) { return status == 2 ? "請求済み" : status == 1 ? "注文済み" : "未処理"; }

LQuoteConversion QuoteConversionSettings(LProfile& profile) {
    LQuoteConversion settings;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord quote;
    // Without the record, the defaults of LQuoteConversion apply. They equal the fallbacks used
    // below, so change both together.
    if (!misc.OpenRecord(quote, "Quote")) return settings;
    settings.tracking = quote.GetBool("QuoteConversionTracking", 0);
    settings.probability = quote.GetInt("QuoteConversionProbability", 10);
    settings.days = quote.GetInt("QuoteConversionTime", 80);
    return settings;
}

// Does not look at settings.tracking; whether to show a rate at all is up to the caller.
bool QuoteExpectedConversionRate(const LQuoteConversion& settings, const char* date, double& rate, time_t now) {
    rate = 0;
    if (settings.days <= 0) return false;
    // Only whole days count, so the rate stays at P throughout the quote's first 24 hours.
    int64_t days = (int64_t(now) - int64_t(DocumentListDayAtMidnight(date))) / 86400;
    double p = settings.probability;
    // With P 10 and T 80, 20 days give 10 - 0.25 * 10 = 7.5, and 100 days give -2.5. The result is
    // not held at 0.
    rate = p - (double(days) / settings.days) * p;
    return true;
}
