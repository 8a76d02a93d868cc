// A recorded document reopened from its list as a user does it from the main window:
// stored with its ship-to "as billing", its ship-to page shows the bill-to address in
// the greyed box, not an empty one; a ship-to of its own stays editable.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LOrderWindow.h"
#include "app/lists/LInvoiceListWindow.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "support/window/UserInputMore.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "tests/app/lists/ListTestSupport.h"

namespace windowtest {
namespace {

constexpr char kBillTo[] = "東京都千代田区丸の内1-1";

struct Shown {
    bool seen = false;
    // The box as the window opened with it, and once the user has clicked its tab.
    std::string title, shipToAtOpen, shipTo;
    bool shipToEnabled = true, sameTicked = false;
};

std::string ShipToText(LWindow* editor) {
    LStringLongTemplate<char> text;
    editor->GetControlTextLong(kEditorShipToId, text);
    return text.GetText() ? text.GetText() : "";
}

// A click on a tab's label, through the X server.
void ClickTab(LWindow* window, int tabsId, int index) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), tabsId);
    ASSERT_NE(view, nullptr);
    GtkNotebook* notebook = GTK_NOTEBOOK(view->Widget());
    ASSERT_TRUE(PressWidget(gtk_notebook_get_tab_label(notebook, gtk_notebook_get_nth_page(notebook, index))));
    PumpUntil([&] { return gtk_notebook_get_current_page(notebook) == index; }, kUserWaitMs);
    PumpUntilIdle();
}

struct ReopenedDocument : WiredWindowFixture {
    void Put(const char* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable t;
        t.OpenFolder(dialog->GetProfile()->dataFolder, table);
        LRecord record;
        t.OpenOrCreateRecord(record, id);
        for (const auto& v : values) record.SetString(v.first, v.second);
        ASSERT_TRUE(t.WriteRecord(record));
    }
    // A recorded document of one line for a customer without tax, addressed to kBillTo,
    // its ship-to as stored.
    void Recorded(const char* table, const char* id, const char* shipTo) {
        Put(table, id,
            {{"Customer", "青葉商店"}, {"Date", "2026-03-02"}, {"Address", kBillTo}, {"ShippingAddress", shipTo},
             {"ItemCount", "1"}, {"Item1Code", "PEN"}, {"Item1Qty", "1"}, {"Item1Description", "ボールペン"},
             {"Item1UnitValue", "1500"}, {"Item1UnitValueDigits", "0"}, {"TaxRate", "1"},
             {"IsTaxInclusive", "0"}, {"UseOldTaxRates", "0"}, {"IsDraft", "0"}});
    }
    // The list of listCommand from the main menu, its first row opened by a double
    // click, and in the editor the ship-to tab clicked; what the editor then shows.
    Shown Reopen(int listCommand, int listId, int tabsId) {
        Shown shown;
        bool listDone = false;
        AnswerModalWhenShown([&](LWindow* list) {
            PumpUntil([&] { return list->GetListViewRowCount(listId) == 1; }, kUserWaitMs);
            AnswerModalOver(list, [&](LWindow* editor) {
                shown.title = gtk_window_get_title(GtkWindowOf(editor)) ?: "";
                shown.shipToAtOpen = ShipToText(editor);
                ClickTab(editor, tabsId, 1);
                shown.shipTo = ShipToText(editor);
                shown.shipToEnabled = editor->IsControlEnabled(kEditorShipToId);
                shown.sameTicked = editor->GetCheck(kEditorSameAsBillingId);
                shown.seen = true;
                SendKey(editor, GDK_KEY_Escape);
            });
            // The document opens without a question (its rates are the business's).
            AnswerWhenShown(LCocoaCurrentMessageBox, [](GtkWindow* box) {
                ADD_FAILURE() << StringProperty(box, "secondary-text");
                SendKeyTo(box, GDK_KEY_Escape);
            });
            EXPECT_TRUE(listtest::DoubleClickRow(list, listId, 0));
            PumpUntil([&] { return shown.seen && LMacWindowManager::CurrentModal() &&
                                   LMacWindowManager::CurrentModal()->GetLWindow() == list; },
                      kUserWaitMs);
            SendKey(list, GDK_KEY_Escape);
            listDone = true;
        });
        EXPECT_TRUE(ChooseMenuCommand(Bar(), listCommand));
        EXPECT_TRUE(PumpUntil([&] { return listDone && !LMacWindowManager::CurrentModal(); }, kUserWaitMs));
        PumpUntilIdle();
        CancelPendingAnswers();
        return shown;
    }
};

TEST_F(ReopenedDocument, AnInvoiceShippedAsBilledShowsItsBillToInTheGreyedShipToBox) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    struct Case {
        const char* stored;  // ShippingAddress as recorded
        const char* shown;
        bool enabled;
    } cases[] = {{"", kBillTo, false}, {"大阪府大阪市北区2-2", "大阪府大阪市北区2-2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Recorded("Invoices", "10000", c.stored);
        Shown shown = Reopen(1301, LInvoiceListWindow::kListId, kInvoiceAddressTabsId);
        ASSERT_TRUE(shown.seen);
        EXPECT_EQ(shown.title, "請求書を編集 [10000]");
        EXPECT_EQ(shown.shipToAtOpen, c.shown);
        EXPECT_EQ(shown.shipTo, c.shown);
        EXPECT_EQ(shown.shipToEnabled, c.enabled);
        EXPECT_EQ(shown.sameTicked, !c.enabled);
    }
}

}  // namespace
}  // namespace windowtest
