/*
 * Builds the invoice editor on the shared document window and fills it from a stored invoice, a
 * copy, orders, quotes, a quick sale or nothing. OnInit creates the controls out of sight, lets
 * the base set up the grid, fills the form for its case, notes the address state and only then
 * sets initDone. After that, control events arrive as commands in OnCommand, which refill parts of
 * the form, recompute totals or start recording. UpdateControls derives what is enabled from the
 * current state, and slower follow-up work runs from timers.
 */
#include "app/editors/LInvoiceWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/editors/EditorLook.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/EditorRoutines.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/TaxSettings.h"
#include "app/settings/OptionsDialog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// Timers of the window.
constexpr int kTimerCopyFrom = 3;
// Started with no delay at the end of OnInit, so the customer box is filled from the timer and not
// while the window is being set up.
constexpr int kTimerCustomers = 7;
constexpr int kTimerAddress = 8;

// The item-list icon of the grid serves the list buttons; 375 edits.
constexpr int kCustomerListIcon = 372;
constexpr int kEditIcon = 375;
constexpr int kListIcon = 385;

constexpr const char* kNoCustomerText =
    "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してください。請求書の記録時に、取引先情報が作成されます。";

// The controls of each address page (1030).
constexpr int kBillToPage[] = {kInvoiceCustomerLabelId,    kInvoiceCustomerId,         kInvoiceBillToId,
                               kInvoiceCustomerEditId,     kInvoiceCustomerListId,     kInvoiceCustomerTaxId,
                               kInvoiceOrderNumberId,      kInvoiceCustomerTaxLabelId, kInvoiceBillToLabelId,
                               kInvoiceOrderNumberLabelId};
// ShowAddressPage shows or hides exactly the controls in these two lists. A control added to an
// address page must be entered here, or it stays visible on both pages.
constexpr int kShipToPage[] = {kInvoiceSameAsBillingId, kInvoiceShipToId,       kInvoiceShipById,
                               kInvoiceTrackingId,      kInvoiceShippingId,     kInvoiceShippingTaxId,
                               kInvoiceShipToLabelId,   kInvoiceShipByLabelId,  kInvoiceTrackingLabelId,
                               kInvoiceShippingLabelId};
// The order is that of the comment tabs, because ShowCommentPage uses the tab number as the index
// here. Its loop runs to 4, the length of this array, and both must change together.
constexpr int kCommentViews[] = {kInvoiceNotesId, kInvoiceInternalNotesId, kInvoiceRemarksId, kInvoiceFooterId};

// The labels that get the panel's background colour in OnInit. Each must have been created by the
// label table in CreateControls.
constexpr int kStaticTexts[] = {kInvoiceCopyFromLabelId,    kInvoiceCustomerLabelId,   kInvoiceBillToLabelId,
                                kInvoiceOrderNumberLabelId, kInvoiceCustomerTaxLabelId, kInvoiceDateLabelId,
                                kInvoiceTermsLabelId,       kInvoiceSalesPersonLabelId, kInvoiceNumberLabelId,
                                kInvoiceShipToLabelId,      kInvoiceShipByLabelId,      kInvoiceTrackingLabelId,
                                kInvoiceShippingLabelId};

// An id with its text, used for the tooltips and for the labels in CreateControls. The text is
// only pointed at, so its buffer must live as long as the table is in use.
struct Tip {
    int id;
    const char* text;
};
constexpr Tip kTips[] = {
    {kInvoiceCopyFromId, "既存の見積書、注文書、または下書きを開く"},
    {kInvoiceCustomerId, "取引先名を入力してください。"},
    {kInvoiceCustomerListId, "取引先一覧を開く。"},
    {kInvoiceCustomerEditId, "取引先情報を編集。"},
    {kInvoiceDateId, "請求書の日付を入力してください。"},
    {kInvoiceTermsId, "支払条件は支払期日の計算に使用します。"},
    {kInvoiceSalesPersonId, "営業担当者は、売り上げ報告書の作成時および請求書の印刷時に使用されます。"},
    {kInvoiceCustomerTaxId, "消費税のオプションを選択してください。"},
    {kInvoiceBillToId, "請求書の送付先住所を入力してください。"},
    {kInvoiceOrderNumberId, "請求書および取引先明細書に記載されている参照番号を入力してください。"},
    {kInvoiceShipToId, "商品の送付先住所を入力してください。必要でない場合、ここは空白にしてください。"},
    {kInvoiceShipById, "使用した発送方法を入力してください。"},
    {kInvoiceTrackingId, "配送伝票番号を入力してください。"},
    {kInvoiceNotesId, "備考欄は、請求書の下部に印刷されます。"},
    {kInvoiceInternalNotesId, "このメモは、内部での使用に限られます　－　請求書に印刷されません。"},
    {kCommandOK, "請求書を記録または保存します。プルダウンメニューから作業を選択してください。"},
};

