// The sales-person list on a business of its own: delete takes the name off every
// document and customer (exact names only), a cancelled question or task keeps it, an
// empty list offers no find.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "app/lists/LSalesPersonListWindow.h"
#include "app/records/LProfile.h"
#include "app/shell/LSalesPersonUpdateTask.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "ListTestSupport.h"
#include "support/RecordValues.h"
#include "support/TempDir.h"
#include "support/window/UserInputLists.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using W = LSalesPersonListWindow;

struct Probe : LSalesPersonListWindow {
    using LSalesPersonListWindow::LSalesPersonListWindow;
    std::function<void(Probe*)> ready;
    void OnWindowReady() override {
        if (ready) ready(this);
        if (IsAlive() && !IsDestroying()) EndDialog(kCommandCancel);
    }
};

struct SalesPersonList : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        for (const char* name : {"Sato", "sato", "鈴木"}) Put("SalesPerson", name, "Name", name);
        Put("Invoices", "1", "SalesPerson", "Sato");
        Put("Invoices", "2", "SalesPerson", "sato");
        Put("InvoicesDrafts", "DFT1", "SalesPerson", "Sato");
        Put("InvoicesRecurring", "RCR1", "SalesPerson", "Sato");
        Put("Customers", "Acme", "SalesPerson", "Sato");
    }
    void Put(const char* table, const char* id, const char* key, const char* value) {
        testsupport::PutValue(profile.dataFolder, table, id, key, value);
    }
    std::string Get(const char* table, const char* id, const char* key) {
        return testsupport::GetValue(profile.dataFolder, table, id, key);
    }
    bool Exists(const char* id) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, "SalesPerson");
        return t.RecordExists(id);
    }
    void Run(Probe& window) { window.CreateAndRunModal(0, "SalesPersonList", 110, 30, 95, 15); }
    static int RowOf(LWindow* w, const char* name) {
        for (int row = 0; row < w->GetListViewRowCount(W::kListId); row++) {
            char cell[260];
            if (std::string(w->GetListViewItemText(W::kListId, row, 0, cell)) == name) return row;
        }
        return -1;
    }
};

}  // namespace

TEST_F(SalesPersonList, DeleteEmptiesTheExactNameEverywhereAndRemovesIt) {
    Probe window(profile);
    std::vector<std::string> rows;
    std::string heading, detail, statusAfterFill, statusAfterDelete;
    bool deleteEnabledBefore = true, deleteEnabledAfter = false, addEnabled = true;
    window.ready = [&](Probe* w) {
        for (int row = 0; row < w->GetListViewRowCount(W::kListId); row++) {
            char cell[260];
            rows.push_back(w->GetListViewItemText(W::kListId, row, 0, cell));
        }
        statusAfterFill = w->GetPart(0).text;
        deleteEnabledBefore = w->IsItemEnabled(W::kCommandDelete);
        addEnabled = w->IsItemEnabled(W::kCommandNew);
        w->EnsureListViewRowVisible(W::kListId, RowOf(w, "Sato"));
        w->SendCommandToSelf(W::kCommandSelectionChanged);
        deleteEnabledAfter = w->IsItemEnabled(W::kCommandDelete);
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            heading = StringProperty(box, "text");
            detail = StringProperty(box, "secondary-text");
            EXPECT_TRUE(PressResponse(box, 1));  // "削除"
        });
        SendKey(w, GDK_KEY_Delete);
        PumpUntil([&] { return RowOf(w, "Sato") < 0; }, kUserWaitMs);
        statusAfterDelete = w->GetPart(0).text;
    };
    Run(window);
    // No summary line here: the banner stays through every fill.
    EXPECT_EQ(statusAfterFill, kListWindowBanner);
    EXPECT_EQ(statusAfterDelete, kListWindowBanner);
    EXPECT_EQ(rows, (std::vector<std::string>{"Sato", "sato", "鈴木"}));
    EXPECT_FALSE(deleteEnabledBefore);
    EXPECT_TRUE(deleteEnabledAfter);
    EXPECT_TRUE(addEnabled);
    EXPECT_EQ(heading, "営業担当者を削除");
    EXPECT_EQ(detail, "選択した営業担当者を削除します。よろしいですか？この営業担当者に関するデータが全て削除されます。");
    EXPECT_FALSE(Exists("Sato"));
    EXPECT_TRUE(Exists("sato"));
    for (auto [table, id] : {std::pair{"Invoices", "1"}, {"InvoicesDrafts", "DFT1"}, {"InvoicesRecurring", "RCR1"},
                             {"Customers", "Acme"}})
        EXPECT_EQ(Get(table, id, "SalesPerson"), "") << table;
    EXPECT_EQ(Get("Invoices", "2", "SalesPerson"), "sato");
}

