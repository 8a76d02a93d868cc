// The order editor's submit: checks, the customer-rename question, storing the form into
// the working draft or the edited order, recording with its stock moves, saving as a
// draft or handing the order to the recurring schedule, and where the browser goes next.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/output/DocumentSendActions.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/Inventory.h"
#include "app/records/InventoryQueue.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LWebletEngine.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyText.h"
#include "app/records/TypedNumbers.h"
#include "app/records/OrderQuoteRoutines.h"
#include "app/webpages/LOrderPropPage.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LDate.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const char* const kRunningValues[] = {"Status", nullptr};

// The goods of a recorded order leave stock as it is recorded.
bool RecordOrder(LProfile& profile, char* id260, bool moveStock) {
    // Recording comes first and stock second, so a draft that cannot be recorded leaves the stock
    // as it was.
    if (!OrderRecordDraft(profile, id260, false)) return false;
    OrderApplyToStock(profile, id260);
    return true;
}


// The quote number of control 110: a drop-down's text after "$", or a read-only field's
// text as it is.
void PostedQuote(const char* posted, char* out260) {
    // The text is cut after the first "$": "Shop $Q12" gives "Q12", while "Q12" alone passes
    // through whole. An empty control gives an empty number, which StoreForm takes as no quote.
    const char* dollar = strchr(posted, '$');
    snprintf(out260, kShortTextSize, "%s", dollar ? dollar + 1 : posted);
    LStringTrim(out260);
}

// A valid date text of any accepted spelling as "YYYY-MM-DD"; false when there is none.
bool NormalisedDate(const char* text, char* out64) {
    if (!*text || !LDateTextIsValid(text)) return false;
    int year = 0, month = 0, day = 0;
    // The parts are read as numbers and printed with leading zeros, so "2024-3-5" becomes
    // "2024-03-05". The printed form is checked once more before it counts as a date.
    if (sscanf(text, "%d-%d-%d", &year, &month, &day) != 3) return false;
    snprintf(out64, 64, "%.4d-%.2d-%.2d", year, month, day);
    return InvoiceIsValidDateText(out64);
}

}  // namespace

// The days are read as a number and printed again. When the two spellings differ, as "030" does
// from "30", the printed one replaces both the posted value and the text in the browser's field. A
// text that does not read stops here with the reader's own message.
bool LOrderPropPage::ValidateTermsDays(LProfile& business) {
    char days[kShortTextSize], message[kShortTextSize];
    long count = 0;
    if (!PaymentTermsDaysRead(business.currencyFormat, GetValue(kInvoiceTermsDaysId), count, message)) {
        ShowErrorScript(message);
        return false;
    }
    snprintf(days, sizeof days, "%ld", count);
    if (strcmp(days, GetValue(kInvoiceTermsDaysId)) != 0) {
        SetValue(kInvoiceTermsDaysId, days);
        Printf("var daysField = document.getElementById(%d);if (daysField) daysField.value = '%V';\n",
               kInvoiceTermsDaysId, days);
    }
    return true;
}

bool LOrderPropPage::ValidateForRecord(LProfile& business) {
    if (!ValidateTermsDays(business)) return false;
    char date[kShortTextSize], normalised[64];
    GetValueTrimmed(kInvoiceDateId, date);
    if (!NormalisedDate(date, normalised)) {
        ShowErrorScript("有効な注文日を入力してください。");
        return false;
    }
    // The padded date replaces the posted one before the shared check runs, so code that reads the
    // control later meets one spelling.
    SetValue(kInvoiceDateId, normalised);
    return ValidateDateCustomerRows(business, "有効な注文日を入力してください。", true);
}

// Days that would wrap are refused on a draft as on recording.
bool LOrderPropPage::ValidateForDraft(LProfile& business) {
    return ValidateTermsDays(business) && ValidateCustomerName(business);
}

