/*
 * Runs two modal dialogs, one over the companies and one over the currency businesses of a
 * company, to switch, add, change or delete them. FillList collects the businesses and gives each
 * row its index in that collection, through which later steps find the folder whatever the row's
 * position. A completed add, change or delete ends with FillList and then UpdateControls, because
 * the old indexes no longer hold and the buttons depend on the new selection. Switching reloads
 * the caller's LProfile in place, and the two functions that start the dialogs report it by
 * comparing data folders. When the open business itself is deleted, its tables are closed first
 * and another business is opened afterwards.
 */
#include "app/settings/LMultipleBusinessDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "app/records/BusinessFamilies.h"
#include "app/records/LProfile.h"
#include "app/settings/LCurrencyFormatDialog.h"
#include "app/settings/QuickStartWizard.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The dialog of each kind now running, or null; set by Run and read through Current.
LMultipleBusinessDialog* g_businesses = nullptr;
LMultipleCurrenciesDialog* g_currencies = nullptr;

const LVColDynamicGlobal kBusinessColumns[] = {{"会社", 25, 0, true}, {}};
const LVColDynamicGlobal kCurrencyColumns[] = {{"通貨名", 13, 0, true}, {"通貨記号", 13, 0, true}, {}};

// The fallback is copied first, so out260 holds a usable text even when the "Options" record
// cannot be opened.
void OptionsValue(const char* folder, const char* key, const char* fallback, char* out260) {
    LRecordTable misc;
    misc.OpenFolder(folder, "Misc");
    LRecord options;
    snprintf(out260, 260, "%s", fallback);
    if (misc.OpenRecord(options, "Options")) options.GetString(key, fallback, out260);
}

// Turns the selected row into an index of the collected list by its item data, not its position:
// names collected as "B", "A" show "A" in row 0 with data 1. No selection, or data beyond count,
// gives -1.
int64_t SelectedData(const LWindow& window, uint64_t count) {
    int row = window.GetListViewFirstSelectedRow(kBusinessListId);
    if (row < 0) return -1;
    uint64_t index = window.GetListViewItemData(kBusinessListId, row);
    return index < count ? int64_t(index) : -1;
}

// Only the answer 1 deletes; every other answer, cancel included, is a no.
bool AskDelete(LViewHandle owner, const char* text) {
    return LMessageBoxThreeButtons(owner, text, "削除する", "削除します", "いいえ", "キャンセル") == 1;
}

}  // namespace

void LayoutMultipleBusinessDialog(LWindow* window, int x, int y, int withButtons) {
    window->CreateStaticTextAtRect(102, "会社を選択", LStaticTextStyle(), x + 18, y + 14, 444, 21);
    window->CreateListViewAtRect(kBusinessListId, LListFlags(), x + 18, y + 40, 444, 170);
    window->InitListViewColumns(kBusinessListId, kBusinessColumns);
    window->CreatePushButton(kBusinessAddId, "新規会社を追加", x + 18, y + 220, 219, 21);
    window->CreatePushButton(kBusinessDeleteId, "会社を削除", x + 243, y + 220, 219, 21);
    window->CreateSeparator(9501, x + 18, y + 278, 444);
    // Without buttons the caller gets just the list, its two commands and the line.
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 294);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y + 294, 100, 21);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "OK", x + 362, y + 294, 100, 21);
    window->SetDefaultButton(kCommandOK);
}

LMultipleBusinessDialog::~LMultipleBusinessDialog() {
    // Run normally restores the pointer itself; the test keeps another dialog's pointer from being
    // cleared.
    if (g_businesses == this) g_businesses = nullptr;
}

LMultipleBusinessDialog* LMultipleBusinessDialog::Current() { return g_businesses; }

bool LMultipleBusinessDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("複数の会社", 480, 331, LayoutMultipleBusinessDialog, false);
    // Put back after the modal loop, so a dialog run from inside another one leaves Current naming
    // the outer one.
    LMultipleBusinessDialog* previous = g_businesses;
    g_businesses = this;
    bool ok = DoModal(ownerView, desc);
    g_businesses = previous;
    return ok;
}

void LMultipleBusinessDialog::OnInit() {
    SetListViewMultipleSelection(kBusinessListId, false);
    SetListViewDoubleClickCommand(kBusinessListId, kCommandOK);
    SetListViewSelectionCommand(kBusinessListId, kBusinessSelectionChanged);
    FillList();
    SetButtonText(kCommandOK, "完了");
    SetButtonText(kCommandCancel, "戻る");
    // Comes after FillList, since the buttons follow the row it selects.
    UpdateControls();
}

