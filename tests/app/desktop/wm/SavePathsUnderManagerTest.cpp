// Every way the desktop program saves a file, used as a user does on a desktop with a
// window manager (openbox, run by tools/with-xvfb.sh --wm): from the main window with
// real clicks and keys to the save dialog, the file's name typed into it, 保存
// pressed; the file is where the user typed its name. Every chooser lies wholly on a
// laptop's screen (ctest runs these at 1366x768 and 1280x720), so its buttons are seen.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <string>

#include "app/desktop/wm/ManagedMainWindow.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LItemGrid.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/settings/LBackupDialog.h"
#include "app/reportwindows/LCsvImportWizard.h"
#include "app/reportwindows/LEdiDetailsDialog.h"
#include "app/reportwindows/LReportOptionDialogs.h"
#include "app/reportwindows/LReportViewWindow.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LListViewControl.h"
#include "support/TempDir.h"
#include "support/window/UserInputMore.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;
using namespace wmtest;

namespace {

bool IsPdf(const std::string& path) { return testsupport::ReadFile(path).rfind("%PDF", 0) == 0; }

GtkWindow* InvoiceEditorShown() {
    LInvoiceWindow* w = LInvoiceWindow::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}

GtkWindow* ReportOptionsShown() {
    LReportOptionsDialog* d = LReportOptionsDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

GtkWindow* ReportViewShown() {
    LReportViewWindow* w = LReportViewWindow::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}

GtkWindow* CsvImportShown() {
    LCsvImportWizard* w = LCsvImportWizard::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}

GtkWindow* EdiDetailsShown() {
    LEdiDetailsDialog* d = LEdiDetailsDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

// The name typed into the next chooser as SaveAsWhenChooserShown does, once its frame
// is seen whole on the screen.
void SaveWhenChooserStandsWhole(const std::string& path, bool* done) {
    AnswerWhenShown(LCocoaCurrentFileChooser, [path, done](GtkWindow* chooser) {
        EXPECT_TRUE(StandsWhollyInWorkArea(chooser));
        bool saved = SaveInChooserAs(chooser, path);
        if (done) *done = saved;
    });
}

struct SavePaths : ManagedMainWindow {
    testsupport::TempDir out;

    // Opens the invoice list from the menu bar; inside runs on it once it shows its
    // first row selected, and it is closed with Escape afterwards.
    void InInvoiceList(const std::function<void(LWindow*)>& inside) {
        bool ran = false;
        AnswerModalWhenShown([&](LWindow* list) {
            EXPECT_TRUE(PumpUntil([&] { return list->GetListViewRowCount(143) > 0; }, kFlowMs));
            list->GetListView(143)->SelectOnlyRow(0, false);
            PumpUntilIdle();
            inside(list);
            ran = true;
            SendKey(list, GDK_KEY_Escape);
        });
        ASSERT_TRUE(ChooseMenuBarCommand(Bar(), 1301));
        EXPECT_TRUE(PumpUntil([&] { return ran; }, kFlowMs));
    }
};

}  // namespace

// 記録してPDF保存, as the first recording of a business offers it: the invoice editor
// from the toolbar's 請求書, 記録 pressed, the choice pressed, the name typed.
TEST_F(SavePaths, RecordAndSavePdfWritesTheInvoiceWhereTheUserTypedItsName) {
    const std::string target = out.Sub("typed-invoice.pdf");
    bool saved = false;
    AnswerWhenShown(InvoiceEditorShown, [&](GtkWindow* editor) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        EXPECT_TRUE(StandsWhollyInWorkArea(editor));
        e->HideToolTip();
        // Set-up: the customer and one line, as the editor's own tests type them.
        e->SetComboText(kInvoiceCustomerId, "青葉商店");
        e->grid.ShowControl(kGridQuickCodeId, true);
        e->grid.SetControlText(kGridQuickCodeId, "PEN");
        e->grid.SetDefaultControl(kGridQuickCodeId);
        ASSERT_TRUE(PumpUntil([&] { return e->grid.HasFocus(kGridQuickCodeId); }, kFlowMs));
        SendKey(e, GDK_KEY_Return);
        ASSERT_TRUE(PumpUntil([&] { return e->grid.GetItemCount() == 1; }, kFlowMs));
        e->grid.ShowControl(kGridQuickCodeId, false);
        AnswerModalOver(e, [&](LWindow* choice) {
            SaveWhenChooserStandsWhole(target, &saved);
            EXPECT_TRUE(PressControl(choice, LChoiceDialog::kFirstAnswerId + 3));  // 記録してPDF保存
        });
        EXPECT_TRUE(PressControl(e, kCommandOK));
    });
    ASSERT_TRUE(PressToolbarItem(dialog.get(), "請求書"));
    EXPECT_TRUE(PumpUntil([&] { return saved && LInvoiceWindow::Current() == nullptr; }, kFlowMs));
    EXPECT_TRUE(saved);
    EXPECT_TRUE(IsPdf(target)) << target;
}

// The invoice list's 保存 and EDI用の書式に保存, and the preview's PDF形式で保存, for the
// one invoice selected.
TEST_F(SavePaths, TheInvoiceListAndItsPreviewSaveWhereTheUserTypedTheNames) {
    RecordedInvoice("10000");
    const std::string listPdf = out.Sub("from-list.pdf"), previewPdf = out.Sub("from-preview.pdf"),
                      edi = out.Sub("edi-10000.txt");
    bool listSaved = false, previewSaved = false, ediSaved = false, detailsDone = false;
    InInvoiceList([&](LWindow* list) {
        SaveWhenChooserStandsWhole(listPdf, &listSaved);
        EXPECT_TRUE(PressToolbarItem(list, "保存"));
        EXPECT_TRUE(PumpUntil([&] { return IsPdf(listPdf); }, kFlowMs));

        AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
            LWindow* preview = ShownModalTitled("プレビュー");
            SaveWhenChooserStandsWhole(previewPdf, &previewSaved);
            EXPECT_TRUE(PressToolbarItem(preview, "PDF形式で保存"));
            EXPECT_TRUE(PumpUntil([&] { return IsPdf(previewPdf); }, kFlowMs));
            SendKey(preview, GDK_KEY_Escape);
        });
        EXPECT_TRUE(PressToolbarItem(list, "プレビュー"));
        EXPECT_TRUE(PumpUntil([&] { return !PreviewShown() && previewSaved; }, kFlowMs));

        SaveWhenChooserStandsWhole(edi, &ediSaved);
        AnswerWhenShown(EdiDetailsShown, [&](GtkWindow*) {
            LEdiDetailsDialog* d = LEdiDetailsDialog::Current();
            // Set-up: the partner's identifiers.
            const char* values[6] = {"ZZ", "ORVANTA", "01", "PARTNER", "SND", "RCV"};
            const int inputs[6] = {104, 106, 110, 112, 115, 117};
            for (int i = 0; i < 6; i++) d->SetControlText(inputs[i], values[i]);
            detailsDone = PressControl(d, kCommandOK);
        });
        EXPECT_TRUE(PressToolbarItem(list, "EDI用の書式に保存"));
        EXPECT_TRUE(PumpUntil([&] { return testsupport::ReadFile(edi).rfind("ISA*", 0) == 0; }, kFlowMs));
    });
    EXPECT_TRUE(listSaved);
    EXPECT_TRUE(IsPdf(listPdf)) << listPdf;
    EXPECT_TRUE(previewSaved);
    EXPECT_TRUE(IsPdf(previewPdf)) << previewPdf;
    EXPECT_TRUE(ediSaved);
    EXPECT_TRUE(detailsDone);
    EXPECT_NE(testsupport::ReadFile(edi).find("*10000*"), std::string::npos) << testsupport::ReadFile(edi);
}

