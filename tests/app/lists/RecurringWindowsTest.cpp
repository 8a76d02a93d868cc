// The recurring windows on a business of three invoice and three order profiles, with
// the clock at 15 March 2024 noon: the schedule dialogs, the two profile lists, the
// window of due invoices and the main window's openers.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/editors/RecurringScheduleDialogs.h"
#include "app/lists/LRecurringInvoiceGenerateWindow.h"
#include "app/lists/LRecurringListWindow.h"
#include "app/lists/ListOpeners.h"
#include "app/lists/RecurringListHooks.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringOutput.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringSchedule.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LDate.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/lists/ListTestSupport.h"
#include "support/RecordValues.h"
#include "support/TempDir.h"
#include "support/window/CommandWindow.h"
#include "support/window/ListCellInput.h"
#include "support/window/UserInputLists.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using W = LRecurringListWindow;
constexpr int kList = W::kListId;

// Kept outside the fixture because TestNow is a plain function and has no object to read from. A
// test moves the clock by assigning here, without setting the clock function again.
time_t g_now = 0;
time_t TestNow() { return g_now; }

// Takes the messages of the recurring runs into a list instead of putting them on screen, where a
// box nobody answers could hold up a test.
struct QuietOutput : LRecurringOutput {
    std::vector<std::string> messages;
    void ShowMessage(const char*, const char* text, const char*, bool) override { messages.push_back(text); }
};

// A window that runs ready once it is on screen, then closes itself.
template <class Base>
struct Probe : Base {
    using Base::Base;
    // Takes the Probe itself rather than an LWindow, so a test can reach members of the concrete
    // window such as sorter, infoBar and FillList.
    std::function<void(Probe*)> ready;
    void OnWindowReady() override {
        if (ready) ready(this);
        // A test may already have closed the window, for example by pressing OK in a dialog or
        // Escape in a list. The check leaves that result standing, so Run can still return true
        // for a saved dialog; otherwise the window ends as cancelled.
        if (this->IsAlive() && !this->IsDestroying()) this->EndDialog(kCommandCancel);
    }
};

// Holds one business per test and the helpers that read and write its records directly. The tests
// compare what a window shows with what Get and Count find in the store, so a change that reached
// the screen but not the records is noticed.
struct RecurringWindows : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;
    QuietOutput output;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        // The date must be set before a window opens, because what is due is worked out against
        // this clock. Tests that need nothing due move g_now back to early January.
        g_now = LocalSeconds(2024, 3, 15, 12);
        RecurringSetClock(TestNow);
        RecurringSetOutput(&output);
        // The item list says 1200 while Profile stores a unit value of 1000. The difference shows
        // whether a profile was repriced: 1000 means untouched, 1200 means updated.
        Put("Items", "A", "Value", "1200");
        // The business writes days year first, parted by "/" (the lists show them so).
        Put("Misc", "Options", "PrintedDateOrder", "2");
        // One period due (29 February), two due (10 February, 10 March), never due.
        Profile("InvoicesRecurring", "RCR1", "Acme", "2024-01-31", "2024-01-31", 2, 0);
        // RCR1 above started on the 31st, so its next run is 29 February and the one after, 31
        // March, is still ahead. RCR2 runs on the 10th and has both 10 February and 10 March
        // behind the clock.
        Profile("InvoicesRecurring", "RCR2", "Bolt", "2024-01-10", "2024-01-10", 2, 0);
        Profile("InvoicesRecurring", "RCR3", "Crane", "2024-01-05", "2024-01-05", 9, 0);
        // With this switch on, opening the list reprices RCR3 although its schedule never comes
        // due. RCR1 and RCR2 lack it at this point.
        Put("InvoicesRecurring", "RCR3", "RecurUpdatePrices", "1");
        // Two due with record only, three due by fax, one not due.
        Profile("OrdersRecurring", "RCR1", "Acme", "2024-01-10", "2024-01-10", 2, 0);
        // The last run was 10 December, so 10 January, 10 February and 10 March are due.
        Profile("OrdersRecurring", "RCR2", "Bolt", "2023-12-10", "2023-12-10", 2, kRecurFax);
        // Interval 0 is weekly: 14 March plus seven days is 21 March, which lies after the clock's
        // 15 March.
        Profile("OrdersRecurring", "RCR3", "Crane", "2024-03-14", "2024-03-14", 0, 0);
    }
    // The clock, the output and the hooks outlive the fixture. The output in particular points at
    // a member of this object, so it must be taken back before the object is destroyed.
    void TearDown() override {
        RecurringSetClock(nullptr);
        RecurringSetOutput(nullptr);
        RecurringListHooks() = LRecurringListHooks();
    }
    // Stores a profile with a single line, one unit of item A at 1000, so the total equals the
    // unit value and a new price carries straight over to it. The table name decides whether it is
    // an invoice or an order profile.
    void Profile(const char* table, const char* id, const char* customer, const char* start, const char* last,
                 int interval, int action) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        r.SetString("Customer", customer);
        r.SetInt("TaxRate", 1);
        r.SetInt("ItemCount", 1);
        r.SetString("Item1Code", "A");
        r.SetDouble("Item1Qty", 1);
        r.SetInt64("Item1UnitValue", 1000);
        r.SetInt64("Total", 1000);
        r.SetString("RecurStart", start);
        if (*last) r.SetString("RecurLast", last);
        r.SetInt("RecurInterval", interval);
        r.SetInt("RecurAction", action);
    }
    void Put(const char* table, const char* id, const char* key, const char* value) {
        testsupport::PutValue(profile.dataFolder, table, id, key, value);
    }
    std::string Get(const char* table, const char* id, const char* key) {
        return testsupport::GetValue(profile.dataFolder, table, id, key);
    }
    // EnumerateRecords binds r to the first record and Next moves it on; the loop ends when r is
    // no longer bound. The walker is checked for null before it is released, since an empty table
    // may give none.
    int Count(const char* table) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        int n = 0;
        LRecordEnumerator* walk = t.EnumerateRecords(r);
        for (; r.IsBound(); walk->Next(r)) n++;
        if (walk) walk->DeleteThis();
        return n;
    }
    // Finds the row by the number in column 0 and returns its seven cells, so a test doesn't
    // depend on the sort order. The result is empty when no row has that number, which is why
    // callers check the size before they index into it. Each text is copied into a string before
    // the shared buffer is used again.
    static std::vector<std::string> Row(LWindow* w, const char* number) {
        std::vector<std::string> cells;
        for (int row = 0; row < w->GetListViewRowCount(kList); row++) {
            char cell[260];
            if (std::string(w->GetListViewItemText(kList, row, 0, cell)) != number) continue;
            for (int column = 0; column < 7; column++) cells.push_back(w->GetListViewItemText(kList, row, column, cell));
        }
        return cells;
    }
    // Blocks until the window has closed. Whatever ready captured by reference can therefore be
    // checked on the line after the call.
    template <class Window>
    void Run(Window& window, const char* key) {
        window.CreateAndRunModal(0, key, 120, 30, 119, 15);
    }
};

