// The list-window frame as a user meets it: size in character cells, placement kept,
// toolbar tips, banner, summary of a selection, info bar strip, close keys, stored
// column widths, ticked rows, the refill timer, find and select mode.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListWindow.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"
#include "ListTestSupport.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

constexpr int kList = 101;

// Currency amounts carry no decimals although plain numbers have two, so 2150 is written ¥2,150.
// The value-initialised struct leaves the fields not set here at zero.
LCurrencyFormat Yen() {
    LCurrencyFormat f{};
    strcpy(f.decimalSeparator, ".");
    strcpy(f.groupSeparator, ",");
    f.decimals = 2;
    strcpy(f.currencySymbol, "¥");
    f.symbolPosition = LCurrencyFormat::kSymbolBefore;
    f.currencyDecimals = 0;
    return f;
}

// The command ids match those in kKeys, which is how a button's tip comes to end in its shortcut,
// such as "(Ctrl+N)" for 1001.
const LToolBarItem kItems[] = {
    {kToolBarItemPlain, 1001, 378, "新規", "新規", "新しい行を追加"},
    {kToolBarItemPlain, 1003, 380, "削除", "削除", "選択した行を削除"},
};
const LKeyToCommandMap kKeys[] = {
    {LKey(kKeyCommand | 'N', 0), 1001},
    {LKey(kKeyCommand | kKeyDelete, 0), 1003},
};
// The entry with a null name ends the table. Column indexes in the tests count from 名前 as 0, so 日付
// is 1 and 金額 is 3.
const LVColDynamicGlobal kColumns[] = {
    {"名前", 30, 0, true}, {"日付", 12, 0, false}, {"メモ", 20, 0, false}, {"金額", 14, 1, false}, {nullptr, -1, 4, false}};

struct Row {
    const char* name;
    const char* date;
    const char* memo;
    const char* amount;
};

// The sizes below are for a cell of 8 x 17 pixels, whatever font the machine has.
void FixCell(LWindow* window) { window->SetCharacterCell(8, 17, 8, 17); }

// A small record list: four columns, money in column 3.
struct TestList : LListWindow {
    // Must be declared before sorter, whose initialiser takes its address.
    LCurrencyFormat yen = Yen();
    LListColumnSorter sorter{&yen};
    std::vector<Row> rows;
    std::function<void(TestList*)> ready;
    std::string bannerAtInit;
    int fills = 0;
    std::vector<int> commands;
    bool selectMode = false;

    // The order matters: the settings stem comes before the calls that ask for names built from
    // it, the list exists before its columns, and the sorter is attached once the columns and its
    // numeric column are known.
    void OnInit() override {
        FixCell(this);
        SetSettingsStem("Test", selectMode);
        SetListControl(kList);
        SetPickTip("行を選択してください");
        LListWindow::OnInit();
        CreateToolBar(kItems, std::size(kItems), kKeys, std::size(kKeys));
        LListFlags flags;
        flags.sortableHeader = true;
        CreateListViewWithFlags(kList, flags);
        InitListViewColumns(kList, kColumns, GetColumnWidthsSection());
        SetListViewMultipleSelection(kList, true);
        SetListViewCheckboxes(kList);
        sorter.AddNumericColumn(3);
        sorter.AttachAndSort(this, kList, GetSortSettingsName());
        SetListViewDoubleClickCommand(kList, 1004);
        int w = 0, h = 0;
        GetClientSizePixels(&w, &h);
        OnLayout(w, h);
        // Read before the refill is armed, since FillList replaces this text with the summary.
        bannerAtInit = GetPart(0).text;
        ArmRefill();
    }
    // Rebuilds the list from rows. The selected position is noted before the rows are deleted and
    // restored after the sort, when the row order is final; restoring it earlier would mark a row
    // that the sort then moves.
    void FillList() override {
        fills++;
        int position = RememberSelectedPosition();
        DeleteAllListViewRows(kList);
        int64_t sum = 0;
        for (const Row& r : rows) {
            int row = AddListViewRow(kList, r.name, -1, 0);
            ListSetItemText(kList, row, 1, r.date);
            ListSetItemText(kList, row, 2, r.memo);
            ListSetItemText(kList, row, 3, r.amount);
            // The total is parsed from the same text the cell shows: ¥900, ¥1,000 and ¥250 give
            // 2150.
            sum += yen.ParseAmount(r.amount);
        }
        sorter.Resort();
        RestoreSelectedPosition(position);
        ShowSummary("%d件。合計金額：%s", int(rows.size()), sum, yen);
    }
    // Sums column 3 of the selected rows. The check keeps it from touching the controls of a
    // window that is already gone.
    void UpdateControls() override {
        if (IsAlive()) ShowSelectionSummary("%d件。合計金額：%s", 3, yen);
    }
    void OnCommand(int id, int extra) override {
        // Noted before anything is handled, so a command that closes the window is recorded too.
        commands.push_back(id);
        // A double click sends 1004, as set in OnInit. In select mode it hands back the text of
        // column 0 and does not reach the base class.
        if (id == 1004 && IsSelectMode()) {
            TakeSelection(0);
            return;
        }
        LListWindow::OnCommand(id, extra);
    }
    // The first fill comes from a timer, so the test's ready step waits until fills has moved.
    // That step may close the window itself; only if it did not does EndDialog end the modal run,
    // so a test cannot hang here.
    void OnWindowReady() override {
        PumpUntil([&] { return fills > 0; }, kUserWaitMs);
        if (ready) ready(this);
        if (IsAlive() && !IsDestroying()) EndDialog(kCommandCancel);
    }
};

