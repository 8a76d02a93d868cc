// A dialog's layout on a real GTK window: the engine moves controls to where the window
// layer (and GTK's allocation) then has them, the dialog's root starts from its widest
// arrangement unless it is responsive, and the rows go away after a modal run.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LGUILayoutGroupTemplate.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

using Item = LGUILayoutItemTemplate<LWindow>;
using Control = LGUILayoutControlTemplate<LWindow>;
using Sub = LGUILayoutSubTableTemplate<LWindow>;

Control* Ctl(int id, int w, int h, int sx = 0, int sy = 0) { return new Control(id, w, h, sx, sy); }

// Rect as the window layer reads it, in pixels; it must be what GTK allocated, which
// GTK counts in points (a pixel is a point at scale 1, half of one at scale 2).
Rect Placed(LDialog* d, int id) {
    PumpUntilIdle();
    Rect r{};
    d->GetControlRect(id, &r.x, &r.y, &r.w, &r.h);
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(d), id);
    if (view && gtk_widget_get_visible(view->Widget())) {
        GtkAllocation a;
        gtk_widget_get_allocation(view->Widget(), &a);
        int s = gtk_widget_get_scale_factor(view->Widget());
        // A pixel rect that is no whole number of points is allocated rounded to points.
        Rect inPoints{r.x / s, r.y / s, r.w / s, r.h / s};
        EXPECT_EQ((Rect{a.x, a.y, a.width, a.height}), inPoints) << "control " << id;
    }
    return r;
}

// Plain views 1..9, shown; cell 8 x 17 px. Run at scale 1 so every pixel is exact.
void MakeViews(ReadyDialog* d) {
    for (int id = 1; id <= 9; ++id) {
        d->CreateHiddenView(id);
        d->ShowControl(id, true);
    }
    d->SetCharacterCell(8, 17, 8, 17);
}

void RunWithViews(const std::function<void(ReadyDialog*)>& inspect) {
    ReadyDialog dialog;
    dialog.init = MakeViews;
    dialog.inspect = inspect;
    RunReadyDialog(dialog, 1100, 300);
}

}  // namespace

TEST(LayoutDialog, SharesAlignmentAndSpansReachTheControls) {
    RunWithViews([](ReadyDialog* d) {
        auto& t = d->layout;
        t.AddItem(Ctl(1, 100, 20));
        t.AddItem(new Item(0, 0, 100, 0));
        d->ArrangeControls(0, 0, 300, 20);
        EXPECT_EQ(Placed(d, 1), (Rect{0, 0, 100, 20}));

        t.Reset(d);
        t.AddItem(Ctl(2, 0, 10, 100));
        t.AddItem(Ctl(3, 0, 10, 50));
        d->ArrangeControls(0, 0, 150, 10);
        EXPECT_EQ(Placed(d, 2), (Rect{0, 0, 100, 10}));
        EXPECT_EQ(Placed(d, 3), (Rect{100, 0, 50, 10}));

        // A column holding weights 100 and 0 keeps its minimum.
        t.Reset(d);
        t.AddItem(Ctl(4, 40, 10, 100));
        t.AddItem(Ctl(5, 40, 10, 100));
        t.EndRow();
        t.AddItem(Ctl(6, 40, 10, 0));
        d->ArrangeControls(0, 0, 200, 20);
        EXPECT_EQ(Placed(d, 4), (Rect{0, 0, 40, 10}));
        EXPECT_EQ(Placed(d, 5), (Rect{40, 0, 160, 10}));

        t.Reset(d);
        t.AddItem(Ctl(1, 101, 10));
        t.EndRow();
        t.AddItem(Ctl(2, 50, 10))->hAlign = 2;
        t.EndRow();
        t.AddItem(Ctl(3, 50, 10))->hAlign = 1;
        t.EndRow();
        t.AddItem(Ctl(7, 96, 10))->hAlign = 1;
        d->ArrangeControls(10, 0, 101, 40);
        EXPECT_EQ(Placed(d, 2).x, 10 + 51);
        EXPECT_EQ(Placed(d, 3).x, 10 + 25);  // 51 spare: the extra pixel on the right
        EXPECT_EQ(Placed(d, 7).x, 10 + 2);

        t.Reset(d);
        t.AddItem(Ctl(1, 30, 10));
        t.AddItem(Ctl(2, 40, 10));
        t.EndRow();
        t.AddItem(Ctl(3, 100, 10))->colSpan = 2;
        d->ArrangeControls(0, 0, 100, 20);
        EXPECT_EQ(Placed(d, 2), (Rect{30, 0, 40, 10}));
        EXPECT_EQ(Placed(d, 3), (Rect{0, 10, 100, 10}));

        // Invisible items take no space; a rectangle below the minimum overflows.
        t.Reset(d);
        t.AddItem(Ctl(8, 50, 10))->visible = false;
        t.AddItem(Ctl(1, 100, 10, 100));
        t.AddItem(Ctl(2, 100, 10, 100));
        d->ArrangeControls(0, 0, 150, 5);
        EXPECT_EQ(Placed(d, 1), (Rect{0, 0, 100, 10}));
        EXPECT_EQ(Placed(d, 2), (Rect{100, 0, 100, 10}));

        // Five 40-px children with a gap of 10 in 120 px flow as 2, 2, 1.
        t.Reset(d);
        auto* group = new LGUILayoutGroupTemplate<LWindow>(10, 4);
        for (int id = 1; id <= 5; ++id) group->AddItem(Ctl(id, 40, 12));
        t.AddItem(group);
        d->ArrangeControls(0, 0, 120, 100);
        EXPECT_EQ(Placed(d, 2), (Rect{50, 0, 40, 12}));
        EXPECT_EQ(Placed(d, 3), (Rect{0, 16, 40, 12}));
        EXPECT_EQ(Placed(d, 5), (Rect{0, 32, 40, 12}));
        t.DeleteRows();
    });
}

