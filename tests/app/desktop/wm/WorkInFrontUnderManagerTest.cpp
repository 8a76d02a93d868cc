// Where the user's work goes, on a desktop with a window manager (openbox, run by
// tools/with-xvfb.sh --wm), from the main window with real clicks and keys: an editor
// opened from another window is the active window, and the window it came from takes
// clicks again once the editor is done; a preview's 編集 and 入金処理 reach the
// document's editor and its payment; the editors' help buttons open their topics; the
// status menu's first item brings the main window forward.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "app/desktop/wm/ManagedMainWindow.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LOrderWindow.h"
#include "app/editors/LPayNowDialog.h"
#include "app/install/OpenURL.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/lists/LOrderListWindow.h"
#include "app/lists/LQuoteListWindow.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "framework/gui/LStatusBar.h"
#include "framework/gui/LTextEntryDialog.h"
#include "support/window/ListCellInput.h"
#include "support/window/UserInputLists.h"
#include "support/window/UserInputMore.h"
// After GTK: X11 defines plain names as macros.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

using namespace windowtest;
using namespace wmtest;

namespace {

// The window the manager made active (_NET_ACTIVE_WINDOW of the root), 0 when none.
unsigned long ActiveWindow() {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    unsigned long window = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &value) == Success &&
        value && count == 1)
        window = *reinterpret_cast<unsigned long*>(value);
    if (value) XFree(value);
    return window;
}

unsigned long XidOf(GtkWindow* window) {
    GtkWidget* top = GTK_WIDGET(window);
    return window && gtk_widget_get_realized(top) ? GDK_WINDOW_XID(gtk_widget_get_window(top)) : 0;
}
unsigned long XidOf(LWindow* window) { return XidOf(GtkWindowOf(window)); }

// The window is the one the user works in: shown, and made active by the manager.
bool ComesToFront(LWindow* window) {
    return PumpUntil([&] { return window->IsVisible() && ActiveWindow() == XidOf(window); }, kFlowMs);
}

// The row of list listId whose column holds text; -1 when none.
int RowWith(LWindow* list, int listId, int column, const char* text) {
    for (int row = 0; row < list->GetListViewRowCount(listId); row++) {
        char cell[260];
        if (std::string(list->GetListViewItemText(listId, row, column, cell)) == text) return row;
    }
    return -1;
}

constexpr int kInvoiceListStatusColumn = 7;

struct WorkInFront : ManagedMainWindow {
    void SetUp() override {
        ManagedMainWindow::SetUp();
        testsupport::PutValue(data, "Customers", "青葉商店", "Name", "青葉商店");
    }

    // A recorded quote or order of 青葉商店 with one line of PEN, dated today.
    void PutDocument(const char* table, const char* id) {
        char today[16];
        time_t now = time(nullptr);
        strftime(today, sizeof today, "%Y-%m-%d", localtime(&now));
        const char* values[][2] = {{"Customer", "青葉商店"}, {"Date", today},       {"ItemCount", "1"},
                                   {"Item1Code", "PEN"},    {"Item1Qty", "1"},     {"Item1UnitValue", "150000"},
                                   {"Item1Description", "ボールペン"}, {"IsDraft", "0"}, {"Total", "150000"}};
        for (auto& v : values) testsupport::PutValue(data, table, id, v[0], v[1]);
    }

