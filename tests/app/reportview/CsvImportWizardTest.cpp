// The CSV import wizard from the running main window: the file page refuses a missing
// file, the mapping page refuses a column chosen twice and a missing required field,
// the import runs under its progress window and the result page counts it; the
// assignment comes back on the next run.
#include <gtk/gtk.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/lists/LCustomerListWindow.h"
#include "app/lists/LItemListWindow.h"
#include "app/lists/LQuoteListWindow.h"
#include "app/reportwindows/LCsvImportWizard.h"
#include "customeroutputs/CustomerOutputsFixture.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/window/ListCellInput.h"
#include "support/window/UserInputMore.h"

namespace {

using namespace customeroutputs;
using Mapping = LCsvImportMappingPage;

GtkWindow* WizardShown() {
    LCsvImportWizard* w = LCsvImportWizard::Current();
    return w && w->IsVisible() && w->GetCurrentIndex() >= 0 ? GtkWindowOf(w) : nullptr;
}

// The item of a menu (or menu bar) whose title begins with title; null when none.
GtkWidget* MenuItemTitled(GtkWidget* menu, const std::string& title) {
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    int index = 0;
    for (GList* c = children; c && !found; c = c->next, index++) {
        char text[260] = "";
        LCocoaMenuImpl::GetItemTitleAtIndex(menu, index, text);
        if (std::string(text).rfind(title, 0) == 0) found = GTK_WIDGET(c->data);
    }
    g_list_free(children);
    return found;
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
    // The wizard on its file page: path given, on to the mapping page.
    static Mapping& ToMappingPage(LCsvImportWizard* w, const std::string& path) {
        PumpUntilIdle();
        w->filePage.SetControlText(LCsvImportFilePage::kPathId, path.c_str());
        EXPECT_TRUE(PressControl(w, kCommandOK));
        PumpUntilIdle();
        return w->mappingPage;
    }
    // Once the wizard shows: the file at path, field rows given their file columns by
    // header, the import run; the result page's lines go to result, then Finish.
    void DriveWizardWhenShown(const std::string& path, std::vector<std::pair<int, const char*>> assignment,
                              std::vector<std::string>& result, bool* finished = nullptr) {
        AnswerWhenShown(WizardShown, [this, path, assignment, &result, finished](GtkWindow*) {
            LCsvImportWizard* w = LCsvImportWizard::Current();
            PumpUntilIdle();
            w->filePage.SetControlText(LCsvImportFilePage::kPathId, path.c_str());
            EXPECT_TRUE(PressControl(w, kCommandOK));
            PumpUntilIdle();
            for (auto [row, header] : assignment) w->mappingPage.OnHeaderChosen(row, header);
            EXPECT_TRUE(PressControl(w, kCommandOK));
            PumpUntil([&] { return w->GetCurrentIndex() == 2; }, kWaitMs);
            result = ListTexts(&w->resultPage, LCsvImportResultPage::kListId, 0);
            EXPECT_TRUE(PressControl(w, LWizard::kCommandFinish));
            if (finished) *finished = true;
        });
    }
    std::string Value(const char* table, const char* id, const char* key) {
        LRecordTable records;
        records.OpenFolder(main->GetProfile()->dataFolder, table);
        LRecord record;
        if (!records.OpenRecord(record, id)) return "<missing>";
        char text[260];
        record.GetString(key, "", text);
        return text;
    }
    void Put(const char* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable records;
        records.OpenFolder(main->GetProfile()->dataFolder, table);
        LRecord record;
        records.OpenOrCreateRecord(record, id);
        for (auto [key, value] : values) record.SetString(key, value);
        ASSERT_TRUE(records.WriteRecord(record));
    }
    GtkWidget* Bar() { return reinterpret_cast<GtkWidget*>(main->GetMenuBar().GetMenu()); }
    // Opens the main menu's list command; inside runs on the shown list, which then closes.
    void InList(int command, std::function<void(LWindow*)> inside) {
        bool done = false;
        AnswerModalWhenShown([&](LWindow* list) {
            PumpUntilIdle();
            inside(list);
            list->SendCommandToSelf(kCommandCancel);
            done = true;
        });
        ASSERT_TRUE(ChooseMenuCommand(Bar(), command));
        EXPECT_TRUE(PumpUntil([&] { return done; }, kWaitMs));
        PumpUntilIdle();
    }
    // The menu bar's path clicked item by item; the last click runs its command.
    void ClickMenuPath(const std::vector<std::string>& path) {
        GtkWidget* menu = reinterpret_cast<GtkWidget*>(main->GetMenuBar().GetMenu());
        for (size_t i = 0; i < path.size(); i++) {
            GtkWidget* item = MenuItemTitled(menu, path[i]);
            ASSERT_NE(item, nullptr) << path[i];
            if (i == 0) ASSERT_TRUE(ClickWidget(item));
            else ASSERT_TRUE(HoverAndClickWidget(item));
            if (i + 1 == path.size()) break;
            menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
            ASSERT_NE(menu, nullptr) << path[i];
            GtkWidget* shown = menu;
            ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(shown); }, kWaitMs)) << path[i];
        }
    }

    // Imports file through the wizard opened from the menu bar's entry, mapping each
    // field row to its header by hand; the result page's lines.
    void ImportByHand(const char* entry, const std::string& file, const std::vector<std::string>& headers,
                      std::vector<std::string>& chosen, std::vector<std::string>& result) {
        bool done = false;
        AnswerWhenShown(WizardShown, [&](GtkWindow*) {
            LCsvImportWizard* w = LCsvImportWizard::Current();
            PumpUntilIdle();
            ClickControl(&w->filePage, LCsvImportFilePage::kPathId);
            SendKey(w, GDK_KEY_a, GDK_CONTROL_MASK);
            TypeWherePointerIs(w, file.c_str());
            // Pressing the wizard's OK ("次へ", "インポート") reaches the page, or the wizard is left.
            auto next = [&](int page) {
                ClickControl(w, kCommandOK);
                if (PumpUntil([&] { return w->GetCurrentIndex() == page; }, kWaitMs)) return true;
                ADD_FAILURE() << "still before page " << page;
                w->EndDialog(kCommandCancel);
                done = true;
                return false;
            };
            if (!next(1)) return;
            PumpUntilIdle();
            for (size_t row = 0; row < headers.size(); row++)
                if (!headers[row].empty()) chosen.push_back(
                        ChooseInListCell(w, &w->mappingPage, Mapping::kListId, int(row), 1, headers[row]));
            if (!next(2)) return;
            PumpUntilIdle();
            for (int row = 0; row < w->resultPage.GetListViewRowCount(LCsvImportResultPage::kListId); row++) {
                char cell[260];
                result.push_back(w->resultPage.GetListViewItemText(LCsvImportResultPage::kListId, row, 0, cell));
            }
            ClickControl(w, LWizard::kCommandFinish);
            done = true;
        });
        ClickMenuPath({"ツール", "CSVからインポート", entry});
        EXPECT_TRUE(PumpUntil([&] { return done && !LCsvImportWizard::Current(); }, kWaitMs));
        PumpUntilIdle();
    }
};

}  // namespace

