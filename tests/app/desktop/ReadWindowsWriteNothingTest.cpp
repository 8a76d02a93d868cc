// Looking is not changing, in the windows: from the running main window a user opens
// every list, opens each record in its editor and leaves it without saving, previews
// each document, statement, envelope, label, packing slip and receipt, opens each new
// document's editor and cancels it, and runs every report, with real clicks and keys.
// Every file of the data folder stays as it was (bytes, inode and time). The records are
// planted as raw bytes, among them a value that does not read, NUL bytes and empty
// files, which any rewrite would change.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/lists/LCreditNoteListWindow.h"
#include "app/lists/LCustomerListWindow.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/lists/LItemListWindow.h"
#include "app/lists/LOrderListWindow.h"
#include "app/lists/LPaymentListWindow.h"
#include "app/lists/LQuoteListWindow.h"
#include "app/lists/LRecurringListWindow.h"
#include "app/lists/LSalesPersonListWindow.h"
#include "app/reportwindows/LReportOptionDialogs.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "support/DataFolderSnapshot.h"
#include "support/window/UserInputLists.h"
#include "support/window/UserInputMore.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "tests/app/lists/ListTestSupport.h"

namespace windowtest {
namespace {

constexpr int kWaitMs = 30000;

// Closes whatever an action opens over a window, as a user leaves it: a message box with
// Escape, a window asking for what to show (named in accept) with a click on OK, and any other
// window (an editor, a preview, a report) with Escape, or its close box where Escape
// leaves it open. Runs from the main loop, also inside the windows' own modal loops.
struct Closer {
    LWindow* under = nullptr;
    // Titles of the windows that ask what to show, with what a user chooses there first.
    std::map<std::string, std::function<void(LWindow*)>> accept;
    std::set<std::string> accepted;
    std::vector<std::string> seen;  // titles and message texts, for the failure messages
    bool busy = false;
    guint source = 0;

