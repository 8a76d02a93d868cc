// The e-mail to several customers dialog: all to one address needs a valid address
// list; to the customers' own addresses needs none, and only then are the two choices
// for a customer without an address open; what OK stores is their last state.
#include <gtest/gtest.h>

#include "app/editors/LEmailMultiDialog.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;
using D = LEmailMultiDialog;

TEST(EmailMultiDialogWindow, AddressRulesAndTheMissingAddressChoices) {
    D dialog;
    struct State {
        bool address, prompt, skip;
    };
    std::vector<State> states;
    std::vector<bool> refused;
    bool golden = false;
    AnswerModalWhenShown([&](LWindow* w) {
        auto state = [&] {
            states.push_back({w->IsControlEnabled(D::kAddressId), w->IsControlEnabled(D::kPromptId),
                              w->IsControlEnabled(D::kSkipId)});
        };
        state();
        golden = MatchesGolden(w, "email_multi_dialog", 40, 0.01);
        for (const char* text : {"", "abc"}) {
            w->SetControlText(D::kAddressId, text);
            w->SendCommandToSelf(kCommandOK);
            refused.push_back(w->IsBubbleTipShown() && w->GetBubbleTipControl() == D::kAddressId);
        }
        // To the customers: the address goes grey, the choices open; then back.
        w->SetCheck(D::kToCustomersId, 1);
        w->SendCommandToSelf(D::kToCustomersId);
        state();
        w->SetCheck(D::kSkipId, 1);
        w->SetCheck(D::kAllToOneId, 1);
        w->SendCommandToSelf(D::kAllToOneId);
        state();
        w->SetCheck(D::kToCustomersId, 1);
        w->SendCommandToSelf(D::kToCustomersId);
        w->SetControlText(D::kAddressId, "");
        w->SendCommandToSelf(kCommandOK);
    });
    ASSERT_TRUE(dialog.Run(0));
    EXPECT_TRUE(golden);
    EXPECT_EQ(refused, (std::vector<bool>{true, true}));
    ASSERT_EQ(states.size(), 3u);
    EXPECT_TRUE(states[0].address && !states[0].prompt && !states[0].skip);
    EXPECT_TRUE(!states[1].address && states[1].prompt && states[1].skip);
    EXPECT_TRUE(states[2].address && !states[2].prompt && !states[2].skip);
    EXPECT_FALSE(dialog.allToOne);
    EXPECT_TRUE(dialog.toCustomers);
    EXPECT_TRUE(dialog.skipWhenMissing);
    EXPECT_FALSE(dialog.promptWhenMissing);
}

TEST(EmailMultiDialogWindow, SeveralAddressesPassTrimmed) {
    D dialog;
    AnswerModalWhenShown([](LWindow* w) {
        w->SetControlText(D::kAddressId, "  a@x.test, b@y.test ");
        w->SendCommandToSelf(kCommandOK);
    });
    ASSERT_TRUE(dialog.Run(0));
    EXPECT_TRUE(dialog.allToOne);
    EXPECT_STREQ(dialog.address, "a@x.test, b@y.test");
}
