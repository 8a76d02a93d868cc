/*
 * Shows the documents of one kind, recorded ones, drafts or both, as a list that can be filtered
 * by period, kind and either a customer or a search word. The kind table supplies the texts,
 * columns and store tables, and the mode says whether the window lists documents or lets one be
 * picked. A changed period, day, kind or customer is written to the stored filter and arms a
 * refill, while typed search text refills at once. FillList then takes one snapshot of the
 * controls, has the rows of each table added, sorts them and refreshes the summary and buttons.
 * The date pickers carry the period's days: ApplyPeriod writes them and ReadControlsFilter reads
 * them back.
 */
#include "app/lists/LDocumentListWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/lists/DocumentListHooks.h"
#include "app/lists/ListFillRefusals.h"
#include "app/records/BusinessFormat.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/FilterPeriods.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/WorkingDrafts.h"
#include "framework/core/LDate.h"
#include "framework/core/LSettings.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// Works in place on blanks and tabs. "  ab " has start 2 and length 4 after the loops, so two
// bytes move to the front and the end mark lands at index 2. In a text of blanks only both indexes
// meet, which leaves it empty.
void Trim(char* text) {
    size_t start = 0, length = strlen(text);
    while (start < length && (text[start] == ' ' || text[start] == '\t')) start++;
    while (length > start && (text[length - 1] == ' ' || text[length - 1] == '\t')) length--;
    // The two ranges can overlap, so memmove is needed here rather than memcpy.
    memmove(text, text + start, length - start);
    text[length - start] = 0;
}

