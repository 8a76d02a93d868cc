/*
 * Edits one credit note, which starts as an empty draft, a draft for a preset customer, a copy of
 * an invoice or a recorded note. OnInit builds the controls, loads one of these sources, and only
 * then connects the change commands. After that OnCommand keeps customer, tax choice, grid and
 * totals in step, and UpdateControls decides what is enabled. Copies from invoices and drafts meet
 * in LoadCopiedDocument. Two timers put off the customer list and the address check, and the
 * chosen action is carried by the OK button.
 */
#include "app/editors/LCreditNoteWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <vector>

#include "app/editors/CustomerSheet.h"
#include "app/editors/EditorLook.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/EditorRoutines.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentCopies.h"
#include "app/records/EditorTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

const char* const kCreditNoteEditTitle = "貸方票を編集 [%s]";

namespace {

// Ids in timers. Both act as one-shot timers, because OnTimer kills the id before it does the
// work.
constexpr int kTimerCustomers = 0;
constexpr int kTimerAddress = 1;
constexpr int kCustomerListIcon = 372;
constexpr int kCopyIcon = 374;
constexpr int kEditIcon = 375;

constexpr const char* kNoCustomerText =
    "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してください。貸方票の記録時に、取引先記録が作成されます。";
// Also compared in OnCustomerChanged, so that the prompt text is not taken for a customer's name.
constexpr const char* kCustomerPrompt = "[取引先を選択]";

struct Tip {
    int id;
    const char* text;
};
constexpr Tip kTips[] = {
    {kCreditNoteCustomerId, "取引先名を入力してください。"},
    {kCreditNoteCustomerListId, "取引先一覧を開く。"},
    {kCreditNoteCustomerEditId, "取引先情報を編集。"},
    {kCreditNoteDateId, "貸方票の発行日を入力してください。"},
    {kCreditNoteSalesPersonId, "営業担当者は、売り上げ報告書の作成時および請求書の印刷時に使用されます。"},
    {kCreditNoteTaxId, "消費税のオプションを選択してください。"},
    {kCreditNoteAddressId, "貸方票の送付先住所を入力してください。"},
    {kCreditNoteCopyOpenId, "一覧からオプションを選択する。"},
    {kCreditNoteNotesId, "備考は貸方票下部に表示されます。"},
    {kCreditNoteInternalId, "社内メモです。貸方票には表示されません。"},
    {kCommandOK,
     "このボタンをクリックし、貸方票を記録してください。プルダウンをクリックし、（印刷、電子メール/Faxで貸方票を送付）などの"
     "処理を選択してください。"},
};
// Uses Tip as id and caption. CreateControls makes the texts from this table and OnInit goes
// through it again for their background, so a label added here gets both.
constexpr Tip kLabels[] = {
    {kCreditNoteCustomerLabelId, "貸方票発行先："}, {kCreditNoteCopyLabelId, "流用："},
    {kCreditNoteDateLabelId, "日付："},           {kCreditNoteSalesPersonLabelId, "営業担当者："},
    {kCreditNoteAddressLabelId, "取引先住所："},   {kCreditNoteTaxLabelId, "税金："},
    {kCreditNoteInvoicesLabelId, "請求書："},      {kCreditNoteNotesLabelId, "メモ："},
    {kCreditNoteInternalLabelId, "社内メモ："},
};

// Whether the last name typed into some credit note window named a customer: one flag
// for every window, as the typing rule wants.
bool g_typedNameMatched = false;

// The result of opening is not passed on, so callers give a default with each read: 1 for
// DontShowDiscountColumn, 0 for DefaultExempt.
void ReadMisc(LProfile& business, const char* id, LRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(out, id);
}

// True when the note is found among the recorded ones and some of its credit has been applied. An
// empty id, a table that is not there or an unknown id gives false, which leaves the window
// editable.
bool IsAppliedRecordedNote(LProfile& business, const char* id) {
    LRecord note;
    if (!id[0] || !business.creditNotes || !business.creditNotes->OpenRecord(note, id)) return false;
    LRecord copy;
    copy.CopyValuesFrom(note);
    return CreditNoteSumAppliedAmounts(copy, business) > 0;
}

}  // namespace

// One instance shared by every credit note window, created on first use. Its pickers may be unset,
// and OnCommand tests each before calling it.
LCreditNoteWindowSeams& CreditNoteWindowSeams() {
    static LCreditNoteWindowSeams seams;
    return seams;
}

