/*
 * Runs one editor window for two kinds of document, orders and quotes; the LOrderQuoteKind table
 * passed to the constructor supplies the texts, command ids and record functions that differ.
 * OnInit builds the controls and then takes one of three paths: a document made from source
 * quotes, a stored document, or a blank draft. Later changes to customer, quote or tax arrive in
 * OnCommand, go through the Fill methods into the controls and the grid, and end in
 * RecalculateOrderTotals and UpdateControls. Those two return at once until OnInit sets initDone,
 * so loading can fill controls without triggering half-ready totals. A pair of timers defers the
 * customer list refill and the address comparison.
 */
#include "app/editors/LOrderWindow.h"

#include <cstdio>
#include <cstring>

#include "app/editors/CustomerSheet.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/EditorRoutines.h"
#include "app/editors/LQuoteWindow.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/OrderQuoteRoutines.h"
#include "app/records/WorkingDrafts.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// Timers of the window: the customer box refill and the address check.
constexpr int kTimerCustomers = 1;
constexpr int kTimerAddress = 2;

constexpr int kCustomerListIcon = 372;
constexpr int kQuoteListIcon = 374;
constexpr int kEditIcon = 375;
constexpr const char* kCustomerPrompt = "[取引先を選択]";
constexpr const char* kQuotePrompt = "[見積書を選択]";

const char* const kOrderTipTexts[] = {
    "見積書番号を入力または選択してください。",
    "見積書一覧画面を開きます。",
    "見積書記録を編集します。",
    "取引先名を入力してください。",
    "取引先一覧を開く。",
    "取引先情報を編集。",
    "注文日を入力してください。",
    "支払条件は支払期日の計算に使用します。",
    "営業担当者は、売り上げ報告書の作成時に使用され、注文書に印刷されます。",
    "注文書の送付先住所を入力してください。",
    "商品の送付先住所を入力してください。必要でない場合、ここは空白にしてください。",
    "注文書および取引先明細書に記載されている参照番号を入力してください。",
    "消費税のオプションを選択してください。",
    "使用した発送方法を入力してください。",
    "配送伝票番号を入力してください。",
    "これらのメモは注文書の下に印刷されます。",
    "これらのメモは、社内での使用に限られます　－　注文書に印刷されません。",
    "注文書を記録または保存します。プルダウンメニューから作業を選択してください。",
};
// Pairs of control id and index into kOrderTipTexts. The OnInit loop stops at the id 0, so the
// last pair must stay, and a text inserted in the middle of kOrderTipTexts shifts the indexes
// after it.
const int kOrderTips[][2] = {{kOrderQuoteId, 0},         {kOrderQuoteListId, 1},     {kOrderQuoteOpenId, 2},
                             {kOrderCustomerId, 3},      {kOrderCustomerListId, 4},  {kOrderCustomerEditId, 5},
                             {kOrderDateId, 6},          {kOrderTermsId, 7},         {kOrderSalesPersonId, 8},
                             {kOrderBillToId, 9},        {kOrderShipToId, 10},       {kOrderCustomerPoId, 11},
                             {kOrderTaxId, 12},          {kOrderShipById, 13},       {kOrderTrackingId, 14},
                             {kOrderNotesId, 15},        {kOrderInternalNotesId, 16}, {kCommandOK, 17},
                             {0, 0}};

// Indexed by action number, 1 to 8. Slot 0 is what SetActionCaption falls back to when the action
// is outside that range.
const char* const kOrderCaptions[] = {"記録",           "記録して印刷",       "記録してメール送信",
                                      "記録",           "記録",               "下書きとして保存",
                                      "定期発行として保存", "記録してPDF保存", "記録してプレビュー表示"};
// OnCommand turns a chosen id into an action by subtracting kOrderActionCommandBase, so these
// numbers must keep in step with the action constants and with the slots of kOrderCaptions.
const int kOrderMenu[] = {2004, 2002, 2001, 2007, 0, 2006, 2005, 0, 2008, -1};
// Offers the same seven commands as kOrderMenu, in the same order. A command added to one has to
// be added to the other by hand.
const LChoiceButton kOrderChooser[] = {{2004, "記録", nullptr},
                                       {2002, "電子メールアドレスに注文書を送信", nullptr},
                                       {2001, "プリンタで印刷", nullptr},
                                       {2007, "記録してPDF保存", nullptr},
                                       {2006, "定期発行として保存", nullptr},
                                       {2005, "下書きとして保存", nullptr},
                                       {2008, "記録してプレビュー表示", nullptr},
                                       {0, nullptr, nullptr}};

// Translates the method number stored with a customer or in the defaults into an action. An
// unknown number gives 0, which TakeActionFromMethod reads as "keep the present action"; a stored
// 10, for instance, gives kOrderActionPdf.
int OrderActionForMethod(int method) {
    switch (method) {
    case 1: case 2: case 4: return method;
    case 6: return kOrderActionDraft;
    case 7: return kOrderActionRecurring;
    case 10: return kOrderActionPdf;
    default: return 0;
    }
}

// The reverse of OrderActionForMethod: kOrderActionPdf gives 10, which maps back to
// kOrderActionPdf. Other actions give -1, which OrderActionForMethod turns into 0, so reading it
// back changes nothing. Keep both switches in step.
int OrderLastMethodForAction(int action) {
    switch (action) {
    case 1: case 2: case 4: return action;
    case kOrderActionDraft: return 6;
    case kOrderActionRecurring: return 7;
    case kOrderActionPdf: return 10;
    default: return -1;
    }
}

// Narrower than OrderLastMethodForAction: draft, recurring and PDF give -1 here although they do
// have a method number there.
int OrderPreferredMethodForAction(int action) {
    return action == 1 || action == 2 || action == 4 ? action : -1;
}

// The innermost open window of this class. Each window remembers the one before it in
// previousCurrent, so nested editors form a chain that is unwound as they close.
LOrderWindow* g_current = nullptr;

// The result of OpenRecord is not reported, so callers pass a default with each value they read.
void ReadMisc(LProfile& business, const char* id, LRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(out, id);
}

