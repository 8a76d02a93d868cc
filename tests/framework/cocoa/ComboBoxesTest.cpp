// Combo boxes on a real GTK window: positions and item indexes around the separator
// row, texts never added twice, and the commands of the arrow, typing, leaving the
// field and choosing from the list (the drop-down command before the list opens).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LCocoaComboBoxImpl.h"
#include "framework/gui/LCocoaComboBoxManager.h"
#include "ListControlsTestSupport.h"

using namespace windowtest;
using namespace listtest;

namespace {
enum { kCombo = 10, kOther = 11, kPullDown = 12, kInput = 13, kDropDown = 600, kEndEdit = 601, kSelection = 602,
       kTextChange = 603 };

LCocoaComboBoxImpl* ComboOf(LWindow* window, int id) { return LCocoaComboBoxImpl::FromView(ViewOf(window, id)); }

int ModelRows(LCocoaComboBoxImpl* box) {
    return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(box->Widget())), nullptr);
}

// The list of box while it is dropped down (null when it is not).
GtkWidget* OpenListOf(LCocoaComboBoxImpl* box) {
    GtkWidget* window = OpenListWindowOf(box->Widget());
    return window ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
}

bool PopupShown(LCocoaComboBoxImpl* box) {
    gboolean shown = FALSE;
    g_object_get(box->Widget(), "popup-shown", &shown, nullptr);
    return shown;
}

void ClosePopup(LCocoaComboBoxImpl* box) {
    gtk_combo_box_popdown(GTK_COMBO_BOX(box->Widget()));
    PumpUntil([&] { return !PopupShown(box); }, kUserWaitMs);
    PumpUntilIdle();
}

TEST(ComboBoxes, RowsAreNeverDoubledAndTheSeparatorCountsOnlyAsAPosition) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateComboBoxAtRect(kCombo, 10, 10, 200);
        d->CreateComboBoxAtRect(kOther, 10, 40, 200);
        d->CreatePullDownListAtRect(kPullDown, 10, 70, 200, 20);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        LCocoaComboBoxImpl* box = ComboOf(d, kCombo);
        ASSERT_NE(box, nullptr);
        LCocoaComboBoxManager* manager = box->GetManager();
        EXPECT_DOUBLE_EQ(box->Frame().height, 24);

        EXPECT_EQ(d->AddComboItem(kCombo, "東京"), 0);
        EXPECT_EQ(d->AddComboItem(kCombo, "東京"), 0);
        EXPECT_EQ(manager->NumberOfItems(), 1);
        EXPECT_EQ(ModelRows(box), 1);

        // A separator between two entries: the second is position 2, item index 1.
        d->DeleteAllComboBoxItems(kCombo);
        EXPECT_EQ(d->AddComboItem(kCombo, "個"), 0);
        manager->AddSeparator();
        EXPECT_EQ(d->AddComboItem(kCombo, "箱"), 2);
        EXPECT_EQ(d->FindComboItem(kCombo, "箱"), 1);
        EXPECT_EQ(manager->GetItemWithText("箱"), 2);
        EXPECT_EQ(d->GetComboItemCount(kCombo), 2);
        manager->AddSeparator();
        EXPECT_EQ(d->GetComboItemCount(kCombo), 2);
        EXPECT_EQ(ModelRows(box), 3);
        char text[260];
        manager->GetItemText(text, 1, true);
        EXPECT_STREQ(text, "箱");
        manager->GetItemText(text, 1, false);
        EXPECT_STREQ(text, LCocoaComboBoxManager::kSeparatorText);
        // A selected separator is no entry.
        box->SelectRow(1);
        EXPECT_EQ(manager->GetSelecteditem(), -1);
        d->SelectComboItem(kCombo, 1);
        EXPECT_EQ(manager->GetSelecteditem(), 1);
        d->DeleteAllComboBoxItems(kCombo);
        EXPECT_EQ(d->AddComboItem(kCombo, "枚"), 0);
        EXPECT_EQ(d->GetComboItemCount(kCombo), 1);

        // An insert into a list without a selection selects the row and shows its text.
        d->AddComboItems(kOther, (const char* const[]){"月", "年", nullptr});
        EXPECT_EQ(d->InsertComboBoxItem(kOther, 1, "週"), 1);
        EXPECT_EQ(ComboOf(d, kOther)->GetManager()->GetSelecteditem(), 1);
        d->GetComboText(kOther, text);
        EXPECT_STREQ(text, "週");
        EXPECT_EQ(d->InsertComboBoxItem(kOther, -1, "日"), -1);
        EXPECT_EQ(d->InsertComboBoxItem(kOther, 0, "年"), 2);

        // SetComboText selects the row with the text; the same text again does nothing.
        d->SetComboSelectionChangeCommand(kOther, kSelection);
        self->commands.clear();
        d->SetComboText(kOther, "月");
        EXPECT_EQ(self->commands, std::vector<int>{kSelection});
        d->SetComboText(kOther, "月");
        EXPECT_EQ(self->commands, std::vector<int>{kSelection});

        // Images need an extended box.
        EXPECT_EQ(d->AddComboBoxItem(kOther, "画像", 1, 1, 0), -1);
        d->SetComboBoxExtended(kOther, true);
        EXPECT_EQ(d->AddComboBoxItem(kOther, "画像", 1, 1, 7), 3);
        EXPECT_EQ(ComboOf(d, kOther)->GetManager()->GetItemDataAtIndex(3), 7u);

        // Other kinds answer the neutral values.
        EXPECT_EQ(d->GetComboItemCount(kPullDown), 0);
        EXPECT_EQ(d->AddComboItem(kPullDown, "x"), -1);
        EXPECT_EQ(d->FindComboItem(kPullDown, "x"), -1);
        d->GetComboText(kPullDown, text);
        EXPECT_STREQ(text, "");
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}