TEST_F(CsvImportWizard, ItemsFromTheMainWindowAreImportedAndTheAssignmentIsKept) {
    ASSERT_TRUE(OpenMain());
    std::vector<std::string> messages;
    PressResponseWhenShown(
        1,
        [&](GtkWindow* box) {
            messages.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
        },
        true);
    int pageAfterMissing = -1, pageAfterUnassigned = -1;
    std::vector<std::string> headerCells, result;
    testing::AssertionResult filePicture = testing::AssertionFailure(), picture = filePicture,
                             resultPicture = filePicture;
    bool backOff = false, cancelOff = false, ran = false;
    int infoTipAt = 0;
    std::string infoTip;
    AnswerWhenShown(WizardShown, [&](GtkWindow*) {
        LCsvImportWizard* w = LCsvImportWizard::Current();
        PumpUntilIdle();
        int scale = gdk_window_get_scale_factor(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(w))));
        std::string x2 = scale > 1 ? "_x2" : "";
        // The picture shows a fixed path: the test's own folder differs from run to run.
        w->filePage.SetControlText(LCsvImportFilePage::kPathId, "/home/user/items.csv");
        PumpUntilIdle();
        filePicture = MatchesGolden(w, "csv_import_file_page" + x2, 24, 0.01);
        ClickControl(&w->filePage, LCsvImportFilePage::kInfoIconId);
        if (PumpUntil([&] { return w->filePage.IsBubbleTipShown(); }, kWaitMs)) {
            infoTipAt = w->filePage.GetBubbleTipControl();
            auto* manager = static_cast<LMacWindowManager*>(w->filePage.GetWindowManager());
            const char* text = manager->BubbleTip()->GetView().GetText();
            infoTip = text ? text : "";
        }
        w->filePage.SetControlText(LCsvImportFilePage::kPathId, (csv + ".missing").c_str());
        EXPECT_TRUE(PressControl(w, kCommandOK));
        pageAfterMissing = w->GetCurrentIndex();
        w->filePage.SetControlText(LCsvImportFilePage::kPathId, csv.c_str());
        EXPECT_TRUE(PressControl(w, kCommandOK));
        PumpUntilIdle();
        Mapping& m = w->mappingPage;
        EXPECT_TRUE(PressControl(w, kCommandOK));  // nothing assigned: the required code is named
        pageAfterUnassigned = w->GetCurrentIndex();
        m.OnHeaderChosen(0, "品目コード");
        m.OnHeaderChosen(1, "品目コード");  // the same column twice: refused
        m.OnHeaderChosen(1, "品名");
        PumpUntilIdle();
        headerCells = ListTexts(&m, Mapping::kListId, 1);
        picture = MatchesGolden(w, "csv_import_mapping_page" + x2, 24, 0.01);
        EXPECT_TRUE(PressControl(w, kCommandOK));  // runs the import under its progress window
        PumpUntil([&] { return w->GetCurrentIndex() == 2; }, kWaitMs);
        PumpUntilIdle();
        result = ListTexts(&w->resultPage, LCsvImportResultPage::kListId, 0);
        backOff = !w->IsControlEnabled(LWizard::kCommandBack) || !w->IsControlShown(LWizard::kCommandBack);
        cancelOff = !w->IsControlEnabled(kCommandCancel);
        // The progress window has just closed over the page: its place may still wait to be drawn.
        PumpUntil([&] { return bool(resultPicture = MatchesGolden(w, "csv_import_result_page" + x2, 24, 0.01)); },
                  kWaitMs);
        EXPECT_TRUE(PressControl(w, LWizard::kCommandFinish));
        ran = true;
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1501));
    EXPECT_TRUE(PumpUntil([&] { return ran && !LCsvImportWizard::Current(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(pageAfterMissing, 0) << "a missing file keeps the file page";
    EXPECT_EQ(pageAfterUnassigned, 1);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "割り当ての重複|この領域は既に割り当てられています。別の領域を選択してください。"}));
    ASSERT_GE(headerCells.size(), 2u);
    EXPECT_EQ(headerCells[0], "品目コード");
    EXPECT_EQ(headerCells[1], "品名");
    ASSERT_GE(result.size(), 2u);
    EXPECT_EQ(result[0], "1件のインポートが完了しました");
    EXPECT_EQ(result[1], "0件のインポートが失敗しました");
    EXPECT_TRUE(backOff);
    EXPECT_TRUE(cancelOff);
    EXPECT_TRUE(filePicture);
    EXPECT_EQ(infoTipAt, LCsvImportFilePage::kInfoIconId) << "the information icon shows its bubble";
    EXPECT_EQ(infoTip.rfind("CSV（Comma-Separated Value）ファイルには半角カンマで区切られたデータが入っており、", 0), 0u)
        << infoTip;
    EXPECT_TRUE(picture);
    EXPECT_TRUE(resultPicture);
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
        EXPECT_TRUE(PressControl(w, kCommandOK));
        PumpUntilIdle();
        again = ListTexts(&w->mappingPage, Mapping::kListId, 1);
        EXPECT_TRUE(PressControl(w, kCommandCancel));
    });
    bool listRan = false;
    AnswerModalWhenShown([&](LWindow* list) {
        PumpUntil([&] { return list->GetListViewRowCount(LItemListWindow::kListId) > 0; }, kWaitMs);
        list->SendCommandToSelf(LItemListWindow::kCommandCsvImport);
        PumpUntilIdle();
        list->SendCommandToSelf(kCommandCancel);
        listRan = true;
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1306));
    EXPECT_TRUE(PumpUntil([&] { return listRan; }, kWaitMs));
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
    PressResponseWhenShown(1, [&](GtkWindow* box) {
        messages.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
    });
    std::vector<std::string> headers, result;
    int pageAfterZero = -1;
    AnswerWhenShown(WizardShown, [&](GtkWindow*) {
        LCsvImportWizard* w = LCsvImportWizard::Current();
        Mapping& m = ToMappingPage(w, path);
        headers = m.headers;
        m.OnHeaderChosen(0, "品目コード");
        m.SetControlText(Mapping::kFirstLineId, "0");
        EXPECT_TRUE(PressControl(w, kCommandOK));
        pageAfterZero = w->GetCurrentIndex();
        m.SetControlText(Mapping::kFirstLineId, "9");
        EXPECT_TRUE(PressControl(w, kCommandOK));
        PumpUntil([&] { return w->GetCurrentIndex() == 2; }, kWaitMs);
        result = ListTexts(&w->resultPage, LCsvImportResultPage::kListId, 0);
        EXPECT_TRUE(PressControl(w, LWizard::kCommandFinish));
    });
    EXPECT_FALSE(RunItemsCsvImport(main->GetViewHandle(), *main->GetProfile()));
    EXPECT_EQ(headers, (std::vector<std::string>{"品目コード", "品名"}));
    EXPECT_EQ(pageAfterZero, 1) << "a first line of 0 keeps the mapping page";
    ASSERT_GE(result.size(), 1u);
    EXPECT_EQ(result[0], "0件のインポートが完了しました");
    EXPECT_EQ(messages, (std::vector<std::string>{"必要な情報が不足しています|以下の情報が必要です：\n\n1.品目コード"}));
    EXPECT_EQ(ItemValue("PEN2", "Description"), "<missing>");
}