    // The list of menu command opened from the menu bar, its row with id in column
    // idColumn clicked; inside runs on it, and Escape closes it afterwards.
    void InList(int command, int listId, int idColumn, const char* id, const std::function<void(LWindow*)>& inside) {
        bool ran = false;
        AnswerModalWhenShown([&](LWindow* list) {
            int row = -1;
            EXPECT_TRUE(PumpUntil([&] { return (row = RowWith(list, listId, idColumn, id)) >= 0; }, kFlowMs)) << id;
            // As the user does, the click waits for the list to stand in front where the
            // manager placed it: on a loaded machine it is mapped well before that.
            EXPECT_TRUE(ComesToFront(list));
            EXPECT_TRUE(ClickListCell(list, list, listId, row, idColumn));
            EXPECT_TRUE(PumpUntil([&] { return list->GetListViewSelectedCount(listId) == 1; }, kFlowMs));
            inside(list);
            ran = true;
            SendKey(list, GDK_KEY_Escape);
        });
        // The menu bar takes clicks once no window runs over the main window.
        ASSERT_TRUE(PumpUntil([] { return !LMacWindowManager::CurrentModal(); }, kFlowMs));
        ASSERT_TRUE(ChooseMenuBarCommand(Bar(), command));
        EXPECT_TRUE(PumpUntil([&] { return ran && !LMacWindowManager::CurrentModal(); }, kFlowMs));
    }

    // What the invoice list shows as the state of invoice id.
    std::string InvoiceListStatus(const char* id) {
        std::string status;
        InList(1301, LInvoiceListWindow::kListId, 1, id, [&](LWindow* list) {
            char cell[260];
            int row = RowWith(list, LInvoiceListWindow::kListId, 1, id);
            status = list->GetListViewItemText(LInvoiceListWindow::kListId, row, kInvoiceListStatusColumn, cell);
        });
        return status;
    }

    // 入金処理 in the preview: the pay-now dialog, with amount typed over what it offers
    // (null: taken as offered), then 受領.
    bool Pay(LWindow* preview, const char* amount) {
        bool asked = false;
        AnswerModalOver(preview, [&](LWindow* dialog) {
            asked = LPayNowDialog::Current() == dialog;
            if (amount) {
                EXPECT_TRUE(PressControl(dialog, kPayNowAmountId));
                EXPECT_TRUE(SendKey(dialog, GDK_KEY_a, GDK_CONTROL_MASK));
                EXPECT_TRUE(TypeText(GtkWindowOf(dialog), amount));
                EXPECT_TRUE(SendKey(dialog, GDK_KEY_Tab));
            }
            EXPECT_TRUE(PressControl(dialog, kCommandOK));
        });
        auto* w = static_cast<LDocumentPreviewWindow*>(preview);
        if (!w->IsItemEnabled(LDocumentPreviewWindow::kCommandPayment) ||
            !PressToolbarItemWherever(preview, "入金処理")) {
            // The answer armed above holds this frame: it goes with it.
            CancelPendingAnswers();
            ADD_FAILURE() << "入金処理 cannot be pressed";
            return false;
        }
        return PumpUntil([&] { return asked && !LPayNowDialog::Current(); }, kFlowMs);
    }

    // In the preview of invoice id: 編集 opens the invoice in its editor, in front, which
    // its cancel button closes again; 入金処理 opens the pay-now dialog, whose 受領 records
    // the payment and leaves nothing more to pay.
    void EditAndPay(LWindow* preview, const char* id) {
        auto* w = static_cast<LDocumentPreviewWindow*>(preview);
        std::string edited;
        bool editorInFront = false;
        AnswerModalOver(preview, [&](LWindow* editor) {
            LInvoiceWindow* e = LInvoiceWindow::Current();
            edited = e == editor ? e->invoiceId : "(another window)";
            editorInFront = ComesToFront(editor);
            EXPECT_TRUE(PressControl(editor, kCommandCancel));
        });
        // The lines name no tax of the business's settings: the editor asks which rates
        // to use, and today's are taken.
        AnswerNextMessageBox(2, [](GtkWindow* box) { EXPECT_EQ(StringProperty(box, "text"), "税率が変更されました"); });
        if (!PressToolbarItemWherever(preview, "編集")) {
            // The answers armed above hold this frame: they go with it.
            CancelPendingAnswers();
            ADD_FAILURE() << "編集 cannot be pressed";
            return;
        }
        EXPECT_TRUE(PumpUntil([&] { return !edited.empty() && !LInvoiceWindow::Current(); }, kFlowMs));
        EXPECT_EQ(edited, id);
        EXPECT_TRUE(editorInFront);
        EXPECT_TRUE(ComesToFront(preview)) << "the preview takes the user back";

        EXPECT_TRUE(Pay(preview, nullptr));
        EXPECT_TRUE(PumpUntil([&] { return !w->IsItemEnabled(LDocumentPreviewWindow::kCommandPayment); }, kFlowMs));
    }
};

