// The choose-value dialog on real windows: an editable value typed or picked in a combo
// box filled from the recent entries (and put first there on OK), and a fixed choice
// from a pull-down list preselected from the given value.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LChooseValueDialog.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// The answer has to be queued before DoModal is called, since DoModal holds the test until the
// dialog ends and the queued answer is what ends it.
void WhenAsked(std::function<void(LWindow*)> answer) { AnswerModalWhenShown(std::move(answer)); }

// A missing key reads as "<absent>", so a failed comparison tells an entry that was not written
// from one written as an empty text.
std::string Setting(const char* section, const char* key) {
    char out[260];
    if (!LUserSettingsGetString(section, key, "<absent>", out)) return "<absent>";
    return out;
}

TEST(ChooseValueDialog, AnEditableValueComesFromTheRecentEntriesAndGoesFirstThereOnOK) {
    testsupport::ScopedUserHome home;
    const char* section = "ChooseValue/Units";
    LSettingsSetString(kSettingsCurrentUser, section, "Item 1", "個");
    LSettingsSetString(kSettingsCurrentUser, section, "Item 2", "箱");
    // "Item 0" keeps the field's last text apart from the numbered list. It names 箱 while "Item 1"
    // is 個, so a dialog that simply showed the first entry would fail the text check below.
    LSettingsSetString(kSettingsCurrentUser, section, "Item 0", "箱");
    LSettingsSetString(kSettingsCurrentUser, section, "Count", "2");
    char buffer[260] = "";
    WhenAsked([](LWindow* d) {
        EXPECT_TRUE(d->IsControlShown(LChooseValueDialog::kComboBoxId));
        EXPECT_FALSE(d->IsControlShown(LChooseValueDialog::kPullDownId));
        // Two rows, although three items are stored: "Item 0" repeats 箱 and adds no row of its
        // own.
        EXPECT_EQ(d->GetComboItemCount(LChooseValueDialog::kComboBoxId), 2);
        char text[260];
        d->GetComboText(LChooseValueDialog::kComboBoxId, text);
        EXPECT_STREQ(text, "箱");  // the field's last text
        d->GetLabelText(LChooseValueDialog::kLabelId, text);
        EXPECT_STREQ(text, "単位");
        // ケース is in neither entry, so OK has to add a row rather than move an existing one.
        d->SetComboText(LChooseValueDialog::kComboBoxId, "ケース");
        ClickControl(d, kCommandOK);
    });
    LChooseValueDialog dialog;
    dialog.SetParameters(buffer, section, nullptr, "単位", nullptr, true, nullptr);
    EXPECT_TRUE(dialog.DoModal(0));
    EXPECT_STREQ(buffer, "ケース");
    // The new text takes place 1 and the older entries move down one: 個 from 1 to 2, 箱 from 2 to
    // 3, and Count from 2 to 3. "Item 0" follows the confirmed text.
    EXPECT_EQ(Setting(section, "Item 1"), "ケース");
    EXPECT_EQ(Setting(section, "Item 2"), "個");
    EXPECT_EQ(Setting(section, "Item 3"), "箱");
    EXPECT_EQ(Setting(section, "Count"), "3");
    EXPECT_EQ(Setting(section, "Item 0"), "ケース");
}

TEST(ChooseValueDialog, AFixedChoicePreselectsTheGivenValueAndAnswersTheWholeTitle) {
    const char* const items[] = {"月末締め", "20日締め", nullptr};
    // The buffer works both ways: its text on entry picks the selected row, and OK writes the
    // chosen title back into it. Here 20日締め matches items[1], hence the selection 1 checked in the
    // answer.
    char buffer[260] = "20日締め";
    WhenAsked([](LWindow* d) {
        EXPECT_TRUE(d->IsControlShown(LChooseValueDialog::kPullDownId));
        EXPECT_FALSE(d->IsControlShown(LChooseValueDialog::kComboBoxId));
        EXPECT_EQ(d->GetPullDownSelection(LChooseValueDialog::kPullDownId), 1);
        d->SelectPullDownItem(LChooseValueDialog::kPullDownId, 0);
        ClickControl(d, kCommandOK);
    });
    LChooseValueDialog dialog;
    // A fixed choice takes its rows from the null-terminated items and has no settings section;
    // the editable run above passes a section and no items.
    dialog.SetParameters(buffer, nullptr, items, "締め日", "締め日を選んでください", false, nullptr);
    EXPECT_TRUE(dialog.DoModal(0));
    EXPECT_STREQ(buffer, "月末締め");

    // Cancel leaves the buffer as it was.
    WhenAsked([](LWindow* d) { ClickControl(d, kCommandCancel); });
    LChooseValueDialog cancelled;
    cancelled.SetParameters(buffer, nullptr, items, "締め日", nullptr, false, nullptr);
    EXPECT_FALSE(cancelled.DoModal(0));
    EXPECT_STREQ(buffer, "月末締め");
}
}  // namespace
