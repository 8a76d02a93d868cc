// Pull-down lists on a real GTK window: how entries are numbered as they come and go,
// what the selection does when its entry goes, the shortened title, and the commands
// a click, a pick and the focus send (the open command before the menu opens).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <strings.h>

#include <string>
#include <vector>

#include "framework/cocoa/LCocoaPullDownListImpl.h"
#include "framework/core/LKey.h"
#include "framework/gui/LPullDownList.h"
#include "framework/gui/LWindowPeer.h"
#include "ListControlsTestSupport.h"

using namespace windowtest;
using namespace listtest;

namespace {
enum { kList = 10, kSeparatorsOnly = 11, kEmpty = 12, kCombo = 13, kInput = 14, kOpen = 500, kClose = 501, kEndEdit = 502 };

std::vector<std::string> Titles(LPullDownList* list) {
    std::vector<std::string> titles;
    for (int i = 0; i < list->GetItemCount(); ++i) titles.push_back(list->GetItemTitleAtIndex(i));
    return titles;
}

TEST(PullDownLists, EntriesAreNumberedConsecutivelyAndTheSelectionSurvivesDeletions) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreatePullDownListAtRect(kList, 10, 10, 130, 20);
        d->CreatePullDownListAtRect(kSeparatorsOnly, 10, 40, 130, 20);
        d->CreatePullDownList(kEmpty);
        d->CreateComboBoxAtRect(kCombo, 10, 70, 130);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        LPullDownList* list = d->GetPullDownList(kList);
        ASSERT_NE(list, nullptr);
        // The control is 3 points taller than asked.
        EXPECT_DOUBLE_EQ(ViewOf(d, kList)->Frame().height, 23);
        EXPECT_EQ(d->AddPullDownItem(kList, "現金"), 0);
        EXPECT_EQ(d->AddPullDownItem(kList, "振込"), 1);
        EXPECT_EQ(d->AddPullDownItem(kList, "手形"), 2);
        EXPECT_EQ(d->AddPullDownItem(kList, ""), -1);

        struct Step {
            const char* what;
            std::function<void()> act;
            std::vector<std::string> titles;
            int selected;
        };
        const Step steps[] = {
            {"insert at 1", [&] { EXPECT_EQ(d->InsertPullDownItem(kList, 1, "小切手"), 1); },
             {"現金", "小切手", "振込", "手形"}, -1},
            // With nothing selected, a deletion selects the entry before the deleted one.
            {"delete 1", [&] { d->DeletePullDownItem(kList, 1); }, {"現金", "振込", "手形"}, 0},
            {"a separator after 1", [&] { list->InsertItemSeparatorAtIndex(1); }, {"現金", "振込", "手形"}, 0},
            {"select 2", [&] { d->SelectPullDownItem(kList, 2); }, {"現金", "振込", "手形"}, 2},
            {"delete the selected 2", [&] { d->DeletePullDownItem(kList, 2); }, {"現金", "振込"}, 1},
            {"delete an unselected 0", [&] { d->DeletePullDownItem(kList, 0); }, {"振込"}, 0},
            {"add two", [&] { d->AddPullDownItems(kList, (const char* const[]){"現金", "手形", nullptr}); },
             {"振込", "現金", "手形"}, 0},
            {"delete the selected 0", [&] { d->DeletePullDownItem(kList, 0); }, {"現金", "手形"}, 0},
            {"delete a missing 7", [&] { d->DeletePullDownItem(kList, 7); }, {"現金", "手形"}, 0},
        };
        for (const Step& step : steps) {
            step.act();
            EXPECT_EQ(Titles(list), step.titles) << step.what;
            EXPECT_EQ(d->GetPullDownSelection(kList), step.selected) << step.what;
        }
        char text[260];
        d->GetPullDownText(kList, text);
        EXPECT_STREQ(text, "現金");
        EXPECT_EQ(list->GetTitle(), "現金");

        // Data values: -1 when new, 0 for a missing entry, found by value.
        EXPECT_EQ(d->GetPullDownItemData(kList, 1), -1);
        d->SetPullDownItemData(kList, 1, int64_t(1) << 40);
        EXPECT_EQ(d->GetPullDownItemData(kList, 1), int64_t(1) << 40);
        EXPECT_EQ(d->FindPullDownItemByData(kList, int64_t(1) << 40), 1);
        EXPECT_EQ(d->GetPullDownItemData(kList, 5), 0);

        // The font list: every family, sorted without regard to case.
        d->FillFontList(kEmpty);
        LPullDownList* fonts = d->GetPullDownList(kEmpty);
        ASSERT_GT(fonts->GetItemCount(), 0);
        for (int i = 1; i < fonts->GetItemCount(); ++i)
            EXPECT_LE(strcasecmp(fonts->GetItemTitleAtIndex(i - 1).c_str(), fonts->GetItemTitleAtIndex(i).c_str()), 0);
        d->ClearPullDown(kEmpty);

        // A list that only ever got separators has no entries.
        list = d->GetPullDownList(kSeparatorsOnly);
        list->AddItemSeparator();
        list->AddItemSeparator();
        EXPECT_EQ(d->GetPullDownItemCount(kSeparatorsOnly), 0);

