/*
 * Shows credit notes with their amounts and remainders, and runs the commands on the selected
 * ones. The same window serves as the plain list and as a picker, chosen by constructor flags that
 * select the kind table, toolbar and filters. Rows are filled from the record tables;
 * SelectedState later reads the amounts back from the cells to decide what can be applied or taken
 * back. Print, preview, e-mail and fax go through the function pointers of CreditNoteWindowSeams,
 * where a null one disables its command. Commands that change notes refill the list afterwards.
 */
#include "app/lists/LCreditNoteListWindow.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/editors/LApplyCreditNoteDialog.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/lists/DocumentListOutput.h"
#include "app/records/BusinessFormat.h"
#include "app/records/CreditNoteApplications.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/CreditNotes.h"
#include "app/records/DamagedListMark.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LProfile.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystemFolders.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LCreditNoteListWindow;

// Shared by the two toolbars below so that they cannot drift apart; it is undefined again right
// after them.
#define CREDIT_NOTE_TOOLS                                                                                          \
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい貸方票を追加"},                                \
        {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した貸方票を削除"},                       \
        {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "この貸方票を編集"},                             \
        {kToolBarItemPlain, W::kCommandApply, 389, "適用する", "適用する", "選択した貸方票を請求書に適用する"},    \
        {kToolBarItemPlain, W::kCommandUnapply, 358, "取り消し", "取り消し",                                       \
         "選択した貸方票の請求書への割り当てを取り消す。"},                                                        \
        {kToolBarItemSeparator, 0, 0, "", "", ""},                                                                  \
        {kToolBarItemPlain, W::kCommandPreview, 353, "プレビュー", "プレビュー", "選択した貸方票の印刷プレビュー"}, \
        {kToolBarItemPlain, W::kCommandPrint, 352, "印刷", "印刷", "選択した貸方票を印刷"},                        \
        {kToolBarItemPlain, W::kCommandEmail, 351, "電子メール", "電子メール", "選択した貸方票を電子メール送信"},  \
        {kToolBarItemPlain, W::kCommandFax, 354, "Fax", "Fax", "選択した貸方票をFaxで送信"},                       \
        {kToolBarItemPlain, W::kCommandSavePdf, 303, "保存", "保存", "貸方票をPDFファイルで保存"}

const LToolBarItem kListTools[] = {CREDIT_NOTE_TOOLS};
// The picker of the apply dialog keeps the list's toolbar, with the pick first.
const LToolBarItem kPickerTools[] = {{kToolBarItemPlain, W::kCommandPick, 377, "選択", "選択", "この貸方票を選択"},
                                     CREDIT_NOTE_TOOLS};
#undef CREDIT_NOTE_TOOLS
const LToolBarItem kSelectTools[] = {
    {kToolBarItemPlain, W::kCommandPick, 377, "選択", "選択", "この貸方票を選択"},
};
// Also used by the picker that keeps the full toolbar. Return sends kCommandPick, which has no
// case in OnCommand here and so reaches the base class; Option-Return edits.
const LKeyToCommandMap kListKeys[] = {
    {LKey(kKeyCommand | 'E', 0), W::kCommandEmail},     {LKey(kKeyCommand | 'N', 0), W::kCommandNew},
    {LKey(kKeyCommand | 'P', 0), W::kCommandPrint},     {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit},
    {LKey(kKeyCommand | kKeyDelete, 0), W::kCommandDelete}, {LKey(kKeyReturn, 0), W::kCommandPick},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFind},      {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},
};
const LKeyToCommandMap kSelectKeys[] = {
    {LKey(kKeyReturn, 0), W::kCommandPick},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFind},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},
};
// The order is a contract: the index lists and column constants below, the idColumn of 1 and the
// texts array in AddRowsFromTable all count on it. The entry with the null title ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 13, 0, false},      {"貸方票", 10, 0, false}, {"請求書", 8, 0, false}, {"取引先", 14, 0, true},
    {"営業担当者", 10, 0, true}, {"金額", 12, 1, false},   {"残金", 12, 1, false},  {nullptr, -1, 4, false},
};
// Column indexes, ended by -1.
const int kNumericColumns[] = {0, 1, 2, 5, 6, -1};
const int kSearchColumns[] = {0, 1, 2, 3, 4, -1};
// The position is the type index: 0 recorded, 1 drafts, 2 both. PickCreditNote passes 0 or 1 by
// these positions.
const char* const kKindTitles[] = {"記録済み", "下書き", "全て", nullptr};
constexpr int kAmountColumn = 5;
constexpr int kRemainderColumn = 6;