// Opens one settings record of the profile's "Misc" folder into out. Callers give a default with
// each value they read, so a setting that was never stored still has a meaning.
void ReadMisc(LProfile& business, const char* id, LRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(out, id);
}

bool DiscountColumnHidden(LProfile& business) {
    LRecord options;
    ReadMisc(business, "Options", options);
    // The default is 1, so the column stays hidden until the setting is stored as off.
    return options.GetBool("DontShowDiscountColumn", 1);
}

// The editor that most recently ran OnInit. It is cleared in OnDestroy and again in the
// destructor, each time only when it still points at that window.
LInvoiceWindow* g_current = nullptr;

}  // namespace

LInvoiceWindow* LInvoiceWindow::Current() { return g_current; }

// With orders or quotes set, id names the source documents and not an invoice. It is then kept in
// sourceIds as well, from which OnInit fills the lines.
LInvoiceWindow::LInvoiceWindow(LProfile* profile, const char* id, const char* customer, bool orders, bool quotes,
                               bool copy, bool noPreview)
    : LDocumentEditorWindow(profile, "請求書", true, "InvoiceWindow"),
      fromOrders(orders),
      fromQuotes(quotes),
      copyOfInvoice(copy),
      noPreviewChoice(noPreview),
      presetCustomer(customer) {
    LTextCopyUtf8(invoiceId, id ? id : "", sizeof invoiceId);
    if (orders || quotes) LTextCopyUtf8(sourceIds, invoiceId, sizeof sourceIds);
    // The condition covers the whole "or" chain: an empty id, orders or quotes make a new invoice
    // whatever copy says. With id "1007" and neither source, copy decides: true gives a new
    // invoice from 1007, false edits 1007 itself.
    isNew = !invoiceId[0] || orders || quotes ? true : copy;
}

// Takes its content from a quick sale: fromQuickSale sends OnInit down the new-invoice branch,
// where FillFromQuickSale runs after the general fill.
LInvoiceWindow::LInvoiceWindow(LProfile* profile, LQuickInvoiceDialog* dialog, bool noPreview)
    : LDocumentEditorWindow(profile, "請求書", true, "InvoiceWindow"),
      fromQuickSale(true),
      noPreviewChoice(noPreview),
      quickSaleDialog(dialog) {}

LInvoiceWindow::~LInvoiceWindow() {
    if (g_current == this) g_current = nullptr;
}

