// The unit of length changed on the regional page as a user changes it, by clicks in
// the Options dialog opened from the main window: the other pages show their lengths
// in the new unit at once, only 保存 stores the unit, and a round trip through
// millimetres leaves every margin and the logo height as they were. The logo height
// typed with keys: a slip or a height outside the range is refused with the range, never
// stored as another height.
#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/desktop/OptionsTestFixture.h"
#include "app/settings/LInvoiceLayoutOptionsPage.h"
#include "app/settings/LLogoOptionsPage.h"
#include "app/settings/LRegionalOptionsPage.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCocoaPullDownListImpl.h"
#include "framework/cocoa/LCocoaTreeViewManager.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LDecimalInputControl.h"
#include "support/window/UserInputMore.h"

using namespace windowtest;
using namespace optionstest;

namespace {

using OptionsDialogWindowsLengths = OptionsFixture;

constexpr int kLogoPage = 1, kLayoutPage = 6;
constexpr int kMargins[] = {kLayoutMarginTopBottomId, kLayoutMarginSidesId};

// A click on the page's entry in the dialog's page list.
void ClickPage(LOptionsDialog* options, int index) {
    auto* scroll = static_cast<LCustomCocoaScrollView*>(
        LCocoaFindControlView(ContentViewOf(options), LPreferencesDialog::kPageList));
    ASSERT_NE(scroll, nullptr);
    LCocoaOutlineGtkView* outline = LCocoaOutlineGtkView::FromView(scroll->DocumentView());
    GtkTreeView* tree = outline->TreeView();
    LCocoaTreeNode* wanted = LCocoaTreeViewManager::NodeOf(options->GetPage(index)->listItem);
    struct Search {
        LCocoaOutlineGtkView* outline;
        LCocoaTreeNode* wanted;
        GtkTreePath* found = nullptr;
    } search{outline, wanted};
    gtk_tree_model_foreach(
        gtk_tree_view_get_model(tree),
        [](GtkTreeModel*, GtkTreePath* path, GtkTreeIter*, gpointer data) -> gboolean {
            auto* s = static_cast<Search*>(data);
            if (s->outline->NodeOfPath(path) != s->wanted) return FALSE;
            s->found = gtk_tree_path_copy(path);
            return TRUE;
        },
        &search);
    ASSERT_NE(search.found, nullptr) << "page " << index;
    GdkRectangle cell{};
    gtk_tree_view_get_cell_area(tree, search.found, gtk_tree_view_get_column(tree, 0), &cell);
    gtk_tree_path_free(search.found);
    int x = 0, y = 0, wx = 0, wy = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + cell.width / 2, cell.y + cell.height / 2, &x, &y);
    gtk_widget_translate_coordinates(GTK_WIDGET(tree), GTK_WIDGET(GtkWindowOf(options)), x, y, &wx, &wy);
    ASSERT_TRUE(ClickAt(options, wx, wy, 1));
    ASSERT_TRUE(PumpUntil([&] { return options->GetCurrentPage() == index; }, kWaitMs)) << "page " << index;
    PumpUntilIdle();
}

// The pull-down opened by a click and its item title clicked.
void ChooseByClicks(LWindow* page, int id, const char* title) {
    auto* list = LCocoaPullDownListImpl::FromView(LCocoaFindControlView(ContentViewOf(page), id));
    ASSERT_NE(list, nullptr);
    int index = page->FindPullDownItem(id, title);
    ASSERT_GE(index, 0) << title;
    ASSERT_TRUE(ClickWidget(list->Widget()));
    ASSERT_TRUE(PumpUntil([&] { return list->GetMenu() && gtk_widget_get_mapped(list->GetMenu()); }, kWaitMs));
    GList* items = gtk_container_get_children(GTK_CONTAINER(list->GetMenu()));
    GtkWidget* item = GTK_WIDGET(g_list_nth_data(items, guint(index)));
    g_list_free(items);
    // The menu lets the release of its opening click pass: a click that came too soon
    // is made again, as a user would.
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (list->GetMenu() && gtk_widget_get_mapped(list->GetMenu())) HoverAndClickWidget(item);
            return page->GetPullDownSelection(id) == index && !(list->GetMenu() && gtk_widget_get_mapped(list->GetMenu()));
        },
        kWaitMs));
}

