// What the credit note editor does on OK and Cancel: the record options and their
// menu, the first-time choice, the checks, storing the form, recording or keeping a
// draft, the question how to spend the credit, and the editor's opener.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/editors/EditorRoutines.h"
#include "app/editors/LApplyCreditNoteDialog.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/records/CreditNoteApplications.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/RecordingIntents.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Indexed by action: 1 print, 2 mail, 3 fax, 4 record, 5 draft, 6 record and preview; entry 0
// serves values outside that range. Menu and choice ids are 2000 plus the same number, so 2005 is
// action 5. A new option has to keep the captions, ids and range checks in step.
constexpr const char* kCaptions[] = {"記録",     "記録して印刷",     "記録してメール送信", "記録してFax送信",
                                     "記録",     "下書きとして保存", "記録してプレビュー表示"};

// The flag defaults to 1, so a business that has not stored it counts as using the editor for the
// first time. ClearFirstTimeUse ends that by storing "0" in the same record.
bool FirstTimeUse(LProfile& business) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord settings;
    misc.OpenRecord(settings, "CreditNote");
    return settings.GetBool("FirstTimeUse", 1);
}

void ClearFirstTimeUse(LProfile& business) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.UpdateRecordWith("CreditNote", [](LRecord& settings) {
        settings.SetString("FirstTimeUse", "0");
        return true;
    });
}

// The note wherever it is kept; false when it is gone.
bool OpenNote(LProfile& business, const char* id, LCreditNoteRecord& note) {
    return ProfileFindCreditNote(business, note, id);
}

// Gives the local date as YYYY-MM-DD, or an empty string for zero, negative or unconvertible
// seconds. ValidateForm refuses the empty string, and StoreFields then leaves the stored date
// alone. tm_year counts from 1900 and tm_mon from 0, so 124, 2 and 5 give 2024-03-05.
void DateText(int64_t seconds, char (&out)[32]) {
    out[0] = 0;
    if (seconds <= 0) return;
    time_t t = time_t(seconds);
    struct tm day;
    if (!localtime_r(&t, &day)) return;
    snprintf(out, sizeof out, "%.4d-%.2d-%.2d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
}

// The form's lines as the stored documents keep them (CR LF), whatever the view gives.
std::string CrLfText(int id, const LWindow& window) {
    LStringLongTemplate<char> text;
    window.GetControlTextLong(id, text);
    text.ToCrLf();
    return text.GetText();
}

}  // namespace

const char* CreditNoteActionCaption(int option) {
    return option >= 1 && option <= 6 ? kCaptions[option] : kCaptions[0];
}

void LCreditNoteWindow::ShowRecordMenu() {
    if (!IsControlEnabled(kCommandOK)) return;
    LPopupMenu menu;
    if (!menu.Create(this, "")) return;
    menu.AddItem(2004, "記録");
    menu.AddItem(2002, "記録してメール送信");
    menu.AddItem(2001, "記録して印刷");
    menu.AddSeparator();
    menu.AddItem(2005, "下書きとして保存");
    menu.AddSeparator();
    menu.AddItem(2006, "記録してプレビュー表示");
    // The tick goes to the id matching the current action: action 1 ticks 2001, 記録して印刷.
    menu.CheckItem(2000 + action, true);
    LPopupMenu::PopupAtMouse(this, &menu, false);
}

// Carries the chosen option out immediately and returns its result, so OnOK can treat this call
// and RunRecordOption alike.
bool LCreditNoteWindow::AskRecordOption() {
    static const LChoiceButton kChoices[] = {{2002, "電子メールアドレスに貸方票を送信", nullptr},
                                             {2003, "Faxゲートウェイを使用しFax送信", nullptr},
                                             {2001, "プリンタで印刷", nullptr},
                                             {2005, "下書きとして保存", nullptr},
                                             {2004, "記録", nullptr},
                                             {2006, "記録してプレビュー表示", nullptr},
                                             {0, nullptr, nullptr}};
    LChoiceDialog dialog(GetViewHandle(), "記録オプション", "選択してください：", "", kChoices, 2004, true);
    int chosen = dialog.RunWithStoredSize();
    // Leaving the dialog without a choice gives a number outside the ids. The action returns to
    // plain recording, and false makes OnOK fail with nothing recorded.
    if (chosen < 2001 || chosen > 2006) {
        action = kCreditNoteRecordOnly;
        SetButtonText(kCommandOK, CreditNoteActionCaption(action));
        return false;
    }
    action = chosen - 2000;
    SetButtonText(kCommandOK, CreditNoteActionCaption(action));
    return RunRecordOption();
}