// A null text counts as empty, so an address that was never set equals one that was set to "". The
// comparison is byte by byte: a different line break or blank makes two addresses differ.
bool SameText(const LStringLongTemplate<char>& a, const LStringLongTemplate<char>& b) {
    return strcmp(a.GetText() ? a.GetText() : "", b.GetText() ? b.GetText() : "") == 0;
}

bool IsEmptyText(const LStringLongTemplate<char>& text) { return !text.GetText() || !text.GetText()[0]; }

}  // namespace

// Filled by position, so the entries must follow the field order of LOrderQuoteKind exactly.
// Neighbouring entries often share a type, and two swapped texts would still compile.
const LOrderQuoteKind kOrderWindowKind = {
    false, kKindOrder, "注文書", "Order", "OrderWindow", 127, 36, 123, 38, "新規受注書", "注文書を編集 [%s]",
    "発注元：", "コメント", "社内用コメント", "[注文書のメモを入力]",
    "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してください。注文書を記録すると、取引先情報が作成されます。",
    "ordermain", kOrderConvertId, kOrderCustomerPickedCommand, kOrderCustomerTypedCommand, kOrderTaxCommand,
    kOrderTips, kOrderTipTexts, "有効な注文日を入力してください。",
    "未入力の請求書を保存することはできません。最低限の入力をしてください。", "未入力の注文書",
    "注文書の文字が長すぎます。", "この注文書を下書きとして保存しますか？",
    "この注文書に対する請求書は発行済みです。記録を行うと在庫情報に問題が発生する場合があります。このまま変更を記録しますか？",
    kOrderCaptions, kOrderMenu, kOrderChooser, OrderActionForMethod, OrderLastMethodForAction,
    OrderPreferredMethodForAction, ProfileFindOrder,
    [](LProfile& b, LDocumentRecord& d) { return OrderGetNextDraftNumber(b, d); }, OrderRecordDraft, OrderEditorDigest,
    OrderHasOldTaxRates, OrderSetDefaultTax, OrderRecalculateTotals, &LProfile::draftOrders,
    &LProfile::recordedOrders, "OrderNumber", "Order"};

LOrderWindow* LOrderWindow::Current() { return g_current; }

LOrderWindow::LOrderWindow(LProfile* profile, const char* id, const char* customer, bool quotes, bool fromPreview)
    : LOrderWindow(profile, kOrderWindowKind, id, customer, quotes, fromPreview) {}

// The meaning of id depends on copyOrQuotes: without it, id is the document to open; with it, id
// names the source, which is a list of quotes for an order and the quote to copy for a quote.
LOrderWindow::LOrderWindow(LProfile* profile, const LOrderQuoteKind& k, const char* id, const char* customer,
                           bool copyOrQuotes, bool fromPreview)
    : LDocumentEditorWindow(profile, k.word, !k.isQuote, k.section),
      kind(k),
      presetCustomer(customer),
      fromQuotes(copyOrQuotes),
      openedFromPreview(fromPreview) {
    LTextCopyUtf8(orderId, id ? id : "", sizeof orderId);
    // With copyOrQuotes the id belongs to the source and not to this document, so the window
    // counts as new even though orderId is filled.
    isNew = !orderId[0] || copyOrQuotes;
    action = kOrderActionRecord;
}

LOrderWindow::~LOrderWindow() {
    // Does nothing after OnDestroy, which has already moved g_current on; it covers a window
    // deleted without that call.
    if (g_current == this) g_current = previousCurrent;
}

// Controls are created above the visible area, at y -300, and get their real places from
// ArrangeControls at the end of OnInit. The kind decides which ones exist, so code shared with
// quotes must not assume the order controls are there.
void LOrderWindow::CreateControls() {
    const bool order = !kind.isQuote;
    struct Label {
        int id;
        const char* text;
    };
    const Label labels[] = {{kOrderCustomerLabelId, kind.customerLabel}, {kOrderDateLabelId, "日付："},
                            {kOrderSalesPersonLabelId, "営業担当者："},   {kOrderTaxLabelId, "税金："},
                            {kOrderBillToLabelId, "請求先："},         {kOrderShipToLabelId, "送付先："},
                            {kOrderNotesLabelId, kind.notesLabel},     {kOrderInternalNotesLabelId, kind.internalNotesLabel}};
    for (const Label& label : labels) CreateStaticTextAtRect(label.id, label.text, LStaticTextStyle{}, 0, -300, 100, 21);
    if (order) {
        const Label orderLabels[] = {{kOrderQuoteLabelId, "見積書番号："}, {kOrderTermsLabelId, "支払条件："},
                                     {kOrderCustomerPoLabelId, "注文番号："}, {kOrderShipByLabelId, "発送方法："},
                                     {kOrderTrackingLabelId, "配送伝票番号："}};
        for (const Label& label : orderLabels)
            CreateStaticTextAtRect(label.id, label.text, LStaticTextStyle{}, 0, -300, 100, 21);
        CreatePullDownListAtRect(kOrderQuoteId, 0, -300, 100, 21);
        CreatePushButton(kOrderQuoteListId, "", 0, -300, 28, 21);
        CreatePushButton(kOrderQuoteOpenId, "", 0, -300, 28, 21);
        CreatePullDownListAtRect(kOrderTermsId, 0, -300, 100, 21);
        // Index 0 is cash on delivery and index 1 is credit with a number of days. Stored
        // PaymentTerms values are one higher: 1 selects index 0, and 2 or more selects index 1.
        const char* const terms[] = {"代引き", "売掛け（日数）", nullptr};
        AddPullDownItems(kOrderTermsId, terms);
        CreateUpDownInputAtRect(kOrderTermsDaysId, LEditFlags(), 0, -300, 60);
        SetUpDownRange(kOrderTermsDaysId, 0, 365, 1);
        CreateTextInputAtRect(kOrderCustomerPoId, LEditFlags(), 0, -300, 100);
        CreateTextInputAtRect(kOrderTrackingId, LEditFlags(), 0, -300, 100);
        LRecordTable shipBy;
        shipBy.OpenFolder(business->dataFolder, "ShipBy");
        LRecord method;
        LRecordEnumerator* walk = shipBy.EnumerateRecords(method);
        // EnumerateRecords has already placed the first record in method, so a bound record means
        // that at least one shipping method exists. The loop below therefore uses the record
        // before it steps on. LoadDocument needs this flag to know which type of control was
        // created.
        shipMethodsListed = method.IsBound();
        if (shipMethodsListed) {
            CreateComboBoxAtRect(kOrderShipById, 0, -300, 100);
            AddComboBoxItem(kOrderShipById, "", -1, -1, 0);
            for (; method.IsBound(); walk->Next(method)) AddComboBoxItem(kOrderShipById, method.GetId(), -1, -1, 0);
        } else {
            CreateTextInputAtRect(kOrderShipById, LEditFlags(), 0, -300, 100);
        }
        // The record is reset before its enumerator is deleted; the walks over invoices and quotes
        // keep the same order.
        method.Reset();
        walk->DeleteThis();
    }
    CreateComboBoxAtRect(kOrderCustomerId, 0, -300, 100);
    CreatePushButton(kOrderCustomerListId, "", 0, -300, 28, 21);
    CreatePushButton(kOrderCustomerEditId, "", 0, -300, 28, 21);
    CreateCheckBoxUnplaced(kOrderSaveCustomerId, "この取引先の変更を保存");
    CreateDateTimePickerAtRect(kOrderDateId, 0, -300, 120, 0);
    CreateComboBoxAtRect(kOrderSalesPersonId, 0, -300, 100);
    CreatePullDownListAtRect(kOrderTaxId, 0, -300, 100, 21);
    // The index is also the value handed to ApplyTaxChoiceToGrid: 0 for the default rates, 1 for
    // exempt.
    const char* const taxes[] = {"デフォルト", "非課税", nullptr};
    AddPullDownItems(kOrderTaxId, taxes);
    LEditFlags multiLine;
    multiLine.bBorder = true;
    multiLine.bVScroll = true;
    for (int id : {kOrderBillToId, kOrderShipToId, kOrderNotesId, kOrderInternalNotesId})
        CreateEditView(id, &multiLine, 0, -300, 100, 60);
    CreateCheckBoxUnplaced(kOrderSameAsBillingId, "請求用と同じ");
    AddPaintControlView(kOrderTotalsId, true);
    CreateSeparator(kOrderSeparatorId, 0, -300, 100);
    CreatePushButton(kOrderSavePreviewId, "保存してプレビュー", 0, -300, 140, 21);
    CreatePushButton(kind.convertId, "請求書に変換", 0, -300, 140, 21);
    CreateRecordButton();
    CreatePushButton(kCommandCancel, "キャンセル", 0, -300, 96, 21);
    SetCancelButton(kCommandCancel);
    CreateHelpButton(0, -300);
}

