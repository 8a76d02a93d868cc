/*
 * Collects the choices for customer statements in two modal dialogs and saves a statement as a
 * PDF. Each dialog writes its answers through pointers the caller supplies, so those variables
 * must outlive Run and count only when it returns true. Both start from the same default period,
 * taken from a replaceable clock. The PDF path goes through a replaceable save panel, then a lock
 * check, then the writer.
 */
#include "app/editors/StatementDialogs.h"


#include <cstdio>
#include <ctime>

#include "app/output/DocumentOutput.h"
#include "app/records/LProfile.h"
#include "app/render/PaperGeometry.h"
#include "app/render/StatementRef.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystemFolders.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// While this is null, the system time is used.
LStatementClock g_clock = nullptr;
constexpr const char* kEndBeforeStart = "終了日は開始日以降でなければなりません。";
// Sent by the customer list when a row's check changes. It shares OnCommand's switch with the
// control ids, so it must differ from all of them.
constexpr int kRowCheckedCommand = 1000;
constexpr int kDateOnly = 0;

void Buttons(LWindow* w, int x, int y) {
    w->CreateHelpButton(x + 18, y);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "OK", x + 362, y, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

}  // namespace

void StatementDialogsSetClock(LStatementClock clock) { g_clock = clock; }

void StatementDefaultPeriod(int64_t& start, int64_t& end) {
    time_t now = g_clock ? g_clock() : time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    time_t first = 0, last = 0;
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. On 15 March 2024 the fields
    // are 124 and 2, giving 1 March 00:00:00 to 15 March 23:59:59.
    LDateTimeFromFields(first, local.tm_year + 1900, local.tm_mon + 1, 1, 0, 0, 0);
    LDateTimeFromFields(last, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 23, 59, 59);
    start = first;
    end = last;
}

void StatementPeriodDialogLayout(LWindow* w, int x, int y, int withButtons) {
    LStaticTextStyle label;
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(103, "自動的に今月または最も古い未払い日を選択", x + 18, y + 14, 444, 21);
    w->CreateRadioButton(104, "期間を指定", x + 18, y + 40, 444, 21);
    w->CreateStaticTextAtRect(107, "開始日：", label, x + 42, y + 78, 221, 21);
    w->CreateDateTimePickerAtRect(106, x + 264, y + 76, 198, kDateOnly);
    w->CreateStaticTextAtRect(109, "終了日：", label, x + 42, y + 110, 221, 21);
    w->CreateDateTimePickerAtRect(108, x + 264, y + 108, 198, kDateOnly);
    w->CreateSeparator(9501, x + 18, y + 140, 444);
    if (withButtons) Buttons(w, x, y + 156);
}

bool LStatementPeriodDialog::Run(LViewHandle parent) {
    LDialogGenData description;
    description.Init("明細書期間", 480, 193, StatementPeriodDialogLayout, false);
    return DoModal(parent, description);
}

void LStatementPeriodDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "statementdialog"); }

void LStatementPeriodDialog::OnInit() {
    // The automatic choice is preset, yet the pickers are filled too, so that switching to a given
    // period starts from usable dates.
    SetCheck(103, 1);
    int64_t start = 0, end = 0;
    StatementDefaultPeriod(start, end);
    SetDateTime(106, start);
    SetDateTime(108, end);
}

void LStatementPeriodDialog::UpdateControls() {
    if (!IsAlive()) return;
    bool given = !GetCheck(103);
    // Covers both pickers and their labels, which relies on the ids 106 to 109 being consecutive.
    for (int id = 106; id <= 109; id++) EnableControl(id, given);
}