// Checks length alone; ValidateForm is what refuses an empty name. SaveAsDraft and OnCancel call
// this too, so a draft may lack a customer but may not carry one that is too long.
bool LCreditNoteWindow::CheckCustomerName() {
    char name[260];
    GetComboText(kCreditNoteCustomerId, name);
    TrimBlanks(name);
    if (!CustomerNameTooLong(*business, name)) return true;
    ShowBubbleTip(kCreditNoteCustomerId, "取引先名が長すぎます");
    return false;
}

// Stops at the first failure and puts the bubble on the control concerned, in the order date,
// customer, grid rows, at least one row, notes. Just Record runs the full set; saving a draft
// skips it.
bool LCreditNoteWindow::ValidateForm() {
    char date[32];
    DateText(GetDateTime(kCreditNoteDateId), date);
    if (!date[0]) {
        ShowBubbleTip(kCreditNoteDateId, "貸方票の日付が無効です。");
        return false;
    }
    char name[260];
    GetComboText(kCreditNoteCustomerId, name);
    TrimBlanks(name);
    if (!name[0]) {
        ShowBubbleTip(kCreditNoteCustomerId, "取引先名を入力してください。");
        return false;
    }
    if (!CheckCustomerName()) return false;
    if (!ValidateGridRows(grid)) return false;
    if (grid.GetItemCount() == 0) {
        grid.ShowBubbleTip(kGridListId, "未入力の貸方票を保存することはできません。最低限の入力をしてください。");
        return false;
    }
    LStringLongTemplate<char> memo;
    GetControlTextLong(kCreditNoteNotesId, memo);
    // strlen counts bytes, not characters: 1024 bytes pass and 1025 are refused, so text with
    // multibyte characters reaches the limit sooner.
    if (memo.GetText() && strlen(memo.GetText()) > 1024) {
        ShowBubbleTip(kCreditNoteNotesId, "貸方票の文字が長すぎます。");
        return false;
    }
    // Record, SaveAsDraft and OnCancel all have this done before StoreFields puts the grid into
    // the note.
    CreateItemsFromGrid(grid);
    return true;
}

void LCreditNoteWindow::UpdateCustomerRecord() {
    char name[260], salesPerson[260];
    GetComboText(kCreditNoteCustomerId, name);
    TrimBlanks(name);
    GetComboText(kCreditNoteSalesPersonId, salesPerson);
    TrimBlanks(salesPerson);
    // values holds bare pointers into these locals, so address needs a named string that outlives
    // the DocumentSaveCustomer call.
    std::string address = CrLfText(kCreditNoteAddressId, *this);
    LDocumentCustomerSave values;
    values.name = name;
    values.salesPerson = salesPerson;
    values.address = address.c_str();
    values.saveChanges = GetCheck(kCreditNoteSaveCustomerId);
    // Print, mail, fax and plain recording are remembered as the customer's last method; draft (5)
    // and preview (6) leave it unset here.
    if (action >= 1 && action <= 4) values.lastMethod = action;
    DocumentSaveCustomer(*business, kKindCreditNote, values);
}

// Shared by TotalsInRange and StoreFields, so the totals are checked on the same tax choice and
// lines that are stored later.
void LCreditNoteWindow::StoreTaxAndLines(LDocumentRecord& note) {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    int taxChoice = GetPullDownSelection(kCreditNoteTaxId) == 1 ? 1 : 0;
    note.record.SetString("UseOldTaxRates", useOldRates ? "1" : "0");
    // The tax choice comes first because it yields the default entry that the grid lines are
    // stored with. With old rates neither tax call runs, which leaves the note's own rates in
    // place, and the entry is 0.
    int defaultEntry = useOldRates ? 0 : WebSetDocumentTaxChoice(tax, note, taxChoice);
    note.record.SetInt("TaxRate", taxChoice);
    if (!useOldRates) CreditNoteSetDefaultTax(tax, note, defaultEntry);
    StoreGridInDocument(grid, note, defaultEntry);
}

bool LCreditNoteWindow::TotalsInRange() {
    // The form's lines on a copy of the note: nothing is written before the totals after
    // tax are known to fit.
    LCreditNoteRecord stored, copy;
    // When the note is not found the copy starts blank, and the check then rests on the form's tax
    // and lines alone.
    if (OpenNote(*business, creditNoteId, stored)) copy.record.CopyValuesFrom(stored.record);
    stored.record.Reset();
    StoreTaxAndLines(copy);
    char message[260];
    if (DocumentRecalculatedTotalsInRange(business->dataFolder, business->currencyFormat.currencyDecimals, copy.record,
                                          false, message))
        return true;
    grid.ShowBubbleTip(kGridListId, message, 2);
    return false;
}