// The calendar day in local time, padded with zeros, as in "2026-05-03". This is also the form in
// which the stored filter keeps its days.
void DayText(time_t when, char (&out)[260]) {
    struct tm local = {};
    localtime_r(&when, &local);
    snprintf(out, sizeof out, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Rounds to the nearest pixel, 20.91 to 21. The cast cuts toward zero, so this holds for sizes of
// zero or more only.
int Px(double value) { return int(value + 0.5); }

// A name as one field of a comma-separated text: quoted when it holds a comma, a
// quote or blanks at its ends, so "山田, 太郎" stays one choice.
void AppendCsvField(std::string& out, const char* field) {
    // The comma depends on out already holding text, so an empty first field would leave no trace.
    // ConvertSelection passes names that are not empty.
    if (!out.empty()) out += ',';
    size_t length = strlen(field);
    // Line breaks force quotes too. The length is tested first because an empty field has no last
    // character to look at.
    bool quote = strpbrk(field, ",\"\r\n") || (length && (field[0] == ' ' || field[length - 1] == ' '));
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    // A quote inside the field is doubled: a"b is written as "a""b".
    for (const char* p = field; *p; p++) out += *p == '"' ? std::string("\"\"") : std::string(1, *p);
    out += '"';
}

// Entry 0 of the customer pull-down, and the text stored when no customer is chosen.
// GetChosenCustomer takes index 0 as no restriction.
constexpr const char* kAllCustomers = "全て";

}  // namespace

time_t (*LDocumentListWindow::now)() = nullptr;

// The texts of the mode may be null. They become empty strings, which PassesFilter reads as no
// restriction, and a std::string must not be built from a null pointer.
LDocumentListWindow::LDocumentListWindow(LProfile& business, const LDocumentListKindTable& table,
                                         const LDocumentListMode& openMode)
    : profile(business),
      kind(table),
      mode(openMode),
      sorter(&business.currencyFormat),
      customerFilter(openMode.customerFilter ? openMode.customerFilter : ""),
      excludeId(openMode.excludeId ? openMode.excludeId : "") {
    sorter.keyedOrder = true;
}

LDocumentListWindow::~LDocumentListWindow() = default;

// The order matters: the list view has to exist before columns, sorter and commands are attached
// to it, and the filter bar before OnLayout moves its controls. The rows are not read here; the
// armed refill brings them.
void LDocumentListWindow::OnInit() {
    SetSettingsStem(kind.stem, mode.selectMode);
    SetListControl(kind.listId);
    SetPickTip(kind.pickTip, kind.idColumn);
    LListWindow::OnInit();
    SetTitle(kind.title);
    if (mode.selectMode) CreateToolBar(kind.selectTools, kind.selectToolCount, kind.selectKeys, kind.selectKeyCount);
    else CreateToolBar(kind.listTools, kind.listToolCount, kind.listKeys, kind.listKeyCount);
    LListFlags flags;
    flags.sortableHeader = true;
    CreateListViewWithFlags(kind.listId, flags);
    InitListViewColumns(kind.listId, kind.columns, GetColumnWidthsSection());
    SetListViewMultipleSelection(kind.listId, true);
    sorter.AttachAndSort(this, kind.listId, GetSortSettingsName());
    // The column list ends at the first negative number, and null means none: {3, 4, -1} adds
    // columns 3 and 4.
    for (const int* c = kind.numericColumns; c && *c >= 0; c++) sorter.AddNumericColumn(*c);
    SetRightClickCommand(kind.listId, kCommandContextMenu);
    SetListViewDoubleClickCommand(kind.listId, kCommandDoubleClick);
    SetListViewSelectionCommand(kind.listId, kCommandSelectionChanged);
    CreateFilterBar();
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    // The filter bar's controls are created without a position, so the first layout is run by
    // hand.
    OnLayout(w, h);
    ArmRefill();
}

// Builds the controls, then restores the stored filter. The stored choices are selected before the
// pull-downs and pickers get their change commands, so restoring them cannot run the handlers that
// would store them again.
void LDocumentListWindow::CreateFilterBar() {
    CreateStaticText(kPeriodLabel, "期間：");
    CreatePullDownList(kPeriodPullDown);
    AddPullDownItems(kPeriodPullDown, kFilterPeriodNames);
    CreateStaticText(kStartLabel, "開始：");
    CreateDateTimePicker(kStartPicker, 0);
    CreateStaticText(kEndLabel, "終了：");
    CreateDateTimePicker(kEndPicker, 0);
    // Both variants use the id kSearchInput, once for a pull-down and once for a text input. Code
    // that touches this control has to check customerPullDown first, as GetSearchText and
    // GetChosenCustomer do.
    if (kind.customerPullDown) {
        CreateStaticText(kSearchLabel, "取引先：");
        CreatePullDownList(kSearchInput);
    } else {
        CreateStaticText(kSearchLabel, "検索ワード：");
        CreateTextInput(kSearchInput, LEditFlags());
        SetTextChangeCommand(kSearchInput, kCommandSearchChanged);
    }
    if (kind.kindTitles) {
        CreateStaticText(kKindLabel, kind.kindLabel);
        CreatePullDownList(kKindPullDown);
        AddPullDownItems(kKindPullDown, kind.kindTitles);
    }

    LDocumentListStoredFilter stored;
    DocumentListReadStoredFilter(profile, kind.filterKind, stored);
    SelectPullDownItem(kPeriodPullDown, stored.period);
    // Puts the days of the restored period into the pickers, which were created with 0. Nothing is
    // stored, since the index has just come from the store.
    ApplyPeriod(false);
    if (kind.kindTitles) {
        // The mode's default stands unless a stored title is found in the pull-down and the mode
        // does not lock the kind. The choice is kept as its title, so a title that is no longer
        // offered falls back to the default.
        int index = mode.defaultTypeIndex;
        if (stored.type[0] && !mode.typeFilterLocked) {
            int found = FindPullDownItem(kKindPullDown, stored.type);
            if (found >= 0) index = found;
        }
        SelectPullDownItem(kKindPullDown, index);
        EnableControl(kKindPullDown, !mode.typeFilterLocked);
        SetPullDownSelectionCommand(kKindPullDown, kCommandKindChanged);
    }
    if (kind.customerPullDown) {
        FillCustomerFilter();
        SetPullDownSelectionCommand(kSearchInput, kCommandSearchChanged);
    }
    SetPullDownSelectionCommand(kPeriodPullDown, kCommandPeriodChanged);
    SetDateTimeChangeCommand(kStartPicker, kCommandStartChanged);
    SetDateTimeChangeCommand(kEndPicker, kCommandEndChanged);
}

// Entry 0 is "全て" and entry n is the n-th customer of the walk. GetChosenCustomer counts on
// exactly this numbering, so an entry added or sorted here has to be matched there.
void LDocumentListWindow::FillCustomerFilter() {
    ClearPullDown(kSearchInput);
    AddPullDownItem(kSearchInput, kAllCustomers);
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord record;
    LRecordEnumerator* walk = customers.EnumerateRecords(record);
    for (; walk && record.IsBound(); walk->Next(record)) AddPullDownItem(kSearchInput, record.GetId());
    if (walk) walk->DeleteThis();
    LDocumentListStoredFilter stored;
    DocumentListReadStoredFilter(profile, kind.filterKind, stored);
    int found = stored.customer[0] ? FindPullDownItem(kSearchInput, stored.customer) : -1;
    // A stored customer that is gone gives -1 and a stored "全て" gives 0; both select entry 0.
    SelectPullDownItem(kSearchInput, found > 0 ? found : 0);
}

// Leaves text empty when no single customer is chosen, which callers read as no restriction.
void LDocumentListWindow::GetChosenCustomer(char (&text)[260]) const {
    text[0] = 0;
    if (!kind.customerPullDown || GetPullDownSelection(kSearchInput) <= 0) return;
    // The title as stored, not as the control shortens it.
    int index = GetPullDownSelection(kSearchInput);
    // Walks the customers again and takes the one whose number equals the selected index. Counting
    // starts at 1 because entry 0 is "全て", so selection 3 is the third record. An index beyond the
    // last record leaves the text empty.
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord record;
    LRecordEnumerator* walk = customers.EnumerateRecords(record);
    for (int n = 1; walk && record.IsBound(); walk->Next(record), n++)
        if (n == index) LTextCopyUtf8(text, record.GetId(), sizeof text);
    if (walk) walk->DeleteThis();
}

// With nothing selected the index is negative, and the list then counts as unrestricted.
int LDocumentListWindow::GetPeriodIndex() const {
    int index = GetPullDownSelection(kPeriodPullDown);
    return index < 0 ? kPeriodAll : index;
}

// Turns the chosen period into two days in the pickers, where ReadControlsFilter finds them. Pass
// store as false when the choice was not made by the user just now.
void LDocumentListWindow::ApplyPeriod(bool store) {
    int index = GetPeriodIndex();
    time_t present = Now();
    time_t start = present, end = present;
    if (index == kPeriodGiven) {
        LDocumentListStoredFilter stored;
        DocumentListReadStoredFilter(profile, kind.filterKind, stored);
        // Stored days are used only as a pair. If either is missing, both pickers show the present
        // day.
        if (stored.start[0] && stored.end[0]) {
            start = DocumentListDayAtMidnight(stored.start);
            end = DocumentListDayAtMidnight(stored.end);
        }
    } else {
        WebGetFilterPeriodRange(index, start, end, present);
    }
    SetDateTime(kStartPicker, start);
    SetDateTime(kEndPicker, end);
    if (store) DocumentListStoreFilterInt(profile, kind.filterKind, "Period", index);
    ArmRefill();
}

// Editing a day by hand switches the period to kPeriodGiven. The range stays in order by moving
// the picker just changed to the day of the other: with the end at May 3, a start set to May 10
// becomes May 3.
void LDocumentListWindow::CustomPeriod(bool startChanged) {
    int64_t start = GetDateTime(kStartPicker), end = GetDateTime(kEndPicker);
    SelectPullDownItem(kPeriodPullDown, kPeriodGiven);
    if (startChanged && end < start) SetDateTime(kStartPicker, end);
    if (!startChanged && end < start) SetDateTime(kEndPicker, start);
    DocumentListStoreFilterInt(profile, kind.filterKind, "Period", kPeriodGiven);
    // Runs after the range was put in order, because it reads the days back from the pickers.
    StoreCustomDays();
    ArmRefill();
}

void LDocumentListWindow::StoreCustomDays() {
    char day[260];
    DayText(time_t(GetDateTime(kStartPicker)), day);
    DocumentListStoreFilterText(profile, kind.filterKind, "DateStart", day);
    DayText(time_t(GetDateTime(kEndPicker)), day);
    DocumentListStoreFilterText(profile, kind.filterKind, "DateEnd", day);
}

// Index 1 reads the drafts, 2 both tables, and anything else, no selection included, the recorded
// documents. A default of 1 or 2 in the mode decides alone; the pull-down is asked only otherwise.
std::vector<const char*> LDocumentListWindow::TablesToRead() const {
    int index = mode.defaultTypeIndex;
    if (index != 1 && index != 2) index = kind.kindTitles ? GetPullDownSelection(kKindPullDown) : 0;
    if (index == 1) return {kind.draftsTable};
    if (index == 2) return {kind.recordedTable, kind.draftsTable};
    return {kind.recordedTable};
}

// With the period at kPeriodAll the days stay unset, and PassesFilter does not look at them. The
// trip through the day text drops the time of day, so a picker at 09:00 and one at 15:30 of the
// same day give the same bound.
LDocumentListWindow::ControlsFilter LDocumentListWindow::ReadControlsFilter() const {
    ControlsFilter f;
    f.dates.period = GetPeriodIndex();
    if (f.dates.period != kPeriodAll) {
        char day[260];
        DayText(time_t(GetDateTime(kStartPicker)), day);
        f.dates.start = DocumentListDayAtMidnight(day);
        DayText(time_t(GetDateTime(kEndPicker)), day);
        f.dates.end = DocumentListDayAtMidnight(day);
    }
    char chosen[260];
    GetChosenCustomer(chosen);
    f.chosenCustomer = chosen;
    return f;
}

// Tells whether a document belongs in the list. The mode's customer and the one chosen in the bar
// must both match when both are given, and names are compared whole. The search word is not tested
// here.
bool LDocumentListWindow::PassesFilter(LRecord& record) const {
    if (!excludeId.empty() && excludeId == record.GetId()) return false;
    // A browser editor's unsaved copy is nobody's draft.
    if (DocumentIsWorkingDraft(record)) return false;
    // During a fill the controls' filter was read once; otherwise it is read now.
    ControlsFilter now;
    if (!m_fillFilter) now = ReadControlsFilter();
    const ControlsFilter& f = m_fillFilter ? *m_fillFilter : now;
    if (f.dates.period != kPeriodAll) {
        char day[260];
        record.GetString("Date", "", day);
        if (!DocumentListDateInPeriod(f.dates, day)) return false;
    }
    // The customer is read only when a customer is asked for: a search reads every document.
    if (customerFilter.empty() && f.chosenCustomer.empty()) return true;
    char customer[260];
    record.GetString("Customer", "", customer);
    if (!customerFilter.empty() && customerFilter != customer) return false;
    if (!f.chosenCustomer.empty() && f.chosenCustomer != customer) return false;
    return true;
}

// Empty when the bar has a customer pull-down, since the control then holds a choice and no typed
// text.
void LDocumentListWindow::GetSearchText(char (&text)[260]) const {
    text[0] = 0;
    if (kind.customerPullDown) return;
    GetEditText(kSearchInput, text);
    Trim(text);
}

// Adds one row and counts it into the summary. The first text has to be the date as stored. The
// row data is built from the texts as they came in, before the date is rewritten for display, so
// it does not depend on the date format.
void LDocumentListWindow::AddDocumentRow(const char* const* texts, int count, int64_t amount, uint64_t data) {
    const char* number = kind.idColumn < count ? texts[kind.idColumn] : "";
    uint64_t rowData = LDocumentListSorter::RowData(count > 0 ? texts[0] : "", number, data);
    // A copy of the pointers, so the formatted date can replace the first one without changing the
    // caller's array.
    std::vector<const char*> shown(texts, texts + count);
    char date[260];
    // A negative format shows the date as stored, and an empty date stays empty.
    if (count > 0 && m_dateLook.format >= 0 && texts[0][0]) {
        FormatDateText(m_dateLook.format, m_dateLook.order, m_dateLook.separator, texts[0], date);
        shown[0] = date;
    }
    if (LListViewControl* list = GetListView(kind.listId)) list->addRow(shown.data(), count, -1, rowData);
    rowCount++;
    // A sum that overflows is replaced by INT64_MAX, so the summary never shows a wrapped total.
    if (__builtin_add_overflow(listedTotal, amount, &listedTotal)) listedTotal = INT64_MAX;
}

// The selected position is taken before the rows are deleted and put back after sorting, when the
// rows have their final places. Count and total restart at zero because AddDocumentRow adds to
// them.
void LDocumentListWindow::FillList() {
    LListFillRefusals refusals(*this);
    int selected = RememberSelectedPosition();
    DeleteAllListViewRows(kind.listId);
    rowCount = 0;
    listedTotal = 0;
    std::vector<const char*> tables = TablesToRead();
    // The period's days and the chosen customer (a walk of the customers) once per fill,
    // not once per document.
    ControlsFilter filter = ReadControlsFilter();
    // Points at a local of this method, so it must be null again before the return. Left set, a
    // later PassesFilter would read an object that no longer exists.
    m_fillFilter = &filter;
    // Has to come before the rows, as AddDocumentRow formats each date with it.
    ReadDateLook();
    // The flag tells AddRowsFromTable whether the table is the one with the drafts; the names are
    // compared by their text.
    for (const char* table : tables) AddRowsFromTable(table, strcmp(table, kind.draftsTable) == 0);
    m_fillFilter = nullptr;
    // The invoices come newest first after every fill, whatever column the user sorted.
    if (kind.newestFirst) sorter.SortByColumnAscending(0, false);
    else sorter.Resort();
    RestoreSelectedPosition(selected);
    fillCount++;
    UpdateControls();
}

// Read again at each fill, so a date format changed in the options shows up with the next refill.
void LDocumentListWindow::ReadDateLook() {
    m_dateLook = DateLook();
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    // A business that never chose has the printed default too (2026/12/15 in Japan).
    m_dateLook.format = options.GetInt("PrintedDateFormat", 2);
    m_dateLook.order = GetPrintedDateOrder(options);
    m_dateLook.separator = GetPrintedDateSeparator(options);
}

void LDocumentListWindow::ShowListSummary() {
    if (kind.summaryFormat) ShowSummary(kind.summaryFormat, rowCount, listedTotal, profile.currencyFormat);
}

int LDocumentListWindow::SelectedCount() const { return GetListViewSelectedCount(kind.listId); }

// The ids in the order of the rows. They are taken from the cells of the id column, so that column
// has to show the id unchanged.
std::vector<std::string> LDocumentListWindow::SelectedIds() const {
    std::vector<std::string> ids;
    for (int row = 0, rows = GetListViewRowCount(kind.listId); row < rows; row++) {
        if (!IsListViewRowSelected(kind.listId, row)) continue;
        char id[260];
        GetListViewItemText(kind.listId, row, kind.idColumn, id);
        ids.push_back(id);
    }
    return ids;
}

// False for no row, for several rows and for an empty cell. In each of these cases text is an
// empty string.
bool LDocumentListWindow::OneSelected(int column, char (&text)[260]) const {
    text[0] = 0;
    if (SelectedCount() != 1) return false;
    GetListViewItemText(kind.listId, GetListViewFirstSelectedRow(kind.listId), column, text);
    return text[0] != 0;
}

// The summary describes the selection if there is something to say about it, otherwise the whole
// list. The pickers are open for every period but kPeriodAll, so a day can be edited straight from
// a named period, which CustomPeriod then turns into a given one.
void LDocumentListWindow::UpdateControls() {
    if (!IsAlive()) return;
    if (!kind.selectionFormat || !ShowSelectionSummary(kind.selectionFormat, kind.amountColumn, profile.currencyFormat))
        ShowListSummary();
    int selected = SelectedCount();
    EnableItem(kCommandPick, selected == 1);
    bool dates = GetPeriodIndex() != kPeriodAll;
    EnableControl(kStartPicker, dates);
    EnableControl(kEndPicker, dates);
    UpdateKindControls(selected);
}

void LDocumentListWindow::OnHelp() {
    LWindowOpenHelpTopic(GetViewHandle(), IsSelectMode() ? kind.selectHelp : kind.listHelp);
}

void LDocumentListWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandSearchChanged:
        // A chosen customer is stored and read back when the window opens again. Typed search text
        // is not stored.
        if (kind.customerPullDown) {
            char title[260];
            GetChosenCustomer(title);
            DocumentListStoreFilterText(profile, kind.filterKind, "Customer", title[0] ? title : kAllCustomers);
            ArmRefill();
        } else {
            FillList();
        }
        return;
    case kCommandKindChanged: {
        char title[260];
        GetPullDownText(kKindPullDown, title);
        DocumentListStoreFilterText(profile, kind.filterKind, "Type", title);
        ArmRefill();
        return;
    }
    case kCommandPeriodChanged:
        ApplyPeriod(true);
        return;
    case kCommandStartChanged:
    case kCommandEndChanged:
        if (extraDetail != -1) CustomPeriod(id == kCommandStartChanged);
        return;
    case kCommandFind:
        Find(kind.searchColumns, kind.findTexts);
        return;
    case kCommandFindNext:
        FindNext(kind.searchColumns, kind.findTexts);
        return;
    case kCommandContextMenu:
        ShowMenu();
        return;
    case kCommandSelectionChanged:
        // A shown window's controls are updated once, by the command's delivery after
        // this; a second update would add up the selected rows of a large list again.
        if (!IsVisible()) UpdateControls();
        return;
    case kCommandPick:
        if (IsSelectMode()) TakeSelection(kind.idColumn);
        return;
    case kCommandDoubleClick:
        if (IsSelectMode()) TakeSelection(kind.idColumn);
        else EditSelected();
        return;
    case kCommandDelete:
        if (!IsSelectMode()) DeleteSelected();
        return;
    default:
        LListWindow::OnCommand(id, extraDetail);
    }
}