// The meaning of id depends on copy: with copy set it names the invoice to copy from, otherwise
// the credit note to open, and empty means a new one. OnInit resolves this by replacing an invoice
// id with the id of a fresh draft.
LCreditNoteWindow::LCreditNoteWindow(LProfile* profile, const char* id, const char* customer, bool copy,
                                     bool noApplyQuestion)
    : LDocumentEditorWindow(profile, "貸方票", false, "CreditNoteWindow"),
      presetCustomer(customer ? customer : ""),
      copyOfInvoice(copy),
      askApply(!noApplyQuestion) {
    LTextCopyUtf8(creditNoteId, id ? id : "", sizeof creditNoteId);
    isNew = !creditNoteId[0] || copy;
    action = kCreditNoteRecordOnly;
    // A recorded note whose credit is partly or wholly applied opens read-only. The test is
    // skipped for a copy, whose id names an invoice at this point.
    editable = copy || !IsAppliedRecordedNote(*profile, creditNoteId);
}

LCreditNoteWindow::~LCreditNoteWindow() = default;

// Creates everything above the visible area, at y -300. ArrangeControls gives the real positions
// at the end of OnInit, so a control added here needs a place there too.
void LCreditNoteWindow::CreateControls() {
    for (const Tip& label : kLabels) CreateStaticTextAtRect(label.id, label.text, LStaticTextStyle{}, 0, -300, 100, 21);
    CreateComboBoxAtRect(kCreditNoteCustomerId, 0, -300, 100);
    CreatePushButton(kCreditNoteCustomerListId, "", 0, -300, 28, 21);
    CreatePushButton(kCreditNoteCustomerEditId, "", 0, -300, 28, 21);
    CreateCheckBoxUnplaced(kCreditNoteSaveCustomerId, "この取引先の変更を保存");
    CreatePullDownListAtRect(kCreditNoteCopyFromId, 0, -300, 100, 21);
    // The order counts: OnCommand takes index 1 as a draft and anything else as an invoice.
    const char* const copyItems[] = {"請求書...", "貸方票の下書き...", nullptr};
    AddPullDownItems(kCreditNoteCopyFromId, copyItems);
    SelectPullDownItem(kCreditNoteCopyFromId, 0);
    CreatePushButton(kCreditNoteCopyOpenId, "", 0, -300, 28, 21);
    CreateDateTimePickerAtRect(kCreditNoteDateId, 0, -300, 120, 0);
    CreateComboBoxAtRect(kCreditNoteSalesPersonId, 0, -300, 100);
    LEditFlags multiLine;
    multiLine.bBorder = true;
    multiLine.bVScroll = true;
    for (int id : {kCreditNoteAddressId, kCreditNoteNotesId, kCreditNoteInternalId})
        CreateEditView(id, &multiLine, 0, -300, 100, 60);
    CreatePullDownListAtRect(kCreditNoteTaxId, 0, -300, 100, 21);
    // The index is used as the tax choice throughout: 1 is exempt and matches a stored TaxRate of
    // 1, 0 is the default.
    const char* const taxItems[] = {"デフォルト", "非課税", nullptr};
    AddPullDownItems(kCreditNoteTaxId, taxItems);
    SelectPullDownItem(kCreditNoteTaxId, 0);
    // Disabled because only code fills it, with the invoices the note refers to.
    CreateTextInputAtRect(kCreditNoteInvoicesId, LEditFlags(), 0, -300, 100);
    EnableControl(kCreditNoteInvoicesId, false);
    AddPaintControlView(kCreditNoteTotalsId, true);
    CreateSeparator(kCreditNoteSeparatorId, 0, -300, 100);
    CreateRecordButton();
    CreatePushButton(kCommandCancel, "キャンセル", 0, -300, 96, 21);
    SetCancelButton(kCommandCancel);
    CreateHelpButton(0, -300);
}

