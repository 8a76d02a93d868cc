// Pictures of the list controls, read from the X server: a pull-down showing a Japanese
// title, a combo box with its prompt, an up/down input, and an open combo list whose
// separator row is drawn as a line.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "framework/cocoa/LCocoaComboBoxImpl.h"
#include "framework/gui/LCocoaComboBoxManager.h"
#include "ListControlsTestSupport.h"

using namespace windowtest;
using namespace listtest;

namespace {
// The static texts take ids 1 to 4, so the controls start at 10 to keep clear of them.
enum { kPullDown = 10, kPrompted = 11, kUpDown = 12, kList = 14 };

TEST(ListControlsPicture, APullDownAComboWithItsPromptAnUpDownAndAnOpenListMatchTheirPictures) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateStaticTextAtRect(1, "支払条件:", LStaticTextStyle(), 16, 18, 90, 20);
        d->CreatePullDownListAtRect(kPullDown, 110, 14, 200, 22);
        // The list of titles carries no count; the closing nullptr marks its end.
        d->AddPullDownItems(kPullDown, (const char* const[]){"月末締め翌月末払い", "20日締め", nullptr});
        d->SelectPullDownItem(kPullDown, 0);
        d->CreateStaticTextAtRect(2, "取引先:", LStaticTextStyle(), 16, 52, 90, 20);
        d->CreateComboBoxAtRect(kPrompted, 110, 48, 200);
        d->SetComboPrompt(kPrompted, "取引先名を入力");
        d->CreateStaticTextAtRect(3, "部数:", LStaticTextStyle(), 16, 86, 90, 20);
        d->CreateUpDownInputAtRect(kUpDown, LEditFlags(), 110, 82, 80);
        d->SetUpDownRange(kUpDown, 1, 99, 1);
        d->SetUpDownValue(kUpDown, 3);
        d->CreateStaticTextAtRect(4, "単位:", LStaticTextStyle(), 16, 120, 90, 20);
        d->CreateComboBoxAtRect(kList, 110, 116, 200);
        d->AddComboItems(kList, (const char* const[]){"個", "箱", nullptr});
        // Rows keep the order of these calls: 個, 箱, the separator, then その他, so the line is drawn
        // between real rows.
        d->GetWindowManager()->GetComboBoxManager(kList)->AddSeparator();
        d->AddComboItem(kList, "その他");
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        // With no focused control there is no blinking caret or focus mark to make the picture
        // differ from run to run.
        gtk_window_set_focus(GtkWindowOf(d), nullptr);
        PumpFor(300);
        // Each scale has its own picture: a scale of 2 compares with "list-controls@2x", a scale
        // of 1 with "list-controls".
        const std::string suffix = d->GetBackingScale() > 1 ? "@2x" : "";
        EXPECT_TRUE(MatchesGolden(d, "list-controls" + suffix, 24, 0.004));

        auto* box = LCocoaComboBoxImpl::FromView(ViewOf(d, kList));
        gtk_combo_box_popup(GTK_COMBO_BOX(box->Widget()));
        // The popup appears only after events are handled, so wait for it. A failed ASSERT leaves
        // just this lambda, not the whole test.
        ASSERT_TRUE(PumpUntil([&] { return OpenListWindowOf(box->Widget()) != nullptr; }, kUserWaitMs));
        PumpFor(300);
        EXPECT_TRUE(MatchesGolden(GTK_WINDOW(OpenListWindowOf(box->Widget())), "combo-list" + suffix, 24, 0.004));
        gtk_combo_box_popdown(GTK_COMBO_BOX(box->Widget()));
        PumpUntilIdle();
    };
    RunReadyDialog(dialog, 340, 160);
    // Without this flag a dialog that never ran inspect would pass with no picture compared.
    EXPECT_TRUE(inspected);
}
}  // namespace