// The controls must exist before anything below names them by id. The three loading paths come
// next, and the steps after them (convert button, shipping rule, caption) read what loading left
// in linkedInvoice, the address boxes and action.
void LOrderWindow::OnInit() {
    LProfile& b = *business;
    // The quote editor opens over the order editor: the outer one is current again after.
    previousCurrent = g_current;
    g_current = this;
    CreateControls();
    LDocumentEditorWindow::OnInit();
    totals.AttachToWindow(this, kOrderTotalsId);
    SetButtonIcon(kOrderCustomerListId, kCustomerListIcon);
    SetButtonIcon(kOrderCustomerEditId, kEditIcon);
    if (!kind.isQuote) {
        SetButtonIcon(kOrderQuoteListId, kQuoteListIcon);
        SetButtonIcon(kOrderQuoteOpenId, kEditIcon);
    }
    SetComboPrompt(kOrderCustomerId, kCustomerPrompt);
    SetPlaceholderText(kOrderBillToId, "[請求先住所を入力]");
    SetPlaceholderText(kOrderShipToId, "[送付先住所を入力]");
    SetPlaceholderText(kOrderNotesId, kind.notesPlaceholder);
    SetPlaceholderText(kOrderInternalNotesId, "[内部メモを入力]");
    SetDateTimePickerToNow(kOrderDateId);
    FillSalesPersonBox(kOrderSalesPersonId);

    // Picking from the list and opening it send one command, typing sends another. OnCommand
    // treats them differently: a pick also moves baseCustomer, while typing leaves it and lets an
    // earlier fill be cleared.
    SetComboSelectionChangeCommand(kOrderCustomerId, kind.customerPickedCommand);
    SetComboBoxDropdownCommand(kOrderCustomerId, kind.customerPickedCommand);
    SetComboBoxTextChangeCommand(kOrderCustomerId, kind.customerTypedCommand);
    SetTextChangeCommand(kOrderBillToId, kOrderAddressTypedCommand);
    SetTextChangeCommand(kOrderShipToId, kOrderAddressTypedCommand);
    SetPullDownSelectionCommand(kOrderTaxId, kind.taxCommand);
    if (!kind.isQuote) {
        SetPullDownSelectionCommand(kOrderTermsId, kOrderTermsCommand);
        SetPullDownSelectionCommand(kOrderQuoteId, kOrderQuoteChosenCommand);
    }

    // The invoice made from the document, recorded or still a draft.
    if (orderId[0] && !(kind.isQuote && fromQuotes)) {
        LRecordTable invoices;
        // Recorded invoices are searched before drafts, and the first match ends both loops. If a
        // recorded invoice and a draft both name this document, the recorded one is linked.
        for (const char* table : {"Invoices", "InvoicesDrafts"}) {
            invoices.OpenFolder(b.dataFolder, table);
            LRecord invoice;
            LRecordEnumerator* walk = invoices.EnumerateRecords(invoice);
            for (; invoice.IsBound() && !linkedInvoice[0]; walk->Next(invoice)) {
                char number[260];
                invoice.GetString(kind.invoiceLinkKey, "", number);
                if (strcmp(number, orderId) == 0 && !DocumentIsWorkingDraft(invoice))
                    LTextCopyUtf8(linkedInvoice, invoice.GetId(), sizeof linkedInvoice);
            }
            invoice.Reset();
            walk->DeleteThis();
            if (linkedInvoice[0]) break;
        }
    }
    if (!kind.isQuote) FillQuoteList();

    if (fromQuotes) {
        char sources[260];
        // The source ids have to be saved first, since taking the draft id overwrites orderId.
        LTextCopyUtf8(sources, orderId, sizeof sources);
        LOrderRecord draft;
        LQuoteRecord quoteDraft;
        // The cast gives both arms the base type, so the reference binds to one of the two locals
        // without copying or slicing it. The same pattern recurs wherever the kind decides the
        // record type.
        LDocumentRecord& made = kind.isQuote ? static_cast<LDocumentRecord&>(quoteDraft) : draft;
        // The id is taken with the customer in the record: it is never there empty.
        made.record.SetString("Customer", presetCustomer ? presetCustomer : "");
        if (kind.takeDraftId(b, made)) {
            LTextCopyUtf8(orderId, made.record.GetId(), sizeof orderId);
        }
        SetTitle(kind.titleNew);
        if (kind.isQuote) {
            // A copy: the source quote's content under the new draft id, no invoice.
            LQuoteRecord source;
            if (kind.find(b, source, sources)) LoadDocument(source, true);
            linkedInvoice[0] = 0;
        } else {
            // The order names every quote it was made from.
            FillFromQuotes(sources);
            SelectQuote(sourceQuotes);
        }
        TakeDigest();
    } else if (orderId[0]) {
        ShowRecordedTitle(kind.titleEdit, orderId);
        LOrderRecord stored;
        LQuoteRecord storedQuote;
        LDocumentRecord& document = kind.isQuote ? static_cast<LDocumentRecord&>(storedQuote) : stored;
        if (kind.find(b, document, orderId)) {
            LoadDocument(document);
            if (!kind.isQuote) {
                document.record.GetString("QuoteNumber", "", sourceQuotes);
                SelectQuote(sourceQuotes);
            }
        }
        TakeDigest();
    } else {
        LOrderRecord draft;
        LQuoteRecord quoteDraft;
        LDocumentRecord& made = kind.isQuote ? static_cast<LDocumentRecord&>(quoteDraft) : draft;
        char date[32];
        GetPickerDateText(kOrderDateId, date);
        // The date goes in before the draft id is taken, as the customer does in the path above,
        // so the record handed over has content.
        made.record.SetString("Date", date);
        if (kind.takeDraftId(b, made)) {
            LTextCopyUtf8(orderId, made.record.GetId(), sizeof orderId);
        }
        TakeDigest();
        SetTitle(kind.titleNew);
        SetCheck(kOrderSameAsBillingId, 1);
        // With a preset customer, the terms, tax choice and action come from the customer's
        // record; otherwise they come from the defaults in Misc. The fill is forced so that it
        // runs whatever currentCustomer holds.
        if (presetCustomer && presetCustomer[0]) {
            SetComboText(kOrderCustomerId, presetCustomer);
            LTextCopyUtf8(baseCustomer, presetCustomer, sizeof baseCustomer);
            FillFromCustomer(true, false);
        } else {
            LRecord misc, tax;
            ReadMisc(b, kind.miscId, misc);
            ReadMisc(b, "Tax", tax);
            TakeActionFromMethod(misc.GetInt("PreferredMethod", 0));
            if (!kind.isQuote) {
                // A profile with no stored terms gets credit over 30 days: the default 2 selects
                // index 1. A stored 1 selects index 0, cash on delivery.
                SelectPullDownItem(kOrderTermsId, misc.GetInt("PaymentTerms", 2) >= 2 ? 1 : 0);
                SetUpDownValue(kOrderTermsDaysId, misc.GetInt("PaymentTermsDays", 30));
            }
            SelectPullDownItem(kOrderTaxId, tax.GetBool("DefaultExempt", 0) ? 1 : 0);
            ApplyTaxChoiceToGrid(grid, GetPullDownSelection(kOrderTaxId));
        }
    }
    // A new quote keeps the convert caption even when linkedInvoice is set.
    SetButtonText(kind.convertId, linkedInvoice[0] && !(kind.isQuote && isNew) ? "請求書を編集…" : "請求書に変換");

    // The ship-to rule of the stored addresses.
    char flag[260];
    LUserSettingsGetString("Settings", "SameAsBillingAddress", "", flag);
    // Text that is not empty and does not start with '0' counts as on: "1" and "true" are on, "0"
    // and "" are off.
    sameAsBillingBefore = flag[0] && flag[0] != '0';
    LStringLongTemplate<char> bill;
    GetControlTextLong(kOrderBillToId, bill);
    // Taken together, the tests hold whenever the loaded shipping address is empty or equals the
    // billing text; when both are empty, SameText already says yes. A different, non-empty
    // shipping address leaves the two flags alone.
    if (SameText(loadedShipAddress, bill) || (IsEmptyText(loadedShipAddress) && !IsEmptyText(bill)))
        replaceShipAddress = shipPromptAsked = true;

    // Caption, customers, tips. A recurring profile needs the schedule dialog; without
    // it the opener's recurring action records plainly.
    if (action == kOrderActionRecurring && (kind.isQuote || !EditorPickers().showRecurringOrderSchedule))
        action = kOrderActionRecord;
    // Comes after the recurring check above, so that the button names the action that will really
    // run.
    SetActionCaption();
    // The customer list is read in OnTimer and not here, so OnInit finishes without walking the
    // customers.
    timers.SetTimer(kTimerCustomers, 0);
    EnableControl(kOrderSaveCustomerId, false);
    for (int i = 0; kind.tips[i][0] != 0; i++) SetControlToolTip(kind.tips[i][0], kind.tipTexts[kind.tips[i][1]]);
    // Must be set before the next calls: RecalculateOrderTotals and UpdateControls do nothing
    // while it is false, and the window would open without totals and with its buttons in the
    // wrong state.
    initDone = true;
    RecalculateOrderTotals();
    int width = 0, height = 0;
    GetClientSizePixels(&width, &height);
    ArrangeControls(0, 0, width, height);
    UpdateControls();
}