// The order matters: controls first, then the base setup, then one of the sources, then the
// totals, and the change commands after all of these. The discount column choice is set before the
// base OnInit so that it is already in place when that runs.
void LCreditNoteWindow::OnInit() {
    LProfile& b = *business;
    CreateControls();
    LRecord options;
    ReadMisc(b, "Options", options);
    grid.hideDiscountColumn = options.GetBool("DontShowDiscountColumn", 1);
    LDocumentEditorWindow::OnInit();
    totals.AttachToWindow(this, kCreditNoteTotalsId);

    SetButtonIcon(kCreditNoteCustomerListId, kCustomerListIcon);
    SetButtonIcon(kCreditNoteCustomerEditId, kEditIcon);
    SetButtonIcon(kCreditNoteCopyOpenId, kCopyIcon);
    for (const Tip& label : kLabels)
        SetStaticTextBackground(label.id, LGuiColorAlpha{GetPanelBackgroundColor(), 255});
    SetComboPrompt(kCreditNoteCustomerId, kCustomerPrompt);
    SetDateTimePickerToNow(kCreditNoteDateId);
    FillSalesPersonBox(kCreditNoteSalesPersonId);
    SetPlaceholderText(kCreditNoteAddressId, "[請求先住所を入力]");
    SetPlaceholderText(kCreditNoteNotesId, "[メモを入力]");
    SetPlaceholderText(kCreditNoteInternalId, "[内部メモを入力]");
    for (const Tip& tip : kTips) SetControlToolTip(tip.id, tip.text);

    if (copyOfInvoice) {
        char invoiceId[260];
        // The invoice id must be saved first, since NewDraft overwrites creditNoteId with the
        // draft's own id. If no draft number can be had, nothing is copied.
        LTextCopyUtf8(invoiceId, creditNoteId, sizeof invoiceId);
        if (NewDraft("")) CopyFromInvoice(invoiceId);
        // Made from the invoice list: its stock is not put back.
        copiedInvoice[0] = 0;
        SetTitle("新規貸方票");
    } else if (presetCustomer[0] || !creditNoteId[0]) {
        NewDraft(presetCustomer);
        SetTitle("新規貸方票");
        if (presetCustomer[0]) {
            SetComboText(kCreditNoteCustomerId, presetCustomer);
            LTextCopyUtf8(lastCustomer, presetCustomer, sizeof lastCustomer);
            // Forced, because lastCustomer was just set to this same name and an unforced call
            // would return before filling in the address, salesperson and tax.
            OnCustomerChanged(true, false);
        } else {
            LRecord tax;
            ReadMisc(b, "Tax", tax);
            SelectPullDownItem(kCreditNoteTaxId, tax.GetInt("DefaultExempt", 0) == 1 ? 1 : 0);
            SelectComboItem(kCreditNoteSalesPersonId, 0);
        }
    } else {
        LoadCreditNote();
    }
    RecomputeTotals();
    SetButtonText(kCommandOK, CreditNoteActionCaption(action));
    // The customer list is filled from OnTimer, not during the setup.
    timers.SetTimer(kTimerCustomers, 0);
    // Connected only now, so that the values set above do not run the handlers. Otherwise loading
    // a note could replace its stored address with the customer's, or start the address timer.
    SetComboSelectionChangeCommand(kCreditNoteCustomerId, kCreditNoteCustomerPickedCommand);
    SetComboBoxDropdownCommand(kCreditNoteCustomerId, kCreditNoteCustomerPickedCommand);
    SetComboBoxTextChangeCommand(kCreditNoteCustomerId, kCreditNoteCustomerTypedCommand);
    SetPullDownSelectionCommand(kCreditNoteCopyFromId, kCreditNoteCopyCommand);
    SetPullDownSelectionCommand(kCreditNoteTaxId, kCreditNoteTaxCommand);
    SetTextChangeCommand(kCreditNoteAddressId, kCreditNoteAddressTypedCommand);
    int width = 0, height = 0;
    GetClientSizePixels(&width, &height);
    ArrangeControls(0, 0, width, height);
    // Must come before the call below, since UpdateControls returns at once while this is false.
    initDone = true;
    UpdateControls();
}

// Takes the next draft number for a record that already holds the customer and the draft mark,
// then adopts its id. On failure it returns false and leaves creditNoteId and loadedDigest as they
// were.
bool LCreditNoteWindow::NewDraft(const char* customer) {
    // The id is taken with the values in the record: it is never there empty.
    LCreditNoteRecord draft;
    draft.record.SetString("Customer", customer);
    draft.record.SetString("IsDraft", "1");
    if (!CreditNoteGetNextDraftNumber(*business, draft)) return false;
    LTextCopyUtf8(creditNoteId, draft.record.GetId(), sizeof creditNoteId);
    // The window's own new draft: what its first write compares with.
    CreditNoteEditorDigest(draft.record, loadedDigest);
    return true;
}

