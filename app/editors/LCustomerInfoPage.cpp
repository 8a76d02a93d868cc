/*
 * Shows an existing customer's stored balance figures, lets the opening balance be retyped and
 * lists the customer's invoices on request. OnInit fills the fields from the "Customers" record
 * named in the shared sheet state. The search button and the return from an opened invoice both go
 * through RunInvoiceSearch, whose task fills the page's list view directly and then has the sorter
 * put it in order. OnOK reads the opening balance from its field once more and stores it when the
 * balance is out of date and the user agrees.
 */
#include "app/editors/LCustomerInfoPage.h"

#include <cstring>

#include "app/editors/CustomerSheet.h"
#include "app/editors/EditorPickers.h"
#include "app/records/BusinessFormat.h"
#include "app/records/CustomerRules.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/TypedNumbers.h"
#include "app/records/WorkingDrafts.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPropertySheet.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr int kOpenRowCommand = 1001;
constexpr int kOpeningEndEditCommand = 1012;
constexpr int kOpeningFocusCommand = 1013;
constexpr int kPassOnCommand = 5555;

// Other code uses these positions by number: InvoiceSearchRun fills columns 0 to 3 in this order,
// OpenCustomerInfoRowInvoice reads the invoice number back from column 1, and OnInit declares
// column 3 numeric. Moving a column means changing those too.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 11, 0, false},
    {"請求書", 8, 0, false},
    {"営業担当者", 14, 0, true},
    {"金額 ", 12, 1, false},
    {nullptr, -1, 4, false},
};

void Layout(LWindow* w, int, int, int) {
    LStaticTextStyle label;
    LEditFlags editable;
    LEditFlags shown;
    shown.readOnly = true;
    const struct {
        int labelId;
        const char* text;
        int id;
        bool readOnly;
    } rows[] = {{11601, "繰越金：", kCustomerOpeningId, false},
                {11603, "残高：", kCustomerBalanceId, true},
                {11605, "最も古い支払い期日：", kCustomerOldestDueId, true},
                {11607, "直近の請求書：", kCustomerLastInvoiceId, true}};
    int y = 16;
    for (const auto& r : rows) {
        w->CreateStaticTextAtRect(r.labelId, r.text, label, 18, y + 2, 160, 21);
        w->CreateTextInputAtRect(r.id, r.readOnly ? shown : editable, 186, y, 448);
        y += 31;
    }
    // The four rows step y from 16 to 140. The box then runs from 144 to 378 (394 - 140 - 20 = 234
    // high) and the list from 200 to 366, so the list ends 12 above the box's lower edge.
    w->CreateGroupBoxAtRect(kCustomerInvoicesBoxId, "請求書", 18, y + 4, 616, 394 - y - 20);
    w->CreatePushButton(kCustomerSearchId, "請求書を検索", 30, y + 30, 160, 21);
    LListFlags flags;
    flags.sortableHeader = true;
    w->CreateListViewAtRect(kCustomerInvoiceListId, flags, 30, y + 60, 592, 394 - y - 88);
}

}  // namespace

// The page keeps a reference to the sheet state and the sorter a pointer to the business's
// currency format, so both must outlive the page, and state.business must be set before it is
// built.
LCustomerInfoPage::LCustomerInfoPage(LCustomerSheetState& s)
    : state(s), sorter(&s.business->currencyFormat), m_typed(*this, s.business->currencyFormat) {}

void LCustomerInfoPage::Describe(LDialogGenData& description) {
    description.Init("追加情報", kCustomerPageWidth, kCustomerInfoPageHeight, Layout, false);
}

void LCustomerInfoPage::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "customerinfo"); }

void LCustomerInfoPage::OnInit() {
    InitListViewColumns(kCustomerInvoiceListId, kColumns);
    // The cells hold formatted text. As plain text "1000" would sort before "200"; a numeric
    // column is compared by amount.
    sorter.AddNumericColumn(3);
    sorter.AttachAndSort(this, kCustomerInvoiceListId, "CustomerInfoPage");
    SetListViewDefaultText(kCustomerInvoiceListId,
                           "この取引先宛ての全ての請求書を表示するには「請求書を検索」ボタンをクリックしてください。");
    SetListViewDoubleClickCommand(kCustomerInvoiceListId, kOpenRowCommand);
    LProfile& business = *state.business;
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    if (customers.OpenRecord(customer, state.customerName)) {
        char text[260], date[260];
        business.currencyFormat.FormatAmount(customer.GetInt64("OpeningBalance", 0), text, " ", false);
        SetControlText(kCustomerOpeningId, text);
        business.currencyFormat.FormatAmount(customer.GetInt64("Balance", 0), text, " ", false);
        SetControlText(kCustomerBalanceId, text);
        customer.GetString("OldestDue", "", date);
        // text still holds the formatted balance here; without this reset a customer with no
        // oldest due date would show the balance in the date field.
        text[0] = 0;
        if (date[0]) ProfileFormatPrintedDate(business, date, text);
        SetControlText(kCustomerOldestDueId, text);
        customer.GetString("LastInvoice", "", text);
        SetControlText(kCustomerLastInvoiceId, text);
    }
    SetEndEditCommand(kCustomerOpeningId, kOpeningEndEditCommand);
    SetFocusCommand(kCustomerOpeningId, kOpeningFocusCommand);
}

void LCustomerInfoPage::OnDestroy() {
    RemoveListClickHandler(kCustomerInvoiceListId);
    LPropertyPage::OnDestroy();
}

