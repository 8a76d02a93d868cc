/*
 * Lists the business's tax rates and keeps the tax choices of "Misc"/"Tax", "Misc"/"Invoice" and
 * "Misc"/"Options". Adding, editing, deleting and resetting rates take effect at once, while the
 * check boxes and the default rate wait for OK. Entries are numbered from 1 in the "Tax" record,
 * and 0 as the default rate means untaxed. Because items and documents refer to entries, a delete
 * is followed by a remapping task, which OnPageShown runs again if it was left unfinished. After
 * each change the list and the default choice are filled again from the stored record.
 */
#include "app/settings/LTaxOptionsPage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/BusinessFormat.h"
#include "app/records/Countries.h"
#include "app/records/LProfile.h"
#include "app/records/TaxDeletion.h"
#include "app/records/TaxEntries.h"
#include "app/records/TaxSettings.h"
#include "app/settings/LTaxRateDialog.h"
#include "app/settings/QuickStartWizard.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The page that was initialised last, or null; it is set by OnInit and cleared by the destructor.
// The page is not owned here.
LTaxOptionsPage* g_current = nullptr;

constexpr const char* kTaxRemoveFromDocumentsQuestion = "記録済みの全ての取引から税金を削除しますか？";

const LVColDynamicGlobal kTaxColumns[] = {
    {"名前", 15, 0, true},
    {"率", 10, 0, true},
    {},
};

// Opens one record of "Misc" together with its table, which must stay open for Save to write
// through it. Save succeeds without writing when nothing changed; a MiscRecord that is dropped
// without Save writes nothing here.
struct MiscRecord {
    MiscRecord(const LProfile& business, const char* id) {
        misc.OpenFolder(business.dataFolder, "Misc");
        misc.OpenOrCreateRecord(record, id);
    }
    bool Save() { return !record.IsDirty() || misc.WriteRecord(record); }
    LRecordTable misc;
    LRecord record;
};

}  // namespace

void LayoutTaxPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    window->CreateGroupBoxAtRect(10001, "税率", x + 18, y + 14, 644, 242);
    window->CreateListViewAtRect(kTaxListId, LListFlags(), x + 30, y + 40, 618, 170);
    window->InitListViewColumns(kTaxListId, kTaxColumns);
    window->CreatePushButton(kTaxAddId, "追加...", x + 30, y + 220, 146, 21);
    window->CreatePushButton(kTaxEditId, "編集...", x + 182, y + 220, 147, 21);
    window->CreatePushButton(kTaxDeleteId, "削除", x + 335, y + 220, 147, 21);
    window->CreatePushButton(kTaxResetId, "税率をリセット...", x + 488, y + 220, 160, 21);
    window->CreateStaticTextAtRect(kTaxSharedNameNoticeId, kTaxSharedNameNotice, style, x + 18, y + 259, 644, 21);
    window->CreateStaticTextAtRect(10010, "品目に初期設定される税率：", style, x + 18, y + 284, 427, 21);
    window->CreatePullDownListAtRect(kTaxDefaultId, x + 446, y + 282, 216, 21);
    window->CreateCheckBox(kTaxInclusiveId, "品目の価格は税込み（既に税金が含まれている金額として取り扱い）", x + 18,
                           y + 312, 644, 21);
    window->CreateCheckBox(kTaxDefaultExemptId, "新規取引先は非課税で初期設定", x + 18, y + 338, 644, 21);
    window->CreateCheckBox(kTaxCombinedSeparatelyId, "複合税率を個別に表示する", x + 18, y + 364, 644, 21);
    window->CreateCheckBox(kTaxRateColumnId, "請求書に消費税率欄を表示", x + 18, y + 390, 644, 21);
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(kTaxShowPercentageId, "消費税率を表示（例：10%）", x + 42, y + 416, 620, 21);
    window->CreateRadioButton(kTaxShowNameId, "消費税の名称を表示する（例：消費税）", x + 42, y + 442, 620, 21);
    window->CreateCheckBox(kTaxAmountColumnId, "請求書に消費税額欄を表示する（例：240円）", x + 18, y + 468, 644, 21);
}

LTaxOptionsPage* LTaxOptionsPage::Current() { return g_current; }

LTaxOptionsPage::~LTaxOptionsPage() {
    // Clears the pointer only if it is still this page's, so that destroying an older page does
    // not unregister a newer one.
    if (g_current == this) g_current = nullptr;
}

void LTaxOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    g_current = this;
    if (!business) return;
    // The sorter is attached before the first fill, because FillTaxList ends by asking it to sort
    // again.
    m_sorter.AttachAndSort(this, kTaxListId, "TaxRatesListSortSettings");
    FillTaxList();
    SetListViewSelectionCommand(kTaxListId, kTaxListSelectionCommand);
    SetListViewDoubleClickCommand(kTaxListId, kTaxEditId);
    SetListViewMultipleSelection(kTaxListId, true);
    SetPullDownSelectionCommand(kTaxDefaultId, 0);
    MiscRecord tax(*business, "Tax"), invoice(*business, "Invoice"), options(*business, "Options");
    SetCheck(kTaxInclusiveId, tax.record.GetBool("TaxInclusive", 0));
    SetCheck(kTaxDefaultExemptId, tax.record.GetBool("DefaultExempt", 0));
    // On unless stored otherwise, as is the percentage below; the other boxes start off.
    SetCheck(kTaxCombinedSeparatelyId, invoice.record.GetBool("DisplayCombinedTaxSeparately", 1));
    SetCheck(kTaxRateColumnId, options.record.GetBool("DisplayTaxRateColumn", 0));
    SetCheck(kTaxShowPercentageId, options.record.GetBool("DisplayRowTaxPercentage", 1));
    SetCheck(kTaxShowNameId, options.record.GetBool("DisplayRowTaxName", 0));
    SetCheck(kTaxAmountColumnId, options.record.GetBool("DisplayRowTaxAmount", 0));
    // Where the box is hidden, OnOK leaves its stored value alone, under the same test.
    ShowControl(kTaxAmountColumnId, LocaleCountryOutsideUsHk());
    FillDefaultRateChoice();
    UpdateControls();
}

// Rebuilds the rows from the stored "Tax" record, so changes must be saved before this is called.
void LTaxOptionsPage::FillTaxList() {
    DeleteAllListViewRows(kTaxListId);
    MiscRecord tax(*business, "Tax");
    int count = tax.record.GetInt("TaxSystem", 0);
    for (int i = 1; i <= count; i++) {
        char name[260], rateText[260];
        GetTaxName(tax.record, i, name);
        GetTaxCombined(tax.record, i, rateText);
        // A combined text, where there is one, is shown as it stands; otherwise the entry's first
        // rate is formatted as a percentage. The second rate and the compound flag are read only
        // because GetTaxRate returns them.
        if (!rateText[0]) {
            double rate = 0, second = 0;
            bool compound = false;
            GetTaxRate(tax.record, i, rate, second, compound);
            FormatPercent(*business, rateText, rate);
        }
        // The entry number travels with the row as item data. Sorting moves the rows, so editing
        // and deleting take the entry from there and never from the row number.
        int row = AddListViewRow(kTaxListId, name, -1, uint64_t(i));
        ListSetItemText(kTaxListId, row, 1, rateText);
    }
    // Lines name their tax: two entries of one name (a list from before the presets
    // carried the rate) cannot be told apart on documents until one is renamed.
    ShowControl(kTaxSharedNameNoticeId, TaxListHasSharedNames(tax.record));
    if (count) EnsureListViewRowVisible(kTaxListId, 0);
    m_sorter.Resort();
}

// Refills the default rates without losing a choice not yet stored: the chosen text is looked up
// again after the refill. If it is gone, for instance renamed, the stored DefaultRate is used, and
// a number outside the list becomes 0. With three entries a stored 4 selects untaxed. Callers that
// want the stored rate instead clear the list first.
void LTaxOptionsPage::FillDefaultRateChoice() {
    char remembered[260] = "";
    if (GetPullDownSelection(kTaxDefaultId) >= 0) GetPullDownText(kTaxDefaultId, remembered);
    ClearPullDown(kTaxDefaultId);
    // Row 0 is the untaxed choice, which puts entry i at row i, so that the row can be stored as
    // DefaultRate directly.
    AddPullDownItem(kTaxDefaultId, "非課税");
    MiscRecord tax(*business, "Tax");
    int count = tax.record.GetInt("TaxSystem", 0);
    for (int i = 1; i <= count; i++) {
        char name[260];
        // Uses the distinct name rather than the plain one, since the choice is found again by its
        // text.
        TaxEntryDistinctName(tax.record, i, name);
        AddPullDownItem(kTaxDefaultId, name);
    }
    int index = remembered[0] ? FindPullDownItem(kTaxDefaultId, remembered) : -1;
    if (index < 0) index = tax.record.GetInt("DefaultRate", 0);
    if (index < 0 || index > count) index = 0;
    SelectPullDownItem(kTaxDefaultId, index);
}

void LTaxOptionsPage::UpdateControls() {
    int selected = GetListViewSelectedCount(kTaxListId);
    // Editing works on one entry, deleting on one or more.
    EnableControl(kTaxEditId, selected == 1);
    EnableControl(kTaxDeleteId, selected > 0);
    EnableControl(kTaxResetId, GetListViewRowCount(kTaxListId) > 0);
    // How the rate is shown matters only while the rate column is printed.
    bool column = GetCheck(kTaxRateColumnId);
    EnableControl(kTaxShowPercentageId, column);
    EnableControl(kTaxShowNameId, column);
}

