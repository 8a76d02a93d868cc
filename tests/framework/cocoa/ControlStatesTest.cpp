// States a control shows by itself: a disabled static text's grey, a pulsing bar.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/platform/LRGBColor.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// Runs small dialogs on a real window and checks how controls behave when they are disabled,
// enabled again, set by the program or dragged by the user. Each test builds its controls in init
// and examines them in inspect, once the window is up. Expectations inside a callback that never
// ran would pass unnoticed, so each test also sets a flag in inspect and checks it after
// RunReadyDialog returns.
enum { kPlain = 10, kColoured = 11, kBar = 12, kSlider = 13, kSliderCommand = 55 };

// Asks the style context for the colour of the widget's present state, so the same call gives the
// enabled or the disabled colour depending on the last EnableControl. The id must name an existing
// control: the view is used without a null check.
GdkRGBA ColourOf(LWindow* window, int id) {
    GtkWidget* widget = LCocoaFindControlView(ContentViewOf(window), id)->Widget();
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    GdkRGBA colour;
    gtk_style_context_get_color(context, gtk_style_context_get_state(context), &colour);
    return colour;
}

TEST(ControlStates, ADisabledStaticTextTurnsGreyUnlessTheProgramColouredIt) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateStaticTextAtRect(kPlain, "通常", LStaticTextStyle(), 10, 10, 100, 20);
        d->CreateStaticTextAtRect(kColoured, "赤", LStaticTextStyle(), 10, 40, 100, 20);
        d->SetControlTextColor(kColoured, LRGBColor::FromBytes(200, 0, 0));
        d->CreateProgressBar(kBar, 10, 70, 200);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        // Kept from before the control is disabled, because the normal text colour belongs to the
        // theme; the last check compares with this instead of a fixed number.
        GdkRGBA enabled = ColourOf(d, kPlain);
        d->EnableControl(kPlain, false);
        d->EnableControl(kColoured, false);
        GdkRGBA grey = ColourOf(d, kPlain);
        // GTK colours run from 0 to 1, so byte 160 reads as about 0.627. One byte step is about
        // 0.0039, so a tolerance of 0.002 accepts 160 but neither 159 nor 161.
        EXPECT_NEAR(grey.red, 160.0 / 255, 0.002);
        EXPECT_NEAR(grey.green, 160.0 / 255, 0.002);
        // The program's red, 200 / 255 or about 0.784, is well away from the grey's 0.627, so this
        // shows that disabling left the chosen colour alone.
        EXPECT_NEAR(ColourOf(d, kColoured).red, 200.0 / 255, 0.002);
        d->EnableControl(kPlain, true);
        EXPECT_NEAR(ColourOf(d, kPlain).red, enabled.red, 0.002);

        d->SetProgressBarPos(kBar, 40);
        d->EnableProgressBarIndeterminate(kBar, true);
        EXPECT_TRUE(d->IsProgressBarIndeterminate(kBar));
        d->EnableProgressBarIndeterminate(kBar, false);
        EXPECT_FALSE(d->IsProgressBarIndeterminate(kBar));
        // A bar left pulsing stops with its window.
        d->EnableProgressBarIndeterminate(kBar, true);
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}

TEST(ControlStates, AReadOnlyInputEnabledAgainIsSelectableButNotEditable) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        LEditFlags readOnly;
        readOnly.readOnly = true;
        d->CreateTextInputAtRect(31, readOnly, 10, 10, 150);
        d->CreateTextInputAtRect(32, LEditFlags(), 10, 40, 150);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        // Input 32 is the ordinary one for comparison: after the same disabling and enabling it
        // must be editable, while 31 must still refuse edits.
        for (int id : {31, 32}) {
            d->EnableControl(id, false);
            d->EnableControl(id, true);
            // FocusWidget gives the widget that takes the keys, which is the one that can be cast
            // to GtkEditable.
            GtkWidget* entry = LCocoaControlImpl::FromView(LCocoaFindControlView(ContentViewOf(d), id))->FocusWidget();
            EXPECT_TRUE(gtk_widget_is_sensitive(entry)) << id;
            EXPECT_EQ(bool(gtk_editable_get_editable(GTK_EDITABLE(entry))), id == 32) << id;
        }
    };
    RunReadyDialog(dialog, 200, 80);
    EXPECT_TRUE(inspected);
}

TEST(ControlStates, ASliderShowsItsValueWhileDraggedAndOnlyTheUsersMovesSendItsCommand) {
    struct Recorder : ReadyDialog {
        int changes = 0;
        void OnCommand(int id, int extra) override {
            // Adds one for the slider's command and nothing for others; every command still goes
            // on to ReadyDialog.
            changes += id == kSliderCommand;
            ReadyDialog::OnCommand(id, extra);
        }
    } dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateTrackBarAtRect(kSlider, 10, 40, 200, 24, false);
        d->SetTrackBarRange(kSlider, 0, 100);
        d->SetTrackBarChangeCommand(kSlider, kSliderCommand);
        d->SetTrackBarShowToolTip(kSlider, true);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        d->SetTrackBarPos(kSlider, 0);
        // Setting the position from the program must not have sent the change command, so whatever
        // is counted later comes from the drag.
        EXPECT_EQ(self->changes, 0);
        GtkWidget* slider = LCocoaFindControlView(ContentViewOf(d), kSlider)->Widget();
        int start = 0, end = 0;
        // The press has to land on the knob itself, so its extent is read from GTK. With the
        // position at 0, a drag from the knob's middle to x = 100 raises the value; y = 12 is half
        // of the control's 24 points.
        gtk_range_get_slider_range(GTK_RANGE(slider), &start, &end);
        bool shownWhileDragging = false;
        // Starts at -1, a value the check below does not accept, so the 0 expected there must have
        // been read during the drag.
        int tipControl = -1;
        ASSERT_TRUE(PressAndRelease(slider, (start + end) / 2, 12, slider, 100, 12, [&] {
            // The drag's motion may still be on its way from the server.
            shownWhileDragging = PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs);
            tipControl = d->GetBubbleTipControl();
        }));
        EXPECT_TRUE(shownWhileDragging);
        EXPECT_EQ(tipControl, 0);  // a tip at a point, not at a control
        EXPECT_FALSE(d->IsBubbleTipShown());
        EXPECT_GT(d->GetTrackBarPos(kSlider), 0);
        // The number of commands depends on how many motions arrive, so only their presence is
        // checked.
        EXPECT_GT(self->changes, 0);
    };
    RunReadyDialog(dialog, 300, 100);
    EXPECT_TRUE(inspected);
}
}  // namespace
