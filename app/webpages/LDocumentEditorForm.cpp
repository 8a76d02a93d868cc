// The editors' Load and Build as every kind runs them: a document made from a source,
// a stored document opened or a new working draft started, the shared values and
// controls (tax choice, addresses, notes, the item table with its totals) and the end
// of the page script.
#include <cstring>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "app/records/WorkingDrafts.h"
#include "app/webpages/LDocumentEditorPage.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorWriters.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebRequest.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

const char* const kTaxChoiceCaptions[] = {"デフォルト", "非課税", nullptr};

}  // namespace

template <class Document>
void LDocumentEditorPage::LoadForm() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LStringShortTemplate<char> given(request.GetParam("id"));
    request.parameters.SetText("origid", given.GetText());
    if (LoadFromSource(business, given)) return;
    Document draft;
    if (!given.IsEmpty()) {
        Document stored;
        if (!EditGiven(business, given, stored, draft, kind.notFound)) return;
    } else {
        StartDatedDraft(business, draft);
        NewDocument(business, draft);
        if (!Publish(business, draft)) return;
        request.session.RemoveValue("oldid");
    }
    LoadFromDocument(business, draft);
}

template void LDocumentEditorPage::LoadForm<LInvoiceRecord>();
template void LDocumentEditorPage::LoadForm<LOrderRecord>();
template void LDocumentEditorPage::LoadForm<LQuoteRecord>();
template void LDocumentEditorPage::LoadForm<LCreditNoteRecord>();

void LDocumentEditorPage::LoadCommonValues(const LRecord& document, bool shipAddress) {
    LoadTexts(document, {{kInvoiceCustomerId, "Customer"}, {kInvoiceDateId, "Date"}, {kInvoiceSalesPersonId, "SalesPerson"}},
              {{kInvoiceAddressId, "Address"}, {kInvoiceNotesId, "Notes"}, {kInvoiceInternalNotesId, "NotesIternal"}});
    if (shipAddress) LoadTexts(document, {}, {{kInvoiceShipAddressId, "ShippingAddress"}});
    SetIntValue(kInvoiceTaxId, document.GetInt("TaxRate", 0) == 1 ? 1 : 0);
}

bool LDocumentEditorPage::EditGiven(LProfile& business, const char* given, LDocumentRecord& stored,
                                    LDocumentRecord& draft, const char* notFound) {
    // The session's own working draft (the way back from the schedule page) is edited
    // on as it is: it still replaces the document it was opened for.
    if (!viewOnly && strcmp(WebSessionWorkingDraft(request, kind.draftKind), given) == 0 &&
        (business.*kind.drafts)->OpenRecord(draft.record, given)) {
        request.parameters.SetText("origid", request.session.GetValue("oldid", ""));
        return true;
    }
    // Another session's unsaved copy is nobody's document.
    if (!WebIsSafeDocumentId(given) || !kind.find(business, stored, given) || DocumentIsWorkingDraft(stored.record)) {
        NothingToEdit(notFound);
        return false;
    }
    // A damaged document is neither shown as a form nor taken as a working draft, so
    // nothing of it can be written back.
    if (DocumentIsDamaged(stored.record, business.currencyFormat.currencyDecimals)) {
        NothingToEdit(kDocumentDamagedMessage);
        return false;
    }
    return EditStored(business, stored, given, draft);
}

void LDocumentEditorPage::StartDatedDraft(LProfile& business, LDocumentRecord& draft) {
    StartWorkingDraft();
    char date[32];
    WebTodayDateText(date);
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    draft.record.SetString("Date", date);
    draft.record.SetInt("TaxRate", tax.GetBool("DefaultExempt", 0) ? 1 : 0);
}

void LDocumentEditorPage::Build() {
    LProfile business;
    LRecord tax;
    LReadDocument draft;
    // Without a working draft there is nothing to edit: the message above the form only.
    if (!BeginForm(business, tax, draft)) return;
    WriteForm(business, tax, draft.record);
}

void LDocumentEditorPage::WriteAddresses() {
    AddTextArea(kInvoiceAddressId, "請求先：", 3, 0);
    AddTextArea(kInvoiceShipAddressId, "送付先：", 3, 0);
}

void LDocumentEditorPage::WriteFormTail(LProfile& business, const LRecord& tax) {
    WriteNotes();
    AddSpacer(1);
    WriteItemsAndTotals(business, tax, fixed, false);
}

void LDocumentEditorPage::WriteIdChoice(int id, const char* label, const std::vector<std::string>& ids,
                                        const char* attributes) {
    std::vector<const char*> captions{""};
    for (const std::string& choice : ids) captions.push_back(choice.c_str());
    captions.push_back(nullptr);
    AddDropDown(id, label, captions.data(), true, attributes);
}

void LDocumentEditorPage::WriteDateField() {
    WebWriteTextField(*this, kInvoiceDateId, "日付：", "maxlength=15 onchange=\"doChangeDate();\"", 15, true);
}

void LDocumentEditorPage::WriteNotes() {
    AddTextArea(kInvoiceNotesId, "メモ：", 2, 0);
    AddTextArea(kInvoiceInternalNotesId, "社内メモ：", 2, 0);
}

void LDocumentEditorPage::WriteTaxChoice(bool fixed) {
    AddDropDown(kInvoiceTaxId, "税金：", kTaxChoiceCaptions, true,
                fixed ? "disabled" : "onchange=\"pdlCustomerTaxSelChange();\"");
}

void LDocumentEditorPage::WriteItemsAndTotals(LProfile& business, const LRecord& tax, bool fixed, bool shippingLine) {
    WebEditorWriteItemTable(*this, business, rowCount, hideDiscount, fixed);
    if (!fixed) WriteAddRowButtons();
    WriteTotalsBlock(tax, shippingLine);
    AddHiddenIntField("iDiscountFixed", discountRow);
}

void LDocumentEditorPage::AppendDateRowsScript(LStringLongTemplate<char>& data) {
    data.Append(
        "function testInput() {var b = document.getElementById(szDiscountPercentageButton);if (b) b.disabled = "
        "(iDiscountFixed != iNoDiscountFixedItem);disableSubmitButtons();if (!bAllowEditing) return;var d = "
        "document.getElementById(213);if (!d || !trimAll(d.value)) return;if (!testListInput()) return;"
        "enableSubmitButtons();}\n"
        "function generateRequestTax() {var t = document.getElementById(123);"
        "cbTaxSelChange('pdltaxselchange?cbtax=' + (t ? t.selectedIndex : 0), '109');}\n");
}

void LDocumentEditorPage::EndPageScript(LStringLongTemplate<char>& data) {
    data.Append("testInput();}\n");
    AppendScriptFormat("%s", data.GetText());
    // Once the form has loaded: the sales person and the rows' code and description as
    // editable combos, the rows deleted before hidden, then the live totals.
    WebWriteEditableSelectScript(*this, kInvoiceSalesPersonId, "generateRequestTax");
}