// Creates the controls, most of them at y -300, above the visible area, until ArrangeControls
// places them. It must run before the rest of OnInit, which addresses the controls by id.
void LInvoiceWindow::CreateControls() {
    LProfile& b = *business;
    // The tab views first: every control lies above them.
    CreateTabViewDefault(kInvoiceAddressTabsId);
    // The order fixes the page numbers: tab 0 is the bill-to page and tab 1 the ship-to page in
    // ShowAddressPage. The null ends the list.
    const char* const addressTabs[] = {"請求先", "送付先", nullptr};
    InsertTabs(kInvoiceAddressTabsId, addressTabs);
    CreateTabViewDefault(kInvoiceDocumentTabsId);
    const char* const documentTabs[] = {"請求書", nullptr};
    InsertTabs(kInvoiceDocumentTabsId, documentTabs);
    CreateTabViewDefault(kInvoiceCommentTabsId);
    const char* const commentTabs[] = {"コメント", "社内用コメント", "備考", "フッタコメント", nullptr};
    InsertTabs(kInvoiceCommentTabsId, commentTabs);

    LRecord settings;
    ReadMisc(b, "Invoice", settings);
    // These buffers are pointed at by the label table below, so they have to last until the loop
    // has created the texts.
    char billTitle[260], salesTitle[260], shipTitle[260];
    settings.GetString("BillingAddressTitle", "請求先：", billTitle);
    settings.GetString("SalespersonTitle", "営業担当者：", salesTitle);
    settings.GetString("ShippingAddressTitle", "送付先：", shipTitle);
    const Tip labels[] = {{kInvoiceCopyFromLabelId, "流用："},     {kInvoiceCustomerLabelId, "取引先："},
                          {kInvoiceBillToLabelId, billTitle},       {kInvoiceOrderNumberLabelId, "注文番号："},
                          {kInvoiceCustomerTaxLabelId, "取引先の税金："}, {kInvoiceDateLabelId, "日付："},
                          {kInvoiceTermsLabelId, "支払条件："},     {kInvoiceSalesPersonLabelId, salesTitle},
                          {kInvoiceNumberLabelId, "請求書番号："},  {kInvoiceShipToLabelId, shipTitle},
                          {kInvoiceShipByLabelId, "発送方法："},    {kInvoiceTrackingLabelId, "配送伝票番号："},
                          {kInvoiceShippingLabelId, "送料/税："}};
    for (const Tip& label : labels) CreateStaticTextAtRect(label.id, label.text, LStaticTextStyle{}, 0, -300, 100, 21);

    CreatePullDownListAtRect(kInvoiceCopyFromId, 0, -300, 100, 21);
    // A new invoice gets one entry more than an existing one, which moves the later entries:
    // quotes are at index 2 here but at 1 in the other list, orders at 3 and at 2. Code that
    // selects or reads an index must know which list is in place.
    if (!invoiceId[0] || fromOrders || fromQuotes || copyOfInvoice) {
        const char* const items[] = {"[新規請求書]", "既存の請求書...", "見積書...", "注文書...", "請求書の下書き...",
                                     nullptr};
        AddPullDownItems(kInvoiceCopyFromId, items);
    } else {
        const char* const items[] = {"[既存の請求書]", "見積書...", "注文書...", "請求書の下書き...", nullptr};
        AddPullDownItems(kInvoiceCopyFromId, items);
    }
    SelectPullDownItem(kInvoiceCopyFromId, 0);
    CreatePushButton(kInvoiceCopyFromOpenId, "", 0, -300, 28, 21);
    CreateComboBoxAtRect(kInvoiceCustomerId, 0, -300, 100);
    CreatePushButton(kInvoiceCustomerListId, "", 0, -300, 28, 21);
    CreatePushButton(kInvoiceCustomerEditId, "", 0, -300, 28, 21);
    LEditFlags multiLine;
    multiLine.bBorder = true;
    multiLine.bVScroll = true;
    for (int id : {kInvoiceBillToId, kInvoiceShipToId, kInvoiceNotesId, kInvoiceInternalNotesId, kInvoiceRemarksId,
                   kInvoiceFooterId})
        CreateEditView(id, &multiLine, 0, -300, 100, 60);
    CreateTextInputAtRect(kInvoiceOrderNumberId, LEditFlags(), 0, -300, 100);
    CreatePullDownListAtRect(kInvoiceCustomerTaxId, 0, -300, 100, 21);
    const char* const customerTax[] = {"デフォルト", "非課税", nullptr};
    AddPullDownItems(kInvoiceCustomerTaxId, customerTax);
    SelectPullDownItem(kInvoiceCustomerTaxId, 0);
    CreateDateTimePickerAtRect(kInvoiceDateId, 0, -300, 120, 0);
    CreatePullDownListAtRect(kInvoiceTermsId, 0, -300, 100, 21);
    // Index 1, credit in days, is what UpdateControls tests to enable the days field and what
    // LoadInvoice selects for stored terms of 2 and up.
    const char* const terms[] = {"代引き", "売掛け（日数）", nullptr};
    AddPullDownItems(kInvoiceTermsId, terms);
    SelectPullDownItem(kInvoiceTermsId, 0);
    CreateUpDownInputAtRect(kInvoiceTermsDaysId, LEditFlags(), 0, -300, 60);
    SetUpDownRange(kInvoiceTermsDaysId, 0, 365, 1);
    CreateComboBoxAtRect(kInvoiceSalesPersonId, 0, -300, 100);
    CreateTextInputAtRect(kInvoiceNumberId, LEditFlags(), 0, -300, 100);
    CreateCheckBoxUnplaced(kInvoiceSameAsBillingId, "請求用と同じ");

    // Ship-by: a list of the table's records when it has any.
    LRecordTable shipBy;
    shipBy.OpenFolder(b.dataFolder, "ShipBy");
    LRecord method;
    // The enumerator leaves the first record in method, so whether method is bound tells at once
    // if the table has entries. The loop below starts with that record and steps on only after
    // adding it.
    LRecordEnumerator* walk = shipBy.EnumerateRecords(method);
    shipByIsList = method.IsBound();
    if (shipByIsList) {
        CreateComboBoxAtRect(kInvoiceShipById, 0, -300, 100);
        // The blank entry lets the user go back to no shipping method.
        AddComboBoxItem(kInvoiceShipById, "", -1, -1, 0);
        for (; method.IsBound(); walk->Next(method)) AddComboBoxItem(kInvoiceShipById, method.GetId(), -1, -1, 0);
    } else {
        CreateTextInputAtRect(kInvoiceShipById, LEditFlags(), 0, -300, 100);
    }
    // The record is let go before the enumerator that filled it is deleted.
    method.Reset();
    walk->DeleteThis();
    CreateTextInputAtRect(kInvoiceTrackingId, LEditFlags(), 0, -300, 100);
    LEditFlags amount;
    amount.alignment = 2;
    CreateTextInputAtRect(kInvoiceShippingId, amount, 0, -300, 100);
    CreatePullDownListAtRect(kInvoiceShippingTaxId, 0, -300, 100, 21);
    // Only an empty paint area for now: OnInit attaches the totals panel to this id once the base
    // has run.
    AddPaintControlView(kInvoiceTotalsId, true);
    CreateSeparator(kInvoiceSeparatorId, 0, -300, 100);
    CreatePushButton(kInvoiceSettingsId, "請求書の環境設定...", 0, -300, 160, 21);
    CreateRecordButton();
    CreatePushButton(kCommandCancel, "キャンセル", 0, -300, 96, 21);
    SetCancelButton(kCommandCancel);
    CreateHelpButton(0, -300);
}

