// Which commands a button sends for a press and a release, through the X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LCoolButtonContainer.h"
#include "framework/gui/LWindowPeer.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// The first four are control ids; kUp, kDown and kArrow are commands given to a button. They share
// no value, so a recorded number shows whether a button sent its own id or a command set on it.
enum { kButton = 10, kOutside = 11, kDropDown = 12, kMixed = 13, kUp = 700, kDown = 800, kArrow = 1000 };

// Keeps the commands that reach the dialog in the order they come, so a case can compare order as
// well as content.
struct Recorder : ReadyDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        // The ready and OK commands are left out, as they belong to the dialog's run and not to
        // the button under test. They are still passed on to the base below, like every other id.
        if (id != kCommandWindowReady && id != kCommandOK) commands.push_back(id);
        ReadyDialog::OnCommand(id, extra);
    }
};

// Null when the window has no view with this id.
GtkWidget* WidgetOf(LWindow* window, int id) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), id);
    return view ? view->Widget() : nullptr;
}

// Each case runs a dialog of its own, so no command set on the button for one row carries over to
// the next. The clicks go through real widgets, and what is compared is the list the Recorder has
// gathered.
TEST(ButtonCommands, PressAndReleaseSendTheUpAndDownCommands) {
    struct Case {
        const char* what;
        // -2 means that the setter is not called and the button keeps what it was created with.
        int up, down;
        bool releaseOutside, disabled;
        std::vector<int> expected;
    };
    // The own id comes last, after a separate up or down command: the second row expects 700, then
    // 10. A release outside gives nothing in the third row, but once a down command is set the own
    // id still follows it there: 800, then 10. A disabled button sends neither command, although
    // both are set.
    const Case cases[] = {
        {"default ids", -2, -2, false, false, {kButton}},
        {"up id apart from the id", kUp, -2, false, false, {kUp, kButton}},
        {"released outside without a down id", -2, -2, true, false, {}},
        {"down id, released outside", -2, kDown, true, false, {kDown, kButton}},
        {"down id, released inside", -2, kDown, false, false, {kDown, kButton}},
        {"disabled", kUp, kDown, false, true, {}},
    };
    for (const Case& c : cases) {
        Recorder dialog;
        dialog.init = [&](ReadyDialog* d) {
            d->CreatePushButton(kButton, "押す", 20, 20, 96, 24);
            d->CreateStaticTextAtRect(kOutside, "外", LStaticTextStyle(), 20, 80, 96, 24);
            if (c.up != -2) d->SetButtonCommandUp(kButton, c.up);
            if (c.down != -2) d->SetButtonCommandDown(kButton, c.down);
            if (c.disabled) d->EnableControl(kButton, false);
        };
        bool inspected = false;
        dialog.inspect = [&](ReadyDialog* d) {
            inspected = true;
            auto* self = static_cast<Recorder*>(d);
            // Anything recorded while the dialog was being set up must not count as an answer to
            // the click.
            self->commands.clear();
            GtkWidget* button = WidgetOf(d, kButton);
            // The text starts at y 80, well below the button, which ends at 20 + 24 = 44, so a
            // release on it is clearly off the button.
            GtkWidget* release = c.releaseOutside ? WidgetOf(d, kOutside) : button;
            ASSERT_TRUE(PressAndRelease(button, 40, 10, release, 10, 10));
            // Also needed for the rows that expect nothing: a command still on its way would
            // otherwise be missed and the row would pass wrongly.
            PumpUntilIdle();
            EXPECT_EQ(self->commands, c.expected) << c.what;
        };
        RunReadyDialog(dialog, 200, 120);
        // Without this a dialog whose inspect never ran would pass, since all other checks are
        // inside it.
        EXPECT_TRUE(inspected) << c.what;
    }
}

