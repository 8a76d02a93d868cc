/*
 * Holds what document editors share: the item grid, the totals display, the record button, the
 * customer and sales person boxes and the shipping address. A change in the grid arrives as
 * kGridChangeMessage, and OnInterWinMessage then recomputes and updates the controls.
 * RecomputeTotals works on copies of the grid's record and the settings, shows the discount back
 * in the grid and hands the sums to ShowTotals. OnInit attaches the message handler and the grid
 * before the first layout, and OnDestroy takes them down before the base class finishes.
 */
#include "app/editors/LDocumentEditorWindow.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/editors/GridKeys.h"
#include "app/records/Countries.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/EditorTotals.h"
#include "app/records/LProfile.h"
#include "framework/gui/LMessageBox.h"
#include "framework/core/LDate.h"
#include "framework/core/LKey.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// With no stored option the column counts as hidden. The constructor calls this with its own
// parameter, so the result does not depend on the order in which members are initialized.
bool DiscountColumnHidden(LProfile* business) {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    return options.GetBool("DontShowDiscountColumn", 1);
}

}  // namespace

LDocumentEditorWindow::LDocumentEditorWindow(LProfile* profile, const char* documentType, bool stockWarnings,
                                             const char* section)
    : business(profile),
      grid(profile, documentType, DiscountColumnHidden(profile), stockWarnings, kGridChangeMessage),
      timers(this),
      m_section(section) {}

// OnDestroy stops the timers too; this covers an object destroyed without that call.
LDocumentEditorWindow::~LDocumentEditorWindow() { timers.KillAllTimers(); }

bool LDocumentEditorWindow::OpenEditor(LViewHandle parentView, int widthChars, int heightChars, int minWidthChars,
                                       int minHeightChars) {
    return CreateChildAndRunModal(parentView, m_section, widthChars, heightChars, minWidthChars, minHeightChars);
}

void LDocumentEditorWindow::OnInit() {
    LInterWinMessageHandler::Attach(this);
    grid.Attach(this);
    int width = 0, height = 0;
    GetClientSizePixels(&width, &height);
    ArrangeControls(0, 0, width, height);
}

void LDocumentEditorWindow::OnWindowReady() {
    // The box exists just in editors that have a shipping address. Running this once at the start
    // brings the address field's text and enabled state in line with the check box.
    if (HasControl(kEditorSameAsBillingId)) ApplySameAsBilling();
}

void LDocumentEditorWindow::OnDestroy() {
    // Timers stop first, so that none fires into a grid already destroyed. The placement is saved
    // before the base class runs its own teardown.
    timers.KillAllTimers();
    grid.Destroy();
    LInterWinMessageHandler::Detach();
    SavePlacement(m_section);
    LResizableDialog::OnDestroy();
}

void LDocumentEditorWindow::OnCommand(int id, int extraDetail) {
    // The delete key's code doubles as a command id, so a command and a key press both end in
    // HandleGridKey.
    if (id == int(kGridDeleteKey)) {
        HandleGridKey(grid, kGridDeleteKey);
        return;
    }
    if (id == kGridTaxSettingsChangedCommand) {
        OnTaxSettingsChanged();
        return;
    }
    LResizableDialog::OnCommand(id, extraDetail);
}

bool LDocumentEditorWindow::OnUnhandledKey(const LKey& key) {
    // The grid gets the key first; one it does not handle goes on to the base dialog.
    if (HandleGridKey(grid, key.code)) return true;
    return LResizableDialog::OnUnhandledKey(key);
}

void LDocumentEditorWindow::OnInterWinMessage(int id, int64_t, int64_t) {
    if (id != kGridChangeMessage) return;
    Recompute();
    UpdateControls();
}

void LDocumentEditorWindow::Recompute() { grid.RecomputeFixedPercentageDiscount(); }

void LDocumentEditorWindow::OnTaxSettingsChanged() {
    Recompute();
    UpdateControls();
}

void LDocumentEditorWindow::GetGridRect(int x, int y, int width, int height, int* gx, int* gy, int* gw, int* gh) {
    // Adding 0.5 before the cut rounds to the nearest pixel: 7.6 gives 8. With that margin and a
    // button row of 40, a 600 x 400 area leaves the grid 584 x 344.
    int margin = int(GetCharWidthPx() + 0.5f);
    *gx = x + margin;
    *gy = y + margin;
    *gw = width - 2 * margin;
    *gh = height - 2 * margin - (HasControl(kCommandOK) ? GetButtonRowHeight() : 0);
}

void LDocumentEditorWindow::ArrangeControls(int x, int y, int width, int height) {
    LResizableDialog::ArrangeControls(x, y, width, height);
    int gx, gy, gw, gh;
    GetGridRect(x, y, width, height, &gx, &gy, &gw, &gh);
    // A very small window can make the computed size negative, so it is raised to 0. The grid is
    // skipped while it has no window manager.
    if (grid.GetWindowManager()) grid.ArrangeScrollableContent(gx, gy, gw > 0 ? gw : 0, gh > 0 ? gh : 0);
    if (HasControl(kCommandOK)) LayoutButtonRow(x, y, width, height);
}