// Copies a stored document into the controls and the grid, replacing the lines already there.
// asCopy changes just the way the grid is loaded; the other fields are taken alike in both cases.
void LOrderWindow::LoadDocument(LDocumentRecord& document, bool asCopy) {
    const LRecord& r = document.record;
    char text[260];
    LStringLongTemplate<char> longText;
    r.GetString("Customer", "", text);
    SetComboText(kOrderCustomerId, text);
    LTextCopyUtf8(baseCustomer, text, sizeof baseCustomer);
    // Marks this customer as already filled in. A later change command with the same name then
    // stops early in FillFromCustomer and does not overwrite the document's own addresses and
    // terms with those of the customer.
    LTextCopyUtf8(currentCustomer, text, sizeof currentCustomer);
    if (action != kOrderActionRecurring && text[0]) {
        LRecordTable customers;
        customers.OpenFolder(business->dataFolder, "Customers");
        LRecord customer;
        if (customers.OpenRecord(customer, text)) {
            int method = customer.GetInt("PreferredMethod", 0);
            // The customer's preferred method wins, and 0 means none is set. With PreferredMethod
            // 0 and LastMethod 10 the window offers PDF, provided that output is available. The
            // default -1 maps to no action, so the present one stays.
            TakeActionFromMethod(method ? method : customer.GetInt("LastMethod", -1));
        }
    }
    r.GetString("Date", "", text);
    // A document without a date keeps the current time that OnInit put in the picker.
    if (text[0]) SetPickerDateText(kOrderDateId, text);
    if (!kind.isQuote) {
        int terms = r.GetInt("PaymentTerms", 2);
        // A stored 0 or negative value leaves the selection as it is, 1 selects cash on delivery,
        // and 2 or more selects credit.
        if (terms >= 1) SelectPullDownItem(kOrderTermsId, terms >= 2 ? 1 : 0);
        SetUpDownValue(kOrderTermsDaysId, r.GetInt("PaymentTermsDays", 30));
        const struct {
            const char* name;
            int id;
        } fields[] = {{"ShipBy", kOrderShipById}, {"TrackingRef", kOrderTrackingId}, {"CustomerPO", kOrderCustomerPoId}};
        for (const auto& f : fields) {
            r.GetString(f.name, "", text);
            // The shipping field is a combo box or a plain text input, depending on what
            // CreateControls found, and each needs its own setter.
            if (f.id == kOrderShipById && shipMethodsListed) SetComboText(f.id, text);
            else SetControlText(f.id, text);
        }
    }
    r.GetString("SalesPerson", "", text);
    // A salesperson who is no longer in the list is added, so that the stored name can still be
    // shown.
    if (text[0] && FindComboItem(kOrderSalesPersonId, text) < 0) AddComboBoxItem(kOrderSalesPersonId, text, -1, -1, 0);
    SetComboText(kOrderSalesPersonId, text);
    SelectPullDownItem(kOrderTaxId, r.GetInt("TaxRate", 0) == 1 ? 1 : 0);
    LStringLongTemplate<char> bill;
    r.GetLongString("Address", "", bill);
    SetControlTextLong(kOrderBillToId, bill);
    r.GetLongString("ShippingAddress", "", loadedShipAddress);
    SetControlTextLong(kOrderShipToId, loadedShipAddress);
    SetCheck(kOrderSameAsBillingId, IsEmptyText(loadedShipAddress) || SameText(loadedShipAddress, bill));
    grid.RemoveAllLines();
    if (asCopy) LoadGridFromCopy(grid, r);
    else LoadGridFromDocument(grid, document);
    // For an exempt document the choice is put on the lines again; otherwise they stay as they
    // were loaded. FillFromQuotes differs here and applies either choice.
    if (r.GetInt("TaxRate", 0) == 1) ApplyTaxChoiceToGrid(grid, 1);
    r.GetLongString("Notes", "", longText);
    SetControlTextLong(kOrderNotesId, longText);
    // FillFromQuotes reads the same key. The spelling must match the stored records, because any
    // other key would give the empty default and the notes would seem to be gone.
    r.GetLongString("NotesIternal", "", longText);
    SetControlTextLong(kOrderInternalNotesId, longText);
    if (initDone) RecalculateOrderTotals();
}

