/*
 * Puts up the dialogs that ask for a report's sorting, period, customers or tax kind. One class,
 * LReportOptionsDialog, does the work for them; a Kind record supplies title, size, layout,
 * control ids and rules, and an id of 0 means the dialog lacks that control, which skips the code
 * for it. A Show function fills Holders with the caller's pointers, Run copies the sorting in,
 * OnInit fills the controls, and OnOK checks them and writes results back. RunOpener returns the
 * sorting only after an accepted run. Accepted periods stay in static records for the next time.
 */
#include "app/reportwindows/LReportOptionDialogs.h"

#include <cstdio>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/FilterPeriods.h"
#include "app/records/LProfile.h"
#include "app/reports/ReportKinds.h"
#include "app/reports/ReportPeriod.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"

namespace {

// A replacement for the system time, set by ReportDialogsSetClock, so that periods can be worked
// out for a chosen moment; null means the real time.
time_t (*g_clock)() = nullptr;
LReportOptionsDialog* g_current = nullptr;

time_t Now() { return g_clock ? g_clock() : time(nullptr); }

constexpr int kDateOnly = 0;
constexpr int kLine = 21;

// The last accepted choices of one dialog kind.
struct Remembered {
    // False until the first accepted OK; until then OnInit offers this month.
    bool remembered = false;
    // The plain position in that dialog's own pull-down. The same number means different periods
    // in the two lists, which is one reason each kind has its own record.
    int choice = 0;
    // The dates are kept as text without a time of day; the reader adds 00:00:00 to the start and
    // 23:59:59 to the end.
    char start[260] = "";
    char end[260] = "";
    int basis = 0;
    int kind = 0;
};
Remembered g_period, g_customerPeriod, g_itemsPerCustomer, g_tax;

// The order must match kPeriodFunctions, which is indexed by the chosen position.
const char* const kPeriodChoices[] = {"期間を選択", "今日", "今月", "先月", "今年", "去年", nullptr};
// One entry shorter than the full list, so ApplyPeriodChoice moves the positions after 0 up by
// one.
const char* const kItemsPeriodChoices[] = {"選択", "今月", "先月", "今年", "去年", nullptr};

using PeriodFunction = void (*)(time_t&, time_t&, time_t);
// Index of the full choice list (the items-per-customer list lacks "今日").
const PeriodFunction kPeriodFunctions[] = {nullptr, PeriodToday, PeriodThisMonth, PeriodLastMonth, PeriodThisYear,
                                           PeriodLastYear};

// What entry 0 of the period list does: ZeroIsThisMonth sets this month, ZeroKeeps leaves the
// dates alone. Items leaves them alone too, but also marks the shorter list; None is for dialogs
// without a period.
enum class PeriodList { None, ZeroIsThisMonth, ZeroKeeps, Items };
// How the "all" box and the rows follow each other. With Filter the box is recomputed after a row
// changes, so ticking the last open row sets it. With Aged a row change can only clear the box,
// and ticking the rows one by one does not set it again.
enum class CustomerList { None, Filter, Aged };

const LVColDynamicGlobal kCustomerColumns[] = {{"取引先", 14, 0, true}, {nullptr, -1, 4, false}};

void Text(LWindow* w, int id, const char* text, int x, int y, int width) {
    w->CreateStaticTextAtRect(id, text, LStaticTextStyle(), x, y, width, kLine);
}
// okX lines the button up with the right edge of the group boxes: 402 + 100 = 502 = 18 + 484 in
// the wide dialogs, 362 + 100 = 462 = 18 + 444 in the tax dialog.
void Buttons(LWindow* w, int x, int y, int cancelX, int okX) {
    w->CreateHelpButton(x + 18, y);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + cancelX, y, 100, kLine);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "画面表示", x + okX, y, 100, kLine);
    w->SetDefaultButton(kCommandOK);
}
// CreateRadioButtonGroup is given no ids, so it follows directly after the two buttons it joins.
void Radios(LWindow* w, int descending, int ascending, int x, int y, int ascendingWidth) {
    w->CreateRadioButton(descending, "降順", x + 260, y, 104, kLine);
    w->CreateRadioButton(ascending, "昇順", x + 372, y, ascendingWidth, kLine);
    w->CreateRadioButtonGroup();
}
// The period group 101-107 and the sort group 108-114 of the period dialogs.
void PeriodAndSort(LWindow* w, int x, int y) {
    w->CreateGroupBoxAtRect(101, "期間を選択：", x + 18, y + 14, 484, 124);
    Text(w, 103, "期間を選択：", x + 30, y + 42, 229);
    w->CreatePullDownListAtRect(102, x + 260, y + 40, 228, kLine);
    Text(w, 105, "開始日：", x + 30, y + 72, 313);
    w->CreateDateTimePickerAtRect(104, x + 344, y + 70, 144, kDateOnly);
    Text(w, 107, "終了日：", x + 30, y + 104, 313);
    w->CreateDateTimePickerAtRect(106, x + 344, y + 102, 144, kDateOnly);
    w->CreateGroupBoxAtRect(108, "報告書の並べ替え", x + 18, y + 148, 484, 96);
    Text(w, 111, "このカラムを基準に並べ替え：", x + 30, y + 176, 229);
    w->CreatePullDownListAtRect(110, x + 260, y + 174, 228, kLine);
    Radios(w, 113, 114, x, y + 204, 116);
}
// y is the top of the group box itself, not the dialog's origin as in PeriodAndSort.
// CustomerPeriodLayout passes y + 254, 10 below the sort group, which ends at 148 + 96 = 244.
void CustomerFilter(LWindow* w, int x, int y, int group, int check, int list) {
    w->CreateGroupBoxAtRect(group, "取引先フィルタ", x + 18, y, 484, 270);
    w->CreateCheckBox(check, "すべてをチェック", x + 30, y + 26, 458, kLine);
    w->CreateListViewAtRect(list, LListFlags(), x + 30, y + 52, 458, 204);
}

