#pragma once
// What the document lists of the web pages, the windows and the reports show alike: the
// open balance and payment state of an invoice row, the state texts of orders and
// quotes, a quote's expected conversion rate, and the search of the lists' search
// word. The caller's thread.
#include <cstdint>
#include <ctime>

class LDocumentRecord;
class LProfile;

// The open balance of an invoice row: false (the cell stays empty) for a draft and for
// an invoice paid in full; else Total minus the amount paid in balance.
bool InvoiceListOpenBalance(int64_t total, int64_t paid, bool draft, int64_t& balance);
// The row's state text ("未払い", "入金済み", "一部未払い", "完了"); a draft counts nothing paid.
const char* InvoiceListStatusText(int64_t total, int64_t paid, bool draft);

// Whether an invoice matches the search word (already trimmed; empty matches): its
// customer ignoring letter case, or exactly as typed its number, sales person, order
// number, date, or an item code or description of a line.
bool InvoiceListMatchesSearch(LDocumentRecord& invoice, const char* text);
// A quote matches the same way without the sales person, order number and date.
bool QuoteListMatchesSearch(LDocumentRecord& quote, const char* text);

// "請求済み" for an invoiced order (status 1), else "未処理".
const char* OrderStateText(int status);
// "注文済み" (1), "請求済み" (2), else "未処理".
const char* QuoteStateText(int status);

// The quote tracking settings of "Misc"/"Quote": tracking, probability P (percent) and
// time T (days).
struct LQuoteConversion {
    bool tracking = false;
    int probability = 10;
    int days = 80;
};
LQuoteConversion QuoteConversionSettings(LProfile& profile);
// P on the quote's day, falling in a straight line to 0 after T days and below after
// that; false (the cell stays empty) when T is not above 0, which has no line to fall
// along. now is injectable.
bool QuoteExpectedConversionRate(const LQuoteConversion& settings, const char* date, double& rate,
                                 time_t now = time(nullptr));