void LStatementPeriodDialog::OnCommand(int id, int extraDetail) {
    if (id == 103 || id == 104) {
        UpdateControls();
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

bool LStatementPeriodDialog::OnOK() {
    // The automatic choice leaves *periodStart and *periodEnd untouched; the caller may read them
    // only when *periodGiven is 1.
    if (GetCheck(103)) {
        *periodGiven = 0;
        return true;
    }
    *periodGiven = 1;
    int64_t start = GetDateTime(106), end = GetDateTime(108);
    // Equal values pass. On a refusal *periodGiven is already 1, but the two dates have not been
    // written.
    if (start > end) {
        ShowBubbleTip(108, kEndBeforeStart);
        return false;
    }
    *periodStart = start;
    *periodEnd = end;
    return true;
}

void CustomerStatementsDialogLayout(LWindow* w, int x, int y, int withButtons) {
    LStaticTextStyle label;
    w->CreateGroupBoxAtRect(102, "取引先フィルタ", x + 18, y + 14, 444, 270);
    w->CreateCheckBox(103, "全てをチェック", x + 30, y + 40, 418, 21);
    LListFlags flags;
    w->CreateListViewAtRect(104, flags, x + 30, y + 66, 418, 204);
    w->CreateCheckBox(105, "日付順に並べ替え", x + 18, y + 294, 444, 21);
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(108, "降順", x + 42, y + 320, 420, 21);
    w->CreateRadioButton(109, "昇順", x + 42, y + 346, 420, 21);
    w->CreateGroupBoxAtRect(110, "期間を選択", x + 18, y + 382, 444, 156);
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(112, "自動的に今月または最も古い支払い期日を使用", x + 30, y + 408, 418, 21);
    w->CreateRadioButton(113, "明細書期間を入力する", x + 30, y + 434, 418, 21);
    w->CreateStaticTextAtRect(116, "開始日：", label, x + 54, y + 472, 209, 21);
    w->CreateDateTimePickerAtRect(115, x + 264, y + 470, 184, kDateOnly);
    w->CreateStaticTextAtRect(118, "終了日：", label, x + 54, y + 504, 209, 21);
    w->CreateDateTimePickerAtRect(117, x + 264, y + 502, 184, kDateOnly);
    // A group of its own keeps the output choice independent of the period and sort direction
    // above.
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(120, "印刷", x + 18, y + 548, 136, 21);
    w->CreateRadioButton(121, "印刷プレビュー", x + 162, y + 548, 136, 21);
    w->CreateRadioButton(122, "電子メール", x + 306, y + 548, 156, 21);
    w->CreateRadioButton(123, "Fax", x + 18, y + 574, 136, 21);
    w->CreateRadioButton(124, "PDFで保存", x + 162, y + 574, 300, 21);
    if (withButtons) Buttons(w, x, y + 610);
}

bool LCustomerStatementsDialog::Run(LViewHandle parent) {
    LDialogGenData description;
    description.Init("取引先別明細書", 480, 647, CustomerStatementsDialogLayout, false);
    return DoModal(parent, description);
}

void LCustomerStatementsDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "customerstatementsdialog"); }

void LCustomerStatementsDialog::OnInit() {
    // The entry with a null title ends the column table.
    static const LVColDynamicGlobal columns[] = {{"取引先", 14, 0, true}, {nullptr, -1, 4, false}};
    ListSetColumns(104, columns);
    sorter.AttachAndSort(this, 104, "CustomerFilterListSortSettings");
    SetListViewCheckboxes(104);
    SetListViewCheckCommand(104, kRowCheckedCommand);
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    // The loop ends when customer is no longer bound to a record, so a null walk is expected only
    // with an unbound customer. The enumerator is released through DeleteThis.
    while (customer.IsBound()) {
        // The row's text is the customer's id itself, which OnOK reads back from column 0.
        AddListViewRow(104, customer.GetId(), -1, 0);
        walk->Next(customer);
    }
    if (walk) walk->DeleteThis();
    sorter.SortByColumnAscending(0, true);
    for (int row = 0, rows = GetListViewRowCount(104); row < rows; row++) SetListViewRowChecked(104, row, true);
    // Set after the rows, because a row's check command clears this box when it is on.
    SetCheck(103, 1);
    SetCheck(105, 1);
    SetCheck(109, 1);
    SetCheck(112, 1);
    SetCheck(121, 1);
    int64_t start = 0, end = 0;
    StatementDefaultPeriod(start, end);
    SetDateTime(115, start);
    SetDateTime(117, end);
    ArrangeAtOpening();
}

void LCustomerStatementsDialog::UpdateControls() {
    if (!IsAlive()) return;
    // The sort direction matters only when sorting by date.
    bool byDate = GetCheck(105);
    EnableControl(108, byDate);
    EnableControl(109, byDate);
    bool given = GetCheck(113);
    for (int id = 115; id <= 118; id++) EnableControl(id, given);
}

