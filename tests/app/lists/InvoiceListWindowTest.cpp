// The invoice list on a business of its own: each kind of invoice shows its balance and
// state, the summary and selection lines add up, a refill goes back to date order, the
// search word narrows the rows, a delete asks once about paid invoices and gives stock
// and payments back, and the main window's opener shows it with a payment recorded.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/lists/DocumentListHooks.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/lists/ListOpeners.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/FilterPeriods.h"
#include "app/records/LProfile.h"
#include "app/records/WorkingDrafts.h"
#include "app/reportwindows/LEdiDetailsDialog.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "DocumentListProbe.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/CommandWindow.h"
#include "support/window/UserInputLists.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using W = LInvoiceListWindow;
constexpr int kList = W::kListId;

using Probe = DocumentListProbe<LInvoiceListWindow>;

// Each test gets a fresh home and data folder, so settings and records of one test are not seen by
// the next. The records are written through short-lived tables before the window opens, and the
// window then reads them from the same folder.
struct InvoiceListWindow : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;

    void SetUp() override {
        // The home changes with each test, so a shared folder path kept from an earlier one must
        // be dropped before the business is selected.
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        // The invoices here are dated 2024. With the period set to all, they are listed whatever
        // the day the tests run.
        Option("InvoiceListFilterType", "全て");
        // The hooks are global to the program: they are put back both before and after a test, so
        // a dialog replaced in one test does not reach another.
        DocumentListHooks() = LDocumentListHooks();
    }
    void TearDown() override { DocumentListHooks() = LDocumentListHooks(); }
    void Option(const char* key, const char* value) {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord options;
        misc.OpenOrCreateRecord(options, "Options");
        options.SetString(key, value);
    }
    // Total is stored as given and not worked out from the line: the unit value is set to the
    // total whatever the quantity, so 1000 with a quantity of 2 still totals 1000. Without a line
    // text or code no item fields are written at all. The table's name alone decides whether the
    // record is marked as a draft.
    void Invoice(const char* table, const char* id, const char* date, const char* customer, int64_t total,
                 int64_t paid, const char* line = "", const char* code = "", double qty = 0) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        r.SetString("Date", date);
        r.SetString("Customer", customer);
        r.SetInt64("Total", total);
        r.SetInt64("AmountPaid", paid);
        r.SetString("SalesPerson", "佐藤");
        if (*line || *code) {
            r.SetInt("ItemCount", 1);
            r.SetString("Item1Description", line);
            r.SetString("Item1Code", code);
            r.SetDouble("Item1Qty", qty);
            r.SetInt64("Item1UnitValue", total);
        }
        if (strcmp(table, "InvoicesDrafts") == 0) r.SetBool("IsDraft", true);
    }
    void Customer(const char* name) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, "Customers");
        LRecord r;
        t.OpenOrCreateRecord(r, name);
        r.SetString("Name", name);
    }
    bool Exists(const char* table, const char* id) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        return t.RecordExists(id);
    }
    // Expected amounts go through the business's own currency format, so the comparisons hold
    // whatever symbol and digits it uses.
    std::string Money(int64_t amount) {
        char text[260];
        profile.currencyFormat.FormatAmount(amount, text, "", false);
        return text;
    }
    // The run is modal and blocks until the window closes. What a test wants to check is therefore
    // copied out in its ready callback and compared after this returns.
    void Run(Probe& window) { window.CreateAndRunModal(0, "InvoiceList", 140, 30, 135, 15); }
};

}  // namespace

// The rows cover each state once, plus a draft and a working copy. Values are read in three steps,
// since the sort and the selection each change what the window shows: as first filled, after a
// sort and refill, and with two rows selected.
TEST_F(InvoiceListWindow, EachKindOfInvoiceShowsItsBalanceStateAndTheSums) {
    Invoice("Invoices", "1", "2024-05-01", "ACME", 1000, 1000);   // paid
    Invoice("Invoices", "2", "2024-05-02", "山田商店", 3000, 1000);  // part paid
    Invoice("Invoices", "3", "2024-05-03", "Beta", 0, 0);          // nothing to pay
    Invoice("Invoices", "4", "2024-05-04", "ACME", 500, 0);        // unpaid
    Invoice("InvoicesDrafts", "DFT1", "2024-05-05", "Beta", 700, 0);
    // A browser editor's unsaved copy is nobody's draft: it is not listed nor summed.
    Invoice("InvoicesDrafts", "DFT2", "2024-05-06", "Beta", 900, 0);
    {
        LRecordTable drafts;
        drafts.OpenFolder(profile.dataFolder, "InvoicesDrafts");
        LRecord working;
        drafts.OpenOrCreateRecord(working, "DFT2");
        DocumentMarkWorkingDraft(working, "0123456789abcdef0123456789abcdef");
    }
    Probe window(profile, LDocumentListMode());
    std::vector<std::string> ids, balances, states, afterRefill;
    std::string summary, selection, sortedFirst;
    window.ready = [&](Probe* w) {
        // Column 1 holds the invoice number, 3 the customer, 6 the balance and 7 the state; the
        // date is in column 0.
        ids = w->Column(1);
        balances = w->Column(6);
        states = w->Column(7);
        summary = w->GetPart(0).text;
        // Sorting by customer first moves the rows out of date order, so the refill below has
        // something to put back.
        w->sorter.SortByColumnAscending(3, true);
        sortedFirst = w->Column(3).front();
        w->FillList();
        afterRefill = w->Column(1);
        w->SelectRows({"2", "4"});
        selection = w->GetPart(0).text;
    };
    Run(window);
    // Numbers follow the dates downwards, from the draft of 5 May to invoice 1 of 1 May. DFT2
    // would come first if it were listed.
    EXPECT_EQ(ids, (std::vector<std::string>{"DFT1", "4", "3", "2", "1"}));
    // Invoice 2 owes 3000 - 1000 = 2000. Nothing is shown for a balance of zero, nor for the
    // draft, although its state reads unpaid.
    EXPECT_EQ(balances, (std::vector<std::string>{"", Money(500), "", Money(2000), ""}));
    EXPECT_EQ(states, (std::vector<std::string>{"未払い", "未払い", "完了", "一部未払い", "入金済み"}));
    // The sum is of totals, not balances: 1000 + 3000 + 0 + 500 + 700 = 5200. The working copy's
    // 900 would make it 6100 and six invoices.
    EXPECT_EQ(summary, "5通の請求書。合計金額：" + Money(5200));
    EXPECT_EQ(sortedFirst, "ACME");
    EXPECT_EQ(afterRefill, ids) << "a refill sorts by date again, newest first";
    // Totals again: 3000 + 500 = 3500, where the balances would give 2500.
    EXPECT_EQ(selection, "2通の請求書を選択しました　　計：" + Money(3500));
}