// Fills the window from the stored note named by creditNoteId. If it is not found, the fields keep
// what OnInit gave them. The digest is taken from the record before anything is shown, as the
// state later edits are compared with.
void LCreditNoteWindow::LoadCreditNote() {
    LCreditNoteRecord note;
    if (!ProfileFindCreditNote(*business, note, creditNoteId)) return;
    CreditNoteEditorDigest(note.record, loadedDigest);
    char text[260];
    ShowRecordedTitle(kCreditNoteEditTitle, creditNoteId);
    note.record.GetString("OrderNumber", "", orderNumber);
    note.record.GetString(kCreditNoteSourceInvoice, "", copiedInvoice);
    note.record.GetString("Customer", "", text);
    SetComboText(kCreditNoteCustomerId, text);
    LTextCopyUtf8(lastCustomer, text, sizeof lastCustomer);
    note.record.GetString("Date", "", text);
    struct tm day = {};
    // The stored year and month are shifted to what mktime wants: year 2000 becomes 100 and month
    // 3 becomes 2. Noon keeps a one-hour clock change from moving the day. Text that does not give
    // three numbers leaves today's date in the picker.
    if (sscanf(text, "%d-%d-%d", &day.tm_year, &day.tm_mon, &day.tm_mday) == 3) {
        day.tm_year -= 1900;
        day.tm_mon -= 1;
        day.tm_hour = 12;
        day.tm_isdst = -1;
        SetDateTime(kCreditNoteDateId, int64_t(mktime(&day)));
    }
    note.record.GetString("SalesPerson", "", text);
    SetComboText(kCreditNoteSalesPersonId, text);
    SelectPullDownItem(kCreditNoteTaxId, note.record.GetInt("TaxRate", 0) == 1 ? 1 : 0);
    LStringLongTemplate<char> longText;
    note.record.GetLongString("Address", "", longText);
    SetControlTextLong(kCreditNoteAddressId, longText);
    LRecord copy;
    copy.CopyValuesFrom(note.record);
    CreditNoteShownInvoices(copy, longText, *business);
    SetControlText(kCreditNoteInvoicesId, longText.GetText() ? longText.GetText() : "");
    grid.RemoveAllLines();
    LoadGridFromDocument(grid, note);
    // Has to follow the loading of the lines it changes. With any other rate the lines stay as
    // they were loaded.
    if (note.record.GetInt("TaxRate", 0) == 1) ApplyTaxChoiceToGrid(grid, 1);
    note.record.GetLongString("Notes", "", longText);
    SetControlTextLong(kCreditNoteNotesId, longText);
    note.record.GetLongString("NotesIternal", "", longText);
    SetControlTextLong(kCreditNoteInternalId, longText);
}

// invoiceId: the invoice document was made from; null for a note copied from a draft.
void LCreditNoteWindow::LoadCopiedDocument(LDocumentRecord& document, const char* invoiceId) {
    const LRecord& r = document.record;
    char text[260];
    r.GetString("Customer", "", text);
    // A source without a customer leaves the name already in the window. Otherwise lastCustomer is
    // set along with it, so that a later unforced OnCustomerChanged with the same name returns
    // early and keeps the copied address and salesperson.
    if (text[0]) {
        SetComboText(kCreditNoteCustomerId, text);
        LTextCopyUtf8(lastCustomer, text, sizeof lastCustomer);
    }
    r.GetString("SalesPerson", "", text);
    SetComboText(kCreditNoteSalesPersonId, text);
    int taxChoice = r.GetInt("TaxRate", 0) == 1 ? 1 : 0;
    SelectPullDownItem(kCreditNoteTaxId, taxChoice);
    LStringLongTemplate<char> longText;
    if (invoiceId) {
        SetControlText(kCreditNoteInvoicesId, invoiceId);
    } else {
        // The draft's lines come without the invoice it was copied from: that draft
        // returns them itself.
        LRecord copy;
        copy.CopyValuesFrom(r);
        CreditNoteGetInvoiceNumbers(copy, longText, *business);
        SetControlText(kCreditNoteInvoicesId, longText.GetText() ? longText.GetText() : "");
    }
    // These keys are read by LoadCreditNote too and must match the stored spelling letter for
    // letter.
    for (auto [key, id] : {std::pair{"Address", int(kCreditNoteAddressId)}, {"Notes", int(kCreditNoteNotesId)},
                           {"NotesIternal", int(kCreditNoteInternalId)}}) {
        r.GetLongString(key, "", longText);
        SetControlTextLong(id, longText);
    }
    // The copy replaces the lines in the grid, it does not add to them. The tax choice follows the
    // loading because it works on the lines present, and the totals come last.
    grid.RemoveAllLines();
    if (invoiceId) LoadGridFromDocument(grid, document);
    else LoadGridFromCopy(grid, r);
    ApplyTaxChoiceToGrid(grid, taxChoice);
    RecomputeTotals();
}

