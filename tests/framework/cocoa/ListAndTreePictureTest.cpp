// The pictures of a list (Japanese rows, check boxes, a selected and a coloured row)
// and of a three-level tree with images, compared with golden pictures.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "framework/cocoa/LCocoaTreeViewManager.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LTreeFlags.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/platform/LRGBColor.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
enum { kList = 40, kTree = 41 };

// Returns a new pixbuf that the caller must unref. The fill is needed because gdk_pixbuf_new
// leaves the pixels uninitialised. The colour is packed as 0xRRGGBBAA: 0x3070c0ff is red 0x30,
// green 0x70, blue 0xc0, fully opaque.
GdkPixbuf* Square(uint32_t rgba) {
    GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    gdk_pixbuf_fill(image, rgba);
    return image;
}
}  // namespace

TEST(ListAndTreePicture, ListWithCheckBoxesASelectedAndAColouredRow) {
    // No count goes with the array, so the empty last entry ends the columns. Being static, it can
    // be used in the init lambda without a capture.
    static const LVColDynamicGlobal columns[] = {
        {"番号", 6, 0, false}, {"取引先", 14, 0, true}, {"金額", 9, 1, false}, {"状態", 6, 0, false}, {}};
    static const char* const customers[] = {"株式会社青葉", "山田商店", "佐藤工務店", "有限会社みどり", "東京電子"};
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateListViewAtRect(kList, LListFlags{true}, 10, 10, 460, 380);
        d->InitListViewColumns(kList, columns);
        d->SetListViewCheckboxes(kList);
        for (int i = 0; i < 20; i++) {
            char number[16], amount[32];
            snprintf(number, sizeof number, "%04d", 1001 + i);
            // The amounts are fixed by the row index so that each run draws the same text: i = 8
            // gives 66 and 1096 % 1000 = 96, padded to "¥66,096".
            snprintf(amount, sizeof amount, "¥%d,%03d", 10 + i * 7, (i * 137) % 1000);
            int row = d->AddListViewRow(kList, number, -1, uint64_t(i));
            d->ListSetItemText(kList, row, 1, customers[i % 5]);
            d->ListSetItemText(kList, row, 2, amount);
            // Rows 0, 3, 6 and so on read as paid; the check boxes follow another rhythm, rows 0,
            // 4, 8, 12 and 16, so both columns vary independently.
            d->ListSetItemText(kList, row, 3, i % 3 ? "未入金" : "入金済");
            if (i % 4 == 0) d->SetListViewRowChecked(kList, row, true);
        }
        // Row 5 is neither checked nor selected, so its own colours are what the picture shows.
        d->ListSetRowBackgroundColor(kList, 5, LRGBColor::FromBytes(255, 236, 170));
        d->ListSetRowTextColor(kList, 5, LRGBColor::FromBytes(180, 0, 0));
        // This also selects row 2, which gives the picture its selected row.
        d->EnsureListViewRowVisible(kList, 2);
    };
    dialog.inspect = [](ReadyDialog* d) {
        // The view reloads and draws from the main loop, so the picture is taken only after that
        // work has run.
        PumpFor(100);
        PumpUntilIdle();
        // Each backing scale has its own golden picture: "list-view" at scale 1, "list-view@2x"
        // above it.
        EXPECT_TRUE(MatchesGolden(d, std::string("list-view") + (d->GetBackingScale() > 1 ? "@2x" : ""), 24, 0.004));
    };
    RunReadyDialog(dialog, 480, 400);
}

TEST(ListAndTreePicture, ThreeLevelTreeWithImages) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        LTreeFlags flags = 0;
        d->CreateTreeView(kTree, &flags);
        d->AttachTreeViewManager(kTree);
        // MoveControl takes pixels, so the sizes are multiplied by the scale: at scale 2 the tree
        // is 560 x 460 pixels and covers the same part of the window as at scale 1.
        d->MoveControl(kTree, int(10 * d->GetBackingScale()), int(10 * d->GetBackingScale()),
                       int(280 * d->GetBackingScale()), int(230 * d->GetBackingScale()));
        auto* manager = static_cast<LCocoaTreeViewManager*>(d->GetTreeView(kTree));
        // Images are numbered in the order they are appended. The items below use 0 for the top
        // level, 1 for the second and 2 for the third, so each level shows its own colour.
        for (uint32_t colour : {0x3070c0ffu, 0xd08020ffu, 0x30a050ffu}) {
            GdkPixbuf* image = Square(colour);
            manager->AppendImage(image);
            g_object_unref(image);
        }
        // A parent must be added before its children, because each child is given the handle
        // returned for its parent.
        LTreeViewItem company = d->AddTreeViewItem(kTree, "会社情報", 0, 1, nullptr, nullptr);
        LTreeViewItem tax = d->AddTreeViewItem(kTree, "税金", 1, 2, nullptr, company);
        d->AddTreeViewItem(kTree, "消費税の端数", 2, 3, nullptr, tax);
        d->AddTreeViewItem(kTree, "源泉徴収", 2, 4, nullptr, tax);
        d->AddTreeViewItem(kTree, "通貨", 1, 5, nullptr, company);
        LTreeViewItem numbering = d->AddTreeViewItem(kTree, "番号の付け方", 0, 6, nullptr, nullptr);
        d->AddTreeViewItem(kTree, "請求書", 1, 7, nullptr, numbering);
        d->SelectTreeViewItem(kTree, tax);
    };
    dialog.inspect = [](ReadyDialog* d) {
        PumpFor(100);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(d, std::string("tree-view") + (d->GetBackingScale() > 1 ? "@2x" : ""), 24, 0.004));
    };
    RunReadyDialog(dialog, 300, 250);
}