// The customer's name is found in either case, while a line's text must match as typed. Each
// search waits for its row count before the column is read, because the list follows the field
// only after events have run.
TEST_F(InvoiceListWindow, TheSearchWordNarrowsAndItsKeysStayInTheField) {
    Invoice("Invoices", "1", "2024-05-01", "ACME", 1000, 0, "Widget", "W-1", 1);
    Invoice("Invoices", "2", "2024-05-02", "山田商店", 2000, 0, "ねじ", "N-1", 1);
    Invoice("Invoices", "3", "2024-05-03", "Beta", 3000, 0, "Gadget", "G-1", 1);
    LSettingsSetString(kSettingsCurrentUser, "Settings", "DeleteInvoiceShowAgain", "1");
    Probe window(profile, LDocumentListMode());
    std::vector<std::string> acme, widget, lines, yamada;
    bool deleteAsked = false;
    window.ready = [&](Probe* w) {
        w->SetEditText(W::kSearchInput, "acme");
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 1; }, kUserWaitMs);
        acme = w->Column(3);
        w->SetEditText(W::kSearchInput, "widget");
        // "acme" and "Widget" both end with one row, the same invoice 1. The empty list in between
        // shows that the later result is a new one and not the old row still standing.
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 0; }, kUserWaitMs);
        widget = w->Column(1);
        w->SetEditText(W::kSearchInput, "Widget");
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 1; }, kUserWaitMs);
        lines = w->Column(1);
        // With "DeleteInvoiceShowAgain" set, a Backspace that reached the list would
        // delete unasked: typed into the search field it edits the word only.
        w->SetEditText(W::kSearchInput, "山田x");
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 0; }, kUserWaitMs);
        // This answer is expected to stay unused. If a question did appear, it would be noted and
        // closed with response 2, not with 1, the response that goes ahead in the delete test.
        AnswerWhenShown(UnansweredMessageBox, [&](GtkWindow* box) {
            deleteAsked = true;
            AnswerBox(box, 2);
        });
        // Real keys go where the focus is, so the field is clicked and the focus waited for first.
        // End puts the cursor behind the "x", and the Backspace then leaves "山田", which matches
        // invoice 2.
        ClickControl(w, W::kSearchInput);
        PumpUntil([&] { return w->HasFocus(W::kSearchInput); }, kUserWaitMs);
        SendKey(w, GDK_KEY_End);
        SendKey(w, GDK_KEY_BackSpace);
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 1; }, kUserWaitMs);
        yamada = w->Column(1);
    };
    Run(window);
    EXPECT_EQ(acme, (std::vector<std::string>{"ACME"}));
    EXPECT_TRUE(widget.empty()) << "a line matches only as typed";
    EXPECT_EQ(lines, (std::vector<std::string>{"1"}));
    EXPECT_EQ(yamada, (std::vector<std::string>{"2"})) << "the Backspace shortened the word";
    EXPECT_FALSE(deleteAsked);
    // The flag alone would miss a delete made without asking, so the records themselves are looked
    // up too.
    for (const char* id : {"1", "2", "3"}) EXPECT_TRUE(Exists("Invoices", id)) << id;
}

// A given period lists the documents of its days only, with the search word too.
TEST_F(InvoiceListWindow, AGivenPeriodListsItsDaysOnly) {
    Invoice("Invoices", "1", "2024-05-01", "ACME", 1000, 0);
    Invoice("Invoices", "2", "2024-05-02", "山田商店", 2000, 0);
    Invoice("Invoices", "3", "2024-05-03", "ACME", 3000, 0);
    Invoice("Invoices", "4", "2024-05-04", "ACME", 4000, 0);
    Probe window(profile, LDocumentListMode());
    std::vector<std::string> period, searched;
    window.ready = [&](Probe* w) {
        // The period and its two days are set from code, so FillList is called to apply them. Both
        // end days count: 2 and 3 May are listed, 1 and 4 May are not.
        w->SelectPullDownItem(W::kPeriodPullDown, kPeriodGiven);
        w->SetDateTime(W::kStartPicker, DocumentListDayAtMidnight("2024-05-02"));
        w->SetDateTime(W::kEndPicker, DocumentListDayAtMidnight("2024-05-03"));
        w->FillList();
        period = w->Column(1);
        // By name alone "ACME" would match invoices 1, 3 and 4. One row is left only if the period
        // still holds during a search.
        w->SetEditText(W::kSearchInput, "ACME");
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 1; }, 30000);
        searched = w->Column(1);
    };
    Run(window);
    EXPECT_EQ(period, (std::vector<std::string>{"3", "2"}));
    EXPECT_EQ(searched, (std::vector<std::string>{"3"}));
}