TEST(ComboBoxes, APressOnTheArrowSendsTheDropDownCommandBeforeTheListOpens) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        // Empty: the window fills the list when it drops down.
        d->CreateComboBoxAtRect(kCombo, 10, 10, 200);
        d->SetComboBoxDropdownCommand(kCombo, kDropDown);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        LCocoaComboBoxImpl* box = ComboOf(d, kCombo);
        bool shownAtCommand = true;
        self->onCommand = [&](int id) {
            if (id != kDropDown) return;
            shownAtCommand = PopupShown(box);
            d->AddComboItem(kCombo, "大阪");
        };
        // 21 points left of the right edge is the field: no command, no list.
        ASSERT_TRUE(ClickAt(d, 10 + 200 - 21, 22, 1));
        PumpFor(100);
        EXPECT_EQ(self->Count(kDropDown), 0);
        EXPECT_FALSE(PopupShown(box));

        // 19 points left is the arrow: the command first, and its row is in the list.
        ASSERT_TRUE(ClickAt(d, 10 + 200 - 19, 22, 1));
        ASSERT_TRUE(PumpUntil([&] { return OpenListOf(box) != nullptr; }, kUserWaitMs));
        EXPECT_EQ(self->Count(kDropDown), 1);
        EXPECT_FALSE(shownAtCommand);
        EXPECT_TRUE(box->GetManager()->IsPopupMenuOpen());
        GList* items = gtk_container_get_children(GTK_CONTAINER(OpenListOf(box)));
        EXPECT_EQ(g_list_length(items), 1u);
        g_list_free(items);
        ClosePopup(box);
        EXPECT_FALSE(box->GetManager()->IsPopupMenuOpen());
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}

