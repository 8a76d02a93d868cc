#include "app/records/OrderQuoteRoutines.h"

#include <cstring>

#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "app/records/TaxSettings.h"

bool OrderGetNextDraftNumber(LProfile& profile, LDocumentRecord& order) {
    if (!profile.draftOrders) return false;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LCounterIdSpace space;
    space.tables[space.tableCount++] = profile.draftOrders;
    space.bindTable = profile.draftOrders;
    return AssignCounterId(misc, "Order", "DraftNumber", "DFT%d", space, order.record);
}

bool OrderHasOldTaxRates(LProfile& profile, LDocumentRecord& order) { return DocumentHasOldTaxRates(profile, order); }

void OrderSetDefaultTax(const LRecord& tax, LDocumentRecord& order, int entry) {
    DocumentSetDefaultTaxFromIndex(tax, order, entry);
}

bool QuoteHasOldTaxRates(LProfile& profile, LDocumentRecord& quote) { return DocumentHasOldTaxRates(profile, quote); }

void QuoteSetDefaultTax(const LRecord& tax, LDocumentRecord& quote, int entry) {
    DocumentSetDefaultTaxFromIndex(tax, quote, entry);
}

bool QuoteRecordDraft(LProfile& profile, char* id260, bool keepDraft) {
    if (!id260 || !id260[0] || !profile.draftQuotes || !profile.draftQuotes->RecordExists(id260)) return false;
    LQuoteRecord draft;
    if (!profile.draftQuotes->OpenRecord(draft.record, id260)) return false;
    LQuoteRecord quote;
    if (!QuoteAssignNumber(profile, quote)) return false;
    quote.record.CopyValuesFrom(draft.record);
    if (!quote.record.Flush()) return false;
    char draftId[kShortTextSize];
    strcpy(draftId, id260);
    strcpy(id260, quote.record.GetId());
    draft.record.Reset();
    if (!keepDraft) {
        profile.draftQuotes->DeleteRecord(draftId);
        DocumentDraftCounterStepBack(profile, kKindQuote);
    }
    return true;
}

namespace {

// What others change in an order while it is open: an invoice made from it.
const char* const kOrderRunningValues[] = {"Status", nullptr};

}  // namespace

void OrderEditorDigest(const LRecord& order, char out[33]) { LRecordDigest(order, kOrderRunningValues, out); }

void QuoteEditorDigest(const LRecord& quote, char out[33]) { LRecordDigest(quote, nullptr, out); }