// An absent key reads as an empty string, which then fails a comparison with an expected value.
std::string Setting(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value;
}

struct ListWindowFixture : testing::Test {
    testsupport::ScopedUserHome home;
    TestList list;
    void SetUp() override {
        list.rows = {{"佐藤", "2024-06-08", "東京", "¥900"},
                     {"鈴木", "2024-06-01", "大阪", "¥1,000"},
                     {"高橋", "2023-12-31", "名古屋", "¥250"}};
    }
    bool Run(int w = 100, int h = 20) {
        // The opening size is given in cells, so the cell must be fixed before the window is
        // created; OnInit fixes it again.
        FixCell(&list);
        return list.CreateAndRunModal(0, "TestList", w, h, 50, 10);
    }
};

}  // namespace

TEST_F(ListWindowFixture, OpensInCharacterCellsAndReopensWhereItWas) {
    int width = 0, height = 0;
    // The size is read first, then the window is moved and resized, so the second run has a
    // placement to restore that differs from the default.
    list.ready = [&](TestList* l) {
        l->GetWindowSizePixels(&width, &height);
        l->SetWindowRect(120, 90, 900, 600);
        PumpUntilIdle();
    };
    Run();
    // 100 x (20 + 10) cells of 8 x 17 pixels.
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(800, 510));

    int x = 0, y = 0;
    // Position and size are read before the zoom, which would otherwise change what is compared
    // with the stored placement.
    list.ready = [&](TestList* l) {
        l->GetWindowPosPixels(&x, &y);
        l->GetWindowSizePixels(&width, &height);
        // No window manager runs under the test's X server: the zoom arrives as the
        // window manager would report it.
        l->GetWindowManager()->Zoom(true);
        static_cast<LMacWindowManager*>(l->GetWindowManager())->WindowStateChanged(false, true, false);
        PumpUntilIdle();
    };
    Run();
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(120, 90));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(900, 600));

    // Zoomed it was closed, zoomed it is stored for the next opening (which asks the
    // window manager to zoom; none runs here to answer).
    LStringLongTemplate<char> maximized;
    LPreferencesStore::App().Get("TestList/Maximized", maximized);
    EXPECT_STREQ(maximized.GetText(), "1");
}

