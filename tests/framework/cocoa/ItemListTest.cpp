// The item grid in a real window: numbering across groups, selection commands, type
// ahead, two-dimensional arrow keys, mouse selection with Shift and rubber bands, the
// wheel, caption tips, painting only what shows, and its picture.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/LKey.h"
#include "framework/core/LDesktopServices.h"
#include "framework/gui/LItemListControl.h"
#include "framework/platform/LGuiCocoaImage.h"
#include "support/SourceDir.h"
#include "support/window/WindowTestSupport.h"

namespace {

// The tests bind an item list into a dialog and drive it through the dialog's ItemList calls,
// through the control's own key and mouse handlers and, for some selections, through real clicks.
// GridDialog is the shared frame: a test sets its size and body, then Run shows the dialog, init
// binds the list, and inspect runs the body and destroys the list. A body adds its groups first,
// if it has them, then calls ItemListInit and adds items. Item rectangles are in content
// coordinates and the mouse handlers take view coordinates, so the scroll offset is subtracted in
// between.
constexpr int kList = 80;
constexpr int kSelectionCommand = 990;

std::unique_ptr<LGuiCocoaImage> Picture(int w, int h, uint32_t argb) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // Red, green and blue are cut out of the number and scaled to 0..1, so 0x60 becomes 96 / 255,
    // about 0.38. The top byte is not used: the paint is opaque whatever it holds.
    cairo_set_source_rgb(cr, ((argb >> 16) & 255) / 255.0, ((argb >> 8) & 255) / 255.0, (argb & 255) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto image = std::make_unique<LGuiCocoaImage>();
    image->SetFromCGImage(surface, nullptr);
    // Drops this function's reference; the image is still used afterwards and must not depend on
    // it.
    cairo_surface_destroy(surface);
    return image;
}

// The key code goes into the top byte and the character bits stay zero: 125 becomes 0x7D000000.
// The codes used below are 123 left, 124 right, 125 down and 126 up.
LKey Arrow(int code) { return LKey(uint32_t(code) << 24, 0); }

struct GridDialog : windowtest::ReadyDialog {
    int widthPt = 400, heightPt = 300, style = LItemListControl::kStyleMultipleSelection;
    int commands = 0;
    std::function<void(GridDialog*, LItemListControl&)> body;
    void OnCommand(int id, int extra) override {
        // Selection commands are counted and go no further; other ids reach the base class.
        if (id == kSelectionCommand) commands++;
        else windowtest::ReadyDialog::OnCommand(id, extra);
    }
    GridDialog() {
        // Captures nothing and finds its settings through the dialog it is handed, which is this
        // object. Size and style are read only when the dialog runs, so a test may change them up
        // to Run.
        init = [](ReadyDialog* d) {
            auto* self = static_cast<GridDialog*>(d);
            ASSERT_TRUE(d->ItemListBind(kList, self->style));
            float s = d->GetBackingScale();
            d->MoveControl(kList, 0, 0, int(self->widthPt * s), int(self->heightPt * s));
        };
        inspect = [](ReadyDialog* d) {
            windowtest::PumpUntilIdle();
            auto* self = static_cast<GridDialog*>(d);
            LItemListControl* list = d->ItemListGet(kList);
            ASSERT_NE(list, nullptr);
            // Set before the body runs, so that selections made by the test are counted.
            list->SetSelectionCommand(kSelectionCommand);
            self->body(self, *list);
            // Destroyed while the dialog is still open, so the lookup after it shows that the id
            // is free again.
            d->ItemListDestroy(kList);
            EXPECT_EQ(d->ItemListGet(kList), nullptr);
        };
    }
    int Scale() { return int(GetBackingScale()); }
    // count items captioned by name(i) into group, each with a 48-point picture.
    void Fill(int count, int group, const std::function<std::string(int)>& name) {
        int s = Scale();
        // Only item 0 brings a real picture. The others pass null with the same picture size,
        // which lets a test add 2000 items without making 2000 surfaces.
        for (int i = 0; i < count; i++)
            ItemListAddItem(kList, name(i).c_str(), i == 0 ? Picture(48 * s, 36 * s, 0xFF6080C0u) : nullptr, nullptr,
                            48 * s, 36 * s, group);
    }
    void Run() { windowtest::RunReadyDialog(*this, widthPt, heightPt); }
};

TEST(ItemList, GroupsNumberAcrossAndTheSelectionCommandGoesOnlyOnChange) {
    // The program's image resources come from the source tree.
    struct Resources {
        // This object is declared before the dialog and so destroyed after it: the path stays set
        // for the dialog's whole life, and is reset even if an assertion ends the test early.
        Resources() { LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str()); }
        ~Resources() { LBundleSetResourcesPathOverride(nullptr); }
    } resources;
    GridDialog dialog;
    dialog.body = [](GridDialog* d, LItemListControl& list) {
        list.AddGroup(1, "請求書");
        list.AddGroup(2, "見積書");
        d->ItemListInit(kList);
        for (const char* c : {"Alpha", "Beta", "Gamma"}) d->ItemListAddItemToGroup(kList, c, -1, nullptr, 1);
        // Numbers run on across groups: the first group holds 0 to 2, so the second starts at 3.
        // Group 7 was not added, so its item is refused with -1 and takes no number.
        EXPECT_EQ(d->ItemListAddItemToGroup(kList, "Delta", -1, nullptr, 2), 3);
        EXPECT_EQ(d->ItemListAddItemToGroup(kList, "Epsilon", -1, nullptr, 2), 4);
        EXPECT_EQ(d->ItemListAddItemToGroup(kList, "none", -1, nullptr, 7), -1);
        char text[260];
        d->ItemListGetSelectedText(kList, text);
        EXPECT_STREQ(text, "");

        d->ItemListSelect(kList, 3);
        d->ItemListSelect(kList, 3);
        d->ItemListSelect(kList, 5);  // beyond the items
        // Three calls, one command: the first changes the selection, the second repeats it, and
        // the third names an item past the last one, 4, and leaves Delta selected.
        EXPECT_EQ(d->commands, 1);
        d->ItemListGetSelectedText(kList, text);
        EXPECT_STREQ(text, "Delta");
        // An item added before the selection keeps the same item selected.
        EXPECT_EQ(d->ItemListAddItemToGroup(kList, "Zeta", -1, nullptr, 1), 3);
        // The new item ends the first group at 3 and pushes Delta from 3 to 4; the selection moves
        // with it.
        EXPECT_EQ(d->ItemListGetSelection(kList), 4);
        d->ItemListGetSelectedText(kList, text);
        EXPECT_STREQ(text, "Delta");

        // False accepts the start of a caption and true wants the whole of it. Case does not
        // matter either way, so "EPSILON" finds the item now at 5.
        EXPECT_EQ(list.FindAndSelect("gam", false), 2);
        EXPECT_EQ(list.FindAndSelect("gam", true), -1);
        EXPECT_EQ(list.FindAndSelect("EPSILON", true), 5);
        d->ItemListSelectByText(kList, "beta");
        EXPECT_EQ(d->ItemListGetSelection(kList), 1);
        // The list allows several selected items, but selecting by text replaces what was
        // selected.
        EXPECT_EQ(list.GetSelectedCount(), 1);
        EXPECT_EQ(d->ItemListGetSelection(999), -1);

        // Icons come from the program's image resources; a missing one is left out.
        const LWindow::ItemListIcon icons[] = {{"a", 300}, {"missing", 9999}, {"b", 302}, {nullptr, 0}};
        d->ItemListLoadIcons(kList, icons, 32, 32);
        // Two of the three named icons exist. Loading them also clears the selection, which was on
        // Beta.
        EXPECT_EQ(list.GetImageCount(), 2);
        EXPECT_EQ(d->ItemListGetSelection(kList), -1);
    };
    dialog.Run();
}

