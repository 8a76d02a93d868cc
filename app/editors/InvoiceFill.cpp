// The invoice editor filled from records: a new invoice from the settings (its working
// draft made at once), a stored invoice, and the customer named in the box.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/editors/EditorRoutines.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Compared as text with the customer box, where it counts as no customer; the box must show
// exactly this string for that to work.
constexpr const char* kCustomerPrompt = "[取引先を選択]";

// Whether the last fill came from a typed name of an existing customer; one flag for
// every invoice window of the process, so a typed unknown name clears the values an
// earlier typed customer left.
bool g_filledFromTypedCustomer = false;

void ReadMisc(LProfile& business, const char* id, LRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(out, id);
}

}  // namespace

// Maps a stored method to an action. Method 5 gives 4 in a new invoice and 5 in a stored one; 0,
// 4, 8, 9 and anything outside 0 to 10, such as the -1 used for a missing last method, give 5.
int LInvoiceWindow::ActionFromPreferredMethod(int method) const {
    if (method < 0 || method > 10) return 5;
    switch (method) {
    case 1: case 2: case 3: case 6: case 7: case 10: return method;
    case 5: return isNew ? 4 : 5;
    default: return 5;
    }
}

bool LInvoiceWindow::TakeWorkingDraft(const char* customer) {
    // The working draft is there from the start: the draft list shows it and recording
    // turns it into the invoice. Its id is taken with the customer in it, so it is never
    // there empty.
    LInvoiceRecord draft;
    draft.record.SetString("Customer", customer);
    // A failure leaves invoiceId and loadedDigest untouched, so in a new invoice the id stays
    // empty and HasWorkingDraft can try again.
    if (!InvoiceGetNextDraftNumber(*business, draft)) return false;
    LTextCopyUtf8(invoiceId, draft.record.GetId(), sizeof invoiceId);
    InvoiceEditorDigest(draft.record, loadedDigest);
    return true;
}

// Gives a new invoice a second chance at its draft when the first attempt failed, this time with
// the customer now in the box. A stored invoice, or a draft already taken, answers true at once.
bool LInvoiceWindow::HasWorkingDraft() {
    if (invoiceId[0] || !isNew) return true;
    char customer[260];
    GetComboText(kInvoiceCustomerId, customer);
    TrimBlanks(customer);
    return TakeWorkingDraft(strcmp(customer, kCustomerPrompt) == 0 ? "" : customer);
}

void LInvoiceWindow::FillNewInvoice() {
    LProfile& b = *business;
    // The result is not checked: the window is filled either way, and HasWorkingDraft repeats the
    // attempt.
    TakeWorkingDraft(presetCustomer ? presetCustomer : "");
    SetTitle("新規請求書");
    LRecord settings, tax;
    ReadMisc(b, "Invoice", settings);
    ReadMisc(b, "Tax", tax);
    int number = settings.GetInt("Number", kFirstRecordedNumber);
    SetControlInt(kInvoiceNumberId, number < 0 ? 0 : number);
    // Action 7 locks the number, and the fills below leave that action as it is instead of
    // deriving one from a payment method.
    if (action == 7) EnableControl(kInvoiceNumberId, false);
    SetDateTimePickerToNow(kInvoiceDateId);
    SetCheck(kInvoiceSameAsBillingId, 1);
    SelectPullDownItem(kInvoiceCopyFromId, 0);
    if (presetCustomer && presetCustomer[0]) {
        SetComboText(kInvoiceCustomerId, presetCustomer);
        LTextCopyUtf8(loadedCustomer, presetCustomer, sizeof loadedCustomer);
        LTextCopyUtf8(pickedCustomer, presetCustomer, sizeof pickedCustomer);
        // Needs force, because loadedCustomer was just set to this same name and the
        // unchanged-name test would otherwise end the fill. The customer's terms, tax and method
        // take the place of the general defaults below.
        FillFromCustomer(true, false);
        return;
    }
    if (action != 7) action = ActionFromPreferredMethod(settings.GetInt("PreferredMethod", 0));
    int terms = settings.GetInt("PaymentTerms", 2);
    // Terms of 2 or more select entry 1, terms of 1 select entry 0, and lower values select
    // nothing.
    SelectPullDownItem(kInvoiceTermsId, terms >= 2 ? 1 : terms == 1 ? 0 : -1);
    SetUpDownValue(kInvoiceTermsDaysId, settings.GetInt("PaymentTermsDays", 30));
    SelectPullDownItem(kInvoiceCustomerTaxId, tax.GetInt("DefaultExempt", 0) ? kCustomerTaxExempt : kCustomerTaxDefault);
    if (GetComboItemCount(kInvoiceSalesPersonId) > 0) SelectComboItem(kInvoiceSalesPersonId, 0);
    char zero[260];
    b.currencyFormat.FormatAmount(0, zero, "", false);
    SetControlText(kInvoiceShippingId, zero);
}

void LInvoiceWindow::FillExistingInvoice() {
    ShowRecordedTitle("請求書を編集 [%s]", invoiceId);
    // Comes before the customer lookup, which goes by loadedCustomer.
    LoadInvoice();
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord customer;
    if (action != 7 && loadedCustomer[0] && customers.OpenRecord(customer, loadedCustomer)) {
        int method = customer.GetInt("PreferredMethod", 0);
        // A preferred method of 0 means none is set, so the last one used decides; without either,
        // -1 leads to action 5.
        if (method == 0) method = customer.GetInt("LastMethod", -1);
        action = ActionFromPreferredMethod(method);
    }
    LTextCopyUtf8(pickedCustomer, loadedCustomer, sizeof pickedCustomer);
    SelectPullDownItem(kInvoiceCopyFromId, 0);
    EnableControl(kInvoiceCopyFromId, false);
    EnableControl(kInvoiceNumberId, false);
}

