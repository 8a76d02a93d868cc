// The recurring windows reached as a user reaches them from the running main window:
// the lists from the menu bar, a schedule saved and a due invoice issued there, the
// profile's preview, the answer of "issue due invoices" when nothing is due, and an
// invoice made recurring from its preview. The clock stands at 5 December 2026 noon.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "app/editors/LInvoiceLogDialog.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LOrderWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/LPrintDialog.h"
#include "fakes/CupsTestServer.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/core/LStringLongTemplate.h"
#include "app/editors/RecurringScheduleDialogs.h"
#include "app/records/BusinessChecks.h"
#include "app/lists/LRecurringListWindow.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/records/RecurringOutput.h"
#include "app/records/RecurringSchedule.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDate.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/store/LRecordTable.h"
#include "support/RecordValues.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "tests/app/desktop/OptionsTestFixture.h"
#include "support/window/UserInputMore.h"

using namespace windowtest;

namespace {

// Upper bound in milliseconds, not a delay: a wait ends as soon as its condition holds. The print
// test hands the same bound to the print backend for its job.
constexpr int kWaitMs = 30000;
// The clock hook takes a plain function, which can capture nothing, so the time it reports lives
// here. SetUp sets it before the hook goes in.
time_t g_now = 0;
time_t TestNow() { return g_now; }

// Looks at the current modal window alone and wants the exact title on a visible window. Null
// therefore means "not on top now", not "closed": a box opened above the window gives null too.
// The title may be null in GTK, so it is tested before a std::string is made of it.
LWindow* ModalTitled(const char* title) {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal || !modal->GetGtkWindow()) return nullptr;
    const char* shown = gtk_window_get_title(modal->GetGtkWindow());
    return shown && std::string(shown) == title && modal->GetLWindow()->IsVisible() ? modal->GetLWindow() : nullptr;
}
// A probe for AnswerWhenShown: null means keep waiting. The titles are compared whole because
// "プレビュー" is also the tail of "印刷プレビュー", the title of the box that NumberAsked looks for.
GtkWindow* PreviewShown() {
    LWindow* w = ModalTitled("プレビュー");
    return w ? GtkWindowOf(w) : nullptr;
}
GtkWindow* NumberAsked() {
    LWindow* w = ModalTitled("印刷プレビュー");
    return w ? GtkWindowOf(w) : nullptr;
}

// Drops the messages sent through the recurring output, so a run raises no box through it that a
// test would have to answer.
struct QuietOutput : LRecurringOutput {
    void ShowMessage(const char*, const char*, const char*, bool) override {}
};

// Clock and output go in before the base class opens the main window, and come out after it has
// closed it, so the window runs on them for its whole life. The output is a member, so its pointer
// has to be withdrawn before the fixture is destroyed.
struct RecurringMainWindow : WiredWindowFixture {
    QuietOutput output;
    void SetUp() override {
        // Noon local time on 5 December: a monthly run of 30 November is due by then, one of 20 or
        // 31 December is not.
        g_now = LocalSeconds(2026, 12, 5, 12);
        RecurringSetClock(TestNow);
        RecurringSetOutput(&output);
        WiredWindowFixture::SetUp();
        // The business writes days year first, parted by "/", as the lists show them.
        Put("Misc", "Options", "PrintedDateOrder", "2");
    }
    void TearDown() override {
        WiredWindowFixture::TearDown();
        RecurringSetClock(nullptr);
        RecurringSetOutput(nullptr);
    }
    // Goes through the open window's profile, so it can be used only between the base SetUp and
    // the base TearDown. The tests that seed records assert the profile first.
    const char* Folder() { return dialog->GetProfile()->dataFolder; }
    void Put(const char* table, const char* id, const char* key, const char* value) {
        testsupport::PutValue(Folder(), table, id, key, value);
    }
    std::string Get(const char* table, const char* id, const char* key) {
        return testsupport::GetValue(Folder(), table, id, key);
    }
    // Writes raw record values and calculates nothing, so Total has to agree with the line by
    // hand: 1 x 5000 = 5000. An empty date leaves the Date key out; a null one is not allowed, as
    // its first character is read.
    void Document(const char* table, const char* id, const char* date) {
        // The first pair is spelled out to give the list its element type; the bare braces after
        // it are converted to that type.
        for (auto [key, value] : {std::pair{"Customer", "山田商店"}, {"ItemCount", "1"}, {"Item1Code", "保守"},
                                  {"Item1Qty", "1"}, {"Item1UnitValue", "5000"}, {"Total", "5000"}})
            Put(table, id, key, value);
        if (*date) Put(table, id, "Date", date);
    }
    // The menu bar's item of command, clicked.
    void ChooseFromMenuBar(int command) { ASSERT_TRUE(ChooseMenuCommand(Bar(), command)); }
    // Text and lines are drawn differently at each backing scale, so each has its own golden
    // image: "recurring_main_list" is compared as "recurring_main_list_x1" at scale 1 and
    // "recurring_main_list_x2" at scale 2.
    std::string Scaled(const char* name) {
        return std::string(name) + (dialog->GetBackingScale() > 1.5f ? "_x2" : "_x1");
    }
};

}  // namespace