// Both variants describe the same list and differ only in the toolbar and keys used for selecting:
// selectOnly leaves the pick button and the pick and find keys, the other keeps every list
// command.
LDocumentListKindTable CreditNoteKind(bool selectOnly) {
    return {
        "CreditNote", kWebListCreditNotes, "貸方票", W::kListId, kColumns, kNumericColumns, kSearchColumns,
        /*idColumn*/ 1, kAmountColumn,
        {"貸方票を検索", "貸方票が見つかりませんでした", "「%s」に一致する情報は見つかりませんでした。",
         "「%s」に一致する貸方票は見つかりませんでした。"},
        "%d通の貸方票。合計金額：%s", "%d通の貸方票を選択しました。合計%s", "貸方票を選択してください",
        "表示する書類：", kKindTitles, "CreditNotes", "CreditNotesDrafts",
        kListTools, std::size(kListTools),
        selectOnly ? kSelectTools : kPickerTools, selectOnly ? std::size(kSelectTools) : std::size(kPickerTools),
        kListKeys, std::size(kListKeys), selectOnly ? kSelectKeys : kListKeys,
        selectOnly ? std::size(kSelectKeys) : std::size(kListKeys),
        "creditnoteslist", "creditnoteslist",
        /*customerPullDown*/ true, /*newestFirst*/ false,
    };
}
const LDocumentListKindTable kListKind = CreditNoteKind(false);
const LDocumentListKindTable kSelectOnlyKind = CreditNoteKind(true);

// Null customer or excluded id becomes an empty string.
LDocumentListMode MakeMode(bool selectMode, int typeIndex, bool locked, const char* customer, const char* excluded) {
    LDocumentListMode mode;
    mode.selectMode = selectMode;
    mode.defaultTypeIndex = typeIndex;
    mode.typeFilterLocked = locked;
    mode.customerFilter = customer ? customer : "";
    mode.excludeId = excluded ? excluded : "";
    return mode;
}

// A business without a table of drafts has no draft numbers, so a null table answers false.
bool IsDraftNumber(LProfile& profile, const char* id) {
    return profile.draftCreditNotes && profile.draftCreditNotes->RecordExists(id);
}

}  // namespace

// selectOnly implies select mode, whatever selectMode says. The customer is kept twice: in the
// mode as the base's filter, and in fixedCustomer for locking the pull-down and for filling in new
// notes.
LCreditNoteListWindow::LCreditNoteListWindow(LProfile& profile, bool selectMode, int defaultTypeIndex,
                                             bool typeFilterLocked, bool unapplied, bool selectOnly,
                                             const char* customer, const char* excludedId)
    : LDocumentListWindow(profile, selectOnly ? kSelectOnlyKind : kListKind,
                          MakeMode(selectMode || selectOnly, defaultTypeIndex, typeFilterLocked, customer, excludedId)),
      onlyUnapplied(unapplied),
      selectOnlyToolbar(selectOnly),
      fixedCustomer(customer ? customer : "") {}

void LCreditNoteListWindow::OnInit() {
    LDocumentListWindow::OnInit();
    // The kind stays as the opener fixed it; 1 and 2 of the base mean drafts and both,
    // which is what the locked pull-down shows too.
    if (!fixedCustomer.empty()) {
        // A customer that is not in the pull-down falls back to item 0. The control is locked all
        // the same, and UpdateKindControls keeps it locked on later updates.
        int item = FindPullDownItem(kSearchInput, fixedCustomer.c_str());
        SelectPullDownItem(kSearchInput, item > 0 ? item : 0);
        EnableControl(kSearchInput, false);
    }
}

