/*
 * Lets the user spread what is left of one credit note over the invoices of its customer.
 * ChooseCreditNote loads the note, rebuilds the allocation list, records what the note already
 * gave each invoice and proposes shares for the rest. Edits in the list pass through
 * EditAllocation, and LimitAndShow then caps the list and redraws it, so the nodes hold the state
 * and the rows only mirror it. These allocations stay in memory until OnOK, where Apply writes
 * just the rows that differ from the stored amounts, refreshes the customer's oldest due day and,
 * if asked, runs the Corbelle export.
 */
#include "app/editors/LApplyCreditNoteDialog.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <string>

#include "app/editors/EditorLook.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/editors/TotalsProgress.h"
#include "app/records/BusinessFormat.h"
#include "app/records/CorbelleExport.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "app/records/LRunProgram.h"
#include "app/records/PrintedDays.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr int kTimerFindNote = 0;
constexpr const char* kChoosePrompt = "[貸方票を選択] ";

// LimitAndShow fills the cells in this order, with the invoice number in column 0 and the five
// texts in columns 1 to 5. A column added or moved here needs the same change there. The entry
// with a null title ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"請求書番号", 12, 0, false}, {"日付", 11, 0, false}, {"支払い期日", 11, 0, false},
    {"合計", 11, 1, false},       {"残高", 11, 1, false}, {"入金額", 11, 1, true},
    {nullptr, -1, 0, false},
};
const LVExtCol kEditColumns[] = {{kApplyAmountColumn, kLVExtEditText}, {-1, 0}};

void ApplyLayout(LWindow* w, int x, int y, int) {
    w->CreateGroupBoxAtRect(kApplyNoteGroupId, "貸方票", x + 18, y + 14, 644, 184);
    w->CreateStaticTextAtRect(kApplyDateLabelId, "日付：", LStaticTextStyle(), x + 30, y + 42, 305, 21);
    w->CreateDateTimePickerAtRect(kApplyDateId, x + 336, y + 40, 312, 0);
    w->CreateStaticTextAtRect(kApplyNoteLabelId, "貸方票：", LStaticTextStyle(), x + 30, y + 74, 309, 21);
    w->CreatePullDownListAtRect(kApplyNoteChoiceId, x + 340, y + 72, 216, 21);
    w->CreatePushButton(kApplyPickNoteId, "", x + 564, y + 72, 40, 21);
    w->CreatePushButton(kApplyEditNoteId, "", x + 612, y + 72, 40, 21);
    w->CreateStaticTextAtRect(kApplyCustomerLabelId, "取引先：", LStaticTextStyle(), x + 30, y + 106, 302, 21);
    w->CreateTextInputAtRect(kApplyCustomerId, LEditFlags(), x + 340, y + 104, 308);
    w->CreateStaticTextAtRect(kApplyAmountLabelId, "金額：", LStaticTextStyle(), x + 30, y + 138, 302, 21);
    w->CreateTextInputAtRect(kApplyAmountId, LEditFlags(), x + 340, y + 136, 308);
    w->CreateCheckBox(kApplyCorbelleId, "Corbelleをアップデート", x + 30, y + 168, 618, 21);
    w->CreateGroupBoxAtRect(kApplyInvoiceGroupId, "請求書", x + 18, y + 208, 644, 262);
    w->CreateStaticTextAtRect(kApplyInvoicesLabelId, "未払い請求書一覧：", LStaticTextStyle(), x + 30, y + 234, 306, 21);
    w->CreateStaticTextAtRect(kApplyRemainingId, "", LStaticTextStyle(), x + 342, y + 234, 306, 21);
    LListFlags flags;
    flags.singleSelection = true;
    w->CreateListViewAtRect(kApplyInvoiceListId, flags, x + 30, y + 260, 618, 170);
    w->CreateCheckBox(kApplyShowPaidId, "入金処理済み請求書を表示", x + 30, y + 440, 618, 21);
    w->CreateHelpButton(x + 18, y + 480);
    w->CreatePushButton(kCommandOK, "OK", x + 448, y + 480, 100, 21);
    w->SetDefaultButton(kCommandOK);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 562, y + 480, 100, 21);
    w->SetCancelButton(kCommandCancel);
}

