// The order and quote editors used as a user would, over the running main window:
// 新規注文書 and 新規見積書 from the main window's commands, a customer typed, a stocked
// line entered through the grid's quick code field, the record button clicked. The
// order is in Orders with the stock lowered, the quote in Quotes with the stock as it
// was; each draft is gone. The preview that follows a plain recording is closed.
// Pictures of both editors at the test's scale.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "../EditorTestSupport.h"
#include "app/desktop/MainDialog.h"
#include "app/editors/LQuoteWindow.h"
#include "app/lists/LCustomerListWindow.h"
#include "app/lists/LOrderListWindow.h"
#include "app/lists/LQuoteListWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/records/DamagedListMark.h"
#include "app/records/StoredDocument.h"
#include "app/outputwindows/LPrintDialog.h"
#include "fakes/CupsTestServer.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LKey.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecordEnumerator.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "tests/app/lists/ListTestSupport.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Upper limit in milliseconds for most of the waits below and for the print job. A wait gives up
// after this long, and the check that follows it then fails.
constexpr int kWaitMs = 10000;

// Finder handed to AnswerWhenShown: null until an order window exists and is visible, so an answer
// does not run on an editor still being built. The quote editor is found through the same
// LOrderWindow::Current(), so one finder serves both commands.
GtkWindow* EditorWindow() {
    LOrderWindow* w = LOrderWindow::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}

// Sets one field of one record, making the record if it is not there yet. Table and record are
// opened anew on each call, so several calls with the same id build up one record field by field,
// as the Tax and PEN records below are built.
void Put(const char* folder, const char* table, const char* id, const char* name, const char* value) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    t.OpenOrCreateRecord(record, id);
    record.SetString(name, value);
    t.WriteRecord(record);
}

// Gives an empty string both for a record that does not exist and for a field that is not set. A
// text comparison then simply fails, but std::stod throws on an empty string, so the stock checks
// need the PEN record to be present.
std::string Get(const char* folder, const char* table, const char* id, const char* name) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    char text[260] = "";
    if (t.OpenRecord(record, id)) record.GetString(name, "", text);
    return text;
}

// Collects the ids of a table's records, empty when it has none. The enumerator binds record to
// each entry in turn and leaves it unbound at the end, which stops the loop. The record is let go
// before the enumerator that filled it is deleted.
std::vector<std::string> Ids(const char* folder, const char* table) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    std::vector<std::string> ids;
    LRecordEnumerator* walk = t.EnumerateRecords(record);
    for (; record.IsBound(); walk->Next(record)) ids.push_back(record.GetId());
    record.Reset();
    walk->DeleteThis();
    return ids;
}

// A started main window over a temporary home, with a company, one tax rate and one stocked item
// on record. Each test builds its own, so records and stock do not carry over from one test to the
// next, but they do carry over between steps inside a test.
struct MainWindow {
    // Declared first so that it is destroyed last: members go in reverse order, and the main
    // window must be gone before the home it keeps its data in.
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> main;
    // Points at the profile's own text, not at a copy, so it is good only while main lives.
    const char* folder = nullptr;

