// Heights of wrapped text in a control's own font, as dialogs measure their texts.
#include <gtest/gtest.h>

#include "framework/platform/LGuiFont.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

TEST(ControlTextHeight, UsesTheControlsFontOrTheSystemFont) {
    ReadyDialog dialog;
    const char kText[] = "この請求書は別の画面で編集中です。変更を保存しますか？";
    dialog.init = [&](ReadyDialog* d) {
        d->CreateStaticTextAtRect(10, kText, LStaticTextStyle(), 10, 10, 300, 40);
        d->CreateStaticTextAtRect(11, kText, LStaticTextStyle(), 10, 60, 300, 40);
        LGuiFont large;
        large.InitWithBoldFlag(34 * d->GetBackingScale(), true, false, false, nullptr, false);
        d->SetControlFont(11, large);
        d->CreateCheckBoxUnplaced(12, "今後表示しない");
    };
    dialog.inspect = [&](ReadyDialog* d) {
        int width = int(200 * d->GetBackingScale());
        int system = d->MeasureTextHeight(kText, width);
        EXPECT_GT(system, 0);
        EXPECT_EQ(d->MeasureTextHeightInControlFont(0, kText, width), system);
        EXPECT_EQ(d->MeasureTextHeightInControlFont(10, kText, width), system);  // no font of its own
        EXPECT_EQ(d->MeasureTextHeightInControlFont(99, kText, width), 0);      // no such control
        EXPECT_GT(d->MeasureTextHeightInControlFont(11, kText, width), system);
        EXPECT_EQ(d->MeasureControlTextHeight(11, width), d->MeasureTextHeightInControlFont(11, kText, width));
        EXPECT_EQ(d->MeasureControlTextHeight(10, width), system);
        int x, y, w, h;
        ASSERT_TRUE(d->GetControlRect(12, &x, &y, &w, &h));
        EXPECT_EQ(d->GetControlKind(12), LControlKind::CheckBox);
        EXPECT_LT(y + h, 0);
    };
    RunReadyDialog(dialog, 400, 200);
}