// Gives the note's total less all it has already been applied for: a total of 10000 with 4000
// applied leaves 6000. The sum is worked out on a copy of the values, not on the opened record. If
// the id is empty or the note cannot be opened, it returns false and leaves both outputs
// untouched.
bool CreditLeft(LProfile& business, const char* id, int64_t& left, LRecord* out = nullptr) {
    LRecord note;
    if (!id[0] || !business.creditNotes->OpenRecord(note, id)) return false;
    LRecord copy;
    copy.CopyValuesFrom(note);
    left = note.GetInt64("Total", 0) - CreditNoteSumAppliedAmounts(copy, business);
    if (out) out->CopyValuesFrom(note);
    return true;
}

// Keeps the date as a bare pointer, so the caller's buffer must outlive Execute. Apply meets this
// with a local array that stays in scope until the task is done.
class CorbelleTask : public LProgressTask {
public:
    CorbelleTask(const char* date, int64_t amount, int digits)
        : LProgressTask("XMLを保存しています"), m_date(date), m_amount(amount), m_digits(digits) {}
    int Run() override { return CorbelleExportTransaction(*this, m_date, m_amount, m_digits); }

private:
    const char* m_date;
    int64_t m_amount;
    int m_digits;
};

}  // namespace

// A null id becomes an empty string, and the rest of the dialog takes an empty string to mean that
// no note or no invoice was given.
LApplyCreditNoteDialog::LApplyCreditNoteDialog(LProfile& profile, const char* note, const char* invoice)
    : business(profile), allocations(profile), timers(this), m_typed(*this, profile.currencyFormat) {
    LTextCopyUtf8(creditNoteId, note ? note : "", sizeof creditNoteId);
    LTextCopyUtf8(invoiceId, invoice ? invoice : "", sizeof invoiceId);
}

// Timers are stopped here as well as in OnDestroy, so none is left pointing at this object, even
// if the window was never created.
LApplyCreditNoteDialog::~LApplyCreditNoteDialog() { timers.KillAllTimers(); }

void LApplyCreditNoteDialog::OnInit() {
    SetDateTimePickerToNow(kApplyDateId);
    SetButtonIcon(kApplyPickNoteId, 372);
    SetButtonIcon(kApplyEditNoteId, 375);
    InitListViewColumns(kApplyInvoiceListId, kColumns);
    LListViewExtColumnHandler::Attach(this, this, kApplyInvoiceListId, kEditColumns);
    char updates[260];
    LUserSettingsGetString("Corbelle", "UpdateAccounts", "", updates);
    // Only the first character counts: an empty setting or one starting with 0 leaves the box
    // unchecked, anything else checks it.
    SetCheck(kApplyCorbelleId, updates[0] && updates[0] != '0' ? 1 : 0);
    char corbelle[260];
    if (!RunProgramFind(corbelle, kCorbelleProgramName)) {
        SetCheck(kApplyCorbelleId, 0);
        EnableControl(kApplyCorbelleId, false);
    }
    // Must run before ChooseCreditNote, which finds the note's place in the pull-down through
    // noteIds.
    FillNoteChoice();
    SetControlToolTip(kApplyPickNoteId, "貸方票一覧画面を開く");
    SetControlToolTip(kApplyEditNoteId, "貸方票を編集");
    SetPullDownSelectionCommand(kApplyNoteChoiceId, kApplyNoteChosenCommand);
    SetEndEditCommand(kApplyAmountId, kApplyAmountLeftCommand);
    if (creditNoteId[0]) {
        ChooseCreditNote(creditNoteId, true);
    } else if (invoiceId[0]) {
        // With only an invoice given, the search for a matching note waits for a timer message, so
        // it runs once the dialog handles messages and not inside its setup. A given note takes
        // precedence and is loaded at once.
        timers.SetTimer(kTimerFindNote, 0);
    }
    UpdateControls();
}

