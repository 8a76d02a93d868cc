/*
 * Answers the page scripts' short questions about the session's business. Each request first
 * passes WebHandlerLogin; the handler then reads its parameters, opens the business through the
 * Business struct where it needs records, and sends one text body with WebSendAjaxReply. The
 * handlers for a chosen customer and for the documents to take over call WebAnswerNothing instead
 * when the parameters lead to no answer. Only the print note stores anything, and it asks for more
 * than a login.
 */
#include "app/webpages/WebAjaxHandlers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/FilterPeriods.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/WorkingDrafts.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

// The browser's date text goes into the stored history: no control bytes, and short.
constexpr size_t kBrowserDateMax = 64;

// Uses the business's own currency format; the callers pass a buffer of kShortTextSize.
void Money(LProfile& business, int64_t amount, char* out260) {
    business.currencyFormat.FormatAmount(amount, out260, "", false);
}

// Blanks at both ends removed.
void Trimmed(const char* text, char* out260) {
    while (*text == ' ' || *text == '\t') text++;
    // The copy is cut to the buffer first, and the blanks at the end are then taken off the copy,
    // so the caller's text stays as it was.
    snprintf(out260, kShortTextSize, "%s", text);
    size_t length = strlen(out260);
    while (length > 0 && (out260[length - 1] == ' ' || out260[length - 1] == '\t')) out260[--length] = 0;
}

// Sums over the comma list of recorded invoice ids; dueOnly takes off what was paid.
int64_t SumListedInvoices(LProfile& business, const char* list, bool dueOnly) {
    // With invoices of 1000 and 500 and 200 paid on the first, the sum is 1500, or 1300 with
    // dueOnly. An id listed twice counts twice.
    int64_t sum = 0;
    LCommaTokenizer ids;
    LRecord invoice;
    for (ids.Begin(list); !ids.IsEnd(); ids.Next()) {
        const char* id = ids.GetField();
        // Empty fields and ids without a recorded invoice are passed over, so one stale id does
        // not spoil the sum of the others.
        if (!*id || !business.recordedInvoices->OpenRecord(invoice, id)) continue;
        int64_t total = invoice.GetInt64("Total", 0);
        // The total has to be read before this line, which lets go of the record before the
        // payments are looked up.
        invoice.Reset();
        sum += dueOnly ? total - DocumentGetAmountPaid(business, id) : total;
    }
    return sum;
}

// Whole characters only, control bytes left out, at most kBrowserDateMax bytes.
void BrowserDateText(const char* text, LStringLongTemplate<char>& out) {
    const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
    while (*c) {
        // The lead byte tells the length: 0xE8 masked with 0xF0 gives 0xE0, so the character takes
        // 3 bytes.
        size_t length = *c < 0x80 ? 1 : (*c & 0xe0) == 0xc0 ? 2 : (*c & 0xf0) == 0xe0 ? 3 : 4;
        size_t have = 0;
        while (have < length && c[have]) have++;
        // A character cut off by the end of the text, or one that would pass the limit, ends the
        // copy whole: after 61 bytes a 3-byte character still fits (64), after 62 it does not
        // (65).
        if (have < length || out.GetLength() + length > kBrowserDateMax) break;
        // A control byte is passed over without ending the copy, and it does not count towards the
        // limit.
        if (length > 1 || (*c >= 0x20 && *c != 0x7f))
            for (size_t i = 0; i < length; i++) out.AppendChar(char(c[i]));
        c += length;
    }
}

// Opens the session's business when constructed, so a handler declares it only after the login
// check, and its tables are used while it is in scope.
struct Business {
    explicit Business(LWebRequest& request) { WebOpenSessionBusiness(request, profile); }
    LProfile profile;
};

}  // namespace