// A remembered assignment may put two fields on one column (the user cannot choose that
// on the page): OK names the pair and stays; an unassigned required field is named
// likewise; once the second field takes another column the first still reads the
// column they shared, and the run stores both.
TEST_F(CsvImportWizard, TwoFieldsOnOneColumnAreNamedUntilOneMoves) {
    ASSERT_TRUE(OpenMain());
    for (auto [key, value] : {std::pair{"Count", "7"}, {"0", "0"}, {"1", "0"}, {"2", "2"}})
        LSettingsSetString(kSettingsCurrentUser, "ItemsCSVImport", key, value);
    auto bubble = [](LWindow* page, int control) -> std::string {
        if (!PumpUntil([&] { return page->IsBubbleTipShown(); }, kWaitMs)) return "<none>";
        if (page->GetBubbleTipControl() != control) return "<elsewhere>";
        auto* manager = static_cast<LMacWindowManager*>(page->GetWindowManager());
        const char* text = manager->BubbleTip()->GetView().GetText();
        return text ? text : "";
    };
    std::vector<std::string> shared, pages, bubbles, result;
    std::string savedSecond;
    AnswerWhenShown(WizardShown, [&](GtkWindow*) {
        LCsvImportWizard* w = LCsvImportWizard::Current();
        Mapping& m = ToMappingPage(w, csv);
        shared = ListTexts(&m, Mapping::kListId, 1);
        EXPECT_TRUE(PressControl(w, kCommandOK));
        pages.push_back(std::to_string(w->GetCurrentIndex()));
        bubbles.push_back(bubble(&m, Mapping::kListId));
        savedSecond = std::to_string(LUserSettingsGetInt64("ItemsCSVImport", "1", -9));
        m.SendCommandToSelf(Mapping::kClearId);
        m.OnHeaderChosen(1, "品名");
        EXPECT_TRUE(PressControl(w, kCommandOK));
        pages.push_back(std::to_string(w->GetCurrentIndex()));
        bubbles.push_back(bubble(&m, Mapping::kListId));
        // Shown again, the page reads the remembered pair once more.
        EXPECT_TRUE(PressControl(w, LWizard::kCommandBack));
        EXPECT_TRUE(PressControl(w, kCommandOK));
        PumpUntilIdle();
        m.OnHeaderChosen(1, "品名");
        EXPECT_TRUE(PressControl(w, kCommandOK));
        PumpUntil([&] { return w->GetCurrentIndex() == 2; }, kWaitMs);
        result = ListTexts(&w->resultPage, LCsvImportResultPage::kListId, 0);
        EXPECT_TRUE(PressControl(w, LWizard::kCommandFinish));
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1501));
    EXPECT_TRUE(PumpUntil([&] { return !result.empty() && !LCsvImportWizard::Current(); }, kWaitMs));
    PumpUntilIdle();
    ASSERT_GE(shared.size(), 3u);
    EXPECT_EQ(shared[0], "品目コード");
    EXPECT_EQ(shared[1], "品目コード");
    EXPECT_EQ(shared[2], "価格");
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(bubbles,
              (std::vector<std::string>{
                  "（必須）品目コードと品名の領域に同一の入力項目が選択されました。どちらかの入力項目を変更してください。",
                  "（必須）品目コードにヘッダーが割り当てられていません。"}));
    EXPECT_EQ(savedSecond, "0") << "a refused page saves nothing";
    ASSERT_GE(result.size(), 1u);
    EXPECT_EQ(result[0], "1件のインポートが完了しました");
    EXPECT_EQ(ItemValue("PEN1", "Description"), "ボールペン") << "the code came from the shared column";
}

