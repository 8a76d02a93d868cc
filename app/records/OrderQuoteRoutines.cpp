#include "app/records/OrderQuoteRoutines.h"

#include <cstring>

#include "app/records/Inventory.h"
#include "app/records/InvoiceRecording.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "app/records/RecordingIntents.h"
#include "app/records/TaxSettings.h"

bool OrderGetNextDraftNumber(LProfile& profile, LDocumentRecord& order, LIdNoted noted, void* context) {
    if (!profile.draftOrders) return false;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LCounterIdSpace space;
    space.tables[space.tableCount++] = profile.draftOrders;
    space.bindTable = profile.draftOrders;
    return AssignCounterId(misc, "Order", "DraftNumber", "DFT%d", space, order.record, noted, context);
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
    LQuoteRecord quote;
    return RecordingRecordDraft(profile, profile.draftQuotes, "Quote", kKindQuote, QuoteAssignNumber, nullptr, quote, id260,
                                     keepDraft);
}

namespace {

// What others change in an order while it is open: an invoice made from it.
const char* const kOrderRunningValues[] = {"Status", nullptr};

}  // namespace

void OrderEditorDigest(const LRecord& order, char out[33]) { LRecordDigest(order, kOrderRunningValues, out); }

void QuoteEditorDigest(const LRecord& quote, char out[33]) { LRecordDigest(quote, nullptr, out); }

bool OrderBeginRecordedChange(LProfile& profile, LRecordingIntent& intent, const char* orderId,
                              const char* customer, const char* oldCustomer) {
    // The intent of an invoice's change: recovery recomputes the customers and treats
    // stock alike for both.
    return InvoiceBeginRecordedChange(profile, intent, orderId, customer, oldCustomer, true);
}

void OrderMoveAfterRecordedChange(LProfile& profile, LRecordingIntent& intent, LDocumentRecord& previous,
                                  LDocumentRecord& written) {
    RecordingIntentStep("document");
    // The old lines' goods come back only now that the new lines are stored; the new
    // ones leave with them. Both are the records the replace gave: the order read again
    // by its id could be another user's newer change.
    intent.Note(kIntentStockStarted, "1");
    OrderRevertFromStock(profile, previous);
    OrderAdjustStock(profile, written, -1);
    intent.Note(kIntentStockDone, "1");
    RecordingIntentStep("stock");
    intent.Finish();
}
