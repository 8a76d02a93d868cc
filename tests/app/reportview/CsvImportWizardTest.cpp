// The CSV import wizard from the running main window: the file page refuses a missing
// file, the mapping page refuses a column chosen twice and a missing required field,
// the import runs under its progress window and the result page counts it; the
// assignment comes back on the next run.
#include <gtk/gtk.h>

#include <fstream>

#include "app/lists/LItemListWindow.h"
#include "app/reportwindows/LCsvImportWizard.h"
#include "customeroutputs/CustomerOutputsFixture.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

using namespace customeroutputs;
using Mapping = LCsvImportMappingPage;

GtkWindow* WizardShown() {
    LCsvImportWizard* w = LCsvImportWizard::Current();
    return w && w->IsVisible() && w->GetCurrentIndex() >= 0 ? GtkWindowOf(w) : nullptr;
}

struct CsvImportWizard : CustomerOutputsFixture {
    std::string csv;
    void SetUp() override {
        CustomerOutputsFixture::SetUp();
        csv = TheAnswers().saveFolder + "/items.csv";
        std::ofstream(csv) << "品目コード,品名,価格\nPEN1,ボールペン,120\n";
    }
    std::string ItemValue(const char* code, const char* key) {
        LRecordTable items;
        items.OpenFolder(main->GetProfile()->dataFolder, "Items");
        LRecord item;
        if (!items.OpenRecord(item, code)) return "<missing>";
        char text[260];
        item.GetString(key, "", text);
        return text;
    }
    std::vector<std::string> ListTexts(LWindow* page, int list, int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < page->GetListViewRowCount(list); row++) {
            char cell[260];
            texts.push_back(page->GetListViewItemText(list, row, column, cell));
        }
        return texts;
    }
};

}  // namespace

TEST_F(CsvImportWizard, ItemsFromTheMainWindowAreImportedAndTheAssignmentIsKept) {
    ASSERT_TRUE(OpenMain());
    std::vector<std::string> messages;
    std::function<void()> arm = [&] {
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            messages.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
            gtk_dialog_response(GTK_DIALOG(box), 1);
            arm();
        });
    };
    arm();
    int pageAfterMissing = -1, pageAfterUnassigned = -1;
    std::vector<std::string> headerCells, result;
    bool backOff = false, cancelOff = false, picture = false;
    AnswerWhenShown(WizardShown, [&](GtkWindow*) {
        LCsvImportWizard* w = LCsvImportWizard::Current();
        PumpUntilIdle();
        w->filePage.SetControlText(LCsvImportFilePage::kPathId, (csv + ".missing").c_str());
        w->Next();
        pageAfterMissing = w->GetCurrentIndex();
        w->filePage.SetControlText(LCsvImportFilePage::kPathId, csv.c_str());
        w->Next();
        PumpUntilIdle();
        Mapping& m = w->mappingPage;
        w->Next();  // nothing assigned: the required code is named
        pageAfterUnassigned = w->GetCurrentIndex();
        m.OnHeaderChosen(0, "品目コード");
        m.OnHeaderChosen(1, "品目コード");  // the same column twice: refused
        m.OnHeaderChosen(1, "品名");
        PumpUntilIdle();
        headerCells = ListTexts(&m, Mapping::kListId, 1);
        int scale = gdk_window_get_scale_factor(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(w))));
        picture = MatchesGolden(w, scale > 1 ? "csv_import_mapping_page_x2" : "csv_import_mapping_page", 24, 0.01);
        w->Next();  // runs the import under its progress window
        PumpUntil([&] { return w->GetCurrentIndex() == 2; }, kWaitMs);
        PumpUntilIdle();
        result = ListTexts(&w->resultPage, LCsvImportResultPage::kListId, 0);
        backOff = !w->IsControlEnabled(LWizard::kCommandBack) || !w->IsControlShown(LWizard::kCommandBack);
        cancelOff = !w->IsControlEnabled(kCommandCancel);
        w->SendCommandToSelf(LWizard::kCommandFinish);
    });
    GtkWidget* bar = reinterpret_cast<GtkWidget*>(main->GetMenuBar().GetMenu());
    GtkWidget* item = LCocoaMenuImpl::FindFirstItem(bar, 1501);
    ASSERT_NE(item, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    PumpUntilIdle();
    EXPECT_EQ(pageAfterMissing, 0) << "a missing file keeps the file page";
    EXPECT_EQ(pageAfterUnassigned, 1);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "割り当ての重複|この領域は既に割り当てられています。別の領域を選択してください。"}));
    ASSERT_GE(headerCells.size(), 2u);
    EXPECT_EQ(headerCells[0], "品目コード");
    EXPECT_EQ(headerCells[1], "品名");
    ASSERT_GE(result.size(), 2u);
    EXPECT_EQ(result[0], "1のインポートが完了しました");
    EXPECT_EQ(result[1], "0のインポートが失敗しました");
    EXPECT_TRUE(backOff);
    EXPECT_TRUE(cancelOff);
    EXPECT_TRUE(picture);
    EXPECT_EQ(ItemValue("PEN1", "Description"), "ボールペン");

    // The next run opens on the same file and the same columns, here from the item list.
    std::string path;
    std::vector<std::string> again;
    AnswerWhenShown(WizardShown, [&](GtkWindow*) {
        LCsvImportWizard* w = LCsvImportWizard::Current();
        PumpUntilIdle();
        char text[260] = "";
        w->filePage.GetControlText(LCsvImportFilePage::kPathId, text);
        path = text;
        w->Next();
        PumpUntilIdle();
        again = ListTexts(&w->mappingPage, Mapping::kListId, 1);
        w->SendCommandToSelf(kCommandCancel);
    });
    AnswerModalWhenShown([&](LWindow* list) {
        PumpUntil([&] { return list->GetListViewRowCount(LItemListWindow::kListId) > 0; }, kWaitMs);
        list->SendCommandToSelf(LItemListWindow::kCommandCsvImport);
        PumpUntilIdle();
        list->SendCommandToSelf(kCommandCancel);
    });
    item = LCocoaMenuImpl::FindFirstItem(bar, 1306);
    ASSERT_NE(item, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    PumpUntilIdle();
    EXPECT_EQ(path, csv);
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[0], "品目コード");
    EXPECT_EQ(again[1], "品名");
}