// The work happens inside answers, registered before the action that opens each window. They store
// what they see in locals, and the expectations follow once the list is closed, so a wrong text
// does not leave a modal window open.
TEST_F(RecurringMainWindow, TheListsScheduleRunAndPreviewFromTheMenuBar) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Document("InvoicesRecurring", "RCR1", "2026-10-31");
    // Start and last run are both 31 October and the step is a month. November has no 31st, so the
    // next run is 30 November; the one after it is 31 December again, which shows that the day
    // comes from the start date and not from the last run.
    for (auto [key, value] : {std::pair{"RecurStart", "2026-10-31"}, {"RecurLast", "2026-10-31"},
                              {"RecurInterval", "2"}, {"RecurAction", "0"}})
        Put("InvoicesRecurring", "RCR1", key, value);
    std::string title, nextBefore, nextAfter, bar, previewKind, dialogTitle;
    bool closed = false, recurringOffered = false;
    AnswerModalOver(dialog.get(), [&](LWindow* w) {
        auto* list = static_cast<LRecurringListWindow*>(w);
        title = gtk_window_get_title(GtkWindowOf(list));
        char cell[260];
        nextBefore = list->GetListViewItemText(101, 0, 6, cell);
        // The row is scrolled into view and pending drawing finished first, or the picture could
        // be taken of a half-drawn list.
        list->EnsureListViewRowVisible(101, 0);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(list, Scaled("recurring_main_list"), 40, 0.01));
        // The schedule, as a double click opens it: "毎月" and "印刷", saved.
        AnswerModalOver(list, [&](LWindow* d) {
            dialogTitle = gtk_window_get_title(GtkWindowOf(d));
            d->SelectPullDownItem(kScheduleActionId, kRecurPrint);
            ClickControl(d, kCommandOK);
        });
        EXPECT_TRUE(PressToolbarItemWherever(list, "スケジュール"));
        // Ctrl+R issues what is due. By 5 December that is the run of 30 November alone, hence one
        // invoice. The next date is read after the info bar appears, since the key press may
        // return before the run is over.
        SendKey(list, GDK_KEY_r, GDK_CONTROL_MASK);
        PumpUntil([&] { return list->infoBar.IsShown(); }, kWaitMs);
        bar = list->infoBar.GetMessage();
        nextAfter = list->GetListViewItemText(101, 0, 6, cell);
        AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
            PumpUntilIdle();
            auto* preview = static_cast<LDocumentPreviewWindow*>(ModalTitled("プレビュー"));
            // Besides being checked later, a filled previewKind tells the wait below that the
            // preview was really reached.
            previewKind = preview->kindTitle;
            recurringOffered = preview->IsItemEnabled(LDocumentPreviewWindow::kCommandRecurring);
            SendKey(preview, GDK_KEY_Escape);
        });
        SendKey(list, GDK_KEY_P, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
        // Two waits are needed. "No preview on top" also holds before the preview has opened, so
        // waiting for that alone could end at once.
        PumpUntil([&] { return !previewKind.empty(); }, kWaitMs);
        PumpUntil([&] { return ModalTitled("プレビュー") == nullptr; }, kWaitMs);
        SendKey(list, GDK_KEY_Escape);
        // Set last, after every read, because the test body waits for it before it looks at the
        // locals filled here.
        closed = true;
    });
    ChooseFromMenuBar(1307);
    EXPECT_TRUE(PumpUntil([&] { return closed; }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(title, "定期請求");
    EXPECT_EQ(dialogTitle, "定期請求のスケジュール");
    EXPECT_EQ(nextBefore, "2026/11/30");
    EXPECT_EQ(bar, " 1通の請求書を作成しました。");
    EXPECT_EQ(nextAfter, "2026/12/31");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurAction"), "1");
    // The last run moves to the date the invoice was due, 30 November, not to the clock's 5
    // December.
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurLast"), "2026-11-30");
    EXPECT_EQ(previewKind, "Recurring Invoice");
    EXPECT_TRUE(recurringOffered);

    // Nothing is due any more: no window, the main window's answer.
    ChooseFromMenuBar(1401);
    EXPECT_TRUE(PumpUntil([&] { return dialog->infoBar.IsShown(); }, kWaitMs));
    // Stops the test if the bar is missing, so that no message is read from a bar that was not
    // shown.
    ASSERT_TRUE(dialog->infoBar.IsShown());
    EXPECT_STREQ(dialog->infoBar.GetMessage(), "記録予定の定期請求はありません。");

    std::string orderTitle;
    AnswerModalOver(dialog.get(), [&](LWindow* w) {
        orderTitle = gtk_window_get_title(GtkWindowOf(w));
        SendKey(w, GDK_KEY_w, GDK_CONTROL_MASK);
    });
    ChooseFromMenuBar(1308);
    // No recurring order list is on top before the menu command takes effect either; the title,
    // filled by the answer, tells "closed again" from "not yet open".
    EXPECT_TRUE(PumpUntil([&] { return !orderTitle.empty() && ModalTitled("定期注文") == nullptr; }, kWaitMs));
    EXPECT_EQ(orderTitle, "定期注文");
}

TEST_F(RecurringMainWindow, APreviewedInvoiceBecomesARecurringProfile) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Document("Invoices", "10001", "2026-11-20");
    Document("Invoices", "10002", "2026-11-25");
    // Opens the preview of one invoice from the main window, runs inspect on it and returns when
    // it has been dealt with. The lambda returns nothing because ASSERT_TRUE needs that; a failed
    // assertion leaves the lambda, not the test.
    auto preview = [&](const char* number, std::function<void(LDocumentPreviewWindow*)> inspect) {
        bool done = false;
        // Registered first though its window comes second: the key press asks for the number, and
        // accepting that opens the preview. Each answer waits for its own title. The inspect
        // function is copied into the answer, while done is shared with the wait below.
        AnswerWhenShown(PreviewShown, [&, inspect](GtkWindow*) {
            PumpUntilIdle();
            auto* w = static_cast<LDocumentPreviewWindow*>(ModalTitled("プレビュー"));
            inspect(w);
            // Inspect may already have closed the preview, so it is ended here only while it is
            // still alive.
            if (w->IsAlive()) w->EndDialog(kCommandCancel);
            done = true;
        });
        AnswerWhenShown(NumberAsked, [number](GtkWindow*) {
            PumpUntilIdle();
            LWindow* d = ModalTitled("印刷プレビュー");
            d->SetControlText(LTextEntryDialog::kTextId, number);
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        ASSERT_TRUE(SendKey(dialog.get(), GDK_KEY_P, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
        EXPECT_TRUE(PumpUntil([&] { return done; }, kWaitMs));
    };
    std::string shownStart;
    // Both start at the value the expectations reject, so an answer that did not run fails the
    // test instead of passing it.
    bool offered = false, offeredAfter = true;
    preview("10001", [&](LDocumentPreviewWindow* w) {
        offered = w->IsItemEnabled(LDocumentPreviewWindow::kCommandRecurring);
        AnswerModalOver(w, [&](LWindow* d) {
            char text[260];
            // LDateToText gives the stored form, 2026-11-20, and not the 2026/11/20 that the
            // business's lists show.
            LDateToText(time_t(d->GetDateTime(kScheduleStartId)), text);
            shownStart = text;
            EXPECT_TRUE(MatchesGolden(d, Scaled("recurring_invoice_dialog_from_preview"), 40, 0.01));
            ClickControl(d, kCommandOK);
        });
        EXPECT_TRUE(PressToolbarItemWherever(w, "定期発行として設定"));
        // Read after the toolbar press, when the schedule dialog has been accepted: an invoice
        // just made recurring is not offered the command again in the same preview.
        offeredAfter = w->IsItemEnabled(LDocumentPreviewWindow::kCommandRecurring);
    });
    EXPECT_TRUE(offered);
    EXPECT_FALSE(offeredAfter);
    EXPECT_EQ(shownStart, "2026-11-20");
    // The invoice's own run is taken: the profile counts from its date.
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurStart"), "2026-11-20");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurLast"), "2026-11-20");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "Item1UnitValue"), "5000");
    // The source invoice keeps its place among the ordinary invoices; the profile is a record of
    // its own.
    EXPECT_EQ(Get("Invoices", "10001", "Customer"), "山田商店");

    // A schedule cancelled leaves no profile behind.
    preview("10002", [&](LDocumentPreviewWindow* w) {
        AnswerModalOver(w, [](LWindow* d) { ClickControl(d, kCommandCancel); });
        EXPECT_TRUE(PressToolbarItemWherever(w, "定期発行として設定"));
    });
    // RCR2 is the number a second profile would take after RCR1. Checking RCR1 as well shows that
    // cancelling did not remove the profile made before.
    EXPECT_FALSE(dialog->GetProfile()->recurringInvoices->RecordExists("RCR2"));
    EXPECT_TRUE(dialog->GetProfile()->recurringInvoices->RecordExists("RCR1"));
}