// The invoices report from the menu bar: its 保存 menu's PDF and CSV.
TEST_F(SavePaths, TheReportSavesItsPdfAndCsvWhereTheUserTypedTheNames) {
    RecordedInvoice("10000");
    const std::string pdf = out.Sub("report.pdf"), csv = out.Sub("report.csv");
    bool pdfSaved = false, csvSaved = false, viewed = false;
    AnswerWhenShown(ReportOptionsShown, [&](GtkWindow*) {
        EXPECT_TRUE(PressControl(LReportOptionsDialog::Current(), kCommandOK));
    });
    AnswerWhenShown(ReportViewShown, [&](GtkWindow* view) {
        LReportViewWindow* w = LReportViewWindow::Current();
        EXPECT_TRUE(StandsWhollyInWorkArea(view));
        EXPECT_TRUE(PumpUntil([&] { return w->GetListViewRowCount(LReportViewWindow::kListId) > 0; }, kFlowMs));
        bool chosen = false;
        ChooseFromNextPopupMenu("PDFで保存", &chosen);
        SaveWhenChooserStandsWhole(pdf, &pdfSaved);
        EXPECT_TRUE(PressToolbarItem(w, "保存"));
        EXPECT_TRUE(PumpUntil([&] { return IsPdf(pdf); }, kFlowMs));
        ChooseFromNextPopupMenu("CSVで保存", &chosen);
        SaveWhenChooserStandsWhole(csv, &csvSaved);
        EXPECT_TRUE(PressToolbarItem(w, "保存"));
        EXPECT_TRUE(PumpUntil([&] { return !testsupport::ReadFile(csv).empty(); }, kFlowMs));
        viewed = true;
        SendKey(w, GDK_KEY_Escape);
    });
    ASSERT_TRUE(ChooseMenuBarCommand(Bar(), 1202));
    EXPECT_TRUE(PumpUntil([&] { return viewed && !ReportViewShown(); }, kFlowMs));
    EXPECT_TRUE(pdfSaved);
    EXPECT_TRUE(IsPdf(pdf)) << pdf;
    EXPECT_TRUE(csvSaved);
    EXPECT_NE(testsupport::ReadFile(csv).find("青葉商店"), std::string::npos) << testsupport::ReadFile(csv);
    EXPECT_NE(testsupport::ReadFile(csv).find("10000"), std::string::npos) << testsupport::ReadFile(csv);
}