GtkWindow* NumberAsked() {
    LWindow* w = ShownModalTitled("印刷プレビュー");
    return w ? GtkWindowOf(w) : nullptr;
}

}  // namespace

// Shift+Ctrl+P in the main window, the number typed: the preview edits and pays the
// invoice, and the invoice list shows it paid.
TEST_F(WorkInFront, ThePreviewFromTheMainWindowEditsAndTakesThePayment) {
    RecordedInvoice("10000");
    bool previewed = false;
    AnswerWhenShown(NumberAsked, [&](GtkWindow* asked) {
        FocusForInput(asked);
        EXPECT_TRUE(TypeText(asked, "10000"));
        EXPECT_TRUE(PressControl(ShownModalTitled("印刷プレビュー"), kCommandOK));
    });
    AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
        LWindow* preview = ShownModalTitled("プレビュー");
        EditAndPay(preview, "10000");
        previewed = true;
        SendKey(preview, GDK_KEY_Escape);
    });
    ASSERT_TRUE(SendKey(dialog.get(), GDK_KEY_P, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    ASSERT_TRUE(PumpUntil([&] { return previewed && !PreviewShown(); }, kFlowMs));
    EXPECT_EQ(InvoiceListStatus("10000"), "入金済み");
    EXPECT_EQ(testsupport::GetValue(data, "Invoices", "10000", "AmountPaid"), "150000");
}

// The same from the invoice list's プレビュー, a part paid first: the list shows the
// invoice paid once the preview is closed.
TEST_F(WorkInFront, ThePreviewFromTheInvoiceListEditsAndTakesThePayment) {
    RecordedInvoice("10001");
    std::string status;
    InList(1301, LInvoiceListWindow::kListId, 1, "10001", [&](LWindow* list) {
        bool previewed = false;
        AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
            LWindow* preview = ShownModalTitled("プレビュー");
            // A part paid first is recorded as typed, and leaves the rest to pay.
            EXPECT_TRUE(Pay(preview, "500"));
            EXPECT_EQ(testsupport::GetValue(data, "Invoices", "10001", "AmountPaid"), "50000");
            EditAndPay(preview, "10001");
            previewed = true;
            SendKey(preview, GDK_KEY_Escape);
        });
        ASSERT_TRUE(PressToolbarItem(list, "プレビュー"));
        ASSERT_TRUE(PumpUntil([&] { return previewed && !PreviewShown(); }, kFlowMs));
        EXPECT_TRUE(PumpUntil(
            [&] {
                char cell[260];
                int row = RowWith(list, LInvoiceListWindow::kListId, 1, "10001");
                status = row < 0 ? "" : list->GetListViewItemText(LInvoiceListWindow::kListId, row,
                                                                  kInvoiceListStatusColumn, cell);
                return status == "入金済み";
            },
            kFlowMs))
            << status;
    });
    EXPECT_EQ(status, "入金済み");
}