// Moves the whole form into note, which may be an unbound copy (Record, SaveAsDraft on an open
// draft) or a record bound to the draft table (OnCancel). The order and sales person tables are
// written directly from here, whichever it is. A window that is not editable changes nothing.
void LCreditNoteWindow::StoreFields(LDocumentRecord& note) {
    if (!editable) return;
    LRecord& record = note.record;
    LProfile& b = *business;
    char name[260];
    GetComboText(kCreditNoteCustomerId, name);
    TrimBlanks(name);
    // Must run before Customer is set: until then the record still names the previous customer.
    CreditNoteMoveToCustomer(b, record, name);
    record.SetString("Customer", name);
    // The invoice copied through the copy control: recording the draft returns the
    // note's own lines to stock.
    if (copiedInvoice[0]) record.SetString(kCreditNoteSourceInvoice, copiedInvoice);
    else record.RemoveValue(kCreditNoteSourceInvoice);
    if (orderNumber[0]) {
        record.SetString("OrderNumber", orderNumber);
        LRecordTable orders;
        orders.OpenFolder(b.dataFolder, "Orders");
        if (orders.RecordExists(orderNumber))
            orders.UpdateRecordWith(orderNumber, [](LRecord& order) {
                order.SetInt("Status", 1);
                return true;
            });
    }
    char date[32];
    DateText(GetDateTime(kCreditNoteDateId), date);
    // An unreadable date keeps the stored one. This matters for drafts, which get here without
    // ValidateForm.
    if (date[0]) record.SetString("Date", date);
    char salesPerson[260];
    GetComboText(kCreditNoteSalesPersonId, salesPerson);
    TrimBlanks(salesPerson);
    if (salesPerson[0]) {
        LRecordTable people;
        people.OpenFolder(b.dataFolder, "SalesPerson");
        // An unknown sales person gets a record of their own under the typed name; an existing
        // record is left untouched.
        if (!people.RecordExists(salesPerson)) {
            LRecord person;
            people.BindRecord(person, salesPerson);
            people.WriteRecord(person);
        }
    }
    record.SetString("SalesPerson", salesPerson);
    record.SetString("Address", CrLfText(kCreditNoteAddressId, *this).c_str());
    StoreTaxAndLines(note);
    record.SetString("Notes", CrLfText(kCreditNoteNotesId, *this).c_str());
    record.SetString("NotesIternal", CrLfText(kCreditNoteInternalId, *this).c_str());
    record.Flush();
    // Works from the lines and tax stored above, so it has to follow StoreTaxAndLines; the second
    // flush covers what it changes in the note.
    CreditNoteRecalculateTotals(b, note);
    record.Flush();
}

