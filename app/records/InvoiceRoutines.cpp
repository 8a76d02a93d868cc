/*
 * Recording a draft is the centre of this code: the draft's values are copied to a new record, the
 * copy gets its number, the customer's balance and record follow, the draft goes unless kept, and
 * stock goes out last. An intent record is opened before the first of these changes and finished
 * after the last, so the order of the steps matters. Around it stand tests that read a document
 * against amounts paid or the current tax list, and small updates of a customer, a list of quotes
 * or orders, or stock.
 */
#include "app/records/InvoiceRoutines.h"

#include "app/records/RecurringGeneration.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>

#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/Inventory.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "app/records/RecordingIntents.h"
#include "app/records/TaxSettings.h"
#include "app/records/WorkingDrafts.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LFormat.h"

namespace {

// The tolerance is absolute, not relative. From 2 upwards neighbouring doubles lie further apart
// than DBL_EPSILON, so there the test amounts to exact equality: 8 against 10 differs, and 10
// matches only 10. One differing rate or the flag alone is enough.
bool RatesDiffer(double rate, double secondRate, bool flag, double currentRate, double currentSecond,
                 bool currentFlag) {
    return std::fabs(rate - currentRate) > DBL_EPSILON || std::fabs(secondRate - currentSecond) > DBL_EPSILON ||
           flag != currentFlag;
}

// The rates the tax list gives a name today; a name it does not hold reads as zeros.
void CurrentRatesOf(const LRecord& tax, const char* name, double& rate, double& secondRate, bool& flag) {
    rate = 0;
    secondRate = 0;
    flag = false;
    // Only an entry above 0 is looked up. For a name that is gone the zeros stand, so a document
    // line stored at 10 compares 10 with 0 and counts as old.
    int entry = FindTaxIndexByName(tax, name);
    if (entry > 0) GetTaxRate(tax, entry, rate, secondRate, flag);
}

// One record object serves the whole list, so each document found is closed before the next id is
// looked up into it. A null list reads as an empty one, and an id that find does not know is
// skipped without ending the walk.
void ListSetStatus(const char* ids, int status, LProfile& profile,
                   bool (*find)(LProfile&, LDocumentRecord&, const char*), LDocumentRecord& document) {
    LCommaTokenizer reader;
    for (reader.Begin(ids ? ids : ""); !reader.IsEnd(); reader.Next()) {
        if (!find(profile, document, reader.GetField())) continue;
        document.record.SetInt("Status", status);
        document.record.Close();
    }
}

}  // namespace

int InvoiceGetPaymentStatus(LDocumentRecord& invoice, LProfile& profile) {
    int64_t total = invoice.record.GetInt64("Total", 0);
    if (total == 0) return kPaymentNoTotal;
    // A draft counts as paid 0 without a payment lookup, so with a total other than zero it reads
    // as unpaid.
    int64_t paid = invoice.IsDraft() ? 0 : DocumentGetAmountPaid(profile, invoice.record.GetId());
    return InvoicePaymentStatusOf(total, paid);
}

// The zero total is tested first, otherwise an invoice with nothing to pay would read as unpaid.
// With a total of 1000, paid 0 gives unpaid, 400 part paid, and both 1000 and 1200 paid.
int InvoicePaymentStatusOf(int64_t total, int64_t paid) {
    if (total == 0) return kPaymentNoTotal;
    if (paid == 0) return kPaymentUnpaid;
    return paid >= total ? kPaymentPaid : kPaymentPartPaid;
}

const char* PaymentStatusText(int status) {
    switch (status) {
        case kPaymentUnpaid: return "未払い";
        case kPaymentPaid: return "入金済み";
        case kPaymentPartPaid: return "一部未払い";
        case kPaymentNoTotal: return "完了";
        default: return "";
    }
}

bool DocumentHasOldTaxRates(LProfile& profile, LDocumentRecord& document) {
    // The same test opens DocumentHasOldTaxRatesFor. Here it spares drafts and documents with
    // "TaxRate" 1 the opening of the tax record.
    if (document.IsDraft() || document.record.GetInt("TaxRate", 0) == 1) return false;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    return DocumentHasOldTaxRatesFor(tax, document);
}