// Dates come out here as 2024-05-01, the form the records use, and not as the 2024/05/01 the lists
// show for this business.
std::string DateText(int64_t seconds) {
    char text[260];
    LDateToText(time_t(seconds), text);
    return text;
}

}  // namespace

TEST_F(RecurringWindows, InvoiceListShowsEachScheduleAndRepricesOnOpening) {
    Probe<LRecurringInvoiceListWindow> window(profile);
    std::vector<std::string> rcr1, rcr2, rcr3, byNextRun;
    std::string title;
    window.ready = [&](auto* w) {
        rcr1 = Row(w, "RCR1");
        rcr2 = Row(w, "RCR2");
        rcr3 = Row(w, "RCR3");
        title = gtk_window_get_title(GtkWindowOf(w));
        // The rows are read before the sort and found by number, so sorting affects byNextRun
        // alone.
        w->sorter.SortByColumnAscending(W::kColumnNext, true);
        byNextRun = listtest::ColumnTexts(w, kList);
    };
    Run(window, "RecurringList");
    EXPECT_EQ(title, "定期請求");
    // The stored total of 1000 is shown as $10.00, so amounts are kept in hundredths. The trailing
    // space belongs to the text. The last three cells are the start, the last run and the next
    // run, where a month after 31 January falls on 29 February.
    EXPECT_EQ(rcr1, (std::vector<std::string>{"RCR1", "Acme", "$10.00 ", "毎月", "2024/01/31", "2024/01/31", "2024/02/29"}));
    EXPECT_EQ(rcr2[6], "2024/02/10");
    // An interval outside the table stops the schedule: "?" and no next run.
    ASSERT_EQ(rcr3.size(), 7u);
    EXPECT_EQ(rcr3[3], "?");
    EXPECT_EQ(rcr3[6], "");
    // Read from the store, this shows that opening the list saves the new price and doesn't just
    // display it.
    EXPECT_EQ(Get("InvoicesRecurring", "RCR3", "Item1UnitValue"), "1200");
    EXPECT_EQ(rcr3[2], "$12.00 ");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR3", "Total"), "1200");
    // The empty next run of RCR3 sorts before any date, then come 10 February and 29 February.
    EXPECT_EQ(byNextRun, (std::vector<std::string>{"RCR3", "RCR2", "RCR1"}));
}

TEST_F(RecurringWindows, GenerateNowIssuesEveryDuePeriodOfTheSelectedProfile) {
    Probe<LRecurringInvoiceListWindow> window(profile);
    std::vector<std::string> bars, rcr1After;
    window.ready = [&](auto* w) {
        listtest::SelectNames(w, kList, {"RCR2"});
        SendKey(w, GDK_KEY_r, GDK_CONTROL_MASK);
        PumpUntil([&] { return w->infoBar.IsShown(); }, 20000);
        bars.push_back(w->infoBar.GetMessage());
        SendKey(w, GDK_KEY_r, GDK_CONTROL_MASK);
        // The bar is still up from the first run, so waiting for IsShown would return at once. The
        // changed text is what tells that the second run is over.
        PumpUntil([&] { return bars.back() != w->infoBar.GetMessage(); }, 20000);
        bars.push_back(w->infoBar.GetMessage());
        listtest::SelectNames(w, kList, {"RCR1"});
        // The toolbar button takes the same path as the key but for another profile, and the row
        // is read again to see the dates move on.
        EXPECT_TRUE(PressToolbarItem(w, "実行"));
        rcr1After = Row(w, "RCR1");
    };
    Run(window, "RecurringList");
    // The first text starts with a space before the number. The second run finds no period left
    // and reports that instead of a count.
    EXPECT_EQ(bars, (std::vector<std::string>{" 2通の請求書を作成しました。", "選択した期間の定期請求は既に作成済みです。"}));
    // Two invoices come from RCR2 and one from RCR1; the repeated run of RCR2 adds none.
    EXPECT_EQ(Count("Invoices"), 3);
    EXPECT_EQ(Get("InvoicesRecurring", "RCR2", "RecurLast"), "2024-03-10");
    ASSERT_EQ(rcr1After.size(), 7u);
    EXPECT_EQ(rcr1After[5], "2024/02/29");
    // After 29 February the next run is 31 March, not 29 March: the day is taken from the
    // schedule's start, so a short month doesn't move the later runs.
    EXPECT_EQ(rcr1After[6], "2024/03/31");
}