// Digests the stored record, read again by id, and not the contents of the controls. With no id,
// or when the record is not found, the digest stays empty.
void LOrderWindow::TakeDigest() {
    loadedDigest[0] = 0;
    LOrderRecord order;
    LQuoteRecord quote;
    LDocumentRecord& document = kind.isQuote ? static_cast<LDocumentRecord&>(quote) : order;
    if (orderId[0] && kind.find(*business, document, orderId)) kind.digest(document.record, loadedDigest);
}

// Lists the quotes whose Status is 0 under a prompt at index 0, so a selection above 0 elsewhere
// means a real quote. Rebuilding drops the selection, which callers restore with SelectQuote.
void LOrderWindow::FillQuoteList() {
    ClearPullDown(kOrderQuoteId);
    AddPullDownItem(kOrderQuoteId, kQuotePrompt);
    LRecordTable quotes;
    quotes.OpenFolder(business->dataFolder, "Quotes");
    LRecord quote;
    LRecordEnumerator* walk = quotes.EnumerateRecords(quote);
    for (; quote.IsBound(); walk->Next(quote))
        if (quote.GetInt("Status", 0) == 0) AddPullDownItem(kOrderQuoteId, quote.GetId());
    quote.Reset();
    walk->DeleteThis();
    SelectPullDownItem(kOrderQuoteId, 0);
}

void LOrderWindow::SelectQuote(const char* id) {
    if (!id || !id[0]) {
        SelectPullDownItem(kOrderQuoteId, 0);
        return;
    }
    int index = FindPullDownItem(kOrderQuoteId, id);
    // The id may be missing from the list, either because the quote's Status is no longer 0 or
    // because the text names several quotes. It is then added as an entry of its own so that it
    // can be shown.
    if (index < 0) index = AddPullDownItem(kOrderQuoteId, id);
    SelectPullDownItem(kOrderQuoteId, index);
}