// Sets the window up in an order that matters: controls, then the base with the grid, then the
// fill, then the address state, and the last commands at the end.
void LInvoiceWindow::OnInit() {
    LProfile& b = *business;
    g_current = this;
    CreateControls();
    // The grid (its own OnInit runs) and the totals panel; the base arranges.
    grid.hideDiscountColumn = DiscountColumnHidden(b);
    // The discount column flag is set before this call because the grid's own OnInit runs inside
    // it.
    LDocumentEditorWindow::OnInit();
    totals.AttachToWindow(this, kInvoiceTotalsId);

    // Looks, icons, prompts, the sales persons.
    SetButtonIcon(kInvoiceCustomerListId, kCustomerListIcon);
    SetButtonIcon(kInvoiceCustomerEditId, kEditIcon);
    SetButtonIcon(kInvoiceCopyFromOpenId, kListIcon);
    for (int id : kStaticTexts) SetStaticTextBackground(id, LGuiColorAlpha{GetPanelBackgroundColor(), 255});
    SetComboPrompt(kInvoiceCustomerId, "[取引先を選択]");
    // Today is only the starting date; LoadInvoice replaces it when the invoice has one stored.
    SetDateTimePickerToNow(kInvoiceDateId);
    FillSalesPersonBox(kInvoiceSalesPersonId);
    SetPlaceholderText(kInvoiceBillToId, "[請求先住所を入力]");
    SetPlaceholderText(kInvoiceShipToId, "[送付先住所を入力]");
    SetPlaceholderText(kInvoiceNotesId, "[請求書メモを入力]");
    SetPlaceholderText(kInvoiceInternalNotesId, "[内部メモを入力]");

    // Commands, the first pages, the shipping tax.
    SetTabSelectedCommand(kInvoiceAddressTabsId, kInvoiceAddressTabCommand);
    SetTabSelectedCommand(kInvoiceDocumentTabsId, kInvoiceDocumentTabCommand);
    SetTabSelectedCommand(kInvoiceCommentTabsId, kInvoiceCommentTabCommand);
    // This command is connected before the form is filled, so setting the customer's name can send
    // it. OnCommand ignores it until initDone is set.
    SetComboBoxTextChangeCommand(kInvoiceCustomerId, kInvoiceCustomerTypedCommand);
    SetTextChangeCommand(kInvoiceBillToId, kInvoiceAddressTypedCommand);
    SetTextChangeCommand(kInvoiceShipToId, kInvoiceAddressTypedCommand);
    SetEndEditCommand(kInvoiceShippingId, kInvoiceShippingEditedCommand);
    SetFocusCommand(kInvoiceShippingId, kInvoiceShippingFocusCommand);
    SetTextChangeCommand(kInvoiceNumberId, kInvoiceNumberTypedCommand);
    ShowCommentPage(0);
    ShowAddressPage(0);
    FillShippingTaxChoice("無し");

    // The remarks and footer a new invoice starts with.
    LRecord settings;
    ReadMisc(b, "Invoice", settings);
    // Comes before the fill, so texts loaded from an invoice replace these and are not replaced by
    // them.
    ShowSettingsTexts(settings);

    // The form by case, then the user-defined fields it holds.
    ReadCustomFieldSettings();
    // Only an id without any source flag means a stored invoice to edit. Everything else starts
    // from FillNewInvoice and lays its source over that.
    if (invoiceId[0] && !fromOrders && !fromQuotes && !copyOfInvoice && !fromQuickSale) {
        FillExistingInvoice();
        MergeCustomFieldsFromInvoice(invoiceId);
    } else {
        char source[260];
        // Copied before FillNewInvoice runs, so CopyFromInvoice gets the id the window was opened
        // with, whatever the fill leaves in invoiceId.
        LTextCopyUtf8(source, invoiceId, sizeof source);
        if (copyOfInvoice) MergeCustomFieldsFromInvoice(source);
        FillNewInvoice();
        if (fromQuickSale) FillFromQuickSale();
        if (copyOfInvoice) CopyFromInvoice(source);
        if (fromOrders || fromQuotes) {
            if (fromOrders) FillFromOrders(sourceIds);
            else FillFromQuotes(sourceIds);
            // Indexes of the five-entry list, which these cases get: 3 is orders and 2 is quotes.
            // An invoice made from quotes shows orders too when the fill left something in
            // orderIds.
            SelectPullDownItem(kInvoiceCopyFromId, fromOrders || orderIds[0] ? 3 : 2);
            // The source is fixed from here on; UpdateControls then disables the open button as
            // well, since it requires this list to be enabled.
            EnableControl(kInvoiceCopyFromId, false);
            // An invoice of orders takes no stock of its own: the orders did.
            if (fromOrders) grid.stockWarnings = false;
        }
    }
    // The fields are built after the fill because the settings and the invoice being edited or
    // copied both contribute to them.
    BuildCustomFieldControls();
    ShowCustomFieldValues();

    // The ship-to text follows the bill-to text while they are alike.
    GetControlTextLong(kInvoiceShipToId, loadedShipAddress);
    LStringLongTemplate<char> bill;
    GetControlTextLong(kInvoiceBillToId, bill);
    // An empty long string may have no text pointer, and strcmp needs one.
    const char* ship = loadedShipAddress.GetText() ? loadedShipAddress.GetText() : "";
    const char* billText = bill.GetText() ? bill.GetText() : "";
    // For a stored invoice the tick is worked out from the texts: equal texts tick it, two empty
    // ones included, and so does an empty ship-to beside a filled bill-to. A ship-to "A" with a
    // bill-to "B" leaves it unticked. A new invoice keeps the tick its fill gave it.
    if (!isNew) SetCheck(kInvoiceSameAsBillingId, strcmp(ship, billText) == 0 || (!ship[0] && billText[0]) ? 1 : 0);
    // Starts the same-as-billing rule from the box as it stands, so its first run doesn't take the
    // initial state for a change by the user.
    sameAsBillingBefore = GetCheck(kInvoiceSameAsBillingId);
    // With no ship-to of its own to lose, the document needs no question: it counts as asked and
    // answered with yes.
    if (strcmp(ship, billText) == 0 || (!ship[0] && billText[0])) replaceShipAddress = shipPromptAsked = true;

    // Totals, the caption, the customers, tips.
    RecomputeInvoiceTotals();
    SetRecordCaption();
    timers.SetTimer(kTimerCustomers, 0);
    // The selection commands are connected only now, so the selections made while filling the form
    // cannot send them.
    SetComboSelectionChangeCommand(kInvoiceCustomerId, kInvoiceCustomerPickedCommand);
    SetComboBoxDropdownCommand(kInvoiceCustomerId, kInvoiceCustomerPickedCommand);
    SetPullDownSelectionCommand(kInvoiceCopyFromId, kInvoiceCopyFromCommand);
    SetPullDownSelectionCommand(kInvoiceCustomerTaxId, kInvoiceCustomerTaxCommand);
    SetPullDownSelectionCommand(kInvoiceShippingTaxId, kInvoiceShippingTaxCommand);
    SetPullDownSelectionCommand(kInvoiceTermsId, kInvoiceTermsCommand);
    for (const Tip& tip : kTips) SetControlToolTip(tip.id, tip.text);
    // 36 average characters, rounded to whole pixels: at 6.57 pixels a character that is 236.52,
    // plus 0.5 and cut gives 237.
    recordButtonWidth = int(36 * GetCharWidthPx() + 0.5f);
    int width = 0, height = 0;
    GetClientSizePixels(&width, &height);
    // The base already arranged once, but before the record button's width was set and the
    // user-defined fields were built, so the layout is done again.
    ArrangeControls(0, 0, width, height);
    // Must precede the call below, which returns at once while this is false.
    initDone = true;
    UpdateControls();
}