// Returns false with the window untouched if the id is empty, the table is not open or the invoice
// is not found. On success copiedInvoice remembers the source; OnInit clears it again for a window
// opened as a copy.
bool LCreditNoteWindow::CopyFromInvoice(const char* invoiceId) {
    LInvoiceRecord invoice;
    if (!invoiceId[0] || !business->recordedInvoices || !business->recordedInvoices->OpenRecord(invoice.record, invoiceId))
        return false;
    // The note is made as a page makes it: lines, discount line and rates as the invoice
    // charges them.
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    LCreditNoteRecord note;
    CreditNoteCopyFromInvoice(tax, invoice.record, note.record);
    LoadCopiedDocument(note, invoiceId);
    LTextCopyUtf8(copiedInvoice, invoiceId, sizeof copiedInvoice);
    return true;
}

// Passing null for the invoice makes LoadCopiedDocument read the invoice numbers from the draft
// and load the grid with LoadGridFromCopy. copiedInvoice is not set here.
bool LCreditNoteWindow::CopyFromDraft(const char* draftId) {
    LCreditNoteRecord draft;
    if (!draftId[0] || !business->draftCreditNotes || !business->draftCreditNotes->OpenRecord(draft.record, draftId))
        return false;
    LoadCopiedDocument(draft, nullptr);
    return true;
}

// The timers go first, so that neither fires into a window whose base part is already taken down.
void LCreditNoteWindow::OnDestroy() {
    timers.KillTimer(kTimerCustomers);
    timers.KillTimer(kTimerAddress);
    LDocumentEditorWindow::OnDestroy();
}

void LCreditNoteWindow::FillCustomerList() { RefillCustomerBox(kCreditNoteCustomerId, kNoCustomerText); }

// Sets the list and the grid together so they cannot disagree. The totals are left to the caller.
void LCreditNoteWindow::ApplyCustomerTax(int choice) {
    SelectPullDownItem(kCreditNoteTaxId, choice);
    ApplyTaxChoiceToGrid(grid, choice);
}

// Brings the customer's details into the window. With force they are loaded even when the name is
// unchanged; typing tells a keystroke from a pick. A blank name, one that is too long, or the
// prompt changes nothing.
void LCreditNoteWindow::OnCustomerChanged(bool force, bool typing) {
    char name[260];
    GetComboText(kCreditNoteCustomerId, name);
    TrimBlanks(name);
    if (!name[0] || CustomerNameTooLong(*business, name) || strcmp(name, kCustomerPrompt) == 0) return;
    if (!typing) g_typedNameMatched = false;
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord customer;
    bool exists = customers.OpenRecord(customer, name);
    if (exists) {
        // A preferred method of 0 falls back to the last one used, and only 2 to 4 change the
        // action. Preferred 0 with last 3 selects action 3, while a missing last method reads as
        // -1 and leaves the button alone. This runs before the unchanged-name test below.
        int method = customer.GetInt("PreferredMethod", 0);
        if (method == 0) method = customer.GetInt("LastMethod", -1);
        if (method >= 2 && method <= 4) {
            action = method;
            SetButtonText(kCommandOK, CreditNoteActionCaption(action));
        }
    }
    // The name is the same as last time, so the fields are kept with whatever the user has changed
    // in them.
    if (!force && strcmp(name, lastCustomer) == 0) {
        SetCheck(kCreditNoteSaveCustomerId, 0);
        return;
    }
    LTextCopyUtf8(lastCustomer, name, sizeof lastCustomer);
    EnableControl(kCreditNoteCustomerEditId, exists && editable);
    if (!exists) {
        SetCheck(kCreditNoteSaveCustomerId, 1);
        EnableControl(kCreditNoteSaveCustomerId, false);
        // Example with a customer "Abc": typing that name fills the details and sets the flag.
        // Typing on to "Abcd" finds nobody, so the details are cleared once and the flag drops. At
        // "Abcde" the flag is already false and the function returns, keeping an address typed in
        // between.
        bool clearOnce = g_typedNameMatched;
        g_typedNameMatched = false;
        // The details a customer filled in go once the typed name no longer names one;
        // what the user typed after that stays.
        if (!clearOnce) return;
        // The emptied record then runs through the code below, which blanks the salesperson and
        // address and sets the tax choice to 0.
        customer.Reset();
    } else {
        EnableControl(kCreditNoteSaveCustomerId, true);
        // Set only for a typed match. After a pick from the list it is false, so typing an unknown
        // name next leaves the fields filled.
        g_typedNameMatched = typing;
    }
    char text[260];
    customer.GetString("SalesPerson", "", text);
    // A salesperson stored with the customer but not in the list is added first, so the box can
    // offer the name.
    if (text[0] && FindComboItem(kCreditNoteSalesPersonId, text) < 0)
        AddComboBoxItem(kCreditNoteSalesPersonId, text, -1, -1, 0);
    SetComboText(kCreditNoteSalesPersonId, text);
    int taxChoice = customer.GetInt("Tax", 0) == 1 ? 1 : 0;
    LStringLongTemplate<char> address("");
    if (exists) RecordGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
    SetControlTextLong(kCreditNoteAddressId, address);
    ApplyCustomerTax(taxChoice);
    RecomputeTotals();
}

