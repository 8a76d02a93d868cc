/*
 * Lays out small trees of tables, groups and controls on a FakeWindow and compares the rectangles
 * it records per control id. Place picks the width class from the rectangle's width, with
 * characters 8 px wide, and measures before it arranges, so one tree can be placed again at
 * another width. Tests that need minimum sizes alone call Measure with a class instead. Items
 * handed to a container are left to it; the tests delete just clones and items that were refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "framework/gui/LGUILayoutAlternativeTemplate.h"
#include "framework/gui/LGUILayoutGroupTemplate.h"
#include "framework/gui/LGUILayoutRootTableTemplate.h"
#include "LayoutFakeWindow.h"

namespace {

using Item = LGUILayoutItemTemplate<FakeWindow>;
using Control = LGUILayoutControlTemplate<FakeWindow>;
using Table = LGUILayoutRootTableTemplate<FakeWindow>;
using Sub = LGUILayoutSubTableTemplate<FakeWindow>;
using Group = LGUILayoutGroupTemplate<FakeWindow>;

// Group box 9 around control 1 (100 x 20).
LGUILayoutGroupBoxTemplate<FakeWindow>* AddBoxWithOneControl(Table& root, FakeWindow& w) {
    // Id 9 is the box itself and id 1 its content, so collecting ids from the root finds two, the
    // box first.
    auto* box = root.AddGroupTable(9);
    box->Reset(&w);
    box->AddItem(Ctl(1, 100, 20));
    box->EndRow();
    box->CloseOpenRow();
    return box;
}

}  // namespace

TEST(LGUILayout, WidthClassFollowsTheCharacterCount) {
    struct Case {
        int chars;
        double widthClass;
    } cases[] = {{30, 0.3}, {31, 0.6}, {60, 0.6}, {61, 1.0}, {100, 1.0}, {101, 1.25}, {125, 1.25}, {126, 1.5}};
    // A limit belongs to the class below it: 30 characters, 240 px, still give 0.3, while 31 give
    // 0.6.
    for (const Case& c : cases) EXPECT_EQ(LGUILayoutWidthClass(c.chars * 8, 8.f), c.widthClass) << c.chars;
    // Dividing would give 12500 characters and class 1.5; a character width as small as 0.4 px
    // gives 0.3 instead.
    EXPECT_EQ(LGUILayoutWidthClass(5000, 0.4f), 0.3);
}

TEST(LGUILayout, SpareWidthGoesByTheSmallestWeightOfEachColumn) {
    FakeWindow w;
    {
        Table t(&w);
        t.AddItem(Ctl(1, 100, 20));
        // An item without a control takes the 200 spare px through its weight, so control 1 keeps
        // its 100.
        t.AddItem(new Item(0, 0, 100, 0));
        t.Place(&w, 0, 0, 300, 20);
        EXPECT_EQ(w.rects[1], (Rect{0, 0, 100, 20}));
    }
    {
        Table t(&w);
        t.AddItem(Ctl(2, 0, 10, 100));
        t.AddItem(Ctl(3, 0, 10, 50));
        t.Place(&w, 0, 0, 150, 10);
        // Both minimums are 0, so the whole 150 px are shared in the ratio of the weights, 100 to
        // 50.
        EXPECT_EQ(w.rects[2], (Rect{0, 0, 100, 10}));
        EXPECT_EQ(w.rects[3], (Rect{100, 0, 50, 10}));
    }
    {
        // Column 0 holds weights 100 and 0: it keeps its minimum, column 1 takes the rest.
        Table t(&w);
        t.AddItem(Ctl(4, 40, 10, 100));
        t.AddItem(Ctl(5, 40, 10, 100));
        t.EndRow();
        t.AddItem(Ctl(6, 40, 10, 0));
        t.Place(&w, 0, 0, 200, 20);
        // The minimums take 40 + 40 of the 200 px. The remaining 120 all go to column 1, which
        // becomes 160 wide.
        EXPECT_EQ(w.rects[4], (Rect{0, 0, 40, 10}));
        EXPECT_EQ(w.rects[5], (Rect{40, 0, 160, 10}));
    }
}

TEST(LGUILayout, SharesAreMultipliedBeforeDividingInSixtyFourBits) {
    FakeWindow w;
    Table t(&w);
    // 3000000 x 1000 is 3000000000, more than a signed 32-bit integer holds. Dividing the weights
    // first would give 1000 / 2000 = 0 in integers and lose the share.
    t.AddItem(Ctl(1, 0, 10, 1000));
    t.AddItem(Ctl(2, 0, 10, 1000));
    t.Place(&w, 0, 0, 3000000, 10);
    EXPECT_EQ(w.rects[1].w, 1500000);
    EXPECT_EQ(w.rects[2], (Rect{1500000, 0, 1500000, 10}));
}

TEST(LGUILayout, AlignmentInsideAWiderCell) {
    FakeWindow w;
    Table t(&w);
    // Sets the column to 101 px, which leaves the centred rows an odd number of spare pixels and
    // so shows how the half is rounded.
    t.AddItem(Ctl(1, 101, 10));
    t.EndRow();
    Item* right = t.AddItem(Ctl(2, 50, 10));
    // With hAlign 2 the whole spare width, 101 - 50 = 51 px, lies to the left.
    right->hAlign = 2;
    t.EndRow();
    Item* centred = t.AddItem(Ctl(3, 50, 10));
    centred->hAlign = 1;
    t.EndRow();
    Item* five = t.AddItem(Ctl(4, 96, 10));
    five->hAlign = 1;
    t.Place(&w, 10, 0, 101, 40);
    EXPECT_EQ(w.rects[2].x, 10 + 51);
    EXPECT_EQ(w.rects[3].x, 10 + 25);  // 51 spare: 25 left, 26 right
    EXPECT_EQ(w.rects[4].x, 10 + 2);   // 5 px narrower: 2 in
}

TEST(LGUILayout, ASpanningItemWidensOnlyItsLastColumnByWhatLacks) {
    FakeWindow w;
    Table t(&w);
    t.AddItem(Ctl(1, 30, 10));
    t.AddItem(Ctl(2, 40, 10));
    t.EndRow();
    t.AddItem(Ctl(3, 100, 10))->colSpan = 2;
    t.Place(&w, 0, 0, 100, 20);
    // colMin holds running sums: entry 1 is the start of column 1, entry 2 the end of it. The two
    // columns give 30 + 40 = 70, so the spanning item lacks 30, and column 1 grows from 40 to 70.
    EXPECT_EQ(t.colMin[1], 30);
    EXPECT_EQ(t.colMin[2], 100);
    // The column is now 70 px wide, but the control does not stretch and keeps its 40.
    EXPECT_EQ(w.rects[2], (Rect{30, 0, 40, 10}));
    EXPECT_EQ(w.rects[3], (Rect{0, 10, 100, 10}));
}

TEST(LGUILayout, SubTableStacksAtOrBelowItsBreakpoint) {
    FakeWindow w;
    Sub sub(&w, 0.6);
    sub.AddItem(Ctl(1, 100, 20));
    sub.AddItem(Ctl(2, 100, 30));
    // 50 characters are class 0.6, equal to the breakpoint, so the items stack even though 200 px
    // would fit into 400.
    sub.Place(&w, 0, 0, 50 * 8, 100);
    EXPECT_TRUE(sub.collapsed);
    EXPECT_EQ(w.rects[1], (Rect{0, 0, 100, 20}));
    EXPECT_EQ(w.rects[2], (Rect{0, 20, 100, 30}));
    sub.Place(&w, 0, 0, 70 * 8, 100);
    EXPECT_FALSE(sub.collapsed);
    EXPECT_EQ(w.rects[1].y, w.rects[2].y);
    EXPECT_EQ(w.rects[2].x, 100);
}

TEST(LGUILayout, ARootTooWideStepsDownToTheNextClassWithinOnePlace) {
    FakeWindow w;
    Table root(&w);
    Sub* sub = new Sub(&w, 0.6);
    sub->AddItem(Ctl(1, 300, 20));
    sub->AddItem(Ctl(2, 300, 20));
    root.AddItem(sub);
    // The rectangle has just 560 px. Place therefore measures again at class 0.6, where the
    // sub-table stacks and 300 px are enough.
    root.Place(&w, 0, 0, 70 * 8, 100);  // class 1.0 needs 600 px
    EXPECT_TRUE(sub->collapsed);
    EXPECT_EQ(root.minWidth, 300);
    EXPECT_EQ(w.rects[2].x, w.rects[1].x);
    EXPECT_EQ(w.rects[2].y, w.rects[1].y + 20);
}

TEST(LGUILayout, AColumnWithAMinimumClassHidesBelowIt) {
    FakeWindow w;
    Table t(&w);
    t.AddItem(Ctl(1, 50, 10, 100));
    t.AddItem(Ctl(2, 50, 10));
    t.columnAttributes.SetCount(2);
    t.columnAttributes.items[1].hasMinWidthClass = true;
    t.columnAttributes.items[1].minWidthClass = 1.25;
    // 100 characters are class 1.0, below the column's 1.25, so its width goes to the stretching
    // column 0. One character more reaches 1.25.
    t.Place(&w, 0, 0, 100 * 8, 10);
    EXPECT_EQ(w.rects[2].w, 0);
    EXPECT_FALSE(w.IsControlShown(2));
    EXPECT_EQ(w.rects[1].w, 800);
    t.Place(&w, 0, 0, 101 * 8, 10);
    // Column 0 gets what is left of 808 px after the 50 of column 1, hence 758.
    EXPECT_EQ(w.rects[2], (Rect{758, 0, 50, 10}));
    EXPECT_TRUE(w.IsControlShown(2));
}

TEST(LGUILayout, CountingRowsAndSkippingInvisibleItems) {
    FakeWindow w;
    Table none(&w);
    none.Measure(2.0);
    EXPECT_EQ(none.minWidth, 0);
    EXPECT_EQ(none.minHeight, 0);

    Table t(&w);
    // A row without items still counts, so the row that the next AddItem opens makes rowCount 2.
    t.BeginRow();
    t.EndRow();
    Item* hidden = t.AddItem(Ctl(1, 50, 10));
    hidden->visible = false;
    t.AddItem(Ctl(2, 30, 10));
    t.Measure(2.0);
    EXPECT_EQ(t.rowCount, 2);
    EXPECT_EQ(t.columnCount, 2);
    // The hidden item adds no width, 30 instead of 80, although its column is counted.
    EXPECT_EQ(t.minWidth, 30);
    t.Place(&w, 0, 0, 30, 10);
    EXPECT_EQ(w.rects.count(1), 0u);
    EXPECT_EQ(w.rects[2].x, 0);  // its column index still advanced past the hidden one
}

TEST(LGUILayout, ARectangleBelowTheMinimumOverflows) {
    FakeWindow w;
    Table t(&w);
    t.AddItem(Ctl(1, 100, 10, 100));
    t.AddItem(Ctl(2, 100, 10, 100));
    // The minimums need 200 x 10. Items are not squeezed into 150 x 5 but keep their minimum and
    // run past the rectangle.
    t.Place(&w, 0, 0, 150, 5);
    EXPECT_EQ(w.rects[2], (Rect{100, 0, 100, 10}));
}

TEST(LGUILayout, LabelKeepsOneLineHeightOnePixelDown) {
    FakeWindow w;
    Table t(&w);
    t.AddItem(new LGUILayoutLabelTemplate<FakeWindow>(1, 60, 40, 0, 100));
    t.Place(&w, 0, 0, 60, 80);
    // Neither the height of 40 nor the vertical weight in an 80 px cell makes the control taller
    // than 21.
    EXPECT_EQ(w.rects[1], (Rect{0, 1, 60, 21}));
}

TEST(LGUILayout, AGroupFlowsChildrenIntoLines) {
    FakeWindow w;
    Group g(10, 4);
    for (int id = 1; id <= 5; ++id) g.AddItem(Ctl(id, 40, 12));
    g.Measure(2.0);
    // Two items and a gap take 40 + 10 + 40 = 90 px; a third would need 140. The lines therefore
    // start at items 0, 2 and 4. The height depends on these breaks, so minHeight is read after
    // the fit.
    g.FitToWidth(120);
    ASSERT_EQ(g.lines.count, 3u);
    EXPECT_EQ(g.lines.items[1].first, 2);
    EXPECT_EQ(g.lines.items[2].first, 4);
    EXPECT_EQ(g.minHeight, 3 * 12 + 2 * 4);
    EXPECT_EQ(g.minWidth, 90);
    g.Place(&w, 0, 0, 120, g.minHeight);
    EXPECT_EQ(w.rects[2], (Rect{50, 0, 40, 12}));
    EXPECT_EQ(w.rects[3], (Rect{0, 16, 40, 12}));
    EXPECT_EQ(w.rects[5], (Rect{0, 32, 40, 12}));
    std::unique_ptr<Item> copy(g.Clone());
    w.rects.clear();
    copy->Measure(2.0);
    copy->FitToWidth(120);
    copy->Place(&w, 0, 0, 120, copy->minHeight);
    EXPECT_EQ(w.rects[5], (Rect{0, 32, 40, 12}));
}

TEST(LGUILayout, AnAlternativeIsNarrowAtOrBelowItsSwitchClass) {
    FakeWindow w;
    LGUILayoutAlternativeTemplate<FakeWindow> alt(0.3);
    alt.SetWideItem(Ctl(1, 100, 10));
    alt.SetNarrowItem(Ctl(2, 60, 30));
    alt.SetNarrowItem(Ctl(3, 1, 1));  // a second narrow item is refused
    alt.Place(&w, 0, 0, 30 * 8, 40);
    EXPECT_TRUE(alt.useNarrow);
    EXPECT_EQ(alt.minHeight, 30);
    EXPECT_EQ(w.rects.count(1), 0u);
    alt.Place(&w, 0, 0, 31 * 8, 40);
    EXPECT_FALSE(alt.useNarrow);
    EXPECT_EQ(alt.minWidth, 100);
    // In the wide form this is the switch class, the next one down at which the arrangement
    // changes.
    EXPECT_EQ(alt.lowerWidthClass, 0.3);
    // The chosen item receives the full rectangle, not its own 100 x 10 as in a table cell.
    EXPECT_EQ(w.rects[1], (Rect{0, 0, 248, 40}));
    LVector<int> ids;
    alt.CollectControlIds(ids);
    // Ids come from both forms, not just the one in use; the refused control adds none.
    EXPECT_EQ(ids.count, 2u);
}

TEST(LGUILayout, AGroupBoxIndentsItsRowsAndLeavesRoomForItsTitle) {
    FakeWindow w;
    Table root(&w);
    auto* box = AddBoxWithOneControl(root, w);
    root.Place(&w, 0, 0, 300, 200);
    // indent round(1.75 x 8) = 14, title round(1.29 x 17) = 22, bottom round(0.82 x 17) = 14
    EXPECT_EQ(box->minWidth, 14 + 100 + 14);
    EXPECT_EQ(box->minHeight, 22 + 20 + 14);
    // Nothing in it stretches, so its column keeps the box's own size.
    EXPECT_EQ(w.rects[9], (Rect{0, 0, 128, 56}));
    EXPECT_EQ(w.rects[1], (Rect{14, 22, 100, 20}));
    LVector<int> ids;
    root.CollectControlIds(ids);
    ASSERT_EQ(ids.count, 2u);
    EXPECT_EQ(ids.items[0], 9);
}

TEST(LGUILayout, BuildersUseTheCharacterUnitAndFallBackWithoutAnOwner) {
    FakeWindow w;
    Table outer(nullptr);
    // The insets are left, top, right and bottom. The window is passed in because outer has no
    // owner to take the character size from.
    Table* inner = outer.AddInsetTable(&w, 16, 10, 16, 12);
    Item proto(80, 21, 0, 0);
    inner->AppendControlItem(1, proto);
    Item* items[] = {Ctl(2, 50, 21), Ctl(3, 50, 21), nullptr, Ctl(4, 1, 1)};
    // Appending stops at the null entry and returns the number taken. Control 4 behind it still
    // belongs to the test, which has to delete it.
    EXPECT_EQ(inner->AppendItems(items, 4, true, false), 2);
    delete items[3];
    outer.Place(&w, 0, 0, 400, 100);
    EXPECT_EQ(w.rects[1], (Rect{16, 10, 80, 21}));
    EXPECT_EQ(w.rects[3].x - (w.rects[2].x + 50), 10);  // gap round(1.25 x 8)
    EXPECT_EQ(outer.minHeight, 10 + 21 + 12);

    Table orphan(nullptr);
    EXPECT_EQ(LGUILayoutAddSpacer(orphan)->minWidth, 10);
    EXPECT_EQ(orphan.AddGap()->minHeight, 0);
    Item* refused[] = {new Item()};
    // Without an owner nothing is taken over, so the refused item stays with the caller.
    EXPECT_EQ(orphan.AppendItems(refused, 1, true, true), 0);
    delete refused[0];
}

TEST(LGUILayout, AControlPairPutsItsLabelBesideTheFieldOrAboveItWhenNarrow) {
    FakeWindow w;
    Table root(&w);
    Sub* pair = root.AddControlPair(&w, 1, 80, 2, 30, 0.6);
    root.Place(&w, 0, 0, 70 * 8, 30);
    // The label is 21 px high beside a 30 px field: (30 - 21) / 2 = 4 in integers.
    EXPECT_EQ(w.rects[1], (Rect{0, 4, 80, 21}));           // one text line high, centred on the field
    EXPECT_EQ(w.rects[2], (Rect{90, 0, 560 - 90, 30}));    // after a round(1.25 x 8) gap, stretching
    root.Place(&w, 0, 0, 40 * 8, 60);
    EXPECT_TRUE(pair->collapsed);
    EXPECT_EQ(w.rects[2].y, 21 + 10);  // label, gap spacer, field
}

TEST(LGUILayout, AClonedTableLaysOutLikeItsOriginalAndOwnsItsOwnItems) {
    FakeWindow w;
    Table root(&w);
    AddBoxWithOneControl(root, w);
    root.AddItem(Ctl(2, 40, 10));  // left open: the clone must carry the open row too
    root.columnAttributes.SetCount(1);
    Item* copy = root.Clone();
    root.Place(&w, 0, 0, 300, 200);
    // Without clearing, a control that the clone failed to place would keep the original's
    // rectangle and the comparison would still pass.
    std::map<int, Rect> original = w.rects;
    w.rects.clear();
    copy->Place(&w, 0, 0, 300, 200);
    EXPECT_EQ(w.rects, original);
    EXPECT_EQ(w.rects[1], (Rect{14, 22, 100, 20}));
    // The root is destroyed after this, so an item shared by both trees would be freed twice.
    delete copy;
}