void LCustomerInfoPage::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kOpenRowCommand:
        OpenCustomerInfoRowInvoice();
        return;
    case kCustomerSearchId:
        RunInvoiceSearch();
        return;
    case kOpeningFocusCommand:
        // The text at focus is what the end of editing compares with, so a field that was entered
        // and left unchanged is not read or reformatted.
        GetControlTextTrimmed(kCustomerOpeningId, openingAtFocus);
        openingEdited = true;
        return;
    case kOpeningEndEditCommand: {
        char text[260];
        GetControlTextTrimmed(kCustomerOpeningId, text);
        if (openingEdited && strcmp(text, openingAtFocus) != 0) {
            // What does not read is refused here and stays as typed; OK refuses it again.
            LTypedValue amount;
            // An amount that reads is shown again in the business's format. An empty field stays
            // empty instead of turning into a zero amount.
            if (m_typed.Leave(kCustomerOpeningId, kOpeningBalanceRule, amount) == LTypedLeft::kRead && !amount.empty) {
                char shown[260];
                state.business->currencyFormat.FormatAmount(amount.amount, shown, " ", false);
                m_typed.Show(kCustomerOpeningId, shown);
            }
            // With the flag cleared, a second end of editing without a new focus skips the read
            // and sets the flag again.
            openingEdited = false;
        } else {
            openingEdited = true;
        }
        return;
    }
    case kPassOnCommand:
        if (LWindow* sheet = GetSheet()) sheet->PostCommand(id);
        return;
    default:
        LPropertyPage::OnCommand(id, extraDetail);
    }
}

void LCustomerInfoPage::RunInvoiceSearch() {
    LInvoiceSearchTask task(*this);
    task.Execute(GetViewHandle());
}

int LInvoiceSearchTask::Run() { return InvoiceSearchRun(*this, page); }

int InvoiceSearchRun(LTaskMonitor& monitor, LCustomerInfoPage& page) {
    // The old rows go first, so a stop requested before the walk returns 1 and leaves an empty
    // list.
    page.DeleteAllListViewRows(kCustomerInvoiceListId);
    if (monitor.IsStopRequested()) return 1;
    LProfile& business = *page.state.business;
    for (const char* tableName : {"Invoices", "InvoicesDrafts"}) {
        LRecordTable table;
        table.OpenFolder(business.dataFolder, tableName);
        LRecord invoice;
        // The enumerator rebinds the one invoice record at each step, and an unbound record ends
        // the loop. The walk may be null when there is nothing to enumerate, hence the test before
        // DeleteThis.
        LRecordEnumerator* walk = table.EnumerateRecords(invoice);
        while (invoice.IsBound()) {
            char customer[260];
            invoice.GetString("Customer", "", customer);
            // A browser editor's unsaved copy is nobody's invoice.
            if (CustomerNamesMatch(customer, page.state.customerName) && !DocumentIsWorkingDraft(invoice)) {
                char text[260];
                invoice.GetString("Date", "", text);
                int row = page.AddListViewRow(kCustomerInvoiceListId, text, -1, 0);
                page.ListSetItemText(kCustomerInvoiceListId, row, 1, invoice.GetId());
                invoice.GetString("SalesPerson", "", text);
                page.ListSetItemText(kCustomerInvoiceListId, row, 2, text);
                business.currencyFormat.FormatAmount(invoice.GetInt64("Total", 0), text, " ", false);
                page.ListSetItemText(kCustomerInvoiceListId, row, 3, text);
            }
            walk->Next(invoice);
        }
        if (walk) walk->DeleteThis();
    }
    // Sorting waits until both tables are read, so the row index from AddListViewRow still fits
    // while that row's other cells are set.
    page.sorter.Resort();
    if (page.GetListViewRowCount(kCustomerInvoiceListId) == 0) {
        LMessageBox box(page.GetViewHandle(), "請求書が見つかりません", "検索結果");
        LMessageBox::SetText(box.button1, "続行");
        box.Run();
    }
    return 0;
}

void LCustomerInfoPage::OpenCustomerInfoRowInvoice() {
    int row = GetListViewFirstSelectedRow(kCustomerInvoiceListId);
    if (row < 0) return;
    char number[260];
    GetListViewItemText(kCustomerInvoiceListId, row, 1, number);
    auto open = EditorPickers().openInvoice;
    if (!number[0] || !open) return;
    if (open(GetViewHandle(), *state.business, number)) {
        // The invoice may have changed while open, so the list is built anew. Its number was
        // copied out beforehand and is looked up again, because the row may have moved or no
        // longer belong to this customer.
        RunInvoiceSearch();
        int found = FindListViewRow(kCustomerInvoiceListId, 1, number, 0);
        if (found >= 0) SelectListViewRowByText(kCustomerInvoiceListId, number);
    }
}

bool LCustomerInfoPage::OnOK() {
    LProfile& business = *state.business;
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    if (!customers.OpenRecord(customer, state.customerName)) return true;
    LTypedValue typed;
    // An entry that does not read is the one case that returns false. A missing customer record, a
    // balance that is up to date and a declined question let OK go on without storing anything.
    if (!m_typed.Take(kCustomerOpeningId, kOpeningBalanceRule, typed)) return false;
    int64_t opening = typed.amount;
    if (!CustomerBalanceNeedsUpdate(business, customer, opening, nullptr)) return true;
    if (LMessageBoxYesNo(GetViewHandle(),
                         "Orvanta 請求書作成ソフト この取引先の残高を再計算し、未払い残高を更新しました。新規残高を保存しますか？",
                         "取引先残高を更新", "保存（推奨）", "破棄") &&
        !CustomerStoreOpeningBalance(business, state.customerName, opening))
        MessageBox("取引先残高を保存できませんでした。", "取引先");
    return true;
}