TEST_F(ListWindowFixture, ToolbarTipsBannerSummaryAndInfoBarStrip) {
    std::vector<std::string> tips, names;
    std::string summary, selection, toolbarName;
    int listTopBefore = -1, listTopAfter = -1, barHeight = 0;
    std::vector<int> listRect, areaRect;
    list.ready = [&](TestList* l) {
        for (const LToolBarItem* item : l->GetItems()) {
            // The tip and the name may be null, and a std::string must not be built from a null
            // pointer.
            tips.push_back(item->tooltip ? item->tooltip : "");
            names.push_back(item->name ? item->name : "");
        }
        toolbarName = l->settingsName;
        summary = l->GetPart(0).text;
        // Two rows selected with the pointer, the second with Ctrl held.
        for (int row : {0, 1}) {
            int x = 0, y = 0;
            // A failed ASSERT inside the lambda returns from the lambda alone; the checks after
            // Run still execute and report what was left unset.
            ASSERT_TRUE(listtest::PointerOnRow(l, kList, row, &x, &y));
            // Row 0 is clicked plainly and replaces the selection; row 1 is clicked with Ctrl and
            // is added to it.
            ClickAt(l, x, y, 1, 1, row ? GDK_CONTROL_MASK : 0);
            PumpUntilIdle();
        }
        // The clicks' own selection change brings the summary of the two.
        PumpUntil([&] { return std::string(l->GetPart(0).text) == "2件。合計金額：¥1,900"; }, 30000);
        selection = l->GetPart(0).text;
        int x = 0, w = 0, h = 0;
        // Taken before the info bar shows, so the difference from the second reading is how far
        // the bar pushed the list down.
        l->GetControlRect(kList, &x, &listTopBefore, &w, &h);
        l->infoBar.Show("お知らせ");
        PumpUntilIdle();
        l->GetControlRect(kList, &x, &listTopAfter, &w, &h);
        barHeight = l->infoBar.BarHeight();
        // Widened, the list still fills exactly what the bars leave.
        l->SetWindowRect(50, 50, 1000, 640);
        // The resize arrives through events. A timeout is not reported here, but then the width
        // check at the end of the test fails.
        PumpUntil([&] {
            int cw = 0, chh = 0;
            l->GetClientSizePixels(&cw, &chh);
            return cw == 1000;
        }, 3000);
        int cx = 0, cy = 0, cw = 0, chh = 0;
        l->GetClientSizePixels(&cw, &chh);
        l->GetClientArea(&cx, &cy, &cw, &chh);
        int listTop = 0;
        l->GetControlRect(kList, &x, &listTop, &w, &h);
        // Control rectangles count from the top of the toolbar's band; the area from below it.
        listRect = {x, w, h};
        areaRect = {cx, cw, chh};
    };
    Run();
    EXPECT_EQ(list.bannerAtInit, kListWindowBanner);
    EXPECT_EQ(toolbarName, "TestListWithoutSelect");
    // At least three although kItems has two: the frame adds its own, and the last is the help
    // button.
    ASSERT_GE(tips.size(), 3u);
    EXPECT_EQ(tips[0], "新しい行を追加 (Ctrl+N)");
    EXPECT_EQ(names.back(), "ヘルプ");
    EXPECT_EQ(summary, "3件。合計金額：¥2,150");
    EXPECT_EQ(selection, "2件。合計金額：¥1,900");  // 佐藤 and 鈴木, the first two by name
    // The list has to move down by exactly the bar's height, with neither a gap nor an overlap.
    EXPECT_EQ(listTopAfter - listTopBefore, barHeight);
    EXPECT_EQ(barHeight, 40);  // 2.375 cells of 17 pixels
    EXPECT_EQ(listRect, areaRect);
    EXPECT_EQ(areaRect[1], 1000);
}

TEST_F(ListWindowFixture, EscapeAndCtrlWCloseAndTheWidthsAreStored) {
    // Both keys go through a full open and close, and the second round opens with the width the
    // first one stored.
    for (unsigned key : {unsigned(GDK_KEY_Escape), unsigned(GDK_KEY_w)}) {
        bool closed = false;
        int shown = 0;
        list.ready = [&](TestList* l) {
            l->SetListViewColumnWidth(kList, 1, 123);
            PumpUntilIdle();
            // Read back instead of assuming 123, because the column may settle on another width;
            // the stored value is compared with what was shown.
            shown = l->GetListViewColumnWidth(kList, 1);
            SendKey(l, key, key == GDK_KEY_w ? GDK_CONTROL_MASK : 0);
            // The first wait returns at once while the window is open, and the second then waits
            // for it to close. If it closed already, the first wait runs out after its 50 and that
            // counts as closed.
            closed = !PumpUntil([&] { return l->IsAlive() && !l->IsDestroying(); }, 50) ||
                     PumpUntil([&] { return !l->IsAlive() || l->IsDestroying(); }, kUserWaitMs);
        };
        Run();
        EXPECT_TRUE(closed) << key;
        // The tick column is the first of the stored widths.
        std::string width = Setting("TestListColumnWidths", "ColumnWidth3");
        char expected[64];
        // Widths are stored as text with sixteen decimals, so 123 would be "123.0000000000000000".
        snprintf(expected, sizeof expected, "%.16f", double(shown));
        EXPECT_EQ(width, expected) << key;
    }
}

TEST_F(ListWindowFixture, TickedRowsAreCountedAndRefillsCollapse) {
    int ticked = -1, fillsAfterThreeArms = 0, before = 0;
    list.ready = [&](TestList* l) {
        l->SetListViewRowChecked(kList, 0, true);
        l->SetListViewRowChecked(kList, 2, true);
        ticked = l->ListCountChecked(kList);
        // The fill from OnInit has already run, so the count is taken as a difference.
        before = l->fills;
        // Armed three times with no event loop in between, so a pending refill must absorb the
        // later requests; the pump then lets the timer fire.
        l->ArmRefill();
        l->ArmRefill();
        l->ArmRefill();
        PumpFor(100);
        fillsAfterThreeArms = l->fills - before;
    };
    Run();
    EXPECT_EQ(ticked, 2);
    EXPECT_EQ(fillsAfterThreeArms, 1);
}