// On the first call for a recorded note it also checks for old tax rates, and a true answer from
// AskOldRates makes the window read-only. Drafts, whose ids begin with DFT, and invoice copies
// skip this. taxPromptAsked keeps the question from coming back with each edit. The sums
// themselves come from the base class and are kept in subtotal and total.
void LCreditNoteWindow::RecomputeTotals() {
    if (!taxPromptAsked && creditNoteId[0] && strncmp(creditNoteId, "DFT", 3) != 0 && !copyOfInvoice) {
        LCreditNoteRecord note;
        bool old = ProfileFindCreditNote(*business, note, creditNoteId) && CreditNoteHasOldTaxRates(*business, note);
        note.record.Reset();
        if (old && AskOldRates()) editable = false;
        taxPromptAsked = true;
    }
    LEditorTotals out;
    LDocumentEditorWindow::RecomputeTotals(GetPullDownSelection(kCreditNoteTaxId) == 1 ? 1 : 0, out);
    subtotal = out.subtotal;
    total = out.total;
}

// The grid takes the choice first, so that the totals are worked out with it.
void LCreditNoteWindow::OnTaxSettingsChanged() {
    ApplyTaxChoiceToGrid(grid, GetPullDownSelection(kCreditNoteTaxId));
    RecomputeTotals();
    UpdateControls();
}

// Does nothing until OnInit has finished, because the controls and the grid are still being
// filled.
void LCreditNoteWindow::UpdateControls() {
    if (!initDone) return;
    EnableControl(kCreditNoteCopyOpenId,
                  GetPullDownSelection(kCreditNoteCopyFromId) >= 0 && IsControlEnabled(kCreditNoteCopyFromId));
    char name[260];
    GetComboText(kCreditNoteCustomerId, name);
    TrimBlanks(name);
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    EnableControl(kCreditNoteCustomerEditId, name[0] && customers.RecordExists(name));
    EnableControl(kCreditNoteCustomerListId, EditorPickers().pickCustomer != nullptr);
    // Looks for one line that is not a discount. A grid with no lines, or with a discount line
    // alone, keeps OK disabled while the note is editable.
    bool realLine = false;
    for (int line = 0, n = grid.GetItemCount(); line < n && !realLine; line++) {
        char code[260];
        grid.GetItemCode(line, code);
        realLine = strcmp(code, kDiscountCode) != 0;
    }
    // A read-only note still closes through OK.
    EnableControl(kCommandOK, editable ? realLine : true);
    grid.UpdateControls();
    // Has to stay last: the code above enables the customer and copy buttons by their own
    // conditions, and this turns them off again for a read-only note.
    if (!editable) {
        grid.SetEnabled(false);
        for (int id : {kCreditNoteTaxId, kCreditNoteCustomerId, kCreditNoteCustomerListId, kCreditNoteCustomerEditId,
                       kCreditNoteCopyFromId, kCreditNoteCopyOpenId, kCreditNoteDateId})
            EnableControl(id, false);
    }
}