// The customer list's and the quote list's imports store their records and refill the
// list the user is looking at.
TEST_F(CsvImportWizard, CustomersAndQuotesFromTheirListsAreStoredAndShown) {
    ASSERT_TRUE(OpenMain());
    PutCustomer("既存商店", {{"Address", "東京都"}});
    std::string customers = TheAnswers().saveFolder + "/customers.csv";
    std::ofstream(customers) << "取引先名,電話番号\n新規商店,03-1111-2222\n";
    std::vector<std::string> result;
    int before = -1, after = -1;
    DriveWizardWhenShown(customers, {{0, "取引先名"}, {5, "電話番号"}}, result);
    InList(1304, [&](LWindow* list) {
        PumpUntil([&] { return list->GetListViewRowCount(LCustomerListWindow::kListId) > 0; }, kWaitMs);
        before = list->GetListViewRowCount(LCustomerListWindow::kListId);
        list->SendCommandToSelf(4022);
        PumpUntilIdle();
        after = list->GetListViewRowCount(LCustomerListWindow::kListId);
    });
    ASSERT_GE(result.size(), 1u);
    EXPECT_EQ(result[0], "1件のインポートが完了しました");
    EXPECT_EQ(Value("Customers", "新規商店", "Phone"), "03-1111-2222");
    EXPECT_EQ(after, before + 1) << "the list is filled again";

    std::string quotes = TheAnswers().saveFolder + "/quotes.csv";
    std::ofstream(quotes) << "番号,見積先,品名\nQ-1,山田商店,ボールペン\n";
    result.clear();
    before = after = -1;
    DriveWizardWhenShown(quotes, {{0, "番号"}, {1, "見積先"}, {9, "品名"}}, result);
    InList(1302, [&](LWindow* list) {
        before = list->GetListViewRowCount(LQuoteListWindow::kListId);
        list->SendCommandToSelf(LQuoteListWindow::kCommandImportCsv);
        PumpUntil([&] { return list->GetListViewRowCount(LQuoteListWindow::kListId) > before; }, kWaitMs);
        after = list->GetListViewRowCount(LQuoteListWindow::kListId);
    });
    ASSERT_GE(result.size(), 1u);
    EXPECT_EQ(result[0], "1件のインポートが完了しました");
    EXPECT_EQ(Value("Quotes", "Q-1", "Item1Description"), "ボールペン");
    EXPECT_EQ(after, before + 1);
}

