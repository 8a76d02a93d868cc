// The invoice editor's submit: checks, the customer-rename question, storing the form
// into the working draft or the edited invoice, and recording, saving as a draft or
// handing the invoice to the recurring schedule.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/records/CustomerBalance.h"
#include "app/records/CustomerRules.h"
#include "app/records/DataRewrites.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/Inventory.h"
#include "app/records/InventoryQueue.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LWebletEngine.h"
#include "app/records/InvoiceRecording.h"
#include "app/records/RecordingIntents.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/MoneyText.h"
#include "app/records/TypedNumbers.h"
#include "app/records/TaxSettings.h"
#include "app/records/InvoiceCustomFields.h"
#include "app/webpages/LInvoicePropPage.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorScripts.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

// Shipping's own words, as the page's script says them: not those of an item's price.
constexpr const char* kWebShippingNotAnAmount =
    "正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。";
constexpr const char* kWebShippingNegative = "負の数を送料に使用することはできません。";

bool RecordInvoice(LProfile& profile, char* id260, bool moveStock) {
    return InvoiceRecordWorkingDraft(profile, id260, nullptr, -1, moveStock) == LRecordOutcome::kDone;
}

}  // namespace

bool LInvoicePropPage::ValidateTermsAndShipping(LProfile& business, bool draft) {
    char message[kShortTextSize];
    long days = 0;
    if (!PaymentTermsDaysRead(business.currencyFormat, GetValue(kInvoiceTermsDaysId), days, message)) {
        SetError(kInvoiceTermsDaysId, message);
        return false;
    }
    char text[kShortTextSize];
    snprintf(text, sizeof text, "%ld", days);
    SetValue(kInvoiceTermsDaysId, text);
    int64_t shipping = 0;
    LTypedRead read = TypedMoneyRead(business.currencyFormat, GetValue(kInvoiceShippingId), shipping);
    if (read == LTypedRead::kOutOfRange) {
        MoneyRangeMessage("送料", message);
        SetError(kInvoiceShippingId, message);
        return false;
    }
    // Shipping is charged, never paid out: a negative cost would lower the total unseen.
    // A draft may leave it empty for now.
    if (read != LTypedRead::kOk && !(draft && read == LTypedRead::kEmpty)) {
        SetError(kInvoiceShippingId, kWebShippingNotAnAmount);
        return false;
    }
    if (shipping < 0) {
        SetError(kInvoiceShippingId, kWebShippingNegative);
        return false;
    }
    return true;
}

bool LInvoicePropPage::ValidateForRecord(LProfile& business) {
    return ValidateTermsAndShipping(business, false) &&
           ValidateDateCustomerRows(business, "有効な請求書の日付を入力してください。", true);
}

// A draft is stored as typed where it reads; days and shipping that would wrap or turn
// negative are refused as on recording.
bool LInvoicePropPage::ValidateForDraft(LProfile& business) {
    return ValidateTermsAndShipping(business, true) && ValidateCustomerName(business);
}

void LInvoicePropPage::SaveCustomerFromInvoice(LProfile& business, const char* invoiceId) {
    // The page has no "save changes" box: an existing customer keeps its terms.
    LDocumentCustomerSave form;
    int terms = static_cast<int>(GetIntValue(kInvoiceTermsId)) + 1;
    form.paymentTerms = terms > 0 ? terms : -1;
    form.paymentTermsDays = static_cast<int>(GetIntValue(kInvoiceTermsDaysId));
    form.taxExemptWhenNew = GetIntValue(kInvoiceTaxId) != 0 ? 1 : 0;
    form.lastInvoice = invoiceId;
    SaveFormCustomer(business, form);
}