// Adds a row for each note of one table that passes the filters. The remainder is worked out here
// from the total and the applied amounts. A damaged note is still listed in the ordinary list,
// with an empty remainder.
void LCreditNoteListWindow::AddRowsFromTable(const char* tableName, bool) {
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, tableName);
    LRecord note;
    LRecordEnumerator* walk = table.EnumerateRecords(note);
    char date[260], customer[260], person[260], amount[260], rest[260];
    LStringLongTemplate<char> ids;
    for (; walk && note.IsBound(); walk->Next(note)) {
        if (!PassesFilter(note)) continue;
        int64_t total = 0;
        bool damaged = ListedDocumentTotal(profile, note, "", amount, total);
        // Read without storing: a list never rewrites the notes it shows.
        int64_t applied = damaged ? 0 : CreditNoteSumAppliedAmounts(note, profile);
        // Leaves only notes that still have something to apply. With a total of 10000, 4000
        // applied keeps the note with a remainder of 6000, while 10000 applied drops it. Damaged
        // notes go too, since their remainder is unknown, and so does a note with total 0 and
        // nothing applied.
        if (onlyUnapplied && (damaged || applied >= total)) continue;
        note.GetString("Date", "", date);
        note.GetString("Customer", "", customer);
        note.GetString("SalesPerson", "", person);
        ids.Empty();
        CreditNoteShownInvoices(note, ids, profile);
        // strncat writes its terminator beyond the given count, hence the extra 1 taken off the
        // free room.
        strncat(amount, " ", sizeof amount - strlen(amount) - 1);
        // Cleared for each row, or a damaged note would show the remainder of the row before it.
        rest[0] = 0;
        if (!damaged) {
            profile.currencyFormat.FormatAmount(total - applied, rest, "", false);
            strncat(rest, " ", sizeof rest - strlen(rest) - 1);
        }
        // In the order of kColumns. GetText can be null when no invoice was added, and the cell
        // then gets an empty string.
        const char* texts[] = {date, note.GetId(), ids.GetText() ? ids.GetText() : "", customer, person, amount, rest};
        AddDocumentRow(texts, int(std::size(texts)), total);
    }
    note.Reset();
    // The enumerator is owned here and must be released; it is null when there was nothing to
    // walk.
    if (walk) walk->DeleteThis();
}

// Tells whether the single selected note has money left and whether some of it is used. Both
// answers are false unless exactly one row is selected. It works from the displayed cells, so it
// is only as fresh as the last FillList and depends on the two column constants.
void LCreditNoteListWindow::SelectedState(bool& hasRemainder, bool& partlyApplied) const {
    hasRemainder = partlyApplied = false;
    if (SelectedCount() != 1) return;
    int row = GetListViewFirstSelectedRow(kind.listId);
    char amountText[260], restText[260];
    GetListViewItemText(kind.listId, row, kAmountColumn, amountText);
    GetListViewItemText(kind.listId, row, kRemainderColumn, restText);
    int count = 0;
    int64_t amount = ParseMoney(profile.currencyFormat, amountText, count);
    int64_t rest = ParseMoney(profile.currencyFormat, restText, count);
    // For an amount of 10000, a remainder of 6000 sets both flags, 10000 sets only hasRemainder
    // and 0 sets only partlyApplied. A fully used note therefore also counts as partly applied,
    // which is what lets it be taken back.
    hasRemainder = rest > 0;
    partlyApplied = rest < amount;
}

// Enables each command from the number of selected rows, the state of a single note and the output
// functions that are present.
void LCreditNoteListWindow::UpdateKindControls(int selected) {
    bool remainder = false, partly = false;
    SelectedState(remainder, partly);
    const LCreditNoteWindowSeams& seams = CreditNoteWindowSeams();
    bool picking = mode.selectMode || selectOnlyToolbar;
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandEdit, selected == 1);
    // Applying is blocked while picking, because the window may itself have been opened from the
    // apply dialog; taking back an assignment is not blocked.
    EnableItem(kCommandApply, selected == 1 && remainder && !picking);
    EnableItem(kCommandUnapply, selected == 1 && partly);
    EnableItem(kCommandPrint, selected > 0 && seams.print);
    EnableItem(kCommandEmail, selected > 0 && seams.email);
    EnableItem(kCommandFax, selected > 0 && seams.fax);
    // One note needs the function that saves a single file; several need both the folder chooser
    // and the function that saves into a folder.
    EnableItem(kCommandSavePdf, selected > 0 && (selected == 1 ? seams.savePdf != nullptr
                                                                : seams.chooseFolder && seams.savePdfToFolder));
    EnableItem(kCommandPreview, selected == 1 && seams.preview);
    EnableItem(kCommandPick, picking && selected == 1);
    EnableControl(kSearchInput, fixedCustomer.empty());
}