// An order asking for more than the stock is stored with its line zeroed; the warning
// after the wizard names it and "削除" deletes it. The main window's 1505 runs it.
TEST_F(CsvImportWizard, AShortOrderFromTheMainWindowIsDeletedByTheWarningsDelete) {
    ASSERT_TRUE(OpenMain());
    Put("Misc", "Options", {{"WarnAboutQty", "1"}});
    Put("Items", "P1", {{"ManageInventory", "1"}, {"Quantity", "1"}, {"Description", "ボールペン"}});
    std::string orders = TheAnswers().saveFolder + "/orders.csv";
    std::ofstream(orders) << "番号,発注元,数量,品目コード,品名\nO-1,山田商店,4,P1,ボールペン\n";
    std::vector<std::string> result, warnings;
    std::string storedBeforeAnswer;
    bool finished = false;
    PressResponseWhenShown(1 /* "削除" */, [&](GtkWindow* box) {
        warnings.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
        storedBeforeAnswer = Value("Orders", "O-1", "ItemCount");
    });
    DriveWizardWhenShown(orders, {{0, "番号"}, {2, "発注元"}, {13, "数量"}, {14, "品目コード"}, {15, "品名"}}, result,
                         &finished);
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1505));
    // The warning comes once the wizard has gone, and its answer deletes the record.
    EXPECT_TRUE(PumpUntil([&] { return finished && !warnings.empty() && !LCocoaCurrentMessageBox(); }, kWaitMs));
    PumpUntilIdle();
    ASSERT_GE(result.size(), 1u);
    EXPECT_EQ(result[0], "1件のインポートが完了しました");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("注文書を削除しますか？\nO-1"), std::string::npos) << warnings[0];
    EXPECT_EQ(storedBeforeAnswer, "1") << "the order was stored before the question";
    EXPECT_EQ(Value("Orders", "O-1", "ItemCount"), "<missing>");
    EXPECT_EQ(std::stod(Value("Items", "P1", "Quantity")), 1.0) << "the zeroed line moved no stock";
}