void LApplyCreditNoteDialog::OnDestroy() {
    timers.KillAllTimers();
    LDialog::OnDestroy();
}

// Keeps noteIds in step with the pull-down: position 0 is the prompt with an empty id, and each
// note offered has the same index in both. Only notes with credit left are listed. The choice goes
// back to the prompt, so a caller that wants a note selected must call ChooseCreditNote
// afterwards.
void LApplyCreditNoteDialog::FillNoteChoice() {
    ClearPullDown(kApplyNoteChoiceId);
    noteIds.assign(1, "");
    AddPullDownItem(kApplyNoteChoiceId, kChoosePrompt);
    LRecord note;
    LRecordEnumerator* walk = business.creditNotes->EnumerateRecords(note);
    // The enumerator may be null, which ends the loop at once. Otherwise each Next binds the
    // following record to note, and an unbound note marks the end.
    for (; walk && note.IsBound(); walk->Next(note)) {
        LRecord copy;
        copy.CopyValuesFrom(note);
        if (CreditNoteSumAppliedAmounts(copy, business) < note.GetInt64("Total", 0))
        {
            AddPullDownItem(kApplyNoteChoiceId, note.GetId());
            noteIds.push_back(note.GetId());
        }
    }
    // The record is let go before the enumerator that filled it is deleted.
    note.Reset();
    if (walk) walk->DeleteThis();
    SelectPullDownItem(kApplyNoteChoiceId, 0);
}

// Runs once, as the timer is killed first. It looks for the first listed note whose customer
// matches the invoice's customer exactly and loads it. The tip asking for a note appears if the
// invoice cannot be opened or if no note has credit left.
void LApplyCreditNoteDialog::OnTimer(int id) {
    timers.KillTimer(id);
    if (id != kTimerFindNote) return;
    LRecord invoice;
    char customer[260] = "";
    bool found = business.recordedInvoices->OpenRecord(invoice, invoiceId);
    if (found) invoice.GetString("Customer", "", customer);
    invoice.Reset();
    if (found && noteIds.size() > 1) {
        // Starts at 1 to pass over the prompt's empty id. A note that can no longer be opened is
        // skipped.
        for (size_t i = 1; i < noteIds.size(); i++) {
            const char* id = noteIds[i].c_str();
            char noteCustomer[260];
            LRecord note;
            if (!business.creditNotes->OpenRecord(note, id)) continue;
            note.GetString("Customer", "", noteCustomer);
            if (strcmp(noteCustomer, customer) != 0) continue;
            ChooseCreditNote(id, true);
            UpdateControls();
            return;
        }
    }
    if (!found || noteIds.size() <= 1)
        ShowBubbleTip(kApplyNoteChoiceId,
                      "選択した請求書に適用する貸方票を選択。貸方票が無い場合は、新しい貸方票を作成することができます。");
}