// The first delete takes an unpaid and a part-paid invoice together and brings two questions. The
// second takes the draft and must bring none, as the tick given in the first has been stored. The
// stock handed back is then read from the SyncItems queue.
TEST_F(InvoiceListWindow, DeleteAsksOnceAboutPaidInvoicesAndGivesStockBack) {
    // This turns on the inventory link; the SyncItems records checked at the end depend on it.
    Option("ClientEnabled", "1");
    Customer("ACME");
    Invoice("Invoices", "1", "2024-05-01", "ACME", 1000, 0, "Widget", "W-1", 2);
    // The 1000 already paid on this invoice is what brings the second question; invoice 1 alone
    // would not.
    Invoice("Invoices", "2", "2024-05-02", "ACME", 3000, 1000, "Widget", "W-1", 3);
    Invoice("InvoicesDrafts", "DFT1", "2024-05-03", "ACME", 500, 0, "Widget", "W-1", 5);
    LSettingsSetString(kSettingsCurrentUser, "Settings", "DeleteInvoiceShowAgain", "0");
    std::vector<std::string> questions;
    // Answers "削除" to count boxes in turn, ticking the first one's box when asked.
    std::function<void(int, bool)> answer = [&](int count, bool tick) {
        if (count <= 0) return;
        // The callback runs after answer has returned, so count and tick are copied, while the
        // list of questions and answer itself are taken by reference and must outlive the window's
        // run.
        AnswerWhenShown(UnansweredMessageBox, [&, count, tick](GtkWindow* box) {
            questions.push_back(StringProperty(box, "secondary-text"));
            if (tick) {
                EXPECT_TRUE(ClickCheckButtonTo(MessageBoxCheckButton(box), true));
            }
            AnswerBox(box, 1);
            // The next answer is set up only once this box has been answered. A count of 2 thus
            // handles two boxes one after the other, and at 0 nothing is left waiting.
            answer(count - 1, false);
        });
    };
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        w->SelectRows({"1", "2"});
        // The answers must be set up before the toolbar press, because the questions appear while
        // the delete is under way.
        answer(2, true);
        EXPECT_TRUE(PressToolbarItem(w, "削除"));
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 1; }, kUserWaitMs);
        // The tick skips the first question next time; the draft queues no stock.
        w->EnsureListViewRowVisible(kList, 0);
        // No answer is waiting now: a question here would stay open, the row would not go, and the
        // count of questions below would not be met by a silent extra one.
        EXPECT_TRUE(PressToolbarItem(w, "削除"));
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 0; }, kUserWaitMs);
    };
    Run(window);
    // Two boxes in all: both belong to the first delete. The assertion also guards the two index
    // reads that follow.
    ASSERT_EQ(questions.size(), 2u) << (questions.empty() ? "" : questions[0]);
    EXPECT_EQ(questions[0], "選択した2通の請求書を削除します。よろしいですか？");
    EXPECT_EQ(questions[1], "選択した請求書は入金処理済みです。この請求書を削除してもよろしいですか？");
    EXPECT_FALSE(Exists("Invoices", "1"));
    EXPECT_FALSE(Exists("Invoices", "2"));
    EXPECT_FALSE(Exists("InvoicesDrafts", "DFT1"));
    char stored[260] = "";
    // The tick is kept in the user's settings, not in the business's folder, and "1" means the
    // first question is skipped from now on.
    LUserSettingsGetString("Settings", "DeleteInvoiceShowAgain", "", stored);
    EXPECT_STREQ(stored, "1");
    LRecordTable sync;
    sync.OpenFolder(profile.dataFolder, "SyncItems");
    LRecord record;
    std::vector<std::string> queued;
    // The enumerator may be null, hence the test in the loop and before DeleteThis. The walk ends
    // when the record is no longer bound to an entry.
    LRecordEnumerator* walk = sync.EnumerateRecords(record);
    for (; walk && record.IsBound(); walk->Next(record)) {
        char name[260], qty[260];
        record.GetString("Name", "", name);
        record.GetString("Qty", "", qty);
        queued.push_back(std::string(name) + "=" + qty);
    }
    if (walk) walk->DeleteThis();
    // Sorting keeps the result free of the order in which the table hands out its records.
    std::sort(queued.begin(), queued.end());
    EXPECT_EQ(queued.size(), 2u) << "one record per deleted recorded invoice, none for the draft";
    // rfind from position 0 tests how the entry starts, here the item code and "=". The quantity
    // is left out of the comparison and shows only in a failure's text.
    for (const std::string& entry : queued) EXPECT_EQ(entry.rfind("W-1=", 0), 0u) << entry;
}

namespace {
// The least an opener needs to run: an owner window and a business. Both are held by reference, so
// they must outlive the host. Info bar texts are dropped.
struct Host : ListOpenerHost {
    LWindow& window;
    LProfile& profile;
    Host(LWindow& window, LProfile& profile) : window(window), profile(profile) {}
    LWindow& OpenerWindow() override { return window; }
    LProfile& OpenerProfile() override { return profile; }
    void ShowInfoBarText(const char*) override {}
};
// PayInFull is a plain function with no captures, so it leaves its calls here as
// "customer/invoice". The list outlives a test; a test that reads it clears it first.
std::vector<std::string> g_payments;
// Stands in for the payment dialog: pays the invoice in full.
bool PayInFull(LWindow&, LProfile& business, char*, const char* customer, const char* invoice, bool) {
    // Noted before the invoice is opened, so a call for an invoice that does not exist leaves a
    // trace too, though it returns false.
    g_payments.push_back(std::string(customer) + "/" + invoice);
    LRecordTable t;
    t.OpenFolder(business.dataFolder, "Invoices");
    LRecord r;
    if (!t.OpenRecord(r, invoice)) return false;
    // Only the invoice changes. No payment record is written and the customer's balance is not
    // touched, which the balance check in the deleted-customer test relies on.
    r.SetInt64("AmountPaid", r.GetInt64("Total", 0));
    return true;
}
}  // namespace

// The list is opened by command number, as the main window does it, and not through the probe. All
// work on the window therefore happens in a callback set up before the opener blocks. It takes the
// picture first, then narrows the list, pays one invoice by key and closes the window.
TEST_F(InvoiceListWindow, TheMainWindowsOpenerShowsTwentyInvoicesAndRecordsAPayment) {
    const char* customers[] = {"山田商店", "鈴木工業", "佐藤商会", "田中電機"};
    for (const char* name : customers) Customer(name);
    for (int n = 1; n <= 20; n++) {
        char id[16], date[16];
        snprintf(id, sizeof id, "%d", n);
        snprintf(date, sizeof date, "2024-06-%02d", n);
        // "山田商店" gets the numbers divisible by 4: 4, 8, 12, 16 and 20, five in all. Numbers
        // divisible by 3 are paid in full, so 12 is settled while 8 still owes its 8000 and can be
        // paid below.
        Invoice("Invoices", id, date, customers[n % 4], 1000 * n, n % 3 == 0 ? 1000 * n : 0);
    }
    DocumentListHooks().showPaymentDialog = PayInFull;
    // The date pickers show the present day: fixed, so the picture stays the same.
    LDocumentListWindow::now = [] { return time_t(LocalSeconds(2024, 6, 20, 12)); };
    g_payments.clear();
    CommandWindow owner;
    ASSERT_TRUE(owner.Open());
    Host host(owner, profile);
    std::string state;
    // Both flags start at the opposite of what is expected, so a callback that never ran cannot
    // pass for a good result. The picture's result starts as a failure for the same reason.
    bool payEnabled = false, payEnabledAfter = true;
    int narrowed = 0;
    testing::AssertionResult golden = testing::AssertionFailure() << "not taken";
    AnswerModalWhenShown([&](LWindow* shown) {
        // The modal window the opener runs is the invoice list: it alone has list 143.
        if (!shown->GetListView(kList)) return;
        auto* w = static_cast<LInvoiceListWindow*>(shown);
        // The picture needs all twenty rows in place, so the fill is waited for before it is taken
        // and before the search changes the list.
        PumpUntil([&] { return w->rowCount == 20; }, kUserWaitMs);
        golden = MatchesGolden(w, "invoice_list", 24, 0.01);
        w->SetEditText(W::kSearchInput, "山田");
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 5; }, kUserWaitMs);
        narrowed = w->GetListViewRowCount(kList);
        // The row is looked up by its number in the narrowed list. With the newest first that list
        // reads 20, 16, 12, 8, 4, so invoice 8 is at index 3.
        int row = -1;
        for (int r = 0; r < w->GetListViewRowCount(kList); r++) {
            char cell[260];
            if (std::string(w->GetListViewItemText(kList, r, 1, cell)) == "8") row = r;
        }
        w->EnsureListViewRowVisible(kList, row);
        // The row was selected from code, so the selection command is sent by hand to bring the
        // toolbar up to date before its state is read.
        w->SendCommandToSelf(W::kCommandSelectionChanged);
        payEnabled = w->IsItemEnabled(W::kCommandRecordPayment);
        // Ctrl+Y leads to PayInFull through the hook. The wait watches the same row index, which
        // still belongs to invoice 8 because paying changes neither its date nor the search.
        SendKey(w, GDK_KEY_y, GDK_CONTROL_MASK);
        PumpUntil([&] {
            char cell[260];
            return std::string(w->GetListViewItemText(kList, row, 7, cell)) == "入金済み";
        }, 5000);
        char cell[260];
        state = w->GetListViewItemText(kList, row, 7, cell);
        // Sent again because the selection has not moved, yet the invoice's payment state has, and
        // the button depends on both.
        w->SendCommandToSelf(W::kCommandSelectionChanged);
        payEnabledAfter = w->IsItemEnabled(W::kCommandRecordPayment);
        // Without this the opener would not return, and the checks after it would not be reached.
        w->EndDialog(kCommandCancel);
    });
    EXPECT_TRUE(RunListOpener(host, 1301));
    owner.Destroy();
    // The clock is shared by the whole class, so it is released before the checks, where nothing
    // can skip it.
    LDocumentListWindow::now = nullptr;
    EXPECT_TRUE(golden);
    EXPECT_EQ(narrowed, 5);
    EXPECT_TRUE(payEnabled);
    EXPECT_EQ(g_payments, (std::vector<std::string>{"山田商店/8"}));
    EXPECT_EQ(state, "入金済み");
    EXPECT_FALSE(payEnabledAfter) << "a paid invoice takes no further payment";
}