// Invoices: the short one is stored with its line zeroed; "削除" from the warning takes
// it out again and leaves the invoice the stock covered, its customer's balance its own.
TEST_F(CsvImportWizard, AShortInvoiceFromTheMainWindowIsDeletedByTheWarningsDelete) {
    ASSERT_TRUE(OpenMain());
    Put("Misc", "Options", {{"WarnAboutQty", "1"}});
    Put("Items", "P1", {{"ManageInventory", "1"}, {"Quantity", "3"}, {"Description", "ボールペン"}});
    std::string invoices = TheAnswers().saveFolder + "/invoices.csv";
    std::ofstream(invoices) << "番号,請求先,数量,品目コード,品名,単価\n"
                               "INV-1,在庫商店,2,P1,ボールペン,100\n"
                               "INV-2,在庫商店,5,P1,ボールペン,100\n";
    std::vector<std::string> result, warnings;
    std::string shortStoredBeforeAnswer;
    bool finished = false;
    PressResponseWhenShown(1 /* "削除" */, [&](GtkWindow* box) {
        warnings.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
        shortStoredBeforeAnswer = Value("Invoices", "INV-2", "ItemCount");
    });
    DriveWizardWhenShown(invoices, {{0, "番号"}, {2, "請求先"}, {15, "数量"}, {16, "品目コード"}, {17, "品名"}, {18, "単価"}},
                         result, &finished);
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1503));
    // The warning comes once the wizard has gone, and its answer deletes the record.
    EXPECT_TRUE(PumpUntil([&] { return finished && !warnings.empty() && !LCocoaCurrentMessageBox(); }, kWaitMs));
    PumpUntilIdle();
    ASSERT_GE(result.size(), 1u);
    EXPECT_EQ(result[0], "2件のインポートが完了しました");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("これらの請求書を削除しますか？\nINV-2"), std::string::npos) << warnings[0];
    EXPECT_EQ(shortStoredBeforeAnswer, "1") << "the short invoice was stored before the question";
    EXPECT_EQ(Value("Invoices", "INV-2", "ItemCount"), "<missing>");
    EXPECT_EQ(Value("Invoices", "INV-1", "ItemCount"), "1");
    EXPECT_EQ(std::stod(Value("Items", "P1", "Quantity")), 1.0) << "only the covered invoice took stock";
    std::string total = Value("Invoices", "INV-1", "Total");
    ASSERT_NE(total, "<missing>");
    EXPECT_EQ(Value("Customers", "在庫商店", "Balance"), total);
}

