// Controls created and read by id on a real GTK window: the lookup rule (a missing id
// or another kind changes nothing and reads neutral), the values each kind keeps, and
// a sample dialog's picture at 1x and 2x.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <functional>
#include <string>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaButtonImpl.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialog.h"
#include "framework/cocoa/LCocoaInputUpDownImpl.h"
#include "framework/cocoa/LCocoaStepperImpl.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

enum {
    kStatic = 10, kSlider = 20, kUpDown = 30, kInput = 40, kRadioA = 50, kRadioB, kRadioC, kRadioD, kGroup = 60,
    kImageButton = 70, kTitledImageButton, kCheck = 80, kProgress = 90, kMissing = 999
};

using Dialog = ReadyDialog;

void RunDialog(Dialog& dialog, int widthPt, int heightPt) { RunReadyDialog(dialog, widthPt, heightPt); }

GtkWidget* WidgetOf(LWindow* window, int id) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), id);
    return view ? view->Widget() : nullptr;
}

void MakeControls(Dialog* d) {
    d->CreateStaticTextAtRect(kStatic, "ラベル", LStaticTextStyle(), 10, 10, 100, 20);
    d->CreateTrackBarAtRect(kSlider, 10, 40, 24, 100, true);
    d->CreateUpDownInputAtRect(kUpDown, LEditFlags(), 50, 40, 60);
    d->CreateTextInputAtRect(kInput, LEditFlags(), 50, 70, 200);
    d->CreateRadioButton(kRadioA, "A", 10, 150, 60, 20);
    d->CreateRadioButton(kRadioB, "B", 80, 150, 60, 20);
    d->CreateGroupBoxAtRect(kGroup, "グループ", 150, 140, 200, 60);
    d->CreateRadioButton(kRadioC, "C", 160, 160, 60, 20);
    d->CreateRadioButton(kRadioD, "D", 230, 160, 60, 20);
    LButtonOptions image;
    image.imageMode = 1;
    d->CreateButtonWithOptions(kImageButton, image);
    image.textPosition = 2;
    d->CreateButtonUnplaced(kTitledImageButton, "画像", image);
    d->CreateCheckBox(kCheck, "確認", 10, 210, 100, 20);
    d->CreateProgressBar(kProgress, 10, 240, 200);
}