TEST(ItemList, ArrowsMoveInTwoDimensionsAndTypingFindsCaptions) {
    GridDialog dialog;
    dialog.widthPt = 220;
    dialog.body = [](GridDialog* d, LItemListControl& list) {
        d->ItemListInit(kList);
        d->Fill(500, -1, [](int i) { return "item " + std::to_string(i); });
        int columns = 0, rows = 0;
        list.GetGrid(500, &columns, &rows);
        // How many columns fit on screen, as against the five that GetGrid reports for the arrow
        // keys. If five fitted as well, the step of five below could not tell the two grids apart.
        int fit = list.GetViewWidth() / list.GetCellWidth();
        ASSERT_LT(fit, 5) << "the test needs fewer than five columns on screen";
        EXPECT_EQ(columns, 5);
        EXPECT_EQ(rows, 124);

        // With nothing selected, left and up both start at the first item instead of doing
        // nothing.
        for (int code : {123, 126}) {
            list.ClearSelection();
            EXPECT_TRUE(list.OnKey(Arrow(code)));
            EXPECT_EQ(list.GetSelection(), 0) << code;
        }
        EXPECT_TRUE(list.OnKey(Arrow(126)));  // up in the first row stays
        EXPECT_EQ(list.GetSelection(), 0);
        list.OnKey(Arrow(125));
        EXPECT_EQ(list.GetSelection(), 5);  // the navigation grid, not the painted one
        list.OnKey(Arrow(124));
        EXPECT_EQ(list.GetSelection(), 6);
        list.Select(499);
        // One row down would be 504, past the last item, so the selection stays.
        list.OnKey(Arrow(125));
        EXPECT_EQ(list.GetSelection(), 499);
    };
    dialog.Run();
}