// Replaces the remarks and footer with the texts from the settings. A text missing there empties
// its field.
void LInvoiceWindow::ShowSettingsTexts(const LRecord& settings) {
    LStringLongTemplate<char> text;
    settings.GetLongString("NotesText", "", text);
    SetControlTextLong(kInvoiceRemarksId, text);
    settings.GetLongString("FooterText", "", text);
    SetControlTextLong(kInvoiceFooterId, text);
}

// Fills the form from the stored invoice named by invoiceId. When the invoice isn't found it
// returns silently and leaves the form and the digest as they were.
void LInvoiceWindow::LoadInvoice(bool asCopy) {
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(*business, invoice, invoiceId)) return;
    // Taken from the same record the form is filled from, so that a later write can tell whether
    // someone else changed the invoice in between.
    InvoiceEditorDigest(invoice.record, loadedDigest);
    if (asCopy) LoadGridFromCopy(grid, invoice.record);
    else LoadGridFromDocument(grid, invoice);
    const LRecord& r = invoice.record;
    char text[260];
    LStringLongTemplate<char> longText;
    r.GetString("Customer", "", text);
    SetComboText(kInvoiceCustomerId, text);
    LTextCopyUtf8(loadedCustomer, text, sizeof loadedCustomer);
    // Kept beyond this method: a non-empty value marks the invoice as coming from orders when
    // OnInit picks the copy-from entry.
    r.GetString("OrderNumber", "", orderIds);
    // Without it, recording the invoice again would date it today.
    r.GetString("Date", "", text);
    if (text[0]) SetPickerDateText(kInvoiceDateId, text);
    // The keys recording stores them under (the web editor's too).
    const struct {
        const char* name;
        int id;
    } texts[] = {{"Address", kInvoiceBillToId},          {"ShippingAddress", kInvoiceShipToId},
                 {"Notes", kInvoiceNotesId},             {"NotesIternal", kInvoiceInternalNotesId},
                 {"CommonNotes", kInvoiceRemarksId},     {"CommonFootNotes", kInvoiceFooterId},
                 {"CustomerPO", kInvoiceOrderNumberId},  {"TrackingRef", kInvoiceTrackingId},
                 {"ShipBy", kInvoiceShipById}};
    for (const auto& t : texts) {
        // A value the record lacks leaves its control alone, so remarks or a footer already set
        // from the settings survive. A value stored as empty does clear the field.
        if (!r.HasValue(t.name)) continue;
        r.GetLongString(t.name, "", longText);
        SetControlTextLong(t.id, longText);
    }
    SetControlText(kInvoiceNumberId, r.GetId() ? r.GetId() : invoiceId);
    r.GetString("SalesPerson", "", text);
    SetComboText(kInvoiceSalesPersonId, text);
    int terms = r.GetInt("PaymentTerms", 2);
    // Stored terms of 2 and more select credit in days, 0 and 1 select cash on delivery. An
    // invoice with neither value stored shows credit with 30 days.
    SelectPullDownItem(kInvoiceTermsId, terms >= 2 ? 1 : 0);
    SetUpDownValue(kInvoiceTermsDaysId, r.GetInt("PaymentTermsDays", 30));
    // Only 1 means exempt; any other stored value falls back to the default choice.
    SelectPullDownItem(kInvoiceCustomerTaxId, r.GetInt("TaxRate", 0) == 1 ? kCustomerTaxExempt : kCustomerTaxDefault);
    int64_t shipping = r.GetInt64("ShippingCosts", 0);
    // No shipping cost leaves the field as it is and doesn't write a zero amount into it.
    if (shipping != 0) {
        business->currencyFormat.FormatAmount(shipping, text, "", false);
        SetControlText(kInvoiceShippingId, text);
    }
    r.GetString("ShippingTaxName", "無し", text);
    // The loop reads into its own buffer, so text still holds the tax name for the call below.
    // Empty values are skipped and don't overwrite what the grid has.
    for (const char* name : {"ShippingTaxName", "ShippingCombinedTaxName", "ShippingTaxRate"}) {
        char value[260];
        r.GetString(name, "", value);
        if (value[0]) grid.taxValues.SetText(name, value);
    }
    FillShippingTaxChoice(text);
    // The exemption is applied last, when the lines it has to reach are already in the grid.
    if (r.GetInt("TaxRate", 0) == 1) ApplyTaxChoiceToGrid(grid, 1);
}