// Checks the form, fills a copy, replaces the stored note with it, and then updates the customer,
// balances and window state. A false result keeps the window open, since OnOK passes it on.
bool LCreditNoteWindow::Record() {
    LRecordRefusalScope refusals;
    if (!ValidateForm() || !TotalsInRange()) return false;
    LProfile& b = *business;
    // A window filled while the folder was refused has no working draft yet.
    if (isNew && !creditNoteId[0]) NewDraft("");
    // The table that holds the id decides the path: a draft is stored and then turned into a
    // recorded note, while a recorded note is changed in place with its balances moved afterwards.
    bool draft = b.draftCreditNotes->RecordExists(creditNoteId);
    const LRecordTable* table = draft ? b.draftCreditNotes : b.creditNotes;
    // The form goes into an unbound copy, which moves no balance: the stored note changes
    // only in the base's guarded replace, and what follows from it only after that.
    LCreditNoteRecord working;
    if (!OpenUnboundCopy(*table, creditNoteId, working.record)) {
        ShowNotSaved("貸方票を記録できませんでした。", "貸方票");
        return false;
    }
    char customer[260], oldCustomer[260];
    // Read before StoreFields overwrites it. If the form changes customer A to B, oldCustomer is A
    // and customer is B, and the intent needs both.
    working.record.GetString("Customer", "", oldCustomer);
    StoreFields(working);
    working.record.GetString("Customer", "", customer);
    // A recorded note's balances move after the note is stored, under an intent that
    // names both customers for the next start to recompute.
    LRecordingIntent intent;
    if (!draft && !CreditNoteBeginRecordedChange(b, intent, creditNoteId, customer, oldCustomer)) {
        ShowNotSaved("貸方票を記録できませんでした。", "貸方票");
        return false;
    }
    LCreditNoteRecord before;
    if (!WriteDocumentIfUnchanged(*table, creditNoteId, working.record, nullptr, CreditNoteEditorDigest,
                                  draft ? nullptr : "0", before.record)) {
        // The note was not stored, so no balances will move and the intent is closed here.
        intent.Finish();
        return false;
    }
    // Waits for the note's write to succeed, so a refused note does not alter the customer's
    // address or last method.
    UpdateCustomerRecord();
    if (!draft) {
        CreditNoteMoveAfterRecordedChange(b, intent, before.record, working.record);
    } else {
        // Takes the draft by id, so the form must already be in the draft table. A failure at this
        // point leaves the draft there with the form's values.
        if (!CreditNoteRecordDraft(b, creditNoteId, false)) {
            ShowNotSaved("貸方票を記録できませんでした。", "貸方票");
            return false;
        }
        MarkRecorded(*b.creditNotes, creditNoteId, CreditNoteEditorDigest);
    }
    // The window now edits the recorded note under its number.
    ShowRecordedTitle(kCreditNoteEditTitle, creditNoteId);
    // A failed mail or fax returns to the open window. With isNew cleared, OnCancel then closes it
    // without the draft question and without discarding anything.
    isNew = false;
    return true;
}

// Accepts unfinished work: apart from the customer name's length, neither ValidateForm nor the
// totals check is applied. An open draft is rewritten in place, and any other note leads to a new
// draft.
bool LCreditNoteWindow::SaveAsDraft() {
    LRecordRefusalScope refusals;
    if (!CheckCustomerName()) return false;
    CreateItemsFromGrid(grid);
    LProfile& b = *business;
    LCreditNoteRecord note;
    if (b.draftCreditNotes->RecordExists(creditNoteId)) {
        // The draft open in this window: written only while it is still the one loaded.
        LCreditNoteRecord before;
        if (!OpenUnboundCopy(*b.draftCreditNotes, creditNoteId, note.record)) {
            ShowNotSaved("貸方票を保存できませんでした。", "貸方票");
            return false;
        }
        StoreFields(note);
        if (!WriteDocumentIfUnchanged(*b.draftCreditNotes, creditNoteId, note.record, nullptr, CreditNoteEditorDigest,
                                      "1", before.record))
            return false;
    } else {
        // A recorded note stays as it is: the form goes into a new draft of its own.
        if (!CreditNoteGetNextDraftNumber(b, note)) {
            ShowNotSaved("貸方票を保存できませんでした。", "貸方票");
            return false;
        }
        // From here the window refers to the new draft, no longer to the note it was opened on.
        LTextCopyUtf8(creditNoteId, note.record.GetId(), sizeof creditNoteId);
        StoreFields(note);
        note.record.SetString("IsDraft", "1");
        if (!note.record.Flush()) {
            ShowNotSaved("貸方票を保存できませんでした。", "貸方票");
            return false;
        }
        // Records the state just written as the loaded one, so that a later guarded write compares
        // against this draft.
        CreditNoteEditorDigest(note.record, loadedDigest);
    }
    UpdateCustomerRecord();
    // A draft has no credit to hand out yet, so AskApplyCredit will return false without asking.
    askApply = false;
    return true;
}

// True means the credit goes to existing invoices (2002). Choosing the customer (2001) and closing
// the dialog both give false, and OnOK then opens no assignment dialog.
bool LCreditNoteWindow::AskApplyCredit() {
    if (!askApply) return false;
    static const LChoiceButton kChoices[] = {{2001, "取引先にクレジットを適用する", nullptr},
                                             {2002, "既存の請求書にクレジットを適用する", nullptr},
                                             {0, nullptr, nullptr}};
    LChoiceDialog dialog(GetViewHandle(), "クレジットを適用する", "クレジットの適用方法", "", kChoices, 2001, true);
    return dialog.RunWithStoredSize() == 2002;
}

