// A list's sorter, cell-editor handlers and walks over its selected rows, without a
// display: the manager drives the handlers as the on-screen cells will.
#include <glib.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/gui/LListViewSorter.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"
#include "support/TempDir.h"

namespace {
void RunPending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

const LVColDynamicGlobal kColumns[] = {{"名前", 8, 0, false}, {"数", 8, 0, false}, {"状態", 8, 0, false}, {}};

struct List {
    List() {
        view = std::make_unique<LCocoaListViewImpl>(nullptr);
        view->setID(42);
        view->setDefaultSettingsAndFlags(LListFlags{true});
        view->setManager(std::make_unique<LCocoaListViewManager>(view.get(), kColumns, nullptr, 8.0));
        m()->SetCommandSinkForTesting([this](int c) { commands.push_back(c); });
    }
    LCocoaListViewManager* m() const { return view->manager(); }
    void Add(const char* name, uint64_t data) { m()->addRow(&name, 1, -1, data); }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        char buffer[260];
        for (int r = 0; r < int(m()->rowCount()); r++) out.push_back(m()->getItemText(buffer, r, 0));
        return out;
    }
    std::unique_ptr<LCocoaListViewImpl> view;
    std::vector<int> commands;
};

// Orders by the rows' data values, which the list stores before each comparison.
struct ByData : LListViewSorter {
    int Compare(const char*, const char*) override {
        int c = GetDataA() < GetDataB() ? -1 : GetDataA() > GetDataB() ? 1 : 0;
        return IsSortAscending() ? c : -c;
    }
};

struct Recorder : LListViewExtColumnHandler {
    std::vector<std::string> calls;
    std::vector<std::string> fill;
    void OnFillList(int id, int a, int b) override {
        calls.push_back("fill " + std::to_string(id) + " " + std::to_string(a) + " " + std::to_string(b));
        for (const std::string& item : fill) manager->addOpenedPullDownItem(item.c_str());
    }
    void OnItemChosen(int id, int row, int column, int index, const char* title) override {
        calls.push_back("chosen " + std::to_string(row) + " " + std::to_string(column) + " " + std::to_string(index) +
                        " " + title);
    }
    void OnEndEdit(int, int row, int column, const char* text, LWindow*) override {
        calls.push_back("end " + std::to_string(row) + " " + std::to_string(column) + " " + text);
    }
    void OnCellClick(int row, int column) override {
        calls.push_back("click " + std::to_string(row) + " " + std::to_string(column));
    }
    void OnBeginEdit(int, int column, int row) override {
        calls.push_back("begin " + std::to_string(column) + " " + std::to_string(row));
    }
    void OnEditChange(int, int row, int column, const char* text) override {
        calls.push_back("change " + std::to_string(row) + " " + std::to_string(column) + " " + text);
    }
};
}  // namespace

TEST(ListHandlers, TheDefaultSorterIsNaturalAndTurnsOverDescending) {
    List l;
    for (const char* name : {"item 10", "Item 9", "日本", "a1"}) l.Add(name, 0);
    RunPending();
    LListViewSorter sorter;
    sorter.manager = l.m();
    l.m()->setLvSorter(&sorter);
    sorter.SortByColumnAscending(0, true);
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"日本", "a1", "Item 9", "item 10"}));
    sorter.SortByColumnAscending(0, false);
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"item 10", "Item 9", "a1", "日本"}));
    EXPECT_FALSE(sorter.IsSortAscending());
    // Column -1 is ignored; a sort by the program sends no selection command.
    sorter.SortByColumn(-1);
    EXPECT_TRUE(l.commands.empty());
}

TEST(ListHandlers, ASorterOrdersByTheDataValuesAndIsForgottenWithTheList) {
    ByData sorter;
    {
        List l;
        l.Add("b", 30);
        l.Add("a", 10);
        l.Add("c", 20);
        RunPending();
        sorter.manager = l.m();
        l.m()->setLvSorter(&sorter);
        sorter.SortByColumnAscending(0, true);
        EXPECT_EQ(l.Names(), (std::vector<std::string>{"a", "c", "b"}));
        l.m()->setItemData(5, 2, 0);  // "b" becomes the smallest
        sorter.Resort();
        EXPECT_EQ(l.Names(), (std::vector<std::string>{"b", "a", "c"}));
    }
    EXPECT_EQ(sorter.manager, nullptr);
    sorter.Resort();  // nothing to sort, no crash
}

TEST(ListHandlers, PullDownCellsAreRefilledWithTheirTitleSelected) {
    List l;
    l.Add("x", 0);
    l.m()->setItemText("中", 0, 1);
    RunPending();
    Recorder handler;
    handler.fill = {"小", "中", "大"};
    handler.manager = l.m();
    l.m()->setExtColumnsHandler(&handler);
    l.m()->setDropDownHandler(&handler);
    const LVDropDownCol pulls[] = {{1, false}, {}};
    l.m()->setDropDownColumns(pulls);
    EXPECT_EQ(l.m()->kindOfViewColumn(1), kLVExtPullDown);
    // The items are removed before the handler fills them: opening twice does not double them.
    EXPECT_EQ(l.m()->pullDownWillOpen(0, 1), 1);
    EXPECT_EQ(l.m()->pullDownWillOpen(0, 1), 1);
    EXPECT_EQ(l.m()->openedPullDown().items.size(), 3u);
    EXPECT_EQ(LListViewControl::OpenedCellList(), l.m());
    handler.ClearOpenedList();
    EXPECT_TRUE(l.m()->openedPullDown().items.empty());
    l.m()->handlePDLItemSelection(0, 1, 2, "大");
    l.m()->pullDownDidClose();
    EXPECT_EQ(LListViewControl::OpenedCellList(), nullptr);
    char buffer[260];
    EXPECT_STREQ(l.m()->getItemText(buffer, 0, 1), "大");
    // A pull-down cell passes (list, column, row); a combo cell (list, row, column).
    l.m()->comboBoxWillPopUp(0, 2);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"fill 42 1 0", "fill 42 1 0", "chosen 0 1 2 大", "fill 42 0 2"}));
    EXPECT_EQ(l.m()->openedComboBox().items.size(), 3u);
    l.m()->comboBoxWillDismiss();
}