// Builds the menu in up to three parts: pick or edit commands, the two find commands, and the
// outputs. A picker gets no edit commands and no outputs, and an empty selection offers only a new
// note and the find commands.
void LCreditNoteListWindow::ShowMenu() {
    int selected = SelectedCount();
    bool rows = GetListViewRowCount(kind.listId) > 0;
    std::vector<LListMenuEntry> entries;
    if (mode.selectMode || selectOnlyToolbar) {
        entries = {{kCommandPick, "貸方票を選択", selected == 1}, {0, nullptr, true}};
    } else if (selected == 0) {
        entries = {{kCommandNew, "新規貸方票", true}, {0, nullptr, true}};
    } else {
        entries = {{kCommandNew, "新規貸方票", true},
                   {kCommandDelete, "貸方票を削除", true},
                   {kCommandEdit, "貸方票を編集", selected == 1},
                   {0, nullptr, true}};
    }
    entries.push_back({kCommandFind, "貸方票を検索", rows});
    // Finding the next match needs rows and a search text entered earlier.
    entries.push_back({kCommandFindNext, "次の貸方票を検索", rows && findText[0]});
    if (!mode.selectMode && !selectOnlyToolbar && selected > 0) {
        const LCreditNoteWindowSeams& seams = CreditNoteWindowSeams();
        entries.push_back({0, nullptr, true});
        entries.push_back({kCommandPrint, "貸方票を印刷", seams.print != nullptr});
        entries.push_back({kCommandPreview, "印刷プレビュー", selected == 1 && seams.preview});
        entries.push_back({kCommandEmail, "貸方票をメールで送信", seams.email != nullptr});
        entries.push_back({kCommandFax, "貸方票をFaxで送信", seams.fax != nullptr});
        entries.push_back({kCommandSavePdf, "PDFで保存", seams.savePdf != nullptr});
    }
    ShowContextMenu(entries.data(), entries.size());
}

// Handles the credit note commands and hands every other id to the base class, including find and
// pick.
void LCreditNoteListWindow::OnCommand(int id, int extraDetail) {
    char number[260];
    const LCreditNoteWindowSeams& seams = CreditNoteWindowSeams();
    switch (id) {
    case kCommandNew:
        NewCreditNote();
        return;
    case kCommandEdit:
        EditSelected();
        return;
    case kCommandApply:
        ApplySelected();
        return;
    case kCommandUnapply:
        UnapplySelected();
        return;
    case kCommandPrint:
        PrintSelected();
        return;
    case kCommandEmail:
    case kCommandFax: {
        std::vector<std::string> ids = SelectedIds();
        if (ids.empty() || ids.front().empty()) return;
        // Both functions share one signature, so a single call serves e-mail and fax; a null one
        // makes the command do nothing.
        auto send = id == kCommandEmail ? seams.email : seams.fax;
        if (send) send(*this, profile, ids.front().c_str());
        return;
    }
    case kCommandPreview:
        // OneSelected comes first because it fills number, which the preview then uses.
        if (OneSelected(kind.idColumn, number) && seams.preview) seams.preview(GetViewHandle(), profile, number);
        return;
    case kCommandSavePdf:
        SavePdfSelected();
        return;
    default:
        LDocumentListWindow::OnCommand(id, extraDetail);
    }
}

// A new note starts with the fixed customer when there is one. The list is filled again only if
// the editor returns true.
void LCreditNoteListWindow::NewCreditNote() {
    if (OpenCreditNoteWindow(GetViewHandle(), profile, "", fixedCustomer.c_str(), mode.selectMode, false)) FillList();
}

void LCreditNoteListWindow::EditSelected() {
    char number[260];
    if (!OneSelected(kind.idColumn, number)) return;
    if (OpenCreditNoteWindow(GetViewHandle(), profile, number, "", false, false)) FillList();
}

// Deletes the selected notes after one confirmation for all of them, then reports those that
// remain.
void LCreditNoteListWindow::DeleteCreditNotes() {
    std::vector<std::string> ids = SelectedIds();
    if (ids.empty()) return;
    char detail[260];
    if (ids.size() == 1) snprintf(detail, sizeof detail, "選択した貸方票を削除します。よろしいですか？");
    else snprintf(detail, sizeof detail, "選択した%d通の貸方票を削除します。よろしいですか？", int(ids.size()));
    if (!LMessageBoxYesNo(GetViewHandle(), detail, "貸方票を削除", "削除", "キャンセル")) return;
    std::vector<std::string> left;
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        CreditNoteDelete(profile, id.c_str());
        // Success is judged by looking the number up again among recorded notes and drafts, not by
        // a result of the delete. If one of three numbers is still found, left holds just that one
        // and the other two count as deleted.
        if (profile.creditNotes->RecordExists(id.c_str()) || IsDraftNumber(profile, id.c_str())) left.push_back(id);
    }
    ReportNotDeleted(left, "貸方票を削除できませんでした");
    // Runs even when some notes could not be deleted, since others may be gone.
    FillList();
}