// PickInvoice is modal and is called twice, once cancelled and once answered. Each call is
// preceded by look, which records the rows offered and whether the kind of document can be
// changed.
TEST_F(InvoiceListWindow, ThePickersListOnlyWhatTheirOpenerMayTake) {
    Invoice("Invoices", "1", "2024-05-01", "ACME", 1000, 0);
    Invoice("Invoices", "2", "2024-05-02", "Beta", 1000, 0);
    Invoice("InvoicesDrafts", "DFT1", "2024-05-03", "ACME", 700, 0);
    Invoice("InvoicesDrafts", "DFT2", "2024-05-04", "ACME", 700, 0);
    std::vector<std::vector<std::string>> shown;
    std::vector<bool> kindEnabled;
    auto look = [&](bool pick) {
        // pick is copied because look has returned by the time the window appears; the collecting
        // vectors are shared by reference across both calls.
        AnswerModalWhenShown([&, pick](LWindow* shownWindow) {
            auto* w = static_cast<LInvoiceListWindow*>(shownWindow);
            // The number of fills is watched and not the number of rows, so a picker that wrongly
            // came up empty would show as an empty list instead of a long wait.
            PumpUntil([&] { return w->fillCount > 0; }, kUserWaitMs);
            std::vector<std::string> ids;
            for (int row = 0; row < w->GetListViewRowCount(kList); row++) {
                char cell[260];
                ids.push_back(w->GetListViewItemText(kList, row, 1, cell));
            }
            shown.push_back(ids);
            kindEnabled.push_back(w->IsControlEnabled(W::kKindPullDown));
            if (pick) {
                w->EnsureListViewRowVisible(kList, 0);
                // The row was selected from code; the command lets the window take note before its
                // "選択" button is pressed.
                w->SendCommandToSelf(W::kCommandSelectionChanged);
                EXPECT_TRUE(PressToolbarItem(w, "選択"));
            } else {
                w->EndDialog(kCommandCancel);
            }
        });
    };
    char number[260] = "";
    look(false);
    // Of four documents just one fits: invoice 2 is another customer's and the two drafts are not
    // recorded invoices. Cancelling gives false.
    EXPECT_FALSE(PickInvoice(0, profile, 0, "ACME", "", number)) << "the payment window's picker, cancelled";
    look(true);
    // Passing "DFT2" as the draft being edited leaves "DFT1" as the sole row, and picking it
    // copies its number into the buffer.
    EXPECT_TRUE(PickInvoice(0, profile, 1, "", "DFT2", number)) << "the invoice editor's draft picker";
    EXPECT_STREQ(number, "DFT1");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"1"})) << "only the customer's recorded invoices";
    EXPECT_EQ(shown[1], (std::vector<std::string>{"DFT1"})) << "never the edited draft";
    // Neither picker lets the user switch to another kind of document, which would get round the
    // limits just checked.
    EXPECT_EQ(kindEnabled, (std::vector<bool>{false, false}));
}

// The fixture stores no customer records here, so both names lead nowhere. Invoice 2 is refused
// for its customer; the draft is refused with a text of its own, although its customer is missing
// as well.
TEST_F(InvoiceListWindow, CreditNoteCommandsRefuseADraftAndAMissingCustomer) {
    Invoice("Invoices", "1", "2024-05-01", "消えた取引先", 1000, 0);
    Invoice("Invoices", "2", "2024-05-03", "消えた取引先", 800, 800);  // paid: the menu offers a credit note
    Invoice("InvoicesDrafts", "DFT1", "2024-05-02", "山田商店", 500, 0);
    std::vector<std::string> messages;
    bool assignOnDraft = false;
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        w->SelectRows({"1"});
        EXPECT_TRUE(w->IsItemEnabled(W::kCommandAssignCreditNote));
        // Set up before the menu entry is chosen, as the box comes up in answer to it.
        AnswerWhenShown(UnansweredMessageBox, [&](GtkWindow* box) {
            messages.push_back(StringProperty(box, "secondary-text"));
            AnswerBox(box, 1);
        });
        // Invoice 2 is used because the menu enables this entry for a paid invoice only; on
        // invoice 1 it would be off.
        EXPECT_TRUE(listtest::ChooseFromRowMenu(w, w->List(), w->RowOf("2"), "貸方票を作成"));
        // The first box must be done with before the second answer is set up, so that the messages
        // arrive in a known order.
        PumpUntil([&] { return messages.size() == 1; }, kUserWaitMs);
        w->SelectRows({"DFT1"});
        assignOnDraft = w->IsItemEnabled(W::kCommandAssignCreditNote);
        AnswerWhenShown(UnansweredMessageBox, [&](GtkWindow* box) {
            messages.push_back(StringProperty(box, "secondary-text"));
            AnswerBox(box, 1);
        });
        EXPECT_TRUE(PressToolbarItem(w, "貸方票"));
        PumpUntil([&] { return messages.size() == 2; }, kUserWaitMs);
    };
    Run(window);
    EXPECT_TRUE(assignOnDraft) << "an unpaid row; the command itself refuses the draft";
    EXPECT_EQ(messages, (std::vector<std::string>{"取引先が見つかりません。貸方票を作成する前に取引先情報を入力してください。",
                                                  "下書きの請求書に貸方票を割り当てることはできません。"}));
}