// The control ids in each layout must agree with the id table of the same dialog, here kSortIds;
// the dialog class finds its controls only through that table.
void SortLayout(LWindow* w, int x, int y, int buttons) {
    Text(w, 103, "このカラムを基準に並べ替え：", x + 18, y + 16, 241);
    w->CreatePullDownListAtRect(102, x + 260, y + 14, 242, kLine);
    Radios(w, 105, 106, x, y + 44, 130);
    if (buttons) Buttons(w, x, y + 80, 288, 402);
}
void PeriodLayout(LWindow* w, int x, int y, int buttons) {
    PeriodAndSort(w, x, y);
    if (buttons) Buttons(w, x, y + 254, 288, 402);
}
void CustomerPeriodLayout(LWindow* w, int x, int y, int buttons) {
    PeriodAndSort(w, x, y);
    CustomerFilter(w, x, y + 254, 115, 116, 117);
    if (buttons) Buttons(w, x, y + 534, 288, 402);
}
// The customer list takes 102 here, so the period and sort controls have higher ids than in
// PeriodAndSort and the helper cannot be shared.
void ItemsPerCustomerLayout(LWindow* w, int x, int y, int buttons) {
    w->CreateGroupBoxAtRect(101, "取引先別の品目報告書を作成", x + 18, y + 14, 484, 154);
    Text(w, 103, "取引先を選択：", x + 30, y + 42, 229);
    w->CreatePullDownListAtRect(102, x + 260, y + 40, 228, kLine);
    Text(w, 106, "期間を選択：", x + 30, y + 72, 229);
    w->CreatePullDownListAtRect(105, x + 260, y + 70, 228, kLine);
    Text(w, 109, "開始日：", x + 30, y + 102, 313);
    w->CreateDateTimePickerAtRect(108, x + 344, y + 100, 144, kDateOnly);
    Text(w, 112, "終了日：", x + 30, y + 134, 313);
    w->CreateDateTimePickerAtRect(111, x + 344, y + 132, 144, kDateOnly);
    w->CreateGroupBoxAtRect(114, "報告書の並べ替え", x + 18, y + 178, 484, 96);
    Text(w, 117, "このカラムを基準に並べ替え：", x + 30, y + 206, 229);
    w->CreatePullDownListAtRect(116, x + 260, y + 204, 228, kLine);
    Radios(w, 119, 120, x, y + 234, 116);
    if (buttons) Buttons(w, x, y + 284, 288, 402);
}
void AgedLayout(LWindow* w, int x, int y, int buttons) {
    w->CreateGroupBoxAtRect(101, "報告書の並べ替え", x + 18, y + 14, 484, 96);
    Text(w, 104, "このカラムを基準に並べ替え：", x + 30, y + 42, 229);
    w->CreatePullDownListAtRect(103, x + 260, y + 40, 228, kLine);
    Radios(w, 106, 107, x, y + 70, 116);
    CustomerFilter(w, x, y + 120, 108, 109, 110);
    if (buttons) Buttons(w, x, y + 400, 288, 402);
}
// Narrower than the others and without a sort group; the two lower pull-downs are the ones kTaxIds
// calls basis (109) and kind (111).
void TaxLayout(LWindow* w, int x, int y, int buttons) {
    w->CreateGroupBoxAtRect(101, "期間を選択", x + 18, y + 14, 444, 184);
    Text(w, 103, "期間を選択：", x + 30, y + 42, 209);
    w->CreatePullDownListAtRect(102, x + 240, y + 40, 208, kLine);
    Text(w, 106, "開始日：", x + 30, y + 72, 273);
    w->CreateDateTimePickerAtRect(105, x + 304, y + 70, 144, kDateOnly);
    Text(w, 108, "終了日：", x + 30, y + 104, 273);
    w->CreateDateTimePickerAtRect(107, x + 304, y + 102, 144, kDateOnly);
    Text(w, 110, "報告書の種類:", x + 30, y + 136, 209);
    w->CreatePullDownListAtRect(109, x + 240, y + 134, 208, kLine);
    Text(w, 112, "報告書の形式:", x + 30, y + 166, 177);
    w->CreatePullDownListAtRect(111, x + 208, y + 164, 240, kLine);
    if (buttons) Buttons(w, x, y + 208, 248, 362);
}