namespace {

// The editor can be the current one before it is on screen, so visibility is asked too; answering
// earlier would act on a window not yet shown.
GtkWindow* OrderEditorShown() {
    LOrderWindow* w = LOrderWindow::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}

}  // namespace

// The recurring order list's 新規 opens the order editor, which cancelled leaves the list
// open and no profile behind.
TEST_F(RecurringMainWindow, TheRecurringOrderListsNewOpensTheOrderEditor) {
    bool editorShown = false;
    AnswerModalOver(dialog.get(), [&](LWindow* w) {
        auto* list = static_cast<LRecurringListWindow*>(w);
        AnswerWhenShown(OrderEditorShown, [&](GtkWindow*) {
            editorShown = true;
            LOrderWindow::Current()->EndDialog(kCommandCancel);
        });
        EXPECT_TRUE(PressToolbarItemWherever(list, "新規"));
        // Current() is null both before the editor opens and after it closes, so the flag is
        // needed to tell the two apart.
        EXPECT_TRUE(PumpUntil([&] { return editorShown && LOrderWindow::Current() == nullptr; }, kWaitMs));
        SendKey(w, GDK_KEY_w, GDK_CONTROL_MASK);
    });
    ChooseFromMenuBar(1308);
    EXPECT_TRUE(PumpUntil([&] { return editorShown && ModalTitled("定期注文") == nullptr; }, kWaitMs));
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(IsBusinessTableEmpty(Folder(), "OrdersRecurring"));
}

