/*
 * Ties main window commands to the functions that open the lists, show the new-record dialogs and
 * issue due recurring documents. RunListOpener looks the command up in kListOpeners and calls the
 * row's function with the host and the row itself: the host gives the owner window and the
 * profile, the row gives the window key and sizes. ShowListsMenu builds its menu from the same
 * table, so a command has one row for both uses. InstallListPickers is separate and hands the
 * lists' select functions to the editors.
 */
#include "app/lists/ListOpeners.h"

#include <iterator>

#include "app/editors/CustomerSheet.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/ItemSheet.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/lists/LCreditNoteListWindow.h"
#include "app/lists/LCustomerGroupListWindow.h"
#include "app/lists/LCustomerListWindow.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/lists/LItemListWindow.h"
#include "app/lists/LOrderListWindow.h"
#include "app/lists/LPaymentListWindow.h"
#include "app/lists/LQuoteListWindow.h"
#include "app/lists/LRecurringInvoiceGenerateWindow.h"
#include "app/lists/LSalesPersonListWindow.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringDue.h"
#include "app/records/RecurringRuns.h"
#include "app/shell/MainCommandTable.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LProgressTask.h"

namespace {

// The window is a local object, so it lasts just as long as its modal run. The customer list and
// the recurring invoice window below work the same way.
void OpenSalesPersonList(ListOpenerHost& host, const ListOpener& opener) {
    LSalesPersonListWindow window(host.OpenerProfile());
    window.CreateAndRunModal(host.OpenerWindow().GetViewHandle(), opener.windowKey, opener.width, opener.height,
                             opener.minWidth, opener.minHeight);
}

void OpenCustomerList(ListOpenerHost& host, const ListOpener& opener) {
    LCustomerListWindow window(host.OpenerProfile(), false);
    window.CreateAndRunModal(host.OpenerWindow().GetViewHandle(), opener.windowKey, opener.width, opener.height,
                             opener.minWidth, opener.minHeight);
}

// The dialog starts with an empty name, so no existing customer is named. Its result is not
// needed, as there is no list here to fill again; NewItem does the same with a code.
void NewCustomer(ListOpenerHost& host, const ListOpener&) {
    char name[260] = "";
    ShowCustomerDialog(host.OpenerWindow().GetViewHandle(), host.OpenerProfile(), name);
}

void NewItem(ListOpenerHost& host, const ListOpener&) {
    char code[260] = "";
    ShowItemDialog(host.OpenerWindow().GetViewHandle(), host.OpenerProfile(), code);
}

void OpenInvoiceList(ListOpenerHost& host, const ListOpener& opener) {
    RunInvoiceList(host.OpenerWindow(), host.OpenerProfile(), opener.windowKey, opener.width, opener.height,
                   opener.minWidth, opener.minHeight);
}

void OpenQuoteList(ListOpenerHost& host, const ListOpener& opener) {
    RunQuoteList(host.OpenerWindow(), host.OpenerProfile(), opener.windowKey, opener.width, opener.height,
                 opener.minWidth, opener.minHeight);
}

void OpenOrderList(ListOpenerHost& host, const ListOpener& opener) {
    RunOrderList(host.OpenerWindow(), host.OpenerProfile(), opener.windowKey, opener.width, opener.height,
                 opener.minWidth, opener.minHeight);
}

void OpenCreditNoteList(ListOpenerHost& host, const ListOpener& opener) {
    RunCreditNoteList(host.OpenerWindow(), host.OpenerProfile(), opener.windowKey, opener.width, opener.height,
                      opener.minWidth, opener.minHeight);
}

// Fits PickInvoice to the three arguments the credit note window passes: mode 0, no customer named
// and no id to leave out.
bool PickRecordedInvoice(LViewHandle owner, LProfile& profile, char* id260) {
    return PickInvoice(owner, profile, 0, "", "", id260);
}

// Serves two rows of the table. Command 1313 turns the flag on and 1305 leaves it off, while both
// rows carry the same window key and sizes.
void OpenPaymentList(ListOpenerHost& host, const ListOpener& opener) {
    RunPaymentList(host.OpenerWindow(), host.OpenerProfile(), opener.command == 1313, opener.windowKey, opener.width,
                   opener.height, opener.minWidth, opener.minHeight);
}

// The row's window key and sizes are not handed on here, nor by the two recurring lists below.
void OpenItemList(ListOpenerHost& host, const ListOpener&) { RunItemList(host.OpenerWindow(), host.OpenerProfile()); }

void OpenRecurringInvoiceList(ListOpenerHost& host, const ListOpener&) {
    RunRecurringInvoiceList(host.OpenerProfile(), host.OpenerWindow());
}

void OpenRecurringOrderList(ListOpenerHost& host, const ListOpener&) {
    RunRecurringOrderList(host.OpenerProfile(), host.OpenerWindow());
}

void GenerateRecurringInvoices(ListOpenerHost& host, const ListOpener& opener) {
    // Checked before the window is built, so with nothing due the user gets a line in the info bar
    // and no window opens.
    if (!AnyRecurringInvoiceDue(host.OpenerProfile())) {
        host.ShowInfoBarText(kNoRecurringInvoiceDue);
        return;
    }
    LRecurringInvoiceGenerateWindow window(host.OpenerProfile());
    window.CreateAndRunModal(host.OpenerWindow().GetViewHandle(), opener.windowKey, opener.width, opener.height,
                             opener.minWidth, opener.minHeight);
}

// Puts the run of all due orders under a progress window by passing itself to
// GenerateDueRecurringOrders. It keeps only a reference, so the profile must outlive the task.
class RecurringOrdersTask : public LProgressTask {
public:
    explicit RecurringOrdersTask(LProfile& profile) : LProgressTask("定期注文書を発行"), m_profile(profile) {}
    int Run() override { return GenerateDueRecurringOrders(*this, m_profile); }

private:
    LProfile& m_profile;
};

void GenerateRecurringOrders(ListOpenerHost& host, const ListOpener&) {
    // 2 means that nothing was due. It is the starting value for when the check finds none, and a
    // 2 from the task leads to the same notice; other results show no text here.
    int result = 2;
    if (AnyRecurringOrderDue(host.OpenerProfile())) {
        RecurringOrdersTask task(host.OpenerProfile());
        result = task.Execute(host.OpenerWindow().GetViewHandle());
    }
    if (result == 2) host.ShowInfoBarText(kNoRecurringOrderDue);
}

}  // namespace

