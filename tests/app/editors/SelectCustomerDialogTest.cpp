// "取引先を選択" on a real window: quoted names stay whole, an empty name keeps the dialog
// open with its bubble, and Cancel leaves the caller's name as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editors/LSelectCustomerDialog.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

TEST(SelectCustomerDialog, QuotedNamesStayWholeAndAnEmptyNameIsRefused) {
    // The buffer goes both ways: the name in it is shown at the start, and OK writes the chosen
    // one back.
    char name[260] = "b, c";
    std::vector<std::string> items;
    std::string shown, bubble;
    bool stayedOpen = false;
    AnswerModalWhenShown([&](LWindow* d) {
        char text[260];
        // Read before the loop below, which selects each item in turn and so changes the text.
        d->GetComboText(LSelectCustomerDialog::kNameId, text);
        shown = text;
        int count = d->GetComboItemCount(LSelectCustomerDialog::kNameId);
        for (int i = 0; i < count; i++) {
            d->SelectComboItem(LSelectCustomerDialog::kNameId, i);
            d->GetComboText(LSelectCustomerDialog::kNameId, text);
            items.push_back(text);
        }
        d->SetComboText(LSelectCustomerDialog::kNameId, "");
        ClickControl(d, kCommandOK);
        // The refusal shows as a bubble, so the test waits for it before checking that the dialog
        // is still open.
        PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs);
        stayedOpen = d->IsVisible();
        bubble = d->GetBubbleTipControl() == LSelectCustomerDialog::kNameId ? "at 101" : "elsewhere";
        // This name has a comma and no quotes. It is typed as one name and must come back unsplit
        // and without added quotes.
        d->SetComboText(LSelectCustomerDialog::kNameId, "山田, 太郎");
        ClickControl(d, kCommandOK);
    });
    // The list is split at commas outside quotes: a,"b, c" gives two items, a and b, c, and the
    // quotes are dropped.
    EXPECT_TRUE(ShowSelectCustomerDialog(0, name, "a,\"b, c\""));
    EXPECT_EQ(shown, "b, c");
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b, c"}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(bubble, "at 101");
    EXPECT_STREQ(name, "山田, 太郎");

    AnswerModalWhenShown([](LWindow* d) {
        d->SetComboText(LSelectCustomerDialog::kNameId, "other");
        ClickControl(d, kCommandCancel);
    });
    // The buffer still holds the name accepted above, so a Cancel that wrote "other" or cleared it
    // would show.
    EXPECT_FALSE(ShowSelectCustomerDialog(0, name, "a"));
    EXPECT_STREQ(name, "山田, 太郎") << "Cancel keeps the buffer";
}