//                                       period  start end sort desc asc  all  list customer basis kind
constexpr ReportDialogIds kSortIds = {0, 0, 0, 102, 105, 106, 0, 0, 0, 0, 0};
constexpr ReportDialogIds kPeriodIds = {102, 104, 106, 110, 113, 114, 0, 0, 0, 0, 0};
constexpr ReportDialogIds kCustomerPeriodIds = {102, 104, 106, 110, 113, 114, 116, 117, 0, 0, 0};
// Here the period list is 105 and the customer pull-down 102, the number that means the period in
// the dialogs above.
constexpr ReportDialogIds kItemsIds = {105, 108, 111, 116, 119, 120, 0, 0, 102, 0, 0};
constexpr ReportDialogIds kAgedIds = {0, 0, 0, 103, 106, 107, 109, 110, 0, 0, 0};
constexpr ReportDialogIds kTaxIds = {102, 105, 107, 0, 0, 0, 0, 0, 0, 109, 111};

}  // namespace

struct LReportOptionsDialog::Kind {
    const char* title;
    // The height is the offset of the button row, plus 21 for the buttons and 16 below them: 80
    // gives 117 for the sort dialog, 534 gives 571 for the customer one. Moving the buttons in a
    // layout means changing it here too.
    int width, height;
    const char* help;
    LDialogLayoutCallback layout;
    const ReportDialogIds* ids;
    PeriodList periods;
    CustomerList customers;
    // Null only for kinds with neither a period nor a basis control. OnInit and OnOK use it
    // unchecked when either id is set, so a new kind with one of them needs a record.
    Remembered* remembered;
    // The setting name for the customer list's sorter; read only when the kind has such a list.
    const char* sortSettings;
};

namespace {
using K = LReportOptionsDialog::Kind;
}

static const K kSortKind = {"並べ替えの基準値を選択", 520, 117, "sortcolumn", SortLayout, &kSortIds, PeriodList::None,
                            CustomerList::None, nullptr, nullptr};
static const K kPeriodKind = {"報告書用の期間を選択", 520, 291, "datetimeperiodsortcolumn", PeriodLayout, &kPeriodIds,
                              PeriodList::ZeroIsThisMonth, CustomerList::None, &g_period, nullptr};
static const K kCustomerPeriodKind = {"報告書用を作成する取引先と期間を選択", 520, 571,
                                      "datetimeperiodsortcolumncustomers", CustomerPeriodLayout, &kCustomerPeriodIds,
                                      PeriodList::ZeroKeeps, CustomerList::Filter, &g_customerPeriod,
                                      "CustomerFilterListSortSettings"};
static const K kItemsKind = {"取引先別品目報告書", 520, 321, "reportitemspercustomer", ItemsPerCustomerLayout,
                             &kItemsIds, PeriodList::Items, CustomerList::None, &g_itemsPerCustomer, nullptr};