// True when the deletion may go ahead. The text many is a format with a place for the count, while
// one is printed through "%s", so a percent sign in it stays as it is.
bool LDocumentListWindow::AskDeleteQuestion(const char* preference, const char* heading, const char* one,
                                            const char* many, int count) {
    char stored[260] = "";
    LUserSettingsGetString("Settings", preference, "", stored);
    // Any stored text other than empty or "0" means the question is no longer asked. It is
    // rewritten as "1", so that one form remains in the settings.
    if (stored[0] && strcmp(stored, "0") != 0) {
        LSettingsSetUserString("Settings", preference, "1");
        return true;
    }
    char detail[520];
    if (count == 1) snprintf(detail, sizeof detail, "%s", one);
    else snprintf(detail, sizeof detail, many, count);
    LMessageBox box(GetViewHandle(), detail, heading);
    box.style = kMessageBoxInformational;
    LMessageBox::SetText(box.button1, "削除");
    LMessageBox::SetText(box.button2, "キャンセル");
    box.showCheckBox = true;
    LMessageBox::SetText(box.checkBoxText, "今後この通知を表示しない");
    // Any result but 1 cancels. The preference stays untouched then, even if the check box was
    // ticked.
    if (box.Run() != 1) return false;
    LSettingsSetUserString("Settings", preference, box.checkBoxState ? "1" : "0");
    return true;
}