void LInvoicePropPage::StoreForm(LDocumentRecord& invoice, LProfile& business, bool updateStock) {
    LRecord& record = invoice.record;
    const char* id = record.GetId();
    char stored[kShortTextSize], posted[kShortTextSize];
    record.GetString("Customer", "", stored);
    GetValueTrimmed(kInvoiceCustomerId, posted);
    bool recorded = business.recordedInvoices->RecordExists(id);
    // An invoice made from an order keeps the order's customer, tax choice and rows.
    bool fromOrder = *request.session.GetValue("fromorder", "") != 0;
    if (fromOrder) snprintf(posted, sizeof posted, "%s", stored);
    bool customerChanged = *stored && !CustomerIsSame(stored, posted);
    // A recorded invoice that changes hands moves two customers: both are named before
    // the first moves, so a kill in between leaves balances the next start recomputes.
    LRecordingIntent intent;
    if (customerChanged && recorded) InvoiceBeginRecordedChange(business, intent, id, posted, stored, false);
    if (customerChanged && recorded) {
        InvoiceDetachFromCustomer(business, id, stored, record.GetInt64("Total", 0));
        record.SetInt64("Total", 0);
        record.SetInt64("AmountPaid", 0);
    }
    record.SetString("Customer", posted);
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    int taxChoice = fromOrder ? record.GetInt("TaxRate", 0) : static_cast<int>(GetIntValue(kInvoiceTaxId));
    int defaultEntry = WebSetDocumentTaxChoice(tax, invoice, taxChoice);
    {
        // The custom fields in the order the form showed them.
        LRecord settings;
        WebReadMiscRecord(business, "Invoice", settings);
        LCustomFieldLists fields;
        InvoiceLoadDocumentCustomFields(settings, record, fields);
        for (size_t k = 0; k < fields.top.size(); k++)
            fields.top[k].value = request.GetParam(InvoiceCustomFieldInput('T', fields.top[k], k).c_str());
        for (size_t k = 0; k < fields.bottom.size(); k++)
            fields.bottom[k].value = request.GetParam(InvoiceCustomFieldInput('B', fields.bottom[k], k).c_str());
        InvoiceStoreCustomFields(fields, record);
    }
    char text[kShortTextSize];
    GetValueTrimmed(kInvoiceDateId, text);
    if (InvoiceIsValidDateText(text)) {
        record.SetString("Date", text);
        record.SetString("RecurStart", text);
    }
    if (!viewOnly && !fromOrder) StoreTrimmed(record, "OrderNumber", kInvoiceOrderNumberId);
    StoreSalesPersonAndAddresses(business, record);
    if (createCustomer && !fromOrder) SaveCustomerFromInvoice(business, id);
    int64_t shipping = 0;
    TypedMoneyRead(business.currencyFormat, GetValue(kInvoiceShippingId), shipping);
    record.SetInt64("ShippingCosts", shipping);
    LRecord options;
    WebReadMiscRecord(business, "Options", options);
    bool linkOn = options.GetBool("ClientEnabled", 0);
    bool queueForLink = linkOn && updateStock;
    LNamedDoubleList earlier;
    if (queueForLink && !invoice.IsDraft() && (fromOrder || recorded)) DocumentSumQtyByItemCode(invoice, earlier);
    if (!fromOrder) WebStorePostedItems(*this, invoice, kWebItemRowBase, business, defaultEntry);
    bool changed = false;
    if (queueForLink) InventoryQueueQtyDifferences(business, invoice, earlier, changed, true);
    if (linkOn) WebTellInventoryLink(changed);
    StoreLines(record, "Notes", kInvoiceNotesId);
    StoreLines(record, "NotesIternal", kInvoiceInternalNotesId);
    char shipBy[kShortTextSize];
    GetValueTrimmed(kInvoiceShipById, shipBy);
    record.SetString("ShipBy", shipBy);
    WebEnsureNamedRecord(business.dataFolder, "ShipBy", shipBy);
    StoreTrimmed(record, "TrackingRef", kInvoiceTrackingId);
    StoreTrimmed(record, "CustomerPO", kInvoiceCustomerPoId);
    int oldTerms = record.GetInt("PaymentTerms", 2), oldDays = record.GetInt("PaymentTermsDays", 30);
    int terms = static_cast<int>(GetIntValue(kInvoiceTermsId)) + 1;
    // Read as the checks read it: full-width digits too, never beyond the days' range.
    long typedDays = 0;
    char unused[kShortTextSize];
    PaymentTermsDaysRead(business.currencyFormat, GetValue(kInvoiceTermsDaysId), typedDays, unused);
    int days = static_cast<int>(typedDays);
    record.SetInt("PaymentTerms", terms);
    record.SetInt("PaymentTermsDays", days);
    DocumentSetShippingTax(tax, static_cast<int>(GetIntValue(kInvoiceShippingTaxId)), record);
    record.Flush();
    InvoiceRecalculateTotals(business, invoice);

    InvoiceStoreRecordingDefaults(business, record, terms, days);
    record.Flush();
    InvoiceMarkSourceDocuments(business, record);
    if (customerChanged || terms != (oldTerms < 2 ? oldTerms : 2) || days != oldDays)
        CustomerUpdateOldestDue(business, posted);
    if (customerChanged) CustomerUpdateOldestDue(business, stored);
    intent.Finish();
}

