// The address and fax prompts and the gateway settings as real modal dialogs: what the
// user types, the tips of refusals, the gateway dialog a fax prompt opens, and what
// comes back to the caller.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "app/settings/MailPrompts.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowCommands.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Runs the prompts with scripted answers. A prompt call returns only when its dialog closes, so
// each test first registers a callback that types, clicks and checks tips, then makes the call,
// and compares the returned buffers and flags afterwards. The Fax/Gateway user setting links the
// steps of the fax test: while it is empty, OK on a valid number leads to the gateway dialog
// instead of closing the prompt.
constexpr int kWaitMs = 10000;

std::string Gateway() {
    char value[260];
    LUserSettingsGetString("Fax", "Gateway", "", value);
    return value;
}

void SetGateway(const char* value) { LSettingsSetString(kSettingsCurrentUser, "Fax", "Gateway", value); }

// The cast relies on the window's manager being an LMacWindowManager. A null text becomes "",
// since a std::string can't be built from a null pointer.
std::string TipText(LWindow* window) {
    auto* manager = static_cast<LMacWindowManager*>(window->GetWindowManager());
    const char* text = manager->BubbleTip()->GetView().GetText();
    return text ? text : "";
}

::testing::AssertionResult TipAt(LWindow* window, int id, const std::string& prefix) {
    // Waits for the control as well as the tip, so a tip still pointing at another control doesn't
    // count.
    if (!PumpUntil([&] { return window->IsBubbleTipShown() && window->GetBubbleTipControl() == id; }, kWaitMs))
        return ::testing::AssertionFailure() << "no tip at " << id;
    std::string text = TipText(window);
    // Only the start has to match, so a tip may go on after the prefix; a text shorter than the
    // prefix fails.
    if (text.compare(0, prefix.size(), prefix) != 0) return ::testing::AssertionFailure() << "tip: " << text;
    return ::testing::AssertionSuccess();
}

void Type(LWindow* window, int id, const char* text) { window->SetControlText(id, text); }

std::string Text(LWindow* window, int id) {
    char text[260];
    window->GetControlText(id, text);
    return text;
}

TEST(MailPromptWindows, AFaxNumberIsCheckedAndTheMissingGatewayIsAskedFirst) {
    SetGateway("");
    char number[260] = "";
    bool remember = false;
    bool settingsCancelled = false, settingsConfirmed = false;
    AnswerModalWhenShown([&](LWindow* prompt) {
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(prompt)), "Fax番号");
        ClickControl(prompt, kCommandOK);
        EXPECT_TRUE(TipAt(prompt, kMailPromptInputId, "Fax番号を入力してください"));
        Type(prompt, kMailPromptInputId, "03-12ab");  // hyphens are taken, letters are not
        ClickControl(prompt, kCommandOK);
        EXPECT_TRUE(TipAt(prompt, kMailPromptInputId, "Fax番号には数字のみ入力してください。"));
        // The spaces around the number are accepted and dropped: " 0312 " reaches the caller as
        // "0312".
        Type(prompt, kMailPromptInputId, " 0312 ");
        prompt->SetCheck(kMailPromptRememberId, 1);
        // No gateway yet: the settings come first, and cancelling them keeps the prompt.
        AnswerModalOver(prompt, [&, prompt](LWindow* settings) {
            EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(settings)), "Fax設定");
            settingsCancelled = true;
            // Registered before Cancel is clicked below, so it is in place when the settings close
            // and the prompt is the front dialog again. The number and the tick are not entered a
            // second time, so the values checked at the end are those that outlasted the cancelled
            // settings.
            AnswerModalWhenShown([&, prompt](LWindow* again) {
                EXPECT_EQ(again, prompt);
                AnswerModalOver(prompt, [&](LWindow* settings2) {
                    Type(settings2, kFaxSettingsGatewayId, "faxtest");
                    ClickControl(settings2, kCommandOK);
                    EXPECT_TRUE(TipAt(settings2, kFaxSettingsGatewayId, "ゲートウェイドメインを入力してください。"));
                    Type(settings2, kFaxSettingsGatewayId, "fax.test>");
                    ClickControl(settings2, kCommandOK);
                    EXPECT_TRUE(TipAt(settings2, kFaxSettingsGatewayId, "ゲートウェイドメインを入力してください。"));
                    // Neither "faxtest" nor "fax.test>" was stored on its way to being refused.
                    EXPECT_EQ(Gateway(), "");
                    // The leading @ is taken off before storing, so the setting ends up as
                    // "fax.test".
                    Type(settings2, kFaxSettingsGatewayId, "@fax.test");
                    settingsConfirmed = true;
                    ClickControl(settings2, kCommandOK);
                });
                ClickControl(again, kCommandOK);
            });
            ClickControl(settings, kCommandCancel);
        });
        // Clicked last, because the answer for the settings dialog has to be registered before
        // this click opens it.
        ClickControl(prompt, kCommandOK);
    });
    EXPECT_TRUE(LFaxPromptNumber(nullptr, number, remember, nullptr));
    // The two flags prove that the nested callbacks ran; without them, skipped callbacks would
    // take their checks with them unnoticed.
    EXPECT_TRUE(settingsCancelled);
    EXPECT_TRUE(settingsConfirmed);
    EXPECT_STREQ(number, "0312");
    EXPECT_TRUE(remember);
    EXPECT_EQ(Gateway(), "fax.test");

    // With a gateway the prompt closes at once; a caption replaces the box's text.
    snprintf(number, sizeof number, "%s", "0612345678");
    AnswerModalWhenShown([&](LWindow* prompt) {
        EXPECT_EQ(Text(prompt, kMailPromptInputId), "0612345678");
        char caption[260];
        prompt->GetButtonText(kMailPromptRememberId, caption);
        EXPECT_STREQ(caption, "取引先のFax番号として保存");
        prompt->SetCheck(kMailPromptRememberId, 0);
        ClickControl(prompt, kCommandOK);
    });
    EXPECT_TRUE(LFaxPromptNumber(nullptr, number, remember, "取引先のFax番号として保存"));
    EXPECT_FALSE(remember);

    // Cancel answers false and leaves the flag as it was.
    remember = true;
    // The box is unticked before Cancel, so the flag staying true shows that a cancelled prompt
    // writes nothing back to it.
    AnswerModalWhenShown([&](LWindow* prompt) {
        prompt->SetCheck(kMailPromptRememberId, 0);
        ClickControl(prompt, kCommandCancel);
    });
    EXPECT_FALSE(LFaxPromptNumber(nullptr, number, remember, nullptr));
    EXPECT_TRUE(remember);
}