TEST_F(InvoiceListWindow, TheCsvImportRunsTheInvoiceWizardAndRefillsWhenItStored) {
    Invoice("Invoices", "1", "2024-05-01", "山田商店", 1000, 0);
    // The hook's lambda captures nothing, so the command number is passed out through a static.
    static int command = 0;
    // Stands in for the wizard by storing invoice 2 itself. Returning true tells the window that
    // something was stored and the list needs filling again.
    DocumentListHooks().importCsv = [](LViewHandle, LProfile& business, int which) {
        command = which;
        LRecordTable t;
        t.OpenFolder(business.dataFolder, "Invoices");
        LRecord r;
        t.OpenOrCreateRecord(r, "2");
        r.SetString("Date", "2024-05-02");
        r.SetString("Customer", "山田商店");
        return true;
    };
    int rowsAfter = 0;
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        // Row -1 opens the menu away from the rows, so the import is reached with nothing
        // selected.
        EXPECT_TRUE(listtest::ChooseFromRowMenu(w, w->List(), -1, "CSVから請求書をインポート"));
        PumpUntil([&] { return w->GetListViewRowCount(w->List()) == 2; }, kUserWaitMs);
        rowsAfter = w->GetListViewRowCount(w->List());
    };
    Run(window);
    // The number shows which import was asked for, and the second row that the list was read again
    // afterwards.
    EXPECT_EQ(command, 1503);
    EXPECT_EQ(rowsAfter, 2);
}

namespace {

constexpr int kKeyWaitMs = 5000;

// An unreadable file gives "<missing>", so the searches in the text fail and print the reason.
// Bytes are read as they stand, without translation of line ends.
std::string ReadFile(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    fclose(f);
    return text;
}

// Null until the dialog is on screen, which lets AnswerWhenShown poll it. A dialog that exists but
// is still hidden does not count.
GtkWindow* EdiDetailsShown() {
    LEdiDetailsDialog* d = LEdiDetailsDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

// Found by title, so the cast holds only while the modal window with this title is a preview. A
// null result passes through the cast unchanged.
LDocumentPreviewWindow* CurrentInvoicePreview() {
    return static_cast<LDocumentPreviewWindow*>(ShownModalTitled("プレビュー"));
}
// Null before the preview opens and again after it closes; the key test uses it to wait for both.
GtkWindow* InvoicePreviewShown() { return CurrentInvoicePreview() ? GtkWindowOf(CurrentInvoicePreview()) : nullptr; }

}  // namespace

// 1047 takes exactly one invoice and saves it through the save panel and the details
// dialog as an X12 file.
TEST_F(InvoiceListWindow, TheEdiCommandSavesTheOneSelectedInvoice) {
    Invoice("Invoices", "1", "2024-05-01", "ACME", 1000, 0);
    Invoice("Invoices", "2", "2024-05-02", "山田商店", 2000, 0, "ねじ", "N-1", 2);
    // The file goes under the test's own home, in a folder made here for it.
    const std::string out = home.Home() + "/edi";
    mkdir(out.c_str(), 0700);
    std::vector<bool> enabled;
    bool detailsAsked = false;
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        // No row, one row and two rows in turn, giving off, on and off below.
        for (auto rows : {std::initializer_list<const char*>{}, {"1"}, {"1", "2"}}) {
            w->SelectRows(rows);
            enabled.push_back(w->IsItemEnabled(W::kCommandExportEdi));
        }
        w->SelectRows({"2"});
        // The answers are nested in the order the windows appear: the save panel first, then the
        // details dialog, which opens once a name has been saved. The inner answer must be waiting
        // before SaveInChooserAs is called.
        AnswerWhenShown(LCocoaCurrentFileChooser, [&](GtkWindow* chooser) {
            AnswerWhenShown(EdiDetailsShown, [&](GtkWindow*) {
                LEdiDetailsDialog* d = LEdiDetailsDialog::Current();
                const char* values[6] = {"ZZ", "ORVANTA", "01", "PARTNER", "SND", "RCV"};
                const int inputs[6] = {104, 106, 110, 112, 115, 117};
                // The two arrays go together by index: "ZZ" goes into input 104, "ORVANTA" into
                // 106, and so on to "RCV" in 117.
                for (int i = 0; i < 6; i++) d->SetControlText(inputs[i], values[i]);
                detailsAsked = true;
                ClickControl(d, kCommandOK);
            });
            EXPECT_TRUE(SaveInChooserAs(chooser, out + "/inv2.txt"));
        });
        EXPECT_TRUE(PressToolbarItem(w, "EDI用の書式に保存"));
    };
    Run(window);
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(detailsAsked);
    std::string file = ReadFile(out + "/inv2.txt");
    // BIG is the segment that begins an X12 invoice, with the date and then the number: 2024-05-02
    // becomes 20240502, followed by 2.
    EXPECT_NE(file.find("BIG*20240502*2*"), std::string::npos) << file;
    EXPECT_NE(file.find("ねじ"), std::string::npos) << file;
}