namespace {

GtkWindow* InvoiceEditorShown() {
    LInvoiceWindow* w = LInvoiceWindow::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}
GtkWindow* PrintDialogShown() {
    LPrintDialog* d = LPrintDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}
// Found by its title, unlike the editors and dialogs around it, which are reached through their
// own Current().
GtkWindow* ScheduleShown() {
    LWindow* w = ModalTitled("定期請求のスケジュール");
    return w ? GtkWindowOf(w) : nullptr;
}
GtkWindow* RecordLogShown() {
    LInvoiceLogDialog* d = LInvoiceLogDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

}  // namespace

// From the recurring invoice list: a copy printed from the profile's preview goes into the
// profile's own record log, which 履歴 shows, and 編集 opens the profile in the invoice
// editor.
TEST_F(RecurringMainWindow, TheRecurringInvoiceListPrintsLogsAndEditsTheProfile) {
    testfakes::CupsTestServer cups;
    std::string error, printedFile;
    ASSERT_TRUE(cups.Start(&error)) << error;
    // The queue is given the address of printedFile and fills it when a job arrives, which may be
    // after the print dialog has closed. The end of the test waits for it.
    ASSERT_TRUE(cups.AddFileQueue("recurring", &printedFile, &error)) << error;
    LCupsPrintBackend backend("recurring");
    backend.SetJobWaitMs(kWaitMs);
    // The backend is a local and only its address is handed over, so it is withdrawn again before
    // the test ends. The assertions that can leave early stand above this line.
    DocumentOutputSetPrintBackend(&backend);
    Document("InvoicesRecurring", "RCR1", "2026-11-20");
    // The last run is 20 November, so the next monthly one, 20 December, lies after the test's
    // clock and no issued invoice mixes with the printed copy.
    for (auto [key, value] : {std::pair{"RecurStart", "2026-11-20"}, {"RecurLast", "2026-11-20"},
                              {"RecurInterval", "2"}, {"RecurAction", "0"}})
        Put("InvoicesRecurring", "RCR1", key, value);

    bool printed = false, closed = false;
    std::string logShown, editedId;
    AnswerModalOver(dialog.get(), [&](LWindow* w) {
        auto* list = static_cast<LRecurringListWindow*>(w);
        list->SelectListViewRowByText(101, "RCR1");
        // The preview's 印刷, answered in the print dialog.
        AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
            PumpUntilIdle();
            LWindow* preview = ModalTitled("プレビュー");
            // Registered inside the preview's answer and before Ctrl+P, because the print dialog
            // opens above the preview.
            AnswerWhenShown(PrintDialogShown, [&](GtkWindow*) {
                PumpUntilIdle();
                LPrintDialog* d = LPrintDialog::Current();
                d->SelectPullDownItemByTitle(LPrintDialog::kDestinationId, "recurring");
                EXPECT_TRUE(PressControl(d, kCommandOK));
                // Says that the dialog was accepted, not that the job is done; the file's arrival
                // is waited for separately.
                printed = true;
            });
            SendKey(preview, GDK_KEY_p, GDK_CONTROL_MASK);
            PumpUntil([&] { return printed; }, kWaitMs);
            SendKey(preview, GDK_KEY_Escape);
        });
        EXPECT_TRUE(PressToolbarItemWherever(list, "プレビュー"));
        PumpUntil([&] { return ModalTitled("プレビュー") == nullptr; }, kWaitMs);
        // 履歴: the profile's log.
        AnswerWhenShown(RecordLogShown, [&](GtkWindow*) {
            PumpUntilIdle();
            LInvoiceLogDialog* d = LInvoiceLogDialog::Current();
            LStringLongTemplate<char> text;
            d->GetControlTextLong(kInvoiceLogTextId, text);
            // The text may be null, which a std::string cannot be built from. An empty log then
            // fails the search below with a readable message.
            logShown = text.GetText() ? text.GetText() : "";
            d->EndDialog(kCommandCancel);
        });
        list->SendCommandToSelf(LRecurringListWindow::kCommandHistory);
        PumpUntil([&] { return LInvoiceLogDialog::Current() == nullptr; }, kWaitMs);
        // 編集: the profile in the invoice editor.
        AnswerWhenShown(InvoiceEditorShown, [&](GtkWindow*) {
            PumpUntilIdle();
            // Taken before the tax question is answered and the editor cancelled, while the window
            // still exists. It also serves as the flag that the editor was reached.
            editedId = LInvoiceWindow::Current()->invoiceId;
            // The profile's lines name no tax of this business: the editor asks first.
            optionstest::ClickInNextBox("新しいものを使う");
            LInvoiceWindow::Current()->EndDialog(kCommandCancel);
        });
        EXPECT_TRUE(PressToolbarItemWherever(list, "編集"));
        PumpUntil([&] { return !editedId.empty() && LInvoiceWindow::Current() == nullptr; }, kWaitMs);
        SendKey(list, GDK_KEY_Escape);
        closed = true;
    });
    ChooseFromMenuBar(1307);
    EXPECT_TRUE(PumpUntil([&] { return closed; }, kWaitMs));
    // Done once the list and its windows are closed, so nothing prints through the backend any
    // more, and before the local backend goes out of scope.
    DocumentOutputSetPrintBackend(nullptr);
    EXPECT_TRUE(printed);
    EXPECT_TRUE(PumpUntil([&] { return !printedFile.empty(); }, kWaitMs));
    EXPECT_NE(logShown.find("請求書RCR1が印刷されました。"), std::string::npos) << logShown;
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "InvoiceWasPrinted"), "1");
    EXPECT_EQ(editedId, "RCR1");
    // The printed copy belongs to the profile: it marks and logs the profile's own record and adds
    // no ordinary invoice under the profile's number.
    EXPECT_FALSE(dialog->GetProfile()->recordedInvoices->RecordExists("RCR1"));
}