// The CSV import's file and the backup's folder, chosen with the choosers their
// 探す.../参照... buttons open from the main window's commands.
TEST_F(SavePaths, TheImportFileAndTheBackupFolderAreChosenWhereTheUserTypedThem) {
    const std::string csv = out.Sub("items.csv"), drive = out.Sub("drive");
    testsupport::WriteFile(csv, "CODE,NAME\nPEN,ボールペン\n");
    std::filesystem::create_directories(drive);
    bool fileChosen = false, folderChosen = false;
    std::string typedFile, typedFolder;
    AnswerWhenShown(CsvImportShown, [&](GtkWindow*) {
        LCsvImportWizard* w = LCsvImportWizard::Current();
        PumpUntilIdle();
        SaveWhenChooserStandsWhole(csv, &fileChosen);
        EXPECT_TRUE(PressControl(&w->filePage, LCsvImportFilePage::kBrowseId));
        EXPECT_TRUE(PumpUntil([&] { return fileChosen; }, kFlowMs));
        char text[260];
        w->filePage.GetControlText(LCsvImportFilePage::kPathId, text);
        typedFile = text;
        EXPECT_TRUE(PressControl(w, kCommandCancel));
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1501));
    EXPECT_TRUE(PumpUntil([&] { return !CsvImportShown(); }, kFlowMs));
    EXPECT_TRUE(fileChosen);
    EXPECT_EQ(typedFile, csv);

    AnswerModalWhenShown([&](LWindow* backup) {
        EXPECT_TRUE(PressControl(backup, kBackupDriveRadioId));
        SaveWhenChooserStandsWhole(drive, &folderChosen);
        EXPECT_TRUE(PressControl(backup, kBackupDriveChooseId));
        EXPECT_TRUE(PumpUntil([&] { return folderChosen; }, kFlowMs));
        char text[260];
        backup->GetControlText(kBackupDriveFolderId, text);
        typedFolder = text;
        EXPECT_TRUE(PressControl(backup, kCommandCancel));
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1407));
    EXPECT_TRUE(PumpUntil([&] { return folderChosen && !LMacWindowManager::CurrentModal(); }, kFlowMs));
    EXPECT_EQ(typedFolder, drive);
}