TEST(ListHandlers, TextAndClickableCellsReportToTheHandler) {
    List l;
    l.Add("x", 0);
    l.Add("y", 0);
    RunPending();
    Recorder handler;
    l.m()->setExtColumnsHandler(&handler);
    const LVExtCol kinds[] = {{1, kLVExtEditText}, {2, kLVExtClickable}, {-1, 0}};
    l.m()->setExtColumns(kinds);
    EXPECT_TRUE(l.view->editable);
    l.m()->handleBeginEditing(1, 1, "");
    l.m()->handleEditChanging(1, 1, "4");
    l.m()->handleEditChanging(1, 1, "42");
    l.m()->handleEndEditing(1, 1, "42");
    l.m()->handleCellClick(0, 2);
    // From code: a clickable cell without the click flag does nothing; with it, it reports.
    l.m()->showExtControlForRow(0, 2, false);
    l.m()->showExtControlForRow(0, 2, true);
    l.m()->showExtControlForRow(0, 7, true);  // out of range
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin 1 1", "change 1 1 ", "change 1 1 4", "change 1 1 42",
                                                       "end 1 1 42", "click 0 2", "click 0 2"}));
    char buffer[260];
    EXPECT_STREQ(l.m()->getItemText(buffer, 1, 1), "42");
    // No listed editable column: the list is not editable.
    const LVExtCol none[] = {{-1, 0}};
    l.m()->setExtColumns(none);
    EXPECT_FALSE(l.view->editable);
}

TEST(ListHandlers, AWalkOverTheSelectedRowsFollowsThemByIdentity) {
    List l;
    l.m()->setSelectionChangeCommand(500);
    for (const char* name : {"a", "b", "c", "d", "e"}) l.Add(name, 0);
    RunPending();
    l.view->selectRowIndexes({1, 3}, false);
    l.commands.clear();
    int walk = l.m()->beginSelectedRowsIteration();
    ASSERT_EQ(l.m()->selectedRowsIterationCount(walk), 2);
    // Deleting each row the walk gives removes exactly the rows selected at its start.
    for (int i = 0; i < l.m()->selectedRowsIterationCount(walk); i++) l.m()->deleteRow(l.m()->selectedRowsIterationRow(walk, i));
    RunPending();
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_TRUE(l.commands.empty());
    l.m()->endSelectedRowsIteration(walk);
    EXPECT_EQ(l.commands, std::vector<int>{500});
    // A walk that changes nothing ends without a command; nothing selected: no walk.
    l.view->selectRowIndexes({0}, false);
    l.commands.clear();
    walk = l.m()->beginSelectedRowsIteration();
    EXPECT_EQ(l.m()->selectedRowsIterationRow(walk, 0), 0);
    l.m()->endSelectedRowsIteration(walk);
    EXPECT_TRUE(l.commands.empty());
    l.view->selectRowIndexes({}, false);
    EXPECT_EQ(l.m()->beginSelectedRowsIteration(), 0);
}

// A column title clicked by the user is kept under the sorter's key, and the next list
// that sorts as remembered opens in that order; program sorts and lists without a key
// keep nothing, and a stored column the list lacks leaves the list's own order.
TEST(ListHandlers, TheUsersSortIsKeptUnderTheKeyForTheNextList) {
    testsupport::ScopedUserHome home;
    // Three rows of a name and a number, sorted as remembered under key.
    struct Sorted : List {
        explicit Sorted(const char* key) {
            for (auto row : {std::array<const char*, 2>{"b", "1"}, {"a", "3"}, {"c", "2"}})
                m()->addRow(row.data(), 2, -1, 0);
            RunPending();
            m()->setLvSorter(&sorter);
            sorter.SortAsRemembered(key);
        }
        LListViewSorter sorter;
    };
    const std::vector<std::string> byName{"a", "b", "c"}, byNumberDown{"a", "c", "b"};
    {
        Sorted l("TestListSortSettings");
        EXPECT_EQ(l.Names(), byName);
        l.sorter.SortByColumnAscending(1, true);  // the program's: not kept
        l.m()->HeaderClicked(1);                  // the same column again: descending
        EXPECT_EQ(l.Names(), byNumberDown);
    }
    {
        Sorted l("TestListSortSettings");
        EXPECT_EQ(l.Names(), byNumberDown);
        EXPECT_EQ(l.sorter.GetSortColumn(), 1);
        EXPECT_FALSE(l.sorter.IsSortAscending());
    }
    {
        Sorted l("");
        l.m()->HeaderClicked(0);
        l.m()->HeaderClicked(0);
        EXPECT_EQ(Sorted("TestListSortSettings").Names(), byNumberDown);
        EXPECT_EQ(Sorted("OtherListSortSettings").Names(), byName);
    }
    LSettingsSetString(kSettingsCurrentUser, "TestListSortSettings", "Column", "7");
    EXPECT_EQ(Sorted("TestListSortSettings").Names(), byName);
}