TEST(ControlAccess, EachAccessorServesItsKindAndReadsNeutralOtherwise) {
    Dialog dialog;
    dialog.init = MakeControls;
    bool inspected = false;
    dialog.inspect = [&](Dialog* d) {
        inspected = true;
        // Check state belongs to buttons: a static text has none to give or take.
        d->SetCheck(kStatic, 1);
        EXPECT_FALSE(d->GetCheck(kStatic));
        d->SetCheck(kCheck, 1);
        EXPECT_TRUE(d->GetCheck(kCheck));
        EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(WidgetOf(d, kCheck))));
        d->SetCheck(kCheck, 0);
        EXPECT_FALSE(d->GetCheck(kCheck));

        // A missing id: empty text, null copy, no kind; nothing happens to it.
        char text[260] = "x";
        d->GetControlText(kMissing, text);
        EXPECT_STREQ(text, "");
        char buffer[16] = "x";
        EXPECT_EQ(d->CopyControlText(kMissing, buffer, sizeof buffer), nullptr);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(d->GetControlKind(kMissing), LControlKind::Missing);
        EXPECT_EQ(d->GetUpDownValue(kMissing), 0);
        d->SetControlText(kMissing, "x");
        d->ShowControl(kMissing, false);

        // A vertical slider keeps max + min - pos, so that its top is the minimum.
        d->SetTrackBarRange(kSlider, 0, 100);
        d->SetTrackBarPos(kSlider, 30);
        EXPECT_EQ(gtk_range_get_value(GTK_RANGE(WidgetOf(d, kSlider))), 70);
        EXPECT_EQ(d->GetTrackBarPos(kSlider), 30);
        d->SetTrackBarPos(kStatic, 30);  // not a slider: nothing
        EXPECT_EQ(d->GetTrackBarPos(kStatic), 0);

        // Up/down: the value is cut to the range; the arrows are id + 1.
        d->SetUpDownRange(kUpDown, 0, 100, 1);
        d->SetUpDownValue(kUpDown, 120);
        EXPECT_EQ(d->GetUpDownValue(kUpDown), 100);
        d->SetUpDownValue(kUpDown, 42);
        EXPECT_EQ(d->GetUpDownValue(kUpDown), 42);
        EXPECT_EQ(d->GetControlInt(kUpDown), 42);
        // The number's text part carries id + 1.
        EXPECT_EQ(d->GetControlKind(kUpDown + 1), LControlKind::TextInput);

        // Trimming takes spaces only; integers read as strtol reads them.
        struct TextCase {
            const char* text;
            const char* trimmed;
            int number;
        };
        const TextCase cases[] = {
            {"  語  ", "語", 0}, {"\t語 ", "\t語", 0}, {"12ab", "12ab", 12}, {"a1", "a1", 0}, {" -7", "-7", -7}, {"", "", 0},
        };
        for (const TextCase& c : cases) {
            d->SetControlText(kInput, c.text);
            d->GetControlTextTrimmed(kInput, text);
            EXPECT_STREQ(text, c.trimmed) << c.text;
            EXPECT_EQ(d->GetControlInt(kInput), c.number) << c.text;
        }

        // 300 bytes of three-byte characters read back cut on a character boundary.
        std::string japanese;
        for (int i = 0; i < 100; ++i) japanese += "語";
        d->SetControlText(kInput, japanese.c_str());
        d->GetControlText(kInput, text);
        EXPECT_EQ(strlen(text), 258u);
        EXPECT_TRUE(LUtf8IsValid(text, strlen(text)));
        LStringLongTemplate<char> whole;
        d->GetControlTextLong(kInput, whole);
        EXPECT_EQ(whole.GetLength(), 300u);

        // A static text takes SetStaticText but ignores a null text.
        d->SetStaticText(kStatic, "新しい");
        d->SetStaticText(kStatic, nullptr);
        d->GetLabelText(kStatic, text);
        EXPECT_STREQ(text, "新しい");

        // Radio buttons made after a group box form a group of their own.
        GSList* first = gtk_radio_button_get_group(GTK_RADIO_BUTTON(WidgetOf(d, kRadioA)));
        GSList* second = gtk_radio_button_get_group(GTK_RADIO_BUTTON(WidgetOf(d, kRadioC)));
        EXPECT_TRUE(g_slist_find(first, WidgetOf(d, kRadioB)));
        EXPECT_FALSE(g_slist_find(first, WidgetOf(d, kRadioC)));
        EXPECT_TRUE(g_slist_find(second, WidgetOf(d, kRadioD)));
        d->SetCheck(kRadioB, 1);
        d->SetCheck(kRadioD, 1);
        EXPECT_TRUE(d->GetCheck(kRadioB));
        EXPECT_TRUE(d->GetCheck(kRadioD));
        EXPECT_FALSE(d->GetCheck(kRadioA));

        // An image button without a title shows its image only.
        auto* imageOnly = static_cast<LCocoaButtonImpl*>(LCocoaFindControlView(ContentViewOf(d), kImageButton));
        EXPECT_EQ(imageOnly->ImagePosition(), LButtonImagePosition::ImageOnly);
        EXPECT_EQ(imageOnly->Label(), nullptr);
        auto* titled = static_cast<LCocoaButtonImpl*>(LCocoaFindControlView(ContentViewOf(d), kTitledImageButton));
        EXPECT_EQ(titled->ImagePosition(), LButtonImagePosition::ImageAboveText);
        EXPECT_EQ(d->GetControlKind(kImageButton), LControlKind::CoolButton);

        // Showing, hiding and enabling go by id; a range covers every id in it.
        d->ShowControlRange(kRadioA, kRadioD, false);
        EXPECT_FALSE(d->IsControlShown(kRadioB));
        d->ShowControl(kRadioB, true);
        EXPECT_TRUE(d->IsControlShown(kRadioB));
        d->EnableControl(kInput, false);
        EXPECT_FALSE(gtk_widget_get_sensitive(WidgetOf(d, kInput)));
        d->EnableControl(kInput, true);
        EXPECT_TRUE(d->IsControlEnabled(kInput));

        d->SetProgressBarPos(kProgress, 40);
        EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(WidgetOf(d, kProgress))), 0.4);
    };
    RunDialog(dialog, 400, 300);
    EXPECT_TRUE(inspected);
}