// An empty list shows no message, so this can be called after every deletion.
void LDocumentListWindow::ReportNotDeleted(const std::vector<std::string>& left, const char* heading) {
    if (left.empty()) return;
    std::string text = "次の書類は削除できませんでした：";
    for (size_t i = 0; i < left.size(); i++) text += (i ? "、" : "") + left[i];
    MessageBox(text.c_str(), heading);
}

// Makes one new document from the selected ones and answers true once open was called. A single
// document is opened at once, without question and with an empty customer. Several go through the
// question, a warning about mixed customers and the choice of a customer; stopping at the question
// or the choice leaves everything as it was.
bool LDocumentListWindow::ConvertSelection(int customerColumn, const char* question, const char* heading,
                                           const char* mixedWarning, ConvertOpen open) {
    int selected = SelectedCount();
    if (!open || selected == 0) return false;
    if (selected == 1) {
        char number[260];
        if (!OneSelected(kind.idColumn, number)) return false;
        open(*this, profile, number, "");
        FillList();
        return true;
    }
    // Without this hook several documents cannot be joined, so the method ends before the user is
    // asked anything.
    auto select = DocumentListHooks().selectCustomer;
    if (!select) return false;
    std::string numbers, choices;
    std::vector<std::string> customers;
    for (int row = 0, rows = GetListViewRowCount(kind.listId); row < rows; row++) {
        if (!IsListViewRowSelected(kind.listId, row)) continue;
        char cell[260];
        GetListViewItemText(kind.listId, row, kind.idColumn, cell);
        // Documents 12, 15 and 18 give "12,15,18".
        numbers += (numbers.empty() ? "" : ",") + std::string(cell);
        GetListViewItemText(kind.listId, row, customerColumn, cell);
        // Whole names: "山田" is another customer than "山田商店".
        if (cell[0] && std::find(customers.begin(), customers.end(), cell) == customers.end()) {
            customers.push_back(cell);
            AppendCsvField(choices, cell);
        }
    }
    // The new document names its sources in one short text; a list cut short would tie
    // a part of an id to another document, or leave a source to be billed again.
    if (numbers.size() >= kSourceIdsMax) {
        LMessageBox box(GetViewHandle(), "選択した書類が多すぎて、1通の書類にまとめられません。選択する書類を減らしてください。",
                        heading);
        box.style = kMessageBoxWarning;
        box.Run();
        return false;
    }
    if (!LMessageBoxYesNo(GetViewHandle(), question, heading, "はい", "キャンセル")) return false;
    // The warning has no say in the outcome: the choice of customer follows it in any case.
    if (customers.size() > 1 && mixedWarning) {
        LMessageBox box(GetViewHandle(), mixedWarning, "請求書");
        box.style = kMessageBoxWarning;
        box.Run();
    }
    char customer[260] = "";
    // The customer of the topmost selected row that names one is the proposal. The same buffer
    // goes on to open after the choice.
    if (!customers.empty()) LTextCopyUtf8(customer, customers.front().c_str(), sizeof customer);
    if (!select(*this, profile, choices.c_str(), customer)) return false;
    open(*this, profile, numbers.c_str(), customer);
    FillList();
    return true;
}