// The key tables by real keys: Ctrl+F and Ctrl+G walk the matches, Shift+Ctrl+P
// previews the selected invoice, Escape closes; in select mode Return picks.
TEST_F(InvoiceListWindow, FindNextPreviewCloseAndPickByKey) {
    Invoice("Invoices", "1", "2024-05-01", "山田商店", 1000, 0);
    Invoice("Invoices", "2", "2024-05-02", "ACME", 2000, 0);
    Invoice("Invoices", "3", "2024-05-03", "山田商店", 3000, 0);
    std::vector<std::string> found;
    std::string endText, endTitle;
    bool previewed = false, closed = false;
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        // Gives the number of the first selected row, or an empty string with no selection, so the
        // waits below can compare it at any moment.
        auto selectedId = [w] {
            int row = w->GetListViewFirstSelectedRow(kList);
            char cell[260] = "";
            return row < 0 ? std::string() : std::string(w->GetListViewItemText(kList, row, 1, cell));
        };
        AnswerModalOver(w, [](LWindow* d) {
            d->SetControlText(LTextEntryDialog::kTextId, "山田");
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        SendKey(w, GDK_KEY_f, GDK_CONTROL_MASK);
        // The list reads 3, 2, 1 from the top. The first match for "山田" is invoice 3; finding the
        // next passes over ACME's 2 and stops at 1.
        PumpUntil([&] { return selectedId() == "3"; }, kKeyWaitMs);
        found.push_back(selectedId());
        SendKey(w, GDK_KEY_g, GDK_CONTROL_MASK);
        PumpUntil([&] { return selectedId() == "1"; }, kKeyWaitMs);
        found.push_back(selectedId());
        AnswerWhenShown(UnansweredMessageBox, [&](GtkWindow* box) {
            endTitle = StringProperty(box, "text");
            endText = StringProperty(box, "secondary-text");
            AnswerBox(box, 1);
        });
        // Invoice 1 is the last row, so a third search finds nothing and brings the message
        // answered above.
        SendKey(w, GDK_KEY_g, GDK_CONTROL_MASK);
        PumpUntil([&] { return !endText.empty(); }, kKeyWaitMs);

        w->SelectRows({"2"});
        AnswerWhenShown(InvoicePreviewShown, [&](GtkWindow*) {
            previewed = true;
            // This Escape is sent to the preview and not to the list, which must stay open for the
            // next step.
            SendKey(CurrentInvoicePreview(), GDK_KEY_Escape);
        });
        SendKey(w, GDK_KEY_P, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
        // Waits until the preview has been shown and is gone again. Otherwise the Escape that
        // follows could come while the preview still stands over the list.
        PumpUntil([&] { return previewed && !InvoicePreviewShown(); }, kKeyWaitMs);
        SendKey(w, GDK_KEY_Escape);
        closed = PumpUntil([&] { return !w->IsAlive() || w->IsDestroying(); }, kKeyWaitMs);
    };
    Run(window);
    EXPECT_EQ(found, (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(endTitle, "検索終了");
    EXPECT_EQ(endText, "「山田」に一致する請求書はこれ以上見つかりませんでした。");
    EXPECT_TRUE(previewed) << "Shift+Ctrl+P shows the selected invoice";
    EXPECT_TRUE(closed) << "Escape closes the list";

    // Select mode needs a second window, this time run by PickInvoice, so its keys are prepared
    // before the call blocks.
    AnswerModalWhenShown([&](LWindow* shown) {
        auto* w = static_cast<LInvoiceListWindow*>(shown);
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 3; }, kKeyWaitMs);
        // Row 1 is the middle one of 3, 2, 1, so Return has to give invoice 2 and not simply the
        // first row.
        w->GetListView(kList)->SelectOnlyRow(1, true);
        PumpUntilIdle();
        w->SendCommandToSelf(W::kCommandSelectionChanged);
        // Return picks a row only with the focus in the list, so the focus is moved there first.
        FocusDocumentList(w, kList);
        SendKey(w, GDK_KEY_Return);
    });
    char number[260] = "";
    EXPECT_TRUE(PickInvoice(0, profile, 0, "", "", number));
    EXPECT_STREQ(number, "2") << "Return picks in select mode";
}

// The filter bar at the two widths of a desktop: one row at 1,600 pixels, the search
// and kind on a second row at 900, every control where the layout rule puts it.
TEST_F(InvoiceListWindow, TheFilterBarIsOneRowWideAndTwoRowsNarrow) {
    Invoice("Invoices", "1", "2024-05-01", "ACME", 1000, 0);
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Bar {
        int client = 0, clientTop = 0;
        std::map<int, Rect> at;
    };
    std::vector<Bar> bars;
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        // The wide layout comes first: bars[0] is the 1,600 pixel one, which the checks below use
        // as their reference.
        for (int width : {1600, 900}) {
            w->SetWindowRect(0, 0, width, 700);
            Bar bar;
            PumpUntil(
                [&] {
                    int left = 0, top = 0, height = 0;
                    // Both calls write the client width and the later one stands; it also gives
                    // the top edge. The lambda repeats until the resize has taken effect and the
                    // width is the one asked for.
                    w->GetClientSizePixels(&bar.client, &height);
                    w->GetClientArea(&left, &top, &bar.client, &height);
                    bar.clientTop = top;
                    return bar.client == width;
                },
                kKeyWaitMs);
            PumpUntilIdle();
            for (int id : {111, 112, 113, 114, 115, 116, 117, 118, 119, 120, kList}) {
                Rect r;
                w->GetControlRect(id, &r.x, &r.y, &r.w, &r.h);
                bar.at[id] = r;
            }
            bars.push_back(bar);
        }
    };
    // The invoice list's own minimum (135 characters) is wider than 900 pixels at
    // this font; the bar is the base's, so a smaller minimum lets it be seen there.
    window.CreateAndRunModal(0, "InvoiceList", 140, 30, 100, 15);
    ASSERT_EQ(bars.size(), 2u);
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.client);
        auto at = [&](int id) { return bar.at.at(id); };
        // Three controls share the width F (112, 114 and 120) and the two date pickers share D. G
        // is the 8 pixels between the rows.
        const int W = bar.client, G = 8, F = at(114).w, D = at(116).w, pickerH = at(116).h;
        const int L113 = at(113).w, L115 = at(115).w, L117 = at(117).w;
        const int L119 = at(119).w, L111 = at(111).w;
        // Control rectangles count from the window's top, above the toolbar's band:
        // the bar's first row is G below where the client area starts, at both widths.
        const int top = at(113).y;
        // The bar's distance from the client area is compared with that of the wide window, so no
        // fixed offset for the toolbar's band is assumed.
        EXPECT_EQ(top - G - bar.clientTop, bars[0].at.at(113).y - G - bars[0].clientTop);
        // Label, 8 pixels, control, gap: the positions along one row.
        auto expectRow = [&](std::initializer_list<int> ids, int rowTop, int g) {
            // The ids must come in pairs of label and control, as the loop steps by two. With a
            // label 40 wide, a control 100 wide and g = 8, the label is at 8, the control at 56
            // and the next label at 164.
            int x = 8;
            for (auto id = ids.begin(); id != ids.end(); id += 2) {
                EXPECT_EQ(at(*id).x, x) << *id;
                EXPECT_EQ(at(*id).y, rowTop) << *id;
                x += at(*id).w + 8;
                EXPECT_EQ(at(id[1]).x, x) << id[1];
                EXPECT_EQ(at(id[1]).y, rowTop) << id[1];
                x += at(id[1]).w + g;
            }
        };
        if (W == 1600) {
            // The 88 is what one row needs besides the controls: 8 at the left, 8 inside each of
            // the five pairs, and a gap of at least 8 after each pair: 8 + 40 + 40.
            ASSERT_GE(W, L113 + L115 + L117 + L119 + L111 + 3 * F + 2 * D + 88);
            // The space left over is divided by 7, but a gap is never under 8: 140 pixels left
            // give 20, while 30 left would give 4 and so 8.
            int g = std::max(8, (W - 2 * D - 3 * F - L113 - L115 - L117 - L119 - L111 - 48) / 7);
            expectRow({113, 114, 115, 116, 117, 118, 119, 120, 111, 112}, top, g);
            EXPECT_EQ(at(kList).y, top + pickerH + G);
        } else {
            ASSERT_LT(W, L113 + L115 + L117 + L119 + L111 + 3 * F + 2 * D + 88);
            // With two rows the labels all take the widest one's width, so the controls of the
            // second row stand under those of the first where widths agree.
            int K = std::max({L113, L115, L117, L119, L111});
            // The first row holds three pairs: 8 at the left, three times 8 inside the pairs and 8
            // at the right make the 40. What remains is shared by the two gaps between the pairs.
            int g2 = W - 2 * D - F - 3 * K - 40;
            ASSERT_GE(g2, 2) << "at 900 pixels the labels share the widest one's width";
            for (int id : {111, 113, 115, 117, 119}) EXPECT_EQ(at(id).w, K) << id;
            expectRow({113, 114, 115, 116, 117, 118}, top, g2 / 2);
            // The second row uses the first row's gap and starts one picker height and 8 pixels
            // lower; the list then begins below two such steps instead of one.
            expectRow({119, 120, 111, 112}, top + pickerH + G, g2 / 2);
            EXPECT_EQ(at(kList).y, top + 2 * (pickerH + G));
        }
        EXPECT_EQ(at(kList).x, 0);
        EXPECT_EQ(at(kList).w, W);
    }
}

