// The list-view layout item on a recording window: which columns a width class hides,
// and how the list is moved.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/gui/LGUILayoutTextTemplate.h"

namespace {
// The layout templates need no base class, just these members on their window type. Three methods
// record what they are told, the column and list ones; the rest give fixed answers.
struct ListWindow {
    float GetCharWidthPx() const { return 8; }
    float GetCharHeightPx() const { return 17; }
    bool MoveControl(int, int, int, int, int) { return true; }
    void ShowControl(int, bool) {}
    bool IsControlShown(int) const { return true; }
    void ShowListColumn(int id, int column, bool show) { columns[column] = show; }
    // The text in front tells which of the two move methods ran, the number which width it got.
    void MoveListView(int id, int x, int y, int w, int h, const char* key) {
        moves.push_back("keep widths " + std::string(key) + " " + std::to_string(w));
    }
    void MoveListViewKeepSelection(int id, int x, int y, int w, int h) { moves.push_back("keep selection " + std::to_string(w)); }
    // A column gets an entry only when it is shown or hidden explicitly, so untouched differs from
    // shown.
    std::map<int, bool> columns;
    std::vector<std::string> moves;
};
using Text = LGUILayoutTextTemplate<ListWindow>;
}  // namespace

TEST(LGUILayoutText, NarrowClassesHideTheirColumnsAndTheListMovesByItsKey) {
    ListWindow window;
    LGUILayoutItemTemplate<ListWindow> size(200, 100, 1, 1);
    Text item(size, 30, &window, "InvoiceListColumnWidths");
    EXPECT_EQ(item.minWidth, 200);
    EXPECT_EQ(item.stretchX, 1);
    EXPECT_EQ(item.lowerWidthClass, 2.0);
    // The first value is the highest class at which that column is hidden: column 2, with 1.0, is
    // hidden at 1.0 and shown at 1.25.
    item.columns = {{0.6, false}, {2.0, false}, {1.0, false}};
    struct Case {
        double widthClass;
        std::map<int, bool> shown;
    };
    for (const Case& c : {Case{0.6, {{0, false}, {2, false}}}, Case{1.0, {{0, true}, {2, false}}},
                          Case{1.25, {{0, true}, {2, true}}}}) {
        window.columns.clear();
        item.Measure(c.widthClass);
        // 300 px are 37.5 characters, which would be class 0.6 in each case. The columns follow
        // the class last given to Measure, so it has to run first.
        item.Place(&window, 0, 0, 300, 200);
        EXPECT_EQ(window.columns, c.shown) << c.widthClass;  // column 1 (class 2.0) never touched
    }
    EXPECT_EQ(window.moves.back(), "keep widths InvoiceListColumnWidths 300");
    Text plain(size, 31, &window, "");
    plain.Place(&window, 0, 0, 250, 100);
    EXPECT_EQ(window.moves.back(), "keep selection 250");
    std::unique_ptr<LGUILayoutItemTemplate<ListWindow>> copy(item.Clone());
    // Clone returns the base type. The cast relies on it having made another Text, and the checks
    // below read the members that the base lacks.
    auto* clone = static_cast<Text*>(copy.get());
    EXPECT_EQ(clone->columns.size(), 3u);
    EXPECT_STREQ(clone->columnWidthsKey, "InvoiceListColumnWidths");
    EXPECT_EQ(clone->GetControlId(), 30);
}