// Loads a note and rebuilds the list from the stored state, which drops any row edits not yet
// saved. With spread, the remaining credit is offered to the invoices in list order. Without it,
// only the stored amounts are shown, unless the dialog was opened for one invoice, which gets a
// proposal either way. If the note cannot be opened, nothing changes.
void LApplyCreditNoteDialog::ChooseCreditNote(const char* id, bool spread) {
    LRecord note;
    int64_t left = 0;
    if (!CreditLeft(business, id, left, &note)) return;
    LTextCopyUtf8(creditNoteId, id, sizeof creditNoteId);
    creditLeft = left;
    char text[260];
    business.currencyFormat.FormatAmount(left, text, "", false);
    // The amount box must be filled before LimitAndShow is called below, because the cap is read
    // from this box and not from creditLeft.
    SetControlText(kApplyAmountId, text);
    SetControlText(kApplyRemainingId, text);
    // The selection moves only if the note is among those FillNoteChoice listed.
    for (size_t i = 1; i < noteIds.size(); i++)
        if (noteIds[i] == id) SelectPullDownItem(kApplyNoteChoiceId, int(i));
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord settings;
    misc.OpenRecord(settings, "CreditNote");
    // Also needed before LimitAndShow, which reads this box to decide on the rows. Paid invoices
    // are shown if the setting is absent.
    SetCheck(kApplyShowPaidId, settings.GetBool("ShowPaidInvoices", 1) ? 1 : 0);
    char customer[260];
    note.GetString("Customer", "", customer);
    SetControlText(kApplyCustomerId, customer);
    AllocationListRebuild(allocations, customer);
    // What the note gave each invoice before: the list starts from it, so unchanged
    // rows write nothing and a row set to 0 takes the application back.
    appliedBefore = 0;
    for (LAllocationNode* node : allocations.nodes) {
        node->stored = node->allocated = CreditNoteGetAmountForInvoice(note, node->invoiceId, business);
        appliedBefore += node->stored > 0 ? node->stored : 0;
    }
    // Takes the invoices in turn until the credit is used up. With 10000 left and rooms of 4000, 0
    // and 8000, the shares are 4000, none and 6000, and rest reaches 0.
    int64_t rest = left;
    for (LAllocationNode* node : allocations.nodes) {
        if (rest < 1) break;
        // When the dialog was opened for one invoice, only that invoice gets a proposal, whatever
        // spread says.
        bool wanted = invoiceId[0] ? strcmp(node->invoiceId, invoiceId) == 0 : spread;
        if (!wanted) continue;
        // For the invoice the dialog was opened for, a refunded amount, if there is one, sets the
        // room. In all other cases it is the unpaid part, and an overpaid invoice comes out
        // negative and gets nothing.
        int64_t room = invoiceId[0] && node->refunded > 0 ? node->refunded : node->total - node->paid;
        int64_t share = room < 0 ? 0 : (rest < room ? rest : room);
        if (share <= 0) continue;
        // A proposal, not an edit: the nodes keep their places in the capping order.
        node->allocated += share;
        rest -= share;
    }
    LimitAndShow();
}

// Reads the box afresh on each call, so the cap and the remaining amount follow what the user
// typed, even if that is less than the credit left. It shows no message, which makes it usable
// while the list is being redrawn.
int64_t LApplyCreditNoteDialog::AmountTyped() {
    char text[260], message[260];
    GetControlTextTrimmed(kApplyAmountId, text);
    LTypedValue value;
    TypedFieldRead(business.currencyFormat, kCreditAmountRule, text, value, message);
    return value.amount;
}

// Counts only what goes beyond the stored amounts, since the typed amount is credit not yet
// applied. With 6000 typed and one row raised from 4000 to 5000, 5000 remain. The result is never
// shown below 0.
void LApplyCreditNoteDialog::ShowRemaining() {
    int64_t shown = 0;
    for (LAllocationNode* node : allocations.nodes)
        if (node->allocated > 0) shown += node->allocated - (node->stored > 0 ? node->stored : 0);
    int64_t rest = AmountTyped() - shown;
    char text[260];
    business.currencyFormat.FormatAmount(rest > 0 ? rest : 0, text, "", false);
    SetControlText(kApplyRemainingId, text);
}