// A UTF-16 file with tabs shows its columns as the run splits them; a first line of 0
// is refused; a run past the last line imports nothing and the kind says what it needs.
TEST_F(CsvImportWizard, AUtf16TabFileShowsItsColumnsAndAnEmptyRunSaysWhatIsNeeded) {
    ASSERT_TRUE(OpenMain());
    std::string path = TheAnswers().saveFolder + "/items16.txt";
    {
        std::u16string text = u"品目コード\t品名\r\nPEN2\tノート\r\n";
        std::ofstream out(path, std::ios::binary);
        out.put(char(0xFF));
        out.put(char(0xFE));
        for (char16_t c : text) out.put(char(c & 0xFF)), out.put(char(c >> 8));
    }
    std::vector<std::string> messages;
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        messages.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
        gtk_dialog_response(GTK_DIALOG(box), 1);
    });
    std::vector<std::string> headers, result;
    int pageAfterZero = -1;
    AnswerWhenShown(WizardShown, [&](GtkWindow*) {
        LCsvImportWizard* w = LCsvImportWizard::Current();
        PumpUntilIdle();
        w->filePage.SetControlText(LCsvImportFilePage::kPathId, path.c_str());
        w->Next();
        PumpUntilIdle();
        Mapping& m = w->mappingPage;
        headers = m.headers;
        m.OnHeaderChosen(0, "品目コード");
        m.SetControlText(Mapping::kFirstLineId, "0");
        w->Next();
        pageAfterZero = w->GetCurrentIndex();
        m.SetControlText(Mapping::kFirstLineId, "9");
        w->Next();
        PumpUntil([&] { return w->GetCurrentIndex() == 2; }, kWaitMs);
        result = ListTexts(&w->resultPage, LCsvImportResultPage::kListId, 0);
        w->SendCommandToSelf(LWizard::kCommandFinish);
    });
    EXPECT_FALSE(RunItemsCsvImport(main->GetViewHandle(), *main->GetProfile()));
    EXPECT_EQ(headers, (std::vector<std::string>{"品目コード", "品名"}));
    EXPECT_EQ(pageAfterZero, 1) << "a first line of 0 keeps the mapping page";
    ASSERT_GE(result.size(), 1u);
    EXPECT_EQ(result[0], "0のインポートが完了しました");
    EXPECT_EQ(messages, (std::vector<std::string>{"必要な情報が不足してます|以下の情報が必要です：\n\n1.品目コード"}));
    EXPECT_EQ(ItemValue("PEN2", "Description"), "<missing>");
}