// Records first and sends second, so a refused note is not printed, mailed or faxed.
bool LCreditNoteWindow::RunRecordOption() {
    const LCreditNoteWindowSeams& seams = CreditNoteWindowSeams();
    switch (action) {
    case kCreditNoteRecordPrint:
        if (!Record()) return false;
        // Printing has no say in the result: the window may close even if no print seam is
        // installed. Mail and fax differ, as a missing seam or a failed send returns false.
        if (seams.print) seams.print(*this, *business, creditNoteId);
        return true;
    case kCreditNoteRecordEmail:
        if (!Record()) return false;
        // A failed mail leaves the note recorded and the window open.
        return seams.email && seams.email(*this, *business, creditNoteId);
    case kCreditNoteRecordFax:
        if (!Record()) return false;
        return seams.fax && seams.fax(*this, *business, creditNoteId);
    case kCreditNoteSaveDraft:
        return SaveAsDraft();
    // Covers plain recording and the preview option; the preview itself is opened by
    // OpenCreditNoteWindow once the editor has closed.
    default:
        return Record();
    }
}

bool LCreditNoteWindow::OnOK() {
    if (!editable) return true;
    bool firstTime = FirstTimeUse(*business);
    // The first-time question is asked only while the action is still plain recording; an option
    // picked beforehand runs directly.
    bool done = action == kCreditNoteRecordOnly && firstTime ? AskRecordOption() : RunRecordOption();
    // Cleared whether or not the option succeeded, so a dismissed or failed first attempt does not
    // bring the question back.
    if (firstTime) {
        ClearFirstTimeUse(*business);
        SetButtonText(kCommandOK, CreditNoteActionCaption(action));
    }
    // A failed step leaves the digest as this window's own last write took it: never the
    // stored note read again, which may be another user's change.
    if (!done) return false;
    // action is tested after the run because AskRecordOption may have changed it to a draft.
    if (action != kCreditNoteSaveDraft && AskApplyCredit())
        ShowAssignCreditNoteDialog(GetViewHandle(), *business, creditNoteId, "");
    return true;
}

// A note that is not new closes at once and keeps its stored state. For a new one, true means its
// working draft was either saved or discarded.
bool LCreditNoteWindow::OnCancel() {
    if (!isNew) return true;
    LRecordRefusalScope refusals;
    if (editable && grid.GetItemCount() > 0) {
        // Buttons in the order 保存, キャンセル, 破棄.
        int answer = LMessageBoxThreeButtons(GetViewHandle(), "この貸方票を下書きとして保存しますか？", "下書きとして保存",
                                             "保存", "破棄", "キャンセル");
        // 1 saves, 3 drops through to the discard below, and any other answer keeps the window
        // open.
        if (answer != 1 && answer != 3) return false;
        if (answer == 1) {
            if (!CheckCustomerName()) return false;
            CreateItemsFromGrid(grid);
            // A window filled while the folder was refused has no working draft yet; a
            // draft that cannot be written keeps the window open and says why.
            if (!creditNoteId[0]) NewDraft("");
            LCreditNoteRecord note;
            // The record is opened in the draft table itself, so StoreFields and Flush write to
            // the stored draft without the digest comparison SaveAsDraft makes.
            bool stored = business->draftCreditNotes->OpenRecord(note.record, creditNoteId);
            if (stored) {
                StoreFields(note);
                note.record.SetString("IsDraft", "1");
                stored = note.record.Flush();
            }
            if (!stored) {
                ShowNotSaved("貸方票を保存できませんでした。", "下書きとして保存");
                return false;
            }
            UpdateCustomerRecord();
            return true;
        }
    }
    // Reached by 破棄, and also without a question when the grid is empty or the window is not
    // editable; it removes the working draft a new window would leave behind.
    DocumentDiscardDraft(*business, kKindCreditNote, creditNoteId);
    return true;
}

bool OpenCreditNoteWindow(LViewHandle parent, LProfile& business, const char* id, const char* customer,
                          bool noApplyQuestion, bool copy) {
    // Checked before the window is built, so a damaged note does not get as far as an editor.
    if (EditorRefusesDamaged(parent, business, ProfileFindCreditNote, id, "貸方票")) return false;
    LCreditNoteWindow window(&business, id, customer, copy, noApplyQuestion);
    if (!window.OpenEditor(parent, 127, 36, 123, 34)) return false;
    // Opened on parent after the editor has finished. It uses the window's id rather than the id
    // argument, because a new note gets its number inside the editor. Print, mail, fax and draft
    // show no preview.
    if ((window.action == kCreditNoteRecordOnly || window.action == kCreditNoteRecordPreview) &&
        CreditNoteWindowSeams().preview)
        CreditNoteWindowSeams().preview(parent, business, window.creditNoteId);
    return true;
}