// Quote list → 注文書 → 請求書に変換: the order is recorded and the invoice editor made from it
// is the active window; cancelled, the order window is back in front and its buttons
// take clicks (キャンセル closes it).
TEST_F(WorkInFront, ConvertingAnOrderPutsTheInvoiceEditorInFront) {
    PutDocument("Quotes", "300");
    bool invoiceInFront = false, orderBack = false, orderClosed = false;
    std::string orderId;
    InList(1302, LQuoteListWindow::kListId, 1, "300", [&](LWindow* list) {
        AnswerModalOver(list, [&](LWindow* order) {
            AnswerModalOver(order, [&](LWindow* invoice) {
                invoiceInFront = LInvoiceWindow::Current() == invoice && ComesToFront(invoice);
                // "破棄": the invoice made from the order is not kept.
                AnswerNextMessageBox(3);
                EXPECT_TRUE(PressControl(invoice, kCommandCancel));
            });
            EXPECT_TRUE(PressControl(order, kOrderConvertId));
            orderId = static_cast<LOrderWindow*>(order)->orderId;
            orderBack = ComesToFront(order);
            EXPECT_TRUE(PressControl(order, kCommandCancel));
            orderClosed = PumpUntil([&] { return !order->IsAlive(); }, kFlowMs);
        });
        EXPECT_TRUE(PressToolbarItem(list, "注文書"));
        EXPECT_TRUE(PumpUntil([&] { return orderClosed; }, kFlowMs));
    });
    EXPECT_TRUE(invoiceInFront) << "the invoice editor is not the active window";
    EXPECT_TRUE(orderBack);
    EXPECT_TRUE(orderClosed);
    EXPECT_EQ(testsupport::GetValue(data, "Orders", orderId.c_str(), "IsDraft"), "0") << orderId;
}