static const K kAgedKind = {"売掛金年齢表", 520, 437, "reportagingaccountsreceivable", AgedLayout, &kAgedIds,
                            PeriodList::None, CustomerList::Aged, nullptr, "InvoiceListSortSettings"};
static const K kTaxKind = {"報告書用の期間を選択", 480, 245, "datetimeperiodtype", TaxLayout, &kTaxIds,
                           PeriodList::ZeroKeeps, CustomerList::None, &g_tax, nullptr};

void ReportDialogsSetClock(time_t (*clock)()) { g_clock = clock; }

// After this the period dialogs open with this month again, and the tax dialog with its first
// basis and kind.
void ReportDialogsForget() {
    for (Remembered* r : {&g_period, &g_customerPeriod, &g_itemsPerCustomer, &g_tax}) *r = Remembered();
}

LReportOptionsDialog::LReportOptionsDialog(const Kind* kind, LProfile* business, const Holders& holders)
    : business(business), holders(holders), m_kind(kind), m_ids(kind->ids) {}

LReportOptionsDialog::~LReportOptionsDialog() {
    if (g_current == this) g_current = nullptr;
}

LReportOptionsDialog* LReportOptionsDialog::Current() { return g_current; }

LReportSortDialog::LReportSortDialog(LProfile* b, const Holders& h) : LReportOptionsDialog(&kSortKind, b, h) {}
LReportPeriodDialog::LReportPeriodDialog(LProfile* b, const Holders& h) : LReportOptionsDialog(&kPeriodKind, b, h) {}
LReportCustomerPeriodDialog::LReportCustomerPeriodDialog(LProfile* b, const Holders& h)
    : LReportOptionsDialog(&kCustomerPeriodKind, b, h) {}
LItemsPerCustomerDialog::LItemsPerCustomerDialog(LProfile* b, const Holders& h)
    : LReportOptionsDialog(&kItemsKind, b, h) {}
LAgedReceivablesDialog::LAgedReceivablesDialog(LProfile* b, const Holders& h)
    : LReportOptionsDialog(&kAgedKind, b, h) {}
LTaxReportDialog::LTaxReportDialog(LProfile* b, const Holders& h) : LReportOptionsDialog(&kTaxKind, b, h) {}

// Takes the caller's column and direction into the dialog, where OnInit shows them. The caller's
// own variables are not changed here, so cancelling leaves them as they were.
bool LReportOptionsDialog::Run(LViewHandle parentView) {
    if (holders.column) sortColumn = *holders.column;
    if (holders.ascending) sortAscending = *holders.ascending;
    LDialogGenData desc;
    desc.Init(m_kind->title, m_kind->width, m_kind->height, m_kind->layout, false);
    // Restored after DoModal, so a dialog opened from within another gives the outer one back to
    // Current.
    LReportOptionsDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(parentView, desc);
    g_current = previous;
    return ok;
}

