// Pages shown inside another window: their own controls, the host's enabling, help
// going to the host, the scroll part, and their end with the host.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "framework/gui/LEmbeddedWindow.h"
#include "framework/gui/LGUILayoutControlTemplate.h"
#include "framework/gui/LNativeScrollView.h"
#include "framework/gui/LWindowPeer.h"
#include "support/window/WindowTestSupport.h"

namespace {

class Page : public LEmbeddedWindow {
public:
    using LEmbeddedWindow::LEmbeddedWindow;
    int inits = 0;
    void OnInit() override {
        inits++;
        CreateCheckBox(5, "ページ", 10, 10, 120, 20);
        CreateTextInputAtRect(6, LEditFlags(), 10, 40, 120);
    }
};

struct Host : windowtest::ReadyDialog {
    int helps = 0;
    void OnHelp() override { helps++; }
};

TEST(EmbeddedWindow, PageControlsFollowTheHostAndItsHelpGoesThere) {
    Host host;
    Page page(false, true);
    host.inspect = [&](windowtest::ReadyDialog* d) {
        ASSERT_TRUE(page.Attach(d));
        EXPECT_EQ(page.inits, 1);
        EXPECT_TRUE(page.IsAlive());
        EXPECT_FALSE(page.IsTopLevel());
        EXPECT_EQ(page.GetTitleBarHeight(), 0);
        EXPECT_TRUE(page.HasControl(5));
        EXPECT_FALSE(d->HasControl(5));
        EXPECT_TRUE(page.IsVisible());

        // A control the page disabled stays so while the host is disabled.
        page.EnableControl(5, false);
        d->GetWindowManager()->SetEnabled(false);
        page.EnableControl(5, true);
        EXPECT_FALSE(page.IsControlEnabled(5));
        d->GetWindowManager()->SetEnabled(true);
        page.EnableControl(5, true);
        EXPECT_TRUE(page.IsControlEnabled(5));

        page.OnHelp();
        windowtest::PumpUntilIdle();
        EXPECT_EQ(host.helps, 1);

        // The scrolling page's scroll part is attached to the view it sits in.
        ASSERT_TRUE(page.GetScrollPart().IsAttached());
        float s = d->GetBackingScale();
        page.GetScrollPart().SetContentSize(int(1000 * s), int(900 * s));
        double w = 0, h = 0;
        page.GetScrollPart().GetNativeScrollView()->GetDocumentSizePoints(&w, &h);
        EXPECT_EQ(w, 1000);
        EXPECT_EQ(h, 900);
    };
    windowtest::RunReadyDialog(host, 400, 300);
    // The host's end takes the page with it.
    EXPECT_FALSE(page.IsAlive());
    EXPECT_EQ(page.GetWindowManager(), nullptr);
}

TEST(EmbeddedWindow, APageDestroyedBeforeItsHostLeavesTheHostWhole) {
    Host host;
    host.inspect = [&](windowtest::ReadyDialog* d) {
        Page page;
        ASSERT_TRUE(page.Attach(d));
        ASSERT_FALSE(page.GetScrollPart().IsAttached());
        page.Destroy();
        EXPECT_FALSE(page.IsAlive());
        EXPECT_TRUE(d->IsAlive());
        Page again;
        EXPECT_TRUE(again.Attach(d));
    };
    windowtest::RunReadyDialog(host, 400, 300);
}

}  // namespace

namespace {

TEST(EmbeddedWindow, AScrollingPageMakesRoomForItsLayout) {
    Host host;
    Page page(false, true);
    host.inspect = [&](windowtest::ReadyDialog* d) {
        ASSERT_TRUE(page.Attach(d));
        page.CreateHiddenView(1);
        page.ShowControl(1, true);
        int s = int(d->GetBackingScale());
        // One stretching control at least 800 points high in a 400 x 300 point page.
        page.layout.AddItem(new LGUILayoutControlTemplate<LWindow>(1, 100 * s, 800 * s, 100, 0));
        page.ArrangeControls(0, 0, 400 * s, 300 * s);
        windowtest::PumpUntilIdle();
        LNativeScrollView* scroll = page.GetScrollPart().GetNativeScrollView();
        double dw = 0, dh = 0;
        scroll->GetDocumentSizePoints(&dw, &dh);
        EXPECT_GE(dh, 800);
        int x, y, w, h;
        ASSERT_TRUE(page.GetControlRect(1, &x, &y, &w, &h));
        // Placed beside the vertical scroller it needs.
        int scroller = int(scroll->GetScrollerWidthPoints() * s);
        EXPECT_GT(scroller, 0);
        EXPECT_EQ(w, 400 * s - scroller);
        EXPECT_GE(h, 800 * s);
    };
    windowtest::RunReadyDialog(host, 400, 300);
}

}  // namespace