// Caps the allocations first and then builds every row anew from the nodes, so the list cannot
// show an amount the cap has cut. With 6000 typed and 4000 applied before, the rows may come to
// 10000 together. Without invoices it clears the remaining amount and stops.
void LApplyCreditNoteDialog::LimitAndShow() {
    // The cap is the typed amount on top of what the note already gives.
    AllocationListLimit(allocations, AmountTyped() + appliedBefore, false);
    DeleteAllListViewRows(kApplyInvoiceListId);
    if (!allocations.nodes.GetHead()) {
        SetControlText(kApplyRemainingId, "");
        return;
    }
    bool showPaid = GetCheck(kApplyShowPaidId);
    const LCurrencyFormat& format = business.currencyFormat;
    const PrintedDateLook dayLook = ProfileGetPrintedDateLook(business);
    for (LAllocationNode* node : allocations.nodes) {
        int64_t balance = node->total - node->paid;
        // An invoice this note has already paid into does not count as paid here, even with no
        // balance. It stays visible, so that its application can be changed or taken back.
        bool paid = balance <= 0 && node->stored <= 0;
        if (paid && !showPaid) continue;
        char date[260], due[260], total[260], open[260] = "", amount[260] = "";
        FormatPrintedDay(dayLook, node->date, date);
        FormatPrintedDay(dayLook, node->due, due);
        format.FormatAmount(node->total, total, "", false);
        // A balance of zero or less and an allocation of zero are left as blank cells.
        if (balance > 0) format.FormatAmount(balance, open, "", false);
        if (node->allocated != 0) format.FormatAmount(node->allocated, amount, "", false);
        // The invoice number goes into column 0, and EditAllocation finds the node by it. Row
        // numbers would not do, since hidden paid invoices make them differ from the node
        // positions.
        int row = AddListViewRow(kApplyInvoiceListId, node->invoiceId, -1, 0);
        const char* cells[] = {date, due, total, open, amount};
        for (int c = 0; c < 5; c++) ListSetItemText(kApplyInvoiceListId, row, c + 1, cells[c]);
        if (paid) ListSetRowBackgroundColor(kApplyInvoiceListId, row, LRGBColor::FromBytes(190, 190, 190));
    }
    ShowRemaining();
}

void LApplyCreditNoteDialog::OnEndEdit(int listId, int row, int column, const char* text, LWindow*) {
    if (listId == kApplyInvoiceListId && column == kApplyAmountColumn) EditAllocation(row, text ? text : "");
}

// Checks an amount typed into a row and either stores it in the node or refuses it with a message.
// Both ways end in a redraw from the nodes, so a refused text gives way to the last accepted
// amount. The checking flag keeps the message box and the redraw from starting a second edit on
// top of this one, so each way out must reset it.
bool LApplyCreditNoteDialog::EditAllocation(int row, const char* text) {
    if (checking) return false;
    checking = true;
    char id[260];
    GetListViewItemText(kApplyInvoiceListId, row, 0, id);
    LAllocationNode* node = nullptr;
    for (LAllocationNode* n : allocations.nodes)
        if (strcmp(n->invoiceId, id) == 0) node = n;
    LTypedValue typed;
    char message[260];
    bool reads = TypedFieldRead(business.currencyFormat, kCreditAmountRule, text, typed, message);
    int64_t c = typed.amount;
    const char* refusal = nullptr;
    const char* caption = nullptr;
    if (!node) {
        checking = false;
        return false;
    }
    // The note's own earlier share is added back, because the new amount replaces it. With a total
    // of 10000, 7000 paid and 2000 of that from this note, the room is 5000.
    int64_t room = node->total - node->paid + (node->stored > 0 ? node->stored : 0);
    // The unreadable case must come first, since the tests after it rely on the amount.
    if (!reads) {
        refusal = message, caption = "金額が正しくありません";
    } else if (c > 0 && GetCheck(kApplyShowPaidId) && room <= 0) {
        refusal = "入金済みの請求書に入金処理を行うことはできません。", caption = "入金処理エラー";
    } else if (c < 0) {
        refusal = "マイナスの金額での入金処理はできません。", caption = "金額が正しくありません";
    } else if (node->total < c) {
        // Tests this row alone: with 6000 typed and 2000 stored here, up to 8000 is accepted. The
        // sum over all rows is left to the cap in LimitAndShow.
        refusal = "請求金額より大きい金額で入金処理を行うことはできません。", caption = "入金金額が大きすぎます";
    } else if (AmountTyped() + (node->stored > 0 ? node->stored : 0) < c) {
        refusal = "実勢の入金額より大きい金額で入金処理を行うことはできません。", caption = "入金金額が大きすぎます";
    }
    if (refusal) {
        LMessageBoxOK(GetViewHandle(), refusal, caption);
        LimitAndShow();
        checking = false;
        return false;
    }
    // An edit goes through the list's own function and not straight into the node as a proposal
    // does, because edits affect the order in which rows are capped.
    AllocationListSetAmount(allocations, node->invoiceId, c);
    LimitAndShow();
    checking = false;
    return true;
}