    MainWindow() {
        // Set before the main window is built, because the tests look for Japanese texts such as
        // the 保存 tool and the message 税率が変更されました.
        setenv("LANG", "ja_JP.UTF-8", 1);
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
        Put(shared.GetText(), "Misc", "Company", "Name", "テスト商事");
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        // The update check at start is replaced before MainDialog is made, so starting up runs
        // this stub, which does nothing and answers true. The destructor resets it.
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        // The agent's program is a command that ends at once with success, so nothing real is
        // launched in the background.
        AgentSetProgramSource("/bin/true");
        main = std::make_unique<MainDialog>();
        EXPECT_TRUE(main->StartUp());
        EXPECT_TRUE(main->CreateAndShow());
        main->Show(true);
        PumpUntilIdle();
        // The data folder is known only from the profile of a started main window. That is why the
        // company is written through the shared folder before StartUp and all other records are
        // written here, after it.
        folder = main->GetProfile()->dataFolder;
        Put(folder, "Misc", "Tax", "TaxSystem", "2");
        Put(folder, "Misc", "Tax", "DefaultRate", "1");
        Put(folder, "Misc", "Tax", "TaxName1", "消費税");
        Put(folder, "Misc", "Tax", "TaxRate1", "10");
        Put(folder, "Items", "PEN", "Description", "ボールペン");
        Put(folder, "Items", "PEN", "Value", "150000");
        // Stock is kept for this item, starting at 10. The first test relies on both: one unit
        // ordered leaves 10 - 1 = 9, and a quote for one unit must leave that 9 alone.
        Put(folder, "Items", "PEN", "ManageInventory", "1");
        Put(folder, "Items", "PEN", "Quantity", "10");
        // The record button records at once (the chooser of a first press is the
        // editor tests').
        Put(folder, "Misc", "Order", "FirstTimeUse", "0");
        Put(folder, "Misc", "Quote", "FirstTimeUse", "0");
    }
    // The window is destroyed, freed and its remaining events run while the overrides are still in
    // place. Only then are the seams, the agent program and the resource path put back, so late
    // events do not meet the real ones.
    ~MainWindow() {
        main->Destroy();
        main.reset();
        PumpUntilIdle();
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
        LBundleSetResourcesPathOverride(nullptr);
    }

    // Runs command over the main window; the editor is driven, its picture compared,
    // its record button clicked, and the preview that follows closed.
    void RecordThroughEditor(int command, const char* golden) {
        bool shown = false, previewed = false;
        // The answer is registered before the command is sent, since the editor comes up as a
        // result of OnCommand below. A failed ASSERT inside leaves just this lambda, not the test,
        // so the two flags are checked outside to show how far it came.
        AnswerWhenShown(EditorWindow, [&](GtkWindow*) {
            LOrderWindow* e = LOrderWindow::Current();
            shown = true;
            EXPECT_EQ(e->GetParentWindow(), main.get());
            PumpUntilIdle();
            e->HideToolTip();
            e->SetComboText(kOrderCustomerId, "青葉商店");
            // The quick code field is shown and made the default control, and the focus is waited
            // for before any text goes in. The Return key sent next is meant for the focused
            // field; sent too early it would not enter the line.
            e->grid.ShowControl(kGridQuickCodeId, true);
            e->grid.SetDefaultControl(kGridQuickCodeId);
            ASSERT_TRUE(PumpUntil([&] { return e->grid.HasFocus(kGridQuickCodeId); }, kWaitMs));
            e->grid.SetControlText(kGridQuickCodeId, "PEN");
            EXPECT_TRUE(e->OnUnhandledKey(LKey::FromPacked(kKeyReturn)));
            // The line is in the grid once the count is 1. The steps after it change what the grid
            // shows, so they must not overtake the entry.
            ASSERT_TRUE(PumpUntil([&] { return e->grid.GetItemCount() == 1; }, kWaitMs));
            // From here the editor is brought to one fixed look for the picture: quick code field
            // hidden, no row selected (-1), focus moved to the notes.
            e->grid.ShowControl(kGridQuickCodeId, false);
            e->grid.GetListView(kGridListId)->SelectOnlyRow(-1, false);
            e->SetDefaultControl(kOrderNotesId);
            // A fixed day, so the picture does not follow the calendar.
            e->SetPickerDateText(kOrderDateId, "2026-03-02");
            // A click on a disabled button would do nothing and the preview would never come, so
            // the button is waited for. The pump after it lets the last redraws finish before the
            // picture is taken.
            ASSERT_TRUE(PumpUntil([&] { return e->IsControlEnabled(kCommandOK); }, kWaitMs));
            PumpUntilIdle();
            EXPECT_TRUE(MatchesGolden(e, Scaled(golden, e), 40, 0.01));
            // Registered after the picture and before the click: the preview is modal and appears
            // in consequence of the click, so its answer must already be waiting.
            AnswerModalWhenShown([&](LWindow* preview) {
                previewed = true;
                preview->EndDialog(kCommandCancel);
            });
            ClickControl(e, kCommandOK);
        });
        main->OnCommand(command, 0);
        EXPECT_TRUE(shown);
        // The preview may come up after OnCommand has returned, so the flag is pumped for and not
        // just read.
        EXPECT_TRUE(PumpUntil([&] { return previewed; }, kWaitMs));
        // Drops answers that never ran. The first test calls this method twice on one main window,
        // and a leftover answer from the order could otherwise fire during the quote.
        CancelPendingAnswers();
    }
};

}  // namespace