void LReportOptionsDialog::OnInit() {
    const ReportDialogIds& ids = *m_ids;
    if (ids.periodChoice) {
        // A first value only: both pickers get their real dates from SetDateTime at the end of
        // this block.
        SetDateTimePickerToNow(ids.start);
        SetDateTimePickerToNow(ids.end);
        AddPullDownItems(ids.periodChoice,
                         m_kind->periods == PeriodList::Items ? kItemsPeriodChoices : kPeriodChoices);
        SetPullDownSelectionCommand(ids.periodChoice, kCommandPeriodChoice);
        const Remembered& r = *m_kind->remembered;
        time_t start = 0, end = 0;
        if (r.remembered) {
            LDateTimeFromText(start, r.start, "00:00:00");
            LDateTimeFromText(end, r.end, "23:59:59");
        }
        // A remembered single day passes, as it runs from 00:00:00 to 23:59:59. If nothing is
        // remembered, or the texts do not give a start before the end, this month is used instead.
        if (r.remembered && start < end) {
            SelectPullDownItem(ids.periodChoice, r.choice);
        } else {
            PeriodThisMonth(start, end, Now());
            // "今月" is entry 1 in the items list and entry 2 in the full one.
            SelectPullDownItem(ids.periodChoice, m_kind->periods == PeriodList::Items ? 1 : 2);
        }
        // For a remembered choice these are the stored dates; they are not worked out again from
        // the choice.
        SetDateTime(ids.start, start);
        SetDateTime(ids.end, end);
    }
    if (ids.sortChoice && holders.sortChoices) {
        AddPullDownItems(ids.sortChoice, holders.sortChoices);
        SelectPullDownItem(ids.sortChoice, sortColumn);
        // The sort-only dialog always starts descending.
        bool ascending = m_kind->customers != CustomerList::None || m_kind->periods != PeriodList::None
                             ? sortAscending
                             : false;
        // Both radio buttons are set explicitly, one on and the other off.
        SetCheck(ascending ? ids.ascending : ids.descending, 1);
        SetCheck(ascending ? ids.descending : ids.ascending, 0);
    }
    if (ids.customer) {
        // Entry 0 is a prompt and not a customer; OnOK refuses it.
        AddPullDownItem(ids.customer, "選択");
        LStringListTemplate<char> names;
        CollectCustomerNames(*business, names, true);
        for (uint64_t k = 0; k < names.GetCount(); k++) AddPullDownItem(ids.customer, names.Get(k));
        SelectPullDownItem(ids.customer, 0);
    }
    if (ids.customers) {
        FillCustomers(ids.customers);
        // Set together with the box, so that the next UpdateControls sees no difference between
        // them and leaves the rows alone.
        if (m_kind->customers == CustomerList::Aged) allChecked = true;
        SetAllRows(true);
        SetBox(true);
    }
    if (ids.basis) {
        const Remembered& r = *m_kind->remembered;
        if (holders.basisChoices) AddPullDownItems(ids.basis, holders.basisChoices);
        // Without an earlier accepted run the record holds 0, so the first entry is selected.
        SelectPullDownItem(ids.basis, r.basis);
        AddPullDownItems(ids.kind, kTaxReportKinds);
        SelectPullDownItem(ids.kind, r.kind);
    }
}

void LReportOptionsDialog::FillCustomers(int listId) {
    // The check boxes go in after the columns and the sorter, or they are lost.
    InitListViewColumns(listId, kCustomerColumns);
    sorter.AttachAndSort(this, listId, m_kind->sortSettings);
    SetListViewCheckboxes(listId);
    // The two modes send different commands, and OnCommand handles each in its own branch.
    SetListViewCheckCommand(listId, m_kind->customers == CustomerList::Aged ? kCommandAgedRowChecked
                                                                              : kCommandRowChecked);
    LStringListTemplate<char> names;
    CollectCustomerNames(*business, names, true);
    // The rows carry no data of their own; OnOK takes the name back from the text of column 0.
    // They are added after the sorter was attached, hence the Resort that follows.
    for (uint64_t k = 0; k < names.GetCount(); k++) AddListViewRow(listId, names.Get(k), -1, 0);
    sorter.Resort();
}

void LReportOptionsDialog::SetAllRows(bool checked) {
    for (int row = 0, rows = GetListViewRowCount(m_ids->customers); row < rows; row++)
        SetListViewRowChecked(m_ids->customers, row, checked);
}

// An empty list counts as all checked, since 0 equals 0.
bool LReportOptionsDialog::AllRowsChecked() const {
    return ListCountChecked(m_ids->customers) == GetListViewRowCount(m_ids->customers);
}

void LReportOptionsDialog::SetBox(bool checked) {
    // Noted before the box changes, so that OnCommand finds the box equal to m_boxSet when the
    // change is reported and drops it.
    m_boxSet = checked;
    SetCheck(m_ids->checkAll, checked ? 1 : 0);
}

void LReportOptionsDialog::UpdateControls() {
    // Only the aged receivables' box follows this rule; the window calls it after
    // every command.
    if (m_kind->customers != CustomerList::Aged || !IsAlive()) return;
    bool wanted = GetCheck(m_ids->checkAll);
    // Acts only when the box differs from the last known state. Without this test any command,
    // such as a new sort column, would set all the rows to the box's state again.
    if (wanted == allChecked) return;
    allChecked = wanted;
    SetAllRows(wanted);
}