// The toolbar for no row, one unpaid, one paid and two rows: payment and credit-note
// assignment only for one unpaid invoice, the one-document commands for exactly one.
TEST_F(InvoiceListWindow, TheToolbarFollowsTheSelectionAndItsPaymentState) {
    Invoice("Invoices", "1", "2024-05-01", "ACME", 1000, 0);
    Invoice("Invoices", "2", "2024-05-02", "ACME", 1000, 1000);
    DocumentListHooks().openInvoice = [](LWindow&, LProfile&, const char*, const char*, bool) { return false; };
    DocumentListHooks().showPaymentDialog = PayInFull;
    // One row of expectations: whether the command is enabled for each of the four selections, in
    // the order in which they are made.
    struct Case {
        int command;
        bool none, unpaid, paid, two;
    };
    // Deleting and the commands 1011, 1012 and 1015 also work on several rows. Payment and
    // credit-note assignment are on in the unpaid column alone.
    const Case cases[] = {
        {W::kCommandNew, true, true, true, true},
        {W::kCommandDelete, false, true, true, true},
        {W::kCommandEdit, false, true, true, false},
        {W::kCommandCopy, false, true, true, false},
        {1011, false, true, true, true},
        {1012, false, true, true, true},
        {1014, false, true, true, false},
        {1015, false, true, true, true},
        {W::kCommandExportEdi, false, true, true, false},
        {W::kCommandRecordPayment, false, true, false, false},
        {W::kCommandAssignCreditNote, false, true, false, false},
    };
    std::vector<std::vector<bool>> seen;
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        // The order must match the columns of Case, since the results are read back by position:
        // seen[0] is no row, seen[3] two rows.
        for (auto rows : {std::initializer_list<const char*>{}, {"1"}, {"2"}, {"1", "2"}}) {
            w->SelectRows(rows);
            std::vector<bool> states;
            for (const Case& c : cases) states.push_back(w->IsItemEnabled(c.command));
            seen.push_back(states);
        }
    };
    Run(window);
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        EXPECT_EQ(seen[0][i], c.none) << c.command << " with no row";
        EXPECT_EQ(seen[1][i], c.unpaid) << c.command << " with one unpaid";
        EXPECT_EQ(seen[2][i], c.paid) << c.command << " with one paid";
        EXPECT_EQ(seen[3][i], c.two) << c.command << " with two rows";
    }
}

// The menu a right click in the list shows, for no row, one unpaid, one paid and two
// rows: each entry's enabling as the selection says ('-' when the entry is not shown).
TEST_F(InvoiceListWindow, TheRightClickMenuFollowsTheSelectionAndItsPaymentState) {
    Invoice("Invoices", "1", "2024-05-01", "ACME", 1000, 0);
    Invoice("Invoices", "2", "2024-05-02", "ACME", 1000, 1000);
    DocumentListHooks().openInvoice = [](LWindow&, LProfile&, const char*, const char*, bool) { return false; };
    DocumentListHooks().showPaymentDialog = PayInFull;
    // Characters are used instead of bool because a menu entry has a third state: it can be absent
    // as well as on or off.
    struct Case {
        const char* title;  // the start of the entry's title
        char none, unpaid, paid, two;  // '+' on, '0' off, '-' not shown
    };
    // Making a credit note and taking a payment are opposites: the first is on for the paid
    // invoice, the second for the unpaid one. Finding the next match stays off throughout, as no
    // search has been made in this window.
    const Case cases[] = {
        {"新規請求書", '+', '+', '+', '+'},
        {"コピー", '-', '+', '+', '0'},
        {"請求書を削除", '-', '+', '+', '+'},
        {"請求書を編集", '-', '+', '+', '0'},
        {"貸方票を作成", '-', '0', '+', '0'},
        {"請求書を印刷", '-', '+', '+', '+'},
        {"印刷プレビュー", '-', '+', '+', '0'},
        {"請求書をFaxで送信", '-', '+', '+', '0'},
        {"請求書をEDI用の書式で保存", '-', '+', '+', '0'},
        {"請求書を検索", '+', '+', '+', '+'},
        {"次の請求書を検索", '0', '0', '0', '0'},
        {"入金処理", '-', '+', '0', '0'},
    };
    std::vector<std::vector<std::pair<std::string, bool>>> menus;
    std::vector<int> selectedAtMenu;
    // Each menu comes from a right click with the pointer on the first selected row (or
    // under the rows), the next once the last has closed.
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        const std::initializer_list<const char*> selections[] = {{}, {"1"}, {"2"}, {"1", "2"}};
        for (auto rows : selections) {
            w->SelectRows(rows);
            // For a selection of two the click falls on the first of them; with none, -1 puts it
            // under the rows. The count read afterwards shows whether the click changed the
            // selection.
            menus.push_back(w->ContextMenu(rows.size() ? w->RowOf(*rows.begin()) : -1));
            selectedAtMenu.push_back(w->SelectedCount());
        }
    };
    Run(window);
    ASSERT_EQ(menus.size(), 4u);
    EXPECT_EQ(selectedAtMenu, (std::vector<int>{0, 1, 1, 2})) << "the right click keeps the selection";
    const char* states[] = {"no row", "one unpaid", "one paid", "two rows"};
    for (size_t m = 0; m < menus.size(); m++) {
        ASSERT_FALSE(menus[m].empty()) << "no menu with " << states[m];
        std::string shown;
        // The whole menu is put into one line for the failure text, so a wrong entry can be seen
        // among its neighbours.
        for (const auto& [title, on] : menus[m]) shown += title + (on ? " " : "(off) ");
        for (const Case& c : cases) {
            char want = m == 0 ? c.none : m == 1 ? c.unpaid : m == 2 ? c.paid : c.two;
            // Titles are compared from their first character. "請求書を検索" therefore does not match
            // "次の請求書を検索", which contains it further on.
            auto found = std::find_if(menus[m].begin(), menus[m].end(),
                                      [&](const auto& item) { return item.first.rfind(c.title, 0) == 0; });
            char seen = found == menus[m].end() ? '-' : found->second ? '+' : '0';
            EXPECT_EQ(seen, want) << c.title << " with " << states[m] << ": " << shown;
        }
    }
}