// Replaces customer, terms, salesperson, tax, addresses, notes and all grid lines. The date,
// shipping method, tracking number and customer's order number stay as the user left them.
void LOrderWindow::FillFromQuotes(const char* quoteIds) {
    // One order of every listed quote, made as the records make it; a quote that is gone
    // leaves the window as it was.
    LOrderRecord made;
    if (!FillFromSourceList(*business, quoteIds, false, presetCustomer, true, made)) return;
    const LRecord& r = made.record;
    // The source list is taken from the finished record and not from the argument, so it names
    // what the order was really made from.
    r.GetString("QuoteNumber", "", sourceQuotes);
    char text[260];
    r.GetString("Customer", "", text);
    SetComboText(kOrderCustomerId, text);
    // Keeps a later change command for this same customer from replacing the quote's addresses and
    // terms.
    LTextCopyUtf8(currentCustomer, text, sizeof currentCustomer);
    SelectPullDownItem(kOrderTermsId, r.GetInt("PaymentTerms", 2) >= 2 ? 1 : 0);
    SetUpDownValue(kOrderTermsDaysId, r.GetInt("PaymentTermsDays", 30));
    r.GetString("SalesPerson", "", text);
    if (text[0] && FindComboItem(kOrderSalesPersonId, text) < 0) AddComboBoxItem(kOrderSalesPersonId, text, -1, -1, 0);
    SetComboText(kOrderSalesPersonId, text);
    SelectPullDownItem(kOrderTaxId, r.GetInt("TaxRate", 0) == 1 ? 1 : 0);
    LStringLongTemplate<char> bill, ship, notes;
    r.GetLongString("Address", "", bill);
    r.GetLongString("ShippingAddress", "", ship);
    SetControlTextLong(kOrderBillToId, bill);
    SetControlTextLong(kOrderShipToId, ship);
    SetCheck(kOrderSameAsBillingId, IsEmptyText(ship) || SameText(ship, bill));
    r.GetLongString("Notes", "", notes);
    SetControlTextLong(kOrderNotesId, notes);
    r.GetLongString("NotesIternal", "", notes);
    SetControlTextLong(kOrderInternalNotesId, notes);
    grid.RemoveAllLines();
    LoadGridFromDocument(grid, made);
    ApplyTaxChoiceToGrid(grid, GetPullDownSelection(kOrderTaxId));
    if (initDone) RecalculateOrderTotals();
}

// Fills terms, salesperson, tax, addresses and action from the customer named in the box. force
// repeats the fill when the name is unchanged, which is needed after the record itself may have
// been edited. keepFill, used for typing, keeps the note that the fields came from a known
// customer.
void LOrderWindow::FillFromCustomer(bool force, bool keepFill) {
    char name[260];
    GetComboText(kOrderCustomerId, name);
    TrimBlanks(name);
    // These cases return before currentCustomer changes, so an emptied box or the prompt text
    // neither clears the fields nor counts as a new customer.
    if (!name[0] || CustomerNameTooLong(*business, name) || strcmp(name, kCustomerPrompt) == 0) return;
    if (!force && strcmp(name, currentCustomer) == 0) {
        SetCheck(kOrderSaveCustomerId, 0);
        return;
    }
    LTextCopyUtf8(currentCustomer, name, sizeof currentCustomer);
    // Suppose a known customer "A" has been filled in and the user types "AB", which has no
    // record. keepFill leaves the flag true, so the code runs on and empties the addresses, and
    // the flag becomes false. Typing "ABC" then returns early, and an address entered by hand in
    // the meantime survives. A pick passes keepFill as false, so an unknown name clears nothing.
    if (!keepFill) filledFromCustomer = false;
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord customer;
    bool exists = customers.OpenRecord(customer, name);
    EnableControl(kOrderCustomerEditId, exists);
    if (!exists) {
        // An unknown name has no record to compare with, so saving it is ticked and the user
        // cannot untick it.
        SetCheck(kOrderSaveCustomerId, 1);
        EnableControl(kOrderSaveCustomerId, false);
        // What an earlier match filled in is cleared once.
        if (!filledFromCustomer) return;
    }
    filledFromCustomer = exists;
    if (!kind.isQuote) {
        SelectPullDownItem(kOrderTermsId, customer.GetInt("PaymentTerms", 2) >= 2 ? 1 : 0);
        SetUpDownValue(kOrderTermsDaysId, customer.GetInt("PaymentTermsDays", 30));
    }
    char salesPerson[260];
    customer.GetString("SalesPerson", "", salesPerson);
    if (salesPerson[0] && FindComboItem(kOrderSalesPersonId, salesPerson) < 0)
        AddComboBoxItem(kOrderSalesPersonId, salesPerson, -1, -1, 0);
    SetComboText(kOrderSalesPersonId, salesPerson);
    SelectPullDownItem(kOrderTaxId, customer.GetInt("Tax", 0) == 1 ? 1 : 0);
    LStringLongTemplate<char> address, shipAddress;
    if (exists) {
        RecordGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
        RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                             "FullShipAddress", shipAddress);
    }
    SetControlTextLong(kOrderBillToId, address);
    // For an unknown name both addresses are still empty, so this is true, and both boxes are
    // emptied with the same-as-billing box ticked.
    bool same = IsEmptyText(shipAddress) || SameText(shipAddress, address);
    SetCheck(kOrderSameAsBillingId, same);
    SetControlTextLong(kOrderShipToId, same ? address : shipAddress);
    if (exists && action != kOrderActionRecurring) {
        int method = customer.GetInt("PreferredMethod", 0);
        TakeActionFromMethod(method ? method : customer.GetInt("LastMethod", -1));
        SetActionCaption();
    }
    // A selected quote is dropped when it cannot be found or belongs to another customer, so the
    // order does not go on showing a quote that is not this customer's.
    if (!kind.isQuote && GetPullDownSelection(kOrderQuoteId) > 0) {
        char quoteId[260], owner[260] = "";
        GetPullDownText(kOrderQuoteId, quoteId);
        LQuoteRecord quote;
        bool found = ProfileFindQuote(*business, quote, quoteId);
        if (found) quote.record.GetString("Customer", "", owner);
        if (!found || strcmp(owner, name) != 0) SelectPullDownItem(kOrderQuoteId, 0);
    }
    ApplyTaxChoiceToGrid(grid, GetPullDownSelection(kOrderTaxId));
    RecalculateOrderTotals();
    UpdateControls();
}