// Only a recorded invoice opened for editing can have old rates worth keeping. New ones, copies,
// those made from orders or quotes, and ids beginning with "DFT" answer false without a lookup.
bool LInvoiceWindow::ShouldAskOldRates() {
    if (!invoiceId[0] || strncmp(invoiceId, "DFT", 3) == 0 || fromQuotes || fromOrders || copyOfInvoice) return false;
    LInvoiceRecord invoice;
    return ProfileFindInvoice(*business, invoice, invoiceId) && InvoiceHasOldTaxRates(*business, invoice);
}

void LInvoiceWindow::OnDestroy() {
    timers.KillTimer(kTimerCustomers);
    timers.KillTimer(kTimerAddress);
    // A window opened later has put itself here, and closing this one must not clear it.
    if (g_current == this) g_current = nullptr;
    LDocumentEditorWindow::OnDestroy();
}


void LInvoiceWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "invoicemain"); }

// The page controls lie above the tab view and don't follow its selection, so each one is shown or
// hidden by hand. A page other than 0 or 1 would hide them all.
void LInvoiceWindow::ShowAddressPage(int page) {
    for (int id : kBillToPage) ShowControl(id, page == 0);
    for (int id : kShipToPage) ShowControl(id, page == 1);
}

void LInvoiceWindow::ShowCommentPage(int page) {
    for (int i = 0; i < 4; i++) ShowControl(kCommentViews[i], i == page);
}

