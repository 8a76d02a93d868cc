// The row tree and the managers of list and tree views without a display: the view
// object keeps the selection itself, the queued reload runs from GLib's main loop.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/cocoa/LCocoaListViewRowModel.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/cocoa/LCocoaTreeViewImpl.h"
#include "framework/cocoa/LCocoaTreeViewManager.h"
#include "framework/cocoa/LCocoaTreeViewRowModel.h"
#include "framework/gui/LListViewDragHandler.h"
#include "framework/gui/LListViewSorter.h"
#include "framework/gui/LVColDynamicGlobal.h"

namespace {
// Runs everything the main loop has ready, without waiting, until a pass dispatches nothing. A
// queued reload happens only here, so what a test checks before this call is the state with the
// reload still pending.
void RunPending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// No count is passed along with the table, so the empty last entry marks its end. The usable
// columns are 0 to 2.
const LVColDynamicGlobal kColumns[] = {{"番号", 8, 0, false}, {"取引先", 20, 0, true}, {"金額", 10, 1, false}, {}};

// A list view built without a parent widget, together with its manager, which the view owns.
// Commands land in a vector instead of going to a window. The sink keeps this object's address, so
// a List must stay where it was built.
struct List {
    explicit List(LListFlags flags = {}) {
        view = std::make_unique<LCocoaListViewImpl>(nullptr);
        view->setID(77);
        view->setDefaultSettingsAndFlags(flags);
        view->setManager(std::make_unique<LCocoaListViewManager>(view.get(), kColumns, nullptr, 8.0));
        manager()->SetCommandSinkForTesting([this](int c) { commands.push_back(c); });
    }
    LCocoaListViewManager* manager() const { return view->manager(); }
    // Gives one cell text, so only column 0 gets an item; the other columns read as empty.
    int Add(const char* text, uint64_t data = 0) { return manager()->addRow(&text, 1, -1, data); }
    std::vector<std::string> Column0() const {
        std::vector<std::string> out;
        char buffer[260];
        // The text is copied into a string before the next row overwrites the buffer.
        for (int r = 0; r < int(manager()->rowCount()); r++) out.push_back(manager()->getItemText(buffer, r, 0));
        return out;
    }
    std::vector<int> Selected() const {
        std::vector<int> rows;
        view->selectedRowIndexes(rows);
        return rows;
    }
    std::unique_ptr<LCocoaListViewImpl> view;
    std::vector<int> commands;
};

// The tree counterpart of List, with the same ownership and the same command sink bound to this
// object's address.
struct Tree {
    explicit Tree(LTreeFlags flags = 0) {
        view = std::make_unique<LCocoaTreeViewImpl>(nullptr);
        view->setID(1000);
        view->setDefaultSettingsAndFlags(flags);
        view->setManager(std::make_unique<LCocoaTreeViewManager>(view.get(), nullptr));
        manager()->SetCommandSinkForTesting([this](int c) { commands.push_back(c); });
    }
    LCocoaTreeViewManager* manager() const { return view->manager(); }
    // A null parent means the top level, and with no sibling given the item goes last among its
    // parent's children.
    LCocoaTreeNode* Add(const char* text, LCocoaTreeNode* parent = nullptr) {
        return manager()->addItem(text, parent, nullptr, -1, 0);
    }
    // The row is a visible row number, so the same number can mean another item after a collapse.
    std::string TextOfRow(int row) const {
        char buffer[260];
        return manager()->getText(buffer, manager()->getItem(row));
    }
    std::unique_ptr<LCocoaTreeViewImpl> view;
    std::vector<int> commands;
};
}  // namespace