std::vector<std::string> Margins(LOptionsDialog* options) {
    std::vector<std::string> texts;
    for (int id : kMargins) texts.push_back(Text(options->GetPage(kLayoutPage), id));
    return texts;
}

double LogoHeightShown(LOptionsDialog* options) {
    auto* logo = static_cast<LLogoOptionsPage*>(options->GetPage(kLogoPage));
    return logo->HeightInput() ? logo->HeightInput()->GetValue() : -1;
}

}  // namespace

TEST_F(OptionsDialogWindowsLengths, MillimetresThenInchesLeaveTheLengthsAndCancelKeepsTheStoredUnit) {
    Put("Options", "MeasurementUnits", "1");
    Put("Options", "MarginTopBottom", "0.75");
    Put("Options", "MarginSides", "0.5");
    Put("Invoice", "LogoHeight", "0.75");
    LoadRegionalOptions(*dialog->GetProfile());

    // ミリ, then the layout and logo pages show millimetres; 保存 stores the unit.
    std::vector<std::string> before, inMillimetres;
    double logoBefore = 0, logoInMillimetres = 0;
    std::string storedWhileOpen;
    WithOptions(1015, [&](LOptionsDialog* options) {
        ClickPage(options, kLayoutPage);
        ClickPage(options, kLogoPage);
        before = Margins(options);
        // Into the height field and out of it again: the value keeps its two places.
        auto* logo = static_cast<LLogoOptionsPage*>(options->GetPage(kLogoPage));
        ClickControl(logo->HeightInput(), LDecimalInputControl::kInputId);
        SendKey(options, GDK_KEY_Tab);
        logoBefore = LogoHeightShown(options);
        ClickPage(options, kOptionsRegionalPage);
        ChooseByClicks(options->GetPage(kOptionsRegionalPage), kRegionalUnitId, "ミリ");
        ClickPage(options, kLayoutPage);
        inMillimetres = Margins(options);
        ClickPage(options, kLogoPage);
        logoInMillimetres = LogoHeightShown(options);
        storedWhileOpen = Get("Misc", "Options", "MeasurementUnits");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(before, (std::vector<std::string>{"0.75", "0.50"}));
    EXPECT_DOUBLE_EQ(logoBefore, 0.75) << "two places kept";
    EXPECT_EQ(inMillimetres, (std::vector<std::string>{"19.05", "12.70"}));
    EXPECT_NEAR(logoInMillimetres, 19.05, 0.005);
    EXPECT_EQ(storedWhileOpen, "1") << "leaving the page stores nothing";
    EXPECT_EQ(Get("Misc", "Options", "MeasurementUnits"), "0");
    EXPECT_NEAR(std::stod(Get("Misc", "Options", "MarginTopBottom")), 0.75, 1e-6);
    EXPECT_NEAR(std::stod(Get("Misc", "Options", "MarginSides")), 0.5, 1e-6);
    EXPECT_NEAR(std::stod(Get("Misc", "Invoice", "LogoHeight")), 0.75, 1e-6);

    // インチ chosen and saved at once, from the regional page itself.
    std::vector<std::string> again;
    WithOptions(1015, [&](LOptionsDialog* options) {
        ClickPage(options, kLayoutPage);
        ClickPage(options, kOptionsRegionalPage);
        ChooseByClicks(options->GetPage(kOptionsRegionalPage), kRegionalUnitId, "インチ");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "Options", "MeasurementUnits"), "1");
    EXPECT_NEAR(std::stod(Get("Misc", "Options", "MarginTopBottom")), 0.75, 1e-6);
    EXPECT_NEAR(std::stod(Get("Misc", "Options", "MarginSides")), 0.5, 1e-6);
    EXPECT_NEAR(std::stod(Get("Misc", "Invoice", "LogoHeight")), 0.75, 1e-6);

    // ミリ shown, then キャンセル: the stored unit and lengths stay, and so does the business.
    WithOptions(1015, [&](LOptionsDialog* options) {
        ClickPage(options, kOptionsRegionalPage);
        ChooseByClicks(options->GetPage(kOptionsRegionalPage), kRegionalUnitId, "ミリ");
        ClickPage(options, kLayoutPage);
        again = Margins(options);
        ClickControl(options, kCommandCancel);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(again, (std::vector<std::string>{"19.05", "12.70"}));
    EXPECT_EQ(Get("Misc", "Options", "MeasurementUnits"), "1");
    EXPECT_EQ(dialog->GetProfile()->measurementUnits, 1);
    EXPECT_NEAR(std::stod(Get("Misc", "Options", "MarginTopBottom")), 0.75, 1e-6);
}

// The height as a user types it in millimetres (2.54 to 76.20), then Tab and 保存: a
// letter, an exponent, a height above the range or below it is refused at the field with
// the range and its kind when the field is left and again at 保存, stays as typed, and
// nothing is stored; full-width digits from an input method read as the number.
TEST_F(OptionsDialogWindowsLengths, TheLogoHeightIsReadWholeOrRefusedWithItsRange) {
    Put("Options", "MeasurementUnits", "0");
    Put("Invoice", "LogoHeight", "0.75");
    LoadRegionalOptions(*dialog->GetProfile());
    const std::string range = "2.54～76.20の間の数値を入力してください（小数可）";
    bool saved = false;
    WithOptions(1015, [&](LOptionsDialog* options) {
        ClickPage(options, kLogoPage);
        auto* logo = static_cast<LLogoOptionsPage*>(options->GetPage(kLogoPage));
        LDecimalInputControl* height = logo->HeightInput();
        ASSERT_NE(height, nullptr);
        GtkWindow* top = GtkWindowOf(options);
        auto type = [&](const char* text) {
            height->HideToolTip();
            ASSERT_TRUE(ClickControl(height, LDecimalInputControl::kInputId)) << text;
            ASSERT_TRUE(PumpUntil([&] { return height->HasFocus(LDecimalInputControl::kInputTextId); }, kWaitMs));
            SendKeyTo(top, GDK_KEY_a, GDK_CONTROL_MASK);
            SendKeyTo(top, GDK_KEY_BackSpace);
            ASSERT_TRUE(TypeTextWithInputMethod(top, text)) << text;
            ASSERT_TRUE(PumpUntil([&] { return Text(height, LDecimalInputControl::kInputId) == text; }, kWaitMs));
            height->HideToolTip();
            SendKeyTo(top, GDK_KEY_Tab);
        };
        for (const char* slip : {"12a0", "1e3", "150", "-5"}) {
            type(slip);
            EXPECT_TRUE(TipShownAt(height, LDecimalInputControl::kInputTextId, range)) << slip << " when left";
            height->HideToolTip();
            ClickControl(options, kCommandOK);
            EXPECT_TRUE(TipShownAt(height, LDecimalInputControl::kInputTextId, range)) << slip << " at 保存";
            EXPECT_TRUE(options->IsAlive()) << slip;
            EXPECT_EQ(Text(height, LDecimalInputControl::kInputId), slip) << slip << " stays as typed";
            EXPECT_EQ(Get("Misc", "Invoice", "LogoHeight"), "0.75") << slip << ": nothing stored";
        }
        type("１２");
        EXPECT_TRUE(PumpUntil([&] { return Text(height, LDecimalInputControl::kInputId) == "12"; }, kWaitMs));
        height->HideToolTip();
        ClickControl(options, kCommandOK);
        saved = PumpUntil([&] { return !options->IsAlive(); }, kWaitMs);
    });
    EXPECT_TRUE(saved);
    EXPECT_NEAR(std::stod(Get("Misc", "Invoice", "LogoHeight")), 12 / 25.4, 1e-6);
}