void LInvoiceWindow::FillFromDraft(const char* draftId) {
    if (!draftId || !draftId[0] || !business->draftInvoices->RecordExists(draftId)) return;
    // Kept here because CopyFromInvoice sets the date to today; it is put back afterwards, so
    // filling from a draft leaves the window's date alone.
    int64_t date = GetDateTime(kInvoiceDateId);
    CopyFromInvoice(draftId);
    SetDateTime(kInvoiceDateId, date);
    // The merge changes only the lists, so the values must be shown after it.
    MergeCustomFieldsFromInvoice(draftId);
    ShowCustomFieldValues();
    fromOrders = false;
}

void LInvoiceWindow::CopyFromInvoice(const char* sourceId) {
    LInvoiceRecord source;
    // The lookup here only proves that the source exists, before anything in the window is
    // changed.
    if (!sourceId || !sourceId[0] || !ProfileFindInvoice(*business, source, sourceId)) return;
    // The source's content through the stored invoice's fill; this window keeps its own
    // draft, digest and number, and the copy is dated today.
    char draftId[260], digest[33], number[260];
    LTextCopyUtf8(draftId, invoiceId, sizeof draftId);
    memcpy(digest, loadedDigest, sizeof digest);
    GetControlText(kInvoiceNumberId, number);
    // LoadInvoice works from invoiceId, so the source's id stands there for the length of the
    // call. The window's own id must come back right after, or later work on this draft would go
    // to the source invoice.
    LTextCopyUtf8(invoiceId, sourceId, sizeof invoiceId);
    LoadInvoice(true);
    LTextCopyUtf8(invoiceId, draftId, sizeof invoiceId);
    memcpy(loadedDigest, digest, sizeof digest);
    SetControlText(kInvoiceNumberId, number);
    SetDateTimePickerToNow(kInvoiceDateId);
    // The copy does not carry over the source's link to orders.
    orderIds[0] = 0;
    SelectPullDownItem(kInvoiceCopyFromId, 0);
    EnableControl(kInvoiceCopyFromId, false);
    RecomputeInvoiceTotals();
}

// Fills terms, sales person, tax, addresses and action from the customer named in the box. force
// repeats the fill for an unchanged name; remember marks a fill whose values a later unknown name
// should clear.
void LInvoiceWindow::FillFromCustomer(bool force, bool remember) {
    char name[260];
    GetComboText(kInvoiceCustomerId, name);
    TrimBlanks(name);
    if (!name[0] || CustomerNameTooLong(*business, name) || strcmp(name, kCustomerPrompt) == 0) return;
    if (!force && strcmp(name, loadedCustomer) == 0) return;
    LTextCopyUtf8(loadedCustomer, name, sizeof loadedCustomer);
    if (!remember) g_filledFromTypedCustomer = false;
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord customer;
    bool exists = customers.OpenRecord(customer, name);
    if (!exists) {
        // After a remembered known customer, the first unknown name passes on and resets the
        // fields to defaults. The flag is then off, so a second unknown name returns here and
        // leaves alone whatever was entered since.
        if (!g_filledFromTypedCustomer) return;
        g_filledFromTypedCustomer = false;
    } else {
        g_filledFromTypedCustomer = remember;
    }
    int terms = exists ? customer.GetInt("PaymentTerms", 2) : 2;
    SelectPullDownItem(kInvoiceTermsId, terms >= 2 ? 1 : terms == 1 ? 0 : -1);
    SetUpDownValue(kInvoiceTermsDaysId, exists ? customer.GetInt("PaymentTermsDays", 30) : 30);
    char salesPerson[260] = "";
    if (exists) customer.GetString("SalesPerson", "", salesPerson);
    SetComboText(kInvoiceSalesPersonId, salesPerson);
    bool exempt = exists && customer.GetInt("Tax", 0) == 1;
    SelectPullDownItem(kInvoiceCustomerTaxId, exempt ? kCustomerTaxExempt : kCustomerTaxDefault);
    LStringLongTemplate<char> bill, ship;
    if (exists) {
        RecordGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", bill);
        RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                             "FullShipAddress", ship);
    }
    SetControlTextLong(kInvoiceBillToId, bill);
    const char* billText = bill.GetText() ? bill.GetText() : "";
    const char* shipText = ship.GetText() ? ship.GetText() : "";
    // A shipping address that is empty or equal to the billing address counts as the same: the box
    // is ticked and the billing text is shown in both places.
    bool elsewhere = shipText[0] && strcmp(shipText, billText) != 0;
    SetCheck(kInvoiceSameAsBillingId, elsewhere ? 0 : 1);
    SetControlTextLong(kInvoiceShipToId, elsewhere ? ship : bill);
    sameAsBillingBefore = !elsewhere;
    if (action != 7) {
        int method = 0;
        if (exists) {
            method = customer.GetInt("PreferredMethod", 0);
            if (method == 0) method = customer.GetInt("LastMethod", -1);
        }
        // An unknown customer has no stored method and gets 5.
        action = exists ? ActionFromPreferredMethod(method) : 5;
        SetRecordCaption();
    }
    // An exempt customer forces the no-tax choice on the lines, and otherwise each item keeps its
    // own tax. The totals come after this because they depend on the lines' taxes.
    ApplyTaxChoiceToGrid(grid, exempt ? 1 : 0);
    RecomputeInvoiceTotals();
    UpdateControls();
}

