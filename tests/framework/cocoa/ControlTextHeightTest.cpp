// Heights of wrapped text in a control's own font, as dialogs measure their texts.
#include <gtest/gtest.h>

#include "framework/gui/LGuiFontFromControl.h"
#include "framework/platform/LGuiFont.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

// Measures wrapped text through a dialog and compares the heights that different control fonts
// give, then builds new fonts from a control's font. The plain MeasureTextHeight result serves as
// the yardstick: controls without a font of their own, or with the system font set explicitly,
// must match it, and a larger font must exceed it. Sizes and widths are multiplied by the backing
// scale, so the tests hold at 1x and 2x.
TEST(ControlTextHeight, UsesTheControlsFontOrTheSystemFont) {
    ReadyDialog dialog;
    const char kText[] = "この請求書は別の画面で編集中です。変更を保存しますか？";
    dialog.init = [&](ReadyDialog* d) {
        d->CreateStaticTextAtRect(10, kText, LStaticTextStyle(), 10, 10, 300, 40);
        d->CreateStaticTextAtRect(11, kText, LStaticTextStyle(), 10, 60, 300, 40);
        LGuiFont large(34 * d->GetBackingScale(), 700, 0, false, false, nullptr, false);
        d->SetControlFont(11, large);
        d->CreateCheckBoxUnplaced(12, "今後表示しない");
        // The system font made in device pixels, as windows make their control fonts.
        d->CreateStaticTextAtRect(13, kText, LStaticTextStyle(), 10, 110, 300, 40);
        LGuiFont system;
        system.Create(nullptr, false, false, 0, LGuiFont().GetPointSize() * d->GetBackingScale());
        d->SetControlFont(13, system);
    };
    dialog.inspect = [&](ReadyDialog* d) {
        // The wrapping width is in device pixels: 200 points are 400 pixels at scale 2.
        int width = int(200 * d->GetBackingScale());
        int system = d->MeasureTextHeight(kText, width);
        EXPECT_GT(system, 0);
        // Id 0 stands for no control and falls back to the system font, unlike the unknown id 99
        // below, which measures as 0.
        EXPECT_EQ(d->MeasureTextHeightInControlFont(0, kText, width), system);
        EXPECT_EQ(d->MeasureTextHeightInControlFont(10, kText, width), system);  // no font of its own
        EXPECT_EQ(d->MeasureTextHeightInControlFont(99, kText, width), 0);      // no such control
        // The larger bold font has taller lines and fits fewer characters on each, so the same
        // text at the same width needs more height.
        EXPECT_GT(d->MeasureTextHeightInControlFont(11, kText, width), system);
        EXPECT_EQ(d->MeasureControlTextHeight(11, width), d->MeasureTextHeightInControlFont(11, kText, width));
        EXPECT_EQ(d->MeasureControlTextHeight(10, width), system);
        EXPECT_EQ(d->MeasureTextHeightInControlFont(13, kText, width), system);
        int x, y, w, h;
        ASSERT_TRUE(d->GetControlRect(12, &x, &y, &w, &h));
        EXPECT_EQ(d->GetControlKind(12), LControlKind::CheckBox);
        // A check box made without a place lies wholly above the window's top edge: even its
        // bottom is negative. It exists and has a kind, but stays out of sight until it is moved.
        EXPECT_LT(y + h, 0);
    };
    RunReadyDialog(dialog, 400, 200);
}

TEST(ControlTextHeight, FontsMadeAfterAControlsFont) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateStaticTextAtRect(11, "見出し", LStaticTextStyle(), 10, 10, 300, 40);
        LGuiFont bold(20, 700, 0, false, false, nullptr, false);
        d->SetControlFont(11, bold);
    };
    dialog.inspect = [](ReadyDialog* d) {
        LGuiFont control;
        // The size is read back from the control, so the comparison below rests on what the
        // control holds and not on the 20 passed in.
        ASSERT_TRUE(d->GetControlFont(11, control));
        LGuiFont made;
        // The style modes 0, 1, 2 stand for bold, italic and underline: 0 keeps the control's
        // setting, 1 turns the style off and 2 turns it on. The factor 1.5 multiplies the
        // control's own size.
        LGuiFontFromControl::CreateFromControl(made, d, 11, nullptr, 0, 1, 2, 1.5f, 0);
        EXPECT_TRUE(made.IsBold());  // as the control
        EXPECT_FALSE(made.IsItalic());
        EXPECT_TRUE(made.underline);
        EXPECT_FALSE(made.strikeOut);
        EXPECT_NEAR(made.GetPointSize(), control.GetPointSize() * 1.5f, 0.01);
        // Without a font of its own: the system size, style modes 0 read as off.
        LGuiFontFromControl::CreateFromControlScaled(made, d, 99, nullptr, 0, 2, 0, 1.3f, 0);
        EXPECT_FALSE(made.IsBold());
        EXPECT_TRUE(made.IsItalic());
        EXPECT_NEAR(made.GetPointSize(), kSystemFontSize * 1.3f * d->GetBackingScale(), 0.01);
    };
    RunReadyDialog(dialog, 400, 100);
}