// A customer deleted after the warning while its invoice was unpaid: Ctrl+Y on the
// invoice makes the customer again from the invoice, says so, and takes the payment.
TEST_F(InvoiceListWindow, APaymentToAnInvoiceOfADeletedCustomerMakesTheCustomerAgain) {
    Invoice("Invoices", "1", "2024-05-01", "青葉商店", 11000, 0);
    {
        // Invoice() takes no address, so the record is opened again to add one. The block closes
        // record and table before the window reads them.
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, "Invoices");
        LRecord r;
        t.OpenRecord(r, "1");
        r.SetString("Address", "大阪府大阪市北区1-2-3");
    }
    // The starting point the test depends on: with a customer record present no notice would be
    // due.
    ASSERT_FALSE(Exists("Customers", "青葉商店"));
    DocumentListHooks().showPaymentDialog = PayInFull;
    g_payments.clear();
    std::string title, notice;
    // Set up before the window exists, since the notice comes between the key and the payment and
    // holds the payment back until it is answered.
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        title = StringProperty(box, "text");
        notice = StringProperty(box, "secondary-text");
        ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
    });
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        w->SelectRows({"1"});
        SendKey(w, GDK_KEY_y, GDK_CONTROL_MASK);
        // The payment is recorded only after the notice has been closed, so waiting for it covers
        // both steps.
        PumpUntil([&] { return !g_payments.empty(); }, 30000);
    };
    Run(window);
    // If the notice never came, its answer would still be waiting with references to this test's
    // variables, and could fire on a later test's box.
    CancelPendingAnswers();
    EXPECT_EQ(g_payments, (std::vector<std::string>{"青葉商店/1"}));
    EXPECT_EQ(title, "入金処理");
    EXPECT_EQ(notice, "取引先「青葉商店」が見つからなかったため、請求書の内容から取引先情報を作成しました。");
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    // The new record's id is the customer's name as the invoice has it. The invoice's Address is
    // looked for under FullAddress.
    ASSERT_TRUE(customers.OpenRecord(customer, "青葉商店"));
    char address[260];
    customer.GetString("FullAddress", "", address);
    EXPECT_STREQ(address, "大阪府大阪市北区1-2-3");
    // Its balance is what its invoices owe (the payment stood in for here moves none).
    EXPECT_EQ(customer.GetInt64("Balance", 0), 11000);
}

// Invoices of one day stand in the order of their numbers, the way the list is sorted
// (newest first, then oldest first by a click on the date title), and the dates show
// in the format the business chose.
TEST_F(InvoiceListWindow, OneDaysInvoicesFollowTheirNumbersAndDatesShowAsChosen) {
    // Stored out of order on purpose, with three invoices on 2 June and one on 1 June, so neither
    // the order of writing nor the numbers alone give the expected list.
    const char* rows[][2] = {{"10003", "2024-06-02"}, {"10002", "2024-06-01"}, {"10010", "2024-06-02"},
                             {"10001", "2024-06-02"}};
    for (auto& r : rows) Invoice("Invoices", r[0], r[1], "ACME", 1000, 0);
    Option("PrintedDateFormat", "2");
    Option("PrintedDateOrder", "1");  // day, month, year
    Option("PrintedDateSeparator", ".");
    std::vector<std::string> newestFirst, oldestFirst, dates;
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) {
        newestFirst = w->Column(1);
        // Read before the title is clicked, so the dates belong to the newest-first order.
        dates = w->Column(0);
        GtkTreeView* tree = Probe::FindTreeView(GTK_WIDGET(GtkWindowOf(w)));
        GtkTreeViewColumn* column = gtk_tree_view_get_column(tree, 0);
        // A real click on the title's button takes the path a user takes, rather than calling the
        // sorter.
        ASSERT_TRUE(ClickWidget(gtk_tree_view_column_get_button(column)));
        // Invoice 10002 is the only one of 1 June, so it reaches the top only when the order has
        // turned round.
        PumpUntil([&] { return w->Column(1).front() == "10002"; }, 30000);
        oldestFirst = w->Column(1);
    };
    Run(window);
    // Numbers within a day turn with the dates: 10010, 10003, 10001 when the newest come first,
    // and the exact reverse when the oldest do.
    EXPECT_EQ(newestFirst, (std::vector<std::string>{"10010", "10003", "10001", "10002"}));
    EXPECT_EQ(oldestFirst, (std::vector<std::string>{"10002", "10001", "10003", "10010"}));
    EXPECT_EQ(dates, (std::vector<std::string>{"02.06.2024", "02.06.2024", "02.06.2024", "01.06.2024"}));
}

// A business that never chose a printed format shows the default one (two-digit day
// and month, four-digit year, "/"), as its reports and documents print it.
TEST_F(InvoiceListWindow, DatesShowInThePrintedDefaultWhenNoFormatWasChosen) {
    Invoice("Invoices", "10001", "2024-06-02", "ACME", 1000, 0);
    // Only the order is stored. Format and separator stay unset, so the zeros in "06/02" and the
    // "/" must come from the defaults.
    Option("PrintedDateOrder", "2");  // the locale's order, stated: year, month, day
    std::vector<std::string> dates;
    Probe window(profile, LDocumentListMode());
    window.ready = [&](Probe* w) { dates = w->Column(0); };
    Run(window);
    EXPECT_EQ(dates, (std::vector<std::string>{"2024/06/02"}));
}
