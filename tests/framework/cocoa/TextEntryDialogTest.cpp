// The text-entry dialog run as a user meets it: the label, the hidden help button and
// its topic, text cut to the buffer on a character boundary, Cancel leaving the buffer
// alone, the layout inside the window, and its picture.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <functional>
#include <string>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LTextEntryDialog.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// RecordTopic is registered without any context argument, so the topic it receives comes back
// through this global. The tests clear it just before asking, which keeps a topic from an earlier
// dialog from satisfying a later check.
std::string g_openedTopic;
void RecordTopic(LViewHandle, const char* topic) { g_openedTopic = topic; }

// Call this before LDialogAskText. That call returns only once the dialog has been answered, so
// the checks and the closing click must already be waiting when it opens.
void WhenAsked(std::function<void(LWindow*)> answer) { AnswerModalWhenShown(std::move(answer)); }

// Replaces the whole text in one step, without keystrokes. The control's widget may be a container
// around the entry, hence the step down to its child. A failing ASSERT leaves only this helper,
// and the caller's lambda carries on.
void TypeText(LWindow* d, const std::string& text) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(d), LTextEntryDialog::kTextId);
    GtkWidget* entry = view->Widget();
    if (!GTK_IS_ENTRY(entry)) entry = gtk_bin_get_child(GTK_BIN(entry));
    ASSERT_TRUE(GTK_IS_ENTRY(entry));
    gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
}

struct Rect {
    int x, y, w, h;
};
Rect RectOf(LWindow* d, int id) {
    Rect r{};
    d->GetControlRect(id, &r.x, &r.y, &r.w, &r.h);
    return r;
}

}  // namespace

TEST(TextEntryDialog, WithoutLabelOrTopicShowsTheTitleAndOpensTheIndex) {
    LSetOpenHelpTopic(RecordTopic);
    // The buffer is both the initial text of the field and the place for the result, so Cancel has
    // to leave this value in it.
    char buffer[260] = "前の値";
    WhenAsked([](LWindow* d) {
        char text[260];
        d->GetLabelText(LTextEntryDialog::kLabelId, text);
        EXPECT_STREQ(text, "件名:");
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(d)), "件名");
        d->GetControlText(LTextEntryDialog::kTextId, text);
        EXPECT_STREQ(text, "前の値");
        EXPECT_FALSE(d->IsControlShown(kCommandHelp));
        // The hidden button does not disable the command: sent directly, it still opens help, with
        // "index" standing in for the null topic.
        d->SendCommandToSelf(kCommandHelp);
        TypeText(d, "捨てる");
        ClickControl(d, kCommandCancel);
    });
    g_openedTopic.clear();
    EXPECT_FALSE(LDialogAskText(buffer, "件名", 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(g_openedTopic, "index");
    EXPECT_STREQ(buffer, "前の値");
    LSetOpenHelpTopic(nullptr);
}

TEST(TextEntryDialog, OkReturnsTheTextCutToTheBufferOnACharacterBoundary) {
    LSetOpenHelpTopic(RecordTopic);
    // The buffer holds 260 bytes, one of them the terminator, so at most 259 are kept. 300
    // one-byte letters give 259. 100 characters of 3 bytes each give 86 whole ones, 258 bytes,
    // because the 87th would need 261. The last case is 6 bytes and stays uncut.
    struct Case {
        std::string typed;
        size_t kept;
    } cases[] = {{std::string(300, 'a'), 259}, {[] {
                                                   std::string s;
                                                   for (int i = 0; i < 100; ++i) s += "語";
                                                   return s;
                                               }(),
                                               258},
                 {"短い", 6}};
    for (const Case& c : cases) {
        char buffer[260] = "";
        WhenAsked([&](LWindow* d) {
            char text[260];
            d->GetLabelText(LTextEntryDialog::kLabelId, text);
            EXPECT_STREQ(text, "新しい名前：");
            char caption[260];
            d->GetButtonText(kCommandOK, caption);
            EXPECT_STREQ(caption, "作成");
            EXPECT_TRUE(d->IsControlShown(kCommandHelp));
            d->SendCommandToSelf(kCommandHelp);
            TypeText(d, c.typed);
            ClickControl(d, kCommandOK);
        });
        g_openedTopic.clear();
        EXPECT_TRUE(LDialogAskText(buffer, "名前", 0, "新しい名前：", "names", "例: 見積", "作成"));
        EXPECT_EQ(g_openedTopic, "names");
        EXPECT_EQ(strlen(buffer), c.kept);
        EXPECT_TRUE(LUtf8IsValid(buffer, strlen(buffer)));
        // Length and validity alone would also accept other text; this ties the result to the
        // beginning of what was typed.
        EXPECT_EQ(std::string(buffer), c.typed.substr(0, c.kept));
    }
    LSetOpenHelpTopic(nullptr);
}

TEST(TextEntryDialog, TheLayoutFillsTheWindowAndMatchesItsPicture) {
    char buffer[260] = "請求書 2026-001";
    WhenAsked([](LWindow* d) {
        int width = 0, height = 0;
        d->GetClientSizePixels(&width, &height);
        float cw = d->GetCharWidthPx();
        // Two character widths, rounded to the nearest pixel: a width of 7.3 gives 14.6 and so a
        // margin of 15.
        int margin = int(2 * cw + 0.5f);
        Rect label = RectOf(d, LTextEntryDialog::kLabelId), field = RectOf(d, LTextEntryDialog::kTextId);
        Rect ok = RectOf(d, kCommandOK), cancel = RectOf(d, kCommandCancel);
        EXPECT_EQ(label.x, margin);
        EXPECT_EQ(field.x, margin);
        EXPECT_EQ(field.w, width - 2 * margin);
        EXPECT_GT(field.y, label.y + label.h);
        EXPECT_GT(ok.x, cancel.x + cancel.w);
        EXPECT_EQ(ok.y, cancel.y);
        EXPECT_LE(ok.x + ok.w, width - margin);
        EXPECT_EQ(RectOf(d, kCommandHelp).x, 2 * margin);
        // The separator lies one character height above the buttons, rounded the same way as the
        // margin.
        EXPECT_EQ(RectOf(d, kControlIdButtonSeparator).y, ok.y - int(d->GetCharHeightPx() + 0.5f));
        EXPECT_LE(ok.y + ok.h, height);
        EXPECT_GT(ok.y, field.y + field.h);
        int scale = int(d->GetBackingScale());
        // No focus ring or selection: whether the field has the focus by now is timing.
        gtk_window_set_focus(GtkWindowOf(d), nullptr);
        // Lets the change of focus be drawn before the picture is taken.
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(d, scale == 1 ? "ask-text-dialog" : "ask-text-dialog@2x"));
        ClickControl(d, kCommandCancel);
    });
    EXPECT_FALSE(LDialogAskText(buffer, "文字を入力してください", 0, "ここに文字を入力してください：", "names", nullptr,
                                nullptr));
}