bool LTaxOptionsPage::OnOK() {
    if (!business) return true;
    MiscRecord tax(*business, "Tax"), invoice(*business, "Invoice"), options(*business, "Options");
    int choice = GetPullDownSelection(kTaxDefaultId);
    // The row is the entry number, with 0 for untaxed; no selection is stored as 0 as well.
    tax.record.SetInt("DefaultRate", choice < 0 ? 0 : choice);
    tax.record.SetString("TaxInclusive", GetCheck(kTaxInclusiveId) ? "1" : "0");
    tax.record.SetString("DefaultExempt", GetCheck(kTaxDefaultExemptId) ? "1" : "0");
    invoice.record.SetString("DisplayCombinedTaxSeparately", GetCheck(kTaxCombinedSeparatelyId) ? "1" : "0");
    options.record.SetString("DisplayTaxRateColumn", GetCheck(kTaxRateColumnId) ? "1" : "0");
    options.record.SetString("DisplayRowTaxPercentage", GetCheck(kTaxShowPercentageId) ? "1" : "0");
    options.record.SetString("DisplayRowTaxName", GetCheck(kTaxShowNameId) ? "1" : "0");
    if (LocaleCountryOutsideUsHk())
        options.record.SetString("DisplayRowTaxAmount", GetCheck(kTaxAmountColumnId) ? "1" : "0");
    // The saves run in this order and stop at the first failure: if "Invoice" fails, "Tax" is
    // already stored and "Options" is not tried.
    if (tax.Save() && invoice.Save() && options.Save()) return true;
    MessageBox("税率の設定を保存できませんでした。", "エラー");
    return false;
}

void LTaxOptionsPage::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kTaxAddId:
        AddEntry();
        break;
    case kTaxEditId:
        EditEntry();
        break;
    case kTaxDeleteId:
        DeleteTaxRates();
        break;
    case kTaxResetId:
        ResetTaxRates();
        break;
    // Has no work of its own, but must not reach the base class; the UpdateControls after the
    // switch adapts the buttons to the new selection.
    case kTaxListSelectionCommand:
        break;
    case kTaxRefillDefaultCommand:
        FillDefaultRateChoice();
        break;
    default:
        LOptionsPage::OnCommand(id, extraDetail);
        break;
    }
    UpdateControls();
}

void LTaxOptionsPage::AddEntry() {
    // Entry 0 opens the dialog for a new rate; EditEntry passes the number of an existing one,
    // from 1 up.
    LTaxRateDialog dialog(0, business);
    if (!dialog.Run(GetViewHandle())) return;
    FillTaxList();
    FillDefaultRateChoice();
    MiscRecord tax(*business, "Tax");
    // With the first rate the refill above would keep the remembered untaxed choice, so the stored
    // DefaultRate is selected outright.
    if (tax.record.GetInt("TaxSystem", 0) == 1) SelectPullDownItem(kTaxDefaultId, tax.record.GetInt("DefaultRate", 0));
}

void LTaxOptionsPage::EditEntry() {
    int row = GetListViewFirstSelectedRow(kTaxListId);
    if (row < 0) return;
    int entry = int(GetListViewItemData(kTaxListId, row));
    LTaxRateDialog dialog(entry, business);
    if (dialog.Run(GetViewHandle())) {
        FillTaxList();
        EnsureListViewRowVisible(kTaxListId, row);
        // Opened after the dialog has closed, so that it reads the record with the edit in it.
        MiscRecord tax(*business, "Tax");
        TaxSyncCombinedRates(tax.record, entry);
        tax.Save();
    }
    // Also runs when the dialog was cancelled; the choice then stays as it was, since its text is
    // found again.
    FillDefaultRateChoice();
}

namespace {

// Runs TaxRemapChoices behind a progress window, handing itself over as the task. A stop requested
// before the work starts returns 1 without touching anything.
class LTaxRemapTask : public LProgressTask {
public:
    explicit LTaxRemapTask(LProfile& business) : LProgressTask("税率を削除"), m_business(business) {}
    int Run() override {
        SetStatusText("品目と取引の税率を更新しています", 0);
        BeginIndeterminateProgress();
        if (IsStopRequested()) return 1;
        return TaxRemapChoices(*this, m_business);
    }

private:
    LProfile& m_business;
};

}  // namespace

void LTaxOptionsPage::OnPageShown() {
    // A delete whose items and documents were not all brought to the new numbering
    // (the program stopped meanwhile) is finished before the list is worked again.
    if (business && TaxChoiceRemapPending(*business)) {
        LTaxRemapTask task(*business);
        task.Execute(GetViewHandle());
    }
}

