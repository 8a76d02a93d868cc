// A new invoice filled from recorded orders or quotes (the header of the preset
// customer's first source, the lines of every source in list order, every source tied
// to it), or from a counter sale handed over to be invoiced.
#include <cstring>

#include "app/editors/EditorPickers.h"
#include "app/editors/EditorRoutines.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LQuickInvoiceDialog.h"
#include "app/records/CashSales.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/core/LUtf.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

// Fills the controls of an open invoice window from other documents. Recorded orders or quotes are
// first merged into one invoice in memory, whose header goes to the controls and whose lines go to
// the grid; a counter sale is read straight from its own dialog. Both ways end in
// RecomputeInvoiceTotals, once the tax choice and the lines are in place. The source ids kept in
// quoteIds and orderIds are written into the invoice when the form is stored, so they have to be
// set together with the lines. The copy-from pull-down reaches these fills through the pickers.
void LInvoiceWindow::FillFromSources(const char* idList, bool orders) {
    if (!idList || !idList[0]) return;
    LProfile& b = *business;
    // One document of every listed source, made as the records make it: its header is
    // the preset customer's first source's, its lines every source's.
    LInvoiceRecord made;
    if (!FillFromSourceList(b, idList, orders, presetCustomer, false, made)) return;
    const LRecord& r = made.record;
    LStringLongTemplate<char> text;
    char value[260];
    r.GetString("Customer", "", value);
    if (value[0]) {
        SetComboText(kInvoiceCustomerId, value);
        LTextCopyUtf8(loadedCustomer, value, sizeof loadedCustomer);
    }
    int terms = r.GetInt("PaymentTerms", 2);
    // Stored terms are one above the pull-down's index: 1 selects row 0, 2 or more selects row 1,
    // and 0 or less passes -1. A missing value counts as 2. StoreFormInInvoice adds the 1 back.
    SelectPullDownItem(kInvoiceTermsId, terms >= 2 ? 1 : terms == 1 ? 0 : -1);
    SetUpDownValue(kInvoiceTermsDaysId, r.GetInt("PaymentTermsDays", 30));
    r.GetString("SalesPerson", "", value);
    SetComboText(kInvoiceSalesPersonId, value);
    SelectPullDownItem(kInvoiceCustomerTaxId, r.GetInt("TaxRate", 0) == 1 ? kCustomerTaxExempt : kCustomerTaxDefault);
    r.GetLongString("Address", "", text);
    SetControlTextLong(kInvoiceBillToId, text);
    LStringLongTemplate<char> ship;
    r.GetLongString("ShippingAddress", "", ship);
    // An empty shipping address stands for the billing address, so both boxes then show the same
    // text. The billing text must still be in "text" here; the notes reuse it below.
    SetControlTextLong(kInvoiceShipToId, ship.IsEmpty() ? text : ship);
    SetCheck(kInvoiceSameAsBillingId, ship.IsEmpty() || strcmp(ship.GetText(), text.GetText() ? text.GetText() : "") == 0);
    if (orders) {
        r.GetString("TrackingRef", "", value);
        SetControlText(kInvoiceTrackingId, value);
        r.GetString("ShipBy", "", value);
        SetControlText(kInvoiceShipById, value);
        r.GetString("CustomerPO", "", value);
        SetControlText(kInvoiceOrderNumberId, value);
    }
    r.GetLongString("Notes", "", text);
    SetControlTextLong(kInvoiceNotesId, text);
    // The key is spelled the same way where StoreFormInInvoice writes it; changing one side alone
    // would lose the internal notes.
    r.GetLongString("NotesIternal", "", text);
    SetControlTextLong(kInvoiceInternalNotesId, text);
    {
        LRecordTable misc;
        misc.OpenFolder(b.dataFolder, "Misc");
        LRecord settings;
        misc.OpenRecord(settings, "Invoice");
        // Only a proposal, and nothing is reserved by it: ValidateInvoiceForm checks whether the
        // number is taken. A negative setting is shown as 0.
        int number = settings.GetInt("Number", 10000);
        SetControlInt(kInvoiceNumberId, number < 0 ? 0 : number);
    }
    grid.DeleteAllListViewRows(kGridListId);
    LoadGridFromDocument(grid, made);
    // Every source is tied to the invoice and marked when it is recorded.
    r.GetString("QuoteNumber", "", quoteIds);
    if (orders) {
        // A filled orderIds also tells RecordInvoice that the orders took the stock already.
        r.GetString("OrderNumber", "", orderIds);
        fromOrders = true;
        grid.SetEnabled(false);
        for (int id : {kInvoiceCustomerTaxId, kInvoiceCustomerId, kInvoiceCustomerListId}) EnableControl(id, false);
    } else {
        fromOrders = false;
        // Ids from an earlier pick of orders must not stay, or the quantities would still count as
        // taken by those orders.
        orderIds[0] = 0;
    }
    RecomputeInvoiceTotals();
}

void LInvoiceWindow::FillFromOrders(const char* idList) { FillFromSources(idList, true); }
void LInvoiceWindow::FillFromQuotes(const char* idList) { FillFromSources(idList, false); }