namespace {

// Indexed by action code, so the order matters. Entry 0 is the fallback, and a new code needs both
// an entry here and a higher bound in ActionCaption.
constexpr const char* kActionCaptions[] = {"記録",           "記録して印刷",       "記録してメール送信",
                                           "記録",           "記録して入金処理",   "記録",
                                           "下書きとして保存", "定期発行として保存", "記録してプレビュー表示",
                                           "記録",           "記録してPDF保存"};

}  // namespace

const char* LDocumentEditorWindow::ActionCaption(int code) {
    // Code 7 gives "定期発行として保存"; 0, 11 or a negative code gives the plain "記録".
    return code >= 1 && code <= 10 ? kActionCaptions[code] : kActionCaptions[0];
}

void LDocumentEditorWindow::CreateRecordButton() {
    AddOkDropDownButton();
    SetButtonDropDownCommand(kCommandOK, kRecordMenuCommand);
}

void LDocumentEditorWindow::SetRecordCaption() {
    SetButtonText(kCommandOK, ActionCaption(action));
    // A longer caption than the button was laid out for: the button row is laid out again.
    int x = 0, y = 0, width = 0, height = 0;
    // The row is left alone when the button is missing or the new caption fits. Past this point
    // width and height are reused for the client area.
    if (!GetControlRect(kCommandOK, &x, &y, &width, &height) || GetButtonWidth(kCommandOK) <= width) return;
    GetClientSizePixels(&width, &height);
    ArrangeControls(0, 0, width, height);
}

void LDocumentEditorWindow::RefillCustomerBox(int boxId, const char* noCustomerText) {
    DeleteAllComboBoxItems(boxId);
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    int count = 0;
    // EnumerateRecords already binds the first customer, so the test comes before the first Next;
    // an empty folder skips the loop and leaves count at 0.
    for (; customer.IsBound(); walk->Next(customer), count++) AddComboBoxItem(boxId, customer.GetId(), -1, -1, 0);
    customer.Reset();
    walk->DeleteThis();
    // With customers present the box takes the focus if it is enabled; with none, the caller's
    // hint is shown at the box.
    if (count > 0) {
        if (IsControlEnabled(boxId)) SetComboBoxFocus(boxId);
    } else {
        ShowBubbleTip(boxId, noCustomerText, 1);
    }
}

void LDocumentEditorWindow::FillSalesPersonBox(int boxId) {
    // The blank first entry lets the user choose no sales person.
    AddComboBoxItem(boxId, "", -1, -1, 0);
    LRecordTable people;
    people.OpenFolder(business->dataFolder, "SalesPerson");
    LRecord person;
    std::vector<std::string> names;
    LRecordEnumerator* walk = people.EnumerateRecords(person);
    // Each Next binds the same record object anew, so the ids are copied into strings before
    // sorting.
    for (; person.IsBound(); walk->Next(person)) names.push_back(person.GetId());
    person.Reset();
    walk->DeleteThis();
    // The order is by byte value, not by language: "Zoe" comes before "adam".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) AddComboBoxItem(boxId, name.c_str(), -1, -1, 0);
}

bool LDocumentEditorWindow::AskOldRates() {
    // The question is put once per window and later calls return the stored answer. The flag is
    // set before the box opens, so a call made while it is showing does not open a second one.
    if (taxPromptAsked) return useOldRates;
    taxPromptAsked = true;
    useOldRates = LMessageBoxYesNo(GetViewHandle(), "税率が変更されています。以前の税率を使いますか？",
                                   "税率が変更されました", "古いものを使う", "新しいものを使う");
    return useOldRates;
}

void LDocumentEditorWindow::RecomputeTotals(int taxChoice, LEditorTotals& out) {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord tax, options, invoiceSettings;
    misc.OpenRecord(tax, "Tax");
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(invoiceSettings, "Invoice");
    LInvoiceRecord document;
    // The totals are worked out on a copy, so the tax choice and flags set below do not reach the
    // grid's own record.
    document.record.CopyValuesFrom(grid.SyncRecord());
    // With kept rates the choice is stored as it is; otherwise it is resolved through today's Tax
    // record.
    if (!useOldRates) WebSetDocumentTaxChoice(tax, document, taxChoice);
    else document.record.SetInt("TaxRate", taxChoice);
    // As recording stores it: the rates of the lines or today's decide which lines a
    // percentage discount counts as one untaxed sum.
    document.record.SetString("UseOldTaxRates", useOldRates ? "1" : "0");
    AddKindTotals(document);
    // The grid's current column state replaces the stored option for this calculation. It is set
    // on a copy, so nothing is written to Misc.
    LRecord rules;
    rules.CopyValuesFrom(options);
    rules.SetInt("DontShowDiscountColumn", grid.hideDiscountColumn ? 1 : 0);
    LRecord taxRules;
    taxRules.CopyValuesFrom(tax);
    // Kept rates keep the inclusive rule they were recorded under.
    if (useOldRates) taxRules.SetInt("TaxInclusive", document.record.GetBool("IsTaxInclusive", 0) ? 1 : 0);
    DocumentComputeEditorTotals(rules, taxRules, invoiceSettings, business->currencyFormat.currencyDecimals,
                                document.record, LocaleCountryOutsideUsHk(), out);
    // The discount line shows what these totals took off, whatever line changed.
    grid.ShowFixedPercentageDiscount(document.record);
    ShowTotals(out);
}