// The order comes first and the quote second over the same data, so the quote starts from the
// stock the order lowered. A quote that took stock would show as 8.
TEST(OrderQuoteDemonstration, ANewOrderAndANewQuoteRecordedFromTheMainWindow) {
    MainWindow w;
    w.RecordThroughEditor(1005, "OrderEditor");
    std::vector<std::string> orders = Ids(w.folder, "Orders");
    // An ASSERT, because orders[0] is read right after and must exist.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(Get(w.folder, "Orders", orders[0].c_str(), "Customer"), "青葉商店");
    EXPECT_EQ(Get(w.folder, "Orders", orders[0].c_str(), "Item1Code"), "PEN");
    EXPECT_EQ(Get(w.folder, "Orders", orders[0].c_str(), "IsDraft"), "0");
    EXPECT_TRUE(Ids(w.folder, "OrdersDrafts").empty());
    EXPECT_EQ(std::stod(Get(w.folder, "Items", "PEN", "Quantity")), 9.0);
    // No customer was on record before this, and Get gives an empty string for a missing one. The
    // 1 therefore shows that recording the order also wrote a customer under the typed name.
    EXPECT_EQ(Get(w.folder, "Customers", "青葉商店", "UseForShipping"), "1");

    w.RecordThroughEditor(1004, "QuoteEditor");
    std::vector<std::string> quotes = Ids(w.folder, "Quotes");
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(Get(w.folder, "Quotes", quotes[0].c_str(), "Item1Code"), "PEN");
    EXPECT_TRUE(Ids(w.folder, "QuotesDrafts").empty());
    // A quote takes nothing from stock.
    EXPECT_EQ(std::stod(Get(w.folder, "Items", "PEN", "Quantity")), 9.0);
}