// Given more room than they were built for, the pages hand it to their lists and inputs:
// the path input and the field list widen, the browse button keeps to the right edge,
// the mapping page's button and first-line row keep to the bottom; at the built size
// every control is where the layout put it.
TEST_F(CsvImportWizard, ThePagesGiveTheirRoomToTheListsAndKeepTheButtonsAtTheEdges) {
    ASSERT_TRUE(OpenMain());
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    auto rect = [](LWindow* page, int id) {
        Rect r;
        page->GetControlRect(id, &r.x, &r.y, &r.w, &r.h);
        return r;
    };
    bool ran = false;
    AnswerWhenShown(WizardShown, [&](GtkWindow*) {
        ran = true;
        LCsvImportWizard* w = LCsvImportWizard::Current();
        PumpUntilIdle();
        using F = LCsvImportFilePage;
        LCsvImportFilePage& file = w->filePage;
        int width = file.GetPageWidth(), height = file.GetPageHeight();
        Rect path = rect(&file, F::kPathId), browse = rect(&file, F::kBrowseId), list = rect(&file, F::kFieldsId),
             label = rect(&file, F::kPathLabelId);
        file.ArrangeControls(0, 0, width + 100, height + 60);
        EXPECT_EQ(rect(&file, F::kPathId).w, path.w + 100);
        EXPECT_EQ(rect(&file, F::kBrowseId).x, browse.x + 100);
        EXPECT_EQ(rect(&file, F::kFieldsId).w, list.w + 100);
        EXPECT_EQ(rect(&file, F::kFieldsId).h, list.h + 60);
        EXPECT_EQ(rect(&file, F::kPathLabelId).x, label.x);
        // Less room than built never squeezes the list.
        file.ArrangeControls(0, 0, width - 50, height - 50);
        EXPECT_EQ(rect(&file, F::kFieldsId).h, list.h);
        file.ArrangeControls(0, 0, width, height);
        EXPECT_EQ(rect(&file, F::kBrowseId).x, browse.x);

        file.SetControlText(F::kPathId, csv.c_str());
        EXPECT_TRUE(PressControl(w, kCommandOK));
        PumpUntil([&] { return w->GetCurrentIndex() == 1; }, kWaitMs);
        LCsvImportMappingPage& mapping = w->mappingPage;
        width = mapping.GetPageWidth();
        height = mapping.GetPageHeight();
        Rect clear = rect(&mapping, Mapping::kClearId), first = rect(&mapping, Mapping::kFirstLineId),
             columns = rect(&mapping, Mapping::kListId);
        mapping.ArrangeControls(0, 0, width + 40, height + 30);
        EXPECT_EQ(rect(&mapping, Mapping::kClearId).y, clear.y + 30);
        EXPECT_EQ(rect(&mapping, Mapping::kFirstLineId).y, first.y + 30);
        EXPECT_EQ(rect(&mapping, Mapping::kFirstLineId).w, first.w);
        EXPECT_EQ(rect(&mapping, Mapping::kListId).h, columns.h + 30);
        EXPECT_EQ(rect(&mapping, Mapping::kListId).w, columns.w + 40);
        mapping.ArrangeControls(0, 0, width, height);
        EXPECT_TRUE(PressControl(w, kCommandCancel));
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1501));
    EXPECT_TRUE(PumpUntil([&] { return ran && !LCsvImportWizard::Current(); }, kWaitMs));
}