// Walks the lines in order and stops at the first one that decides; shipping is looked at only
// when no line did. The order of the lines can therefore change the answer.
bool DocumentHasOldTaxRatesFor(const LRecord& tax, LDocumentRecord& document) {
    if (document.IsDraft() || document.record.GetInt("TaxRate", 0) == 1) return false;
    bool inclusive = tax.GetBool("TaxInclusive", 0);
    double rate, secondRate, currentRate, currentSecond;
    bool flag, currentFlag;
    char name[kShortTextSize];
    for (int n = 0, count = document.GetItemCount(); n < count; n++) {
        if (DocumentGetItemTaxRate(document.record, n, rate, secondRate, flag) >= 0) return false;
        document.GetItemTaxName(n, name);
        // A line with no tax name, or the untaxed one, is judged by the document's default tax,
        // whose place in the list must still be the business's "DefaultRate": found at entry 2
        // while "DefaultRate" is 1, the document is old. From here on name holds the default's
        // name, and the tests below use that.
        if (!name[0] || strcmp(name, kTaxNameUntaxed) == 0) {
            document.GetDefaultTaxName(name);
            if (FindTaxIndexByName(tax, name) != tax.GetInt("DefaultRate", 0)) return true;
        }
        if (strcmp(name, kTaxNameUntaxed) == 0) continue;
        // Tested only after the untaxed lines have been passed over, so a document whose lines are
        // all untaxed is not old for its inclusive flag alone.
        if (document.IsTaxInclusive() != inclusive) return true;
        CurrentRatesOf(tax, name, currentRate, currentSecond, currentFlag);
        if (RatesDiffer(rate, secondRate, flag, currentRate, currentSecond, currentFlag)) return true;
    }
    document.GetShippingTaxName(name);
    if (strcmp(name, kTaxNameUntaxed) == 0) return false;
    // As with the lines, a result of 0 or more means there is no stored rate to compare.
    if (document.GetShippingTaxRate(rate, secondRate, flag) >= 0) return false;
    CurrentRatesOf(tax, name, currentRate, currentSecond, currentFlag);
    return RatesDiffer(rate, secondRate, flag, currentRate, currentSecond, currentFlag);
}

bool InvoiceHasOldTaxRates(LProfile& profile, LDocumentRecord& invoice) {
    return DocumentHasOldTaxRates(profile, invoice);
}

bool InvoiceGetNextDraftNumber(LProfile& profile, LDocumentRecord& invoice, LIdNoted noted, void* context) {
    if (!profile.draftInvoices) return false;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LCounterIdSpace space;
    // The drafts table is both the one searched for taken numbers and the one the record is bound
    // in, so a number used in another table does not count as taken.
    space.tables[space.tableCount++] = profile.draftInvoices;
    space.bindTable = profile.draftInvoices;
    return AssignCounterId(misc, "Invoice", "DraftNumber", "DFT%d", space, invoice.record, noted, context);
}

void InvoiceSetDefaultTax(const LRecord& tax, LDocumentRecord& invoice, int entry) {
    DocumentSetDefaultTaxFromIndex(tax, invoice, entry);
}


