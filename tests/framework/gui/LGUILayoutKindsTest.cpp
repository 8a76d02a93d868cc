// The responsive item kinds: master/detail, wrappers and width ranges, overlays and
// one-of, the window item, and the builders of control pairs and the button row.
#include <gtest/gtest.h>

#include <memory>

#include "framework/gui/LGUILayoutMasterDetailTemplate.h"
#include "framework/gui/LGUILayoutOverlayTemplate.h"
#include "framework/gui/LGUILayoutWidthRangeTemplate.h"
#include "framework/gui/LGUILayoutWindowTemplate.h"
#include "LayoutFakeWindow.h"

namespace {
using Item = LGUILayoutItemTemplate<FakeWindow>;
using Table = LGUILayoutRootTableTemplate<FakeWindow>;
using MasterDetail = LGUILayoutMasterDetailTemplate<FakeWindow>;
using Breakpoint = LGUILayoutBreakpointTemplate<FakeWindow>;
using Wrapper = LGUILayoutWrapperTemplate<FakeWindow>;

enum { kMaster = 1, kDetail, kHeader };

// Master 1 (100 wide), detail 2 (150 wide, stretching), header 3 above the detail.
MasterDetail* MakeMasterDetail() {
    auto* md = new MasterDetail(0.3);
    md->SetMaster(Ctl(kMaster, 100, 50, 0, 100));
    md->SetDetail(Ctl(kDetail, 150, 50, 100, 100));
    md->SetDetailHeader(Ctl(kHeader, 60, 20, 100, 0));
    return md;
}
}  // namespace

TEST(LGUILayoutKinds, MasterDetailShowsOneSideWhenNarrowAndBothWhenWide) {
    FakeWindow w;
    std::unique_ptr<MasterDetail> md(MakeMasterDetail());
    md->Place(&w, 0, 0, 30 * 8, 200);  // class 0.3
    EXPECT_TRUE(md->narrow);
    EXPECT_TRUE(w.IsControlShown(kMaster));
    EXPECT_FALSE(w.IsControlShown(kDetail));
    EXPECT_FALSE(w.IsControlShown(kHeader));
    EXPECT_EQ(w.rects[kMaster].x, 0);

    md->SetShowDetail(true);
    md->Place(&w, 0, 0, 30 * 8, 200);
    EXPECT_FALSE(w.IsControlShown(kMaster));
    EXPECT_TRUE(w.IsControlShown(kDetail));
    EXPECT_TRUE(w.IsControlShown(kHeader));
    EXPECT_EQ(w.rects[kHeader], (Rect{0, 0, 240, 20}));
    EXPECT_EQ(w.rects[kDetail], (Rect{0, 20, 240, 180}));

    md->Place(&w, 0, 0, 40 * 8, 200);  // class 0.6: side by side, no header
    EXPECT_FALSE(md->narrow);
    EXPECT_TRUE(w.IsControlShown(kMaster));
    EXPECT_TRUE(w.IsControlShown(kDetail));
    EXPECT_FALSE(w.IsControlShown(kHeader));
    EXPECT_EQ(w.rects[kMaster], (Rect{0, 0, 100, 200}));
    EXPECT_EQ(w.rects[kDetail], (Rect{100, 0, 220, 200}));

    // A wide rectangle that cannot hold both steps down to the narrow arrangement.
    md->Place(&w, 0, 0, 31 * 8 - 8, 200);
    EXPECT_TRUE(md->narrow);

    // Deep clone; the queries visit master, detail, header.
    std::unique_ptr<Item> copy(md->Clone());
    LVector<int> ids;
    copy->CollectControlIds(ids);
    ASSERT_EQ(ids.count, 3u);
    EXPECT_EQ(ids.items[2], kHeader);
    EXPECT_NE(copy->FindItem(kHeader), md->FindItem(kHeader));
    EXPECT_EQ(md->FindItem(kHeader)->GetControlId(), kHeader);
}

TEST(LGUILayoutKinds, IncompleteContainersAndSecondItemsForAFilledSlot) {
    FakeWindow w;
    MasterDetail md(0.3);
    md.SetDetail(Ctl(kDetail, 10, 10));
    md.Place(&w, 0, 0, 100, 100);
    EXPECT_TRUE(w.rects.empty());
    EXPECT_EQ(md.FindItem(kDetail), nullptr);
    Item* kept = md.SetMaster(Ctl(kMaster, 10, 10));
    EXPECT_EQ(md.SetMaster(Ctl(9, 1, 1)), kept);  // the second one is deleted
    EXPECT_NE(md.FindItem(kDetail), nullptr);

    Wrapper wrapper;
    Item* child = wrapper.SetChild(Ctl(1, 10, 10));
    EXPECT_EQ(wrapper.SetChild(Ctl(2, 10, 10)), child);
    EXPECT_EQ(wrapper.FindItem(2), nullptr);
}