TEST(ControlAccess, ChangesAndClicksSendTheirCommandsToTheWindow) {
    struct Recorder : Dialog {
        std::vector<int> commands;
        void OnCommand(int id, int extra) override {
            // Typing over a selection is a deletion and an insertion: one entry for both.
            bool repeat = !commands.empty() && commands.back() == id;
            if (id != kCommandWindowReady && id != kCommandOK && !repeat) commands.push_back(id);
            Dialog::OnCommand(id, extra);
        }
    } dialog;
    dialog.init = [](Dialog* d) {
        d->CreateTextInputAtRect(kInput, LEditFlags(), 10, 10, 200);
        d->SetTextChangeCommand(kInput, 1234);
        d->CreateUpDownInputAtRect(kUpDown, LEditFlags(), 10, 40, 60);
        d->SetUpDownRange(kUpDown, 0, 10, 2);
        d->CreateCheckBox(kCheck, "確認", 10, 70, 100, 20);
    };
    dialog.inspect = [&](Dialog* d) {
        // A program setting the text is not a change; the user's typing is.
        d->SetControlText(kInput, "abc");
        d->SetDefaultControl(kInput);
        PumpUntilIdle();
        EXPECT_TRUE(d->IsViewFocused(kInput));
        EXPECT_TRUE(SendKey(d, GDK_KEY_x));
        char text[260] = {};
        PumpUntil([&] {
            d->GetControlText(kInput, text);
            return strchr(text, 'x') != nullptr;
        }, 2000);
        // The arrows step the value: the text part sends its id, then the input's.
        auto* input = LCocoaInputUpDownImpl::FromView(LCocoaFindControlView(ContentViewOf(d), kUpDown));
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(PressWidget(input->GetStepper()->GetUpButton()));
        EXPECT_TRUE(PumpUntil([&] { return d->GetUpDownValue(kUpDown) == 2; }, kUserWaitMs));
        EXPECT_TRUE(ClickControl(d, kCheck));
        PumpUntil([&] { return d->GetCheck(kCheck); }, kUserWaitMs);
        // Setting a state is not a click.
        d->SetCheck(kCheck, 0);
    };
    RunDialog(dialog, 300, 120);
    // The arrows take the focus from the text input, which ends its editing: its id (it
    // has no end-of-editing command of its own). Leaving the number for the check box
    // ends its editing too: the text part's id, once more as the value in range is shown
    // again (a repeat the recorder folds).
    EXPECT_EQ(dialog.commands, (std::vector<int>{1234, kInput, kUpDown + 1, kUpDown, kUpDown + 1, kCheck}));
}

void SampleLayout(LWindow* w, int, int, int) {
    w->CreateStaticTextAtRect(1, "請求書の送り方を選んでください。", LStaticTextStyle(), 20, 16, 440, 20);
    w->CreateGroupBoxAtRect(2, "送り方", 20, 42, 210, 80);
    w->CreateRadioButton(3, "メール", 32, 66, 180, 20);
    w->CreateRadioButton(4, "印刷", 32, 92, 180, 20);
    w->SetCheck(3, 1);
    w->CreateStaticTextAtRect(5, "件名:", LStaticTextStyle(), 250, 48, 60, 20);
    w->CreateTextInputAtRect(6, LEditFlags(), 310, 46, 150);
    w->SetPlaceholderText(6, "件名を入力");
    w->CreateStaticTextAtRect(7, "部数:", LStaticTextStyle(), 250, 78, 60, 20);
    w->CreateUpDownInputAtRect(8, LEditFlags(), 310, 76, 70);
    w->SetUpDownRange(8, 1, 99, 1);
    w->SetUpDownValue(8, 2);
    w->CreateTrackBarAtRect(10, 250, 108, 210, 20, false);
    w->SetTrackBarRange(10, 0, 100);
    w->SetTrackBarPos(10, 25);
    w->CreateProgressBar(11, 20, 136, 440);
    w->SetProgressBarPos(11, 40);
    w->CreateCheckBox(12, "このダイアログを今後も表示する", 20, 160, 300, 20);
    w->CreateSeparator(kControlIdButtonSeparator, 0, 0, 10);
    w->CreateHelpButton(0, 0);
    w->CreateButton(kCommandOK, "OK");
    w->CreateButton(kCommandCancel, "キャンセル");
}

TEST(SampleDialog, MatchesItsPicture) {
    struct Sample : LDialog {
        bool matched = false;
        void OnWindowReady() override {
            // No focus ring: whether the input has the focus by now depends on timing.
            gtk_window_set_focus(GtkWindowOf(this), nullptr);
            PumpUntilIdle();
            int scale = int(GetBackingScale());
            testing::AssertionResult result = MatchesGolden(this, scale == 1 ? "sample-dialog" : "sample-dialog@2x");
            EXPECT_TRUE(result);
            matched = bool(result);
            EXPECT_EQ(ButtonFontFamilies(this, kCommandCancel), "IPAexGothic");
            EndDialog(kCommandCancel);
        }
    } dialog;
    LDialogGenData desc;
    desc.Init("送信の設定", 480, 260, SampleLayout, true);
    EXPECT_FALSE(dialog.DoModal(0, desc));
    EXPECT_TRUE(dialog.matched);
}

}  // namespace
