// Up/down inputs on a real GTK window: the typed text read whole, and kept with the range
// tip when it is no number or outside the range, taken and limited when it is inside (single-precision tolerance), the
// arrow keys and the stepper, and the decimal wrapper LUpDownInput.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LCocoaInputUpDownImpl.h"
#include "framework/cocoa/LCocoaStepperImpl.h"
#include "framework/gui/LDecimalInputControlNotify.h"
#include "framework/gui/LUpDownInput.h"
#include "framework/gui/LUpDownInputView.h"
#include "ListControlsTestSupport.h"
#include "support/window/UserInputMore.h"

using namespace windowtest;
using namespace listtest;

namespace {
enum { kInput = 10, kUpDown = 20, kDecimal = 30, kCommand = 700 };

std::string TextOf(LWindow* window, int id) {
    char text[260];
    window->GetControlText(id, text);
    return text;
}

void MakeControls(ReadyDialog* d) {
    d->CreateTextInputAtRect(kInput, LEditFlags(), 10, 10, 120);
    d->CreateUpDownInputAtRect(kUpDown, LEditFlags(), 10, 40, 80);
    d->SetUpDownRange(kUpDown, 0, 100, 1);
    d->CreateUpDownInputAtRect(kDecimal, LEditFlags(), 10, 70, 80);
}

// Empties the field of the up/down, focuses it, types, then leaves it
// with Tab.
void TypeAndLeave(LWindow* d, int id, const std::vector<unsigned>& keys) {
    d->SetControlText(id, "");
    d->SetDefaultControl(id);
    PumpUntilIdle();
    TypeKeys(d, keys);
    TypeKeys(d, {GDK_KEY_Tab});
}

TEST(UpDownInputs, ATypedValueOutsideTheRangeStaysWithTheTipAndOneInsideIsTaken) {
    Recorder dialog;
    dialog.init = MakeControls;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        EXPECT_EQ(d->GetControlKind(kUpDown + 1), LControlKind::TextInput);
        TypeAndLeave(d, kUpDown, {GDK_KEY_1, GDK_KEY_5, GDK_KEY_0});
        ASSERT_TRUE(PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs));
        EXPECT_EQ(d->GetBubbleTipControl(), kUpDown + 1);
        EXPECT_EQ(TipText(d), "0～100の間の整数を入力してください");
        EXPECT_EQ(TextOf(d, kUpDown), "150");

        self->commands.clear();
        TypeAndLeave(d, kUpDown, {GDK_KEY_5, GDK_KEY_0});
        EXPECT_EQ(TextOf(d, kUpDown), "50");
        EXPECT_EQ(d->GetUpDownValue(kUpDown), 50);
        // The end of the text part's editing (its id, no command of its own), once.
        EXPECT_EQ(self->Count(kUpDown + 1), 1);
        EXPECT_GE(self->Count(kUpDown), 2);      // each typed change

        // No key is dropped while typing: the whole text is read when editing ends, so
        // a slip stays as typed with the range (never 120, 15 or 13), and full-width
        // digits from an input method read as the number they are.
        const struct {
            const char* typed;
            const char* shown;  // null: refused and kept as typed
        } cases[] = {{"12a0", nullptr}, {"1.5", nullptr}, {"1e3", nullptr}, {"-", nullptr},
                     {"１２３", nullptr}, {"１２", "12"},  {" ４２ ", "42"},  {"+7", "7"}};
        for (const auto& c : cases) {
            d->HideToolTip();
            d->SetControlText(kUpDown, "");
            d->SetDefaultControl(kUpDown);
            PumpUntilIdle();
            ASSERT_TRUE(TypeTextWithInputMethod(GtkWindowOf(d), c.typed)) << c.typed;
            EXPECT_EQ(TextOf(d, kUpDown), c.typed) << "every key kept";
            TypeKeys(d, {GDK_KEY_Tab});
            if (c.shown) {
                EXPECT_EQ(TextOf(d, kUpDown), c.shown) << c.typed;
                EXPECT_FALSE(d->IsBubbleTipShown()) << c.typed;
                continue;
            }
            EXPECT_TRUE(PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs)) << c.typed;
            EXPECT_EQ(TipText(d), "0～100の間の整数を入力してください") << c.typed;
            EXPECT_EQ(TextOf(d, kUpDown), c.typed) << c.typed;
        }
        d->HideToolTip();

        // Up at the maximum goes past it until editing ends, which shows the range.
        d->SetUpDownValue(kUpDown, 100);
        d->SetDefaultControl(kUpDown);
        PumpUntilIdle();
        TypeKeys(d, {GDK_KEY_Up});
        EXPECT_EQ(TextOf(d, kUpDown), "101");
        TypeKeys(d, {GDK_KEY_Down, GDK_KEY_Down});
        EXPECT_EQ(TextOf(d, kUpDown), "99");
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}

