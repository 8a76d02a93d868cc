/*
 * Issues the recurring invoices whose next run has come, working from check marks instead of the
 * selection. The constructor gives the base window an altered copy of the invoice list's table,
 * and OnInit builds a list with check boxes and fills it through the base FillList, which asks
 * Lists about each profile. GenerateTicked gathers the ticked numbers, lets the base GenerateDue
 * make the documents and refills. m_tickAll is true for the first fill; later the ticks in the
 * list are the state carried over.
 */
#include "app/lists/LRecurringInvoiceGenerateWindow.h"

#include <strings.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/records/LDocumentRecord.h"
#include "framework/gui/LMessageBox.h"
#include "app/records/RecurringSchedule.h"

namespace {

using G = LRecurringInvoiceGenerateWindow;

const LToolBarItem kTools[] = {
    {kToolBarItemPlain, G::kCommandEdit, 381, "編集", "編集", "請求書内容を編集"},
    {kToolBarItemSeparator, 0, 0, "", "", ""},
    {kToolBarItemPlain, G::kCommandPreview, 353, "プレビュー", "プレビュー", "選択した請求書の印刷プレビュー"},
    {kToolBarItemSeparator, 0, 0, "", "", ""},
    {kToolBarItemPlain, G::kCommandGenerate, 382, "実行", "実行", "選択した定期取引を今すぐ実行"},
};

const LKeyToCommandMap kKeys[] = {
    {LKey(kKeyCommand | 'R', 0), G::kCommandGenerate},
    {LKey(kKeyCommand | kKeyShift | 'P', 0), G::kCommandPreview},
    {LKey(kKeyForwardDelete, 0), G::kCommandDelete},
    {LKey(kKeyOption | kKeyReturn, 0), G::kCommandEdit},
};

// Built on the first call and kept until the program ends, because the base window holds its kind
// by reference. Members not replaced here, such as the columns and the invoice flag, stay as in
// the invoice list.
const LRecurringListKind& GenerateKind() {
    static const LRecurringListKind kind = [] {
        LRecurringListKind k = RecurringInvoiceListKind();
        k.title = "発行する定期請求を選択";
        k.settingsStem = "RecurringInvoiceGenerateWindow";
        k.helpTopic = "recurringinvoicegenerate";
        k.toolBar = kTools;
        k.toolBarCount = std::size(kTools);
        k.keys = kKeys;
        k.keyCount = std::size(kKeys);
        return k;
    }();
    return kind;
}

}  // namespace

LRecurringInvoiceGenerateWindow::LRecurringInvoiceGenerateWindow(LProfile& profile)
    : LRecurringListWindow(GenerateKind(), profile) {}

// Goes straight to LListWindow, since the base OnInit would make a list without check boxes. The
// settings names are set before CreateList asks for them, and the check boxes exist before
// FillList ticks them.
void LRecurringInvoiceGenerateWindow::OnInit() {
    SetSettingsStem(kind.settingsStem, false);
    SetSettingsNames("RecurringInvoiceGenerateWindowColumnWidths", "RecurringInvoiceGenerateWindow");
    SetListControl(kListId);
    LListWindow::OnInit();
    SetTitle(kind.title);
    CreateToolBar(kind.toolBar, kind.toolBarCount, kind.keys, kind.keyCount);
    CreateList(true, "期日が来た定期請求はありません。");
    SetListViewCheckCommand(kListId, kCommandChecked);
    SetListViewDoubleClickCommand(kListId, kCommandScheduleHere);
    FillList();
}

// A run due at exactly the present moment is listed too.
bool LRecurringInvoiceGenerateWindow::Lists(LDocumentRecord& document) {
    return RecurringNow() >= InvoiceGetNextRecurrence(document);
}

