// Bold and its undo in a rich-text edit view as the user meets them: text typed, the
// line selected with Shift+Home, the window's bold button clicked, then Ctrl+Z and
// Ctrl+Shift+Z in the view. Keys and clicks go through the X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaEditViewImpl.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
enum { kRich = 10, kBold = 11 };

LCocoaEditViewImpl* EditOf(LWindow* window) {
    return LCocoaEditViewImpl::FromScrollView(LCocoaFindControlView(ContentViewOf(window), kRich));
}

// The owner's bold command: the selection turns bold, or plain when it is bold already.
struct Editor : ReadyDialog {
    void OnCommand(int id, int extra) override {
        if (id == kBold) {
            LCocoaEditViewImpl* edit = EditOf(this);
            LEditRange selection = edit->GetSelectionRange();
            edit->SetBold(!edit->GetBoldForRange(selection), selection);
            return;
        }
        ReadyDialog::OnCommand(id, extra);
    }
};

std::string TextOf(LWindow* window) {
    LStringLongTemplate<char> text;
    window->GetControlTextLong(kRich, text);
    return text.GetText() ? text.GetText() : "";
}

TEST(RichTextByUser, TypedTextMadeBoldByTheButtonIsPlainAgainAfterCtrlZ) {
    Editor dialog;
    dialog.init = [](ReadyDialog* d) {
        LEditFlags rich;
        rich.bRichText = true;
        rich.bBorder = true;
        d->CreateEditView(kRich, &rich, 10, 10, 300, 60);
        d->CreatePushButton(kBold, "太字", 10, 80, 80, 24);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        LCocoaEditViewImpl* edit = EditOf(d);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(ClickControlForKeys(d, kRich));
        ASSERT_TRUE(TypeText(GtkWindowOf(d), "Total 1200"));
        ASSERT_TRUE(PumpUntil([&] { return TextOf(d) == "Total 1200"; }, kUserWaitMs)) << TextOf(d);
        ASSERT_TRUE(SendKey(d, GDK_KEY_Home, GDK_SHIFT_MASK));
        ASSERT_TRUE(PumpUntil([&] { return edit->GetSelectionRange().length == 10; }, kUserWaitMs));
        EXPECT_FALSE(edit->GetBoldForRange({0, 10}));

        ASSERT_TRUE(ClickControl(d, kBold));
        ASSERT_TRUE(PumpUntil([&] { return edit->GetBoldForRange({0, 10}); }, kUserWaitMs));

        // Back in the view, Ctrl+Z takes the bold away and leaves the text; Ctrl+Shift+Z
        // brings it back.
        ASSERT_TRUE(ClickControlForKeys(d, kRich));
        ASSERT_TRUE(SendKey(d, GDK_KEY_z, GDK_CONTROL_MASK));
        ASSERT_TRUE(PumpUntil([&] { return !edit->GetBoldForRange({0, 1}); }, kUserWaitMs));
        EXPECT_FALSE(edit->GetBoldForRange({9, 1}));
        EXPECT_EQ(TextOf(d), "Total 1200");
        ASSERT_TRUE(SendKey(d, GDK_KEY_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
        ASSERT_TRUE(PumpUntil([&] { return edit->GetBoldForRange({0, 10}); }, kUserWaitMs));
        EXPECT_EQ(TextOf(d), "Total 1200");
    };
    RunReadyDialog(dialog, 320, 120);
    EXPECT_TRUE(inspected);
}
}  // namespace