// Only moves the two date pickers. OnOK reads the period from them, so dates the user edits
// afterwards win over the choice.
void LReportOptionsDialog::ApplyPeriodChoice() {
    int choice = GetPullDownSelection(m_ids->periodChoice);
    // Turns an items position into one of the full list: 1 ("今月") becomes 2, PeriodThisMonth, and
    // 4 ("去年") becomes 5, PeriodLastYear.
    if (m_kind->periods == PeriodList::Items && choice > 0) choice++;  // no "今日" there
    if (choice == 0 && m_kind->periods != PeriodList::ZeroIsThisMonth) return;
    // Choice 0 gets this far only in the plain period dialog, where it means this month; the
    // table's own entry 0 is null. The 6 is the size of kPeriodFunctions.
    PeriodFunction period = choice == 0 ? PeriodThisMonth : choice < 6 ? kPeriodFunctions[choice] : nullptr;
    if (!period) return;
    time_t start = 0, end = 0;
    period(start, end, Now());
    SetDateTime(m_ids->start, start);
    SetDateTime(m_ids->end, end);
}

void LReportOptionsDialog::OnCommand(int id, int extraDetail) {
    const ReportDialogIds& ids = *m_ids;
    if (id == kCommandPeriodChoice && ids.periodChoice) {
        ApplyPeriodChoice();
        return;
    }
    if (ids.customers && m_kind->customers == CustomerList::Filter) {
        // Setting the box from the rows reports it as clicked, later: only a change
        // from what was set is the user's click.
        if (id == ids.checkAll) {
            bool checked = GetCheck(ids.checkAll);
            if (checked == m_boxSet) return;
            m_boxSet = checked;
            SetAllRows(checked);
            return;
        }
        if (id == kCommandRowChecked) {
            // Clears the box when a row loses its tick and sets it when the last open row gets
            // one. SetBox records the new state, so the rows are not touched in return.
            SetBox(AllRowsChecked());
            return;
        }
    }
    if (ids.customers && m_kind->customers == CustomerList::Aged) {
        if (id == ids.checkAll) {
            UpdateControls();
            return;
        }
        if (id == kCommandAgedRowChecked) {
            if (allChecked) {
                // Cleared before the box, so that UpdateControls finds both false and keeps the
                // other rows. With 5 rows and one unticked, the remaining 4 stay ticked; if
                // allChecked were still true, they would all be cleared.
                allChecked = false;
                SetBox(false);
            }
            return;
        }
    }
    LDialog::OnCommand(id, extraDetail);
}

// Checks the customer, the period and the ticked rows in turn; the first that fails shows a tip at
// its control and returns false, which refuses the OK. The choice is marked as remembered, and the
// period handed to the caller, only after these checks.
bool LReportOptionsDialog::OnOK() {
    const ReportDialogIds& ids = *m_ids;
    if (ids.customer) {
        char name[260] = "";
        GetPullDownText(ids.customer, name);
        // Position 0 is the prompt and a negative one means no selection.
        if (GetPullDownSelection(ids.customer) <= 0 || !name[0]) {
            ShowBubbleTip(ids.customer, "取引先を選択してください");
            return false;
        }
        if (holders.customer260) snprintf(holders.customer260, 260, "%s", name);
    }
    ReportPeriod period;
    if (ids.periodChoice) {
        Remembered& r = *m_kind->remembered;
        LDateToText(time_t(GetDateTime(ids.start)), r.start);
        LDateToText(time_t(GetDateTime(ids.end)), r.end);
        // Going through the date text drops whatever time of day the pickers hold. The same day in
        // both gives 00:00:00 to 23:59:59, so a one-day period is accepted and the end day counts
        // in full.
        LDateTimeFromText(period.start, r.start, "00:00:00");
        LDateTimeFromText(period.end, r.end, "23:59:59");
        if (period.end < period.start) {
            ShowBubbleTip(ids.end, "終了日は開始日以降でなければなりません。");
            return false;
        }
    }
    if (ids.customers) {
        // Emptied on each attempt, so names collected before a refused OK are not added twice.
        if (holders.customers) holders.customers->Clear();
        int checked = 0;
        for (int row = 0, rows = GetListViewRowCount(ids.customers); row < rows; row++) {
            if (!IsListViewRowChecked(ids.customers, row)) continue;
            char name[260];
            GetListViewItemText(ids.customers, row, 0, name);
            if (holders.customers) holders.customers->Add(name);
            checked++;
        }
        if (checked == 0) {
            ShowBubbleTip(ids.customers, "取引先を選択してください");
            return false;
        }
    }
    if (ids.periodChoice) {
        Remembered& r = *m_kind->remembered;
        r.remembered = true;
        r.choice = GetPullDownSelection(ids.periodChoice);
        if (ids.basis) {
            // The basis and kind are stored inside the period block, so a kind that has them must
            // have a period too, as the tax dialog does.
            r.basis = GetPullDownSelection(ids.basis);
            r.kind = GetPullDownSelection(ids.kind);
            if (holders.basis) *holders.basis = r.basis;
            if (holders.kind) *holders.kind = r.kind;
        }
        if (holders.period) *holders.period = period;
    }
    if (ids.sortChoice) {
        // Kept in the dialog for now; RunOpener copies both to the caller once Run has returned
        // true.
        sortColumn = GetPullDownSelection(ids.sortChoice);
        sortAscending = GetCheck(ids.ascending);
    }
    return true;
}

void LReportOptionsDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), m_kind->help); }

namespace {

// Runs the dialog and, when it was accepted, copies the sorting to the caller. A null parent gives
// an empty view handle. The other results have been written through holders by OnOK already.
bool RunOpener(LReportOptionsDialog& dialog, LWindow* parent) {
    if (!dialog.Run(parent ? parent->GetViewHandle() : LViewHandle())) return false;
    if (dialog.holders.column) *dialog.holders.column = dialog.sortColumn;
    if (dialog.holders.ascending) *dialog.holders.ascending = dialog.sortAscending;
    return true;
}

}  // namespace

// column and ascending are read as well as written: the column is the entry selected at the start,
// while this dialog ignores the incoming direction.
bool ShowReportSortDialog(LWindow* parent, LProfile* business, const char* const* sortChoices, int* column,
                          bool* ascending) {
    LReportOptionsDialog::Holders h;
    h.sortChoices = sortChoices;
    h.column = column;
    h.ascending = ascending;
    LReportSortDialog dialog(business, h);
    return RunOpener(dialog, parent);
}

bool ShowReportPeriodDialog(LWindow* parent, LProfile* business, ReportPeriod* period, const char* const* sortChoices,
                            int* column, bool* ascending) {
    LReportOptionsDialog::Holders h;
    h.period = period;
    h.sortChoices = sortChoices;
    h.column = column;
    h.ascending = ascending;
    LReportPeriodDialog dialog(business, h);
    return RunOpener(dialog, parent);
}

// customers is emptied and refilled with the ticked names by OnOK, so anything the caller had in
// it is lost.
bool ShowReportCustomerPeriodDialog(LWindow* parent, LProfile* business, ReportPeriod* period,
                                    const char* const* sortChoices, int* column, bool* ascending,
                                    LStringListTemplate<char>* customers) {
    LReportOptionsDialog::Holders h;
    h.period = period;
    h.sortChoices = sortChoices;
    h.column = column;
    h.ascending = ascending;
    h.customers = customers;
    LReportCustomerPeriodDialog dialog(business, h);
    return RunOpener(dialog, parent);
}

// customer260 must have room for 260 bytes, the bound OnOK writes the chosen name with.
bool ShowItemsPerCustomerDialog(LWindow* parent, LProfile* business, ReportPeriod* period,
                                const char* const* sortChoices, int* column, bool* ascending, char* customer260) {
    LReportOptionsDialog::Holders h;
    h.period = period;
    h.sortChoices = sortChoices;
    h.column = column;
    h.ascending = ascending;
    h.customer260 = customer260;
    LItemsPerCustomerDialog dialog(business, h);
    return RunOpener(dialog, parent);
}

bool ShowAgedReceivablesDialog(LWindow* parent, LProfile* business, const char* const* sortChoices, int* column,
                               bool* ascending, LStringListTemplate<char>* customers) {
    LReportOptionsDialog::Holders h;
    h.sortChoices = sortChoices;
    h.column = column;
    h.ascending = ascending;
    h.customers = customers;
    LAgedReceivablesDialog dialog(business, h);
    return RunOpener(dialog, parent);
}

// No sorting is passed, since this dialog has no control for it. basis and kind receive the
// positions chosen in their pull-downs, counted from 0: basis in the caller's basisChoices, kind
// in kTaxReportKinds.
bool ShowTaxReportDialog(LWindow* parent, LProfile* business, ReportPeriod* period, const char* const* basisChoices,
                         int* basis, int* kind) {
    LReportOptionsDialog::Holders h;
    h.period = period;
    h.basisChoices = basisChoices;
    h.basis = basis;
    h.kind = kind;
    LTaxReportDialog dialog(business, h);
    return RunOpener(dialog, parent);
}