TEST(OutlineModel, RowNumbersFollowTheExpansionAndTheCountFollowsTheKindOfView) {
    Tree t;
    LCocoaTreeNode* a = t.Add("A");
    t.Add("A1", a);
    t.Add("A2", a);
    t.Add("B");
    struct Case {
        bool collapse;
        std::vector<std::string> rows;
    };
    // Both cases run on the same tree, the second after collapsing A, which hides A1 and A2 and
    // moves B from row 3 to row 1.
    for (const Case& c : {Case{false, {"A", "A1", "A2", "B"}}, Case{true, {"A", "B"}}}) {
        if (c.collapse) t.manager()->collapseItem(a);
        EXPECT_EQ(t.manager()->VisibleRowCount(), int(c.rows.size()));
        for (size_t r = 0; r < c.rows.size(); r++) EXPECT_EQ(t.TextOfRow(int(r)), c.rows[r]) << r;
        // One past the last visible row gives null, not the last item.
        EXPECT_EQ(t.manager()->getItem(int(c.rows.size())), nullptr);
        EXPECT_EQ(t.manager()->rowCount(), 4u);
        // As a hierarchy the view counts all 4 nodes, collapsed or not; as a flat list it counts
        // only the 2 at the top level. The flag is put back for the next case.
        t.view->hierarchical = false;
        EXPECT_EQ(t.manager()->rowCount(), 2u);
        t.view->hierarchical = true;
    }
    EXPECT_FALSE(a->representedObject()->isExpanded());
    // A node under a collapsed parent has no row, hence -1.
    EXPECT_EQ(t.manager()->indexOfNode(a->childNodes()[0]), -1);
}

TEST(OutlineModel, AMissingParentTextFallsBackToTheTopLevel) {
    Tree t;
    LCocoaTreeNode* a = t.Add("A");
    t.Add("A1", a);
    // The search goes down into children, so A1 is found below A. A text that no row has gives the
    // root node, and that is why assignRow below puts "C" at the top level instead of failing.
    EXPECT_EQ(t.manager()->treeNodeOfRow("A1", 0, nullptr), a->childNodes()[0]);
    EXPECT_EQ(t.manager()->treeNodeOfRow("無い", 0, nullptr), t.manager()->RootNode());
    auto row = std::make_unique<LCocoaTreeViewRowModel>();
    row->item().SetText("C");
    LCocoaTreeNode* c = t.manager()->assignRow(std::move(row), "無い", -1);
    EXPECT_EQ(c->parentNode(), t.manager()->RootNode());
    auto child = std::make_unique<LCocoaTreeViewRowModel>();
    LCocoaTreeNode* under = t.manager()->assignRow(std::move(child), "A1", 0);
    EXPECT_EQ(under->parentNode(), a->childNodes()[0]);
}