// Editing needs a chosen note, not the prompt. Picking depends on the pickCreditNote hook, which
// may be unset.
void LApplyCreditNoteDialog::UpdateControls() {
    EnableControl(kApplyEditNoteId, GetPullDownSelection(kApplyNoteChoiceId) > 0);
    EnableControl(kApplyPickNoteId, CreditNoteWindowSeams().pickCreditNote != nullptr);
}

void LApplyCreditNoteDialog::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kApplyNoteChosenCommand: {
        // The old rows and texts are cleared first, so nothing of the previous note remains if the
        // new one cannot be opened.
        DeleteAllListViewRows(kApplyInvoiceListId);
        SetControlText(kApplyCustomerId, "");
        SetControlText(kApplyAmountId, "");
        int chosen = GetPullDownSelection(kApplyNoteChoiceId);
        if (chosen > 0 && size_t(chosen) < noteIds.size()) {
            // The id is copied out of noteIds, so the pointer handed on does not depend on that
            // vector.
            std::string id = noteIds[size_t(chosen)];
            ChooseCreditNote(id.c_str(), true);
        } else {
            // Going back to the prompt also forgets the note, and both OnOK and the edit button
            // test for that.
            creditNoteId[0] = 0;
            SetControlText(kApplyRemainingId, "");
        }
        UpdateControls();
        return;
    }
    case kApplyPickNoteId: {
        char picked[260] = "";
        auto pick = CreditNoteWindowSeams().pickCreditNote;
        bool got = pick && pick(GetViewHandle(), business, false, "", picked) && picked[0];
        // The pull-down is filled again even if nothing was picked, as the picker may have changed
        // which notes have credit left. If the current note is no longer offered, its rows are
        // removed.
        FillNoteChoice();
        if (got) ChooseCreditNote(picked, true);
        else if (!creditNoteId[0] || std::find(noteIds.begin(), noteIds.end(), creditNoteId) == noteIds.end())
            DeleteAllListViewRows(kApplyInvoiceListId);
        UpdateControls();
        return;
    }
    case kApplyEditNoteId:
        if (GetPullDownSelection(kApplyNoteChoiceId) > 0 && creditNoteId[0]) {
            OpenCreditNoteWindow(GetViewHandle(), business, creditNoteId, "", true, false);
            // The note may have a new total or customer after editing, so everything is loaded
            // again. Spread is off, so the user sees what is stored rather than new proposals,
            // except when the dialog was opened for one invoice.
            ChooseCreditNote(creditNoteId, false);
        }
        return;
    case kApplyShowPaidId:
        // Only the view changes here. The setting itself is stored in OnOK.
        LimitAndShow();
        return;
    case kApplyAmountLeftCommand: {
        // An amount that does not read is refused at the field and stays as typed.
        LTypedValue value;
        if (m_typed.Leave(kApplyAmountId, kCreditAmountRule, value) != LTypedLeft::kRead) return;
        char text[260];
        business.currencyFormat.FormatAmount(value.amount, text, "", false);
        m_typed.Show(kApplyAmountId, text);
        return;
    }
    default:
        LDialog::OnCommand(id, extraDetail);
    }
}

