/*
 * Puts up the modal dialogs that copy items or customers from another business's folder, and the
 * one that takes customers from vCards. The Run functions at the end build a dialog on the stack
 * and run it; OnInit fills its lists, OnCommand refreshes them as the user selects and ticks, and
 * OnOK gathers the ticked rows and hands them to the import functions. A pointer for each of the
 * two dialog families names the running dialog. The business layout reads through it whether items
 * or customers are wanted, so it has to be set before DoModal and put back afterwards.
 */
#include "app/reportwindows/LImportFromBusinessDialog.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LProfile.h"
#include "app/reportwindows/LProgressTaskRunner.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

LImportFromBusinessDialog* g_import = nullptr;
LAddressBookImportDialog* g_addressBook = nullptr;

const LVColDynamicGlobal kBusinessColumns[] = {{"ファイル名", 15, 0, true}, {"フォルダ", 30, 0, false}, {}};
// The position of an entry is the column number used elsewhere: column 2 (price) and 3 (quantity)
// are the ones OnInit registers as numeric. Column 0 must stay the record id, because TickedIds
// reads it back from there.
const LVColDynamicGlobal kItemColumns[] = {
    {"品目コード", 20, 0, false}, {"品名", 30, 0, true}, {"価格", 10, 1, false}, {"数量", 10, 1, false}, {}};
const LVColDynamicGlobal kCustomerColumns[] = {
    {"取引先", 30, 0, false}, {"住所", 30, 0, true}, {"営業担当者", 20, 0, false}, {"電話番号", 10, 0, false}, {}};
const LVColDynamicGlobal kAddressBookColumns[] = {{"取引先名", 20, 0, false}, {"担当者", 20, 0, false},
                                                  {"担当者の姓", 15, 0, false}, {"優先番号", 15, 0, false},
                                                  {"電子メール", 20, 0, true},  {}};

// The import under a progress window over owner.
class ImportJob : public LTaskMonitorJob {
public:
    // current is kept as a bare pointer, so the profile's folder string must outlive the job;
    // source and ids are moved in and owned. Both OnOK functions keep the job on the stack and run
    // it at once.
    ImportJob(bool items, const char* current, std::string source, std::vector<std::string> ids, bool tax,
              bool defaultRate)
        : items(items), current(current), source(std::move(source)), ids(std::move(ids)), tax(tax),
          defaultRate(defaultRate) {}
    // Turns the import's stopped flag into 1, or 0 when it ran through.
    int Run(LTaskMonitor& monitor) override {
        bool stopped = items ? ImportItemsFromBusiness(monitor, current, source.c_str(), ids, tax, defaultRate)
                             : ImportCustomersFromBusiness(monitor, current, source.c_str(), ids);
        return stopped ? 1 : 0;
    }
    bool items;
    const char* current;
    std::string source;
    std::vector<std::string> ids;
    // Used for items only; the customer dialog passes false for both.
    bool tax, defaultRate;
};

void CompanyName(const char* folder, char* out260) { BusinessGetCompanyName(folder, out260); }

}  // namespace

void LayoutImportFromBusinessDialog(LWindow* window, int x, int y, int withButtons) {
    // With no business dialog running g_import is null, and the layout falls back to the customer
    // wording and columns.
    bool items = g_import && g_import->IsItems();
    window->CreateGroupBoxAtRect(102, items ? "会社情報" : "会社", x + 18, y + 14, 924, 210);
    LListFlags sortable;
    sortable.sortableHeader = true;
    window->CreateListViewAtRect(kImportBusinessListId, sortable, x + 30, y + 40, 898, 170);
    window->InitListViewColumns(kImportBusinessListId, kBusinessColumns);
    window->CreateGroupBoxAtRect(105, items ? "品目" : "取引先", x + 18, y + 234, 924, 210);
    window->CreateListViewAtRect(kImportRecordListId, sortable, x + 30, y + 260, 898, 170);
    window->InitListViewColumns(kImportRecordListId, items ? kItemColumns : kCustomerColumns);
    window->SetListViewCheckboxes(kImportRecordListId);
    window->CreateSeparator(9501, x + 18, y + 470, 924);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 486);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 728, y + 486, 100, 21);
    window->SetCancelButton(kCommandCancel);
    // The right edge lines up with the group boxes and the separator: 842 + 100 = 942 = 18 + 924.
    window->CreatePushButton(kCommandOK, "インポート", x + 842, y + 486, 100, 21);
    window->SetDefaultButton(kCommandOK);
}

LImportFromBusinessDialog::~LImportFromBusinessDialog() {
    // Run already puts the pointer back; this covers a dialog destroyed while still current, so
    // that Current does not hand out a dead object.
    if (g_import == this) g_import = nullptr;
}

LImportFromBusinessDialog* LImportFromBusinessDialog::Current() { return g_import; }