// Return in the field ends the editing as leaving it does: a number out of the range is
// refused there with the range, one inside is taken.
TEST(UpDownInputs, ReturnEndsTheEditingAsLeavingTheFieldDoes) {
    Recorder dialog;
    dialog.init = MakeControls;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        d->SetControlText(kUpDown, "");
        d->SetDefaultControl(kUpDown);
        PumpUntilIdle();
        TypeKeys(d, {GDK_KEY_minus, GDK_KEY_5, GDK_KEY_Return});
        ASSERT_TRUE(PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs));
        EXPECT_EQ(d->GetBubbleTipControl(), kUpDown + 1);
        EXPECT_EQ(TipText(d), "0～100の間の整数を入力してください");
        EXPECT_EQ(TextOf(d, kUpDown), "-5");
        EXPECT_TRUE(d->HasFocus(kUpDown + 1)) << "the field keeps the focus";
        d->HideToolTip();
        TypeKeys(d, {GDK_KEY_BackSpace, GDK_KEY_BackSpace, GDK_KEY_4, GDK_KEY_5, GDK_KEY_Return});
        EXPECT_EQ(d->GetUpDownValue(kUpDown), 45);
        EXPECT_FALSE(d->IsBubbleTipShown());
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}

TEST(UpDownInputs, DecimalBoundsShowWithTheirPlacesAndANearBoundIsTakenAndLimited) {
    Recorder dialog;
    dialog.init = MakeControls;
    bool inspected = false;
    LUpDownInput wrapper;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        // Unattached, the wrapper answers its minimum.
        wrapper.decimals = 2;
        wrapper.minimum = 0.1;
        wrapper.maximum = 3.0;
        wrapper.step = 0.1;
        EXPECT_DOUBLE_EQ(wrapper.GetValue(), 0.1);
        wrapper.Attach(d, kDecimal);
        ASSERT_NE(wrapper.view, nullptr);

        TypeAndLeave(d, kDecimal, {GDK_KEY_5});
        ASSERT_TRUE(PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs));
        EXPECT_EQ(TipText(d), "0.10～3.00の間の数値を入力してください（小数可）");
        EXPECT_EQ(TextOf(d, kDecimal), "5");
        // Attached, the value never leaves the range.
        EXPECT_DOUBLE_EQ(wrapper.GetValue(), 3.0);

        // Within single-precision rounding of the maximum: taken and limited to it.
        d->HideToolTip();
        TypeAndLeave(d, kDecimal, {GDK_KEY_3, GDK_KEY_period, GDK_KEY_0, GDK_KEY_0, GDK_KEY_0, GDK_KEY_0, GDK_KEY_0,
                                   GDK_KEY_0, GDK_KEY_1});
        PumpFor(50);
        EXPECT_FALSE(d->IsBubbleTipShown());
        EXPECT_EQ(TextOf(d, kDecimal), "3");
        EXPECT_DOUBLE_EQ(wrapper.GetValue(), 3.0);

        // An observer hears of Return in the field and of every new value.
        struct Observer : LDecimalInputControlNotify {
            int returns = 0, changes = 0;
            void OnReturnKey() override { ++returns; }
            void OnValueChanged() override { ++changes; }
        } observer;
        wrapper.view->SetNotify(&observer);
        d->SetDefaultControl(kDecimal);
        PumpUntilIdle();
        TypeKeys(d, {GDK_KEY_Return, GDK_KEY_Up});
        EXPECT_EQ(observer.returns, 1);
        EXPECT_GE(observer.changes, 1);
        wrapper.view->SetNotify(nullptr);

        // SetValue shows the value and sends the wrapper's command.
        wrapper.SetCommand(d, kCommand);
        self->commands.clear();
        wrapper.SetValue(d, 1.25);
        EXPECT_EQ(TextOf(d, kDecimal), "1.25");
        EXPECT_EQ(self->Count(kCommand), 1);

        // On another kind of control the wrapper has no view, yet SetValue still sends.
        LUpDownInput other;
        other.Attach(d, kInput);
        EXPECT_EQ(other.view, nullptr);
        other.command = kCommand;
        self->commands.clear();
        other.SetValue(d, 2);
        EXPECT_EQ(self->commands, std::vector<int>{kCommand});
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}

TEST(UpDownInputs, AStepperClickMovesTheFocusIntoTheFieldAndSendsTheInputsId) {
    Recorder dialog;
    dialog.init = MakeControls;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        auto* input = LCocoaInputUpDownImpl::FromView(ViewOf(d, kUpDown));
        ASSERT_NE(input, nullptr);
        d->SetUpDownValue(kUpDown, 7);
        d->SetDefaultControl(kInput);
        PumpUntilIdle();
        self->commands.clear();
        ASSERT_TRUE(ClickWidget(input->GetStepper()->GetUpButton()));
        PumpUntilIdle();
        EXPECT_TRUE(d->IsViewFocused(kUpDown + 1));
        EXPECT_EQ(TextOf(d, kUpDown), "8");
        EXPECT_EQ(self->Count(kUpDown), 1);
        EXPECT_TRUE(d->IsTextChanged(kUpDown + 1));
        // The stepper stays within the range.
        d->SetUpDownValue(kUpDown, 100);
        ASSERT_TRUE(ClickWidget(input->GetStepper()->GetUpButton()));
        EXPECT_EQ(TextOf(d, kUpDown), "100");
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}
}  // namespace