void LCustomerStatementsDialog::OnCommand(int id, int extraDetail) {
    switch (id) {
    case 103: {
        bool all = GetCheck(103);
        for (int row = 0, rows = GetListViewRowCount(104); row < rows; row++) SetListViewRowChecked(104, row, all);
        // Puts the box back to the user's choice, in case a row's check command cleared it during
        // the loop.
        SetCheck(103, all);
        return;
    }
    case kRowCheckedCommand:
        // A single changed row means "all" may no longer hold. Checking every row by hand does not
        // turn the box on again.
        if (GetCheck(103)) SetCheck(103, 0);
        return;
    case 105:
    case 112:
    case 113:
        UpdateControls();
        return;
    default:
        LDialog::OnCommand(id, extraDetail);
    }
}

// The period is written before it is checked, so a refused OK can already have changed the
// caller's dates.
bool LCustomerStatementsDialog::OnOK() {
    *periodStart = GetDateTime(115);
    *periodEnd = GetDateTime(117);
    // The dates are checked whichever period is chosen: the caller stores them all.
    if (*periodStart > *periodEnd) {
        ShowBubbleTip(117, kEndBeforeStart);
        return false;
    }
    int checked = 0;
    for (int row = 0, rows = GetListViewRowCount(104); row < rows; row++) {
        if (!IsListViewRowChecked(104, row)) continue;
        char id[260];
        GetListViewItemText(104, row, 0, id);
        customerIds->Add(id);
        checked++;
    }
    // With no row checked nothing was added to customerIds, so this refusal leaves the list as it
    // was and a later OK adds each checked row once.
    if (!checked) {
        ShowBubbleTip(104, "取引先を選択してください");
        return false;
    }
    *periodGiven = GetCheck(112) ? 0 : 1;
    // The kind is the offset from id 120: print 0, preview 1, e-mail 2, fax 3, PDF 4. This needs
    // consecutive ids in that order.
    for (int id = 120; id <= 124; id++)
        if (GetCheck(id)) *outputKind = id - 120;
    *sortByDate = GetCheck(105);
    *ascending = *sortByDate ? GetCheck(109) : true;
    return true;
}

namespace {

// Label and pattern are each ended by a null. The literal's own terminator adds the second null
// that closes the list, so this must stay an array and not be handled as an ordinary string.
constexpr char kPdfFilter[] = "PDF ファイル\0*.pdf\0";

bool RunSavePanel(LViewHandle owner, char* fileName, char* folder) {
    return LFileDialogSave(owner, fileName, "PDFとして保存", folder, kPdfFilter, "pdf");
}

// Never null: the setter puts RunSavePanel back when given null, so the call needs no check.
LStatementSavePanel g_savePanel = RunSavePanel;

}  // namespace

void StatementSetSavePanel(LStatementSavePanel panel) { g_savePanel = panel ? panel : RunSavePanel; }

bool SaveStatementsAsPdf(LViewHandle parent, const StatementRef* ref, char* path) {
    char folder[260];
    // Without a remembered folder the panel opens in the user's documents folder.
    if (!LUserSettingsGetString("Settings", "SavePDFFolder", "", folder) || !folder[0]) {
        LStringShortTemplate<char> documents;
        LFileGetDocumentsFolder(documents);
        LTextCopyUtf8(folder, documents.GetText(), sizeof folder);
    }
    if (!g_savePanel(parent, path, folder)) return false;
    // Stored once the panel is accepted, even if the save then fails; a cancelled panel leaves the
    // setting alone.
    LSettingsSetUserString("Settings", "SavePDFFolder", folder);
    if (LFileIsLocked(path)) {
        LMessageBoxOK(parent, "この文書は別のプログラムで使われているためアクセスできません", "PDFに保存");
        return false;
    }
    // The one PDF writer: beside the target, renamed over it only when complete.
    DocumentRef document = ref->AsDocument();
    // ref serves twice: through its document for the paper size, and as the data handed to the
    // renderer.
    bool written = DocumentWritePdfTo(path, DocumentGetPaperSize(&document), StatementPdfRenderer(), ref);
    if (!written) LMessageBoxOK(parent, "PDFファイルを保存できませんでした。保存先のフォルダを確認してください。", "PDFに保存");
    return written;
}