bool LImportFromBusinessDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init(m_items ? "他の会社から品目をインポート" : "他の会社から取引先をインポート", 960, 523,
              LayoutImportFromBusinessDialog, false);
    // The earlier pointer goes back, not null, so a dialog run inside another leaves the outer one
    // current.
    LImportFromBusinessDialog* previous = g_import;
    g_import = this;
    bool ok = DoModal(ownerView, desc);
    g_import = previous;
    return ok;
}

void LImportFromBusinessDialog::OnInit() {
    SetButtonText(kCommandOK, "インポート");
    SetListViewMultipleSelection(kImportBusinessListId, false);
    SetListViewSelectionCommand(kImportBusinessListId, kImportBusinessChanged);
    m_others.Clear();
    BusinessCollectList(m_others, LBusinessKinds::WithCurrencies);
    for (uint64_t i = 0; i < m_others.GetCount(); i++) {
        // Folders are compared without regard to case, so the open business is left out even when
        // its path is spelled with other capitals.
        if (strcasecmp(m_others.folders.Get(i), m_business->dataFolder) == 0) continue;
        // The row carries the index into m_others, because row numbers stop matching it once a
        // business is skipped or the list is sorted. With the open business at index 1, index 2 is
        // the second row added.
        int row = AddListViewRow(kImportBusinessListId, m_others.names.Get(i), -1, i);
        ListSetItemText(kImportBusinessListId, row, 1, m_others.folders.Get(i));
    }
    businessSorter.AttachAndSort(this, kImportBusinessListId, "MultipleBusinessListSortSettings");
    // This points into the profile, which must therefore outlive the dialog. It and the numeric
    // columns are set before AttachAndSort, so the first sort already treats the formatted prices
    // as numbers.
    recordSorter.currencyFormat = &m_business->currencyFormat;
    if (m_items) {
        recordSorter.AddNumericColumn(2);
        recordSorter.AddNumericColumn(3);
    }
    recordSorter.AttachAndSort(this, kImportRecordListId,
                                 m_items ? "MultipleBusinessItemListSortSettings" : "MultipleBusinessCustomerListSortSettings");
    // The sorter is attached by now, so row 0 is the top row as shown and not simply the first
    // business collected.
    if (GetListViewRowCount(kImportBusinessListId) > 0) GetListView(kImportBusinessListId)->SelectOnlyRow(0, true);
    // Called directly, so the lower list does not depend on a selection command arriving. With no
    // other business the folder is empty, the list stays empty and UpdateControls disables the
    // import button.
    FillRecords();
    UpdateControls();
}

// Goes from the selected row through its item data to m_others, so it stays right after sorting.
// No selection, several selected rows or an index out of range give an empty string, on which
// FillRecords and both OnOK functions do nothing more.
std::string LImportFromBusinessDialog::ChosenFolder() const {
    int row = GetListViewFirstSelectedRow(kImportBusinessListId);
    if (row < 0 || GetListViewSelectedCount(kImportBusinessListId) != 1) return "";
    uint64_t index = GetListViewItemData(kImportBusinessListId, row);
    return index < m_others.GetCount() ? m_others.folders.Get(index) : "";
}

// Reads the ids back from the text of column 0, in the order the rows are shown. Nothing ticked
// gives an empty vector, which OnOK passes on as it is.
std::vector<std::string> LImportFromBusinessDialog::TickedIds() const {
    std::vector<std::string> ids;
    for (int row = 0; row < GetListViewRowCount(kImportRecordListId); row++) {
        if (!IsListViewRowChecked(kImportRecordListId, row)) continue;
        char id[260];
        GetListViewItemText(kImportRecordListId, row, 0, id);
        ids.push_back(id);
    }
    return ids;
}