// Deletes the selected rates in a fixed order: ask, collect the entries, refuse if another rate
// needs one, delete, remap the items and documents, offer to remove the tax from recorded ones,
// then refill the page.
void LTaxOptionsPage::DeleteTaxRates() {
    int first = GetListViewFirstSelectedRow(kTaxListId);
    if (first < 0) return;
    char name[260];
    GetListViewItemText(kTaxListId, first, 0, name);
    if (!name[0]) return;
    if (!LMessageBoxYesNo(GetViewHandle(), "選択した税率を削除します。よろしいですか？", "税率を削除", "削除",
                          "キャンセル"))
        return;
    // Entry numbers are collected before anything is deleted, because a delete renumbers the
    // entries and the rows would then carry old numbers.
    std::vector<int> entries;
    for (int row = 0; row < GetListViewRowCount(kTaxListId); row++)
        if (IsListViewRowSelected(kTaxListId, row)) entries.push_back(int(GetListViewItemData(kTaxListId, row)));
    {
        // The block closes this record before TaxDeleteEntries works on the business's taxes, so
        // no earlier copy is held across the change.
        MiscRecord tax(*business, "Tax");
        std::string blocked = TaxDeletionBlockedBy(tax.record, entries);
        if (!blocked.empty()) {
            char text[600];
            snprintf(text, sizeof text, kTaxDeleteComponentMessage, blocked.c_str());
            LMessageBoxOK(GetViewHandle(), text, "エラー");
            return;
        }
    }
    std::vector<std::string> deleted;
    if (!TaxDeleteEntries(*business, entries, deleted)) {
        MessageBox("税率を削除できませんでした。", "エラー");
        return;
    }
    // The remapping comes before the question about recorded documents, so it runs whatever is
    // answered there.
    LTaxRemapTask task(*business);
    task.Execute(GetViewHandle());
    RemoveFromRecordedDocuments(deleted, TaxRemoval::Delete);
    FillTaxList();
    // Emptied first so that the refill finds no remembered text and takes the stored DefaultRate,
    // since the earlier choice may be a deleted rate.
    ClearPullDown(kTaxDefaultId);
    FillDefaultRateChoice();
}

bool RunTaxCountryWizard(LProfile& business, LViewHandle parentView) {
    return RunTaxResetWizard(business, parentView);
}

void LTaxOptionsPage::ResetTaxRates() {
    if (!LMessageBoxYesNo(GetViewHandle(), "税率をリセットします。よろしいですか？", "税率をリセット", "リセット",
                          "キャンセル"))
        return;
    // The former names are collected before TaxResetSystem, as they are needed at the end to find
    // the taxes in recorded documents. Entries without a name are left out.
    std::vector<std::string> former;
    {
        MiscRecord tax(*business, "Tax");
        for (int entry = 1, count = tax.record.GetInt("TaxSystem", 0); entry <= count; entry++) {
            char name[260];
            GetTaxName(tax.record, entry, name);
            if (name[0]) former.push_back(name);
        }
        TaxResetSystem(tax.record);
        if (!tax.Save()) {
            MessageBox("税率をリセットできませんでした。", "エラー");
            return;
        }
    }
    // The reset is already saved here and the wizard's result is not used, so a cancelled wizard
    // does not bring the former rates back.
    RunTaxCountryWizard(*business, GetViewHandle());
    FillTaxList();
    ClearPullDown(kTaxDefaultId);
    FillDefaultRateChoice();
    // Asked only when there are items. The first button sets them untaxed; the other leaves them
    // as they are.
    if (TaxItemsExist(*business) &&
        LMessageBoxYesNo(GetViewHandle(),
                         "品目一覧内の全品目の税金を非課税にリセットしますか？または新しく設定した税率を使いますか？",
                         "品目の税率をリセット", "リセット", "新規税率"))
        TaxSetEveryItemUntaxed(*business);
    RemoveFromRecordedDocuments(former, TaxRemoval::Reset);
}

// Shared last step of delete and reset, with why telling the two apart. No names means no
// question, and a refusal leaves the documents as they are.
void LTaxOptionsPage::RemoveFromRecordedDocuments(const std::vector<std::string>& names, TaxRemoval why) {
    if (names.empty() ||
        !LMessageBoxYesNo(GetViewHandle(), kTaxRemoveFromDocumentsQuestion, "取引から税金を削除", "削除", "いいえ"))
        return;
    for (const std::string& name : names) {
        // For each name the tax is first taken out of the recorded documents, then RunTaxRename
        // changes the name to "なし".
        TaxRemoveFromRecordedDocuments(*business, name.c_str(), why);
        RunTaxRename(GetViewHandle(), *business, name.c_str(), "なし");
    }
}