TEST_F(SalesPersonList, CancelInTheQuestionOrTheTaskKeepsTheRecord) {
    Probe window(profile);
    window.ready = [&](Probe* w) {
        w->EnsureListViewRowVisible(W::kListId, RowOf(w, "Sato"));
        AnswerNextMessageBox(2);
        EXPECT_TRUE(PressToolbarItem(w, "削除"));
    };
    Run(window);
    EXPECT_TRUE(Exists("Sato"));
    EXPECT_EQ(Get("Invoices", "1", "SalesPerson"), "Sato");

    // A task stopped before it went through the records changes nothing, and the
    // record stays so that no document names a person who is gone.
    // The Cancel of the progress window comes in as the window opens.
    struct CancelledAtOnce : LSalesPersonUpdateTask {
        using LSalesPersonUpdateTask::LSalesPersonUpdateTask;
        int Run() override {
            OnCancel();
            return LSalesPersonUpdateTask::Run();
        }
    } task(profile, "Sato", "");
    EXPECT_EQ(task.Execute(0), 1);
    EXPECT_FALSE(task.Completed());
    EXPECT_TRUE(Exists("Sato"));
    EXPECT_EQ(Get("Customers", "Acme", "SalesPerson"), "Sato");
}

TEST_F(SalesPersonList, WithoutRowsFindDoesNothing) {
    LRecordTable persons;
    persons.OpenFolder(profile.dataFolder, "SalesPerson");
    for (const char* name : {"Sato", "sato", "鈴木"}) persons.DeleteRecord(name);
    Probe window(profile);
    int rows = -1;
    window.ready = [&](Probe* w) {
        rows = w->GetListViewRowCount(W::kListId);
        w->SendCommandToSelf(W::kCommandFind);  // no dialog: it would hold the test here
        w->SendCommandToSelf(W::kCommandFindNext);
    };
    Run(window);
    EXPECT_EQ(rows, 0);
    EXPECT_STREQ(window.findText, "");
}

// A list window opened by an earlier click shows its row menu while that click is still
// being handled (the window's modal run started there). The menu takes the release of
// the right click that asked for it as the end of that click: it stays, and the item
// clicked next runs.
TEST_F(SalesPersonList, ARowMenuShownInsideAnOlderEventTakesTheItemClicked) {
    Probe window(profile);
    std::string question;
    struct Scenario {
        Probe* w;
        std::string* question;
        bool ran;
    };
    window.ready = [&](Probe* w) {
        Scenario scenario{w, &question, false};
        auto during = +[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
            auto* s = static_cast<Scenario*>(data);
            AnswerNextMessageBox(2, [s](GtkWindow* box) { *s->question = StringProperty(box, "secondary-text"); });
            EXPECT_TRUE(listtest::ChooseFromRowMenu(s->w, W::kListId, RowOf(s->w, "Sato"), "この営業担当者を削除"));
            s->ran = true;
            return TRUE;
        };
        GtkWidget* top = GTK_WIDGET(GtkWindowOf(w));
        gulong handler = g_signal_connect(top, "key-press-event", G_CALLBACK(during), &scenario);
        // A key pressed long ago, still being handled.
        GdkEvent* old = gdk_event_new(GDK_KEY_PRESS);
        old->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
        old->key.send_event = TRUE;
        old->key.time = 1;
        old->key.keyval = GDK_KEY_F13;
        GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(top));
        gdk_event_set_device(old, gdk_seat_get_keyboard(seat));
        gtk_main_do_event(old);
        gdk_event_free(old);
        g_signal_handler_disconnect(top, handler);
        EXPECT_TRUE(scenario.ran);
    };
    Run(window);
    EXPECT_EQ(question, "選択した営業担当者を削除します。よろしいですか？この営業担当者に関するデータが全て削除されます。")
        << "the menu closed on the right click's release";
    EXPECT_TRUE(Exists("Sato")) << "the question was answered キャンセル";
}
