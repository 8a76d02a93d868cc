// The reports from the running main window: the report commands and menu, the option
// dialogs, and the report view with its PDF and CSV outputs.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <fstream>
#include <sstream>

#include "app/lists/LItemListWindow.h"
#include "app/outputwindows/LAutoStatementDialog.h"
#include "app/outputwindows/LCreateStatementsTask.h"
#include "app/outputwindows/ReportOutputs.h"
#include "app/reports/ReportKinds.h"
#include "app/reportwindows/LReportOptionDialogs.h"
#include "app/reportwindows/LReportViewWindow.h"
#include "app/reportwindows/ReportCommands.h"
#include "app/reportwindows/StatementCommands.h"
#include "app/output/DocumentEmailText.h"
#include "customeroutputs/CustomerOutputsFixture.h"
#include "support/window/UserInputMore.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

using namespace customeroutputs;

// The window tests arm their answers to dialogs, report windows and message boxes first and issue
// the command after, because the answer must run while the window shows. Values are gathered
// inside the answers and for the most part checked once the command has ended. g_now is the time
// the report commands see through FixedNow, so expected periods do not depend on the day of the
// run; it stands at file scope because FixedNow is a plain function that can carry no state, and a
// test may move it between dialogs.
time_t g_now = 0;
time_t FixedNow() { return g_now; }

// Null until the current dialog is also visible, so that an armed answer does not start on a
// dialog that exists but is not yet shown. The tests also use it the other way round, to wait
// until the dialog has gone.
GtkWindow* OptionsShown() {
    LReportOptionsDialog* d = LReportOptionsDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}
GtkWindow* ViewShown() {
    LReportViewWindow* w = LReportViewWindow::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}

// Opened in binary so that the byte-order mark and the CRLF line ends arrive as they are on disk.
// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GTK returns null for a window without a title, and a std::string must not be built from null.
std::string Title(LWindow* w) {
    const char* t = gtk_window_get_title(GtkWindowOf(w));
    return t ? t : "";
}

// Collects each message box's text and answers it with the button of response (a
// notice with OK alone, with its OK).
struct Boxes {
    // One entry per box in the order shown, as "text|secondary-text"; tests compare whole entries
    // or use the count to tell which boxes came before an event.
    std::vector<std::string> texts;
    // The tests that meet the mail settings question leave this at 1 for "開く" or set it to 2 for
    // "キャンセル".
    int response = 1;
    // An armed answer serves one box, so the callback arms the next one after it has pressed the
    // button. It holds this, so the object has to outlive any box the command can still show.
    void Arm() {
        AnswerWhenShown(LCocoaCurrentMessageBox, [this](GtkWindow* box) {
            texts.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
            // A box without the wanted button falls back to response 1: with response 2, a notice
            // that has OK alone is still closed and cannot hold up the run.
            bool offered = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response) != nullptr;
            EXPECT_TRUE(PressResponse(box, offered ? response : 1));
            Arm();
        });
    }
};

// The height of a label's line of text as it is set, in logical pixels; 0 when the
// control shows no label.
int SetTextHeight(LWindow* window, int id) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), id);
    GtkWidget* label = view ? view->Widget() : nullptr;
    // The control's widget may be the label itself or a container with the label as its child; one
    // level of container is looked through.
    if (label && GTK_IS_BIN(label)) label = gtk_bin_get_child(GTK_BIN(label));
    if (!label || !GTK_IS_LABEL(label)) return 0;
    PangoRectangle ink, logical;
    // The logical rectangle is the one returned because it follows the font; the ink rectangle
    // follows the glyphs, so two different texts could not be compared by it.
    pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), &ink, &logical);
    return logical.height;
}

struct ReportWindows : CustomerOutputsFixture {
    std::string csvAnswer;
    void SetUp() override {
        CustomerOutputsFixture::SetUp();
        // Local noon on 25 November 2026. Tests that need another day assign g_now again before
        // they open the dialog concerned.
        g_now = LocalSeconds(2026, 11, 25, 12);
        ReportCommandsSetClock(FixedNow);
        // The dialogs remember choices from one run to the next, so a period chosen in an earlier
        // test would otherwise be what this test's dialog opens on.
        ReportDialogsForget();
        // Stands in for the file chooser. path4096 comes in holding the proposed name and goes out
        // holding the full path, for example "テスト商事 取引先.csv" becomes the save folder, a slash and
        // that name; returning true reports a chosen file.
        GetPreviewSeams().chooseCsvPath = [](LWindow*, const char*, char* path4096, char* folder260) {
            // Copied first because snprintf may not read from the buffer it is writing to.
            std::string name = path4096;
            snprintf(path4096, 4096, "%s/%s", TheAnswers().saveFolder.c_str(), name.c_str());
            snprintf(folder260, 260, "%s", TheAnswers().saveFolder.c_str());
            return true;
        };
    }
    void TearDown() override {
        // The clock is a setting of the report commands and not of this object, so it has to be
        // taken out here or FixedNow would stay installed for tests that follow.
        ReportCommandsSetClock(nullptr);
        CustomerOutputsFixture::TearDown();
    }
    // Two customers, of whom 山田商店 alone has an invoice, 10001. Tests count on this: two rows in
    // the customer list, 山田商店 in the first report row and 10001 in the PDF text. Each test calls
    // it after OpenMain.
    void Fixture() {
        PutCustomer("山田商店", {{"Address", "大阪市北区1-2"}, {"Balance", "2200"}});
        PutCustomer("青木", {{"Address", "東京都港区"}});
        WriteMainInvoice("10001", "山田商店");
    }
    // Chooses the menu bar's command with the pointer; the run's dialogs and windows
    // are answered by what the test armed before.
    void Activate(int command) {
        // A failed ASSERT here returns from Activate and not from the test, so the caller still
        // runs on to its own waits and checks.
        ASSERT_TRUE(ChooseMenuCommand(reinterpret_cast<GtkWidget*>(main->GetMenuBar().GetMenu()), command));
        PumpUntilIdle();
    }
};

}  // namespace