TEST_F(ListWindowFixture, SortsMoneyAndFindsByColumnOrder) {
    // By name the order is a, b, c, d, e, f, h, needle g, so "needle g" ends up in row 7 and b,
    // whose memo is "needle", in row 1.
    list.rows = {{"a", "", "x", "¥1,000"}, {"b", "", "needle", "¥900"}, {"c", "", "", "¥50"},
                 {"d", "", "", "¥5"},      {"e", "", "", "¥7"},         {"f", "", "", "¥8"},
                 {"needle g", "", "", "¥9"}, {"h", "", "", "¥10"}};
    std::vector<std::string> order;
    int found = -1, second = -1;
    std::string endTitle;
    // The search order of the columns, ended by -1.
    const int columns[] = {0, 2, -1};
    const LListFindTexts texts = {"行を検索", "見つかりませんでした", "「%s」なし", "「%s」はこれ以上なし"};
    list.ready = [&](TestList* l) {
        // Compared as text, ¥1,000 would come before ¥5; the expected order holds only if the
        // column is sorted by amount.
        l->sorter.SortByColumnAscending(3, true);
        for (int row = 0; row < l->GetListViewRowCount(kList); row++) {
            char cell[260];
            order.push_back(l->GetListViewItemText(kList, row, 3, cell));
        }
        // Back to name order, since the row numbers expected from the search depend on it.
        l->sorter.SortByColumnAscending(0, true);
        // Armed before Find, which runs its dialog modally. The spaces and capitals check that the
        // stored text is trimmed and that the match ignores case.
        AnswerModalOver(l, [](LWindow* w) {
            w->SetControlText(LTextEntryDialog::kTextId, "  NEEDLE ");
            EXPECT_TRUE(PressControl(w, kCommandOK));
        });
        l->Find(columns, texts);
        found = l->GetListViewFirstSelectedRow(kList);
        // Answers a single box: the first FindNext runs off the end and shows it, while the second
        // wraps round and finds row 7 without one.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            endTitle = StringProperty(box, "text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        l->FindNext(columns, texts);  // nothing after row 7: the end box
        l->FindNext(columns, texts);  // from the top again
        second = l->GetListViewFirstSelectedRow(kList);
    };
    Run();
    EXPECT_EQ(order, (std::vector<std::string>{"¥5", "¥7", "¥8", "¥9", "¥10", "¥50", "¥900", "¥1,000"}));
    EXPECT_EQ(std::string(list.findText), "NEEDLE");
    // Column 0 of row 7 ("needle g") wins over column 2 of row 1.
    EXPECT_EQ(found, 7);
    EXPECT_EQ(endTitle, "検索終了");
    EXPECT_EQ(second, 7);
}

TEST_F(ListWindowFixture, SelectModeHandsBackTheOneSelectedId) {
    // A double click, and OK (which first finds no row and says so at the list).
    for (int command : {1004, int(kCommandOK)}) {
        list.selectMode = true;
        // The same window object serves both rounds, so the id of the first pick must be cleared
        // or it would satisfy the second.
        list.selectedId[0] = 0;
        bool openAfterEmptyOK = false, tipAtList = false;
        bool endedWithOK = true;
        list.ready = [&](TestList* l) {
            if (command == kCommandOK) {
                // With nothing selected, OK must leave the window open and point at the list
                // instead of handing back an id.
                l->ClearListViewSelection(kList);
                l->SendCommandToSelf(kCommandOK);
                PumpUntilIdle();
                openAfterEmptyOK = l->IsAlive() && !l->IsDestroying();
                tipAtList = l->IsBubbleTipShown() && l->GetBubbleTipControl() == kList;
            }
            // In the OK round nothing else selects a row after the selection was cleared, so the
            // pick of 鈴木 depends on this call making row 1 the selected one.
            l->EnsureListViewRowVisible(kList, 1);
            if (command == 1004) {
                EXPECT_TRUE(listtest::DoubleClickRow(l, kList, 1));
            } else {
                // This test window has no OK button: its command stands for one.
                l->SendCommandToSelf(command);
            }
            // Waits for the pick to close the window, so that the EndDialog in OnWindowReady is
            // not what ends it.
            PumpUntil([&] { return l->IsDestroying() || !l->IsAlive(); }, kUserWaitMs);
        };
        endedWithOK = Run();
        EXPECT_STREQ(list.selectedId, "鈴木") << command;
        EXPECT_FALSE(endedWithOK) << command;  // a pick closes as Cancel does
        if (command == kCommandOK) {
            EXPECT_TRUE(openAfterEmptyOK);
            EXPECT_TRUE(tipAtList);
        }
    }
}