namespace {

// The same kind of finder as EditorWindow, for the print dialog.
GtkWindow* PrintDialogShown() {
    LPrintDialog* d = LPrintDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

// The text of a PDF as pdftotext writes it to its standard output, read through a pipe. The path
// stands in single quotes in a shell command, so it must not contain one. Error output is
// discarded: if the tool is absent or the file cannot be read, the result is empty and the
// searches in it fail.
std::string PdfText(const std::string& path) {
    std::string text;
    std::string command = "pdftotext -q '" + path + "' - 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

}  // namespace

TEST(OrderQuoteDemonstration, AQuoteRecordedAndPrintedAndAnImportedOrderOpened) {
    MainWindow w;
    // Set before the editor opens, so the new quote is numbered 300. The test then looks for that
    // id in Quotes and for the same digits in the printed text.
    Put(w.folder, "Misc", "Quote", "Number", "300");
    testfakes::CupsTestServer cups;
    std::string error, printedFile;
    ASSERT_TRUE(cups.Start(&error)) << error;
    ASSERT_TRUE(cups.AddFileQueue("quotes", &printedFile, &error)) << error;
    // A local object of which DocumentOutput is given the address. It must be taken out again with
    // a null pointer, as done after the print checks, before it goes out of scope.
    LCupsPrintBackend backend("quotes");
    backend.SetJobWaitMs(kWaitMs);
    DocumentOutputSetPrintBackend(&backend);

    // 記録して印刷 from the record menu: recorded, then printed on the test's queue.
    bool shown = false, printed = false;
    AnswerWhenShown(EditorWindow, [&](GtkWindow*) {
        LOrderWindow* e = LOrderWindow::Current();
        shown = true;
        PumpUntilIdle();
        e->SetComboText(kOrderCustomerId, "青葉商店");
        e->grid.AddLine("PEN", "ボールペン", "消費税", "1500.00", 2, 0);
        // The line was added by code, not by typing, so the grid is told to announce the change
        // for the editor to take it into account.
        e->grid.SendChangeMessage();
        // Nested inside the editor's answer and registered before the print command, because the
        // dialog comes up while that command is being carried out. The destination is picked by
        // title and has to match the queue name given to the server.
        AnswerWhenShown(PrintDialogShown, [&](GtkWindow*) {
            PumpUntilIdle();
            LPrintDialog* d = LPrintDialog::Current();
            d->SelectPullDownItemByTitle(LPrintDialog::kDestinationId, "quotes");
            d->SendCommandToSelf(kCommandOK);
            printed = true;
        });
        e->OnCommand(kOrderActionCommandBase + kOrderActionPrint, 0);
    });
    // The checks below read the flags, the record and the PDF with no pumping in between. They
    // rely on this call returning only when the editor has been answered, the quote recorded and
    // the print done.
    w.main->OnCommand(1004, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(printed);
    EXPECT_EQ(Get(w.folder, "Quotes", "300", "Customer"), "青葉商店");
    std::string text = PdfText(printedFile);
    EXPECT_NE(text.find("300"), std::string::npos) << text;
    EXPECT_NE(text.find("ボールペン"), std::string::npos) << text;
    DocumentOutputSetPrintBackend(nullptr);

    // orvanta --createorder f.xml handed to the running program opens the order it made.
    std::string xml = w.home.Home() + "/order.xml";
    {
        FILE* file = fopen(xml.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<order><customer>緑商会</customer><type>1</type><items>"
              "<item><itemcode>PEN</itemcode><itemdescription>ボールペン</itemdescription><itemqty>3</itemqty>"
              "<itemunitvalue>15</itemunitvalue></item></items></order>\n",
              file);
        // Closed before the command line is run, so the buffered text is in the file when the
        // program reads it.
        fclose(file);
    }
    std::string opened;
    int lines = 0;
    // The id, line count and customer are taken while the editor is open, because the answer
    // closes it at the end. The outer variables carry them to the checks after the command.
    AnswerWhenShown(EditorWindow, [&](GtkWindow*) {
        LOrderWindow* e = LOrderWindow::Current();
        opened = e->orderId;
        lines = e->grid.GetItemCount();
        char customer[260];
        e->GetComboText(kOrderCustomerId, customer);
        EXPECT_STREQ(customer, "緑商会");
        e->EndDialog(kCommandCancel);
    });
    // Laid out as main would receive it: the program name first, then the option and its file,
    // three entries in all.
    const char* args[] = {"orvanta", "--createorder", xml.c_str()};
    char reply[260] = "";
    // The imported lines name no tax of this business's: the editor asks about the
    // rates, and today's are taken.
    AnswerWhenShown(LCocoaCurrentMessageBox, [](GtkWindow* box) {
        EXPECT_EQ(StringProperty(box, "text"), "税率が変更されました");
        ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 2));
    });
    w.main->RunCommandLineOptions(3, args, reply);
    // The editor opens once the command line has had its answer.
    ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }, 30000));
    // The editor was closed with cancel, yet the order is found: the import had stored it before
    // the editor opened on it.
    EXPECT_EQ(Get(w.folder, "Orders", opened.c_str(), "Customer"), "緑商会");
    EXPECT_EQ(lines, 1);
}

