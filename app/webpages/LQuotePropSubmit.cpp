// The quote editor's submit: checks, the customer-rename question, storing the form into
// the working draft or the edited quote, recording or saving as a draft, and where the
// browser goes next.
#include <cstdio>
#include <cstring>

#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/OrderQuoteRoutines.h"
#include "app/webpages/LQuotePropPage.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const LDocumentRecordingKind kQuoteRecording = {
    [](LProfile& profile) -> LRecordTable* { return profile.recordedQuotes; }, QuoteRecordDraft,
    "見積書を記録できませんでした。", "quoteitemssave", "quotelist"};

}  // namespace

bool LQuotePropPage::ValidateForRecord(LProfile& business) {
    // A quote takes nothing from stock: no stock warning.
    return ValidateDateCustomerRows(business, "有効な見積書発行日を入力してください。", false);
}

bool LQuotePropPage::ValidateForDraft(LProfile& business) { return ValidateCustomerName(business); }

void LQuotePropPage::StoreForm(LDocumentRecord& quote, LProfile& business) {
    LRecord& record = quote.record;
    char text[kShortTextSize];
    GetValueTrimmed(kInvoiceCustomerId, text);
    record.SetString("Customer", text);
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    int defaultEntry = WebSetDocumentTaxChoice(tax, quote, static_cast<int>(GetIntValue(kInvoiceTaxId)));
    GetValueTrimmed(kInvoiceDateId, text);
    if (InvoiceIsValidDateText(text)) record.SetString("Date", text);
    StoreSalesPersonAndAddresses(business, record);
    WebStorePostedItems(*this, quote, kWebItemRowBase, business, defaultEntry);
    QuoteSetDefaultTax(tax, quote, defaultEntry);
    if (createCustomer) SaveFormCustomer(business);
    record.Flush();
    QuoteRecalculateTotals(business, quote);
    StoreLines(record, "Notes", kInvoiceNotesId);
    StoreLines(record, "NotesIternal", kInvoiceInternalNotesId);
    record.Flush();
}

bool LQuotePropPage::Submit() {
    LStringShortTemplate<char> work;
    if (!PostedWorkingDraft(work)) return false;
    LProfile business;
    WebOpenSessionBusiness(request, business);
    bool draft = strcmp(request.GetParam("submit"), "下書きとして保存") == 0;
    if (!(draft ? ValidateForDraft(business) : ValidateForRecord(business))) return false;
    LQuoteRecord working;
    if (!OpenWorkingDraft(business, work, working)) return false;
    char stored[kShortTextSize];
    working.record.GetString("Customer", "", stored);
    working.record.Close();
    if (!readOnly && !CheckCustomerRename(business, stored)) return false;
    int unknownRow = -1;
    bool newItems = WebScanPostedItemRows(*this, kWebItemRowBase, business, unknownRow);
    if (draft) return SaveAsDraft(business, work, newItems);
    return Record(business, work, newItems);
}

bool LQuotePropPage::SaveAsDraft(LProfile& business, const char* work, bool newItems) {
    return SaveFormAsDraft<LQuoteRecord>(business, work, newItems, kQuoteRecording);
}

bool LQuotePropPage::Record(LProfile& business, const char* work, bool newItems) {
    char id[kShortTextSize];
    if (!RecordForm<LQuoteRecord>(business, work, kQuoteRecording, id)) return false;
    FollowUp(business, id, newItems);
    return true;
}

void LQuotePropPage::FollowUp(LProfile& business, const char* id, bool newItems) {
    const char* pressed = request.GetParam("submit");
    const char* folder = request.session.GetValue("profile", "");
    LStringLongTemplate<char> url;
    if (strcmp(pressed, "記録して印刷") == 0) {
        url.Format("quoteprintview?type=%s&profile=%U&key=%U&cfm=1", type, folder, id);
        Redirect(url.GetText());
        return;
    }
    bool mail = strcmp(pressed, "記録してメール送信") == 0;
    if (mail) SetRecordEmailInfo(business, 3, id);
    RedirectAfterRecord(kQuoteRecording, id, newItems, mail);
}
