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

constexpr const char* kNotSaved = "注文書を保存できませんでした。";
const char* const kRunningValues[] = {"Status", nullptr};

// The quote number of control 110: a drop-down's text after "$", or a read-only field's
// text as it is.
void PostedQuote(const char* posted, char* out260) {
    const char* dollar = strchr(posted, '$');
    snprintf(out260, kShortTextSize, "%s", dollar ? dollar + 1 : posted);
    LStringTrim(out260);
}

// A valid date text of any accepted spelling as "YYYY-MM-DD"; false when there is none.
bool NormalisedDate(const char* text, char* out64) {
    if (!*text || !LDateTextIsValid(text)) return false;
    int year = 0, month = 0, day = 0;
    if (sscanf(text, "%d-%d-%d", &year, &month, &day) != 3) return false;
    snprintf(out64, 64, "%.4d-%.2d-%.2d", year, month, day);
    return InvoiceIsValidDateText(out64);
}

}  // namespace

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
    SetValue(kInvoiceDateId, normalised);
    return ValidateDateCustomerRows(business, "有効な注文日を入力してください。", true);
}

// Days that would wrap are refused on a draft as on recording.
bool LOrderPropPage::ValidateForDraft(LProfile& business) {
    return ValidateTermsDays(business) && ValidateCustomerName(business);
}