void LOrderPropPage::StoreForm(LDocumentRecord& order, LProfile& business, bool updateStock) {
    LRecord& record = order.record;
    char text[kShortTextSize];
    // On a fixed order the customer, tax choice, quote and rows keep their stored values, while
    // the date, shipper, tracking and terms below are still taken from the form.
    if (!fixed) {
        GetValueTrimmed(kInvoiceCustomerId, text);
        record.SetString("Customer", text);
    }
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    int taxChoice = fixed ? record.GetInt("TaxRate", 0) : static_cast<int>(GetIntValue(kInvoiceTaxId));
    int defaultEntry = WebSetDocumentTaxChoice(tax, order, taxChoice);
    char date[64];
    GetValueTrimmed(kInvoiceDateId, text);
    // A draft is not checked for its date, so a text that is no date is passed over and the order
    // keeps the "Date" and "RecurStart" it had.
    if (NormalisedDate(text, date)) {
        record.SetString("Date", date);
        record.SetString("RecurStart", date);
    }
    if (!viewOnly && !fixed) {
        char before[kShortTextSize], after[kShortTextSize];
        // The old number is read before the new one overwrites it, because a changed quote needs
        // both: going from "Q1" to "Q2" sets Q2 to 1 and Q1 back to 0. With the same number before
        // and after, only the 1 is written.
        record.GetString("QuoteNumber", "", before);
        PostedQuote(GetValue(kInvoiceOrderNumberId), after);
        record.SetString("QuoteNumber", after);
        if (*after) QuoteListSetStatus(business, after, 1);
        if (*before && strcmp(before, after) != 0) QuoteListSetStatus(business, before, 0);
    }
    StoreSalesPersonAndAddresses(business, record);
    LRecord options;
    WebReadMiscRecord(business, "Options", options);
    bool linkOn = options.GetBool("ClientEnabled", 0);
    bool queueForLink = linkOn && updateStock;
    LNamedDoubleList earlier;
    // The quantities are summed before the posted rows replace the stored ones; afterwards nothing
    // would be left to compare with. A draft gets an empty list, so its rows count in full.
    if (queueForLink && !order.IsDraft()) DocumentSumQtyByItemCode(order, earlier);
    if (!fixed) WebStorePostedItems(*this, order, kWebItemRowBase, business, defaultEntry);
    bool changed = false;
    if (queueForLink) InventoryQueueQtyDifferences(business, order, earlier, changed, true);
    // With the link on, it is told on every store; "changed" stays false when no differences were
    // queued.
    if (linkOn) WebTellInventoryLink(changed);
    OrderSetDefaultTax(tax, order, defaultEntry);
    if (createCustomer && !fixed) SaveFormCustomer(business);
    // Totals are worked out only after the rows and the default tax are in the record, since they
    // are calculated from it.
    StoreTotalsAndNotes(order, business, OrderRecalculateTotals);
    GetValueTrimmed(kInvoiceShipById, text);
    record.SetString("ShipBy", text);
    WebEnsureNamedRecord(business.dataFolder, "ShipBy", text);
    StoreTrimmed(record, "TrackingRef", kInvoiceTrackingId);
    StoreTrimmed(record, "CustomerPO", kInvoiceCustomerPoId);
    // The terms are stored one higher than the posted choice, so choice 0 becomes 1 and choice 2
    // becomes 3.
    record.SetInt("PaymentTerms", static_cast<int>(GetIntValue(kInvoiceTermsId)) + 1);
    long days = 0;
    // "text" only receives the reader's message here; the shipper it held has been stored by now.
    // Both validations have refused unreadable days before a form is kept.
    PaymentTermsDaysRead(business.currencyFormat, GetValue(kInvoiceTermsDaysId), days, text);
    record.SetInt("PaymentTermsDays", static_cast<int>(days));
    record.Flush();
}

// A new order moves stock and so does an edited one from the recorded table; an edited recurring
// order is the one case that gives false.
bool LOrderPropPage::MovesStock(bool edited, bool recordedTable) {
    // Only a recorded order took goods out of stock; a recurring profile never did.
    return !edited || recordedTable;
}

void LOrderPropPage::Replaced(LProfile& business, const LRecord& working, LDocumentRecord& before, bool moveStock) {
    char workQuote[kShortTextSize], oldQuote[kShortTextSize];
    working.GetString("QuoteNumber", "", workQuote);
    before.record.GetString("QuoteNumber", "", oldQuote);
    // The quote is reopened only when the working draft names another one or none; reopening an
    // unchanged quote would undo the mark the order still needs.
    if (*oldQuote && strcmp(oldQuote, workQuote) != 0) QuoteListSetStatus(business, oldQuote, 0);
    if (moveStock && !before.IsDraft()) OrderRevertFromStock(business, before);
}

void LOrderPropPage::MarkSources(LProfile& business) {
    // The number is taken into a local string first, as the session entry is removed at the end.
    // Removal keeps a later order in the same session from marking this quote again.
    LStringShortTemplate<char> quote(request.session.GetValue("fromquote", ""));
    if (!quote.IsEmpty()) QuoteListSetStatus(business, quote, 1);
    request.session.RemoveValue("fromquote");
}

bool LOrderPropPage::SendAfterRecord(LProfile& business, const char* work, const char* id) {
    if (strcmp(request.GetParam("submit"), "記録してFax送信") == 0) {
        // Without a window: no prompt, no progress, no box; the reason comes back.
        char message[kShortTextSize] = "";
        if (!OrderFaxWithPrompt(&business, id, nullptr, message)) {
            // The order stays recorded and the form goes on editing it: a further record
            // replaces it instead of recording a second order.
            LOrderRecord recorded;
            LRecord copy;
            if (business.recordedOrders->OpenRecord(recorded.record, id)) {
                // The recorded values are copied into a draft under the same working id, so the
                // form's next post finds its draft again. If the recorded order cannot be opened,
                // only the fax message is shown.
                business.draftOrders->BindRecord(copy, work);
                copy.CopyValuesFrom(recorded.record);
                WebMarkWorkingDraft(request, copy);
                copy.Flush();
                char digest[33];
                // The digest is taken from the recorded order, not from the copy, and kept with
                // "oldid": together they tell the next record which order it replaces and what
                // that order looked like when editing resumed.
                kind.digest(recorded.record, digest);
                request.session.SetValue("olddigest", digest);
                WebSessionSetWorkingDraft(request, kWebDraftOrder, work);
                request.session.SetValue("oldid", id);
            }
            ShowErrorScript(message);
            return false;
        }
    }
    return true;
}

// The entries are matched to the structure's fields by position, so a new one must go exactly
// where the structure declares it.
const LDocumentRecordingKind kOrderRecording = {
    &LProfile::recordedOrders, &LProfile::recurringOrders, RecordOrder, OrderAdjustStock, OrderRevertFromStock, true,
    kRunningValues,
    nullptr, true, true, "注文書を記録できませんでした。", "orderitemssave", "orderprintview",
    "orderschedulesave", nullptr, 2, nullptr, OrderBeginRecordedChange};