// The same by the pointer and the keyboard alone, as a user does: ツール >
// CSVからインポート in the menu bar, the path typed, each header chosen from its cell's
// pop-up; items and customers with Japanese text, full-width digits and both tax names.
TEST_F(CsvImportWizard, ItemsAndCustomersAreMappedByClicksAndImported) {
    ASSERT_TRUE(OpenMain());
    Put("Misc", "Tax", {{"TaxSystem", "2"}, {"DefaultRate", "1"}, {"TaxName1", "消費税(10%)"}, {"TaxRate1", "10/0/0"},
                        {"TaxName2", "消費税(8%)"}, {"TaxRate2", "8/0/0"}});
    // Typed letter by letter without Shift: a path of lower-case letters and digits.
    std::string folder = "/tmp/csvhand" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    std::string items = folder + "/items.csv", customers = folder + "/customers.csv";
    std::ofstream(items) << "コード,名称,単価,在庫,税区分\n"
                            "PEN1,ボールペン,１２０,５,消費税(10%)\n"
                            "TEA1,緑茶,１，５００,１２,消費税(8%)\n";
    std::ofstream(customers) << "会社名,担当,電話,メール\n"
                                "株式会社山田商店,山田太郎,０３－１２３４－５６７８,yamada@example.jp\n";

    std::vector<std::string> chosen, result;
    // Rows: code, name, price, quantity, ideal, reorder point, tax.
    ImportByHand("品目をインポート", items, {"コード", "名称", "単価", "在庫", "", "", "税区分"}, chosen, result);
    EXPECT_EQ(chosen, (std::vector<std::string>{"コード", "名称", "単価", "在庫", "税区分"}));
    EXPECT_EQ(result.size() >= 2 ? result[0] + "|" + result[1] : "",
              "2件のインポートが完了しました|0件のインポートが失敗しました");
    EXPECT_EQ(Value("Items", "PEN1", "Description"), "ボールペン");
    EXPECT_EQ(Value("Items", "PEN1", "Value"), "120");
    EXPECT_EQ(Value("Items", "PEN1", "TaxRate"), "2");
    EXPECT_EQ(Value("Items", "TEA1", "Description"), "緑茶");
    EXPECT_EQ(Value("Items", "TEA1", "Value"), "1500");
    EXPECT_EQ(Value("Items", "TEA1", "TaxRate"), "3") << "the 8% tax by its name";

    chosen.clear();
    result.clear();
    // Rows: name, contact, first name, address, ship-to, phone, phone 2, fax, e-mail.
    ImportByHand("取引先をインポート", customers, {"会社名", "担当", "", "", "", "電話", "", "", "メール"}, chosen,
                 result);
    EXPECT_EQ(chosen, (std::vector<std::string>{"会社名", "担当", "電話", "メール"}));
    EXPECT_EQ(result.size() >= 1 ? result[0] : "", "1件のインポートが完了しました");
    EXPECT_EQ(Value("Customers", "株式会社山田商店", "Contact"), "山田太郎");
    EXPECT_EQ(Value("Customers", "株式会社山田商店", "Email"), "yamada@example.jp");
    EXPECT_EQ(Value("Customers", "株式会社山田商店", "Phone"), "０３－１２３４－５６７８");
    std::filesystem::remove_all(folder);
}