TEST(OutlineModel, DeletingRowsKeepsTheOtherSelectedRows) {
    List l;
    for (const char* text : {"a", "b", "c", "d"}) l.Add(text);
    RunPending();
    l.view->selectRowIndexes({1, 3}, false);
    l.commands.clear();
    // A negative row is ignored and nothing is removed.
    l.manager()->deleteRow(-1);
    EXPECT_EQ(l.manager()->rowCount(), 4u);
    // Removing "b" moves "d" from row 3 to row 2. The selection must follow the row and not the
    // number, and it does so before any queued reload has run.
    l.manager()->deleteRow(1);
    EXPECT_EQ(l.Column0(), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(l.Selected(), std::vector<int>{2});
    EXPECT_TRUE(l.commands.empty());
}

TEST(OutlineModel, RowsAddedInOneTurnAreCountedAtOnceAndCostOneReload) {
    List l;
    uint64_t before = l.view->ReloadCount();
    for (const char* text : {"1", "2", "3"}) l.Add(text);
    // The model has the rows at once, while the view is reloaded only when the main loop runs.
    EXPECT_EQ(l.manager()->rowCount(), 3u);
    EXPECT_TRUE(l.manager()->IsReloadQueued());
    EXPECT_EQ(l.view->ReloadCount(), before);
    // A request made while a reload is queued joins it, so the count rises by 1 for three added
    // rows and this call together.
    l.manager()->queueReloadAndRestoreSelections(nullptr);
    RunPending();
    EXPECT_EQ(l.view->ReloadCount(), before + 1);
    EXPECT_FALSE(l.manager()->IsReloadQueued());
}

TEST(OutlineModel, ARestoringReloadKeepsTheSelectionAndSendsNoCommand) {
    List l;
    l.manager()->setSelectionChangeCommand(500);
    for (const char* text : {"1", "2", "3"}) l.Add(text);
    RunPending();
    // Two rows selected in one call send one command, not one for each row.
    l.view->selectRowIndexes({0, 2}, false);
    EXPECT_EQ(l.commands, std::vector<int>{500});
    l.commands.clear();
    // Covers both ways to reload, at once and from the queue. Each has to put rows 0 and 2 back
    // without reporting that as a change by the user.
    l.manager()->reloadAndRestoreSelections();
    l.manager()->queueReloadAndRestoreSelections(nullptr);
    RunPending();
    EXPECT_EQ(l.Selected(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(l.commands.empty());
}

TEST(OutlineModel, AQueuedReloadDoesNothingOnceInvalidOrWithItsListGone) {
    List l;
    l.Add("1");
    // The reload was queued by Add, so this shows that validity is checked when the task runs and
    // not only when it is queued.
    l.manager()->setAsyncValid(false);
    uint64_t before = l.view->ReloadCount();
    RunPending();
    EXPECT_EQ(l.view->ReloadCount(), before);
    // The idle task goes with its list.
    auto doomed = std::make_unique<List>();
    // Leaves a reload queued for a list that is destroyed before the main loop runs again.
    doomed->Add("x");
    doomed.reset();
    // There is no value left to check here: the test passes if nothing runs on the destroyed list.
    RunPending();
}

TEST(OutlineModel, CellTextsAreCutOnACharacterBoundary) {
    List l;
    std::string text;
    while (text.size() < 300) text += "請";
    l.Add(text.c_str());
    char buffer[260];
    l.manager()->getItemText(buffer, 0, 0);
    // A buffer of 260 holds 259 bytes and the terminator. Each character takes 3 bytes in UTF-8,
    // and 259 is not a multiple of 3, so the cut falls back to 258 bytes, which is 86 whole
    // characters.
    EXPECT_LE(strlen(buffer), 259u);
    EXPECT_EQ(strlen(buffer) % 3, 0u);
    EXPECT_EQ(std::string(buffer), text.substr(0, strlen(buffer)));
    EXPECT_EQ(strlen(buffer), 258u);
    std::string whole;
    l.manager()->getItemLongText(whole, 0, 0);
    EXPECT_EQ(whole, text);
    // A row or column out of range gives an empty string, so callers can use the result without a
    // null check.
    EXPECT_STREQ(l.manager()->getItemText(buffer, 5, 0), "");
    EXPECT_STREQ(l.manager()->getItemText(buffer, 0, 9), "");
}

TEST(OutlineModel, Searches) {
    List l;
    for (const char* text : {"AB", "ABC", "abc", "ABD"}) l.Add(text);
    struct Case {
        const char* text;
        int start;
        bool ignoreCase;
        int row;
    };
    // The start row is itself searched: ignoring case, "ABC" from row 2 finds "abc" there. The
    // search does not wrap round, so with case it misses row 1. "ABCD" fails because the cell must
    // contain the text sought and not the reverse, and a start of -1 finds nothing.
    for (const Case& c : {Case{"ABC", 0, false, 1}, Case{"ABC", 2, false, -1}, Case{"abc", 0, false, 2},
                          Case{"abc", 0, true, 1}, Case{"ABC", 2, true, 2}, Case{"ABCD", 0, true, -1},
                          Case{"ABC", -1, false, -1}})
        EXPECT_EQ(l.manager()->findRowWithTextPartialMatch(c.text, 0, c.start, c.ignoreCase), c.row) << c.text << c.start;
    // Here -1 is a valid start that covers the whole list, unlike in the partial search, and -2 is
    // refused.
    EXPECT_EQ(l.manager()->findRowWithText("ABC", 0, -1), 1);
    EXPECT_EQ(l.manager()->findRowWithText("ABC", 0, -2), -1);
    // Whole cells are compared: "ABD" in row 3 contains "AB" but does not match it.
    EXPECT_EQ(l.manager()->findRowWithText("AB", 0, 1), -1);
    // The column list ends with -1. Column 2 is empty in these rows, so the match comes from
    // column 0, with case ignored.
    const int columns[] = {2, 0, -1};
    EXPECT_EQ(l.manager()->findRowWithText("abd", columns, 0, false, true), 3);
}

TEST(OutlineModel, InsertingKeepsTheSelectionOnTheSameRows) {
    List l;
    for (const char* text : {"a", "b", "c"}) l.Add(text);
    RunPending();
    // An index equal to the row count appends, and the result is the new row's index, here 3.
    EXPECT_EQ(l.manager()->insertRow("end", 3, -1, 0), 2 + 1);
    RunPending();
    EXPECT_EQ(l.Column0().back(), "end");
    l.view->selectRowIndexes({2}, false);
    // Inserting at the top moves "c" from row 2 to row 3, and the selection has to move with it.
    EXPECT_EQ(l.manager()->insertRow("top", 0, -1, 0), 0);
    RunPending();
    EXPECT_EQ(l.Selected(), std::vector<int>{3});
    char buffer[260];
    EXPECT_STREQ(l.manager()->getItemText(buffer, 3, 0), "c");
}

TEST(OutlineModel, CheckBoxesSendTheCommandOnlyForTheUsersClick) {
    List l;
    l.manager()->setHasCheckboxColumn(true);
    l.manager()->setCheckStateChangeCommand(600);
    l.Add("a");
    l.Add("b");
    // A change made by the program sets the state silently; only handleCheckboxClick, the path of
    // a user's click, also sends command 600.
    l.manager()->changeCheckState(0, true);
    EXPECT_TRUE(l.manager()->isRowChecked(0));
    EXPECT_TRUE(l.commands.empty());
    l.manager()->handleCheckboxClick(l.manager()->treeNodeOfRow(1), true);
    EXPECT_TRUE(l.manager()->isRowChecked(1));
    EXPECT_EQ(l.commands, std::vector<int>{600});
}

namespace {
// Compares by number, turned over for a descending sort as the list expects.
struct NumberSorter : LListViewSorter {
    bool descending = false;
    int Compare(const char* a, const char* b) override {
        int c = atoi(a) - atoi(b);
        return descending ? -c : c;
    }
};
}  // namespace

TEST(OutlineModel, SortingByTheHeaderOrdersNumbersByValueAndKeepsTheSelection) {
    // Declared outside the loop so that it outlives each list that points to it.
    NumberSorter sorter;
    for (bool withSorter : {false, true}) {
        List l(LListFlags{true});
        for (const char* text : {"1", "9", "10"}) l.Add(text);
        RunPending();
        if (withSorter) l.manager()->setLvSorter(&sorter);
        l.view->selectRowIndexes({1}, false);  // "9"
        // The first click on a column sorts ascending and the second turns it over. Compared as
        // plain text, "10" would come before "9", so this order shows that values are compared
        // even without a sorter.
        l.manager()->HeaderClicked(0);
        EXPECT_EQ(l.Column0(), (std::vector<std::string>{"1", "9", "10"}));
        sorter.descending = true;
        l.manager()->HeaderClicked(0);
        // The sorter is shared by both passes and has to start the next one ascending.
        sorter.descending = false;
        EXPECT_EQ(l.Column0(), (std::vector<std::string>{"10", "9", "1"})) << withSorter;
        EXPECT_FALSE(l.manager()->isSortAscending());
        // "9" is the middle row in both orders, so its row number stays 1.
        EXPECT_EQ(l.Selected(), std::vector<int>{1});
    }
    // Default flags leave header sorting off, so a click keeps the order of insertion.
    List fixed;
    for (const char* text : {"b", "a"}) fixed.Add(text);
    fixed.manager()->HeaderClicked(0);
    EXPECT_EQ(fixed.Column0(), (std::vector<std::string>{"b", "a"}));
}

// Rows whose cells compare equal keep the order they had, in either direction, with
// a sorter and without one.
TEST(OutlineModel, EqualCellsKeepTheirOrderInBothDirections) {
    NumberSorter sorter;
    for (bool withSorter : {false, true}) {
        List l(LListFlags{true});
        // Each row's data is its position when added, so the sorted data values tell which of two
        // equal rows came first.
        for (const char* text : {"2", "1", "02", "01", "2"}) l.Add(text, uint64_t(l.manager()->rowCount()));
        RunPending();
        if (withSorter) l.manager()->setLvSorter(&sorter);
        auto data = [&] {
            std::vector<uint64_t> out;
            for (int row = 0; row < int(l.manager()->rowCount()); row++)
                out.push_back(l.manager()->treeNodeOfRow(row)->representedObject()->findColumnItem(0)->data);
            return out;
        };
        l.manager()->HeaderClicked(0);
        // Without a sorter "01" and "1" are two texts that read alike: their bytes decide.
        EXPECT_EQ(data(), withSorter ? (std::vector<uint64_t>{1, 3, 0, 2, 4}) : (std::vector<uint64_t>{3, 1, 2, 0, 4}));
        sorter.descending = true;
        l.manager()->HeaderClicked(0);
        sorter.descending = false;
        // Descending is not the ascending order read backwards. With the sorter 0, 2 and 4 are all
        // 2, and 1 and 3 are both 1, so each group keeps its order. Without it only rows 0 and 4,
        // both "2", are equal, and "02" sorts after them.
        EXPECT_EQ(data(), withSorter ? (std::vector<uint64_t>{0, 2, 4, 1, 3}) : (std::vector<uint64_t>{0, 4, 2, 1, 3}));
    }
}

// Rows added after the list was emptied start as new rows, whatever the rows before
// them had; a walk over the selected rows begun before finds none of the old ones.
TEST(OutlineModel, RowsAddedAfterEmptyingStartAsNewRows) {
    List l(LListFlags{true});
    l.manager()->setSelectionChangeCommand(500);
    const char* texts[] = {"1", "A", "100"};
    // Gives both old rows everything a new row must not inherit: three cells, two colours, a check
    // mark and a hidden check box.
    for (uint64_t data : {7, 8}) {
        l.manager()->addRow(texts, 3, -1, data);
        int row = int(l.manager()->rowCount()) - 1;
        l.manager()->setTextColor(row, LRGBColor::FromBytes(255, 0, 0));
        l.manager()->setBackgroundColor(row, LRGBColor::FromBytes(0, 0, 255));
        l.manager()->changeCheckState(row, true);
        l.manager()->showCheck(row, false);
    }
    RunPending();
    l.view->selectRowIndexes({1}, false);
    // The walk remembers the second old row, which is about to be deleted.
    int walk = l.manager()->beginSelectedRowsIteration();
    l.manager()->deleteAllRows();
    for (int n = 0; n < 3; n++) l.Add("new", uint64_t(n));
    RunPending();
    // A new row now stands at index 1, but the walk follows the row itself and reports -1 for one
    // that is gone.
    EXPECT_EQ(l.manager()->selectedRowsIterationRow(walk, 0), -1);
    l.commands.clear();
    // The selection was lost during the walk, so ending it sends the one command held back until
    // then.
    l.manager()->endSelectedRowsIteration(walk);
    EXPECT_EQ(l.commands, std::vector<int>{500});
    char buffer[260];
    // A null item for column 1 is stricter than an empty text: it shows that the cells of the old
    // rows were not reused.
    for (int row = 0; row < 3; row++) {
        EXPECT_STREQ(l.manager()->getItemText(buffer, row, 0), "new");
        EXPECT_STREQ(l.manager()->getItemText(buffer, row, 1), "");
        EXPECT_EQ(l.manager()->getItemData(row, 0), uint64_t(row));
        EXPECT_FALSE(l.manager()->isTextColorSet(row));
        EXPECT_FALSE(l.manager()->isBackgroundColorSet(row));
        EXPECT_FALSE(l.manager()->isRowChecked(row));
        EXPECT_TRUE(l.manager()->rowAtIndex(row)->showCheckBox);
        EXPECT_EQ(l.manager()->rowAtIndex(row)->findColumnItem(1), nullptr);
    }
}

TEST(OutlineModel, DragsReportTheListAndTheDropRow) {
    struct Recorder : LListViewDragHandler {
        std::vector<std::string> calls;
        void OnDrop(int id, int row) override { calls.push_back("drop " + std::to_string(id) + " " + std::to_string(row)); }
        void OnDragStart(int id) override { calls.push_back("start " + std::to_string(id)); }
        void OnDragEnd(int id, int, int) override { calls.push_back("end " + std::to_string(id)); }
    } recorder;
    List l;
    for (const char* text : {"a", "b", "c"}) l.Add(text);
    RunPending();
    // Without a drag handler a row offers no pasteboard type; setting the handler is what makes it
    // draggable.
    EXPECT_EQ(l.manager()->pasteboardTypeForItem(l.manager()->treeNodeOfRow(0)), nullptr);
    l.manager()->setLvDragHandler(&recorder);
    EXPECT_STREQ(l.manager()->pasteboardTypeForItem(l.manager()->treeNodeOfRow(0)), "com.solquen.LCocoaListViewRowModel");
    for (bool above : {false, true}) {
        // Starting a drag selects the dragged row, though nothing was selected before.
        l.manager()->draggingSessionWillBegin({l.manager()->treeNodeOfRow(1)});
        EXPECT_EQ(l.Selected(), std::vector<int>{1});
        // Row -1 means the drop hit no row. The flag then chooses the end: below the rows it is
        // reported as 3, the row count, and above them as 0. The drop is reported before the end
        // of the drag.
        l.manager()->draggingSessionEndedAt(-1, above, 5, 5);
    }
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start 77", "drop 77 3", "end 77", "start 77", "drop 77 0",
                                                        "end 77"}));
    EXPECT_EQ(LCocoaListViewManager::DragInProgress(), nullptr);
}