TEST_F(RecurringWindows, DeleteAsksAndRemovesOnlyTheProfiles) {
    Put("Invoices", "RCR1", "Customer", "Acme");  // a recorded invoice of the same name stays
    Probe<LRecurringInvoiceListWindow> window(profile);
    std::string detail, heading;
    std::vector<std::string> left;
    window.ready = [&](auto* w) {
        listtest::SelectNames(w, kList, {"RCR1", "RCR3"});
        // Response 2 declines the first question. If the rows were deleted all the same, the
        // second attempt would have nothing selected and heading would stay empty.
        AnswerNextMessageBox(2);
        EXPECT_TRUE(PressToolbarItem(w, "削除"));
        // Both texts are taken from this second box, which the keyboard shortcut raises for the
        // selection that survived the refusal.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            heading = StringProperty(box, "text");
            detail = StringProperty(box, "secondary-text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        SendKey(w, GDK_KEY_BackSpace, GDK_CONTROL_MASK);
        // Three profiles less the two selected leave one row.
        PumpUntil([&] { return w->GetListViewRowCount(kList) == 1; }, kUserWaitMs);
        left = listtest::ColumnTexts(w, kList);
    };
    Run(window, "RecurringList");
    EXPECT_EQ(heading, "品目を削除");
    EXPECT_EQ(detail, "選択した請求書を削除します。よろしいですか？");
    EXPECT_EQ(left, (std::vector<std::string>{"RCR2"}));
    // The list could hide a row without deleting its record, so the table is counted as well.
    EXPECT_EQ(Count("InvoicesRecurring"), 1);
    EXPECT_EQ(Get("Invoices", "RCR1", "Customer"), "Acme");
}

TEST_F(RecurringWindows, CommandsFollowTheSelectionAndTheSearch) {
    // Command: {no row, one row, two rows} selected, first without a search text.
    struct Case {
        // The table gives the state without any hook. Edit and preview are false throughout
        // because they have nothing to call; the check below corrects them for the hooks this test
        // sets.
        int command;
        bool none, one, two;
    } toolbar[] = {
        {W::kCommandDelete, false, true, true},     {W::kCommandSchedule, false, true, false},
        {W::kCommandGenerate, false, true, false},  {W::kCommandEdit, false, false, false},
        {W::kCommandPreview, false, false, false},  {W::kCommandNew, false, false, false},
    };
    // Setting a hook is what makes its command available. The results don't matter here, since
    // neither command is run.
    RecurringListHooks().editInvoiceProfile = [](LWindow&, LProfile&, const char*) { return false; };
    RecurringListHooks().showPreview = [](LWindow&, LProfile&, const char*, const char*) { return false; };
    Probe<LRecurringInvoiceListWindow> window(profile);
    // Indexed first by the selection (none, one, two rows) and then by the position in toolbar, so
    // both loops must keep the same order.
    std::vector<std::vector<bool>> seen(3);
    bool findNextBefore = true, findNextAfter = false, returnKept = false;
    std::string missTitle, missText, endTitle;
    window.ready = [&](auto* w) {
        const std::vector<std::vector<std::string>> selections = {{}, {"RCR1"}, {"RCR1", "RCR2"}};
        for (size_t i = 0; i < selections.size(); i++) {
            listtest::SelectNames(w, kList, selections[i]);
            // The selection is made in code, so the window is told of it explicitly and can update
            // its commands before they are read.
            w->SendCommandToSelf(LListWindow::kCommandSelectionChanged);
            for (const Case& c : toolbar) seen[i].push_back(w->IsItemEnabled(c.command));
        }
        // Return is taken and ignored: the window stays.
        SendKey(w, GDK_KEY_Return);
        PumpUntilIdle();
        returnKept = w->IsAlive() && !w->IsDestroying();
        // Joins two conditions that must both be false before the first search: the command is off
        // and no search text is kept.
        findNextBefore = w->IsItemEnabled(W::kCommandFindNext) || *w->findText;
        // The dialog runs modal inside the key press, so its answer has to be registered first.
        // The same holds for the message box after it.
        AnswerModalOver(w, [](LWindow* d) {
            // The spaces around the word are dropped by the search: the message below quotes it as
            // 「Zebra」.
            d->SetControlText(LTextEntryDialog::kTextId, " Zebra ");
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            missTitle = StringProperty(box, "text");
            missText = StringProperty(box, "secondary-text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        SendKey(w, GDK_KEY_f, GDK_CONTROL_MASK);
        PumpUntil([&] { return !missText.empty(); }, kUserWaitMs);
        AnswerModalOver(w, [](LWindow* d) {
            // The lower-case text matches the customer Bolt, so this search raises no message and
            // the box registered next is left for the end of the search.
            d->SetControlText(LTextEntryDialog::kTextId, "bolt");
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        SendKey(w, GDK_KEY_f, GDK_CONTROL_MASK);
        findNextAfter = *w->findText != 0;
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            endTitle = StringProperty(box, "text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        // Just one row contains the text, so going on from it reaches the end and raises the
        // closing message.
        SendKey(w, GDK_KEY_g, GDK_CONTROL_MASK);
        PumpUntil([&] { return !endTitle.empty(); }, kUserWaitMs);
        SendKey(w, GDK_KEY_Escape);
        // Escape has to close the window by itself here. The Probe then finds it gone or going and
        // doesn't end it a second time.
        PumpUntil([&] { return !w->IsAlive() || w->IsDestroying(); }, kUserWaitMs);
    };
    Run(window, "RecurringList");
    EXPECT_TRUE(returnKept);
    for (size_t i = 0; i < std::size(toolbar); i++) {
        const Case& c = toolbar[i];
        bool expected[3] = {c.none, c.one, c.two};
        // With the hooks set, these two commands need exactly one row, so the entries for no row
        // and two rows stay false.
        if (c.command == W::kCommandEdit || c.command == W::kCommandPreview) expected[1] = true;  // hooks set
        for (int s = 0; s < 3; s++) EXPECT_EQ(seen[s][i], expected[s]) << c.command << " with " << s << " rows";
    }
    EXPECT_FALSE(findNextBefore);
    EXPECT_EQ(missTitle, "定期請求が見つかりませんでした");
    EXPECT_EQ(missText, "「Zebra」に一致する情報は見つかりませんでした。");
    EXPECT_TRUE(findNextAfter);
    EXPECT_EQ(endTitle, "検索終了");
}

TEST_F(RecurringWindows, InvoiceScheduleDialogShowsAndStoresTheSchedule) {
    // The default action is 0, so a stored 1 shows that the dialog read the record and didn't
    // merely fall back on its default.
    Put("InvoicesRecurring", "RCR1", "RecurAction", "1");
    struct Shown {
        // The -1 values can't be valid selections, so they reveal a dialog that never reached
        // ready.
        std::string start;
        int interval = -1, action = -1;
    };
    // Opens the dialog for one profile, notes what it shows and then lets the caller act on it. It
    // returns the shown values together with the result of Run, which is true when the schedule
    // was saved. Without a callback the Probe cancels, so such a call stores nothing.
    auto show = [&](const char* id, const char* startText, std::function<void(LWindow*)> then) {
        Probe<LRecurringInvoiceDialog> dialog(&profile, id, startText);
        Shown shown;
        bool saved = false;
        dialog.ready = [&](auto* d) {
            char text[260];
            d->GetButtonText(kCommandOK, text);
            EXPECT_STREQ(text, "保存");
            shown.start = DateText(d->GetDateTime(kScheduleStartId));
            shown.interval = d->GetPullDownSelection(kScheduleIntervalId);
            shown.action = d->GetPullDownSelection(kScheduleActionId);
            if (then) then(d);
        };
        saved = dialog.Run(0);
        return std::pair{shown, saved};
    };
    // The given start text wins over the stored start; a profile never scheduled shows
    // today and the defaults.
    EXPECT_EQ(show("RCR1", "2024-05-01", nullptr).first.start, "2024-05-01");
    Shown stored = show("RCR1", nullptr, nullptr).first;
    EXPECT_EQ(stored.start, "2024-01-31");
    EXPECT_EQ(stored.interval, 2);
    EXPECT_EQ(stored.action, 1);
    // This record has a customer but no schedule fields, which stands for a profile that was never
    // scheduled.
    Put("InvoicesRecurring", "RCR9", "Customer", "Dell");
    Shown fresh = show("RCR9", "", nullptr).first;
    // With neither a given nor a stored start, the date is the day of the test clock.
    EXPECT_EQ(fresh.start, "2024-03-15");
    EXPECT_EQ(fresh.interval, 2);
    EXPECT_EQ(fresh.action, 0);

    // The same start keeps the last run; the switches and the action are stored.
    auto saved = show("RCR1", nullptr, [](LWindow* d) {
        // Interval, action and price switch are changed while the start is left alone, which is
        // the case that must not ask any question.
        d->SelectPullDownItem(kScheduleIntervalId, 4);
        d->SelectPullDownItem(kScheduleActionId, 0);
        d->SetCheck(kScheduleUpdatePricesId, 1);
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
    EXPECT_TRUE(saved.second);
    // The last run has to survive such a save; if it were cleared, periods already issued could
    // come due again.
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurLast"), "2024-01-31");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurInterval"), "4");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurAction"), "0");
    // The switch that wasn't ticked is stored as an explicit 0 and not left out.
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurReplaceText"), "0");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "Item1UnitValue"), "1200");  // repriced from the item list

    // A new start asks: Cancel keeps the dialog with nothing stored, 続行 restarts.
    std::vector<std::string> questions;
    bool openAfterCancel = false;
    // The dialog is given 1 April while the record says 31 January, so pressing OK counts as a new
    // start. Both presses happen in one dialog, which proves that it can still be used after the
    // refusal.
    saved = show("RCR1", "2024-04-01", [&](LWindow* d) {
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            questions.push_back(StringProperty(box, "secondary-text"));
            EXPECT_TRUE(PressResponse(box, 2));
        });
        EXPECT_TRUE(PressControl(d, kCommandOK));
        openAfterCancel = d->IsAlive() && !d->IsDestroying();
        // Read from the store while the dialog is still open, so a value written before the
        // question was answered would be caught.
        EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurStart"), "2024-01-31");
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            questions.push_back(StringProperty(box, "text"));
            EXPECT_TRUE(PressResponse(box, 1));
        });
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
    EXPECT_TRUE(openAfterCancel);
    EXPECT_TRUE(saved.second);
    // The first entry is the text of the first box and the second is the heading of the second
    // one. Two entries also show that the question came up again on the second press.
    EXPECT_EQ(questions, (std::vector<std::string>{kRecurStartChangedText, "定期"}));
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurStart"), "2024-04-01");
    // Continuing empties the last run, so the schedule counts from its new start.
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurLast"), "");
}

TEST_F(RecurringWindows, AScheduleChangedMeanwhileIsNotOverwritten) {
    std::string message;
    LRecurringInvoiceDialog* seen = nullptr;
    Probe<LRecurringInvoiceDialog> dialog(&profile, "RCR2", nullptr);
    dialog.ready = [&](auto* d) {
        // Run also returns false when the dialog never appears. A pointer set in here tells that
        // case from a refused save.
        seen = d;
        // A run elsewhere takes the next period while the dialog is open.
        Put("InvoicesRecurring", "RCR2", "RecurLast", "2024-02-10");
        // Interval 0 is the user's change that must be lost, so it differs from the stored 2.
        d->SelectPullDownItem(kScheduleIntervalId, 0);
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            message = StringProperty(box, "secondary-text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        EXPECT_TRUE(PressControl(d, kCommandOK));
    };
    // Pressing OK saved nothing, so the dialog ends without success once the message has been
    // answered.
    EXPECT_FALSE(dialog.Run(0));
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(message, "この記録は他のユーザーによって変更されました。最新の内容を読み込んでから、もう一度変更してください。");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR2", "RecurInterval"), "2");
    // The date written by the other run must stand, because putting back the older one would make
    // 10 February due a second time.
    EXPECT_EQ(Get("InvoicesRecurring", "RCR2", "RecurLast"), "2024-02-10");
}

TEST_F(RecurringWindows, OrderScheduleDialogNeverRestartsAndStandsEightPointsLeft) {
    int invoiceX = 0, invoiceW = 0, orderX = 0, orderW = 0, labelW = 0, y = 0, h = 0;
    {
        // The invoice dialog is opened just to measure it; the order dialog is then compared with
        // these numbers instead of with fixed positions.
        Probe<LRecurringInvoiceDialog> dialog(&profile, "RCR1", nullptr);
        dialog.ready = [&](auto* d) { d->GetControlRect(kScheduleIntervalId, &invoiceX, &y, &invoiceW, &h); };
        dialog.Run(0);
    }
    bool asked = false;
    float scale = 1;
    Probe<LRecurringOrderDialog> dialog(&profile, "RCR1", "2024-06-01");
    dialog.ready = [&](auto* d) {
        // The layout is given in points and the control rectangles in pixels. At a scale of 2 the
        // eight points become 16 pixels, and the tolerance of 1 allows for rounding.
        scale = d->GetBackingScale();
        d->GetControlRect(kScheduleIntervalId, &orderX, &y, &orderW, &h);
        int x = 0;
        d->GetControlRect(kScheduleStartLabelId, &x, &y, &labelW, &h);
        // This answer would decline the question if it came. The start differs from the stored
        // one, just as in the invoice dialog, so a wrong question would both set asked and make
        // Run fail.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            asked = true;
            EXPECT_TRUE(PressResponse(box, 2));
        });
        EXPECT_TRUE(PressControl(d, kCommandOK));
    };
    EXPECT_TRUE(dialog.Run(0));
    // The box isn't expected, so its answer is still waiting. It must be withdrawn before the next
    // dialog, where it could answer a box it wasn't meant for.
    CancelPendingAnswers();
    // The field starts eight points further left and is eight points wider, so its right edge
    // stays in the same place.
    EXPECT_NEAR(invoiceX - orderX, 8 * scale, 1);
    EXPECT_NEAR(orderW - invoiceW, 8 * scale, 1);
    EXPECT_NEAR(labelW, 267 * scale, 1);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Get("OrdersRecurring", "RCR1", "RecurStart"), "2024-06-01");
    // An order profile keeps its last run even with a new start, where an invoice profile has it
    // emptied.
    EXPECT_EQ(Get("OrdersRecurring", "RCR1", "RecurLast"), "2024-01-10");

    // The order editor asks before it makes the profile: the schedule goes into the
    // draft it is saving, shown with the draft's date.
    Put("OrdersDrafts", "DFT3", "Customer", "Acme");
    AnswerModalWhenShown([](LWindow* d) { ClickControl(d, kCommandOK); });
    EXPECT_TRUE(ShowRecurringOrderScheduleDialog(profile, "DFT3", 0, "2024-04-02"));
    EXPECT_EQ(Get("OrdersDrafts", "DFT3", "RecurStart"), "2024-04-02");
    EXPECT_EQ(Get("OrdersDrafts", "DFT3", "RecurInterval"), "2");
    // Get returns this text for a record that doesn't exist: the schedule went into the draft and
    // no profile was made under that number.
    EXPECT_EQ(Get("OrdersRecurring", "DFT3", "Customer"), "<missing>");
}

TEST_F(RecurringWindows, TheWindowOfDueInvoicesIssuesTheTickedOnes) {
    // Notes the commands sent to it, so the test can see whether the window tells its parent about
    // the new invoice.
    CommandWindow parent;
    ASSERT_TRUE(parent.Open());
    Probe<LRecurringInvoiceGenerateWindow> window(profile);
    std::vector<std::string> due;
    std::vector<bool> tickedAfterRefill;
    // Starts out true, and the count below at -1, so that neither expectation can pass unless
    // ready has really set them.
    bool generateWithNone = true;
    int invoicesAfterNone = -1;
    std::string resultTitle, resultText;
    std::string title;
    window.ready = [&](auto* w) {
        title = gtk_window_get_title(GtkWindowOf(w));
        due = listtest::ColumnTexts(w, kList);
        // Each row's box unticked with a click.
        for (int row = 0; row < w->GetListViewRowCount(kList); row++) {
            // A real click on the cell goes through the list's own input handling, and setting the
            // tick in code would bypass it.
            EXPECT_TRUE(ClickListCell(w, w, kList, row, 0));
            // The click takes effect through the event loop, so each box is awaited before the
            // next row is clicked.
            EXPECT_TRUE(PumpUntil([&] { return !w->IsListViewRowChecked(kList, row); }, 20000)) << row;
        }
        PumpUntilIdle();
        generateWithNone = w->IsItemEnabled(W::kCommandGenerate);
        w->SendCommandToSelf(W::kCommandGenerate);  // disabled: no user can press it; the command alone is refused
        // Counted straight after the refused command and before any row is ticked again, so an
        // invoice found here could come from that command alone.
        invoicesAfterNone = Count("Invoices");
        // RCR1 ticked again; the unticked RCR2 stays so across a refill.
        std::vector<std::string> ids = listtest::ColumnTexts(w, kList);
        // The row is looked up by name, so the test doesn't rely on where RCR1 happens to stand.
        int rcr1 = int(std::find(ids.begin(), ids.end(), "RCR1") - ids.begin());
        EXPECT_TRUE(ClickListCell(w, w, kList, rcr1, 0));
        EXPECT_TRUE(PumpUntil([&] { return w->IsListViewRowChecked(kList, rcr1); }, 20000));
        // Refilling builds the rows anew, and the ticks have to be carried over; a row ticked by
        // default would bring RCR2 back into the run.
        w->FillList();
        for (int row = 0; row < w->GetListViewRowCount(kList); row++)
            tickedAfterRefill.push_back(w->IsListViewRowChecked(kList, row));
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            resultTitle = StringProperty(box, "text");
            resultText = StringProperty(box, "secondary-text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        SendKey(w, GDK_KEY_r, GDK_CONTROL_MASK);
        PumpUntil([&] { return !resultText.empty(); }, 20000);
        // The bar parts the rows before the run from those after it, so a single comparison covers
        // both. RCR1 had one period due and leaves the list, while the unticked RCR2 stays.
        due.push_back("|");
        for (const std::string& id : listtest::ColumnTexts(w, kList)) due.push_back(id);
    };
    window.CreateAndRunModal(parent.GetViewHandle(), "RecurringList", 120, 30, 119, 15);
    // The notice to the parent may arrive after the window has closed, so events are handled until
    // it is there.
    PumpUntil([&] { return !parent.commands.empty(); }, kUserWaitMs);
    EXPECT_EQ(title, "発行する定期請求を選択");
    // RCR3 never runs: only the two due profiles, all ticked at first.
    EXPECT_EQ(due, (std::vector<std::string>{"RCR1", "RCR2", "|", "RCR2"}));
    EXPECT_FALSE(generateWithNone);
    EXPECT_EQ(invoicesAfterNone, 0);
    EXPECT_EQ(tickedAfterRefill, (std::vector<bool>{true, false}));
    EXPECT_EQ(resultTitle, "結果");
    EXPECT_EQ(resultText, " 1通の請求書を作成しました。");
    EXPECT_EQ(Count("Invoices"), 1);
    // Comparing the whole list also rules out a second notice or some other command.
    EXPECT_EQ(parent.commands, (std::vector<int>{W::kCommandNotifyTarget}));
    parent.Destroy();
}

TEST_F(RecurringWindows, OrderListIssuesDuePeriodsAndStopsAtAFailedFax) {
    Probe<LRecurringOrderListWindow> window(profile);
    std::vector<std::string> bars, boxes;
    std::string title, rcr2Next;
    window.ready = [&](auto* w) {
        title = gtk_window_get_title(GtkWindowOf(w));
        // RCR1 only records its orders, so this first run shows the plain success: its two periods
        // give two orders and no box.
        listtest::SelectNames(w, kList, {"RCR1"});
        SendKey(w, GDK_KEY_r, GDK_CONTROL_MASK);
        PumpUntil([&] { return w->infoBar.IsShown(); }, 20000);
        bars.push_back(w->infoBar.GetMessage());
        listtest::SelectNames(w, kList, {"RCR2"});
        // A second box would wait here unanswered.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            // Heading and text are joined into one string, so a single comparison checks both and
            // the number of boxes too.
            boxes.push_back(StringProperty(box, "text") + ":" + StringProperty(box, "secondary-text"));
            EXPECT_TRUE(PressResponse(box, 1));
        });
        EXPECT_TRUE(PressToolbarItem(w, "実行"));
        bars.push_back(w->infoBar.GetMessage());
        rcr2Next = Row(w, "RCR2")[6];
    };
    Run(window, "RecurringOrderList");
    EXPECT_EQ(title, "定期注文");
    EXPECT_EQ(bars, (std::vector<std::string>{"2通の注文書を作成しました。", "選択した期間の定期発行注文書は既に作成済みです。"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"結果:定期注文RCR2のFax送信に失敗しました。"}));
    // The failed period's order was recorded; the other two periods are still due.
    EXPECT_EQ(Get("OrdersRecurring", "RCR2", "RecurLast"), "2024-01-10");
    EXPECT_EQ(rcr2Next, "2024/02/10");
    // Two orders from RCR1 and the one recorded before the fax of RCR2 failed.
    EXPECT_EQ(Count("Orders"), 3);
}

TEST_F(RecurringWindows, OrderPreviewAndEditGoThroughTheirHooks) {
    // Static, so that the hooks, which capture nothing, can still reach it. It therefore outlives
    // the test and has to be cleared first when the test is repeated in the same process.
    static std::vector<std::string> calls;
    calls.clear();
    RecurringListHooks().showPreview = [](LWindow&, LProfile&, const char* kind, const char* id) {
        calls.push_back(std::string(kind) + " " + id);
        return true;
    };
    // Set although it must not be called: a call would add a "log" entry and break the comparison
    // below.
    RecurringListHooks().logInvoicePrinted = [](LProfile&, const char* id) { calls.push_back(std::string("log ") + id); };
    RecurringListHooks().editOrderProfile = [](LWindow&, LProfile&, const char* id) {
        calls.push_back(std::string("edit ") + id);
        // Reports that nothing was changed, and the information bar still has to name the next
        // run.
        return false;
    };
    Probe<LRecurringOrderListWindow> window(profile);
    std::string bar;
    window.ready = [&](auto* w) {
        listtest::SelectNames(w, kList, {"RCR3"});
        SendKey(w, GDK_KEY_P, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
        PumpUntil([&] { return !calls.empty(); }, kUserWaitMs);
        SendKey(w, GDK_KEY_Return, GDK_MOD1_MASK);
        // The preview left one entry, so a second one means the edit hook has run.
        PumpUntil([&] { return calls.size() == 2; }, kUserWaitMs);
        bar = w->infoBar.GetMessage();
    };
    Run(window, "RecurringOrderList");
    // Printing an order profile logs nothing; an edit always tells the next run.
    EXPECT_EQ(calls, (std::vector<std::string>{"Recurring Order RCR3", "edit RCR3"}));
    // Weekly from 14 March gives 21 March. The bar writes the date with hyphens, unlike the
    // columns of the list.
    EXPECT_EQ(bar, "定期注文RCR3の次の実行日は2024-03-21です");
}

TEST_F(RecurringWindows, TheMainWindowOpensTheListsAndTheDueInvoices) {
    // Plays the part of the main window for the openers: it hands them a window and a profile and
    // keeps the texts they would show in its information bar. It holds references, so parent must
    // outlive it.
    struct Host : ListOpenerHost {
        LWindow& window;
        LProfile& profile;
        std::vector<std::string> texts;
        Host(LWindow& window, LProfile& profile) : window(window), profile(profile) {}
        LWindow& OpenerWindow() override { return window; }
        LProfile& OpenerProfile() override { return profile; }
        void ShowInfoBarText(const char* text) override { texts.push_back(text); }
    };
    CommandWindow parent;
    ASSERT_TRUE(parent.Open());
    Host host(parent, profile);
    std::vector<std::string> titles;
    // Registers the answer for one window only, so it is called again before each opener. The
    // opened window is modal, and without an answer the opener would never return.
    auto closeNext = [&] {
        AnswerModalOver(&parent, [&](LWindow* w) {
            titles.push_back(gtk_window_get_title(GtkWindowOf(w)));
            EXPECT_TRUE(PressCloseBox(GtkWindowOf(w)));
        });
    };
    for (int command : {1307, 1308, 1401}) {
        EXPECT_TRUE(ListOpenerAvailable(command)) << command;
        closeNext();
        EXPECT_TRUE(RunListOpener(host, command));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"定期請求", "定期注文", "発行する定期請求を選択"}));
    // While a window opens, the main window has nothing to say, so the bar text is left for the
    // case below.
    EXPECT_TRUE(host.texts.empty());
    // Nothing due: no window, the main window's answer.
    g_now = LocalSeconds(2024, 1, 1, 12);
    // The command still counts as handled, although it opens no window. No closing answer is
    // registered, because none should be needed.
    EXPECT_TRUE(RunListOpener(host, 1404));
    EXPECT_EQ(host.texts, (std::vector<std::string>{"記録予定の定期請求はありません。"}));
    EXPECT_EQ(titles.size(), 3u);
    parent.Destroy();
}

TEST_F(RecurringWindows, PicturesOfTheWindowsAndTheDialog) {
    // Each picture is compared with one made at the same scale, so the name gets a suffix chosen
    // by the window's backing scale: above 1.5 it is _x2, otherwise _x1.
    auto scaled = [](const char* name, LWindow* w) {
        return std::string(name) + (w->GetBackingScale() > 1.5f ? "_x2" : "_x1");
    };
    {
        Probe<LRecurringInvoiceListWindow> window(profile);
        window.ready = [&](auto* w) {
            listtest::SelectNames(w, kList, {"RCR2"});
            EXPECT_TRUE(MatchesGolden(w, scaled("recurring_invoice_list", w), 40, 0.01));
        };
        Run(window, "RecurringList");
    }
    {
        Probe<LRecurringInvoiceGenerateWindow> window(profile);
        window.ready = [&](auto* w) {
            EXPECT_TRUE(MatchesGolden(w, scaled("recurring_invoice_generate", w), 40, 0.01));
        };
        Run(window, "RecurringList");
    }
    {
        Probe<LRecurringOrderListWindow> window(profile);
        window.ready = [&](auto* w) { EXPECT_TRUE(MatchesGolden(w, scaled("recurring_order_list", w), 40, 0.01)); };
        Run(window, "RecurringOrderList");
    }
    Probe<LRecurringInvoiceDialog> dialog(&profile, "RCR1", nullptr);
    dialog.ready = [&](auto* d) { EXPECT_TRUE(MatchesGolden(d, scaled("recurring_invoice_dialog", d), 40, 0.01)); };
    dialog.Run(0);
    // Nothing due: the window says so in its empty list.
    g_now = LocalSeconds(2024, 1, 2, 12);
    Probe<LRecurringInvoiceGenerateWindow> empty(profile);
    empty.ready = [&](auto* w) {
        // The picture would be of the wrong state if a row were left, so the empty list is checked
        // first.
        EXPECT_EQ(w->GetListViewRowCount(kList), 0);
        EXPECT_TRUE(MatchesGolden(w, scaled("recurring_invoice_generate_empty", w), 40, 0.01));
    };
    Run(empty, "RecurringList");
}

TEST_F(RecurringWindows, ALongCatchUpIsAskedForAndTheSortComesBack) {
    Profile("InvoicesRecurring", "RCR4", "Dell", "2023-06-01", "2023-06-01", 0, 0);  // weekly: 40 runs behind
    Probe<LRecurringInvoiceListWindow> first(profile);
    // The dash is a value the window never gives, so an empty bar afterwards shows that ready got
    // as far as reading it.
    std::string question, bar = "-";
    first.ready = [&](auto* w) {
        // False means descending. The order isn't checked in this window but in the second one,
        // which never sorts by itself.
        w->sorter.SortByColumnAscending(W::kColumnNext, false);
        listtest::SelectNames(w, kList, {"RCR4"});
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            question = StringProperty(box, "secondary-text");
            // Declining must stop the whole run before its first period, hence no invoice and no
            // message in the bar.
            EXPECT_TRUE(PressResponse(box, 2));  // "キャンセル"
        });
        EXPECT_TRUE(PressToolbarItem(w, "実行"));
        bar = w->infoBar.IsShown() ? w->infoBar.GetMessage() : "";
    };
    Run(first, "RecurringList");
    EXPECT_EQ(question, "12通を超える請求書がまとめて作成されます。作成してもよろしいですか？");
    EXPECT_EQ(bar, "");
    EXPECT_EQ(Count("Invoices"), 0);

    // A new window object, so the order can't come from the first one's memory and must have been
    // kept elsewhere.
    Probe<LRecurringInvoiceListWindow> second(profile);
    std::vector<std::string> order;
    second.ready = [&](auto* w) { order = listtest::ColumnTexts(w, kList); };
    Run(second, "RecurringList");
    // Latest next run first: 29 February, 10 February, then RCR4 with a date in June 2023. The
    // empty next run of RCR3 comes last, the reverse of the ascending order.
    EXPECT_EQ(order, (std::vector<std::string>{"RCR1", "RCR2", "RCR4", "RCR3"}));
}

