// Text copied in one window and pasted in another, as the user does it: typed into the
// first window's field, selected with Ctrl+A and copied with Ctrl+C, then pasted with
// Ctrl+V into the field of a second window. The clipboard reader sees what was copied.
// Keys and clicks go through the X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "framework/cocoa/LClipboard.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
enum { kField = 10 };

std::string FieldText(LWindow* window) {
    char text[260] = "";
    window->GetControlText(kField, text);
    return text;
}

std::string Clipboard() {
    LLongString text;
    LClipboardGetText(text);
    return text.GetText() ? text.GetText() : "";
}

void MakeField(ReadyDialog* d) { d->CreateTextInputAtRect(kField, LEditFlags(), 10, 10, 260); }

TEST(CopyPasteBetweenWindows, TextCopiedWithCtrlCInOneWindowIsPastedWithCtrlVInAnother) {
    gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    ReadyDialog first;
    first.init = MakeField;
    bool copied = false, pasted = false;
    std::string second;
    first.inspect = [&](ReadyDialog* d) {
        ASSERT_TRUE(ClickControlForKeys(d, kField));
        ASSERT_TRUE(TypeText(GtkWindowOf(d), "INV-2026-0417"));
        ASSERT_TRUE(PumpUntil([&] { return FieldText(d) == "INV-2026-0417"; }, kUserWaitMs)) << FieldText(d);
        ASSERT_TRUE(SendKey(d, GDK_KEY_a, GDK_CONTROL_MASK));
        ASSERT_TRUE(SendKey(d, GDK_KEY_c, GDK_CONTROL_MASK));
        copied = PumpUntil([] { return LClipboardHasText() && Clipboard() == "INV-2026-0417"; }, kUserWaitMs);
        ASSERT_TRUE(copied) << Clipboard();

        // A second window over the first: its own field takes the paste.
        ReadyDialog other;
        other.init = MakeField;
        other.inspect = [&](ReadyDialog* o) {
            ASSERT_TRUE(ClickControlForKeys(o, kField));
            ASSERT_TRUE(SendKey(o, GDK_KEY_v, GDK_CONTROL_MASK));
            pasted = PumpUntil([&] { return FieldText(o) == "INV-2026-0417"; }, kUserWaitMs);
            // What a user does next: Tab out of the field.
            ASSERT_TRUE(SendKey(o, GDK_KEY_Tab));
            second = FieldText(o);
        };
        RunReadyDialog(other, 280, 60);
    };
    RunReadyDialog(first, 280, 60);
    EXPECT_TRUE(copied);
    EXPECT_TRUE(pasted);
    EXPECT_EQ(second, "INV-2026-0417");
}
}  // namespace