TEST(LayoutDialog, ClassesStepDownOnlyWhenNeededUnlessTheRootIsResponsive) {
    RunWithViews([](ReadyDialog* d) {
        auto& t = d->layout;
        EXPECT_EQ(t.GetWidthClass(d, 50 * 8), 2.0);
        // Not responsive: at 50 character widths the pair still fits side by side.
        Sub* sub = new Sub(d, 0.6);
        sub->AddItem(Ctl(1, 100, 20));
        sub->AddItem(Ctl(2, 100, 30));
        t.AddItem(sub);
        d->ArrangeControls(0, 0, 50 * 8, 100);
        EXPECT_FALSE(sub->collapsed);
        t.SetResponsive(true);
        EXPECT_EQ(t.GetWidthClass(d, 50 * 8), 0.6);
        d->ArrangeControls(0, 0, 50 * 8, 100);
        EXPECT_TRUE(sub->collapsed);
        EXPECT_EQ(Placed(d, 2), (Rect{Placed(d, 1).x, 20, 100, 30}));
        d->ArrangeControls(0, 0, 70 * 8, 100);
        EXPECT_EQ(Placed(d, 2).y, Placed(d, 1).y);

        // Class 1.0 needs 600 px: one arrangement re-measures at 0.6 and stacks.
        t.Reset(d);
        sub = new Sub(d, 0.6);
        sub->AddItem(Ctl(3, 300, 20));
        sub->AddItem(Ctl(4, 300, 20));
        t.AddItem(sub);
        d->ArrangeControls(0, 0, 70 * 8, 100);
        EXPECT_TRUE(sub->collapsed);
        EXPECT_EQ(Placed(d, 4), (Rect{Placed(d, 3).x, 20, 300, 20}));

        // A column shown from class 1.25 is hidden (width 0) below 101 character widths.
        t.Reset(d);
        t.AddItem(Ctl(5, 50, 10, 100));
        t.AddItem(Ctl(6, 50, 10));
        t.columnAttributes.SetCount(2);
        t.columnAttributes.items[1].hasMinWidthClass = true;
        t.columnAttributes.items[1].minWidthClass = 1.25;
        d->ArrangeControls(0, 0, 100 * 8, 10);
        EXPECT_FALSE(d->IsControlShown(6));
        EXPECT_EQ(Placed(d, 5).w, 800);
        d->ArrangeControls(0, 0, 101 * 8, 10);
        EXPECT_TRUE(d->IsControlShown(6));
        EXPECT_EQ(Placed(d, 6), (Rect{758, 0, 50, 10}));
        t.SetResponsive(false);
        t.DeleteRows();
    });
}

TEST(LayoutDialog, WithoutRowsNothingMoves) {
    RunWithViews([](ReadyDialog* d) {
        d->MoveControl(1, 5, 6, 7, 8);
        d->layout.Measure(2.0);
        EXPECT_EQ(d->layout.minWidth, 0);
        EXPECT_EQ(d->layout.minHeight, 0);
        d->ArrangeControls(0, 0, 300, 300);
        EXPECT_EQ(Placed(d, 1), (Rect{5, 6, 7, 8}));
        // An empty row still counts as a row.
        d->layout.BeginRow();
        d->layout.EndRow();
        d->layout.AddItem(Ctl(2, 10, 10));
        d->layout.Measure(2.0);
        EXPECT_EQ(d->layout.rowCount, 2);
    });
}

namespace {
// A dialog whose layout exists before its window: the description opens at the
// layout's minimum when that is larger.
struct PrebuiltDialog : LDialog {
    int clientWidth = 0, clientHeight = 0, rowsSeen = -1;
    void OnWindowReady() override {
        GetClientSizePixels(&clientWidth, &clientHeight);
        rowsSeen = layout.HasRows();
        EndDialog(kCommandOK);
    }
};
}  // namespace

TEST(LayoutDialog, DescriptionOpensAtTheLayoutMinimumAndTheRunDeletesTheRows) {
    PrebuiltDialog dialog;
    dialog.SetCharacterCell(8, 17, 8, 17);
    dialog.layout.AddItem(new Item(600, 200, 0, 0));
    LDialogGenData desc;
    desc.Init("最小", 100, 50, nullptr, false);
    EXPECT_TRUE(dialog.DoModal(0, desc));
    int s = int(dialog.GetBackingScale());
    EXPECT_GE(dialog.clientWidth, 600);
    EXPECT_LE(dialog.clientWidth, 600 + s);
    EXPECT_GE(dialog.clientHeight, 200 + dialog.GetButtonRowHeight());
    EXPECT_EQ(dialog.rowsSeen, 1);
    EXPECT_FALSE(dialog.layout.HasRows());
}