void LMultipleBusinessDialog::FillList() {
    DeleteAllListViewRows(kBusinessListId);
    m_list.Clear();
    BusinessCollectList(m_list);
    char parent[260] = "";
    {
        LRecordTable misc;
        misc.OpenFolder(m_business->dataFolder, "Misc");
        LRecord company;
        if (misc.OpenRecord(company, "Company")) company.GetString("ParentCompany", "", parent);
    }
    // The open business, or for a currency business its company, is the row chosen.
    uint64_t chosen = BusinessRowOfFolder(m_list, m_business->dataFolder, parent);
    // Only the indexes are sorted; m_list keeps its collected order, which DeleteBusiness relies
    // on when it refuses index 0. Names "B", "A", "C" give the order 1, 0, 2. The comparison is by
    // bytes, and equal names stay in collected order.
    std::vector<uint64_t> order(m_list.GetCount());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](uint64_t a, uint64_t b) { return strcmp(m_list.names.Get(a), m_list.names.Get(b)) < 0; });
    for (uint64_t index : order) {
        // The last argument is the item data that SelectedData reads back.
        int row = AddListViewRow(kBusinessListId, m_list.names.Get(index), -1, index);
        if (index == chosen) {
            GetListView(kBusinessListId)->SelectOnlyRow(row, false);
            ScrollListViewToRow(kBusinessListId, row);
        }
    }
}

int64_t LMultipleBusinessDialog::SelectedBusiness() const { return SelectedData(*this, m_list.GetCount()); }

void LMultipleBusinessDialog::UpdateControls() {
    int selected = GetListViewSelectedCount(kBusinessListId);
    EnableControl(kBusinessDeleteId, selected >= 1);
    EnableControl(kCommandOK, selected == 1);
}

void LMultipleBusinessDialog::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kBusinessAddId:
        AddBusiness();
        return;
    case kBusinessDeleteId:
        DeleteBusiness();
        return;
    case kBusinessSelectionChanged:
        UpdateControls();
        return;
    default:
        LDialog::OnCommand(id, extraDetail);
    }
}

// Returning false without a selection keeps the dialog open. The switch reloads the caller's
// profile in place, so the caller's pointer to it stays valid.
bool LMultipleBusinessDialog::OnOK() {
    int64_t index = SelectedBusiness();
    if (index < 0) return false;
    char folder[260];
    BusinessSwitchFolder(m_list.folders.Get(uint64_t(index)), folder);
    SelectBusiness(*m_business, folder);
    return true;
}

// The folder is made before the wizard runs, because the wizard works on a business opened in it.
// The open business is not switched: the new one only joins the list.
void LMultipleBusinessDialog::AddBusiness() {
    char folder[260];
    if (!BusinessMakeNewFolder(LSharedFolderPathCached(), folder)) {
        MessageBoxCritical("新しい会社のフォルダを作成できませんでした。");
        return;
    }
    bool done;
    {
        // A profile of its own, confined to this block so that it is gone before the folder may be
        // deleted below.
        LProfile business;
        SelectBusiness(business, folder);
        done = RunQuickStartWizard(business, GetViewHandle());
    }
    if (!done) LDirDeleteTree(folder);
    FillList();
    UpdateControls();
}

void LMultipleBusinessDialog::DeleteBusiness() {
    int64_t index = SelectedBusiness();
    if (index < 0) return;
    // This is the index in m_list, not the row: after sorting, the basic company may stand
    // anywhere in the list.
    if (index == 0) {
        MessageBoxCritical("基本の会社は削除できません。");
        return;
    }
    // Points into m_list, so it must not be used once FillList has cleared the list.
    const char* folder = m_list.folders.Get(uint64_t(index));
    char text[1024];
    snprintf(text, sizeof text,
             "会社「%s」を完全に削除します。よろしいですか？請求書、記載記録、入金およびデータは全て永久に失われます。\r\n\r\nこの処理は取り消すことができません。ご注意ください。",
             m_list.names.Get(uint64_t(index)));
    if (!AskDelete(GetViewHandle(), text)) return;
    // The open business goes with its company when it is one of its currencies.
    char parent[260] = "";
    {
        // The block ends the table and the record before the company's folders are deleted.
        LRecordTable misc;
        misc.OpenFolder(m_business->dataFolder, "Misc");
        LRecord company;
        if (misc.OpenRecord(company, "Company")) company.GetString("ParentCompany", "", parent);
    }
    // True when the open business is the company itself or one of its currencies. With the company
    // in folder A and its currency business B open, B's "ParentCompany" is A, so deleting A takes
    // B along.
    bool openGoes = strcmp(m_business->dataFolder, folder) == 0 || strcmp(parent, folder) == 0;
    // Closed before the deletion, while the folder still exists. Afterwards the shared folder's
    // business is opened, so that m_business does not go on naming a deleted folder.
    if (openGoes) m_business->CloseTables();
    BusinessDeleteCompany(m_list, uint64_t(index));
    if (openGoes) SelectBusiness(*m_business, LSharedFolderPathCached());
    FillList();
    UpdateControls();
}

void LMultipleBusinessDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "multibusiness"); }

bool RunMultipleBusinessesDialog(LProfile& business, LViewHandle ownerView) {
    // A copy, since the dialog changes dataFolder in place. Run's own result is ignored: deleting
    // the open business switches it even when the user then leaves by the cancel button.
    std::string before = business.dataFolder;
    LMultipleBusinessDialog dialog(&business);
    dialog.Run(ownerView);
    return before != business.dataFolder;
}

// --- currencies

void LayoutMultipleCurrenciesDialog(LWindow* window, int x, int y, int withButtons) {
    // The list and the add button share their ids with the company dialog, which lets SelectedData
    // serve both. Id 107 differs in meaning: delete there, change here, so each dialog handles it
    // in its own OnCommand.
    window->CreateStaticTextAtRect(102, "通貨を選択", LStaticTextStyle(), x + 18, y + 14, 764, 21);
    window->CreateListViewAtRect(kBusinessListId, LListFlags(), x + 18, y + 40, 764, 170);
    window->InitListViewColumns(kBusinessListId, kCurrencyColumns);
    window->CreatePushButton(kBusinessAddId, "新規通貨を追加", x + 18, y + 220, 250, 34);
    window->CreatePushButton(kCurrencyChangeId, "通貨を変更", x + 274, y + 220, 251, 34);
    window->CreatePushButton(kCurrencyDeleteId, "通貨を削除", x + 531, y + 220, 251, 34);
    window->CreateSeparator(9501, x + 18, y + 295, 764);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 311);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 568, y + 311, 100, 21);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "OK", x + 682, y + 311, 100, 21);
    window->SetDefaultButton(kCommandOK);
}

LMultipleCurrenciesDialog::~LMultipleCurrenciesDialog() {
    if (g_currencies == this) g_currencies = nullptr;
}

LMultipleCurrenciesDialog* LMultipleCurrenciesDialog::Current() { return g_currencies; }

bool LMultipleCurrenciesDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("複数の通貨", 800, 348, LayoutMultipleCurrenciesDialog, false);
    // Saved and restored as in the company dialog, so a nested run gives Current back to the outer
    // one.
    LMultipleCurrenciesDialog* previous = g_currencies;
    g_currencies = this;
    bool ok = DoModal(ownerView, desc);
    g_currencies = previous;
    return ok;
}

void LMultipleCurrenciesDialog::OnInit() {
    SetButtonText(kCommandOK, "選択");
    SetListViewMultipleSelection(kBusinessListId, false);
    // Double-click has its own command here, where the company dialog uses the OK command
    // directly.
    SetListViewDoubleClickCommand(kBusinessListId, kCurrencyDoubleClick);
    SetListViewSelectionCommand(kBusinessListId, kBusinessSelectionChanged);
    FillList();
    UpdateControls();
}

void LMultipleCurrenciesDialog::FillList() {
    DeleteAllListViewRows(kBusinessListId);
    m_family.Clear();
    // Starts at the first member; CurrencyCollectFamily is handed it together with the list, and
    // the member at this index is the row selected below.
    uint64_t selected = 0;
    CurrencyCollectFamily(m_business->dataFolder, m_family, selected);
    for (uint64_t i = 0; i < m_family.GetCount(); i++) {
        char name[260], symbol[260];
        // Name and symbol come from each member's own "Options" record, with "円" and "$" standing
        // in where it has none.
        OptionsValue(m_family.folders.Get(i), "CurrencyName", "円", name);
        OptionsValue(m_family.folders.Get(i), "CurrencySymbol", "$", symbol);
        int row = AddListViewRow(kBusinessListId, name, -1, i);
        ListSetItemText(kBusinessListId, row, 1, symbol);
        if (i == selected) GetListView(kBusinessListId)->SelectOnlyRow(row, true);
    }
}

int64_t LMultipleCurrenciesDialog::SelectedMember() const { return SelectedData(*this, m_family.GetCount()); }

void LMultipleCurrenciesDialog::UpdateControls() {
    bool selected = GetListViewSelectedCount(kBusinessListId) > 0;
    // All three need a chosen row; adding is possible at any time.
    EnableControl(kCommandOK, selected);
    EnableControl(kCurrencyChangeId, selected);
    EnableControl(kCurrencyDeleteId, selected);
}