namespace {

// Searches the widget and then its children, depth first, and gives the first tree view met or
// null if there is none. The list returned by gtk_container_get_children belongs to the caller and
// is freed here; the widgets in it do not.
GtkTreeView* TreeIn(GtkWidget* widget) {
    if (GTK_IS_TREE_VIEW(widget)) return GTK_TREE_VIEW(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkTreeView* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = TreeIn(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// Today's date, as the lists open on the current period.
std::string Today() {
    char today[32];
    time_t now = time(nullptr);
    struct tm local {};
    // Local time, as the user's calendar has it. UTC could be a day off near midnight and put the
    // records outside the period the list shows.
    localtime_r(&now, &local);
    strftime(today, sizeof today, "%Y-%m-%d", &local);
    return today;
}

// The list's only row selected as a click would.
void SelectFirstRow(LWindow* list, int listId) {
    // Exactly one row is waited for, so a table holding two records fails here and row 0 cannot be
    // the wrong one. A failed ASSERT returns from this helper only; the caller goes on.
    ASSERT_TRUE(PumpUntil([&] { return list->GetListViewRowCount(listId) == 1; }, kWaitMs));
    GtkTreeView* tree = TreeIn(GTK_WIDGET(GtkWindowOf(list)));
    ASSERT_NE(tree, nullptr);
    // The indices end with -1, so this is the path of row 0. Selecting does not take the path
    // over, so it is freed here.
    GtkTreePath* path = gtk_tree_path_new_from_indices(0, -1);
    gtk_tree_selection_select_path(gtk_tree_view_get_selection(tree), path);
    gtk_tree_path_free(path);
    // Waits until the list itself counts the selection, since callers next send a command that
    // acts on the selected row.
    ASSERT_TRUE(PumpUntil([&] { return list->GetListViewSelectedCount(listId) == 1; }, kWaitMs));
}

}  // namespace

TEST(OrderQuoteDemonstration, TheListsOpenTheEditors) {
    MainWindow w;
    // Dated today: the lists open on the current period.
    std::string todayText = Today();
    const char* today = todayText.c_str();
    // One complete document, used for both the order and the quote. The amounts agree with each
    // other: 1 x 150000 is 150000, 10 percent tax adds 15000, and the total is 165000.
    const char* values[][2] = {{"Customer", "青葉商店"}, {"Date", today}, {"ItemCount", "1"},
                               {"Item1Code", "PEN"},      {"Item1Qty", "1"},      {"Item1UnitValue", "150000"},
                               {"Item1Description", "ボールペン"}, {"Item1TaxName", "消費税"},
                               {"Item1TaxRate", "10.000000/0.000000/0"}, {"IsDraft", "0"}, {"Total", "165000"}};
    for (auto& v : values) {
        Put(w.folder, "Orders", "12", v[0], v[1]);
        Put(w.folder, "Quotes", "34", v[0], v[1]);
    }
    // One round through a list: the command that opens it, its list control, the command that
    // opens an editor from it, and how the id in that editor must begin.
    struct Case {
        int listCommand;
        int listId;
        int editorCommand;
        const char* expectedStart;  // the editor's id: the order itself, a draft for a copy
    } cases[] = {{1303, LOrderListWindow::kListId, LOrderListWindow::kCommandEdit, "12"},
                 {1302, LQuoteListWindow::kListId, LQuoteListWindow::kCommandCopy, "DFT"}};
    for (const Case& c : cases) {
        std::string opened;
        int lines = 0;
        bool listDone = false;
        AnswerModalWhenShown([&](LWindow* list) {
            SelectFirstRow(list, c.listId);
            // The list is modal and stays open while the editor is answered, so this answer is
            // nested in the list's own. It is registered before the command that brings the editor
            // up.
            AnswerWhenShown(EditorWindow, [&](GtkWindow*) {
                LOrderWindow* e = LOrderWindow::Current();
                opened = e->orderId;
                lines = e->grid.GetItemCount();
                e->EndDialog(kCommandCancel);
            });
            list->SendCommandToSelf(c.editorCommand);
            // The editor may appear after the command has returned. Escape must wait for it, or it
            // would close the list too early.
            PumpUntil([&] { return !opened.empty(); }, kWaitMs);
            SendKey(list, GDK_KEY_Escape);
            listDone = true;
        });
        w.main->OnCommand(c.listCommand, 0);
        PumpUntil([&] { return listDone; }, kWaitMs);
        // rfind from position 0 is a starts-with test. Edit must open order 12 itself, while copy
        // must open an id beginning with DFT and not quote 34. If no editor came, opened is empty
        // and the check fails.
        EXPECT_EQ(opened.rfind(c.expectedStart, 0), 0u) << opened;
        EXPECT_EQ(lines, 1) << c.listCommand;
    }

    // The order editor's quote list button picks an open quote and fills from it.
    std::string chosen;
    int filled = 0;
    AnswerWhenShown(EditorWindow, [&](GtkWindow*) {
        LOrderWindow* e = LOrderWindow::Current();
        PumpUntilIdle();
        ASSERT_TRUE(e->IsControlEnabled(kOrderQuoteListId));
        AnswerModalWhenShown([&](LWindow* list) {
            SelectFirstRow(list, LQuoteListWindow::kListId);
            list->SendCommandToSelf(LQuoteListWindow::kCommandPick);
        });
        ClickControl(e, kOrderQuoteListId);
        // The pick closes the list, and the filled line shows that the quote has arrived in the
        // order. The number and count are read after that and before the editor is cancelled.
        PumpUntil([&] { return e->grid.GetItemCount() == 1; }, kWaitMs);
        char text[260];
        e->GetPullDownText(kOrderQuoteId, text);
        chosen = text;
        filled = e->grid.GetItemCount();
        e->EndDialog(kCommandCancel);
    });
    w.main->OnCommand(1005, 0);
    EXPECT_EQ(chosen, "34");
    EXPECT_EQ(filled, 1);

    // Its customer list button picks a customer and fills from it.
    Put(w.folder, "Customers", "青葉商店", "Address", "東京都");
    std::string picked;
    AnswerWhenShown(EditorWindow, [&](GtkWindow*) {
        LOrderWindow* e = LOrderWindow::Current();
        PumpUntilIdle();
        ASSERT_TRUE(e->IsControlEnabled(kOrderCustomerListId));
        AnswerModalWhenShown([&](LWindow* list) {
            SelectFirstRow(list, LCustomerListWindow::kListId);
            list->SendCommandToSelf(LCustomerListWindow::kCommandPick);
        });
        ClickControl(e, kOrderCustomerListId);
        // The condition copies the field into picked each time it is tried, so the text that ends
        // the wait is also the one checked after the editor has closed.
        PumpUntil([&] {
            char text[260];
            e->GetComboText(kOrderCustomerId, text);
            picked = text;
            return !picked.empty();
        }, kWaitMs);
        // GetText may give null when there is no text, hence the fallback to an empty string. The
        // billing text is only required to begin with the stored address; more may follow it.
        LStringLongTemplate<char> bill;
        e->GetControlTextLong(kOrderBillToId, bill);
        EXPECT_EQ(std::string(bill.GetText() ? bill.GetText() : "").rfind("東京都", 0), 0u);
        e->EndDialog(kCommandCancel);
    });
    w.main->OnCommand(1005, 0);
    EXPECT_EQ(picked, "青葉商店");

    // The customer list's new order is made out to the selected customer.
    std::string preset;
    AnswerModalWhenShown([&](LWindow* list) {
        SelectFirstRow(list, LCustomerListWindow::kListId);
        AnswerWhenShown(EditorWindow, [&](GtkWindow*) {
            LOrderWindow* e = LOrderWindow::Current();
            char text[260];
            e->GetComboText(kOrderCustomerId, text);
            preset = text;
            e->EndDialog(kCommandCancel);
        });
        list->SendCommandToSelf(LCustomerListWindow::kCommandNewOrder);
        PumpUntil([&] { return !preset.empty(); }, kWaitMs);
        SendKey(list, GDK_KEY_Escape);
    });
    w.main->OnCommand(1304, 0);
    EXPECT_EQ(preset, "青葉商店");
}

namespace {

// Unlike the plain message box lookup, this also needs the box to be visible and mapped, so the
// Return key goes to a box that can take it. Used negated, it tells that the box is gone.
GtkWindow* ShownMessageBox() {
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && gtk_widget_is_drawable(GTK_WIDGET(box)) ? box : nullptr;
}

}  // namespace

// A damaged order (a count far beyond its rows, a quantity that is no number), listed
// by the order list like any other with its amount marked; a double click on it, its
// preview and its PDF tell the user instead of opening the editor, the preview or the
// save panel, and nothing is written back.
TEST(OrderQuoteDemonstration, ADamagedOrderIsListedAndOpensNoEditor) {
    MainWindow w;
    std::string todayText = Today();
    const char* today = todayText.c_str();
    // Written as raw bytes, name=value pairs joined by &, so the damage reaches the disk exactly
    // as given and can be compared at the end. ItemCount is the largest signed 32-bit number,
    // while fields for just one item follow.
    std::string bytes = std::string("Customer=Q&Date=") + today +
                        "&Total=100&IsDraft=0&ItemCount=2147483647&Item1Qty=nan&Item1UnitValue=100";
    // No order has been recorded in this test, so the folder is made here before the file is
    // written into it.
    std::filesystem::create_directories(std::string(w.folder) + "/Orders");
    std::string path = std::string(w.folder) + "/Orders/66.dat";
    ASSERT_TRUE(testsupport::WriteFile(path, bytes));

    std::string told;
    bool editorSeen = false, listDone = false;
    AnswerModalWhenShown([&](LWindow* list) {
        ASSERT_TRUE(PumpUntil([&] { return list->GetListViewRowCount(LOrderListWindow::kListId) == 1; }, kWaitMs));
        // Its amount cell (the last) carries the damaged mark in place of a total.
        char amount[260];
        list->GetListViewItemText(LOrderListWindow::kListId, 0, 6, amount);
        EXPECT_EQ(std::string(amount).rfind(kDamagedListMark, 0), 0u) << amount;
        AnswerWhenShown(ShownMessageBox, [&](GtkWindow* box) {
            // The two texts of the box are joined, so the later search finds the message whichever
            // of them holds it. Whether an editor is visible is noted while the box is still up.
            told = StringProperty(box, "text") + StringProperty(box, "secondary-text");
            editorSeen = EditorWindow() != nullptr;
            SendKeyTo(box, GDK_KEY_Return);
        });
        int x = 0, y = 0;
        ASSERT_TRUE(listtest::PointerOnRow(list, LOrderListWindow::kListId, 0, &x, &y));
        ClickAt(list, x, y, 1, 2);
        // Waits for the text to be taken and for the box to disappear. Without the second part,
        // the next answer could catch this old box and not the one its own tool brings up.
        PumpUntil([&] { return !told.empty() && !ShownMessageBox(); }, kWaitMs);
        // Its preview and its PDF are refused the same way: no preview, no save panel.
        for (const char* tool : {"プレビュー", "保存"}) {
            std::string refused;
            AnswerWhenShown(ShownMessageBox, [&](GtkWindow* box) {
                refused = StringProperty(box, "text") + StringProperty(box, "secondary-text");
                EXPECT_EQ(LCocoaCurrentFileChooser(), nullptr) << tool;
                SendKeyTo(box, GDK_KEY_Return);
            });
            EXPECT_TRUE(PressToolbarItem(list, tool)) << tool;
            PumpUntil([&] { return !refused.empty() && !ShownMessageBox(); }, kWaitMs);
            EXPECT_NE(refused.find(kDocumentDamagedMessage), std::string::npos) << tool << ": " << refused;
            // Passes when no window is modal or when the modal one is the list itself. A preview
            // opened on top of the list would be the current modal window and fail here.
            EXPECT_EQ(LMacWindowManager::CurrentModal() ? LMacWindowManager::CurrentModal()->GetLWindow() : list, list)
                << tool;
        }
        SendKey(list, GDK_KEY_Escape);
        listDone = true;
    });
    w.main->OnCommand(1303, 0);
    PumpUntil([&] { return listDone; }, kWaitMs);
    EXPECT_NE(told.find(kDocumentDamagedMessage), std::string::npos) << told;
    EXPECT_FALSE(editorSeen);
    EXPECT_EQ(LOrderWindow::Current(), nullptr);
    // Byte for byte, so even a rewrite that repaired or reordered the fields would be noticed.
    EXPECT_EQ(testsupport::ReadFile(path), bytes);
}