// Tests both sides of the border between the arrow part and the rest of a drop-down button, then
// how a check box reports its mixed state.
TEST(ButtonCommands, TheArrowPartStartsTwentyPointsFromTheRightEdge) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateButtonEx(kDropDown, "送信", LButtonOptions(), 20, 20, 120, 24, true);
        d->SetButtonDropDownCommand(kDropDown, kArrow);
        d->CreateCheckBox(kMixed, "一部", 20, 70, 120, 20);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        GtkWidget* button = WidgetOf(d, kDropDown);
        int width = gtk_widget_get_allocated_width(button);
        // Counted from the allocated width, which need not be the width asked for. With 120 the
        // arrow part begins at x 100: a click there sends kArrow alone, and one at 99 sends the
        // button's own id alone.
        int arrowX = int(width - 20);
        self->commands.clear();
        ASSERT_TRUE(PressAndRelease(button, arrowX, 10, button, arrowX, 10));
        EXPECT_EQ(self->commands, std::vector<int>{kArrow});
        self->commands.clear();
        ASSERT_TRUE(PressAndRelease(button, arrowX - 1, 10, button, arrowX - 1, 10));
        EXPECT_EQ(self->commands, std::vector<int>{kDropDown});

        // -1 sets the mixed state. GetButtonState counts it as set while GetCheck does not, so the
        // two cannot stand in for each other; after 0 GetButtonState is false as well.
        d->SetCheck(kMixed, -1);
        EXPECT_TRUE(d->GetButtonState(kMixed));
        EXPECT_FALSE(d->GetCheck(kMixed));
        d->SetCheck(kMixed, 0);
        EXPECT_FALSE(d->GetButtonState(kMixed));
    };
    RunReadyDialog(dialog, 200, 120);
    EXPECT_TRUE(inspected);
}
// Disabling a group must not lose which of its buttons were disabled on their own before.
TEST(ButtonCommands, ARadioGroupEnabledAgainKeepsItsDisabledChildDisabled) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateRadioButton(20, "メール", 10, 10, 80, 20);
        d->CreateRadioButton(21, "郵送", 10, 34, 80, 20);
        d->CreateRadioButton(22, "手渡し", 10, 58, 80, 20);
        d->EnableControl(21, false);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        // The group has no id of its own here; it is reached as the parent view of one of its
        // radio buttons.
        LCocoaView* group = LCocoaFindControlView(ContentViewOf(d), 20)->Superview();
        ASSERT_EQ(group->Kind(), LCocoaViewKind::RadioButtonGroup);
        group->SetEnabled(false);
        for (int id : {20, 21, 22}) EXPECT_FALSE(d->IsControlEnabled(id)) << id;
        group->SetEnabled(false);  // no change: the list of disabled children stays
        // If the repeated call had noted the disabled children afresh, 20 and 22 would have been
        // on the list too and would stay disabled now. Only 21, disabled in init, may remain so.
        group->SetEnabled(true);
        EXPECT_TRUE(d->IsControlEnabled(20));
        EXPECT_FALSE(d->IsControlEnabled(21));
        EXPECT_TRUE(d->IsControlEnabled(22));
        // GTK counts a widget as sensitive only if its parents are too, so this also shows that
        // the group's own widget is enabled again.
        EXPECT_TRUE(gtk_widget_is_sensitive(WidgetOf(d, 22)));
    };
    RunReadyDialog(dialog, 200, 100);
    EXPECT_TRUE(inspected);
}
}  // namespace

// The container's setters on real buttons: the hover border, the arrow's command only
// on a drop-down button, and a button drawn by the container until it is gone.
TEST(ButtonCommands, TheContainerTunesItsCoolButtonsAndDrawsThoseItTakes) {
    // Records the ids it is asked to draw and paints nothing.
    struct Painter : LCoolButtonContainer {
        std::vector<int> drawn;
        void DrawButton(LPaintContext&, int id) override { drawn.push_back(id); }
    };
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateButtonEx(kDropDown, "送信", LButtonOptions(), 20, 20, 120, 24, true);
        d->CreateButtonEx(kButton, "色", LButtonOptions(), 20, 60, 120, 24, false);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        LWindowPeer* peer = d->GetWindowManager();
        {
            Painter container;
            // Without a window nothing happens.
            container.SetHoverBorder(kButton, true);
            // The peer is asked directly, because the container has no window yet through which
            // the call could have reached the button.
            EXPECT_FALSE(peer->IsButtonHoverBorder(kButton));
            container.SetWindow(d);
            container.SetHoverBorder(kButton, true);
            EXPECT_TRUE(peer->IsButtonHoverBorder(kButton));
            container.SetHoverBorder(kButton, false);
            EXPECT_FALSE(peer->IsButtonHoverBorder(kButton));
            // A plain button gets no arrow command.
            container.SetDropDown(kButton, kArrow, true);
            EXPECT_FALSE(peer->IsButtonHoverBorder(kButton));
            container.SetDropDown(kDropDown, kArrow, false);
            EXPECT_FALSE(peer->IsButtonHoverBorder(kDropDown));
            GtkWidget* arrowed = WidgetOf(d, kDropDown);
            // Ten pixels from the right edge is the middle of the twenty that make up the arrow
            // part.
            int arrowX = gtk_widget_get_allocated_width(arrowed) - 10;
            self->commands.clear();
            ASSERT_TRUE(PressAndRelease(arrowed, arrowX, 10, arrowed, arrowX, 10));
            EXPECT_EQ(self->commands, std::vector<int>{kArrow});

            container.SetCustomDraw(kButton, true);
            GtkWidget* button = WidgetOf(d, kButton);
            gtk_widget_queue_draw(button);
            // A queued draw is carried out later by the main loop, so the test has to wait for the
            // first call of DrawButton. The container must live until then, which is why the wait
            // stands inside the block.
            EXPECT_TRUE(PumpUntil([&] { return !container.drawn.empty(); }, 10000));
            EXPECT_EQ(container.drawn.front(), kButton);
        }
        // Gone with the container: the toolkit draws the button again (ASan watches).
        gtk_widget_queue_draw(WidgetOf(d, kButton));
        PumpUntilIdle();
    };
    RunReadyDialog(dialog, 200, 120);
    EXPECT_TRUE(inspected);
}