// The invoice editor's "定期発行として保存" opens the real schedule dialog; accepted, the
// new invoice's values become a recurring profile with the schedule chosen.
TEST_F(RecurringMainWindow, TheInvoiceEditorsSaveAsRecurringOpensTheScheduleDialog) {
    std::string scheduleTitle;
    AnswerWhenShown(InvoiceEditorShown, [&](GtkWindow*) {
        PumpUntilIdle();
        LInvoiceWindow* e = LInvoiceWindow::Current();
        e->SetComboText(kInvoiceCustomerId, "山田商店");
        e->grid.AddLine("保守", "保守契約", "消費税", "5000", 1, 0);
        // The line was added by code and not typed, so the change message is sent by hand to let
        // the editor take notice of it.
        e->grid.SendChangeMessage();
        // The schedule dialog, not the progress window the recording may show first.
        AnswerWhenShown(ScheduleShown, [&](GtkWindow* shown) {
            PumpUntilIdle();
            LWindow* d = ModalTitled("定期請求のスケジュール");
            scheduleTitle = gtk_window_get_title(shown);
            d->SelectPullDownItem(kScheduleActionId, kRecurPrint);
            ClickControl(d, kCommandOK);
        });
        // As the record menu's "定期発行として保存" is chosen: it records at once.
        e->OnCommand(2007, 0);
    });
    // The empty id asks for a new invoice, so the profile's values can come only from what the
    // answer above enters.
    OpenInvoiceWindow(dialog->GetViewHandle(), *dialog->GetProfile(), "", nullptr, false, false, false, false);
    EXPECT_TRUE(PumpUntil([&] { return !scheduleTitle.empty() && LInvoiceWindow::Current() == nullptr; }, kWaitMs));
    EXPECT_EQ(scheduleTitle, "定期請求のスケジュール");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "Customer"), "山田商店");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurAction"), "1");
    // Saving as recurring stores the profile and leaves no draft of the same invoice behind.
    EXPECT_TRUE(IsBusinessTableEmpty(Folder(), "InvoicesDrafts"));
}