// Changes the action to the one a stored method stands for. A recurring action is never replaced
// here, and a number without a mapping leaves the action as it is.
void LOrderWindow::TakeActionFromMethod(int method) {
    if (action == kOrderActionRecurring) return;
    int mapped = kind.actionForMethod(method);
    if (mapped == 0) return;
    // An output that is not there yet records plainly.
    const LEditorPickers& p = EditorPickers();
    // The entries of EditorPickers are tested for presence: with saveOrderPdf unset, a customer
    // whose method is 10 gets the plain record action and not a button that leads nowhere.
    bool available = true;
    if (mapped == kOrderActionEmail) available = kind.isQuote ? p.emailQuote : p.emailOrder;
    if (mapped == kOrderActionPdf) available = kind.isQuote ? p.saveQuotePdf : p.saveOrderPdf;
    if (mapped == kOrderActionPrint) available = kind.isQuote ? p.printQuote : p.printOrder;
    if (mapped == kOrderActionRecurring) available = !kind.isQuote && p.showRecurringOrderSchedule;
    action = available ? mapped : kOrderActionRecord;
}

void LOrderWindow::SetActionCaption() {
    SetButtonText(kCommandOK, kind.captions[action >= 1 && action <= 8 ? action : 0]);
}

void LOrderWindow::RecalculateOrderTotals() {
    if (!initDone) return;
    // Old tax rates matter for recorded documents, so new ones and ids starting with "DFT" are
    // passed over. The stored record is read again on each call until taxPromptAsked is set. The
    // first call that gets this far is the one at the end of OnInit.
    if (!taxPromptAsked && !isNew && strncmp(orderId, "DFT", 3) != 0) {
        LOrderRecord order;
        LQuoteRecord quote;
        LDocumentRecord& document = kind.isQuote ? static_cast<LDocumentRecord&>(quote) : order;
        if (kind.find(*business, document, orderId) && kind.hasOldRates(*business, document)) {
            AskOldRates();
            UpdateControls();
        }
    }
    LEditorTotals result;
    RecomputeTotals(GetPullDownSelection(kOrderTaxId), result);
}

void LOrderWindow::OnTaxSettingsChanged() {
    // The lines get the current choice before the totals are worked out, the same order the tax
    // command in OnCommand uses.
    ApplyTaxChoiceToGrid(grid, GetPullDownSelection(kOrderTaxId));
    RecalculateOrderTotals();
    UpdateControls();
}

void LOrderWindow::OnDestroy() {
    // Both timers are stopped before the base class takes the window down, so neither fires into a
    // window that is going away.
    timers.KillTimer(kTimerCustomers);
    timers.KillTimer(kTimerAddress);
    if (g_current == this) g_current = previousCurrent;
    LDocumentEditorWindow::OnDestroy();
}

// Tells a document with something to sell from one that holds nothing but discount lines; an empty
// grid gives false. The cast is needed because the grid is read through calls on a non-const
// object, and nothing is changed through it.
bool LOrderWindow::HasRealLine() const {
    LItemGrid& lines = const_cast<LItemGrid&>(grid);
    for (int line = 0, n = lines.GetItemCount(); line < n; line++) {
        char code[260];
        lines.GetItemCode(line, code);
        if (strcmp(code, kDiscountCode) != 0) return true;
    }
    return false;
}

// True when the order's id is found in the table of recurring orders. Quotes and a profile without
// that table give false.
bool LOrderWindow::IsRecurringProfile() const {
    return !kind.isQuote && business->recurringOrders && business->recurringOrders->RecordExists(orderId);
}

// Works out the enabled state of the controls from scratch out of the grid, the selections and the
// records, so it can be called after any change. It reads customer and quote records each time.
void LOrderWindow::UpdateControls() {
    if (!initDone) return;
    bool rows = grid.GetItemCount() > 0;
    bool realLine = HasRealLine();
    EnableControl(kOrderShipToId, !GetCheck(kOrderSameAsBillingId));
    if (kind.isQuote) {
        EnableControl(kCommandOK, rows && realLine && !keepOldRates);
        EnableControl(kOrderSavePreviewId, rows && !keepOldRates);
        EnableControl(kind.convertId, rows);
    } else {
        EnableControl(kOrderTermsDaysId, GetPullDownSelection(kOrderTermsId) == 1);
        char quote[260];
        GetPullDownText(kOrderQuoteId, quote);
        LQuoteRecord found;
        EnableControl(kOrderQuoteOpenId, GetPullDownSelection(kOrderQuoteId) > 0 &&
                                             ProfileFindQuote(*business, found, quote));
        // The prompt takes up one entry, so a count above 1 means there is a quote to choose.
        bool quotes = GetPullDownItemCount(kOrderQuoteId) > 1 || GetPullDownSelection(kOrderQuoteId) > 0;
        EnableControl(kOrderQuoteId, quotes);
        EnableControl(kOrderQuoteListId, quotes && EditorPickers().pickQuotes);
        EnableControl(kCommandOK, rows && !keepOldRates);
        EnableControl(kOrderSavePreviewId, rows && !keepOldRates && realLine);
        EnableControl(kind.convertId, rows && !IsRecurringProfile());
    }
    char name[260];
    GetComboText(kOrderCustomerId, name);
    TrimBlanks(name);
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    EnableControl(kOrderCustomerEditId, name[0] && customers.RecordExists(name));
    EnableControl(kOrderCustomerListId, EditorPickers().pickCustomer != nullptr);
    grid.UpdateControls();
    // Must stay last: the lines above and grid.UpdateControls would switch some of these controls
    // on again. HasControl is asked because a quote window has no quote controls.
    if (keepOldRates) {
        grid.SetEnabled(false);
        for (int id : {kOrderTaxId, kOrderCustomerId, kOrderCustomerListId, kOrderCustomerEditId, kOrderQuoteId,
                       kOrderQuoteListId, kOrderQuoteOpenId, kOrderDateId})
            if (HasControl(id)) EnableControl(id, false);
    }
}