TEST_F(RecurringWindows, TheWindowAndAnotherProcessMakeOneInvoicePerPeriod) {
    // The pipe is the starting signal: the child blocks on reading it until the window is about to
    // run the same profile.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    Probe<LRecurringInvoiceListWindow> window(profile);
    std::string bar;
    pid_t child = -1;
    window.ready = [&](auto* w) {
        listtest::SelectNames(w, kList, {"RCR2"});
        // The fork comes after the window is open and the row is selected, so the window has
        // already loaded its list when the other process begins to change the profile.
        child = fork();
        if (child == 0) {
            // The engine's run of the same profile, in a process of its own.
            char byte;
            // Each failure has an exit code of its own, which the status printed by the parent
            // reveals. The child leaves through _exit, so it runs neither the test framework's
            // remaining code nor the exit handlers it shares with the parent.
            if (read(go[0], &byte, 1) != 1) _exit(2);
            LProfile engine;
            // The child selects the business on a fresh LProfile, so it opens the records for
            // itself as a separate program would. Both processes meet only in the data folder.
            SelectBusiness(engine, data.Path().c_str());
            LInvoiceRecord recurring;
            if (!engine.recurringInvoices->OpenRecord(recurring.record, "RCR2")) _exit(3);
            LPlainTaskMonitor monitor;
            RunDueRecurringInvoice(monitor, engine, recurring);
            _exit(0);
        }
        // Sent right before the key press, so that the two runs can overlap. Which one takes a
        // period first is left open.
        ASSERT_EQ(write(go[1], "g", 1), 1);
        SendKey(w, GDK_KEY_r, GDK_CONTROL_MASK);
        PumpUntil([&] { return w->infoBar.IsShown(); }, 20000);
        bar = w->infoBar.GetMessage();
    };
    Run(window, "RecurringList");
    // Checked before waiting, because waitpid gives -1 another meaning: any child at all.
    ASSERT_GT(child, 0);
    int status = -1;
    // The child may still be issuing when the window closes. The invoices must not be counted
    // until it has ended.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(go[0]);
    close(go[1]);
    // Two periods were due: two invoices between the two runs, whoever made them.
    EXPECT_EQ(Count("Invoices"), 2);
    EXPECT_EQ(Get("InvoicesRecurring", "RCR2", "RecurLast"), "2024-03-10");
    // The text depends on how many periods were left for the window, so the test asks only that it
    // says something.
    EXPECT_FALSE(bar.empty());
}