void LOrderPropPage::StorePostedValues(LDocumentRecord& order, LProfile& business, bool updateStock) {
    LRecord& record = order.record;
    char text[kShortTextSize];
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
    if (NormalisedDate(text, date)) {
        record.SetString("Date", date);
        record.SetString("RecurStart", date);
    }
    if (!viewOnly && !fixed) {
        char before[kShortTextSize], after[kShortTextSize];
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
    if (queueForLink && !order.IsDraft()) DocumentSumQtyByItemCode(order, earlier);
    if (!fixed) WebStorePostedItems(*this, order, kWebItemRowBase, business, defaultEntry);
    bool changed = false;
    if (queueForLink) InventoryQueueQtyDifferences(business, order, earlier, changed, true);
    if (linkOn) WebTellInventoryLink(changed);
    OrderSetDefaultTax(tax, order, defaultEntry);
    if (createCustomer && !fixed) SaveFormCustomer(business);
    record.Flush();
    OrderRecalculateTotals(business, order);
    StoreLines(record, "Notes", kInvoiceNotesId);
    StoreLines(record, "NotesIternal", kInvoiceInternalNotesId);
    GetValueTrimmed(kInvoiceShipById, text);
    record.SetString("ShipBy", text);
    WebEnsureNamedRecord(business.dataFolder, "ShipBy", text);
    StoreTrimmed(record, "TrackingRef", kInvoiceTrackingId);
    StoreTrimmed(record, "CustomerPO", kInvoiceCustomerPoId);
    record.SetInt("PaymentTerms", static_cast<int>(GetIntValue(kInvoiceTermsId)) + 1);
    long days = 0;
    PaymentTermsDaysRead(business.currencyFormat, GetValue(kInvoiceTermsDaysId), days, text);
    record.SetInt("PaymentTermsDays", static_cast<int>(days));
    record.Flush();
}

bool LOrderPropPage::StorePostedOrder(LProfile& business, const char* id, bool updateStock) {
    LOrderRecord order;
    if (!ProfileFindOrder(business, order, id)) return false;
    StorePostedValues(order, business, updateStock);
    return order.record.Flush();
}

bool LOrderPropPage::Submit() {
    LStringShortTemplate<char> work;
    if (!PostedWorkingDraft(work)) return false;
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LStringShortTemplate<char> pressed(request.GetParam("submit"));
    bool draft = strcmp(pressed, "下書きとして保存") == 0;
    bool recurring = strcmp(pressed, "定期発行として保存") == 0;
    if (!(draft || recurring ? ValidateForDraft(business) : ValidateForRecord(business))) return false;
    LOrderRecord working;
    if (!OpenWorkingDraft(business, work, working)) return false;
    char stored[kShortTextSize];
    working.record.GetString("Customer", "", stored);
    working.record.Close();
    if (!fixed && !CheckCustomerRename(business, stored)) return false;
    int unknownRow = -1;
    bool newItems = WebScanPostedItemRows(*this, kWebItemRowBase, business, unknownRow);
    if (draft) return SaveAsDraft(business, work, newItems);
    if (recurring) return SaveAsRecurring(business, work, newItems);
    return Record(business, work, newItems);
}

void LOrderPropPage::MarkSourceQuote(LProfile& business) {
    LStringShortTemplate<char> quote(request.session.GetValue("fromquote", ""));
    if (!quote.IsEmpty()) QuoteListSetStatus(business, quote, 1);
    request.session.RemoveValue("fromquote");
}

bool LOrderPropPage::SaveAsDraft(LProfile& business, const char* work, bool newItems) {
    LOrderRecord working;
    if (!OpenWorkingDraft(business, work, working)) return false;
    StorePostedValues(working, business, false);
    MarkSourceQuote(business);
    LStringShortTemplate<char> savedId;
    if (!KeepAsDraft(business, working, work, savedId)) return false;
    if (newItems) {
        LStringLongTemplate<char> url;
        url.Format("orderitemssave?type=%s&onok=%U&oncancel=%U&id=%U", type, "orderlist", "orderlist",
                   savedId.GetText());
        Redirect(url.GetText());
    }
    return true;
}

bool LOrderPropPage::SaveAsRecurring(LProfile& business, const char* work, bool newItems) {
    LOrderRecord working;
    if (!OpenWorkingDraft(business, work, working)) return false;
    StorePostedValues(working, business, false);
    if (!working.record.Flush()) {
        ShowErrorScript(kNotSaved);
        return false;
    }
    // The schedule page turns the working draft into a profile; the session keeps
    // naming it until then.
    LStringLongTemplate<char> schedule, url;
    schedule.Format("orderschedulesave?type=%s&id=%U", type, work);
    if (newItems)
        url.Format("orderitemssave?type=%s&onok=%U&oncancel=%U&id=%U", type, schedule.GetText(), schedule.GetText(),
                   work);
    else
        url.SetText(schedule.GetText());
    Redirect(url.GetText());
    return true;
}

bool LOrderPropPage::RecordEdited(LProfile& business, const char* work, const char* old) {
    bool recorded = business.recordedOrders->RecordExists(old);
    const LRecordTable* table = recorded ? business.recordedOrders : business.recurringOrders;
    LOrderRecord working;
    if (!OpenWorkingDraft(business, work, working)) return false;
    char workQuote[kShortTextSize];
    working.record.GetString("QuoteNumber", "", workQuote);
    LOrderRecord before;
    if (!ReplaceStored(table, old, working.record, kRunningValues, before)) return false;
    char oldQuote[kShortTextSize];
    before.record.GetString("QuoteNumber", "", oldQuote);
    if (*oldQuote && strcmp(oldQuote, workQuote) != 0) QuoteListSetStatus(business, oldQuote, 0);
    // Only a recorded order took goods out of stock; a recurring profile never did.
    bool stock = recorded && !before.IsDraft();
    if (stock) OrderAdjustStock(business, before, +1);
    working.record.Close();
    business.draftOrders->DeleteRecord(work);
    LOrderRecord order;
    if (!table->OpenRecord(order.record, old)) {
        ShowErrorScript(kNotSaved);
        return false;
    }
    StorePostedValues(order, business, recorded);
    if (!order.record.Flush()) {
        ShowErrorScript(kNotSaved);
        return false;
    }
    if (recorded) OrderAdjustStock(business, order, -1);
    return true;
}

bool LOrderPropPage::Record(LProfile& business, const char* work, bool newItems) {
    LStringShortTemplate<char> old(request.session.GetValue("oldid", ""));
    bool oldIsDraft = !old.IsEmpty() && business.draftOrders->RecordExists(old);
    char id[kShortTextSize];
    if (old.IsEmpty() || oldIsDraft) {
        if (!StorePostedOrder(business, work, true)) {
            ShowErrorScript(kNotSaved);
            return false;
        }
        snprintf(id, sizeof id, "%s", work);
        // A failed recording is never reported as recorded: the working draft stays.
        if (!OrderRecordDraft(business, id, false)) {
            ShowErrorScript("注文書を記録できませんでした。");
            return false;
        }
        if (oldIsDraft && strcmp(old, work) != 0) business.draftOrders->DeleteRecord(old);
        OrderApplyToStock(business, id);
        LOrderRecord recorded;
        if (business.recordedOrders->OpenRecord(recorded.record, id)) {
            recorded.record.SetString("IsDraft", "0");
            recorded.record.Flush();
        }
    } else {
        if (!WebIsSafeDocumentId(old) || !RecordEdited(business, work, old)) return false;
        snprintf(id, sizeof id, "%s", old.GetText());
    }
    MarkSourceQuote(business);
    ForgetAll();
    return FollowUp(business, work, id, newItems);
}

bool LOrderPropPage::FollowUp(LProfile& business, const char* work, const char* id, bool newItems) {
    const char* pressed = request.GetParam("submit");
    const char* folder = request.session.GetValue("profile", "");
    LStringLongTemplate<char> url;
    if (strcmp(pressed, "記録して印刷") == 0) {
        url.Format("orderprintview?type=%s&profile=%U&key=%U&cfm=1", type, folder, id);
        Redirect(url.GetText());
        return true;
    }
    if (strcmp(pressed, "記録してFax送信") == 0) {
        // Without a window: no prompt, no progress, no box; the reason comes back.
        char message[kShortTextSize] = "";
        if (!OrderFaxWithPrompt(&business, id, nullptr, message)) {
            // The order stays recorded and the form goes on editing it: a further record
            // replaces it instead of recording a second order.
            LOrderRecord recorded;
            LRecord copy;
            if (business.recordedOrders->OpenRecord(recorded.record, id)) {
                business.draftOrders->BindRecord(copy, work);
                copy.CopyValuesFrom(recorded.record);
                copy.Flush();
                char digest[33];
                kind.digest(recorded.record, digest);
                request.session.SetValue("olddigest", digest);
                WebSessionSetWorkingDraft(request, kWebDraftOrder, work);
                request.session.SetValue("oldid", id);
            }
            ShowErrorScript(message);
            return false;
        }
    }
    bool mail = strcmp(pressed, "記録してメール送信") == 0;
    if (mail) SetRecordEmailInfo(business, 2, id);
    if (newItems) {
        const char* next = mail ? "recordemailinfo" : "orderlist";
        url.Format("orderitemssave?type=%s&onok=%U&oncancel=%U&id=%U", type, next, next, id);
    } else if (mail) {
        url.SetText("recordemailinfo");
    } else {
        url.Format("orderlist?type=%s", type);
    }
    Redirect(url.GetText());
    return true;
}