void LCreditNoteWindow::OnTimer(int id) {
    timers.KillTimer(id);
    if (id == kTimerCustomers) {
        FillCustomerList();
    } else if (id == kTimerAddress) {
        char name[260];
        GetComboText(kCreditNoteCustomerId, name);
        TrimBlanks(name);
        if (!name[0]) return;
        LRecordTable customers;
        customers.OpenFolder(business->dataFolder, "Customers");
        bool exists = customers.RecordExists(name);
        // After an address edit the box is ticked for a known customer, so the change is offered
        // for saving with that customer.
        SetCheck(kCreditNoteSaveCustomerId, exists ? 1 : 0);
        EnableControl(kCreditNoteSaveCustomerId, exists);
    }
}

void LCreditNoteWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCreditNoteCustomerListId: {
        char name[260] = "";
        if (!EditorPickers().pickCustomer || !EditorPickers().pickCustomer(GetViewHandle(), *business, name)) return;
        // The list is refilled even when no name came back, as long as the picker returned true.
        FillCustomerList();
        if (!name[0]) return;
        SetComboText(kCreditNoteCustomerId, name);
        OnCustomerChanged(true, false);
        UpdateControls();
        return;
    }
    case kCreditNoteCustomerEditId: {
        char name[260], before[260];
        GetComboText(kCreditNoteCustomerId, name);
        TrimBlanks(name);
        if (!name[0]) return;
        // ShowCustomerDialog gets name as a buffer it can change, so the old name is kept here to
        // notice a renamed customer.
        LTextCopyUtf8(before, name, sizeof before);
        if (!ShowCustomerDialog(GetViewHandle(), *business, name)) return;
        if (strcasecmp(before, name) != 0) {
            timers.SetTimer(kTimerCustomers, 0);
            SetComboText(kCreditNoteCustomerId, name);
        }
        // Forced because the details may have been edited under an unchanged name.
        OnCustomerChanged(true, false);
        UpdateControls();
        return;
    }
    case kCreditNoteCustomerPickedCommand:
        OnCustomerChanged(false, false);
        UpdateControls();
        return;
    case kCreditNoteCustomerTypedCommand:
        OnCustomerChanged(false, true);
        UpdateControls();
        return;
    case kCreditNoteCopyOpenId:
    case kCreditNoteCopyCommand: {
        // The link to an earlier source is dropped before the pick. CopyFromInvoice sets
        // copiedInvoice again, while a draft leaves it empty.
        orderNumber[0] = 0;
        copiedInvoice[0] = 0;
        char picked[260] = "";
        const LCreditNoteWindowSeams& seams = CreditNoteWindowSeams();
        if (GetPullDownSelection(kCreditNoteCopyFromId) == 1) {
            SetControlToolTip(kCreditNoteCopyOpenId, "ここをクリックして貸方票を選択する。");
            if (seams.pickCreditNote && seams.pickCreditNote(GetViewHandle(), *business, true, creditNoteId, picked))
                CopyFromDraft(picked);
        } else {
            SetControlToolTip(kCreditNoteCopyOpenId, "ここをクリックして請求書を選択する。");
            if (seams.pickInvoice && seams.pickInvoice(GetViewHandle(), *business, picked)) CopyFromInvoice(picked);
        }
        UpdateControls();
        return;
    }
    case kRecordMenuCommand:
        ShowRecordMenu();
        return;
    case kCreditNoteTaxCommand:
    case kGridTaxSettingsChangedCommand:
        ApplyTaxChoiceToGrid(grid, GetPullDownSelection(kCreditNoteTaxId));
        RecomputeTotals();
        if (id == kGridTaxSettingsChangedCommand) RecomputeTotals();
        UpdateControls();
        return;
    case kCreditNoteAddressTypedCommand:
        // The customer lookup waits for the timer and does not run inside the text change itself.
        timers.SetTimer(kTimerAddress, 100);
        return;
    case kCreditNoteUpdateCommand:
        UpdateControls();
        return;
    default:
        break;
    }
    // The action menu's ids carry the action as an offset from 2000: 2003 sets action 3 and its
    // caption. OK is then posted, so choosing an entry also carries it out.
    if (id >= 2001 && id <= 2006) {
        action = id - 2000;
        SetButtonText(kCommandOK, CreditNoteActionCaption(action));
        PostCommand(kCommandOK);
        return;
    }
    LDocumentEditorWindow::OnCommand(id, extraDetail);
}
