// Pictures of the standard controls and of a bubble tip, read from the X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <ctime>
#include <string>

#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LStatusBar.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// Compares live windows with stored golden pictures. Each test builds its controls, then works in
// the inspect callback while the dialog runs: it drops the focus, pumps the event loop until
// drawing has settled, and picks the picture by the display's scale. The inspected flag, checked
// after the run, makes a test fail when the callback never ran.
void MakeEveryKind(ReadyDialog* d) {
    d->CreateStaticTextAtRect(1, "取引先名:", LStaticTextStyle(), 16, 16, 90, 20);
    d->CreateTextInputAtRect(2, LEditFlags(), 110, 14, 200);
    d->SetPlaceholderText(2, "例: 株式会社サンプル");
    d->CreatePushButton(3, "保存", 320, 12, 96, 24);
    d->CreateCheckBox(4, "控えを送る", 16, 46, 140, 20);
    d->CreateGroupBoxAtRect(5, "送り方", 16, 74, 200, 70);
    d->CreateRadioButton(6, "メール", 28, 96, 80, 20);
    d->CreateRadioButton(7, "郵送", 110, 96, 80, 20);
    // One of the two radio buttons is set, so the picture holds both the set and the unset state.
    d->SetCheck(6, 1);
    d->CreateTabViewAtRect(8, 232, 74, 184, 70);
    d->InsertTab(8, "基本", 0);
    d->InsertTab(8, "詳細", 1);
    d->CreateProgressBar(9, 16, 156, 200);
    d->SetProgressBarPos(9, 60);
    d->CreateDateTimePickerAtRect(10, 232, 152, 184, 0);
    // A fixed date keeps the picture the same from day to day.
    d->SetDateTime(10, LocalSeconds(2026, 12, 13, 12));
    d->CreateHyperLinkAligned(11, "ヘルプを見る", "", 0, 16, 190, 120, 20);
    d->CreateTrackBarAtRect(12, 232, 188, 184, 24, false);
    d->CreateSeparator(13, 16, 222, 400);
}

TEST(StandardControlsPicture, ADialogWithEveryKindAndABubbleTipMatchTheirPictures) {
    ReadyDialog dialog;
    dialog.init = MakeEveryKind;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        // No focus ring: its animation depends on timing.
        gtk_window_set_focus(GtkWindowOf(d), nullptr);
        PumpFor(300);
        // A scale above 1 draws more pixels, so it has its own "@2x" picture.
        const std::string suffix = d->GetBackingScale() > 1 ? "@2x" : "";
        EXPECT_TRUE(MatchesGolden(d, "standard-controls" + suffix, 24, 0.004));

        d->ShowBubbleTip(2, "取引先名を入力してください。");
        PumpFor(100);
        // The tip has a panel of its own, outside the dialog's picture, so it is fetched from the
        // window manager and compared separately.
        LCocoaTooltipImpl* tip = static_cast<LMacWindowManager*>(d->GetWindowManager())->BubbleTip();
        ASSERT_TRUE(tip->IsShown());
        EXPECT_TRUE(MatchesGolden(tip->GetPanel(), "bubble-tip" + suffix));
    };
    RunReadyDialog(dialog, 432, 240);
    EXPECT_TRUE(inspected);
}
TEST(StandardControlsPicture, AStatusBarCutsALongPartWithAnEllipsis) {
    ReadyDialog dialog;
    // Declared outside the callback, so the bar still exists while the dialog closes.
    LStatusBar bar;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        ASSERT_TRUE(bar.Create(d));
        const float scale = d->GetBackingScale();
        // Right edges in pixels: at scale 2 they are 300, 500 and the rest. The first part's 150
        // points are too narrow for its text, which forces the ellipsis.
        const int edges[] = {int(150 * scale), int(250 * scale), -1};
        bar.SetPartWidths(3, edges);
        bar.SetPartText("請求書と見積書と納品書の一覧を表示しています", 0);
        bar.SetPartText("3 件", 1);
        bar.SetPartText("同期済み", 2);
        gtk_window_set_focus(GtkWindowOf(d), nullptr);
        PumpFor(300);
        const std::string suffix = scale > 1 ? "@2x" : "";
        EXPECT_TRUE(MatchesGolden(d, "status-bar" + suffix, 24, 0.004));
    };
    RunReadyDialog(dialog, 360, 80);
    EXPECT_TRUE(inspected);
}
}  // namespace