    static gboolean Tick(gpointer data) {
        auto* self = static_cast<Closer*>(data);
        if (!self->busy) {
            self->busy = true;
            self->CloseOne();
            self->busy = false;
        }
        return G_SOURCE_CONTINUE;
    }
    void CloseOne() {
        if (GtkWindow* box = LCocoaCurrentMessageBox();
            box && !g_object_get_data(G_OBJECT(box), "answered") && gtk_widget_get_mapped(GTK_WIDGET(box))) {
            g_object_set_data(G_OBJECT(box), "answered", GINT_TO_POINTER(1));
            seen.push_back("box " + StringProperty(box, "secondary-text"));
            SendKeyTo(box, GDK_KEY_Escape);
            return;
        }
        LMacWindowManager* modal = LMacWindowManager::CurrentModal();
        if (!modal || modal->GetLWindow() == under || !modal->GetLWindow()->IsVisible()) return;
        LWindow* w = modal->GetLWindow();
        PumpUntilIdle();
        if (!w->IsAlive() || w->IsDestroying()) return;
        const char* titleText = gtk_window_get_title(GtkWindowOf(w));
        std::string title = titleText ? titleText : "";
        seen.push_back("window " + title);
        // A window that asks is accepted once: a window of the same title after it is
        // what it asked for.
        if (auto asks = accept.find(title); asks != accept.end() && accepted.insert(title).second) {
            if (asks->second) asks->second(w);
            ClickControl(w, kCommandOK);
            return;
        }
        SendKey(w, GDK_KEY_Escape);
        if (!PumpUntil([&] { return !w->IsAlive() || w->IsDestroying(); }, 3000)) PressCloseBox(GtkWindowOf(w));
    }
    bool Idle() const {
        LMacWindowManager* modal = LMacWindowManager::CurrentModal();
        bool over = modal && modal->GetLWindow() != under;
        return !over && !LCocoaCurrentMessageBox();
    }
    // Runs action, then waits until everything it opened is closed again.
    bool Around(const std::function<bool()>& action) {
        source = g_timeout_add(50, Tick, this);
        bool done = action();
        // What opens a moment after the click (a preview rendering) is waited for too.
        PumpFor(200);
        bool closed = PumpUntil([this] { return Idle(); }, kWaitMs);
        PumpFor(200);
        closed = closed && PumpUntil([this] { return Idle(); }, kWaitMs);
        g_source_remove(source);
        return done && closed;
    }
};

// The window of the popup menu on screen, null when none.
GtkWindow* PopupShown() {
    GtkWidget* menu = ShownPopupMenu();
    GtkWidget* top = menu ? gtk_widget_get_toplevel(menu) : nullptr;
    return top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}
GtkWidget* MenuItemTitled(GtkWidget* menu, const std::string& title) {
    std::vector<ShownMenuItem> items = ShownMenuItems(menu);
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget* found = nullptr;
    for (size_t i = 0; i < items.size() && !found; i++)
        if (items[i].title.substr(0, items[i].title.find('(')) == title)
            found = GTK_WIDGET(g_list_nth_data(children, guint(i)));
    g_list_free(children);
    return found;
}
// The menu that open shows, the pointer onto its item submenu and a click on the
// submenu's item title.
bool ChooseFromSubmenu(const std::string& submenu, const std::string& title, const std::function<bool()>& open) {
    static bool chosen;
    chosen = false;
    AnswerWhenShown(PopupShown, [submenu, title](GtkWindow*) {
        GtkWidget* menu = ShownPopupMenu();
        PumpUntilIdle();
        GtkWidget* parent = MenuItemTitled(menu, submenu);
        GtkWidget* sub = parent ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(parent)) : nullptr;
        if (sub && HoverAndClickWidget(parent) && PumpUntil([sub] { return gtk_widget_get_mapped(sub); }, kWaitMs)) {
            PumpUntilIdle();
            GtkWidget* item = MenuItemTitled(sub, title);
            chosen = item && HoverAndClickWidget(item);
        }
        if (!chosen) {
            ADD_FAILURE() << "no item " << submenu << " > " << title;
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        }
    });
    return open() && PumpUntil([] { return chosen; }, kWaitMs);
}

bool ClickRow(LWindow* w, int listId, int row) {
    int x = 0, y = 0;
    return listtest::PointerOnRow(w, listId, row, &x, &y) && ClickAt(w, x, y, 1) && (PumpUntilIdle(), true);
}

// What a user does with one row of a list.
struct RowAction {
    enum Kind { kOpen, kToolbar, kToolbarMenu, kRowSubmenu } kind;
    const char* name;     // the toolbar item, or the submenu of the row's menu
    const char* choice;   // the menu's item
    const char* submenu;  // the submenu of the toolbar item's menu holding choice, if any
};

struct ListCase {
    int command;
    const char* what;
    int listId;
    std::vector<RowAction> actions;
    // The one file the list writes on purpose: showing the recurring list refreshes the
    // prices and totals of the profiles that take their prices from the items; opening a
    // document with line discounts stores that the column is shown.
    const char* intended = nullptr;
    // The kind of documents chosen first ("全て" shows the drafts too); the list keeps the
    // choice in the business's options.
    const char* kind = nullptr;
};

struct MenuCase {
    int command;
    const char* what;
    const char* shows;  // the title of the window the command is for
    // The settings record whose "DraftNumber" a new document's working draft takes and
    // closing the editor steps back (where the record had no counter yet, the value is
    // written): the one write meant here.
    const char* intended = nullptr;
};

// The windows that ask what to show before they show it, and what a user chooses there
// before OK (the report dialogs' period defaults to this month, where the records lie).
const std::map<std::string, std::function<void(LWindow*)>> kAskingWindows = {
    {"出荷ラベル", nullptr},
    {"明細書期間", nullptr},
    {"並べ替えの基準値を選択", nullptr},
    {"報告書用を作成する取引先と期間を選択", nullptr},
    {"報告書用の期間を選択", nullptr},
    {"取引先別品目報告書", [](LWindow* w) { EXPECT_TRUE(ChooseInPullDown(w, 102, "Q")); }},
    {"売掛金年齢表", nullptr},
};

time_t g_now = 0;
time_t TestNow() { return g_now; }

struct ReadWindowsWriteNothing : WiredWindowFixture {
    std::string folder;
    testsupport::FolderSnapshot before;