// The result tells the caller whether the record changed. With dueDateOnly that depends on the due
// date alone; otherwise it is true whenever the customer has values, even if the new ones equal
// the old.
bool InvoiceApplyToCustomer(LRecord& customer, const LRecord& invoice, bool dueDateOnly) {
    if (!customer.GetValues()) return false;
    char salesPerson[kShortTextSize], due[kShortTextSize], oldest[kShortTextSize];
    invoice.GetString("SalesPerson", "", salesPerson);
    time_t dueTime = InvoiceGetDueDate(invoice);
    struct tm local = {};
    localtime_r(&dueTime, &local);
    LFormatTo260(due, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    customer.GetString("OldestDue", "", oldest);
    // Both dates are zero-padded with the year first, so comparing the text compares the days:
    // "2026-11-30" sorts after "2026-02-05" and is replaced by it. An equal date stays as it is,
    // and an empty one is always filled.
    bool earlier = !oldest[0] || strcmp(oldest, due) > 0;
    if (earlier) customer.SetString("OldestDue", due);
    if (dueDateOnly) return earlier;
    customer.SetString("SalesPerson", salesPerson);
    customer.SetString("LastInvoice", invoice.GetId());
    return true;
}

void InvoiceUpdateCustomerAfterRecording(LProfile& profile, const LRecord& invoice, bool dueDateOnly) {
    char customerId[kShortTextSize];
    invoice.GetString("Customer", "", customerId);
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    // An invoice without a customer, or whose customer no longer exists, ends here without an
    // update.
    if (!customerId[0] || !customers.RecordExists(customerId)) return;
    customers.UpdateRecordWith(customerId,
                               [&](LRecord& customer) { return InvoiceApplyToCustomer(customer, invoice, dueDateOnly); });
}

// The buffer id260 is both input and output: it arrives with the draft's or recurring profile's id
// and leaves with the invoice number, so it must be writable and hold 260 characters. On false it
// still has the old id.
bool InvoiceRecordDraft(LProfile& profile, char* id260, bool keepDraft, const char* typedNumber,
                        bool skipRecurring, const LInvoiceRecordingSteps& steps) {
    if (!id260 || !id260[0] || !profile.draftInvoices) return false;
    if (!profile.draftInvoices->RecordExists(id260)) {
        // A draft of the same id wins over a recurring profile. On this path typedNumber,
        // keepDraft and steps have no effect; CreateInvoiceFromRecurring does the whole work.
        if (skipRecurring || !profile.recurringInvoices || !profile.recurringInvoices->RecordExists(id260))
            return false;
        LInvoiceRecord recurring;
        if (!profile.recurringInvoices->OpenRecord(recurring.record, id260)) return false;
        char number[kShortTextSize] = {};
        if (!CreateInvoiceFromRecurring(profile, recurring, number)) return false;
        strcpy(id260, number);
        return true;
    }
    LInvoiceRecord draft;
    if (!profile.draftInvoices->OpenRecord(draft.record, id260)) return false;
    // The document is created whole with its number: never an empty recorded invoice.
    LInvoiceRecord invoice;
    // The changes below go to the copy, before it gets its number, so the draft itself keeps its
    // values in case the recording stops.
    invoice.record.CopyValuesFrom(draft.record);
    DocumentUnmarkWorkingDraft(invoice.record);
    if (steps.markRecorded) invoice.record.SetString("IsDraft", "0");

    // Every file this recording moves is named before the first one moves.
    LRecord more;
    more.SetInt(kIntentMarkRecorded, steps.markRecorded ? 1 : 0);
    more.SetInt(kIntentTypedValue, steps.typedValue);
    more.SetInt(kIntentTakeStock, steps.takeStock ? 1 : 0);
    LRecordingIntent intent;
    if (!intent.BeginDocument(profile.dataFolder, "Invoice", draft.record, keepDraft, &more)) return false;

    // Without a number nothing has moved yet, so the intent is closed and the draft remains as it
    // was.
    if (!InvoiceAssignNumber(profile, invoice, typedNumber)) {
        intent.Finish();
        return false;
    }
    char draftId[kShortTextSize];
    // The draft's id has to be saved before id260 takes the invoice number, since the deletion
    // below still needs it.
    strcpy(draftId, id260);
    strcpy(id260, invoice.record.GetId());
    draft.record.Reset();
    intent.NoteDocument(id260);
    DocumentAddToCustomerBalance(profile, invoice);
    RecordingIntentStep("balance");
    if (!keepDraft) {
        profile.draftInvoices->DeleteRecord(draftId);
        // The draft counter steps back only when the draft is really removed; a kept draft still
        // uses its number.
        DocumentDraftCounterStepBack(profile, kKindInvoice);
    }
    RecordingIntentStep("draft");
    InvoiceUpdateCustomerAfterRecording(profile, invoice.record, false);
    RecordingIntentStep("customer");
    // A typed number of 1050 leaves "Number" at 1051. With typedValue at its default of -1 the
    // setting is not touched.
    if (typedNumber && typedNumber[0] && steps.typedValue >= 0) {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        misc.UpdateRecordWith("Invoice", [&](LRecord& settings) {
            settings.SetInt("Number", steps.typedValue + 1);
            return true;
        });
    }
    if (steps.takeStock) {
        // Stock cannot be recomputed from the documents: the intent notes both ends of
        // the move so that a recovery never moves it twice.
        intent.Note(kIntentStockStarted, "1");
        InvoiceApplyStock(profile, id260);
        RecordingIntentStep("stock");
        intent.Note(kIntentStockDone, "1");
    }
    intent.Finish();
    return true;
}

bool InvoiceApplyStock(LProfile& profile, const char* invoiceId) {
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(profile, invoice, invoiceId)) return false;
    // The sign sets the direction: -1 takes the quantities out, and InvoiceRestoreStock passes +1
    // through the same routine to put them back.
    InvoiceAdjustStock(profile, invoice, -1);
    return true;
}

void InvoiceRestoreStock(LProfile& profile, LDocumentRecord& invoice) { InvoiceAdjustStock(profile, invoice, +1); }

void QuoteListSetStatus(LProfile& profile, const char* ids, int status) {
    LQuoteRecord quote;
    // ListSetStatus sees only the base class, so the record type and the find function must be
    // chosen as a pair, here and for orders.
    ListSetStatus(ids, status, profile, ProfileFindQuote, quote);
}

void OrderListSetStatus(LProfile& profile, const char* ids, int status) {
    LOrderRecord order;
    ListSetStatus(ids, status, profile, ProfileFindOrder, order);
}

// The closing nullptr is the only mark of the end, as no count is passed along with the list; new
// names go before it.
const char* const kInvoiceRunningValues[] = {"AmountPaid", "AmountRefunded", "InvLog", "InvoiceWasPrinted", nullptr};

void InvoiceEditorDigest(const LRecord& invoice, char out[33]) { LRecordDigest(invoice, kInvoiceRunningValues, out); }