// Opens the assign dialog for one recorded note with money left. The select mode check repeats the
// one for the toolbar, so the command is refused however it arrives.
void LCreditNoteListWindow::ApplySelected() {
    char number[260];
    if (mode.selectMode || selectOnlyToolbar || !OneSelected(kind.idColumn, number)) return;
    // Must precede the lookup below, which searches only the recorded notes; a draft would
    // otherwise end without any message.
    if (IsDraftNumber(profile, number)) {
        LMessageBoxOK(GetViewHandle(), "下書きの貸方票を請求書に適用することはできません。記録済みの貸方票をお使いください。",
                      "貸方票を割り当てられません");
        return;
    }
    LRecord note;
    if (!profile.creditNotes->OpenRecord(note, number)) return;
    // The applied amounts are summed on a copy, which leaves the opened record untouched by the
    // calculation.
    LRecord copy;
    copy.CopyValuesFrom(note);
    // A Total of 10000 with 10000 applied gives false and ends in the message; 9999 applied would
    // still open the dialog.
    bool left = CreditNoteSumAppliedAmounts(copy, profile) < note.GetInt64("Total", 0);
    // Released before any message or dialog opens; the dialog is given the number, not this
    // record.
    note.Reset();
    if (!left) {
        LMessageBoxOK(GetViewHandle(),
                      "この貸方票は既に全て割り当て済みです。別の貸方票を選択するか、この貸方票の割り当てを取り消してから"
                      "次の作業に進んでください。",
                      "貸方票を割り当てられません");
        return;
    }
    ShowAssignCreditNoteDialog(GetViewHandle(), profile, number, "");
    FillList();
}

// The state is checked again here, not taken from the button. A note qualifies if its remainder is
// below its amount, and its number must be among the recorded notes and not among the drafts.
void LCreditNoteListWindow::UnapplySelected() {
    bool remainder = false, partly = false;
    SelectedState(remainder, partly);
    char number[260];
    if (!partly || !OneSelected(kind.idColumn, number) || IsDraftNumber(profile, number) ||
        !profile.creditNotes->RecordExists(number))
        return;
    if (!LMessageBoxYesNo(GetViewHandle(), "選択した貸方票の割り当てを取り消します。よろしいですか？ ", "貸方票の取り消し",
                          "取り消し", "キャンセル"))
        return;
    LRecord note;
    if (profile.creditNotes->OpenRecord(note, number)) CreditNoteUpdateAppliedInvoices(note, profile);
    note.Reset();
    FillList();
}

// Prints the selected notes one after another in selection order. An empty id ends the run,
// whereas DeleteCreditNotes skips it and goes on.
void LCreditNoteListWindow::PrintSelected() {
    auto print = CreditNoteWindowSeams().print;
    if (!print) return;
    for (const std::string& id : SelectedIds()) {
        if (id.empty()) break;
        print(*this, profile, id.c_str());
    }
}

// The shared list output handles any number of ids; only the credit note table is chosen here.
void LCreditNoteListWindow::SavePdfSelected() {
    ListSaveDocumentsPdf(*this, profile, SelectedIds(), kCreditNoteListOutput);
}

// Opens the ordinary list: recorded notes first, the type filter free to change, no customer or
// exclusion. It returns when the modal window closes.
void RunCreditNoteList(LWindow& owner, LProfile& profile, const char* windowKey, int width, int height, int minWidth,
                       int minHeight) {
    LCreditNoteListWindow window(profile, false, 0, false, false, false, nullptr, "");
    window.CreateAndRunModal(owner.GetViewHandle(), windowKey, width, height, minWidth, minHeight);
}

// Lets the user pick one note and copies its number to id260, which must hold 260 bytes. Closing
// without a pick returns false and leaves id260 untouched. The type filter is locked either way.
bool PickCreditNote(LViewHandle owner, LProfile& profile, bool draftsOnly, const char* excludedId, char* id260) {
    // For drafts this means type 1 with the reduced pick toolbar and no check of the remainder.
    // Otherwise it is type 0 with the full toolbar, showing only notes that still have something
    // to apply.
    LCreditNoteListWindow window(profile, true, draftsOnly ? 1 : 0, true, !draftsOnly, draftsOnly, nullptr,
                                 excludedId ? excludedId : "");
    window.CreateAndRunModal(owner, "CreditNoteList", 148, 30, 148, 15);
    if (!window.selectedCreditNoteId[0]) return false;
    LTextCopyUtf8(id260, window.selectedCreditNoteId, 260);
    return true;
}