TEST(ComboBoxes, TypingLeavingAndChoosingSendTheirCommands) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateComboBoxAtRect(kCombo, 10, 10, 200);
        d->AddComboItems(kCombo, (const char* const[]){"東京", "大阪", nullptr});
        d->CreateTextInputAtRect(kInput, LEditFlags(), 10, 60, 200);
        d->SetEndEditCommand(kCombo, kEndEdit);
        d->SetComboSelectionChangeCommand(kCombo, kSelection);
        d->SetComboBoxTextChangeCommand(kCombo, kTextChange);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        LCocoaComboBoxImpl* box = ComboOf(d, kCombo);
        char text[260];

        // A typed new text joins the list when the field is left.
        d->SetComboBoxFocus(kCombo);
        PumpUntilIdle();
        EXPECT_TRUE(d->IsViewFocused(kCombo));
        self->commands.clear();
        TypeKeys(d, {GDK_KEY_n, GDK_KEY_a, GDK_KEY_g, GDK_KEY_o});
        d->GetComboText(kCombo, text);
        EXPECT_STREQ(text, "nago");
        EXPECT_EQ(self->Count(kTextChange), 4);
        d->SetDefaultControl(kInput);
        PumpUntilIdle();
        EXPECT_EQ(self->Count(kEndEdit), 1);
        EXPECT_EQ(d->FindComboItem(kCombo, "nago"), 2);

        // An empty field adds nothing.
        d->SetComboText(kCombo, "");
        d->SetComboBoxFocus(kCombo);
        PumpUntilIdle();
        d->SetDefaultControl(kInput);
        PumpUntilIdle();
        EXPECT_EQ(d->GetComboItemCount(kCombo), 3);

        // While the list is down, leaving the field is no end of editing; a choice sets
        // the text and sends the selection command.
        d->SetComboBoxFocus(kCombo);
        PumpUntilIdle();
        self->commands.clear();
        ASSERT_TRUE(ClickAt(d, 10 + 200 - 10, 22, 1));
        ASSERT_TRUE(PumpUntil([&] { return OpenListOf(box) != nullptr; }, kUserWaitMs));
        EXPECT_EQ(self->Count(kEndEdit), 0);
        PumpFor(600);  // the list ignores a release in its first half second
        GList* items = gtk_container_get_children(GTK_CONTAINER(OpenListOf(box)));
        GtkWidget* osaka = GTK_WIDGET(g_list_nth_data(items, 1));
        g_list_free(items);
        ASSERT_TRUE(HoverAndClickWidget(osaka));
        PumpUntil([&] { return !PopupShown(box); }, kUserWaitMs);
        d->GetComboText(kCombo, text);
        EXPECT_STREQ(text, "大阪");
        EXPECT_EQ(self->Count(kSelection), 1);
        EXPECT_EQ(self->Count(kEndEdit), 0);
        EXPECT_EQ(self->Count(kTextChange), 0);
        EXPECT_EQ(box->GetManager()->GetSelecteditem(), 1);
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}

TEST(ComboBoxes, ANumericBoxRefusesALetterWithTheTipAndTakesDigits) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) { d->CreateComboBoxAtRect(kCombo, 10, 10, 200); };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        LCocoaComboBoxImpl* box = ComboOf(d, kCombo);
        box->SetIsNumeric(true);
        d->SetComboBoxFocus(kCombo);
        PumpUntilIdle();
        TypeKeys(d, {GDK_KEY_1, GDK_KEY_2, GDK_KEY_a});
        char text[260];
        d->GetComboText(kCombo, text);
        EXPECT_STREQ(text, "12");
        ASSERT_TRUE(PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs));
        EXPECT_EQ(d->GetBubbleTipControl(), kCombo);
        EXPECT_EQ(TipText(d), "ここには数字のみ入力できます。");
        // Deleting to the empty text and typing digits again are taken.
        TypeKeys(d, {GDK_KEY_BackSpace, GDK_KEY_BackSpace});
        d->GetComboText(kCombo, text);
        EXPECT_STREQ(text, "");
        TypeKeys(d, {GDK_KEY_3, GDK_KEY_4});
        d->GetComboText(kCombo, text);
        EXPECT_STREQ(text, "34");
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}
}  // namespace