// Compares the customer's stored addresses with the two boxes to decide whether saving the
// customer is offered. A difference ticks and enables the box; a full match disables it.
void LOrderWindow::CheckAddresses() {
    char name[260];
    GetComboText(kOrderCustomerId, name);
    TrimBlanks(name);
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord customer;
    if (name[0] && customers.OpenRecord(customer, name)) {
        LStringLongTemplate<char> address, shipAddress, bill, ship;
        RecordGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
        RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                             "FullShipAddress", shipAddress);
        GetControlTextLong(kOrderBillToId, bill);
        GetControlTextLong(kOrderShipToId, ship);
        if (SameText(address, bill) && SameText(shipAddress, ship)) {
            EnableControl(kOrderSaveCustomerId, false);
        } else {
            SetCheck(kOrderSaveCustomerId, 1);
            EnableControl(kOrderSaveCustomerId, true);
        }
    } else {
        // Recording the document creates an unknown customer, so the box is ticked and locked.
        SetCheck(kOrderSaveCustomerId, 1);
        EnableControl(kOrderSaveCustomerId, false);
    }
    // While same-as-billing is ticked, the shipping text follows the billing text at this point,
    // when the timer fires, and not on each key. It comes after the comparison, which therefore
    // sees the shipping box as it was before.
    if (GetCheck(kOrderSameAsBillingId)) {
        LStringLongTemplate<char> bill;
        GetControlTextLong(kOrderBillToId, bill);
        SetControlTextLong(kOrderShipToId, bill);
    }
}

void LOrderWindow::OnTimer(int id) {
    // Killing the timer first makes it fire once for each SetTimer.
    timers.KillTimer(id);
    if (id == kTimerCustomers) {
        RefillCustomerBox(kOrderCustomerId, kind.noCustomerText);
        if (kind.isQuote) return;
    } else if (id == kTimerAddress) {
        CheckAddresses();
    }
}

// The ids that come from the kind are known only at run time and cannot be case labels, so they
// are tested before the switch. Whatever is not handled here goes to the base class.
void LOrderWindow::OnCommand(int id, int extraDetail) {
    if (id == kind.customerPickedCommand) {
        char name[260];
        GetComboText(kOrderCustomerId, name);
        TrimBlanks(name);
        LTextCopyUtf8(baseCustomer, name, sizeof baseCustomer);
        FillFromCustomer(false, false);
        return;
    }
    if (id == kind.customerTypedCommand) {
        // baseCustomer is left alone while the user types, so it still names the customer last
        // picked or loaded.
        FillFromCustomer(false, true);
        return;
    }
    if (id == kind.taxCommand) {
        ApplyTaxChoiceToGrid(grid, GetPullDownSelection(kOrderTaxId));
        RecalculateOrderTotals();
        return;
    }
    if (id == kind.convertId) {
        ConvertToInvoice();
        return;
    }
    switch (id) {
    case kOrderCustomerListId: {
        char name[260] = "";
        if (!EditorPickers().pickCustomer || !EditorPickers().pickCustomer(GetViewHandle(), *business, name)) return;
        // The list is refilled before the name is set, so that the box already holds the current
        // customers when the picked one is shown.
        RefillCustomerBox(kOrderCustomerId, kind.noCustomerText);
        SetComboText(kOrderCustomerId, name);
        LTextCopyUtf8(baseCustomer, name, sizeof baseCustomer);
        FillFromCustomer(true, false);
        return;
    }
    case kOrderCustomerEditId: {
        char name[260];
        GetComboText(kOrderCustomerId, name);
        TrimBlanks(name);
        if (!name[0] || !ShowCustomerDialog(GetViewHandle(), *business, name)) return;
        timers.SetTimer(kTimerCustomers, 0);
        SetComboText(kOrderCustomerId, name);
        LTextCopyUtf8(baseCustomer, name, sizeof baseCustomer);
        // Forced because the dialog may have changed the record under an unchanged name; without
        // it FillFromCustomer would return early and the old address would stay.
        FillFromCustomer(true, false);
        return;
    }
    case kOrderSameAsBillingId:
        ApplySameAsBilling();
        UpdateControls();
        return;
    case kOrderSavePreviewId:
        SaveAndPreview();
        return;
    case kOrderQuoteListId: {
        char ids[260] = "";
        bool picked = EditorPickers().pickQuotes && EditorPickers().pickQuotes(GetViewHandle(), *business, ids);
        // Runs even when nothing was picked. It resets the selection to the prompt, which is why
        // both branches below end in SelectQuote.
        FillQuoteList();
        if (picked && ids[0]) {
            FillFromQuotes(ids);
            SelectQuote(sourceQuotes);
        } else {
            SelectQuote(sourceQuotes);
        }
        UpdateControls();
        return;
    }
    case kOrderQuoteOpenId: {
        char quote[260];
        GetPullDownText(kOrderQuoteId, quote);
        TrimBlanks(quote);
        if (!quote[0]) return;
        char shown[260];
        if (OpenQuoteWindowFor(GetViewHandle(), *business, quote, shown)) {
            timers.SetTimer(kTimerCustomers, 0);
            FillQuoteList();
            // The id handed back in shown is used from here on, not the one the editor was opened
            // with.
            SelectQuote(shown);
            FillFromQuotes(shown);
        }
        return;
    }
    case kOrderQuoteChosenCommand:
        // Going back to the prompt at index 0 keeps the order's contents; just the controls are
        // updated.
        if (GetPullDownSelection(kOrderQuoteId) > 0) {
            char quote[260];
            GetPullDownText(kOrderQuoteId, quote);
            FillFromQuotes(quote);
        }
        UpdateControls();
        return;
    case kOrderAddressTypedCommand:
        // CheckAddresses opens the customer's record, so it is left to the timer and does not run
        // inside each text change.
        timers.SetTimer(kTimerAddress, 100);
        return;
    case kOrderTermsCommand:
        UpdateControls();
        return;
    case kRecordMenuCommand:
        ShowRecordMenu();
        return;
    case kOrderInventoryChangedCommand:
        PostCommandToTarget(kOrderInventoryChangedCommand);
        return;
    default:
        break;
    }
    // Accepts base + 1 to base + 8, the range of the caption slots. Base + 2, for example, sets
    // action 2 and shows "記録してメール送信" on the button. The choice stays as the window's action, and
    // recording then starts through the same command as a click on the button.
    if (id > kOrderActionCommandBase && id <= kOrderActionCommandBase + 8) {
        action = id - kOrderActionCommandBase;
        SetActionCaption();
        PostCommand(kCommandOK);
        return;
    }
    LDocumentEditorWindow::OnCommand(id, extraDetail);
}