// Works out the enabled state again from the form. The general rules come first and the locks for
// orders and old rates last, because a later call overrides an earlier one; a new rule must be
// placed with that in mind.
void LInvoiceWindow::UpdateControls() {
    if (!initDone) return;
    bool onAccount = GetPullDownSelection(kInvoiceTermsId) == 1;
    EnableControl(kInvoiceTermsDaysId, onAccount);
    EnableControl(kInvoiceTermsDaysTextId, onAccount);
    EnableControl(kInvoiceCopyFromOpenId, IsControlEnabled(kInvoiceCopyFromId) && CopyFromChoiceAvailable());
    // The customer list comes through the picker table; editing a customer needs the
    // customer dialog, which comes with its own window.
    EnableControl(kInvoiceCustomerListId, EditorPickers().pickCustomer != nullptr);
    EnableControl(kInvoiceCustomerEditId, false);
    EnableControl(kInvoiceShipToId, !GetCheck(kInvoiceSameAsBillingId));
    if (!isNew) {
        // The number shown for a stored invoice is its record id, so it isn't open to typing here.
        EnableControl(kInvoiceNumberId, false);
        EnableControl(kInvoiceCopyFromId, false);
    }
    // Looks for one line that isn't a discount. An empty grid or one with only discount lines
    // gives false, which blocks recording; a discount followed by an item gives true at the second
    // line.
    bool realLine = false;
    for (int line = 0, n = grid.GetItemCount(); line < n && !realLine; line++) {
        char code[260];
        grid.GetItemCode(line, code);
        realLine = strcmp(code, kDiscountCode) != 0;
    }
    EnableControl(kCommandOK, realLine && !useOldRates);
    // The grid sets its own controls first, since the locks below have to win over what it
    // enables.
    grid.UpdateControls();
    if (fromOrders) {
        // The orders' lines and customer stay as the orders hold them.
        grid.SetEnabled(false);
        for (int id : {kInvoiceCustomerTaxId, kInvoiceCustomerId, kInvoiceCustomerListId}) EnableControl(id, false);
    }
    // While the stored rates are kept, what could bring in other tax figures is locked: the lines,
    // the customer, the tax choice and shipping. Recording is already blocked above.
    if (useOldRates) {
        grid.SetEnabled(false);
        for (int id : {kInvoiceCustomerTaxId, kInvoiceCustomerId, kInvoiceCustomerListId, kInvoiceCustomerEditId,
                       kInvoiceShippingId, kInvoiceShippingTaxId})
            EnableControl(id, false);
    }
}

// Handles this window's own ids first, then the user-defined fields, then the record actions; what
// is left goes to the base, which has the grid's keys and menu.
void LInvoiceWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kInvoiceCustomerListId: {
        char name[260] = "";
        // Without a picker, or when the user cancels it, the form stays untouched.
        if (!EditorPickers().pickCustomer || !EditorPickers().pickCustomer(GetViewHandle(), *business, name)) return;
        RefillCustomerBox(kInvoiceCustomerId, kNoCustomerText);
        // Set after the refill, so the chosen name is what the box shows in the end.
        SetComboText(kInvoiceCustomerId, name);
        LTextCopyUtf8(pickedCustomer, name, sizeof pickedCustomer);
        FillFromCustomer(true, false);
        return;
    }
    case kRecordMenuCommand:
        ShowRecordMenu();
        return;
    case kInvoiceNumberTypedCommand:
        CheckInvoiceNumberText();
        return;
    case kInvoiceCopyFromOpenId:
        OpenExistingFromChoice();
        return;
    case kInvoiceCustomerEditId:
    case kInvoiceDocumentTabCommand:
        // The lists and the customer dialog come with their windows.
        return;
    case kInvoiceSettingsId:
        if (OpenInvoiceSettings()) Invalidate();
        return;
    case kInvoiceSameAsBillingId:
        ApplySameAsBilling();
        UpdateControls();
        return;
    case kInvoiceCustomerTaxCommand:
        ApplyCustomerTaxChoice();
        return;
    case kInvoiceCustomerTypedCommand:
        if (initDone) FillFromCustomer(false, true);
        return;
    case kInvoiceAddressTypedCommand:
        timers.SetTimer(kTimerAddress, 100);
        return;
    case kInvoiceTermsCommand:
        UpdateControls();
        return;
    case kInvoiceCopyFromCommand:
        // The open runs from the timer, after this command has returned, and not from inside the
        // list's own notification.
        timers.SetTimer(kTimerCopyFrom, 100);
        return;
    case kInvoiceShippingEditedCommand:
        CheckShippingAmount();
        return;
    case kInvoiceShippingFocusCommand:
        // Keeps the amount as it was on entering the field and arms the check, which the
        // end-of-edit command then runs.
        GetControlTextTrimmed(kInvoiceShippingId, shippingAtFocus);
        shippingCheckArmed = true;
        return;
    case kInvoiceAddressTabCommand:
        ShowAddressPage(GetSelectedTab(kInvoiceAddressTabsId));
        // The bill-to may have been edited on the other page, so a ticked box copies it over again
        // on each switch.
        if (GetCheck(kInvoiceSameAsBillingId)) ApplySameAsBilling();
        return;
    case kInvoiceCommentTabCommand:
        ShowCommentPage(GetSelectedTab(kInvoiceCommentTabsId));
        return;
    // Sent for a changed selection and also when the list drops down, as OnInit connects both
    // events to it. The name is trimmed before it is remembered as picked.
    case kInvoiceCustomerPickedCommand: {
        char name[260];
        GetComboText(kInvoiceCustomerId, name);
        TrimBlanks(name);
        LTextCopyUtf8(pickedCustomer, name, sizeof pickedCustomer);
        // A pick counts as a typed name: the list selects the row of a typed name too,
        // and an unknown name typed after either must clear what the customer filled.
        if (initDone) FillFromCustomer(false, true);
        return;
    }
    case kInvoiceShippingTaxCommand:
        RecomputeInvoiceTotals();
        return;
    case kGridTaxSettingsChangedCommand:
        OnTaxSettingsChanged();
        return;
    default:
        break;
    }
    if (OnCustomFieldCommand(id)) return;
    // The record menu's ids are 2000 plus the action: 2003 sets action 3 and changes the button's
    // caption to match. The command 2000 itself was handled above and isn't an action.
    if (id >= 2001 && id <= 2010) {
        // The choice records at once.
        action = id - 2000;
        SetRecordCaption();
        // Posted, so recording starts after this command has returned and with the new action in
        // place.
        PostCommand(kCommandOK);
        return;
    }
    LDocumentEditorWindow::OnCommand(id, extraDetail);
}