TEST(OutlineModel, TreeItemsWidenTheColumnAndWalkSiblings) {
    Tree t;
    LCocoaTreeNode* a = t.Add("A");
    EXPECT_EQ(t.manager()->ColumnMinimumWidth(), 200.0);
    LCocoaTreeNode* a1 = t.Add("A1", a);
    // Items added this way do not widen the column. A0 and A00 lie at levels 2 and 3, yet the
    // width stays at the 216 set by A1 at level 1, which is 200 plus 16 for each level.
    t.manager()->addItemFirst("A0", a1, -1, 0);
    t.manager()->addItemFirst("A00", t.manager()->firstChildOfItem(a1), -1, 0);
    EXPECT_EQ(t.manager()->ColumnMinimumWidth(), 216.0);
    // The same level 2 reached through addItem does widen it, to 200 + 2 * 16 = 232.
    t.Add("A1x", a1);
    EXPECT_EQ(t.manager()->ColumnMinimumWidth(), 232.0);
    LCocoaTreeNode* b = t.Add("B");
    // A sibling that is not a child of the given parent is ignored and the item goes last, after
    // B.
    LCocoaTreeNode* c = t.manager()->addItem("C", nullptr, a1, -1, 0);  // a1 is not a top-level item
    EXPECT_EQ(t.manager()->nextSiblingOfItem(b), c);
    EXPECT_EQ(t.manager()->previousSiblingOfItem(a), nullptr);
    EXPECT_EQ(t.manager()->previousSiblingOfItem(c), b);
    EXPECT_EQ(t.manager()->nextSiblingOfItem(c), nullptr);
    LCocoaTreeNode* b1 = t.manager()->addItem("B1", b, nullptr, -1, 0);
    LCocoaTreeNode* b0 = t.manager()->addItem("B0", b, nullptr, -1, 0);
    // Goes straight after B1, so the children read B1, B0.5, B0.
    t.manager()->addItem("B0.5", b, b1, -1, 0);
    EXPECT_EQ(t.manager()->previousSiblingOfItem(b0)->representedObject()->getColumnText(0), std::string("B0.5"));
    EXPECT_EQ(t.manager()->imageForItem(b0), 0);
    EXPECT_EQ(t.manager()->imageForItem(nullptr), 0);
    // getRoot gives the first top-level item, not the hidden node that RootNode returns.
    EXPECT_EQ(t.manager()->getRoot(), a);
}