// clang-format off
const ListOpener kListOpeners[] = {
    {1012, nullptr,            nullptr,              0,   0,  0,   0,  NewCustomer,               false},
    {1011, nullptr,            nullptr,              0,   0,  0,   0,  NewItem,                   false},
    {1301, "請求書(&I)",       "InvoiceList",        140, 30, 135, 15, OpenInvoiceList,           true},
    {1302, "見積書(&Q)",       "QuoteList",          140, 30, 140, 15, OpenQuoteList,             false},
    {1303, "注文書(&O)",       "OrderList",          134, 30, 133, 15, OpenOrderList,             false},
    {1304, "取引先(&C)",       "CustomerList",       160, 30, 160, 15, OpenCustomerList,          false},
    {1305, "入金(&P)",         "PaymentList",        120, 30, 119, 15, OpenPaymentList,           false},
    {1313, "返金",             "PaymentList",        120, 30, 119, 15, OpenPaymentList,           false},
    {1306, "品目(&T)",         "ItemList",           120, 30, 119, 15, OpenItemList,              true},
    {1307, "定期請求(&R)",     "RecurringList",      120, 30, 119, 15, OpenRecurringInvoiceList,  false},
    {1308, "定期注文書(&G)",   "RecurringOrderList", 120, 30, 119, 15, OpenRecurringOrderList,    false},
    {1309, "貸方票(&N)",       "CreditNoteList",     148, 30, 148, 15, OpenCreditNoteList,        false},
    {1310, "営業担当者 (&S)",  "SalesPersonList",    110, 30, 95,  15, OpenSalesPersonList,       false},
    {1401, nullptr,            "RecurringList",      120, 30, 119, 15, GenerateRecurringInvoices, false},
    {1404, nullptr,            "RecurringList",      120, 30, 119, 15, GenerateRecurringInvoices, false},
    {1402, nullptr,            nullptr,              0,   0,  0,   0,  GenerateRecurringOrders,   false},
    {1405, nullptr,            nullptr,              0,   0,  0,   0,  GenerateRecurringOrders,   false},
};
// clang-format on
const size_t kListOpenerCount = std::size(kListOpeners);

// The pointer leads into the constant table, so it stays valid and must not be freed. Null means
// that no row has the command.
const ListOpener* FindListOpener(int command) {
    for (const ListOpener& opener : kListOpeners)
        if (opener.command == command) return &opener;
    return nullptr;
}

// A row with a null run counts as unavailable, the same test that RunListOpener makes before the
// call.
bool ListOpenerAvailable(int command) {
    const ListOpener* opener = FindListOpener(command);
    return opener && opener->run;
}

// True says that the row's function was called, not that it achieved anything: with no recurring
// invoice due, command 1401 shows its notice and still gives true.
bool RunListOpener(ListOpenerHost& host, int command) {
    const ListOpener* opener = FindListOpener(command);
    if (!opener || !opener->run) return false;
    opener->run(host, *opener);
    return true;
}

void ShowListsMenu(LWindow& mainWindow) {
    LPopupMenu menu;
    if (!menu.Create(&mainWindow, "")) return;
    // The order of the rows is the order of the menu.
    for (const ListOpener& opener : kListOpeners) {
        // Rows without a title, such as 1011 and 1401, are reached by their command only.
        if (!opener.menuTitle) continue;
        menu.AddTableItem(opener.command, opener.menuTitle, MainShortcutTable(), MainShortcutCount(), 0);
        // A row without a function still shows in the menu, but disabled.
        menu.EnableItem(opener.command, opener.run != nullptr);
    }
    LPopupMenu::PopupAtMouse(&mainWindow, &menu, false);
}

// Has to run before an editor uses one of these pickers. Most entries are the pick functions as
// they are; the invoice ones need an adapter, because one PickInvoice serves three callers.
void InstallListPickers() {
    EditorPickers().pickCustomerGroup = PickCustomerGroup;
    CreditNoteWindowSeams().pickCreditNote = PickCreditNote;
    CreditNoteWindowSeams().pickInvoice = PickRecordedInvoice;
    EditorPickers().pickQuotes = PickQuotes;
    EditorPickers().pickCustomer = PickCustomer;
    EditorPickers().pickItem = PickItem;
    // Mode 0 again, this time for the given customer and with no id left out.
    EditorPickers().pickInvoice = [](LViewHandle owner, LProfile& business, const char* customer, char* number260) {
        return PickInvoice(owner, business, 0, customer, "", number260);
    };
    EditorPickers().pickOrders = PickOrders;
    // Mode 1 is the one for drafts: no customer is named, and excludeId keeps one invoice out of
    // the choice.
    EditorPickers().pickInvoiceDraft = [](LViewHandle owner, LProfile& business, const char* excludeId, char* id260) {
        return PickInvoice(owner, business, 1, "", excludeId, id260);
    };
}