// Every other way an editor opens from a list: the new editor is the active window, and
// once it is cancelled the list is back in front and takes clicks.
TEST_F(WorkInFront, EditorsOpenedFromTheListsAreInFront) {
    RecordedInvoice("10002");
    PutDocument("Quotes", "301");
    PutDocument("Orders", "401");
    struct Case {
        const char* what;
        int listCommand;
        int listId;
        const char* id;
        const char* button;
        bool order;  // the editor is the order editor, else the invoice editor
    } const cases[] = {
        {"copy of an invoice", 1301, LInvoiceListWindow::kListId, "10002", "コピー", false},
        {"quote to order", 1302, LQuoteListWindow::kListId, "301", "注文書", true},
        {"quote to invoice", 1302, LQuoteListWindow::kListId, "301", "請求書", false},
        {"order to invoice", 1303, LOrderListWindow::kListId, "401", "請求書", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool editorInFront = false, listBack = false;
        InList(c.listCommand, c.listId, 1, c.id, [&](LWindow* list) {
            bool done = false;
            AnswerModalOver(list, [&](LWindow* editor) {
                LWindow* expected = c.order ? static_cast<LWindow*>(LOrderWindow::Current())
                                            : static_cast<LWindow*>(LInvoiceWindow::Current());
                editorInFront = expected == editor && ComesToFront(editor);
                // A new document with lines asks whether to keep it: "破棄".
                AnswerNextMessageBox(3);
                EXPECT_TRUE(PressControl(editor, kCommandCancel));
                done = true;
            });
            EXPECT_TRUE(PressToolbarItem(list, c.button));
            EXPECT_TRUE(PumpUntil([&] { return done; }, kFlowMs));
            CancelPendingAnswers();
            listBack = ComesToFront(list);
            // The list takes a click: its row clicked again stays the one selected. The
            // click goes to another cell of the row than the one that selected it: when
            // the editor came and went within the double-click time, a click on the same
            // spot would be the second of a double click, which opens the row's editor.
            int row = RowWith(list, c.listId, 1, c.id);
            EXPECT_TRUE(ClickListCell(list, list, c.listId, row, 2));
            EXPECT_EQ(list->GetListViewSelectedCount(c.listId), 1);
            EXPECT_EQ(list->GetListViewSelectedRow(c.listId), row);
        });
        EXPECT_TRUE(editorInFront);
        EXPECT_TRUE(listBack);
    }
}

namespace {
std::vector<std::string> g_urls;
bool RecordUrl(const char* url) {
    g_urls.push_back(url);
    return true;
}
}  // namespace

// The help buttons of the invoice editor, the credit note editor and the apply-credit-note
// dialog each open their topic.
TEST_F(WorkInFront, EditorHelpButtonsOpenTheirTopics) {
    RecordedInvoice("10003");
    OpenURLSetHandler(RecordUrl);
    bool helped = false;
    // The help button pressed in window, then its cancel button.
    std::function<void(LWindow*)> pressHelp = [&](LWindow* window) {
        EXPECT_TRUE(PressControl(window, kCommandHelp));
        EXPECT_TRUE(PumpUntil([&] { return !g_urls.empty(); }, kFlowMs));
        EXPECT_TRUE(PressControl(window, kCommandCancel));
        helped = true;
    };
    struct Case {
        const char* topic;
        std::function<void()> open;  // arms pressHelp for the window and opens it
    } const cases[] = {
        {"invoicemain",
         [&] {
             AnswerModalWhenShown(pressHelp);
             EXPECT_TRUE(PressToolbarItem(dialog.get(), "請求書"));
         }},
        {"creditnote",
         [&] {
             AnswerModalWhenShown(pressHelp);
             EXPECT_TRUE(ChooseMenuBarCommand(Bar(), 1006));
         }},
        {"applycreditnote",
         [&] {
             InList(1301, LInvoiceListWindow::kListId, 1, "10003", [&](LWindow* list) {
                 AnswerModalOver(list, pressHelp);
                 EXPECT_TRUE(PressToolbarItem(list, "貸方票"));
                 EXPECT_TRUE(PumpUntil([&] { return helped; }, kFlowMs));
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        g_urls.clear();
        helped = false;
        c.open();
        // Done once the window has gone: the main window takes the next case's clicks.
        EXPECT_TRUE(PumpUntil([&] { return helped && !LMacWindowManager::CurrentModal(); }, kFlowMs));
        ASSERT_EQ(g_urls.size(), 1u);
        EXPECT_NE(g_urls[0].find("/" + std::string(c.topic) + ".html"), std::string::npos) << g_urls[0];
    }
    OpenURLSetHandler(nullptr);
}

namespace {

// Another program's window that comes up over the main window while its status menu is
// open; the menu's first item is then clicked.
struct LaunchWhileTheMenuIsOpen {
    GtkWidget* other = nullptr;
    bool otherInFront = false;
    bool clicked = false;
    static gboolean Step(gpointer data) {
        auto* self = static_cast<LaunchWhileTheMenuIsOpen*>(data);
        GtkWidget* menu = ShownPopupMenu();
        if (!menu) return G_SOURCE_CONTINUE;
        gtk_widget_show(self->other);
        gtk_window_present(GTK_WINDOW(self->other));
        self->otherInFront =
            PumpUntil([&] { return ActiveWindow() == XidOf(GTK_WINDOW(self->other)); }, kFlowMs);
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        GtkWidget* first = items ? GTK_WIDGET(items->data) : nullptr;
        g_list_free(items);
        self->clicked = first && HoverAndClickWidget(first);
        if (!self->clicked) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

TEST_F(WorkInFront, TheStatusMenusFirstItemBringsTheMainWindowForward) {
    int w = 0, h = 0, x = 0, y = 0;
    dialog->GetClientSizePixels(&w, &h);
    dialog->GetWindowPosPixels(&x, &y);
    float scale = dialog->GetBackingScale();
    LaunchWhileTheMenuIsOpen step;
    // Over the main window's upper half: the status bar stays where the user clicks.
    step.other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(step.other), "another program");
    gtk_window_set_default_size(GTK_WINDOW(step.other), int(w / scale), int(h / scale) / 2);
    gtk_window_move(GTK_WINDOW(step.other), int(x / scale), int(y / scale));
    guint source = g_timeout_add(20, LaunchWhileTheMenuIsOpen::Step, &step);
    // A right click on the status bar opens the menu; its loop runs the step.
    ASSERT_TRUE(RightClickUntilMenu(dialog.get(), 20, int(h / scale) - 6));
    EXPECT_TRUE(PumpUntil([&] { return step.clicked; }, kFlowMs));
    if (!step.clicked) g_source_remove(source);
    EXPECT_TRUE(step.otherInFront) << "the other window never came in front";
    EXPECT_TRUE(ComesToFront(dialog.get())) << "the main window stays behind";
    gtk_widget_destroy(step.other);
}