// A reply goes out for an empty or unknown item id too, with the defaults given here, such as 0
// for the value and the tax rate, where no item supplies them.
void WebHandleCbItemSelChange(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    Business business(request);
    LRecordTable items;
    items.OpenFolder(business.profile.dataFolder, "Items");
    LRecord item;
    const char* id = request.GetParam("item");
    if (*id) items.OpenRecord(item, id);
    LStringLongTemplate<char> description, body;
    item.GetLongString("Description", "", description);
    char value[kShortTextSize], qty[kShortTextSize], warn[kShortTextSize];
    Money(business.profile, item.GetInt64("Value", 0), value);
    FormatQuantity(business.profile, qty, item.GetDouble("Quantity"));
    FormatQuantity(business.profile, warn, item.GetDouble("WarnQuantity"));
    body.AppendFormat(" description=%U&value=%U&qty=%U&warnqty=%U&tax=%d", description.GetText(), value, qty, warn,
                      item.GetInt("TaxRate", 0));
    WebSendAjaxReply(request, body);
}

void WebHandleCbCustSelChange(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    char id[kShortTextSize];
    // Blanks around the name are dropped before the lookup, so " ABC " opens the record "ABC", and
    // a name of blanks alone counts as none.
    Trimmed(request.GetParam("cust"), id);
    Business business(request);
    LRecordTable customers;
    customers.OpenFolder(business.profile.dataFolder, "Customers");
    LRecord customer;
    if (!id[0] || !customers.OpenRecord(customer, id)) {
        // The script waits without an answer, as for a request that never came.
        WebAnswerNothing(request);
        return;
    }
    int terms = customer.GetInt("PaymentTerms", 2);
    int days = customer.GetInt("PaymentTermsDays", 30);
    bool taxed = CustomerUsesTax(business.profile, id);
    char salesPerson[kShortTextSize];
    customer.GetString("SalesPerson", "", salesPerson);
    LStringLongTemplate<char> address, shipping, body;
    RecordGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
    RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                         "FullShipAddress", shipping);
    // Only the terms 0 and 1 are passed on as stored. Any other number goes out as 2, which is
    // also the default for a record without the value, so a stored 5 reaches the script as 2.
    body.AppendFormat(" paymentterms=%d&paymenttermsdays=%d&salesperson=%U&tax=%s&address=%U&shippingaddress=%U",
                      terms == 0 || terms == 1 ? terms : 2, days, salesPerson, taxed ? "1" : "0", address.GetText(),
                      shipping.GetText());
    WebSendAjaxReply(request, body);
}

// Replies with the ids of the documents an editor can take over, each followed by a comma; with
// none to offer the body is empty.
void WebHandleCbUseSelChange(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    const char* typeText = request.GetParam("type");
    // An absent type becomes -1 and gets no answer, which keeps it apart from 0, the number for
    // quotes.
    int type = *typeText ? atoi(typeText) : -1;
    if (!*request.GetParam("cust") || type < 0) {
        WebAnswerNothing(request);
        return;
    }
    Business business(request);
    const char* currentDraft = request.GetParam("current_draft");
    // 0 means quotes and 1 orders; every higher number means the draft invoices.
    LRecordTable* table = type == 0   ? business.profile.recordedQuotes
                          : type == 1 ? business.profile.recordedOrders
                                      : business.profile.draftInvoices;
    LStringLongTemplate<char> body;
    LRecord record;
    // The enumerator binds the first record itself and may be null. When there is one, DeleteThis
    // must follow the loop.
    LRecordEnumerator* walk = table->EnumerateRecords(record);
    for (; walk && record.IsBound(); walk->Next(record)) {
        const char* id = record.GetId();
        // The status that takes a document off the list differs by kind, 2 for a quote and 1 for
        // an order, so the two tests cannot be merged.
        if (type == 0 && record.GetInt("Status", 0) == 2) continue;
        if (type == 1 && record.GetInt("Status", 0) == 1) continue;
        // The draft named by the asking editor is left out, so it is not offered to itself; the
        // next test leaves out working drafts.
        if (type > 1 && *currentDraft && strcmp(id, currentDraft) == 0) continue;
        if (type > 1 && DocumentIsWorkingDraft(record)) continue;
        body.AppendFormat("%U,", id);
    }
    if (walk) walk->DeleteThis();
    WebSendAjaxReply(request, body);
}