TEST(LGUILayoutKinds, AWrapperAlignsItsChildInsideTheCell) {
    FakeWindow w;
    struct Case {
        int align, stretch, childWidth, x, width;
    } cases[] = {
        {1, 0, 95, 2, 95},    // 5 px narrower, centred: 2 px in
        {2, 0, 95, 5, 95},    // far edge
        {0, 0, 95, 0, 95},    // near edge
        {1, 100, 95, 0, 100}, // a stretching child takes the cell
        {1, 0, 140, -20, 140} // wider than the cell: not clamped
    };
    for (const Case& c : cases) {
        Wrapper wrapper;
        Item* child = wrapper.SetChild(Ctl(1, c.childWidth, 10, c.stretch, 0));
        child->hAlign = c.align;
        child->vAlign = 2;
        wrapper.Measure(2.0);
        EXPECT_EQ(wrapper.minWidth, c.childWidth);
        wrapper.Place(&w, 0, 0, 100, 30);
        EXPECT_EQ(w.rects[1], (Rect{c.x, 20, c.width, 10})) << c.align << " " << c.stretch;
    }
    // An invisible child: nothing measured, nothing placed.
    Wrapper empty;
    empty.SetChild(Ctl(2, 50, 50))->visible = false;
    empty.Measure(2.0);
    EXPECT_EQ(empty.minWidth + empty.minHeight, 0);
    empty.Place(&w, 0, 0, 10, 10);
    EXPECT_EQ(w.rects.count(2), 0u);
}

TEST(LGUILayoutKinds, AWidthRangeTakesPartOnlyInsideItsClasses) {
    FakeWindow w;
    LGUILayoutWidthRangeTemplate<FakeWindow> range(0.6, 1.25, true);
    range.SetChild(Ctl(1, 50, 10, 100, 0));
    range.inactiveStretchX = 7;
    struct Case {
        double c;
        bool active;
        double lower;
    } cases[] = {{0.6, false, 0.6}, {1.0, true, 0.6}, {1.25, true, 0.6}, {1.5, false, 1.25}};
    for (const Case& c : cases) {
        range.Measure(c.c);
        EXPECT_EQ(range.active, c.active) << c.c;
        EXPECT_EQ(range.minWidth, c.active ? 50 : 0) << c.c;
        EXPECT_EQ(range.stretchX, c.active ? 100 : 7) << c.c;
        EXPECT_EQ(range.lowerWidthClass, c.lower) << c.c;
        range.Place(&w, 0, 0, 80, 10);
        EXPECT_EQ(w.IsControlShown(1), c.active) << c.c;
    }
    // An empty range is never measured and keeps its size.
    LGUILayoutWidthRangeTemplate<FakeWindow> none(1.0, 1.0, false);
    none.SetChild(Ctl(2, 50, 10));
    none.minWidth = 33;
    none.Measure(1.0);
    EXPECT_EQ(none.minWidth, 33);
}

TEST(LGUILayoutKinds, OverlayChildrenShareTheCellAndOneOfKeepsOneShown) {
    FakeWindow w;
    LGUILayoutOverlayTemplate<FakeWindow> overlay;
    overlay.AddChild(Ctl(1, 50, 30));
    overlay.AddChild(Ctl(2, 80, 10));
    overlay.AddChild(nullptr);
    overlay.Measure(2.0);
    EXPECT_EQ(overlay.minWidth, 80);
    EXPECT_EQ(overlay.minHeight, 30);
    overlay.Place(&w, 5, 5, 100, 40);
    EXPECT_EQ(w.rects[1], (Rect{5, 5, 100, 40}));
    EXPECT_EQ(w.rects[2], (Rect{5, 5, 100, 40}));

    LGUILayoutOneOfTemplate<FakeWindow> oneOf;
    oneOf.AddChild(Ctl(3, 10, 10));
    oneOf.AddChild(Ctl(4, 10, 10));
    oneOf.Place(&w, 0, 0, 10, 10);  // both shown: the second is hidden
    EXPECT_EQ(oneOf.current, 0);
    EXPECT_TRUE(w.IsControlShown(3));
    EXPECT_FALSE(w.IsControlShown(4));
    // The owner shows the second page and hides the first; showing keeps that one.
    w.ShowControl(3, false);
    w.ShowControl(4, true);
    oneOf.SetVisible(&w, true);
    EXPECT_EQ(oneOf.current, 1);
    EXPECT_FALSE(w.IsControlShown(3));
    oneOf.SetVisible(&w, false);
    EXPECT_FALSE(w.IsControlShown(4));
    EXPECT_EQ(oneOf.current, 1);  // nothing shown: the old choice stays
}