        // An unknown title selects entry 0, and the program's choice sends nothing.
        self->commands.clear();
        d->SelectPullDownItemByTitle(kList, "手形");
        EXPECT_EQ(d->GetPullDownSelection(kList), 1);
        d->SelectPullDownItemByTitle(kList, "クレジット");
        EXPECT_EQ(d->GetPullDownSelection(kList), 0);
        EXPECT_TRUE(self->commands.empty());

        // Wrong kinds and empty lists answer the neutral values.
        EXPECT_EQ(d->GetPullDownItemCount(kCombo), -1);
        EXPECT_EQ(d->AddPullDownItem(kCombo, "x"), -1);
        EXPECT_EQ(d->GetPullDownItemData(kEmpty, 0), 0);
        EXPECT_EQ(d->GetPullDownSelection(kEmpty), -1);
        d->SelectPullDownItem(kEmpty, 0);
        EXPECT_EQ(d->GetPullDownSelection(kEmpty), -1);
        d->GetPullDownText(kEmpty, text);
        EXPECT_STREQ(text, "");

        // A long title in the 130-point control ends in "..." and fits 100 points.
        list = d->GetPullDownList(kList);
        const char* longTitle = "株式会社オルヴァンタ・インボイス・サービス 東京本社 経理部";
        d->SelectPullDownItem(kList, d->AddPullDownItem(kList, longTitle));
        std::string shortened = list->GetSelectedItemTitle();
        ASSERT_GE(shortened.size(), 3u);
        EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
        EXPECT_EQ(std::string(longTitle).compare(0, shortened.size() - 3, shortened, 0, shortened.size() - 3), 0);
        PangoLayout* layout = gtk_widget_create_pango_layout(ViewOf(d, kList)->Widget(), shortened.c_str());
        int width = 0, height = 0;
        pango_layout_get_pixel_size(layout, &width, &height);
        g_object_unref(layout);
        EXPECT_LE(width, 100);
        // The window reads the whole title.
        d->GetPullDownText(kList, text);
        EXPECT_STREQ(text, longTitle);
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}

TEST(PullDownLists, AClickOpensTheMenuAfterTheOpenCommandAndAPickSendsSelectionThenClose) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreatePullDownListAtRect(kList, 10, 10, 160, 20);
        d->AddPullDownItems(kList, (const char* const[]){"月末締め", "20日締め", nullptr});
        d->SelectPullDownItem(kList, 0);
        d->SetPullDownOpenCommand(kList, kOpen);
        d->GetWindowManager()->SetControlCommand(kList, kControlCommandMenuClose, kClose);
        d->SetEndEditCommand(kList, kEndEdit);
        d->CreateTextInputAtRect(kInput, LEditFlags(), 10, 50, 160);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        auto* list = LCocoaPullDownListImpl::FromView(ViewOf(d, kList));
        ASSERT_NE(list, nullptr);
        list->SetItemKeyAtIndex(kKeyCommand | 'S', 0);
        // The window fills the list in its open command: the new entry is in the menu.
        self->onCommand = [&](int id) {
            if (id == kOpen) {
                EXPECT_FALSE(list->IsMenuOpen());
                d->AddPullDownItem(kList, "15日締め");
            }
        };
        self->commands.clear();
        ASSERT_TRUE(ClickWidget(list->Widget()));
        ASSERT_TRUE(PumpUntil([&] { return list->GetMenu() && gtk_widget_get_mapped(list->GetMenu()); }, kUserWaitMs));
        EXPECT_TRUE(list->IsMenuOpen());
        ASSERT_FALSE(self->commands.empty());
        EXPECT_EQ(self->commands.front(), kOpen);
        GList* items = gtk_container_get_children(GTK_CONTAINER(list->GetMenu()));
        ASSERT_EQ(g_list_length(items), 3u);
        GtkWidget* third = GTK_WIDGET(g_list_nth_data(items, 2));
        EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(third)), "15日締め");
        EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(g_list_nth_data(items, 0))));
        // The entry's key shows as its accelerator.
        guint key = 0;
        GdkModifierType modifiers = GdkModifierType(0);
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(g_list_nth_data(items, 0)))), &key,
                                  &modifiers);
        EXPECT_EQ(key, unsigned(GDK_KEY_s));
        EXPECT_EQ(modifiers, GDK_CONTROL_MASK);
        g_list_free(items);

        // A pick with the mouse: title, selection command (the id), then the close command.
        self->commands.clear();
        // The menu ignores a release in its first half second (the one of the opening click).
        PumpFor(600);
        ASSERT_TRUE(HoverAndClickWidget(third));
        PumpUntil([&] { return self->Count(kClose) > 0; }, kUserWaitMs);
        EXPECT_EQ(self->commands, (std::vector<int>{kList, kClose}));
        EXPECT_FALSE(list->IsMenuOpen());
        EXPECT_EQ(d->GetPullDownSelection(kList), 2);
        EXPECT_EQ(list->GetTitle(), "15日締め");
        const auto& entries = list->Items();
        EXPECT_FALSE(entries[1].checked);
        EXPECT_TRUE(entries[3].checked);

        // The end-edit command comes when the focus leaves the list.
        d->SetDefaultControl(kList);
        PumpUntilIdle();
        EXPECT_TRUE(d->IsViewFocused(kList));
        self->commands.clear();
        d->SetDefaultControl(kInput);
        PumpUntilIdle();
        EXPECT_EQ(self->Count(kEndEdit), 1);
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}
}  // namespace