// Command 1202 shows the option dialog and, once that is accepted, the report view, so both
// answers are armed before Activate. The second one does the whole visit to the window: it reads
// the contents, compares the picture, saves with Ctrl+S and closes with Escape.
TEST_F(ReportWindows, InvoicesReportFromTheMenuBarShowsRowsAndSavesALandscapePdf) {
    ASSERT_TRUE(OpenMain());
    Fixture();
    std::string dialogTitle;
    int sortSelection = -1;
    bool descending = false, allTicked = false;
    int customerRows = 0;
    AnswerWhenShown(OptionsShown, [&](GtkWindow*) {
        // The dialog's opening state is read before OK is pressed, since the controls are gone
        // afterwards; nothing is changed, so the values are the defaults.
        PumpUntilIdle();
        LReportOptionsDialog* d = LReportOptionsDialog::Current();
        dialogTitle = Title(d);
        const ReportDialogIds& ids = d->Ids();
        sortSelection = d->GetPullDownSelection(ids.sortChoice);
        descending = d->GetCheck(ids.descending);
        allTicked = d->GetCheck(ids.checkAll);
        customerRows = d->GetListViewRowCount(ids.customers);
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
    std::string windowTitle, firstRow, dateLine;
    int rows = 0, selectedOnOpen = -1, titleHeight = 0, dateLineHeight = 0;
    bool golden = false;
    AnswerWhenShown(ViewShown, [&](GtkWindow*) {
        LReportViewWindow* w = LReportViewWindow::Current();
        // The window can be visible before its list is filled. The wait ends after kWaitMs at the
        // latest, so a report without rows still reaches the Escape below and fails in the checks
        // instead of leaving the window open.
        PumpUntil([&] { return w->GetListViewRowCount(LReportViewWindow::kListId) > 0; }, kWaitMs);
        PumpUntilIdle();
        windowTitle = Title(w);
        rows = w->GetListViewRowCount(LReportViewWindow::kListId);
        selectedOnOpen = w->GetListViewSelectedCount(LReportViewWindow::kListId);
        char cell[260];
        firstRow = w->GetListViewItemText(LReportViewWindow::kListId, 0, 2, cell);
        char line[260] = "";
        w->GetControlText(LReportViewWindow::kDateLineId, line);
        dateLine = line;
        titleHeight = SetTextHeight(w, LReportViewWindow::kTitleId);
        dateLineHeight = SetTextHeight(w, LReportViewWindow::kDateLineId);
        // Pictures taken at different scale factors do not match pixel for pixel, so a scale above
        // 1 is compared with its own golden picture.
        int scale = gdk_window_get_scale_factor(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(w))));
        golden = MatchesGolden(w, scale > 1 ? "report_view_invoices_x2" : "report_view_invoices", 24, 0.01);
        SendKey(w, GDK_KEY_s, GDK_CONTROL_MASK);
        // The window stays open until a file appears in the output folder. Any name counts, which
        // works because the folder is empty before the save; the check for exactly one name comes
        // later.
        PumpUntil([&] { return !FolderNames(out.Path()).empty(); }, kWaitMs);
        SendKey(w, GDK_KEY_Escape);
    });
    Activate(1202);
    // The answers write to this function's locals by reference, so both windows must be gone
    // before the values are read.
    EXPECT_TRUE(PumpUntil([] { return LReportViewWindow::Current() == nullptr && !OptionsShown(); }, kWaitMs));

    EXPECT_EQ(dialogTitle, "報告書用を作成する取引先と期間を選択");
    EXPECT_EQ(sortSelection, 7);  // "金額"
    EXPECT_TRUE(descending);
    EXPECT_TRUE(allTicked);
    EXPECT_EQ(customerRows, 2);
    EXPECT_EQ(windowTitle, "報告書: 請求書");
    EXPECT_GT(rows, 0);
    EXPECT_EQ(firstRow, "山田商店");
    EXPECT_EQ(selectedOnOpen, 0) << "no row is selected when the report opens";
    EXPECT_NE(dateLine.find("期間"), std::string::npos) << dateLine;
    EXPECT_GT(dateLineHeight, 0);
    // The two heights are compared with each other and not with fixed pixel numbers, which would
    // change with font and scale.
    EXPECT_GT(titleHeight, dateLineHeight) << "the title is set larger than the date line at every scale";
    EXPECT_TRUE(golden);

    std::vector<std::string> names = FolderNames(out.Path());
    // An ASSERT, because the next line reads names[0].
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "テスト商事 請求書.pdf");
    std::string pdf = out.Sub(names[0]);
    std::string info = Shell("pdfinfo '" + pdf + "'");
    // pdfinfo prints width before height, so upright A4 would read 595 x 842.
    EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << info;  // A4 turned
    std::string text = PdfText(pdf);
    EXPECT_NE(text.find("請求書"), std::string::npos);
    EXPECT_NE(text.find("合計"), std::string::npos) << text;
    EXPECT_NE(text.find("10001"), std::string::npos) << text;
    char folder[260] = "";
    // Saving stores the folder used; the line after looks for the window's stored width, where the
    // default of 0 makes a missing setting fail.
    LUserSettingsGetString("Settings", "SavePDFFolder", "", folder);
    EXPECT_EQ(std::string(folder), out.Path());
    EXPECT_GT(LUserSettingsGetInt64("ReportView", "Width", 0), 0);
}