// Checks the choice, the amount and the allocations before writing anything, and returns false to
// keep the dialog open.
bool LApplyCreditNoteDialog::OnOK() {
    if (GetPullDownSelection(kApplyNoteChoiceId) <= 0 || !creditNoteId[0]) {
        ShowBubbleTip(kApplyNoteChoiceId, "適用する貸方票を選択してください。");
        return false;
    }
    LTypedValue amount;
    if (!m_typed.Take(kApplyAmountId, kCreditAmountRule, amount)) return false;
    // open adds up the unpaid parts and leaves overpaid invoices out, so they cannot offset
    // others. added is the net change against what was stored, and a reduced row counts as
    // negative.
    int64_t open = 0, added = 0;
    for (LAllocationNode* node : allocations.nodes) {
        if (node->total > node->paid) open += node->total - node->paid;
        added += node->allocated - node->stored;
    }
    // If the credit could settle every open invoice, it has to do so. With 8000 open, 10000 typed
    // and 6000 added, OK is refused. With 7000 typed this test does not apply and any split
    // passes.
    if (AmountTyped() >= open && added < open) {
        ShowBubbleTip(kApplyInvoiceListId, "未回収売掛金は、未回収または一部回収済みの請求書に対して入金されます。");
        return false;
    }
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    bool showPaid = GetCheck(kApplyShowPaidId);
    // Stored once the checks have passed, and read back by ChooseCreditNote the next time a note
    // is loaded.
    misc.UpdateRecordWith("CreditNote", [&](LRecord& settings) {
        settings.SetString("ShowPaidInvoices", showPaid ? "1" : "0");
        return true;
    });
    if (business.creditNotes->RecordExists(creditNoteId)) Apply();
    return true;
}

// Writes the changed rows to the note, then updates what depends on them. Customer, date and total
// are copied out first, because the note is released before the longer steps begin.
void LApplyCreditNoteDialog::Apply() {
    LRecord note;
    if (!business.creditNotes->OpenRecord(note, creditNoteId)) return;
    // The balance was lowered by the whole total at recording; applications only say
    // where the credit went, so the balance is not touched here.
    for (LAllocationNode* node : allocations.nodes) {
        if (node->allocated == node->stored) continue;
        // An amount of zero or less takes the application back. Otherwise the whole new amount is
        // passed, not the difference: a row raised from 2000 to 5000 passes 5000.
        if (node->allocated <= 0) CreditNoteUnapplyInvoice(note, node->invoiceId, business);
        else CreditNoteApplyToInvoice(note, node->invoiceId, node->allocated, business);
    }
    char customer[260], date[260];
    note.GetString("Customer", "", customer);
    note.GetString("Date", "", date);
    int64_t total = note.GetInt64("Total", 0);
    note.Reset();
    // Must follow the writes above, so that the recalculation works from the new applications. The
    // lambda holds customer by reference, so that buffer has to stay in scope while the task runs.
    RunWithTotalsProgress(GetViewHandle(), [&](LTaskMonitor& monitor) {
        return CustomerRecalculateOldestDue(monitor, business, customer) ? 1 : 0;
    });
    bool corbelle = GetCheck(kApplyCorbelleId);
    // The box is remembered for the next time the dialog opens, where OnInit reads it.
    LSettingsSetUserString("Corbelle", "UpdateAccounts", corbelle ? "1" : "0");
    if (corbelle) {
        CorbelleTask task(date, total, business.currencyFormat.currencyDecimals);
        task.Execute(GetViewHandle());
    }
}

// Either id may be null. A note is loaded at once, an invoice alone starts the search for a note
// of the same customer, and with both the proposal goes to that invoice only.
bool ShowAssignCreditNoteDialog(LViewHandle parent, LProfile& business, const char* creditNoteId,
                                const char* invoiceId) {
    LApplyCreditNoteDialog dialog(business, creditNoteId, invoiceId);
    LDialogGenData description;
    description.Init("貸方票を割り当て", 680, 517, ApplyLayout, false);
    return dialog.DoModal(parent, description);
}
