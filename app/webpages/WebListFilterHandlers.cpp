/*
 * Answers the filter changes of the list pages. Three shared handlers, for the period, the dates
 * and the customer, each take a list kind, and the small functions at the end bind them to the
 * kinds. The kind gives the prefix of the option keys, so one piece of code serves the different
 * lists. Each handler checks the login first, stores only when the request may change things, and
 * replies in either case. The period handler also works out the dates its code stands for and
 * sends them back, while the other two send an empty body.
 */
#include "app/webpages/WebListFilterHandlers.h"

#include <cstdlib>

#include "app/records/FilterPeriods.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

// The key names of one list's filter: a prefix "X" gives "XPeriod", "XDateStart", "XDateEnd" and
// "XCustomer". Reading and writing both take their names from here, so the two cannot drift apart.
struct FilterKeys {
    explicit FilterKeys(int kind) {
        const char* prefix = WebListFilterPrefix(kind);
        period.AppendFormat("%sPeriod", prefix);
        start.AppendFormat("%sDateStart", prefix);
        end.AppendFormat("%sDateEnd", prefix);
        customer.AppendFormat("%sCustomer", prefix);
    }
    LStringLongTemplate<char> period, start, end, customer;
};

// Stores the values in "Misc"/"Options" under the record's lock (the windows and other
// requests write the same record; the last writer wins for each key).
template <typename F>
void UpdateOptions(LWebRequest& request, F&& update) {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.UpdateRecordWith("Options", [&](LRecord& options) {
        update(options);
        return true;
    });
}

// A stored date text read at 00:00:00 and written back as a date text.
void NormalisedDate(const char* text, char* out260) {
    time_t t = 0;
    LDateTimeFromText(t, text, "00:00:00");
    LDateToText(t, out260);
}

}  // namespace

void WebListPeriodChange(LWebRequest& request, int kind) {
    if (!WebHandlerLogin(request)) return;
    int code = atoi(request.GetParam("rps"));
    FilterKeys keys(kind);
    LStringShortTemplate<char> start, end;
    // The clock is read once for all the branches, so the start and end of a period cannot fall on
    // different sides of midnight.
    time_t now = WebPagesNow();
    if (code == kPeriodAll) {
        // The dates the page posted pass through unchanged, both into the store and into the
        // reply.
        start.Set(request.GetParam("filterdatestart"));
        end.Set(request.GetParam("filterdateend"));
    } else if (code == kPeriodGiven) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord options;
        misc.OpenRecord(options, "Options");
        char storedStart[kShortTextSize], storedEnd[kShortTextSize], text[kShortTextSize];
        options.GetString(keys.start.GetText(), "", storedStart);
        options.GetString(keys.end.GetText(), "", storedEnd);
        // Both dates are needed. With only a start stored, that start is not used and today
        // becomes both start and end, a range of one day.
        if (storedStart[0] && storedEnd[0]) {
            NormalisedDate(storedStart, text);
            start.Set(text);
            NormalisedDate(storedEnd, text);
            end.Set(text);
        } else {
            LDateToText(now, text);
            start.Set(text);
            end.Set(text);
        }
    } else if (code >= kPeriodToday && code <= kPeriodLastMonth) {
        // A code that matches none of the branches leaves start and end empty.
        char a[kShortTextSize], b[kShortTextSize];
        PeriodGetTexts(code, a, b, now);
        start.Set(a);
        end.Set(b);
    }
    if (WebHandlerMayChange(request))
        UpdateOptions(request, [&](LRecord& options) {
            // The code and its dates go in together under one lock, so another request cannot
            // leave the period of one choice beside the dates of another.
            options.SetInt(keys.period.GetText(), code);
            options.SetString(keys.start.GetText(), start.GetText());
            options.SetString(keys.end.GetText(), end.GetText());
        });
    LStringLongTemplate<char> body;
    // The body starts with a blank. With both dates empty it is "
    // filterdatestart=&filterdateend=".
    body.AppendFormat(" filterdatestart=%U&filterdateend=%U", start.GetText(), end.GetText());
    WebSendAjaxReply(request, body);
}

void WebListDateChange(LWebRequest& request, int kind) {
    if (!WebHandlerLogin(request)) return;
    if (WebHandlerMayChange(request)) {
        FilterKeys keys(kind);
        LStringShortTemplate<char> start(request.GetParam("start")), end(request.GetParam("end"));
        UpdateOptions(request, [&](LRecord& options) {
            // A date typed by hand replaces whatever period was chosen before, so the stored code
            // agrees with the stored dates. They are stored as posted; WebListPeriodChange
            // normalises them when it reads them back for this code.
            options.SetInt(keys.period.GetText(), kPeriodGiven);
            options.SetString(keys.start.GetText(), start.GetText());
            options.SetString(keys.end.GetText(), end.GetText());
        });
    }
    LStringLongTemplate<char> none;
    WebSendAjaxReply(request, none);
}

void WebListCustomerChange(LWebRequest& request, int kind) {
    if (!WebHandlerLogin(request)) return;
    if (WebHandlerMayChange(request)) {
        FilterKeys keys(kind);
        LStringShortTemplate<char> customer(request.GetParam("customer"));
        // Only the customer key is set, so the period and dates stay as they were. An empty
        // parameter stores an empty text.
        UpdateOptions(request,
                      [&](LRecord& options) { options.SetString(keys.customer.GetText(), customer.GetText()); });
    }
    LStringLongTemplate<char> none;
    WebSendAjaxReply(request, none);
}

// These differ only in the kind they pass on, so a change in behaviour belongs in the shared
// handlers above.
void WebHandleInvoiceListPeriodChange(LWebRequest& request) { WebListPeriodChange(request, kWebListInvoices); }
void WebHandleQuoteListPeriodChange(LWebRequest& request) { WebListPeriodChange(request, kWebListQuotes); }
void WebHandleOrderListPeriodChange(LWebRequest& request) { WebListPeriodChange(request, kWebListOrders); }
void WebHandlePaymentListPeriodChange(LWebRequest& request) { WebListPeriodChange(request, kWebListPayments); }
void WebHandleCreditNoteListPeriodChange(LWebRequest& request) { WebListPeriodChange(request, kWebListCreditNotes); }
void WebHandleInvoiceListDateChange(LWebRequest& request) { WebListDateChange(request, kWebListInvoices); }
void WebHandleQuoteListDateChange(LWebRequest& request) { WebListDateChange(request, kWebListQuotes); }
void WebHandleOrderListDateChange(LWebRequest& request) { WebListDateChange(request, kWebListOrders); }
void WebHandlePaymentListDateChange(LWebRequest& request) { WebListDateChange(request, kWebListPayments); }
void WebHandleCreditNoteListDateChange(LWebRequest& request) { WebListDateChange(request, kWebListCreditNotes); }
void WebHandleInvoiceListCustomerChange(LWebRequest& request) { WebListCustomerChange(request, kWebListInvoices); }
void WebHandleQuoteListCustomerChange(LWebRequest& request) { WebListCustomerChange(request, kWebListQuotes); }
void WebHandleOrderListCustomerChange(LWebRequest& request) { WebListCustomerChange(request, kWebListOrders); }
void WebHandlePaymentListCustomerChange(LWebRequest& request) { WebListCustomerChange(request, kWebListPayments); }
void WebHandleCreditNoteListCustomerChange(LWebRequest& request) {
    WebListCustomerChange(request, kWebListCreditNotes);
}