// The width and height passed in are replaced by those of the client area. The list takes what the
// filter bar leaves, and a window lower than the bar gives it height 0 rather than a negative one.
void LDocumentListWindow::OnLayout(int width, int height) {
    int left = 0, top = 0;
    GetClientArea(&left, &top, &width, &height);
    int barBottom = top;
    LayOutFilterBar(left, top, width, &barBottom);
    if (GetListView(kind.listId))
        MoveListView(kind.listId, left, barBottom, width, std::max(0, top + height - barBottom),
                     GetColumnWidthsSection());
}

// The bar keeps one row while the window is wide enough for every label and control
// with gaps of 8 pixels; narrower windows put the search and kind on a second row.
void LDocumentListWindow::LayOutFilterBar(int left, int top, int width, int* barBottom) {
    double ch = GetCharHeightPx(), cw = GetCharWidthPx();
    int s = int(GetBackingScale());
    if (s < 1) s = 1;
    int field = Px(17 * cw), date = Px(24 * cw), controlHeight = Px(1.23 * ch), pickerHeight = Px(1.41 * ch);
    int gap = 8 * s;
    bool kinds = kind.kindTitles != nullptr;
    int L113 = MeasureTextWidth("期間："), L115 = MeasureTextWidth("開始："), L117 = MeasureTextWidth("終了：");
    int L119 = MeasureTextWidth("検索ワード：");
    int L111 = kinds ? MeasureTextWidth(kind.kindLabel) : 0;
    int fields = kinds ? 3 : 2;
    int controls = kinds ? 7 : 5;
    int y = top + gap;
    struct Piece {
        int label, control, labelWidth, controlWidth, controlHeightPx;
    };
    std::vector<Piece> first = {{kPeriodLabel, kPeriodPullDown, L113, field, controlHeight},
                                {kStartLabel, kStartPicker, L115, date, pickerHeight},
                                {kEndLabel, kEndPicker, L117, date, pickerHeight}};
    std::vector<Piece> second = {{kSearchLabel, kSearchInput, L119, field, controlHeight}};
    if (kinds) second.push_back({kKindLabel, kKindPullDown, L111, field, controlHeight});
    int labels = L113 + L115 + L117 + L119 + L111;
    // Places label and control pairs from left to right. A labelWidth above 0 gives all labels
    // that width; 0 keeps each label at its own.
    auto place = [&](const std::vector<Piece>& row, int x, int rowTop, int g, int labelWidth) {
        for (const Piece& p : row) {
            int lw = labelWidth > 0 ? labelWidth : p.labelWidth;
            MoveControl(p.label, x, rowTop, lw, controlHeight);
            x += lw + 8;
            MoveControl(p.control, x, rowTop, p.controlWidth, p.controlHeightPx);
            x += p.controlWidth + g;
        }
    };
    if (width >= labels + fields * field + 2 * date + 88) {
        // With kinds, labels of 250 in total, fields of 120 and dates of 170, one row needs a
        // width of 1038. There g is 40 / 7 = 5 and is raised to 8, and the last control ends at
        // 1030. At 1400 g is 402 / 7 = 57.
        int g = (width - 2 * date - fields * field - labels - 48) / controls;
        if (g < 8) g = 8;
        std::vector<Piece> all = first;
        all.insert(all.end(), second.begin(), second.end());
        place(all, left + 8, y, g, 0);
        *barBottom = y + pickerHeight + gap;
        return;
    }
    int widest = std::max({L113, L115, L117, L119, L111});
    // With equal label widths and one gap for both rows, the second row's controls stand right
    // under the first's. A width of 900 with dates of 170, a field of 120 and a widest label of 80
    // leaves 160, so g is 80.
    int g2 = width - 2 * date - field - 3 * widest - 40;
    int g = 0, labelWidth = 0;
    if (g2 >= 2) {
        g = g2 / 2;
        labelWidth = widest;
    } else {
        // Too narrow for equal labels, so each takes its own width and the columns no longer line
        // up. The gap stops at 0, since a negative one would push controls over each other.
        g = std::max(0, (width - 2 * date - field - L113 - L115 - L117 - 40) / 2);
    }
    place(first, left + 8, y, g, labelWidth);
    // The pickers are the tallest controls of the first row, so their height sets where the second
    // begins.
    int secondTop = y + pickerHeight + gap;
    place(second, left + 8, secondTop, g, labelWidth);
    *barBottom = secondTop + pickerHeight + gap;
}

// Does nothing in select mode or when no import is hooked in. The hook answers true when the list
// is to be read again, and command is handed on to it unchanged.
void LDocumentListWindow::ImportCsv(int command) {
    const LDocumentListHooks& hooks = DocumentListHooks();
    if (IsSelectMode() || !hooks.importCsv) return;
    if (hooks.importCsv(GetViewHandle(), profile, command)) FillList();
}
