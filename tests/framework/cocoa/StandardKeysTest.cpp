// The standard window shortcuts of key dialogs: the table first, then the standard
// keys, sent at once; and a real key press no control takes reaching them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LKey.h"
#include "framework/gui/LKeyDialog.h"
#include "framework/gui/LKeyHandler.h"
#include "support/window/WindowTestSupport.h"

namespace {

// Drives shortcut handling in two ways: by calling HandleStandardMenuCommand directly, and by
// sending real key presses into a modal run whose table was set beforehand. A recording dialog
// keeps the resulting commands in order, so a test can compare the whole sequence at its end. The
// last test uses a key table the other way round, to add shortcut text to tool tips.
constexpr LKeyToCommandMap kTable[] = {
    {LKey(kKeyCommand | ',', 0), 1001},
    {LKey(kKeyCommand | kKeyDelete, 1002), 1002},
};

// Recorded commands stop here and do not reach the base class, so a cancel is only noted and the
// test can go on sending keys to the same window.
class KeyWindow : public LKeyDialog {
public:
    std::vector<int> commands;
    int helps = 0;
    std::function<void(KeyWindow*)> inspect;
    void OnCommand(int id, int extra) override {
        // These two keep their base handling and stay out of the list, which then holds only what
        // the shortcuts sent.
        if (id == kCommandOK || id == kCommandWindowReady) return LKeyDialog::OnCommand(id, extra);
        commands.push_back(id);
    }
    void OnHelp() override { helps++; }
    // Runs the test's steps once the window has settled, then ends the modal run so that RunModal
    // can return.
    void OnWindowReady() override {
        windowtest::PumpUntilIdle();
        if (inspect) inspect(this);
        EndDialog(kCommandOK);
    }
};

TEST(StandardKeys, TableFirstThenStandardKeys) {
    KeyWindow window;
    ASSERT_TRUE(window.CreateCocoaWindow(300, 200, kWindowStyleTitled, false, 0));
    window.CompleteCreation(kPlacementCentreOnScreen, true);
    EXPECT_TRUE(window.HandleStandardMenuCommand(kKeyCommand | ',', kTable, 2));
    // The same key without a table falls through to the standard preferences command instead of
    // 1001.
    EXPECT_TRUE(window.HandleStandardMenuCommand(kKeyCommand | ',', nullptr, 0));
    EXPECT_TRUE(window.HandleStandardMenuCommand(kKeyCommand | 'W', kTable, 2));
    // Escape belongs to modal dialogs only.
    EXPECT_FALSE(window.HandleStandardMenuCommand(kKeyEscape, kTable, 2));
    EXPECT_TRUE(window.HandleStandardMenuCommand(kKeyCommand | kKeyShift | '/', kTable, 2));
    // Plain Delete also finds the table's Ctrl+Delete entry and sends 1002. Without a table, as on
    // the next line, even Ctrl+Delete is refused.
    EXPECT_TRUE(window.HandleStandardMenuCommand(kKeyDelete, kTable, 2));
    EXPECT_FALSE(window.HandleStandardMenuCommand(kKeyCommand | kKeyDelete, nullptr, 0));
    EXPECT_FALSE(window.HandleStandardMenuCommand(kKeyCommand | 'K', kTable, 2));
    // In order: comma with the table, comma without it, W, then Delete. The slash went to OnHelp,
    // and the refused keys left nothing.
    EXPECT_EQ(window.commands, (std::vector<int>{1001, LFourCharCode("pref"), kCommandCancel, 1002}));
    EXPECT_EQ(window.helps, 1);
    window.Destroy();
}

TEST(StandardKeys, UnhandledKeysOfAModalKeyDialogReachItsTable) {
    KeyWindow window;
    window.SetShortcutTable(kTable, 2);
    bool escapeTaken = false;
    window.inspect = [&](KeyWindow* w) {
        // Taken here because the dialog is modal, even with no table; it puts the cancel first in
        // the list.
        escapeTaken = w->HandleStandardMenuCommand(kKeyEscape, nullptr, 0);
        ASSERT_TRUE(windowtest::SendKey(w, GDK_KEY_comma, GDK_CONTROL_MASK));
        // GDK's BackSpace is the key the table knows as kKeyDelete.
        ASSERT_TRUE(windowtest::SendKey(w, GDK_KEY_BackSpace, 0));
    };
    ASSERT_TRUE(window.CreateCocoaWindow(300, 200, kWindowStyleTitled, false, 0));
    window.RunModal(nullptr, kPlacementCentreOnScreen);
    EXPECT_TRUE(escapeTaken);
    // Delete swaps to the table's Ctrl+Delete entry.
    EXPECT_EQ(window.commands, (std::vector<int>{kCommandCancel, 1001, 1002}));
}

}  // namespace

namespace {

TEST(StandardKeys, ToolTipsCarryTheShortcutText) {
    constexpr LKeyToCommandMap keys[] = {{LKey(kKeyCommand | 'P', 0), 31}, {LKey(kKeyF5, 0), 32}};
    const LWindow::ToolTipEntry tips[] = {{31, "印刷"}, {32, "更新"}, {33, "保存"}, {34, nullptr}};
    windowtest::ReadyDialog dialog;
    dialog.init = [](windowtest::ReadyDialog* d) {
        for (int id : {31, 32, 33, 34}) d->CreatePushButton(id, "b", 10, 10 + (id - 31) * 25, 80, 21);
    };
    std::string texts[4];
    int titleBar = -1;
    dialog.inspect = [&](windowtest::ReadyDialog* d) {
        // Tips and keys are matched by command id: 33 has no key, so its text stays bare, and 34
        // has no text, so it gets no tip.
        d->SetControlToolTips(keys, 2, tips, 4);
        for (int i = 0; i < 4; i++) {
            GtkWidget* widget = LCocoaFindControlView(windowtest::ContentViewOf(d), 31 + i)->Widget();
            char* text = gtk_widget_get_tooltip_text(widget);
            // GTK returns null for a widget without a tip; otherwise the string is the caller's to
            // free, after the copy.
            texts[i] = text ? text : "";
            g_free(text);
        }
        d->HideToolTip();
        titleBar = d->GetTitleBarHeight();
    };
    windowtest::RunReadyDialog(dialog, 200, 150);
    EXPECT_EQ(texts[0], "印刷 (Ctrl+P)");
    EXPECT_EQ(texts[1], "更新 (F5)");
    EXPECT_EQ(texts[2], "保存");
    EXPECT_EQ(texts[3], "");
    EXPECT_EQ(titleBar, 0);  // no window manager frames the test windows
}

}  // namespace