    void SetUp() override {
        g_now = LocalSeconds(2025, 1, 15, 12);
        ReportDialogsSetClock(TestNow);
        WiredWindowFixture::SetUp();
        ASSERT_NE(dialog->GetProfile(), nullptr);
        folder = dialog->GetProfile()->dataFolder;
        ASSERT_TRUE(testsupport::PlantRecords(folder, testsupport::ReadTestRecords()));
        before = testsupport::TakeFolderSnapshot(folder);
    }
    void TearDown() override {
        WiredWindowFixture::TearDown();
        ReportDialogsSetClock(nullptr);
    }
    // Every change since the last check fails, named after what the user did.
    // intended names the one file the step changes on purpose.
    void Check(const std::string& what, const Closer& closer, const char* intended = nullptr) {
        testsupport::FolderSnapshot now = testsupport::TakeFolderSnapshot(folder);
        std::string met;
        for (const std::string& s : closer.seen) met += "\n  met: " + s;
        for (const std::string& change : testsupport::FolderChanges(before, now))
            if (!intended || change.substr(0, change.find(' ')) != intended) ADD_FAILURE() << what << ": " << change << met;
        before = now;
    }
    // A command of the main window's menu bar, and everything it opens closed again by
    // closer, or by inside when given (which runs with the window the command opened).
    // A command of the main window's menu bar; the window titled shows that it opens is
    // closed again by a closer, as is all it opens.
    void FromMenu(int command, const std::string& what, const char* shows, const char* intended = nullptr) {
        Closer closer;
        closer.accept = kAskingWindows;
        EXPECT_TRUE(closer.Around([&] { return ChooseMenuCommand(Bar(), command); })) << what;
        bool met = false;
        for (const std::string& seen : closer.seen) met = met || seen == std::string("window ") + shows;
        EXPECT_TRUE(met) << what << ": no window " << shows;
        PumpUntilIdle();
        Check(what, closer, intended);
    }
    // A list opened from the menu bar, used by inside and closed with Escape.
    void ListFromMenu(int command, const std::string& what, const std::function<void(LWindow*)>& inside,
                      const char* intended) {
        bool shown = false;
        AnswerModalWhenShown([&](LWindow* list) {
            shown = true;
            inside(list);
            SendKey(list, GDK_KEY_Escape);
            PumpUntil([&] { return !list->IsAlive() || list->IsDestroying(); }, kWaitMs);
        });
        EXPECT_TRUE(ChooseMenuCommand(Bar(), command)) << what;
        EXPECT_TRUE(PumpUntil([&] { return shown && !LMacWindowManager::CurrentModal(); }, kWaitMs)) << what;
        CancelPendingAnswers();
        PumpUntilIdle();
        Check(what, Closer(), intended);
    }
};

TEST_F(ReadWindowsWriteNothing, ListsEditorsAndPreviews) {
    const RowAction open{RowAction::kOpen, "", "", nullptr}, preview{RowAction::kToolbar, "プレビュー", "", nullptr};
    const ListCase lists[] = {
        {1301, "invoices", LInvoiceListWindow::kListId,
         {open, preview, {RowAction::kToolbarMenu, "梱包明細書", "梱包明細書のプレビューを表示", nullptr},
          // The delivery statement asks for the recipient and stores what is typed with the
          // invoice (a form, not a view): left with Escape, it stores nothing.
          {RowAction::kToolbarMenu, "梱包明細書", "納品書をプレビュー", "納品書"},
          {RowAction::kToolbarMenu, "梱包明細書", "出荷ラベルをプレビュー", "出荷ラベル"}}},
        {1301, "invoices and drafts", LInvoiceListWindow::kListId, {open, preview}, nullptr, "全て"},
        // The quote with line discounts shows the discount column for good once opened;
        // opened again, with the column shown, it writes nothing.
        {1302, "quotes", LQuoteListWindow::kListId, {open, preview}, "Misc/Options.dat"},
        {1302, "quotes again", LQuoteListWindow::kListId, {open}},
        {1303, "orders", LOrderListWindow::kListId, {open, preview}},
        {1309, "credit notes", LCreditNoteListWindow::kListId, {open, preview}},
        {1304, "customers", LCustomerListWindow::kListId,
         {open, {RowAction::kToolbarMenu, "明細書", "印刷プレビュー", nullptr},
          {RowAction::kRowSubmenu, "封筒印刷", "封筒をプレビュー", nullptr},
          {RowAction::kRowSubmenu, "出荷ラベル", "出荷ラベルをプレビュー", nullptr}}},
        {1305, "payments", LPaymentListWindow::kListId, {open, preview}},
        {1313, "refunds", LPaymentListWindow::kListId, {open, preview}},
        {1306, "items", LItemListWindow::kListId, {open}},
        {1307, "recurring invoices", LRecurringListWindow::kListId, {open, preview}},
        {1308, "recurring orders", LRecurringListWindow::kListId, {open, preview}, "OrdersRecurring/RCR2.dat"},
        {1310, "sales persons", LSalesPersonListWindow::kListId, {open}},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.what);
        int rows = -1;
        ListFromMenu(c.command, std::string(c.what) + " list opened and closed", [&](LWindow* list) {
            PumpUntil([&] { return list->GetListViewRowCount(c.listId) > 0; }, 5000);
            PumpUntilIdle();
            if (c.kind) {
                int shown = list->GetListViewRowCount(c.listId);
                EXPECT_TRUE(ChooseInPullDown(list, LDocumentListWindow::kKindPullDown, c.kind));
                EXPECT_TRUE(PumpUntil([&] { return list->GetListViewRowCount(c.listId) > shown; }, kWaitMs));
                PumpUntilIdle();
                Check(std::string(c.what) + ": " + c.kind + " chosen", Closer(), "Misc/Options.dat");
            }
            rows = list->GetListViewRowCount(c.listId);
            for (int row = 0; row < rows; row++) {
                for (const RowAction& a : c.actions) {
                    Closer closer;
                    closer.under = list;
                    closer.accept = kAskingWindows;
                    std::string what = std::string(c.what) + " row " + std::to_string(row) + ": " +
                                       (a.kind == RowAction::kOpen ? "opened and left" : std::string(a.name) + " " + a.choice);
                    bool done = closer.Around([&] {
                        switch (a.kind) {
                        case RowAction::kOpen: return listtest::DoubleClickRow(list, c.listId, row);
                        case RowAction::kToolbar: return ClickRow(list, c.listId, row) && PressToolbarItem(list, a.name);
                        case RowAction::kToolbarMenu: {
                            auto arrow = [&] { return PressToolbarItemArrow(list, a.name); };
                            return ClickRow(list, c.listId, row) &&
                                   (a.submenu ? ChooseFromSubmenu(a.submenu, a.choice, arrow)
                                              : ChooseFromMenuOpenedBy(a.choice, arrow));
                        }
                        case RowAction::kRowSubmenu: {
                            int x = 0, y = 0;
                            return ClickRow(list, c.listId, row) &&
                                   listtest::PointerOnRow(list, c.listId, row, &x, &y) &&
                                   ChooseFromSubmenu(a.name, a.choice, [&] { return RightClickUntilMenu(list, x, y); });
                        }
                        }
                        return false;
                    });
                    EXPECT_TRUE(done) << what;
                    Check(what, closer, c.intended);
                }
            }
        }, c.intended);
        if (c.command != 1313) {
            EXPECT_GT(rows, 0) << c.what;
        }
    }
}