void LInvoiceWindow::FillFromQuickSale() {
    if (!quickSaleDialog) return;
    LQuickInvoiceDialog& sale = *quickSaleDialog;
    SetComboText(kInvoiceCustomerId, kQuickSaleCustomer);
    SetDateTimePickerToNow(kInvoiceDateId);
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord settings, tax;
    misc.OpenRecord(settings, "Invoice");
    misc.OpenRecord(tax, "Tax");
    // The openers of recurring invoices set action 7 before the window runs, and it has to survive
    // this fill. Other actions give way to the PreferredMethod that StoreFormInInvoice remembers.
    if (action != 7) action = ActionFromPreferredMethod(settings.GetInt("PreferredMethod", 0));
    // "売掛け（日数）"
    SelectPullDownItem(kInvoiceTermsId, 1);
    SetUpDownValue(kInvoiceTermsDaysId, settings.GetInt("PaymentTermsDays", 30));
    SelectPullDownItem(kInvoiceCustomerTaxId, tax.GetInt("DefaultExempt", 0) ? kCustomerTaxExempt : kCustomerTaxDefault);
    char salesPerson[260];
    sale.GetComboText(kQuickSalesPersonId, salesPerson);
    SetComboText(kInvoiceSalesPersonId, salesPerson);
    char zero[260];
    business->currencyFormat.FormatAmount(0, zero, "", false);
    SetControlText(kInvoiceShippingId, zero);
    SetControlInt(kInvoiceNumberId, settings.GetInt("Number", 10000));
    // Row by row from the sale's cells: its prices keep their own decimals.
    grid.RemoveAllLines();
    for (int line = 0, n = sale.grid.GetItemCount(); line < n; line++) {
        char code[260], taxName[260], price[260];
        LStringLongTemplate<char> description;
        sale.grid.GetItemCode(line, code);
        sale.grid.GetItemDescription(line, description);
        sale.grid.GetItemTaxName(line, taxName);
        sale.grid.GetListViewItemText(kGridListId, line, kGridUnitPrice, price);
        // A unit value of 0 is handed on as an empty price instead of the cell's text.
        if (sale.grid.GetItemUnitValue(line) == 0) price[0] = 0;
        AppendItemRow(grid, code, description.GetText() ? description.GetText() : "", taxName, price,
                      sale.grid.GetItemQty(line), sale.grid.GetItemDiscount(line));
    }
    RecomputeInvoiceTotals();
    // Each pair is target, then source: the first id is a control of this window, the second one
    // of the sale's dialog.
    const int memos[][2] = {{kInvoiceNotesId, kQuickNotesId}, {kInvoiceInternalNotesId, kQuickInternalId}};
    for (const auto& memo : memos) {
        LStringLongTemplate<char> text;
        sale.GetControlTextLong(memo[1], text);
        SetControlTextLong(memo[0], text);
    }
}

namespace {

// 180's choice as a list: 0 recorded invoices (a new invoice only), 1 quotes, 2 orders,
// 3 drafts; -1 for none. A new invoice's list starts with "[新規請求書]".
int CopyChoice(int selected, bool isNew) {
    // The heading row moves a new invoice's list down by one: row 0 gives -1, row 1 gives 0 and
    // row 4 gives 3. Without the heading row 1 gives 1, and row 0 is refused because recorded
    // invoices are offered to new ones only.
    int k = selected - (isNew ? 1 : 0);
    return k < 0 || k > 3 || (k == 0 && !isNew) ? -1 : k;
}

}  // namespace

bool LInvoiceWindow::CopyFromChoiceAvailable() {
    const LEditorPickers& pickers = EditorPickers();
    switch (CopyChoice(GetPullDownSelection(kInvoiceCopyFromId), isNew)) {
    case 0: return pickers.pickInvoice != nullptr;
    case 1: return pickers.pickQuotes != nullptr;
    case 2: return pickers.pickOrders != nullptr;
    case 3: return pickers.pickInvoiceDraft != nullptr;
    default: return false;
    }
}

void LInvoiceWindow::OpenExistingFromChoice() {
    // The switch below calls the picker pointers without testing them, so this check must come
    // first.
    if (!CopyFromChoiceAvailable()) {
        UpdateControls();
        return;
    }
    const LEditorPickers& pickers = EditorPickers();
    LViewHandle owner = GetViewHandle();
    char picked[260] = "";
    // The picked ids are used only when the picker returns true; a cancelled pick leaves the form
    // as it was.
    switch (CopyChoice(GetPullDownSelection(kInvoiceCopyFromId), isNew)) {
    case 0:
        if (pickers.pickInvoice(owner, *business, "", picked)) CopyFromInvoice(picked);
        break;
    case 1:
        if (pickers.pickQuotes(owner, *business, picked)) FillFromQuotes(picked);
        break;
    case 2:
        if (pickers.pickOrders(owner, *business, picked)) FillFromOrders(picked);
        break;
    case 3:
        if (pickers.pickInvoiceDraft(owner, *business, invoiceId, picked)) FillFromDraft(picked);
        break;
    default:
        break;
    }
    UpdateControls();
}