// Rebuilds the lower list from the chosen business's table. The old rows go first, so an empty
// choice leaves an empty list.
void LImportFromBusinessDialog::FillRecords() {
    DeleteAllListViewRows(kImportRecordListId);
    std::string folder = ChosenFolder();
    if (folder.empty()) return;
    LRecordTable table;
    table.OpenFolder(folder.c_str(), m_items ? "Items" : "Customers");
    LRecord record;
    // The loop relies on this call binding record to the first entry and on Next leaving it
    // unbound after the last.
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    while (record.IsBound()) {
        int row = AddListViewRow(kImportRecordListId, record.GetId(), -1, 0);
        // One buffer serves all the columns, so each text is put into the list before the next
        // read overwrites it.
        char text[260];
        if (m_items) {
            record.GetString("Description", "", text);
            ListSetItemText(kImportRecordListId, row, 1, text);
            // -1 stands for a record without its own number of decimals, which then takes the
            // currency's. ValueDigits 2 is used as 2; without it, a currency with 0 decimals gives
            // 0. The format is that of the open business, the same one the sorter was given.
            int digits = record.GetInt("ValueDigits", -1);
            FormatMoney(*m_business, record.GetInt64("Value", 0), text, " ",
                        digits >= 0 ? digits : m_business->currencyFormat.currencyDecimals, false, true, true);
            ListSetItemText(kImportRecordListId, row, 2, text);
            record.GetString("Quantity", "0", text);
            ListSetItemText(kImportRecordListId, row, 3, text);
        } else {
            record.GetString("Address", "", text);
            // An address can run over several lines, and each CR or LF becomes one blank to keep
            // it on one row: "A\r\nB" shows as A, two blanks and B.
            for (char* c = text; *c; c++)
                if (*c == '\r' || *c == '\n') *c = ' ';
            ListSetItemText(kImportRecordListId, row, 1, text);
            record.GetString("SalesPerson", "", text);
            ListSetItemText(kImportRecordListId, row, 2, text);
            record.GetString("Phone", "", text);
            ListSetItemText(kImportRecordListId, row, 3, text);
        }
        // Rows start ticked, so pressing the import button straight away takes the whole list.
        SetListViewRowChecked(kImportRecordListId, row, true);
        // Without an enumerator there is no way to move on, and the bound record would be added
        // again without end.
        if (!walk) break;
        walk->Next(record);
    }
    // The record lets go of its entry before the enumerator is deleted; walk must not be used
    // after DeleteThis.
    record.Reset();
    if (walk) walk->DeleteThis();
    recordSorter.Resort();
}

void LImportFromBusinessDialog::UpdateControls() {
    // Rows count here, not ticks, so unticking does not change the button.
    EnableControl(kCommandOK, GetListViewRowCount(kImportRecordListId) > 0);
}

