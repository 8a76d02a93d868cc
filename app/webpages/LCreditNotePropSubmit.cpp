// The credit note editor's submit: checks, storing the form into the working draft or
// the edited note, recording or saving as a draft, applying to the chosen invoice, and
// where the browser goes next.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/records/CreditNoteApplications.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/Numbering.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/LCreditNotePropPage.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr const char* kApplyButton = "記録して適用";

bool RecordCreditNote(LProfile& profile, char* id260, bool moveStock) {
    return CreditNoteRecordDraft(profile, id260, false);
}

}  // namespace

// The invoice is optional for plain recording; "記録して適用" needs the invoice to apply to,
// or the note would be recorded unapplied while the user asked for its application.
bool LCreditNotePropPage::ValidateForRecord(LProfile& business) {
    if (!ValidateDateCustomer(business, "正しい貸方票発行日を入力してください。")) return false;
    char invoiceId[kShortTextSize];
    GetSelectText(kCreditNoteInvoiceId, invoiceId);
    if (strcmp(request.GetParam("submit"), kApplyButton) == 0 && !invoiceId[0]) {
        SetError(kCreditNoteInvoiceId, "貸方票を適用する請求書を指定してください");
        return false;
    }
    return WebCheckPostedItems(*this, kWebItemRowBase, business, false);
}

void LCreditNotePropPage::StoreForm(LDocumentRecord& note, LProfile& business, bool updateStock) {
    LRecord& record = note.record;
    char customer[kShortTextSize];
    GetValueTrimmed(kInvoiceCustomerId, customer);
    // Recalculating below takes the total off the new customer.
    CreditNoteMoveToCustomer(business, record, customer);
    LRecord tax;
    int defaultEntry = StoreCustomerTaxAndDate(note, business, tax);
    char salesPerson[kShortTextSize];
    GetValueTrimmed(kInvoiceSalesPersonId, salesPerson);
    WebEnsureNamedRecord(business.dataFolder, "SalesPerson", salesPerson);
    record.SetString("SalesPerson", salesPerson);
    StoreLines(record, "Address", kInvoiceAddressId);
    record.SetString("UseOldTaxRates", oldRateView ? "1" : "0");
    WebStorePostedItems(*this, note, kWebItemRowBase, business, defaultEntry);
    CreditNoteSetDefaultTax(tax, note, defaultEntry);
    // The page has no "save this customer's changes" box: an existing customer only
    // becomes active again, as the window does with its box off.
    if (createCustomer) SaveFormCustomer(business, {}, false);
    StoreTotalsAndNotes(note, business, CreditNoteRecalculateTotals);
    record.Flush();
}

// An applied note changes only by its deletion, whatever the form posts.
bool LCreditNotePropPage::MayChange(LProfile& business) {
    if (!WebCreditNoteIsApplied(business, request.session.GetValue("oldid", ""))) return true;
    ShowErrorScript("この貸方票は請求書に適用されているため、変更できません。");
    return false;
}

void LCreditNotePropPage::ApplyToInvoice(LProfile& business, const char* id) {
    char invoiceId[kShortTextSize];
    GetSelectText(kCreditNoteInvoiceId, invoiceId);
    LInvoiceRecord invoice;
    LCreditNoteRecord note;
    if (!WebIsSafeDocumentId(invoiceId) || !ProfileFindInvoice(business, invoice, invoiceId)) return;
    if (!business.creditNotes->OpenRecord(note.record, id)) return;
    int64_t credit = note.record.GetInt64("Total", 0) - CreditNoteSumAppliedAmounts(note.record, business);
    int64_t open = invoice.IsDraft() ? 0
                                     : invoice.record.GetInt64("Total", 0) - DocumentGetAmountPaid(business, invoiceId);
    invoice.record.Close();
    int64_t amount = credit < open ? credit : open;
    if (amount >= 1) CreditNoteApplyToInvoice(note.record, invoiceId, amount, business);
}

bool LCreditNotePropPage::SendAfterRecord(LProfile& business, const char* work, const char* id) {
    if (strcmp(request.GetParam("submit"), kApplyButton) == 0) ApplyToInvoice(business, id);
    return true;
}

// The form has no customer-rename question: a changed name makes or finds that customer.
const LDocumentRecordingKind kCreditNoteRecording = {
    &LProfile::creditNotes, nullptr, RecordCreditNote, nullptr, nullptr, true, nullptr, nullptr, false, false,
    "貸方票を記録できませんでした。", "creditnoteitemssave", nullptr, nullptr, nullptr, 4, nullptr,
    CreditNoteBeginRecordedChange};