TEST(MailPromptWindows, TheAddressPromptChecksTheListAndHidesAnEmptyCaption) {
    // Two addresses parted by a space alone are refused; the same two with a comma are accepted
    // below.
    char address[260] = "a@b.jp c@d.jp";
    bool remember = true;
    LStringLongTemplate<char> comment;
    AnswerModalWhenShown([&](LWindow* prompt) {
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(prompt)), "電子メールアドレス");
        char ok[260];
        prompt->GetButtonText(kCommandOK, ok);
        EXPECT_STREQ(ok, "送信");
        EXPECT_FALSE(prompt->IsControlShown(kMailPromptRememberId));
        // Lets pending window work finish before the picture is compared.
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(prompt, prompt->GetBackingScale() > 1.5f ? "mail-prompt-address@2x"
                                                                          : "mail-prompt-address"));
        ClickControl(prompt, kCommandOK);
        EXPECT_TRUE(TipAt(prompt, kMailPromptInputId, "有効な電子メールアドレスを入力してください"));
        Type(prompt, kMailPromptInputId, " a@b.jp, c@d.jp ");
        prompt->SetControlText(kMailPromptCommentId, "いつもお世話になっております。\n請求書を送ります。");
        ClickControl(prompt, kCommandOK);
    });
    // The empty caption hides the remember box, and the flag keeps the true it came in with. The
    // address loses its outer spaces but keeps the one after the comma.
    EXPECT_TRUE(LEmailPromptAddress(nullptr, address, remember, comment, ""));
    EXPECT_STREQ(address, "a@b.jp, c@d.jp");
    EXPECT_TRUE(remember);
    EXPECT_STREQ(comment.GetText(), "いつもお世話になっております。\n請求書を送ります。");

    // Without an address buffer only the comment is asked for.
    remember = false;
    AnswerModalWhenShown([&](LWindow* prompt) {
        EXPECT_FALSE(prompt->IsControlShown(kMailPromptInputId));
        prompt->SetCheck(kMailPromptRememberId, 1);
        prompt->SetControlText(kMailPromptCommentId, "コメント");
        ClickControl(prompt, kCommandOK);
    });
    // A null caption, unlike the empty one above, leaves the remember box working: its tick turns
    // the flag from false to true. The comment buffer still holds the first prompt's two lines,
    // which the new text replaces entirely.
    EXPECT_TRUE(LEmailPromptAddress(nullptr, nullptr, remember, comment, nullptr));
    EXPECT_TRUE(remember);
    EXPECT_STREQ(comment.GetText(), "コメント");
}

}  // namespace
