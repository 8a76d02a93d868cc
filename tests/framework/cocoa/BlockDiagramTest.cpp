// The block diagram in a real window: layout choice, click tolerance, hover without a
// command, measure after Clear, full arrows, and its picture.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/LDesktopServices.h"
#include "framework/gui/LBlockDiagramPanel.h"
#include "framework/platform/LPaintContext.h"
#include "support/SourceDir.h"
#include "support/window/WindowTestSupport.h"

namespace {

// The control id under which the panel is attached and then moved.
constexpr int kPanel = 70;

// Position and size are in diagram units, not pixels; ToPixels converts them. Command 0 stands for
// a box that sends nothing.
LBlockDiagramBlock* Box(LBlockDiagramPanel& panel, float x, float y, float w, float h, int style, int command,
                        const char* caption = "") {
    auto* block = new LBlockDiagramBlock;
    block->panel = &panel;
    block->x = x, block->y = y, block->width = w, block->height = h;
    block->style = style;
    block->command = command;
    block->fillColor = LRGBColor::FromBytes(0xDD, 0xEE, 0xFF);
    block->hoverColor = LRGBColor::FromBytes(0x66, 0x88, 0xBB);
    block->dimmedColor = LRGBColor::FromBytes(0xE0, 0xE0, 0xE0);
    block->captionColor = LRGBColor::FromBytes(0x10, 0x20, 0x40);
    block->SetCaption(caption);
    return block;
}

// Set body, and the size if the default won't do, before Run. The dialog then attaches the panel
// in init and calls body from inspect, once pending events are handled.
struct DiagramDialog : windowtest::ReadyDialog {
    LBlockDiagramPanel panel;
    std::vector<int> commands;
    std::function<void(DiagramDialog*)> body;
    int widthPt = 400, heightPt = 240;
    void OnCommand(int id, int extra) override {
        // Keeps ids 900 to 999 as the diagram's own, so a test can compare the exact list, and
        // passes the others to the base dialog.
        if (id >= 900 && id < 1000) commands.push_back(id);
        else windowtest::ReadyDialog::OnCommand(id, extra);
    }
    DiagramDialog() {
        init = [](ReadyDialog* d) {
            auto* self = static_cast<DiagramDialog*>(d);
            ASSERT_TRUE(self->panel.Attach(d, kPanel));
            // MoveControl gets pixels here: a width of 400 points at scale 2 becomes 800.
            float s = d->GetBackingScale();
            d->MoveControl(kPanel, 0, 0, int(self->widthPt * s), int(self->heightPt * s));
        };
        inspect = [](ReadyDialog* d) {
            windowtest::PumpUntilIdle();
            auto* self = static_cast<DiagramDialog*>(d);
            self->body(self);
        };
    }
    void Run() { windowtest::RunReadyDialog(*this, widthPt, heightPt); }
};

TEST(BlockDiagram, TheCompactLayoutShowsOnlyWhenItExistsAndTheNormalOneIsTooWide) {
    DiagramDialog dialog;
    dialog.body = [](DiagramDialog* d) {
        LBlockDiagramPanel& p = d->panel;
        float unit = p.ToPixels(1);
        // The next box ends at unit 61, so with more than 10 pixels a unit it passes 610 pixels
        // and can't fit the 400-pixel view of scale 1.
        ASSERT_GT(unit, 10);
        // Normal layout far wider than the view, no compact layout: the normal one.
        p.AddBlock(Box(p, 1, 1, 60, 2, 0, 901));
        p.OnSize();
        EXPECT_FALSE(p.IsCompact());
        p.AddCompactBlock(Box(p, 1, 1, 4, 2, 0, 902));
        p.OnSize();
        EXPECT_TRUE(p.IsCompact());
        // The two layouts carry different commands, so this shows which one GetBlocks now returns.
        EXPECT_EQ(p.GetBlocks()->command, 902);
        p.Clear();
        p.AddBlock(Box(p, 1, 1, 4, 2, 0, 901));
        // Both layouts fit now, the normal one ending at unit 5, so having a compact layout must
        // not be enough to choose it.
        p.AddCompactBlock(Box(p, 1, 1, 2, 2, 0, 902));
        p.OnSize();
        EXPECT_FALSE(p.IsCompact());
    };
    dialog.Run();
}

TEST(BlockDiagram, AClickSendsOnlyWithinItsToleranceAndOnlyWithACommand) {
    DiagramDialog dialog;
    dialog.body = [](DiagramDialog* d) {
        LBlockDiagramPanel& p = d->panel;
        p.AddBlock(Box(p, 1, 1, 8, 3, 0, 901));
        p.AddBlock(Box(p, 10, 1, 8, 3, 1, 0));
        int unit = int(p.ToPixels(1));
        // With 20 pixels a unit the tolerance is 46, so a release 45 pixels away sends and one 47
        // away does not. The press is at unit 2 and the box reaches to unit 9, so even the far
        // release is inside it and only the distance can stop the command.
        int tolerance = int(p.ToPixels(2.31f));
        int x = 2 * unit, y = 2 * unit;
        struct Case {
            int dx;
            bool sends;
        } cases[] = {{0, true}, {tolerance - 1, true}, {tolerance + 1, false}};
        for (const Case& c : cases) {
            d->commands.clear();
            p.OnLButtonDown(x, y);
            p.OnLButtonUp(x + c.dx, y);
            EXPECT_EQ(d->commands.size(), c.sends ? 1u : 0u) << c.dx;
        }
        // Command 0 lights up but sends nothing.
        d->commands.clear();
        // Unit 12 lies in the second box, which spans 10 to 18. GetBlocks is expected to give that
        // box, the one added last.
        p.OnMouseMove(12 * unit, 2 * unit);
        EXPECT_TRUE(p.GetBlocks()->hover);
        p.OnLButtonDown(12 * unit, 2 * unit);
        p.OnLButtonUp(12 * unit, 2 * unit);
        EXPECT_TRUE(d->commands.empty());
        // Both boxes start at unit 1, so the corner is outside them and must end the hover.
        p.OnMouseMove(0, 0);
        EXPECT_FALSE(p.GetBlocks()->hover);

        // A real click on the first box, through the X server.
        float s = d->GetBackingScale();
        // ClickAt takes points, so the pixel position is divided by the scale. The list was empty
        // before, so exactly one 901 must arrive.
        ASSERT_TRUE(windowtest::ClickAt(d, int(x / s), int(y / s), 1));
        windowtest::PumpUntilIdle();
        EXPECT_EQ(d->commands, std::vector<int>{901});
    };
    dialog.Run();
}

TEST(BlockDiagram, ClearMeasuresOneUnitAndArrowsHoldTenPoints) {
    DiagramDialog dialog;
    dialog.body = [](DiagramDialog* d) {
        LBlockDiagramPanel& p = d->panel;
        // A large box is added and cleared first, so that a size left over from it would show in
        // the measure.
        p.AddBlock(Box(p, 1, 1, 30, 20, 0, 901));
        p.Clear();
        LPaintContext context;
        int w = 0, h = 0;
        p.MeasureContent(context, &w, &h);
        EXPECT_EQ(w, int(p.ToPixels(1)));
        EXPECT_EQ(h, int(p.ToPixels(1)));
        LBlockDiagramArrow arrow(&p);
        for (int i = 0; i < 10; i++) EXPECT_TRUE(arrow.AddPoint(float(i), 1));
        // The refused eleventh point must change nothing: the count stays 10 and the last x stays
        // 9, not 99.
        EXPECT_FALSE(arrow.AddPoint(99, 99));
        EXPECT_EQ(arrow.count, 10u);
        EXPECT_EQ(arrow.points[9].x, 9);
    };
    dialog.Run();
}

TEST(BlockDiagram, TheFixtureMatchesItsPicture) {
    // The program's image resources come from the source tree.
    struct Resources {
        // The override holds for the whole process, so the destructor takes it back however the
        // test ends. Declared before the dialog, this object also outlives it.
        Resources() { LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str()); }
        ~Resources() { LBundleSetResourcesPathOverride(nullptr); }
    } resources;
    DiagramDialog dialog;
    dialog.widthPt = 520;
    dialog.heightPt = 300;
    dialog.body = [](DiagramDialog* d) {
        LBlockDiagramPanel& p = d->panel;
        const char* captions[] = {"見積", "請求書", "入金\r\n確認", "納品書", "領収書", "Reports"};
        // Fills a grid of three columns and two rows. Style 4 lands at x = 1 + 1 * 8 = 9 and y = 1
        // + 1 * 5 = 6 with command 905. Boxes of 7 by 4 leave a gap of one unit each way for the
        // arrows.
        for (int style = 0; style < 6; style++)
            p.AddBlock(Box(p, 1 + float(style % 3) * 8, 1 + float(style / 3) * 5, 7, 4, style, 901 + style,
                           captions[style]));
        // Takes the fourth column, x = 1 + 3 * 8 = 25, in the second row, with an icon and no
        // caption.
        LBlockDiagramBlock* iconBox = Box(p, 25, 6, 6, 4, 1, 0, "");
        iconBox->iconId = 352;
        iconBox->iconWidth = iconBox->iconHeight = 2;
        p.AddBlock(iconBox);
        LBlockDiagramBlock* dimmed = Box(p, 25, 1, 6, 4, 3, 0, "保留");
        dimmed->dimmed = true;
        dimmed->captionPlacement = 1;
        p.AddBlock(dimmed);
        // Crosses the gap between the first two boxes at half their height: the first ends at x =
        // 1 + 7 = 8, the second starts at 9.
        auto* arrow = new LBlockDiagramArrow(&p);
        arrow->color = LRGBColor::FromBytes(0x30, 0x60, 0x30);
        arrow->lineWidth = 0.15f;
        arrow->AddPoint(8, 3);
        arrow->AddPoint(9, 3);
        // Leaves the first box at the middle of its lower edge, runs through the gap between the
        // rows at y = 5.5 and ends on the top edge of the sixth box, which spans x 17 to 24.
        auto* bent = new LBlockDiagramArrow(&p);
        bent->color = LRGBColor::FromBytes(0x90, 0x20, 0x20);
        bent->lineWidth = 0.1f;
        bent->AddPoint(4.5f, 5);
        bent->AddPoint(4.5f, 5.5f);
        bent->AddPoint(20, 5.5f);
        bent->AddPoint(20, 6);
        p.AddArrow(arrow);
        p.AddArrow(bent);
        p.SetBackgroundImage(300);
        p.UpdateContentSize();
        // Puts the pointer in the first box, so the picture also covers the hover look.
        p.OnMouseMove(int(p.ToPixels(2)), int(p.ToPixels(2)));
        // Clears the focus, so that no focus mark gets into the picture.
        gtk_window_set_focus(windowtest::GtkWindowOf(d), nullptr);
        windowtest::PumpFor(300);
        // Each scale has its own picture, as the pixel sizes differ: "block-diagram" at 1 and
        // "block-diagram@2x" above it.
        const std::string suffix = d->GetBackingScale() > 1 ? "@2x" : "";
        EXPECT_TRUE(windowtest::MatchesGolden(d, "block-diagram" + suffix, 24, 0.004));
    };
    dialog.Run();
}

}  // namespace