TEST_F(ReadWindowsWriteNothing, NewEditorsCancelledAndReports) {
    const MenuCase commands[] = {
        {1001, "new invoice", "新規請求書", "Misc/Invoice.dat"},
        {1004, "new quote", "新規見積書", "Misc/Quote.dat"},
        {1005, "new order", "新規受注書", "Misc/Order.dat"},
        {1006, "new credit note", "新規貸方票", "Misc/CreditNote.dat"},
        {1003, "new payment", "入金"},
        {1002, "quick entry", "クイック入力"},
        {1012, "new customer", "取引先"},
        {1011, "new item", "品目"},
        {1009, "returns", "返品/返金"},
        {1201, "unpaid report", "報告書: 未回収売掛金報告書"},
        {1202, "invoice report", "報告書: 請求書"},
        {1203, "quote report", "報告書: 見積書"},
        {1204, "order report", "報告書: 注文書"},
        {1205, "payment report", "報告書: 入金/返金レポート"},
        {1206, "sales persons report", "報告書: 営業担当者報告書"},
        {1207, "item sales report", "報告書: 品目別売上"},
        {1211, "items per customer report", "報告書: 取引先別品目"},
        {1208, "inventory report", "報告書: 在庫"},
        {1209, "customer report", "報告書: 取引先"},
        {1212, "customer sales report", "報告書: 取引先別売上"},
        {1213, "aged receivables report", "報告書: 売掛金年齢表"},
        {1214, "tax report", "報告書: 消費税報告書- 見越計上"},
    };
    for (const MenuCase& c : commands) {
        SCOPED_TRACE(c.what);
        FromMenu(c.command, c.what, c.shows, c.intended);
    }
}

// What the customer window shows of a customer without address caches is what it stores
// when the user presses OK: the readers that take "FullAddress" and "FullShipAddress" as
// stored find the text the windows composed.
TEST_F(ReadWindowsWriteNothing, TheCustomerWindowStoresTheAddressItShowedWhenSaved) {
    bool saved = false;
    ListFromMenu(1304, "customer Q saved", [&](LWindow* list) {
        PumpUntil([&] { return list->GetListViewRowCount(LCustomerListWindow::kListId) > 0; }, 5000);
        int row = list->FindListViewRow(LCustomerListWindow::kListId, 0, "Q", 0);
        AnswerModalOver(list, [&](LWindow* sheet) {
            ClickControl(sheet, kCommandOK);
            saved = PumpUntil([&] { return !sheet->IsAlive() || sheet->IsDestroying(); }, kWaitMs);
        });
        EXPECT_TRUE(listtest::DoubleClickRow(list, LCustomerListWindow::kListId, row));
        PumpUntil([&] { return saved; }, kWaitMs);
    }, "Customers/Q.dat");
    EXPECT_TRUE(saved);
    LRecordTable customers;
    customers.OpenFolder(folder.c_str(), "Customers");
    LRecord q;
    ASSERT_TRUE(customers.OpenRecord(q, "Q"));
    LStringLongTemplate<char> address, shipping;
    q.GetLongString("FullAddress", "(none)", address);
    q.GetLongString("FullShipAddress", "(none)", shipping);
    EXPECT_STREQ(address.GetText(), "1-2-3 Chiyoda\r\nTokyo、100-0001\r\nJapan");
    EXPECT_STREQ(shipping.GetText(), "Osaka\r\n");
}

}  // namespace
}  // namespace windowtest