TEST(OutlineModel, SelectingAnItemExpandsItsParentsAndNilClears) {
    Tree t;
    t.manager()->setSelectionChangeCommand(3000);
    LCocoaTreeNode* a = t.Add("A");
    LCocoaTreeNode* a1 = t.Add("A1", a);
    LCocoaTreeNode* deep = t.Add("A1a", a1);
    t.manager()->collapseItem(a);
    // Confirms that the item is hidden, so that the selection below has a parent to expand.
    EXPECT_EQ(t.manager()->getItemIndex(deep), -1);
    // Keeps whatever the steps so far have sent out of the count of one command.
    t.commands.clear();
    t.manager()->selectItem(LCocoaTreeViewManager::ItemOf(deep));
    EXPECT_TRUE(a->representedObject()->isExpanded());
    EXPECT_EQ(t.manager()->getSelectedNode(), deep);
    EXPECT_EQ(t.commands, std::vector<int>{3000});
    t.manager()->selectItem(nullptr);
    EXPECT_EQ(t.manager()->getSelectedNode(), nullptr);
    char buffer[260];
    std::string text(300, 'x');
    t.manager()->setText(text.c_str(), deep);
    // The text is 300 single bytes, so the cut uses the full 259 that fit before the terminator.
    EXPECT_EQ(strlen(t.manager()->getText(buffer, deep)), 259u);
    EXPECT_STREQ(t.manager()->getText(buffer, nullptr), "");
    // A deleted subtree leaves nothing remembered behind.
    t.manager()->selectItem(LCocoaTreeViewManager::ItemOf(deep));
    // Takes the selected item away with its parent. A remembered selection that still named it
    // would point to a deleted node.
    t.manager()->deleteItem(a1);
    EXPECT_EQ(t.manager()->rowCount(), 1u);
    EXPECT_TRUE(t.manager()->RememberedSelection().empty());
}

TEST(OutlineModel, AnEndedEditReachesTheHandlerAndTheItemKeepsItsText) {
    struct Handler : LTreeViewLabelEditHandler {
        std::vector<std::string> calls;
        void OnEndEdit(int id, LCocoaTreeNode*, const char* text) override {
            calls.push_back(std::to_string(id) + " " + text);
        }
    } handler;
    Tree t(kTreeFlagEditable);
    LCocoaTreeNode* a = t.Add("旧");
    // An edit that ends with no handler set is dropped without an error.
    t.manager()->handleEndEditing(a, "新");  // no handler: nothing happens
    t.manager()->setEditHandler(&handler);
    // The handler gets the view's ID and the new text, but the edit itself stores nothing: the
    // item shows the new text only if someone calls setText.
    t.manager()->handleEndEditing(a, "新");
    EXPECT_EQ(handler.calls, std::vector<std::string>{"1000 新"});
    EXPECT_EQ(t.TextOfRow(0), "旧");
    EXPECT_TRUE(t.view->editable);
}