bool LInvoicePropPage::MovesStock(bool edited, bool recordedTable) {
    // An invoice made from an order leaves the stock to the order; a new one also when
    // the form names an order.
    if (*request.session.GetValue("fromorder", "")) return false;
    // A recurring invoice never took goods out: each invoice made from it does.
    if (edited) return recordedTable;
    return !*GetValue(kInvoiceOrderNumberId);
}

bool LInvoicePropPage::FollowUp(LProfile& business, const char* work, const char* id, bool newItems) {
    char customer[kShortTextSize];
    GetValueTrimmed(kInvoiceCustomerId, customer);
    int64_t credit = 0;
    if (!viewOnly) CustomerSumUnappliedPaymentsById(business, customer, credit);
    const char* pressed = request.GetParam("submit");
    LStringLongTemplate<char> url;
    bool mail = strcmp(pressed, "記録してメール送信") == 0;
    bool pay = strcmp(pressed, "記録して入金処理") == 0;
    if (mail) SetRecordEmailInfo(business, steps->mailKind, id, !newItems);
    if (mail && !newItems) {
        Redirect("recordemailinfo");
        return true;
    }
    if (strcmp(pressed, "記録して印刷") == 0) {
        LStringShortTemplate<char> business;
        WebSessionBusinessName(request, business);
        url.Format("invoiceprintview?type=%s&profile=%U&key=%U&cfm=1", type, business.GetText(), id);
        Redirect(url.GetText());
        return true;
    }
    if (viewOnly) return true;
    if (newItems) {
        LStringLongTemplate<char> next;
        if (pay) next.Format("invoicepay?id=%U", id);
        else if (mail) next.SetText("recordemailinfo");
        else next.SetText("invoicelist");
        url.Format("invoiceitemssave?type=%s&onok=%U&oncancel=%U&id=%U", type, next.GetText(), next.GetText(), id);
        Redirect(url.GetText());
        return true;
    }
    if (credit > 0) {
        url.Format("invoiceapplypayment?id=%U", id);
        Redirect(url.GetText());
    }
    if (pay) {
        url.Format("invoicepay?id=%U", id);
        Redirect(url.GetText());
    }
    if (!redirected) {
        // The list of the kind the editor came from, whatever return address it was given.
        url.Format("invoicelist?type=%s", type);
        Redirect(url.GetText());
    }
    return true;
}

// Paid amounts stay with the recorded invoice: a draft or a schedule starts unpaid.
const LDocumentRecordingKind kInvoiceRecording = {
    &LProfile::recordedInvoices, &LProfile::recurringInvoices, RecordInvoice, InvoiceAdjustStock, InvoiceRestoreStock,
    false, kInvoiceRunningValues, "AmountPaid", true, false, "請求書を記録できませんでした。", "invoiceitemssave",
    "invoiceprintview", "invoiceschedulesave", "recurring", 1, "ICreateWeb"};