void LImportFromBusinessDialog::OnCommand(int id, int extraDetail) {
    if (id == kImportBusinessChanged) {
        // The list is built anew with its rows ticked, so ticks the user changed for the earlier
        // business are lost.
        FillRecords();
        UpdateControls();
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

void LImportFromBusinessDialog::OnHelp() {
    LWindowOpenHelpTopic(GetViewHandle(), m_items ? "itemlistimportmultibus" : "customerlistimportmultibus");
}

// Asks the tax questions first, then copies under the progress window. The runner's result is not
// looked at, so the dialog is accepted also when the import was stopped.
bool LItemImportFromBusinessDialog::OnOK() {
    std::string source = ChosenFolder();
    if (source.empty()) return true;
    bool tax = LMessageBoxYesNo(GetViewHandle(), "これらの品目に関連する税金情報をインポートしますか？", "税金情報をインポート",
                                "税金をインポート", "税金をインポートしない");
    bool defaultRate = false;
    // The second question comes only when taxes are wanted and the default rates differ; otherwise
    // defaultRate stays false.
    if (tax && BusinessDefaultRatesDiffer(m_business->dataFolder, source.c_str())) {
        char name[260], text[800];
        CompanyName(source.c_str(), name);
        // The buffer has room for the sentence and a name of up to 259 bytes; snprintf would cut
        // anything longer.
        snprintf(text, sizeof text, "この会社にはデフォルトの税率が既に設定されています。%sからデフォルト税率をインポートしますか？", name);
        defaultRate = LMessageBoxYesNo(GetViewHandle(), text, "デフォルト税率", "税率をインポート", "税率を無視");
    }
    ImportJob job(true, m_business->dataFolder, source, TickedIds(), tax, defaultRate);
    LProgressTaskRunner runner(GetViewHandle());
    runner.Execute("品目をインポート", job);
    return true;
}

bool LCustomerImportFromBusinessDialog::OnOK() {
    std::string source = ChosenFolder();
    if (source.empty()) return true;
    ImportJob job(false, m_business->dataFolder, source, TickedIds(), false, false);
    LProgressTaskRunner runner(GetViewHandle());
    runner.Execute("取引先をインポート", job);
    return true;
}

// --- address book

LAddressBookImportDialog::~LAddressBookImportDialog() {
    if (g_addressBook == this) g_addressBook = nullptr;
}

LAddressBookImportDialog* LAddressBookImportDialog::Current() { return g_addressBook; }

bool LAddressBookImportDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("アカウントを選択する", 960, 364, AddressBookImportDialogLayout, false);
    LAddressBookImportDialog* previous = g_addressBook;
    g_addressBook = this;
    bool ok = DoModal(ownerView, desc);
    g_addressBook = previous;
    return ok;
}

void LAddressBookImportDialog::OnInit() {
    InitListViewColumns(kAddressBookListId, kAddressBookColumns);
    SetListViewCheckboxes(kAddressBookListId);
    // The number must match the one OnCommand tests; it keeps the two tick buttons in step with
    // single clicks.
    SetListViewCheckCommand(kAddressBookListId, 1002);
    m_rows = AddressBookReadRows(m_source.c_str());
    for (size_t i = 0; i < m_rows.size(); i++) {
        const LAddressBookRow& r = m_rows[i];
        // The index into m_rows goes with the row for OnOK. Unlike in FillRecords, no row is
        // ticked here.
        int row = AddListViewRow(kAddressBookListId, r.name.c_str(), -1, i);
        ListSetItemText(kAddressBookListId, row, 1, r.contact.c_str());
        ListSetItemText(kAddressBookListId, row, 2, r.contactFirst.c_str());
        ListSetItemText(kAddressBookListId, row, 3, r.phone.c_str());
        ListSetItemText(kAddressBookListId, row, 4, r.email.c_str());
    }
    UpdateControls();
}

// One button works while a row is unticked, the other while a row is ticked. With 3 of 5 ticked
// both are enabled, with 5 of 5 only the second, and an empty list disables both.
void LAddressBookImportDialog::UpdateControls() {
    int rows = GetListViewRowCount(kAddressBookListId), ticked = 0;
    for (int row = 0; row < rows; row++) ticked += IsListViewRowChecked(kAddressBookListId, row) ? 1 : 0;
    EnableControl(kAddressBookAllId, ticked < rows);
    EnableControl(kAddressBookNoneId, ticked > 0);
}

void LAddressBookImportDialog::OnCommand(int id, int extraDetail) {
    if (id == kAddressBookAllId || id == kAddressBookNoneId) {
        // One loop serves both buttons: the comparison gives true for the first and false for the
        // second.
        for (int row = 0; row < GetListViewRowCount(kAddressBookListId); row++)
            SetListViewRowChecked(kAddressBookListId, row, id == kAddressBookAllId);
        UpdateControls();
        return;
    }
    if (id == 1002) {
        UpdateControls();
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

// Copies the ticked people out of m_rows by their stored index and writes them as customers. Names
// that come back in refused are listed in one message afterwards; the others are not held up by
// them, and the dialog still closes as accepted.
bool LAddressBookImportDialog::OnOK() {
    std::vector<LAddressBookRow> ticked;
    for (int row = 0; row < GetListViewRowCount(kAddressBookListId); row++) {
        uint64_t index = GetListViewItemData(kAddressBookListId, row);
        if (IsListViewRowChecked(kAddressBookListId, row) && index < m_rows.size()) ticked.push_back(m_rows[index]);
    }
    std::vector<std::string> refused;
    AddressBookWriteCustomers(*m_business, ticked, refused);
    if (!refused.empty()) {
        std::string text = "次の取引先名は長すぎるため、インポートされませんでした。\n";
        for (const std::string& name : refused) text += name + "\n";
        LMessageBoxOK(GetViewHandle(), text.c_str(), "取引先をインポート");
    }
    return true;
}

void LAddressBookImportDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "macaddressbook"); }

bool RunItemImportFromBusiness(LViewHandle owner, LProfile& business) {
    if (!CountOtherBusinesses()) return false;
    LItemImportFromBusinessDialog dialog(&business);
    return dialog.Run(owner);
}

bool RunCustomerImportFromBusiness(LViewHandle owner, LProfile& business) {
    if (!CountOtherBusinesses()) return false;
    LCustomerImportFromBusinessDialog dialog(&business);
    return dialog.Run(owner);
}

namespace {

// path260 works both ways: it comes in as the last source and goes out as the new choice.
bool ChooseCards(LViewHandle owner, char* path260) {
    // Starts in the last source's folder (or the source itself when it was a folder).
    char start[260];
    snprintf(start, sizeof start, "%s", path260);
    struct stat info;
    // Anything but an existing folder is cut to its parent: "/a/cards/x.vcf" gives "/a/cards". For
    // "/x.vcf", or a path without a slash, the start is left empty.
    if (stat(start, &info) != 0 || !S_ISDIR(info.st_mode)) {
        char* slash = strrchr(start, '/');
        if (slash && slash != start) *slash = 0;
        else start[0] = 0;
    }
    // The filter is a label and a pattern, each ended by a NUL, and the literal's own terminator
    // closes the list.
    return ShowFileOrFolderDialog(owner, path260, "連絡先（vCard）のファイルまたはフォルダを選択", start,
                                  "vCardファイル\0*.vcf\0", "このフォルダを読み込む");
}

}  // namespace

bool RunAddressBookImport(LViewHandle owner, LProfile& business) {
    char source[260] = "";
    LUserSettingsGetString("AddressBook", "Source", "", source);
    if (!ChooseCards(owner, source) || !source[0]) return false;
    // Saved before the dialog opens, so the source is remembered even when the user then cancels
    // the list of people.
    LSettingsSetUserString("AddressBook", "Source", source);
    LAddressBookImportDialog dialog(&business, source);
    return dialog.Run(owner);
}