void WebHandleGetAllCustomers(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    Business business(request);
    LRecordTable customers;
    customers.OpenFolder(business.profile.dataFolder, "Customers");
    time_t now = WebPagesNow();
    LStringLongTemplate<char> body;
    // The body starts as one blank, so a business with no customer to list answers with a blank
    // and not with an empty body.
    body.SetText(" ");
    LRecord customer;
    char due[kShortTextSize];
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    for (; walk && customer.IsBound(); walk->Next(customer)) {
        customer.GetString("OldestDue", "", due);
        // Customers without an oldest due date are listed, and so are those whose date
        // CustomerOldestDueLongAgo accepts; only a more recent date takes one off the list.
        if (due[0] && !CustomerOldestDueLongAgo(customer, now)) continue;
        // The id is encoded, so a "|" inside it is not taken for the separator.
        body.AppendFormat("%U|", customer.GetId());
    }
    if (walk) walk->DeleteThis();
    WebSendAjaxReply(request, body);
}

void WebHandleGetCustomerBalance(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    Business business(request);
    LRecordTable customers;
    customers.OpenFolder(business.profile.dataFolder, "Customers");
    LRecord customer;
    LStringLongTemplate<char> body;
    body.SetText(" ");
    const char* id = request.GetParam("customer");
    // An empty or unknown id leaves the single blank as the whole reply, which differs from a
    // known customer with a balance of zero, whose formatted amount is sent.
    if (*id && customers.OpenRecord(customer, id)) {
        char money[kShortTextSize];
        Money(business.profile, customer.GetInt64("Balance", 0), money);
        body.AppendFormat("%U", money);
    }
    WebSendAjaxReply(request, body);
}

namespace {

// The sum over the "invoice" list; the total reply has no leading blank and an empty
// body for an empty list.
void SumReply(LWebRequest& request, bool dueOnly) {
    if (!WebHandlerLogin(request)) return;
    const char* list = request.GetParam("invoice");
    LStringLongTemplate<char> body;
    if (dueOnly) body.SetText(" ");
    if (*list) {
        // The business is opened only when there is a list to add up.
        Business business(request);
        char money[kShortTextSize];
        Money(business.profile, SumListedInvoices(business.profile, list, dueOnly), money);
        body.AppendFormat("%U", money);
    }
    WebSendAjaxReply(request, body);
}

}  // namespace

void WebHandleGetInvoiceInfo(LWebRequest& request) { SumReply(request, false); }

void WebHandleGetInvoiceDueInfo(LWebRequest& request) { SumReply(request, true); }

void WebHandlePrdSelChange(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    int code = atoi(request.GetParam("rps"));
    // Both texts start empty, so the code kPeriodGiven, which skips the lookup, is answered with
    // two empty dates.
    char start[kShortTextSize] = {}, end[kShortTextSize] = {};
    if (code != kPeriodGiven) PeriodGetTexts(code, start, end, WebPagesNow());
    LStringLongTemplate<char> body;
    body.AppendFormat(" datestart=%U&dateend=%U", start, end);
    WebSendAjaxReply(request, body);
}

// The reply is the same empty body whether the note was stored or not, so the script cannot tell a
// refused or unknown invoice from a noted one.
void WebHandleInvoicePrintLog(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    const char* id = request.GetParam("id");
    // The id's form and the right to change are both checked before the business is opened or the
    // invoice looked up.
    if (*id && WebIsSafeDocumentId(id) && WebHandlerMayChange(request)) {
        LStringLongTemplate<char> clean;
        BrowserDateText(request.GetParam("currentDateTimeBrowser"), clean);
        Business business(request);
        LInvoiceRecord invoice;
        if (ProfileFindInvoice(business.profile, invoice, id)) {
            LStringLongTemplate<char> log;
            invoice.record.GetLongString("InvLog", "", log);
            // The note is added to the end of the stored log, which is read in full and written
            // back, so earlier entries stay. The user's name comes from the session; only the date
            // text is the browser's.
            log.AppendFormat("%s請求書%sが%sにより印刷されました。\r\n", clean.GetText(), id,
                             request.session.GetValue("user"));
            invoice.record.SetString("InvLog", log.GetText());
            invoice.record.SetString("InvoiceWasPrinted", "1");
            // Flush comes after both values are set, so the log entry and the printed mark are
            // stored together.
            invoice.record.Flush();
        }
    }
    LStringLongTemplate<char> none;
    WebSendAjaxReply(request, none);
}
