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

bool RecordQuote(LProfile& profile, char* id260, bool moveStock) { return QuoteRecordDraft(profile, id260, false); }


}  // namespace

bool LQuotePropPage::ValidateForRecord(LProfile& business) {
    // A quote takes nothing from stock: no stock warning.
    return ValidateDateCustomerRows(business, "有効な見積書発行日を入力してください。", false);
}

void LQuotePropPage::StoreForm(LDocumentRecord& quote, LProfile& business, bool updateStock) {
    LRecord& record = quote.record;
    LRecord tax;
    int defaultEntry = StoreCustomerTaxAndDate(quote, business, tax);
    StoreSalesPersonAndAddresses(business, record);
    WebStorePostedItems(*this, quote, kWebItemRowBase, business, defaultEntry);
    QuoteSetDefaultTax(tax, quote, defaultEntry);
    if (createCustomer) SaveFormCustomer(business);
    StoreTotalsAndNotes(quote, business, QuoteRecalculateTotals);
    record.Flush();
}

const LDocumentRecordingKind kQuoteRecording = {
    &LProfile::recordedQuotes, nullptr, RecordQuote, nullptr, nullptr, true, nullptr, nullptr, true, false,
    "見積書を記録できませんでした。", "quoteitemssave", "quoteprintview", nullptr, nullptr, 3};