// The type-ahead clock is a plain function, so its time is kept in a global that the test moves by
// hand; no real waiting is needed.
uint64_t g_typeAheadNowMs = 0;
uint64_t TypeAheadTestClock() { return g_typeAheadNowMs; }

TEST(ItemList, TypeAheadKeepsItsPrefixForTheDelayOnly) {
    GridDialog dialog;
    dialog.body = [](GridDialog* d, LItemListControl& list) {
        d->ItemListInit(kList);
        for (const char* c : {"Apple", "Banana", "ABC帳票", "abacus"}) d->ItemListAddItemToGroup(kList, c, -1, nullptr, -1);
        g_typeAheadNowMs = 5000;
        list.SetTypeAheadClock(TypeAheadTestClock);
        list.SetTypeAheadDelayMs(200);
        // The prefix is kept in lower case. A at 5000 and B at 5199 make "ab", whose first match
        // is item 2, ahead of "abacus" at 3. At 5399 exactly 200 ms have passed since the B, which
        // already counts as expired, so the next B stands alone and finds Banana.
        list.OnKey(LKey('A', 0));
        g_typeAheadNowMs += 199;  // just inside the delay: the prefix grows
        list.OnKey(LKey('B', 0));
        EXPECT_STREQ(list.GetTypeAhead(), "ab");
        EXPECT_EQ(list.GetSelection(), 2);
        g_typeAheadNowMs += 200;  // the delay has passed: a new prefix starts
        EXPECT_STREQ(list.GetTypeAhead(), "");
        list.OnKey(LKey('B', 0));
        EXPECT_STREQ(list.GetTypeAhead(), "b");
        EXPECT_EQ(list.GetSelection(), 1);
        list.SetTypeAheadClock(nullptr);
    };
    dialog.Run();
}