// The other two wide reports (customers, aged receivables) save from their windows as
// A4 turned, their title and date line in the text.
TEST_F(ReportWindows, TheOtherWideReportsSaveLandscapePdfs) {
    ASSERT_TRUE(OpenMain());
    Fixture();
    // Both commands run in one test and write to the same folder, so the second pass starts with
    // the first one's PDF already there.
    for (int command : {1209, 1213}) {
        SCOPED_TRACE(command);
        AnswerWhenShown(OptionsShown, [&](GtkWindow*) {
            PumpUntilIdle();
            LReportOptionsDialog* d = LReportOptionsDialog::Current();
            // Aged receivables opens with no customer ticked.
            if (!d->GetCheck(d->Ids().checkAll)) ClickControl(d, d->Ids().checkAll);
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        std::string title, dateLine;
        // Names present before this pass. They serve twice: their number tells the wait below when
        // a new file has arrived, and the names themselves tell which file is new.
        std::vector<std::string> earlier = FolderNames(out.Path());
        size_t before = earlier.size();
        AnswerWhenShown(ViewShown, [&](GtkWindow*) {
            LReportViewWindow* w = LReportViewWindow::Current();
            PumpUntil([&] { return w->GetListViewRowCount(LReportViewWindow::kListId) > 0; }, kWaitMs);
            title = Title(w);
            char line[260] = "";
            w->GetControlText(LReportViewWindow::kDateLineId, line);
            dateLine = line;
            SendKey(w, GDK_KEY_s, GDK_CONTROL_MASK);
            // On the first pass this waits for one file, on the second for two; a check for a
            // folder that is not empty would succeed at once on the second pass.
            PumpUntil([&] { return FolderNames(out.Path()).size() > before; }, kWaitMs);
            SendKey(w, GDK_KEY_Escape);
        });
        Activate(command);
        EXPECT_TRUE(PumpUntil([] { return LReportViewWindow::Current() == nullptr && !OptionsShown(); }, kWaitMs));
        std::vector<std::string> names = FolderNames(out.Path());
        // Exactly one new file, so the search below cannot settle on a wrong one of several.
        ASSERT_EQ(names.size(), before + 1);
        std::string pdf;
        for (const std::string& name : names)
            if (std::find(earlier.begin(), earlier.end(), name) == earlier.end()) pdf = out.Sub(name);
        ASSERT_FALSE(pdf.empty());
        std::string info = Shell("pdfinfo '" + pdf + "'");
        EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << info;
        std::string text = PdfText(pdf);
        // rfind with position 0 tests for a leading match. It is an ASSERT because the next line
        // cuts the prefix off by its byte length: "報告書: 請求書" would leave "請求書" to look for in the
        // PDF.
        ASSERT_EQ(title.rfind("報告書: ", 0), 0u) << title;
        EXPECT_NE(text.find(title.substr(strlen("報告書: "))), std::string::npos) << text;
        EXPECT_FALSE(dateLine.empty());
        EXPECT_NE(text.find(dateLine), std::string::npos) << dateLine << "\n" << text;
        // The customer list has no totals; aged receivables totals its columns.
        if (command == 1213) {
            EXPECT_NE(text.find("合計"), std::string::npos) << text;
        }
    }
}

// The tax report's basis as chosen in its dialog: accrual (0) and cash (1) give their own
// reports in the window.
TEST_F(ReportWindows, TheTaxDialogsBasisChoosesTheReport) {
    ASSERT_TRUE(OpenMain());
    Fixture();
    {
        // The payment settles invoice 10001 in full with 2200 and is dated three days before the
        // fixture's clock, so that there is a payment for the cash basis to report.
        LRecordTable payments;
        payments.OpenFolder(main->GetProfile()->dataFolder, "Payments");
        LRecord payment;
        payments.OpenOrCreateRecord(payment, "PAY1");
        // The first element is written as std::pair to fix the element type; the braces after it
        // could not be deduced on their own. The value of InvoiceAmounts includes its own
        // quotation marks.
        for (auto [key, value] : {std::pair{"Date", "2026-11-22"}, {"Customer", "山田商店"}, {"Amount", "2200"},
                                  {"InvoiceNumber", "10001"}, {"InvoiceAmounts", "\"2200\""}})
            payment.SetString(key, value);
        ASSERT_TRUE(payments.WriteRecord(payment));
    }
    Boxes boxes;  // a report without rows would say so instead of opening
    boxes.Arm();
    std::vector<std::string> titles;
    for (int basis : {0, 1}) {
        // basis is captured by value, and an answer is used up by one dialog, so each pass arms
        // its own pair.
        AnswerWhenShown(OptionsShown, [basis](GtkWindow*) {
            PumpUntilIdle();
            LReportOptionsDialog* d = LReportOptionsDialog::Current();
            d->SelectPullDownItem(d->Ids().basis, basis);
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        AnswerWhenShown(ViewShown, [&](GtkWindow*) {
            LReportViewWindow* w = LReportViewWindow::Current();
            PumpUntilIdle();
            titles.push_back(Title(w));
            SendKey(w, GDK_KEY_Escape);
        });
        Activate(1214);
        EXPECT_TRUE(PumpUntil([] { return LReportViewWindow::Current() == nullptr && !OptionsShown(); }, kWaitMs));
    }
    // The message after << is evaluated when the check fails and not otherwise, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NE(titles[0].find("報告書- 見越計上"), std::string::npos) << titles[0];
    EXPECT_NE(titles[1].find("報告書- 現金"), std::string::npos) << titles[1];
}

// Written by the replacement for openOptionsPage, whose lambda captures nothing and so needs a
// variable at file scope. -1 means that the page has not been asked for.
int g_optionsPage = -1;

// A report mailed while the mail server cannot be reached offers the mail settings;
// "開く" opens the Options dialog on its e-mail page.
TEST_F(ReportWindows, AFailedReportMailOffersTheMailSettings) {
    ASSERT_TRUE(OpenMain());
    Fixture();
    // The sink runs although no mail should reach it, so that the Delivered count of 0 at the end
    // means something.
    StartSink();
    // Port 1 on the loopback address, where no mail server is expected to listen, so the
    // connection fails without leaving the machine.
    LSettingsSetString(kSettingsCurrentUser, "Email", "MailSMTPHost", "127.0.0.1:1");
    TheAnswers().address = "boss@company.test";
    // The seams are shared by the tests, so the former function is kept and put back once the
    // window has closed.
    auto saved = GetPreviewSeams().openOptionsPage;
    g_optionsPage = -1;
    GetPreviewSeams().openOptionsPage = [](LWindow*, LProfile*, int page) { g_optionsPage = page; };
    AnswerWhenShown(OptionsShown, [](GtkWindow*) {
        PumpUntilIdle();
        EXPECT_TRUE(PressControl(LReportOptionsDialog::Current(), kCommandOK));
    });
    Boxes boxes;  // "開く"
    boxes.Arm();
    AnswerWhenShown(ViewShown, [&](GtkWindow*) {
        LReportViewWindow* w = LReportViewWindow::Current();
        PumpUntil([&] { return w->GetListViewRowCount(LReportViewWindow::kListId) > 0; }, kWaitMs);
        SendKey(w, GDK_KEY_e, GDK_CONTROL_MASK);
        // The failure and the question are answered by boxes while this pumps; the report window
        // is closed after the answer has led to the Options page.
        PumpUntil([&] { return g_optionsPage >= 0; }, kWaitMs);
        SendKey(w, GDK_KEY_Escape);
    });
    Activate(1202);
    EXPECT_TRUE(PumpUntil([] { return LReportViewWindow::Current() == nullptr; }, kWaitMs));
    GetPreviewSeams().openOptionsPage = saved;
    EXPECT_EQ(g_optionsPage, 21);
    EXPECT_EQ(Delivered(), 0);
    EXPECT_NE(std::find(boxes.texts.begin(), boxes.texts.end(),
                        "電子メールの送信に失敗しました|メール設定ダイアログを開きますか？"),
              boxes.texts.end())
        << testing::PrintToString(boxes.texts);
}

// The item list's report button (4024) runs the inventory report over the list.
TEST_F(ReportWindows, TheItemListsReportButtonRunsTheInventoryReport) {
    ASSERT_TRUE(OpenMain());
    // One item with inventory turned on and a quantity of 5, which gives the item list its single
    // row and the report something to show.
    LRecordTable items;
    items.OpenFolder(main->GetProfile()->dataFolder, "Items");
    items.UpdateRecordWith("PEN", [](LRecord& r) {
        r.SetString("Description", "ボールペン");
        r.SetString("Quantity", "5");
        r.SetBool("ManageInventory", true);
        return true;
    });
    std::string sortTitle, viewTitle;
    bool descending = false, reportEnabled = false;
    int rows = 0;
    AnswerWhenShown(OptionsShown, [&](GtkWindow*) {
        PumpUntilIdle();
        LReportOptionsDialog* d = LReportOptionsDialog::Current();
        char title[260] = "";
        // The text is read here and not the index as in the invoices test, so the check holds on
        // the name of the sort column.
        d->GetPullDownText(d->Ids().sortChoice, title);
        sortTitle = title;
        descending = d->GetCheck(d->Ids().descending);
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
    AnswerWhenShown(ViewShown, [&](GtkWindow*) {
        LReportViewWindow* w = LReportViewWindow::Current();
        PumpUntil([&] { return w->GetListViewRowCount(LReportViewWindow::kListId) > 0; }, kWaitMs);
        viewTitle = Title(w);
        rows = w->GetListViewRowCount(LReportViewWindow::kListId);
        w->SendCommandToSelf(kCommandCancel);
    });
    // Armed last but shown first: 1306 opens the item list, and its report command then brings up
    // the option dialog and the report view, whose answers are already waiting.
    AnswerModalWhenShown([&](LWindow* shown) {
        auto* list = static_cast<LItemListWindow*>(shown);
        // The button's state is read after the item's row has arrived, since the list may show
        // before it is filled.
        PumpUntil([&] { return list->GetListViewRowCount(LItemListWindow::kListId) == 1; }, kWaitMs);
        reportEnabled = list->IsItemEnabled(LItemListWindow::kCommandReport);
        list->SendCommandToSelf(LItemListWindow::kCommandReport);
        PumpUntilIdle();
        // The list is modal, so it has to be cancelled here for the menu command in Activate to
        // end.
        list->SendCommandToSelf(kCommandCancel);
    });
    Activate(1306);
    PumpUntilIdle();
    EXPECT_TRUE(reportEnabled);
    EXPECT_EQ(sortTitle, "数量");
    EXPECT_TRUE(descending);
    EXPECT_EQ(viewTitle, "報告書: 在庫");
    EXPECT_GE(rows, 1);
}

// With customers but no invoices, 1212 and 1213 give their message straight away, while 1202 shows
// its dialog first and finds out afterwards. Boxes and dialogs are both answered repeatedly, so
// the order of the two can be recorded.
TEST_F(ReportWindows, CommandsWithoutInvoicesAndTheReportMenu) {
    ASSERT_TRUE(OpenMain());
    PutCustomer("青木", {{"Address", "東京都港区"}});
    Boxes boxes;
    boxes.Arm();
    // Each dialog shown notes how many messages came before it, then is accepted.
    std::vector<size_t> dialogsAfter;
    // A std::function because the lambda has to call itself by name to arm the next dialog. It is
    // captured by reference and so has to live as long as a dialog may appear.
    std::function<void()> armDialog = [&] {
        AnswerWhenShown(OptionsShown, [&](GtkWindow*) {
            PumpUntilIdle();
            dialogsAfter.push_back(boxes.texts.size());
            EXPECT_TRUE(PressControl(LReportOptionsDialog::Current(), kCommandOK));
            armDialog();
        });
    };
    armDialog();
    for (int command : {1212, 1213}) {
        Activate(command);
        PumpUntilIdle();
    }
    // No dialog was opened for the first two commands; their two messages are the whole result.
    EXPECT_TRUE(dialogsAfter.empty());
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "報告書|この報告書に関する情報はありません。");
    // The invoices report asks first and finds no rows after.
    Activate(1202);
    ASSERT_TRUE(PumpUntil([&] { return boxes.texts.size() == 3; }, kWaitMs));
    // One dialog, shown when two messages had already been given. The third message therefore came
    // after it.
    EXPECT_EQ(dialogsAfter, std::vector<size_t>{2});

    std::vector<std::string> titles;
    ChooseFromMenuOf(main.get(), 103, "", "", &titles);
    std::vector<std::string> expected;
    // The expected titles are built from the command table, which checks order and wording against
    // the menu. The fixed count and the fixed title at index 7 below catch a change in the table
    // itself.
    for (int command : kReportMenuCommands) expected.push_back(ReportKindOfCommand(command)->menuText);
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(titles.size(), 13u);
    EXPECT_EQ(titles[7], "取引先別品目");
}

namespace {

// Runs opener over the main window; answer drives the dialog and ends it.
template <typename Open>
bool RunDialog(Open open, std::function<void(LReportOptionsDialog*)> answer) {
    // answer is copied into the callback, while whatever it captures by reference belongs to the
    // calling test, which is still running because open returns after the dialog has ended.
    AnswerWhenShown(OptionsShown, [answer](GtkWindow*) {
        PumpUntilIdle();
        answer(LReportOptionsDialog::Current());
    });
    bool result = open();
    // If no dialog appeared, its answer would still be waiting and would run on the next dialog,
    // so whatever is left is dropped.
    CancelPendingAnswers();
    return result;
}

// struct tm counts years from 1900 and months from 0, so December 2026 is tm_year 126 and tm_mon
// 11.
int64_t Local(int y, int m, int d, int h, int min, int s) {
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = min;
    t.tm_sec = s;
    // Leaves it to mktime to find out whether daylight saving time applies on that day; a fixed 0
    // would be an hour out where it does.
    t.tm_isdst = -1;
    return mktime(&t);
}

// Selecting the item from code is followed by the command that goes with the choice, so that the
// dialog acts on it as on a user's choice and sets its dates.
void Choose(LReportOptionsDialog* d, int choice) {
    d->SelectPullDownItem(d->Ids().periodChoice, choice);
    d->SendCommandToSelf(LReportOptionsDialog::kCommandPeriodChoice);
}

}  // namespace

TEST_F(ReportWindows, PeriodDialogsComputeCheckAndRemember) {
    ASSERT_TRUE(OpenMain());
    const char* const* sort = ReportKindOfCommand(1206)->sortChoices;
    LWindow* parent = main.get();
    // The last day of a long month in the first month of the year: last month has to cross into
    // December 2026, and last year has to be the whole of 2026.
    g_now = LocalSeconds(2027, 1, 31, 12);
    // Both ends belong to the period, so the last second of the last day is expected. The order
    // counts: choice 0 comes after last year, and getting January 2027 shows that it sets dates of
    // its own here.
    struct Case {
        int choice;
        int64_t start, end;
    } cases[] = {
        {3, Local(2026, 12, 1, 0, 0, 0), Local(2026, 12, 31, 23, 59, 59)},  // 先月 on 31 January
        {1, Local(2027, 1, 31, 0, 0, 0), Local(2027, 1, 31, 23, 59, 59)},   // 今日
        {5, Local(2026, 1, 1, 0, 0, 0), Local(2026, 12, 31, 23, 59, 59)},   // 去年
        {0, Local(2027, 1, 1, 0, 0, 0), Local(2027, 1, 31, 23, 59, 59)},    // 期間を選択 → this month here
    };
    ReportPeriod period;
    int column = 2;
    bool ascending = false;
    std::vector<std::pair<int64_t, int64_t>> seen;
    int bubble = 0;
    bool accepted = RunDialog(
        [&] { return ShowReportPeriodDialog(parent, business, &period, sort, &column, &ascending); },
        [&](LReportOptionsDialog* d) {
            const ReportDialogIds& ids = d->Ids();
            for (const Case& c : cases) {
                Choose(d, c.choice);
                seen.push_back({d->GetDateTime(ids.start), d->GetDateTime(ids.end)});
            }
            // An end before the start is refused at the end picker.
            d->SetDateTime(ids.end, Local(2026, 12, 31, 12, 0, 0));
            // Pressing succeeds although the dialog refuses the input and stays open; the control
            // its bubble points at tells the refusal.
            EXPECT_TRUE(PressControl(d, kCommandOK));
            bubble = d->GetBubbleTipControl();
            // One day is a whole day.
            Choose(d, 1);
            d->SelectPullDownItem(ids.sortChoice, 0);
            d->SetCheck(ids.ascending, 1);
            d->SetCheck(ids.descending, 0);
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
    // The dialog's values are worth checking if it was accepted; without it seen could be short
    // and the loop below would read past its end.
    ASSERT_TRUE(accepted);
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(seen[i].first, cases[i].start) << "case " << i;
        EXPECT_EQ(seen[i].second, cases[i].end) << "case " << i;
    }
    EXPECT_EQ(bubble, 106);
    EXPECT_EQ(period.start, Local(2027, 1, 31, 0, 0, 0));
    EXPECT_EQ(period.end, Local(2027, 1, 31, 23, 59, 59));
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(ascending);

    // The next run opens on the remembered choice; Cancel copies nothing back.
    int choiceShown = -1;
    int64_t startShown = 0;
    // Set to values that differ from what the dialog would give back, so that a copy made on
    // Cancel would show.
    column = 2;
    ascending = false;
    EXPECT_FALSE(RunDialog(
        [&] { return ShowReportPeriodDialog(parent, business, &period, sort, &column, &ascending); },
        [&](LReportOptionsDialog* d) {
            choiceShown = d->GetPullDownSelection(d->Ids().periodChoice);
            startShown = d->GetDateTime(d->Ids().start);
            d->SelectPullDownItem(d->Ids().sortChoice, 1);
            EXPECT_TRUE(PressControl(d, kCommandCancel));
        }));
    EXPECT_EQ(choiceShown, 1);
    EXPECT_EQ(startShown, Local(2027, 1, 31, 0, 0, 0));
    EXPECT_EQ(column, 2);
    EXPECT_FALSE(ascending);

    // In December this month ends on the 31st; "期間を選択" leaves the dates of the
    // customer-and-period dialog as they are.
    g_now = LocalSeconds(2026, 12, 10, 12);
    int64_t decemberEnd = 0, keptStart = 0;
    RunDialog(
        [&] {
            // The list may end with the opener, since the run is cancelled and its contents are
            // not looked at.
            LStringListTemplate<char> customers;
            return ShowReportCustomerPeriodDialog(parent, business, &period, sort, &column, &ascending, &customers);
        },
        [&](LReportOptionsDialog* d) {
            decemberEnd = d->GetDateTime(d->Ids().end);
            // 3 December is a date that none of the period choices tried here produces, so finding
            // it again after choice 0 means it was left alone.
            d->SetDateTime(d->Ids().start, Local(2026, 12, 3, 0, 0, 0));
            Choose(d, 0);
            keptStart = d->GetDateTime(d->Ids().start);
            EXPECT_TRUE(PressControl(d, kCommandCancel));
        });
    EXPECT_EQ(decemberEnd, Local(2026, 12, 31, 23, 59, 59));
    EXPECT_EQ(keptStart, Local(2026, 12, 3, 0, 0, 0));
}

TEST_F(ReportWindows, CustomerTicksSortStartAndRequiredChoices) {
    ASSERT_TRUE(OpenMain());
    for (const char* name : {"青木", "井上", "山田商店"}) PutCustomer(name, {{"Address", "東京都"}});
    LWindow* parent = main.get();
    ReportPeriod period;
    int column = 0;
    bool ascending = false;
    LStringListTemplate<char> customers;

    // Customer and period: the box follows the rows; none ticked is refused.
    std::vector<int> allBox;
    int bubble = 0;
    const char* const* sort = ReportKindOfCommand(1202)->sortChoices;
    EXPECT_TRUE(RunDialog(
        [&] { return ShowReportCustomerPeriodDialog(parent, business, &period, sort, &column, &ascending, &customers); },
        [&](LReportOptionsDialog* d) {
            const ReportDialogIds& ids = d->Ids();
            // Ticking a row from code is followed by the row command, so that the dialog brings
            // the box for all customers up to date: 0 with one of three rows unticked, 1 when it
            // is ticked again.
            d->SetListViewRowChecked(ids.customers, 0, false);
            PumpUntilIdle();
            d->SendCommandToSelf(LReportOptionsDialog::kCommandRowChecked);
            allBox.push_back(d->GetCheck(ids.checkAll));
            d->SetListViewRowChecked(ids.customers, 0, true);
            PumpUntilIdle();
            d->SendCommandToSelf(LReportOptionsDialog::kCommandRowChecked);
            allBox.push_back(d->GetCheck(ids.checkAll));
            d->SetCheck(ids.checkAll, 0);
            // The box's own command carries its new state to the rows. With all of them unticked,
            // OK is refused at the control 117 until one row is ticked.
            d->SendCommandToSelf(ids.checkAll);
            EXPECT_TRUE(PressControl(d, kCommandOK));
            bubble = d->GetBubbleTipControl();
            d->SetListViewRowChecked(ids.customers, 2, true);
            PumpUntilIdle();
            EXPECT_TRUE(PressControl(d, kCommandOK));
        }));
    EXPECT_EQ(allBox, (std::vector<int>{0, 1}));
    EXPECT_EQ(bubble, 117);
    // Row 2 alone was ticked at the second OK, so one name comes back.
    ASSERT_EQ(customers.GetCount(), 1u);

    // Aged receivables: the box stays unticked once a row was, until it is clicked.
    allBox.clear();
    int ticked = 0;
    const char* const* aged = ReportKindOfCommand(1213)->sortChoices;
    EXPECT_TRUE(RunDialog(
        [&] { return ShowAgedReceivablesDialog(parent, business, aged, &column, &ascending, &customers); },
        [&](LReportOptionsDialog* d) {
            const ReportDialogIds& ids = d->Ids();
            d->SetListViewRowChecked(ids.customers, 0, false);
            PumpUntilIdle();
            // This dialog has its own row command, apart from the one used above, and with it a
            // different rule for the box.
            d->SendCommandToSelf(LReportOptionsDialog::kCommandAgedRowChecked);
            d->SetListViewRowChecked(ids.customers, 0, true);
            PumpUntilIdle();
            d->SendCommandToSelf(LReportOptionsDialog::kCommandAgedRowChecked);
            allBox.push_back(d->GetCheck(ids.checkAll));
            d->SetCheck(ids.checkAll, 1);
            d->SendCommandToSelf(ids.checkAll);
            allBox.push_back(d->GetCheck(ids.checkAll));
            // Counts the rows and not the box: one click on the box must have ticked all three.
            ticked = d->ListCountChecked(ids.customers);
            EXPECT_TRUE(PressControl(d, kCommandOK));
        }));
    EXPECT_EQ(allBox, (std::vector<int>{0, 1}));
    EXPECT_EQ(ticked, 3);
    // The list came in with one name from the dialog before. Three and not four shows that this
    // name is not counted twice.
    EXPECT_EQ(customers.GetCount(), 3u);

    // The sort dialog starts descending whatever the caller had.
    ascending = true;
    bool descendingShown = false;
    EXPECT_TRUE(RunDialog(
        [&] { return ShowReportSortDialog(parent, business, ReportKindOfCommand(1209)->sortChoices, &column, &ascending); },
        [&](LReportOptionsDialog* d) {
            descendingShown = d->GetCheck(d->Ids().descending);
            EXPECT_TRUE(PressControl(d, kCommandOK));
        }));
    EXPECT_TRUE(descendingShown);
    EXPECT_FALSE(ascending);

    // Items per customer wants a customer.
    char customer[260] = "";
    bubble = 0;
    EXPECT_TRUE(RunDialog(
        [&] {
            return ShowItemsPerCustomerDialog(parent, business, &period, ReportKindOfCommand(1211)->sortChoices,
                                              &column, &ascending, customer);
        },
        [&](LReportOptionsDialog* d) {
            // No customer is chosen yet, so this OK is refused and the bubble points at control
            // 102; the one after the choice succeeds.
            EXPECT_TRUE(PressControl(d, kCommandOK));
            bubble = d->GetBubbleTipControl();
            // Chosen by name, so the test does not depend on the order of the customers in the
            // pull-down.
            d->SelectPullDownItemByTitle(d->Ids().customer, "井上");
            EXPECT_TRUE(PressControl(d, kCommandOK));
        }));
    EXPECT_EQ(bubble, 102);
    EXPECT_STREQ(customer, "井上");
}

TEST(ReportFileNames, CutOnWholeCharactersKeepingTheEnding) {
    // A slash in the company becomes a dash, since it would otherwise split the path. In the last
    // two rows the company fills all the room before the ending and the title drops out: 16
    // characters of 3 bytes make 48 bytes and are cut to 15, and of the 52 letters 45 stay. With
    // the 4 bytes of ".csv" both come to 49.
    struct Case {
        const char *company, *title, *ending, *expected;
    } cases[] = {
        {"テスト商事", "請求書", ".csv", "テスト商事 請求書.csv"},
        {"A/B", "x", ".pdf", "A-B x.pdf"},
        // 3-byte characters: 45 bytes of room hold 15 of them, never a part of one.
        {"株式会社東京湾岸総合物流サービス", "売掛金年齢表", ".csv", "株式会社東京湾岸総合物流サービ.csv"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", "t", ".csv",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs.csv"},
    };
    for (const Case& c : cases) {
        char name[260];
        ReportProposedFileName(c.company, c.title, c.ending, name);
        EXPECT_STREQ(name, c.expected);
        // strlen counts bytes and not characters, which is the measure the limit is kept in.
        EXPECT_LE(strlen(name), 49u);
    }
}

TEST_F(ReportWindows, CsvIsSavedAndALockedTargetIsLeftAlone) {
    ASSERT_TRUE(OpenMain());
    Fixture();
    Boxes boxes;
    boxes.Arm();
    // The proposed name for the company and this report's title, in the folder the chooser seam
    // answers with. It must match the name the window proposes, or the file read below would be
    // another one.
    std::string target = out.Sub("テスト商事 取引先.csv");
    std::string csv, lockedAfter;
    AnswerWhenShown(OptionsShown, [](GtkWindow*) {
        PumpUntilIdle();
        EXPECT_TRUE(PressControl(LReportOptionsDialog::Current(), kCommandOK));
    });
    AnswerWhenShown(ViewShown, [&](GtkWindow*) {
        LReportViewWindow* w = LReportViewWindow::Current();
        PumpUntil([&] { return w->GetListViewRowCount(LReportViewWindow::kListId) > 0; }, kWaitMs);
        w->SendCommandToSelf(LReportViewWindow::kCommandCsv);
        // Read straight after the command, without a wait as for the PDF, so the file must be
        // complete when the command returns.
        csv = ReadFile(target);
        // Held by another program: said so, and the file stays as it was.
        { std::ofstream(target, std::ios::binary) << "held"; }
        // flock locks belong to the open file and not to the process, so a lock taken through this
        // descriptor also stands against a second open in the same program. That lets the test
        // play the other program.
        int fd = open(target.c_str(), O_RDONLY);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        w->SendCommandToSelf(LReportViewWindow::kCommandCsv);
        // Closing the descriptor drops the lock, so it comes after the save has been tried.
        close(fd);
        lockedAfter = ReadFile(target);
        w->SendCommandToSelf(kCommandCancel);
    });
    Activate(1209);
    PumpUntilIdle();
    // The business has not turned the byte-order mark off.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF\"取引先名\",\"住所\"", 0), 0u) << csv;
    EXPECT_NE(csv.find("\r\n\"山田商店\",\"大阪市北区1-2"), std::string::npos) << csv;
    EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
    EXPECT_EQ(lockedAfter, "held");
    // One message for two saves: the first was silent and the second reported the lock.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("この文書は別のプログラムで使われているためアクセスできません"), std::string::npos);
}

namespace {
// This dialog is looked up by its title among the modal windows, so a change to the title would
// leave the answer waiting.
GtkWindow* StatementsShown() {
    LWindow* d = ModalTitled("取引先別明細書");
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}
// The customer statements dialog, when it shows, accepted for every customer by e-mail.
void AnswerStatementsByMail() {
    AnswerWhenShown(StatementsShown, [](GtkWindow*) {
        PumpUntilIdle();
        LWindow* d = ModalTitled("取引先別明細書");
        // Both controls are set from code, one off and one on, so that exactly one way of output
        // is chosen. The customers are left as the dialog ticked them.
        d->SetCheck(121, 0);
        d->SetCheck(122, 1);  // 電子メール
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
}
}  // namespace

TEST_F(ReportWindows, CustomerStatementsByMailSendOnePerCustomerAndKeepATypedAddress) {
    ASSERT_TRUE(OpenMain());
    StartSink();
    // Five customers, of whom 上田 alone has an address that cannot be used, so one prompt is
    // expected. It is answered with the address set below, and mail still goes to all five.
    const char* names[] = {"青木", "井上", "上田", "江藤", "小野"};
    for (const char* name : names) {
        std::string mail = std::string(name) == "上田" ? "not an address" : "c@customer.test";
        PutCustomer(name, {{"Address", "東京都"}, {"Email", mail.c_str()}});
    }
    WriteMainInvoice("10001", "青木");
    TheAnswers().address = "ueda@customer.test";
    AnswerStatementsByMail();
    Boxes boxes;
    // No box is expected. Should one come up, it is answered with the second button where there is
    // one, so the run goes on and the text shows in the check.
    boxes.response = 2;
    boxes.Arm();
    main->SendCommandToSelf(1311);  // the home diagram's 取引先別明細書; no menu bar item carries it
    EXPECT_TRUE(PumpUntil([&] { return Delivered() == 5; }, kWaitMs));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front() << " delivered " << Delivered();
    EXPECT_EQ(TheAnswers().emailPrompts, 1);  // only the customer without a usable address
    // The typed address is stored with the customer and not just used for this one mail.
    EXPECT_EQ(CustomerValue("上田", "Email"), "ueda@customer.test");

    // Special names off: the attachment keeps the sending code's own name.
    char name[260];
    // The setting is read at each call: the same arguments give an empty name now and the full
    // name after the next change. The full name joins company, 明細 and customer with dashes.
    LSettingsSetString(kSettingsCurrentUser, "Settings", "UseSpecialPDFFileNames", "0");
    CustomerStatementFileName(*business, "青木", name);
    EXPECT_STREQ(name, "");
    LSettingsSetString(kSettingsCurrentUser, "Settings", "UseSpecialPDFFileNames", "");
    CustomerStatementFileName(*business, "青木", name);
    EXPECT_STREQ(name, "テスト商事-明細-青木");
}

// With the mail server unreachable every customer's failed send asks about the mail
// settings again; "キャンセル" goes on with the next customer.
TEST_F(ReportWindows, EachFailedStatementSendAsksAgain) {
    ASSERT_TRUE(OpenMain());
    StartSink();
    LSettingsSetString(kSettingsCurrentUser, "Email", "MailSMTPHost", "127.0.0.1:1");
    for (const char* name : {"青木", "井上"}) PutCustomer(name, {{"Address", "東京都"}, {"Email", "c@customer.test"}});
    WriteMainInvoice("10001", "青木");
    AnswerStatementsByMail();
    Boxes boxes;
    boxes.response = 2;  // キャンセル
    boxes.Arm();
    const std::string question = "電子メールの送信に失敗しました|メール設定ダイアログを開きますか？";
    // Counts afresh at each call, as the wait below polls it while boxes keep arriving.
    auto asked = [&] { return std::count(boxes.texts.begin(), boxes.texts.end(), question); };
    main->SendCommandToSelf(1311);  // the home diagram's 取引先別明細書; no menu bar item carries it
    EXPECT_TRUE(PumpUntil([&] { return asked() >= 2; }, kWaitMs));
    // The wait ends at the second question; pumping on gives a surplus box the chance to appear
    // and break the exact counts below.
    PumpUntilIdle();
    // Each send's own failure is told first (the server named), then the question.
    EXPECT_EQ(asked(), 2) << testing::PrintToString(boxes.texts);
    // Two customers with two boxes each, the failure and the question.
    EXPECT_EQ(boxes.texts.size(), 4u);
    EXPECT_EQ(Delivered(), 0);
}

namespace {
GtkWindow* AutoStatementShown() {
    LAutoStatementDialog* d = LAutoStatementDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}
// The first item with this command decides. It counts as shown when its topic is visible too, and
// a command found in no topic counts as not shown.
bool ExplorerItemShown(MainDialog& main, int command) {
    for (const LExplorerBar::Topic& topic : main.explorerBar.GetTopics())
        for (const LExplorerBar::Item& item : topic.items)
            if (item.id == command) return topic.visible && item.visible;
    return false;
}
}  // namespace

// 1403 from the main window: the method dialog, then the due customer's statement is
// mailed under the progress window "明細書を作成", which the result message shows over;
// afterwards the main window no longer offers the statements as due.
TEST_F(ReportWindows, AutomaticStatementsRunTheirTaskAndRefreshTheMainWindow) {
    ASSERT_TRUE(OpenMain());
    StartSink();
    PutCustomer("青木", {{"Address", "東京都"}, {"Email", "c@customer.test"}, {"Balance", "2200"}});
    {
        LRecordTable misc;
        misc.OpenFolder(main->GetProfile()->dataFolder, "Misc");
        LRecord company;
        misc.OpenOrCreateRecord(company, "Company");
        company.SetString("AutoStatementOption", "2");
        // Years before the fixture's clock, so that a statement is due.
        company.SetString("LastAutoStatement", "2020-01-31");
        ASSERT_TRUE(misc.WriteRecord(company));
    }
    // The record was written directly to the table, so the main window has to be told to work out
    // its states again before they are checked.
    main->UpdateExplorerBarStates();
    EXPECT_TRUE(ExplorerItemShown(*main, 1403)) << "due before the run";
    AnswerWhenShown(AutoStatementShown, [](GtkWindow*) {
        LAutoStatementDialog* d = LAutoStatementDialog::Current();
        PumpUntilIdle();
        ClickControl(d, LAutoStatementDialog::kEmailId);
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
    std::vector<std::string> results;
    std::string taskTitle;
    // Boxes is not used here because the progress window's title has to be read while the message
    // is still up. The answer is not armed again, so it serves a single message.
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        results.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
        // Without a running task the title stays empty, and the check on it below fails.
        if (LCreateStatementsTask* task = LCreateStatementsTask::Current()) {
            const char* t = gtk_window_get_title(GtkWindowOf(&task->GetProgressWindow()));
            taskTitle = t ? t : "";
        }
        EXPECT_TRUE(PressResponse(box, 1));
    });
    Activate(1403);
    EXPECT_TRUE(PumpUntil([&] { return !results.empty(); }, kWaitMs));
    EXPECT_EQ(Delivered(), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].find("自動明細書を1枚電子メールで送信しました。"), std::string::npos) << results[0];
    EXPECT_EQ(taskTitle, "明細書を作成") << "the result shows over the running task's window";
    // The task has ended once its message was answered, and no pointer to it is left behind.
    EXPECT_EQ(LCreateStatementsTask::Current(), nullptr);
    // The test itself asked for a refresh before the run and not after it, so this change comes
    // from the run.
    EXPECT_FALSE(ExplorerItemShown(*main, 1403)) << "the main window's states were refreshed";
}
