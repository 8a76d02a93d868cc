// The reports from the running main window: the report commands and menu, the option
// dialogs, and the report view with its PDF and CSV outputs.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <sys/file.h>

#include <fstream>
#include <sstream>

#include "app/reports/ReportKinds.h"
#include "app/reportwindows/LReportOptionDialogs.h"
#include "app/reportwindows/LReportViewWindow.h"
#include "app/reportwindows/ReportCommands.h"
#include "customeroutputs/CustomerOutputsFixture.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

using namespace customeroutputs;

time_t g_now = 0;
time_t FixedNow() { return g_now; }

GtkWindow* OptionsShown() {
    LReportOptionsDialog* d = LReportOptionsDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}
GtkWindow* ViewShown() {
    LReportViewWindow* w = LReportViewWindow::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Title(LWindow* w) {
    const char* t = gtk_window_get_title(GtkWindowOf(w));
    return t ? t : "";
}

// Collects each message box's text and answers it with its first button.
struct Boxes {
    std::vector<std::string> texts;
    void Arm() {
        AnswerWhenShown(LCocoaCurrentMessageBox, [this](GtkWindow* box) {
            texts.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
            gtk_dialog_response(GTK_DIALOG(box), 1);
            Arm();
        });
    }
};

struct ReportWindows : CustomerOutputsFixture {
    std::string csvAnswer;
    void SetUp() override {
        CustomerOutputsFixture::SetUp();
        g_now = LocalSeconds(2026, 11, 25, 12);
        ReportCommandsSetClock(FixedNow);
        ReportDialogsForget();
        GetPreviewSeams().chooseCsvPath = [](LWindow*, const char*, char* path4096, char* folder260) {
            std::string name = path4096;
            snprintf(path4096, 4096, "%s/%s", TheAnswers().saveFolder.c_str(), name.c_str());
            snprintf(folder260, 260, "%s", TheAnswers().saveFolder.c_str());
            return true;
        };
    }
    void TearDown() override {
        ReportCommandsSetClock(nullptr);
        CustomerOutputsFixture::TearDown();
    }
    void Fixture() {
        PutCustomer("山田商店", {{"Address", "大阪市北区1-2"}, {"Balance", "2200"}});
        PutCustomer("青木", {{"Address", "東京都港区"}});
        WriteMainInvoice("10001", "山田商店");
    }
    // Activates the menu bar's command; the run's dialogs and windows are answered by
    // what the test armed before.
    void Activate(int command) {
        GtkWidget* bar = reinterpret_cast<GtkWidget*>(main->GetMenuBar().GetMenu());
        GtkWidget* item = LCocoaMenuImpl::FindFirstItem(bar, command);
        ASSERT_NE(item, nullptr);
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        PumpUntilIdle();
    }
};

}  // namespace

TEST_F(ReportWindows, InvoicesReportFromTheMenuBarShowsRowsAndSavesALandscapePdf) {
    ASSERT_TRUE(OpenMain());
    Fixture();
    std::string dialogTitle;
    int sortSelection = -1;
    bool descending = false, allTicked = false;
    int customerRows = 0;
    AnswerWhenShown(OptionsShown, [&](GtkWindow*) {
        PumpUntilIdle();
        LReportOptionsDialog* d = LReportOptionsDialog::Current();
        dialogTitle = Title(d);
        const ReportDialogIds& ids = d->Ids();
        sortSelection = d->GetPullDownSelection(ids.sortChoice);
        descending = d->GetCheck(ids.descending);
        allTicked = d->GetCheck(ids.checkAll);
        customerRows = d->GetListViewRowCount(ids.customers);
        d->SendCommandToSelf(kCommandOK);
    });
    std::string windowTitle, firstRow, dateLine;
    int rows = 0;
    bool golden = false;
    AnswerWhenShown(ViewShown, [&](GtkWindow*) {
        LReportViewWindow* w = LReportViewWindow::Current();
        PumpUntil([&] { return w->GetListViewRowCount(LReportViewWindow::kListId) > 0; }, kWaitMs);
        PumpUntilIdle();
        windowTitle = Title(w);
        rows = w->GetListViewRowCount(LReportViewWindow::kListId);
        char cell[260];
        firstRow = w->GetListViewItemText(LReportViewWindow::kListId, 0, 2, cell);
        char line[260] = "";
        w->GetControlText(LReportViewWindow::kDateLineId, line);
        dateLine = line;
        golden = MatchesGolden(w, "report_view_invoices", 24, 0.01);
        SendKey(w, GDK_KEY_s, GDK_CONTROL_MASK);
        PumpUntil([&] { return !FolderNames(out.Path()).empty(); }, kWaitMs);
        SendKey(w, GDK_KEY_Escape);
    });
    Activate(1202);
    EXPECT_TRUE(PumpUntil([] { return LReportViewWindow::Current() == nullptr && !OptionsShown(); }, kWaitMs));

    EXPECT_EQ(dialogTitle, "報告書用を作成する取引先と期間を選択");
    EXPECT_EQ(sortSelection, 7);  // "金額"
    EXPECT_TRUE(descending);
    EXPECT_TRUE(allTicked);
    EXPECT_EQ(customerRows, 2);
    EXPECT_EQ(windowTitle, "報告書: 請求書");
    EXPECT_GT(rows, 0);
    EXPECT_EQ(firstRow, "山田商店");
    EXPECT_NE(dateLine.find("期間"), std::string::npos) << dateLine;
    EXPECT_TRUE(golden);

    std::vector<std::string> names = FolderNames(out.Path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "テスト商事 請求書.pdf");
    std::string pdf = out.Sub(names[0]);
    std::string info = Shell("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << info;  // A4 turned
    std::string text = PdfText(pdf);
    EXPECT_NE(text.find("請求書"), std::string::npos);
    EXPECT_NE(text.find("合計"), std::string::npos) << text;
    EXPECT_NE(text.find("10001"), std::string::npos) << text;
    char folder[260] = "";
    LUserSettingsGetString("Settings", "SavePDFFolder", "", folder);
    EXPECT_EQ(std::string(folder), out.Path());
    EXPECT_GT(LUserSettingsGetInt64("ReportView", "Width", 0), 0);
}