TEST(ItemList, MouseSelectionWheelTipsAndCulling) {
    GridDialog dialog;
    dialog.body = [](GridDialog* d, LItemListControl& list) {
        d->ItemListInit(kList);
        d->Fill(2000, -1, [](int i) {
            return i == 1 ? std::string("とても長い名前のテンプレートで二行を超えてしまうもの") : "t" + std::to_string(i);
        });
        // Item rectangles are read right after this, so the layout for 2000 items has to be
        // settled first.
        list.UpdateScrollRange();
        windowtest::PumpUntilIdle();
        int s = d->Scale();
        // Both pointers are used to the end of the body, which adds and removes no items after
        // this.
        const LItemListControl::Item* first = list.GetItem(0);
        const LItemListControl::Item* second = list.GetItem(1);
        // Turns the middle of an item's picture from content pixels into view points for the
        // click: at scale 2 a picture from 20 to 116 has its middle at 68, which is 34.
        auto centre = [&](const LItemListControl::Item* item, int* x, int* y) {
            *x = (item->imageRect.left + item->imageRect.right) / 2 / s;
            *y = (item->imageRect.top + item->imageRect.bottom) / 2 / s - list.GetScrollY() / s;
        };
        int x0, y0, x1, y1;
        centre(first, &x0, &y0);
        centre(second, &x1, &y1);

        // Shift-click: the click that selects keeps it, a second one deselects.
        ASSERT_TRUE(windowtest::ClickAt(d, x0, y0, 1));
        EXPECT_TRUE(list.IsItemSelected(0));
        ASSERT_TRUE(windowtest::ClickAt(d, x1, y1, 1, 1, GDK_SHIFT_MASK));
        EXPECT_TRUE(list.IsItemSelected(1));
        // Long enough for the next press to count as a click of its own and not as the second half
        // of a double-click.
        windowtest::PumpFor(600);
        ASSERT_TRUE(windowtest::ClickAt(d, x1, y1, 1, 1, GDK_SHIFT_MASK));
        EXPECT_FALSE(list.IsItemSelected(1));
        EXPECT_TRUE(list.IsItemSelected(0));

        // A band from empty space over the first row flips what it covers.
        list.Select(0);
        int right = list.GetItem(2)->cellRect.right;
        int below = list.GetItem(0)->cellRect.top + 2;
        int rowY = list.GetItem(0)->imageRect.top + 2;
        // Presses in the strip to the right of the last column, then drags left over item 2 and on
        // to item 1. The band stops just inside item 1, so item 0 is not covered.
        list.OnLButtonDown(list.GetViewWidth() - 2, below - list.GetScrollY());
        list.OnMouseMove(right - 2, rowY - list.GetScrollY());
        list.OnMouseMove(list.GetItem(1)->cellRect.left + 2, rowY - list.GetScrollY());
        list.OnLButtonUp(list.GetItem(1)->cellRect.left + 2, rowY - list.GetScrollY());
        int columns = list.GetViewWidth() / list.GetCellWidth();
        // Items 1 and 2 share the first row only when at least three columns fit; in a narrower
        // view the band covers other cells.
        if (columns >= 3) {
            EXPECT_FALSE(list.IsItemSelected(1) == false && list.IsItemSelected(2) == false);
            EXPECT_TRUE(list.IsItemSelected(1));
            EXPECT_TRUE(list.IsItemSelected(2));
        }

        // A cut caption shows its tip on hover.
        EXPECT_TRUE(second->captionCut);
        list.OnMouseMove(second->captionRect.left + 1, second->captionRect.top + 1 - list.GetScrollY());
        EXPECT_TRUE(d->IsBubbleTipShown());
        d->HideToolTip();

        // Scrolled to the middle, a paint draws only the rows that show.
        int contentWidth = 0, contentHeight = 0;
        list.GetContentSize(&contentWidth, &contentHeight);
        // Makes sure that the middle has many hidden rows above and below, or painting only what
        // shows would prove nothing.
        ASSERT_GT(contentHeight, 10 * list.GetVisibleHeight());
        list.SetScrollPosition(contentHeight / 2);
        windowtest::PumpUntilIdle();
        // Asks for a fresh paint after the scrolling has settled, so the count read below is that
        // of a paint at the new position.
        list.Invalidate();
        windowtest::PumpFor(100);
        // Two more rows than fit whole, for those cut at the top and bottom: a view of 300 with
        // cells of 80 gives 3 + 2 = 5.
        int rowsShown = list.GetVisibleHeight() / list.GetCellHeight() + 2;
        EXPECT_GT(list.GetPaintedItemCount(), 0);
        EXPECT_LE(list.GetPaintedItemCount(), rowsShown * columns);

        // The wheel scrolls however far the grid is scrolled already.
        int before = list.GetScrollY();
        // The pointer's place is given in view coordinates, so 10 counts as inside even when the
        // content is scrolled by thousands of pixels. A positive amount scrolls towards the top.
        list.OnMouseWheelY(10, 10, 40);
        EXPECT_EQ(list.GetScrollY(), before - 40);
        list.OnMouseWheelY(10, list.GetVisibleHeight() + 5, 40);  // below the visible area
        EXPECT_EQ(list.GetScrollY(), before - 40);
    };
    dialog.Run();
}

TEST(ItemList, AGridWithHeadersASelectionAndACutCaptionMatchesItsPicture) {
    GridDialog dialog;
    dialog.widthPt = 380;
    dialog.heightPt = 300;
    dialog.body = [](GridDialog* d, LItemListControl& list) {
        list.SetShowGroupHeaders(true);
        list.AddGroup(1, "標準");
        list.AddGroup(2, "カスタム");
        d->ItemListInit(kList);
        int s = d->Scale();
        const char* names[] = {"シンプル", "クラシック", "とても長い名前のテンプレートで二行を超えるもの", "モダン", "和風"};
        const uint32_t colours[] = {0xFF3070B0u, 0xFFB04030u, 0xFF40A060u, 0xFFC0A020u, 0xFF8050A0u};
        // The first three items go under the first header and the last two under the second, so
        // the picture has a group break in it.
        for (int i = 0; i < 5; i++)
            d->ItemListAddItem(kList, names[i], Picture(96 * s, 60 * s, colours[i]), nullptr, 96 * s, 60 * s,
                               i < 3 ? 1 : 2);
        d->ItemListSelect(kList, 1);
        // Takes the focus away from every widget before the picture is taken, so it shows the
        // selection without a focused control; the pause lets that redraw finish.
        gtk_window_set_focus(windowtest::GtkWindowOf(d), nullptr);
        windowtest::PumpFor(300);
        const std::string suffix = s > 1 ? "@2x" : "";
        EXPECT_TRUE(windowtest::MatchesGolden(d, "item-list" + suffix, 24, 0.004));
    };
    dialog.Run();
}

}  // namespace