// The base fill deletes the rows with their ticks, so the ticked numbers are noted first. Say 1, 2
// and 3 are ticked on opening and the user unticks 2: the next fill ticks 1 and 3 again, and
// leaves clear both 2 and a profile 4 that has come due since.
void LRecurringInvoiceGenerateWindow::FillList() {
    std::vector<std::string> ticked;
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowChecked(kListId, row)) continue;
        char number[260];
        ticked.push_back(GetListViewItemText(kListId, row, kColumnNumber, number));
    }
    LRecurringListWindow::FillList();
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        char number[260];
        GetListViewItemText(kListId, row, kColumnNumber, number);
        bool tick = m_tickAll;
        for (const std::string& t : ticked) tick = tick || strcasecmp(t.c_str(), number) == 0;
        SetListViewRowChecked(kListId, row, tick);
    }
    m_tickAll = false;
    // The base fill updated the controls before the ticks were back, so the issue button must be
    // judged again.
    UpdateControls();
}

bool LRecurringInvoiceGenerateWindow::Available(int command) const {
    int selected = GetListViewSelectedCount(kListId);
    switch (command) {
    case kCommandScheduleHere:
        return selected == 1;
    // Ticks count here, not selected rows; the base rule would ask for exactly one selected row.
    case kCommandGenerate:
        return ListCountChecked(kListId) > 0;
    default:
        return LRecurringListWindow::Available(command);
    }
}

void LRecurringInvoiceGenerateWindow::UpdateControls() {
    if (!IsAlive()) return;
    for (int command : {kCommandEdit, kCommandPreview, kCommandGenerate}) EnableItem(command, Available(command));
}

void LRecurringInvoiceGenerateWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandScheduleHere:
        EditSchedule();
        return;
    case kCommandGenerate:
        GenerateTicked();
        return;
    // ShowMenu is not virtual, so the base would open the invoice list's own menu if this command
    // reached it.
    case kCommandContextMenu:
        ShowGenerateMenu();
        return;
    case kCommandChecked:
    case kCommandSelectionChanged:
        UpdateControls();
        return;
    default:
        LRecurringListWindow::OnCommand(id, extraDetail);
    }
}

void LRecurringInvoiceGenerateWindow::GenerateTicked() {
    std::vector<std::string> numbers;
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowChecked(kListId, row)) continue;
        char number[260];
        if (*GetListViewItemText(kListId, row, kColumnNumber, number)) numbers.push_back(number);
    }
    if (numbers.empty()) return;
    // These pointers lead into the strings of numbers, which must stay unchanged until GenerateDue
    // returns.
    std::vector<const char*> texts;
    for (const std::string& number : numbers) texts.push_back(number.c_str());
    int made = GenerateDue(texts.data(), texts.size());
    // A declined question (-1) leaves rows and ticks as they are. Otherwise the list is refilled
    // even when nothing was made, and before the message, so the user sees the new state behind
    // it.
    if (made < 0 || !IsAlive()) return;
    if (made > 0) PostCommandToTarget(kCommandNotifyTarget);
    FillList();
    char text[200];
    snprintf(text, sizeof text, " %d通の請求書を作成しました。", made);
    LMessageBoxOK(GetViewHandle(), text, "結果");
}

void LRecurringInvoiceGenerateWindow::ShowGenerateMenu() {
    bool selected = GetListViewSelectedCount(kListId) > 0;
    std::vector<LListMenuEntry> entries = {{kCommandNew, "新規請求書", Available(kCommandNew)}};
    if (!selected) {
        entries.push_back({0, nullptr, true});
    } else {
        entries.push_back({kCommandDelete, "定期請求を削除", true});
        entries.push_back({kCommandScheduleHere, "定期スケジュールを編集", Available(kCommandScheduleHere)});
        entries.push_back({kCommandEdit, "定期請求を編集", Available(kCommandEdit)});
        entries.push_back({0, nullptr, true});
    }
    entries.push_back({kCommandFind, "請求書を検索", Available(kCommandFind)});
    entries.push_back({kCommandFindNext, "次の請求書を検索", Available(kCommandFindNext)});
    if (selected) {
        entries.push_back({0, nullptr, true});
        entries.push_back({kCommandGenerate, "請求書を今すぐ発行", Available(kCommandGenerate)});
    }
    ShowContextMenu(entries.data(), entries.size());
}