void LInvoiceWindow::OnTaxSettingsChanged() {
    char selected[260];
    GetPullDownText(kInvoiceShippingTaxId, selected);
    FillShippingTaxChoice("無し");
    ApplyCustomerTaxChoice();
    UpdateControls();
}

// Each timer is used once: it is stopped before its work, so it cannot fire again while that work
// keeps a window open.
void LInvoiceWindow::OnTimer(int id) {
    switch (id) {
    case kTimerCopyFrom:
        timers.KillTimer(kTimerCopyFrom);
        OpenExistingFromChoice();
        break;
    case kTimerCustomers:
        timers.KillTimer(kTimerCustomers);
        RefillCustomerBox(kInvoiceCustomerId, kNoCustomerText);
        break;
    case kTimerAddress:
        // The customer's cached full addresses only; the form does not change.
        timers.KillTimer(kTimerAddress);
        break;
    default:
        break;
    }
}

// Opens the settings and brings the open form in line with them. The result tells whether anything
// changed, and the caller redraws only then.
bool LInvoiceWindow::OpenInvoiceSettings() {
    bool changed = OpenOptionsDialog(business, GetViewHandle(), 7);
    LProfile& b = *business;
    if (changed) {
        char viewed[260];
        LUserSettingsGetString("Settings", "Viewed", "", viewed);
        // Written only when the value is empty or "0"; another value is left alone.
        if (!viewed[0] || strcmp(viewed, "0") == 0) LSettingsSetUserString("Settings", "Viewed", "1");
        LRecord settings;
        ReadMisc(b, "Invoice", settings);
        ShowSettingsTexts(settings);
        bool hide = DiscountColumnHidden(b);
        grid.hideDiscountColumn = hide;
        // The flag alone is read when the grid is set up, so the column of the grid already on
        // screen is switched as well.
        grid.ShowDiscountColumn(!hide);
        if (isNew) {
            // Only a new invoice takes its number from the settings. A negative one such as -5
            // shows as 0, and without a stored number the first recorded number is used.
            int number = settings.GetInt("Number", kFirstRecordedNumber);
            SetControlInt(kInvoiceNumberId, number < 0 ? 0 : number);
        }
    }
    // Runs even when nothing changed, so the line totals are current before the invoice total is
    // built from them below.
    for (int line = 0, n = grid.GetItemCount(); line < n; line++) grid.RecomputeLineTotal(line);
    // Skipped while the stored rates are kept, because applying the choice would put current rates
    // on the lines.
    if (!useOldRates && changed) ApplyTaxChoiceToGrid(grid, GetPullDownSelection(kInvoiceCustomerTaxId));
    char selected[260];
    // Read before the list is refilled and then passed back in, so that the user's shipping tax
    // choice carries over to the new list.
    GetPullDownText(kInvoiceShippingTaxId, selected);
    FillShippingTaxChoice(selected);
    RecomputeInvoiceTotals();
    PostCommandToTarget(5033);
    return changed;
}
