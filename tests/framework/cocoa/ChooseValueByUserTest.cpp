// The choose-value dialog and the choice that cannot be refused, as the user meets them:
// a value typed into the combo box and confirmed, the same dialog refused by Escape and
// by Cancel, and a choice whose Escape and close box do nothing until an answer is
// clicked. Keys and clicks go through the X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LChooseValueDialog.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

constexpr const char* kSection = "ChooseValue/Units";

std::string Setting(const char* key) {
    char out[260];
    if (!LUserSettingsGetString(kSection, key, "<absent>", out)) return "<absent>";
    return out;
}

std::string ComboText(LWindow* d) {
    char text[260] = "";
    d->GetComboText(LChooseValueDialog::kComboBoxId, text);
    return text;
}

// The field of the combo box clicked, its text selected and text typed over it.
void TypeIntoCombo(LWindow* d, const char* text) {
    ASSERT_TRUE(ClickControlForKeys(d, LChooseValueDialog::kComboBoxId));
    ASSERT_TRUE(SendKey(d, GDK_KEY_a, GDK_CONTROL_MASK));
    ASSERT_TRUE(TypeText(GtkWindowOf(d), text));
    ASSERT_TRUE(PumpUntil([&] { return ComboText(d) == text; }, kUserWaitMs)) << ComboText(d);
}

TEST(ChooseValueByUser, AValueTypedAndConfirmedIsChosenAndARefusedOneChangesNothing) {
    testsupport::ScopedUserHome home;
    LSettingsSetString(kSettingsCurrentUser, kSection, "Item 1", "pcs");
    LSettingsSetString(kSettingsCurrentUser, kSection, "Count", "1");
    char buffer[260] = "";

    AnswerModalWhenShown([](LWindow* d) {
        TypeIntoCombo(d, "Case 12");
        // Tab leaves the field as a user does before OK.
        ASSERT_TRUE(SendKey(d, GDK_KEY_Tab));
        ASSERT_TRUE(ClickControl(d, kCommandOK));
    });
    LChooseValueDialog chosen;
    chosen.SetParameters(buffer, kSection, nullptr, "Unit", nullptr, true, nullptr);
    EXPECT_TRUE(chosen.DoModal(0));
    EXPECT_STREQ(buffer, "Case 12");
    EXPECT_EQ(Setting("Item 1"), "Case 12");
    EXPECT_EQ(Setting("Item 2"), "pcs");

    // Typed over and refused with Escape, then with Cancel: the value and the entries
    // stay as the confirmed run left them.
    for (unsigned refuse : {0u, 1u}) {
        bool typed = false;
        AnswerModalWhenShown([&](LWindow* d) {
            EXPECT_EQ(ComboText(d), "Case 12");
            TypeIntoCombo(d, "Box");
            typed = true;
            if (refuse == 0) ASSERT_TRUE(SendKey(d, GDK_KEY_Escape));
            else ASSERT_TRUE(ClickControl(d, kCommandCancel));
        });
        LChooseValueDialog refused;
        refused.SetParameters(buffer, kSection, nullptr, "Unit", nullptr, true, nullptr);
        EXPECT_FALSE(refused.DoModal(0)) << refuse;
        EXPECT_TRUE(typed);
        EXPECT_STREQ(buffer, "Case 12");
        EXPECT_EQ(Setting("Item 1"), "Case 12");
        EXPECT_EQ(Setting("Count"), "2");
    }
}

const LChoiceButton kAnswers[] = {
    {10, "記録してから送る", nullptr},
    {20, "下書きのまま送る", nullptr},
    {0, nullptr, nullptr},
};

GtkWidget* WidgetOf(LWindow* window, int id) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), id);
    return view ? view->Widget() : nullptr;
}

TEST(ChooseValueByUser, AChoiceThatCannotBeRefusedIgnoresEscapeAndItsCloseBoxUntilAnAnswerIsClicked) {
    LChoiceDialog dialog(0, "送信", "この請求書はまだ記録されていません。", "", kAnswers, 10, false);
    dialog.ClearRunFlag();
    bool ready = false, stayed = false;
    AnswerModalWhenShown([&](LWindow* d) {
        ready = true;
        EXPECT_FALSE(d->HasControl(kCommandCancel));
        GtkWindow* window = GtkWindowOf(d);
        ASSERT_TRUE(SendKey(d, GDK_KEY_Escape));
        ASSERT_TRUE(PressCloseBox(window));
        stayed = d->IsAlive() && gtk_widget_get_visible(GTK_WIDGET(window));
        // The server hands the events over in order: had Escape or the close box ended
        // the run, it would answer -1, not the answer clicked after them.
        ASSERT_TRUE(ClickWidget(WidgetOf(d, LChoiceDialog::kFirstAnswerId + 1)));
    });
    EXPECT_EQ(dialog.RunWithStoredSize(), 20);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(stayed);
}

}  // namespace