void LDocumentEditorWindow::ShowTotals(const LEditorTotals& t) {
    const LCurrencyFormat& format = business->currencyFormat;
    char text[260];
    // Clearing first matters because shipping is filled in just when it is not zero; an earlier
    // shipping amount would otherwise stay on display.
    totals.Clear();
    // Tax rows are numbered from 1, in the order of t.taxes.
    int row = 1;
    for (const LEditorTaxRow& tax : t.taxes) {
        format.FormatAmount(tax.amount, text, "", false);
        totals.SetTaxRow(row++, tax.name, text);
    }
    if (t.shipping != 0) {
        snprintf(totals.shippingLabel, sizeof totals.shippingLabel, "送料：");
        format.FormatAmount(t.shipping, totals.shippingValue, "", false);
    }
    snprintf(totals.totalLabel, sizeof totals.totalLabel, "合計： ");
    format.FormatAmount(t.total, totals.totalValue, "", false);
    snprintf(totals.subtotalLabel, sizeof totals.subtotalLabel, "小計： ");
    format.FormatAmount(t.subtotal, totals.subtotalValue, "", false);
    // The texts are set even before the totals have a view; the size is updated just when there is
    // one.
    if (totals.GetView()) totals.UpdateContentSize();
}

// The buffer must hold 32 bytes. The day is read in local time, as in "2024-03-05".
void LDocumentEditorWindow::GetPickerDateText(int pickerId, char* out32) const {
    time_t when = time_t(GetDateTime(pickerId));
    struct tm local {};
    localtime_r(&when, &local);
    snprintf(out32, 32, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void LDocumentEditorWindow::SetPickerDateText(int pickerId, const char* date) {
    time_t when = 0;
    LDateFromText(when, date);
    // A date that leaves when at 0, such as one that cannot be read, keeps the picker as it was.
    if (when != 0) SetDateTime(pickerId, int64_t(when));
}

// While the box is ticked, the shipping field mirrors the billing address and is locked. Unticking
// it brings an address back: the loaded one if there was one, otherwise the customer's. If the box
// was not ticked at the previous call either, the text is left alone, so opening a document with
// it unticked changes nothing.
void LDocumentEditorWindow::ApplySameAsBilling() {
    bool same = GetCheck(kEditorSameAsBillingId);
    if (same) {
        LStringLongTemplate<char> bill;
        GetControlTextLong(kEditorBillToId, bill);
        SetControlTextLong(kEditorShipToId, bill);
    } else if (sameAsBillingBefore) {
        char name[260];
        GetComboText(kEditorCustomerBoxId, name);
        TrimBlanks(name);
        LRecordTable customers;
        customers.OpenFolder(business->dataFolder, "Customers");
        LRecord customer;
        // A blank name, or one with no customer record, leaves customerShip empty. The loaded
        // address then returns without a question, and with no loaded address the field becomes
        // empty.
        bool exists = name[0] && customers.OpenRecord(customer, name);
        LStringLongTemplate<char> customerShip;
        if (exists)
            RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                                 "FullShipAddress", customerShip);
        // GetText may return null for an empty text, which strcmp must not be given.
        const char* loaded = loadedShipAddress.GetText() ? loadedShipAddress.GetText() : "";
        const char* fromCustomer = customerShip.GetText() ? customerShip.GetText() : "";
        if (loaded[0]) {
            SetControlTextLong(kEditorShipToId, loadedShipAddress);
            if (exists && strcmp(fromCustomer, loaded) != 0) {
                // The question comes up at most once per window and its answer is kept. After
                // "置き換える", each later untick puts in the customer's address without asking; after
                // "いいえ", the loaded one stays.
                if (!shipPromptAsked && !replaceShipAddress) {
                    shipPromptAsked = true;
                    replaceShipAddress = LMessageBoxYesNo(GetViewHandle(), "送付先住所を既存の取引先住所に変更しますか？",
                                                          "警告：送付先住所が変更されました", "置き換える", "いいえ");
                }
                if (replaceShipAddress) SetControlTextLong(kEditorShipToId, customerShip);
            }
        } else {
            SetControlTextLong(kEditorShipToId, customerShip);
        }
    }
    // Stored last, because the branch above needs the state from the previous call to tell an
    // untick from a box that was already clear.
    sameAsBillingBefore = same;
    EnableControl(kEditorShipToId, !same);
}