TEST(LGUILayoutKinds, AWindowItemArrangesItsPageWhileThePageLives) {
    FakeWindow host, page;
    LGUILayoutWindowTemplate<FakeWindow> item(&page, 200, 100);
    Table t(&host);
    t.AddItem(item.Clone());
    t.Place(&host, 0, 0, 300, 150);
    EXPECT_EQ(page.pageRect, (Rect{0, 0, 300, 150}));
    item.SetVisible(&host, true);
    EXPECT_TRUE(item.IsShown(&host));
    page.alive = false;
    item.SetVisible(&host, false);
    EXPECT_TRUE(page.pageShown);
    EXPECT_FALSE(item.IsShown(&host));
}

TEST(LGUILayoutKinds, AControlPairRowResizesOneControlInNarrowWindows) {
    FakeWindow w;
    Table t(&w);
    Item wide(200, 21, 0, 0), narrow(0, 21, 100, 0);
    narrow.hAlign = 0;
    Breakpoint* pair = t.AddControlPairRow(5, wide, narrow, 0.6);
    LVector<int> ids;
    pair->CollectControlIds(ids);
    EXPECT_EQ(ids.count, 2u);
    t.Place(&w, 0, 0, 100 * 8, 21);
    EXPECT_EQ(w.rects[5].w, 200);
    t.Place(&w, 0, 0, 60 * 8, 21);
    EXPECT_EQ(w.rects[5], (Rect{0, 0, 480, 21}));
    // A clone keeps both arrangements.
    std::unique_ptr<Item> copy(t.Clone());
    w.rects.clear();
    copy->Place(&w, 0, 0, 100 * 8, 21);
    EXPECT_EQ(w.rects[5].w, 200);
}

TEST(LGUILayoutKinds, TheButtonRowSpansSixtyCharactersAndShrinksToItsButtons) {
    FakeWindow w;
    // Help, OK only: [help, spacer, OK] and no gap; an extra id of 0 adds nothing.
    Table t(&w);
    t.AddItem(Ctl(1, 10, 10, 100));
    t.AddItem(Ctl(2, 10, 10, 100));
    Table* row = t.AddButtonRow(true, false, true, 0, -1, -1, -1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->colSpan, 2);
    LVector<int> ids;
    row->CollectControlIds(ids);
    ASSERT_EQ(ids.count, 4u);  // narrow row then wide row
    EXPECT_EQ(ids.items[0], kCommandHelp);
    EXPECT_EQ(ids.items[1], kCommandOK);

    t.Place(&w, 0, 0, 800, 200);
    // margins round(2 x 8) = 16, button height round(1.23 x 17) = 21, default width 96
    EXPECT_EQ(row->minWidth, 60 * 8);
    EXPECT_EQ(w.rects[kCommandHelp], (Rect{16, 10 + 16, 21, 21}));
    EXPECT_EQ(w.rects[kCommandOK], (Rect{800 - 16 - 96, 10 + 16, 96, 21}));

    // Every button with an extra one: the wide row is still 60 character widths.
    Table full(&w);
    Table* all = full.AddButtonRow(true, true, true, 77, 100, -1, 50);
    full.Place(&w, 0, 0, 480, 100);
    EXPECT_EQ(all->minWidth, 480);
    EXPECT_EQ(w.rects[kCommandOK].x, 480 - 16 - 100);
    EXPECT_EQ(w.rects[kCommandCancel].x, 480 - 16 - 100 - 10 - 96);
    EXPECT_EQ(w.rects[77].x, w.rects[kCommandCancel].x - 10 - 50);
    // Narrow: the help button at the left, the buttons packed behind a small gap.
    full.Place(&w, 0, 0, 30 * 8, 100);
    EXPECT_EQ(all->minWidth, 16 + 21 + 10 + 50 + 10 + 96 + 10 + 100 + 16);
    EXPECT_EQ(w.rects[kCommandHelp].x, 16);

    Table orphan(nullptr);
    EXPECT_EQ(orphan.AddButtonRow(true, true, true, -1, -1, -1, -1), nullptr);
}
