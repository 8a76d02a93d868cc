// The invoice editor's taxes and totals: the question about changed tax rates, the
// shipping tax choice, the customer's tax choice and the shipping amount check. The
// arithmetic is the records layer's, on an unsaved copy of the lines.
#include <cstdio>
#include <cstring>

#include "app/editors/EditorRoutines.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/TypedFields.h"
#include "app/records/EditorTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "app/records/MoneyRange.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

void ReadTax(LProfile& business, LRecord& tax) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(tax, "Tax");
}

}  // namespace

void LInvoiceWindow::RecomputeInvoiceTotals() {
    LRecord tax;
    ReadTax(*business, tax);
    // Asked once, before anything is computed with today's rates.
    if (!taxPromptAsked && ShouldAskOldRates()) {
        if (AskOldRates()) {
            UpdateControls();
        } else {
            // Today's rates: the lines follow the settings, not the rates they were loaded with.
            for (int line = 0, n = grid.GetItemCount(); line < n; line++) grid.SetItemTaxRate(line, false, 0, 0);
        }
    }
    // A tax name the settings no longer hold becomes no tax.
    if (!useOldRates) {
        for (int line = 0, n = grid.GetItemCount(); line < n; line++) {
            char name[260];
            grid.GetRowTaxName(line, name);
            if (!name[0] || strcmp(name, kDefaultTaxChoice) == 0 || strcmp(name, kTaxNameNone) == 0) continue;
            if (FindTaxIndexByName(tax, name) > 0) continue;
            grid.ListSetItemText(kGridListId, line, kGridTax, kTaxNameNone);
        }
    }
    LEditorTotals result;
    int choice = GetPullDownSelection(kInvoiceCustomerTaxId) == kCustomerTaxExempt ? 1 : 0;
    RecomputeTotals(choice, result);
    totalAmount = result.total;
    int64_t listed = 0;
    for (const LEditorTaxRow& row : result.taxes) listed += row.amount;
    bool inclusive = tax.GetBool("TaxInclusive", 0);
    linesAmount = result.total - result.shipping - (inclusive ? 0 : listed);
}

void LInvoiceWindow::AddKindTotals(LDocumentRecord& document) {
    char text[260];
    GetControlTextTrimmed(kInvoiceShippingId, text);
    // A shipping text that does not read counts as none until it is corrected.
    LTypedValue shipping;
    char message[260];
    TypedFieldRead(business->currencyFormat, kShippingRule, text, shipping, message);
    document.record.SetInt64("ShippingCosts", shipping.amount);
    if (useOldRates) return;  // the stored shipping tax values stay (the grid keeps them)
    LRecord tax;
    ReadTax(*business, tax);
    document.record.RemoveValue("ShippingCombinedTaxName");
    // Entry 0 of the list is no tax; entry n is tax n.
    DocumentSetShippingTax(tax, GetPullDownSelection(kInvoiceShippingTaxId), document.record);
}

void LInvoiceWindow::FillShippingTaxChoice(const char* wantedName) {
    LRecord tax;
    ReadTax(*business, tax);
    ClearPullDown(kInvoiceShippingTaxId);
    int count = tax.GetInt("TaxSystem", 0);
    AddPullDownItem(kInvoiceShippingTaxId, kTaxNameNone);
    EnableControl(kInvoiceShippingTaxId, count >= 1 && !useOldRates);
    for (int n = 1; n <= count; n++) {
        char name[260];
        GetTaxName(tax, n, name);
        AddPullDownItem(kInvoiceShippingTaxId, name);
    }
    const char* wanted = wantedName ? wantedName : "";
    if (FindPullDownItem(kInvoiceShippingTaxId, wanted) < 0) {
        if (useOldRates && wanted[0]) AddPullDownItem(kInvoiceShippingTaxId, wanted);
        else wanted = kTaxNameNone;
    }
    SelectPullDownItemByTitle(kInvoiceShippingTaxId, wanted);
}

void LInvoiceWindow::ApplyCustomerTaxChoice() {
    LRecord tax;
    ReadTax(*business, tax);
    int choice = GetPullDownSelection(kInvoiceCustomerTaxId);
    if (choice < 0) choice = 0;
    char name[260];
    GetTaxNameByIndex(tax, choice != 0 ? choice : tax.GetInt("DefaultRate", 0) + 1, name);
    if (FindPullDownItem(kInvoiceShippingTaxId, name) >= 0) SelectPullDownItemByTitle(kInvoiceShippingTaxId, name);
    ApplyTaxChoiceToGrid(grid, choice);
    RecomputeInvoiceTotals();
}

void LInvoiceWindow::CheckShippingAmount() {
    char text[260];
    GetControlTextTrimmed(kInvoiceShippingId, text);
    if (strcmp(text, shippingAtFocus) == 0 || !shippingCheckArmed) {
        shippingCheckArmed = true;
        return;
    }
    // Read as every typed amount is: full-width digits count, a slip such as "12a0" or a
    // fraction the currency does not have is refused instead of read as far as it goes;
    // the text stays as typed and the focus goes back to it.
    LTypedValue typed;
    char message[260];
    if (!TypedFieldRead(business->currencyFormat, kShippingRule, text, typed, message)) {
        ShowBubbleTip(kInvoiceShippingId, message, 2, "送料が間違っています。");
        FocusControlLater(*this, kInvoiceShippingId);
        return;
    }
    int64_t value = typed.amount;
    business->currencyFormat.FormatAmount(value, text, "", false);
    SetControlText(kInvoiceShippingId, text);
    GetControlTextTrimmed(kInvoiceShippingId, shippingAtFocus);
    shippingCheckArmed = false;
    RecomputeInvoiceTotals();
}