void LMultipleCurrenciesDialog::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kBusinessAddId:
        AddCurrency();
        return;
    case kCurrencyChangeId:
        ChangeCurrency();
        return;
    case kCurrencyDeleteId:
        DeleteCurrency();
        return;
    case kCurrencyDoubleClick:
        // OnOK has already switched the business when the dialog ends. The cancel code does no
        // harm, as RunMultipleCurrenciesDialog looks at the data folder and not at the result.
        if (OnOK()) EndDialog(kCommandCancel);
        return;
    case kBusinessSelectionChanged:
        UpdateControls();
        return;
    default:
        LDialog::OnCommand(id, extraDetail);
    }
}

// Without a selection the first member is taken, unlike the company dialog, which stays open. Only
// an empty family refuses.
bool LMultipleCurrenciesDialog::OnOK() {
    if (m_family.GetCount() == 0) return false;
    int64_t index = SelectedMember();
    const char* folder = m_family.folders.Get(index < 0 ? 0 : uint64_t(index));
    std::string chosen = folder;
    SelectBusiness(*m_business, chosen.c_str());
    CurrencySetActive(chosen.c_str());
    return true;
}

void LMultipleCurrenciesDialog::AddCurrency() {
    char parent[260] = "";
    {
        LRecordTable misc;
        misc.OpenFolder(m_business->dataFolder, "Misc");
        LRecord company;
        if (misc.OpenRecord(company, "Company")) company.GetString("ParentCompany", "", parent);
    }
    // A currency business names its company in "ParentCompany"; a business without that entry is
    // the company itself. A currency added while another currency is open is therefore attached to
    // the company and not to that currency.
    std::string root = parent[0] ? parent : m_business->dataFolder;
    char folder[260];
    if (!CurrencyMakeBusiness(LSharedFolderPathCached(), root.c_str(), folder)) {
        MessageBoxCritical("新しい通貨のフォルダを作成できませんでした。");
        return;
    }
    bool done;
    {
        // The format dialog edits the new member through its own profile, which is gone before the
        // folder is named or deleted.
        LProfile member;
        SelectBusiness(member, folder);
        LCurrencyFormatDialog format(&member);
        done = format.Run(GetViewHandle());
    }
    // The number is worked out from m_family as it was before this addition, since FillList has
    // not run yet. A cancelled format leaves no folder behind.
    if (done) CurrencyNameBusiness(folder, root.c_str(), CurrencyNextFamilyNumber(m_family));
    else LDirDeleteTree(folder);
    FillList();
    UpdateControls();
}

// Edits the chosen member through a separate profile, even when it is the open business;
// RunMultipleCurrenciesDialog brings the caller's profile up to date at the end. The list is
// filled again whatever the answer, so the rows show what is stored.
void LMultipleCurrenciesDialog::ChangeCurrency() {
    int64_t index = SelectedMember();
    if (index < 0) return;
    {
        LProfile member;
        SelectBusiness(member, m_family.folders.Get(uint64_t(index)));
        LCurrencyFormatDialog format(&member);
        format.Run(GetViewHandle());
    }
    FillList();
    UpdateControls();
}

void LMultipleCurrenciesDialog::DeleteCurrency() {
    int64_t index = SelectedMember();
    if (index < 0) return;
    // A copy that outlives the list's own text, which FillList clears.
    std::string folder = m_family.folders.Get(uint64_t(index));
    // Asks the family whether this member is a currency business, rather than relying on its
    // position as the company dialog does with index 0.
    if (!m_family.IsCurrency(uint64_t(index))) {
        MessageBoxCritical("基本通貨は削除できません。 ");
        return;
    }
    char text[1024];
    snprintf(text, sizeof text,
             "通貨「%s」を完全に削除します。よろしいですか？請求書、記載記録、入金およびデータは全て永久に失われます。\r\n\r\nこの処理は取り消すことができません。ご注意ください。",
             m_family.names.Get(uint64_t(index)));
    if (!AskDelete(GetViewHandle(), text)) return;
    bool open = folder == m_business->dataFolder;
    // Same order as for a company: close the tables, delete, then open another business.
    if (open) m_business->CloseTables();
    char reopen[260];
    CurrencyDeleteMember(folder.c_str(), open ? folder.c_str() : "", reopen);
    // Opens the folder that the deletion wrote to reopen, or the shared folder when that is empty.
    // When another business is open, reopen is not looked at and nothing is switched.
    if (open) SelectBusiness(*m_business, reopen[0] ? reopen : LSharedFolderPathCached());
    FillList();
    UpdateControls();
}

void LMultipleCurrenciesDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "multicurrencies"); }

bool RunMultipleCurrenciesDialog(LProfile& business, LViewHandle ownerView) {
    std::string before = business.dataFolder;
    LMultipleCurrenciesDialog dialog(&business);
    dialog.Run(ownerView);
    // A format changed through ChangeCurrency went to another profile, so the open business's
    // regional options are loaded again. The result can still be false then, as it tells only of a
    // changed folder.
    LoadRegionalOptions(business);
    return before != business.dataFolder;
}