namespace {
// The titles of the menu a right click on the row of name shows (none: under the rows),
// "-" for a separator, "(off)" marking the disabled ones.
std::vector<std::string> ContextMenu(LWindow* w, const char* name = nullptr) {
    std::vector<std::string> names = listtest::ColumnTexts(w, kList);
    // The index -1 stands for the area under the rows. A name is looked up in the current order of
    // the list, so sorting doesn't matter.
    int row = name ? int(std::find(names.begin(), names.end(), name) - names.begin()) : -1;
    std::vector<std::string> items;
    for (const windowtest::ShownMenuItem& item : listtest::RightClickMenu(w, kList, row))
        items.push_back(item.title.empty() ? "-" : item.title + (item.enabled ? "" : " (off)"));
    return items;
}
}  // namespace

TEST_F(RecurringWindows, ContextMenusFollowTheSelection) {
    // These hooks make the command for a new profile available and, for a single row, the one for
    // editing. With two rows selected the edit item must be off in spite of its hook.
    RecurringListHooks().newInvoiceProfile = [](LWindow&, LProfile&) { return false; };
    RecurringListHooks().editInvoiceProfile = [](LWindow&, LProfile&, const char*) { return false; };
    Probe<LRecurringInvoiceListWindow> list(profile);
    std::vector<std::string> none, two;
    list.ready = [&](auto* w) {
        none = ContextMenu(w);
        listtest::SelectNames(w, kList, {"RCR1", "RCR2"});
        // The click lands on a row that is already selected and keeps both rows selected, as the
        // disabled items for a single row show.
        two = ContextMenu(w, "RCR2");
    };
    Run(list, "RecurringList");
    // With nothing selected the items stay in the menu but are disabled; just the new profile and
    // the search can be used.
    EXPECT_EQ(none, (std::vector<std::string>{"新しい定期発行請求書", "定期請求を削除 (off)", "定期スケジュールを編集 (off)",
                                              "定期請求を編集 (off)", "履歴を表示 (off)", "-", "定期請求を検索",
                                              "次の定期請求を検索 (off)", "-", "請求書を今すぐ発行 (off)"}));
    // Deleting works on several rows at once, so it is the one item that the two selected rows
    // switch on.
    EXPECT_EQ(two, (std::vector<std::string>{"新しい定期発行請求書", "定期請求を削除", "定期スケジュールを編集 (off)",
                                             "定期請求を編集 (off)", "履歴を表示 (off)", "-", "定期請求を検索",
                                             "次の定期請求を検索 (off)", "-", "請求書を今すぐ発行 (off)"}));

    Probe<LRecurringInvoiceGenerateWindow> generate(profile);
    std::vector<std::string> bare, one;
    generate.ready = [&](auto* w) {
        bare = ContextMenu(w);
        listtest::SelectNames(w, kList, {"RCR2"});
        one = ContextMenu(w, "RCR2");
    };
    Run(generate, "RecurringList");
    // This window leaves out the items that need a row, where the list above shows them disabled.
    EXPECT_EQ(bare, (std::vector<std::string>{"新規請求書", "-", "請求書を検索", "次の請求書を検索 (off)"}));
    // A selected row adds the items for deleting, scheduling, editing and issuing. Finding the
    // next match stays off because no search has been made.
    EXPECT_EQ(one, (std::vector<std::string>{"新規請求書", "定期請求を削除", "定期スケジュールを編集", "定期請求を編集",
                                             "-", "請求書を検索", "次の請求書を検索 (off)", "-", "請求書を今すぐ発行"}));
}
