// The desktop clipboard read back from another program (xclip) and from our own data
// provider, and the pasteboard watcher seeing a new owner.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "framework/cocoa/LClipboard.h"
#include "framework/cocoa/LCocoaDragPasteboard.h"
#include "framework/cocoa/LCocoaPasteBoard.h"
#include "framework/gui/LMainWindow.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

// Passed on to xclip, which needs the DISPLAY of this process to reach the same X server.
extern char** environ;

using namespace windowtest;

namespace {

struct WatchingWindow : LMainWindow {
    int changes = 0;
    void OnPasteboardChanged() override { changes++; }
};

// xclip owning the clipboard with the file's bytes as UTF-8 text, in the foreground.
struct ClipboardOwner {
    pid_t pid = 0;
    explicit ClipboardOwner(const std::string& file) {
        // With -quiet xclip does not fork into the background, so the spawned pid is the process
        // that holds the selection and the destructor can end it.
        const char* argv[] = {"xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", file.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawnp returns an error number rather than setting errno, so 0 means the process
        // was started. It does not mean that xclip owns the clipboard yet; the test waits for the
        // change for that.
        EXPECT_EQ(posix_spawnp(&pid, "xclip", &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ClipboardOwner() {
        // A pid of 0 would make kill signal the whole process group of the test. The waitpid after
        // it reaps the child, so no zombie is left behind.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(Clipboard, AnotherProgramsTextIsReadUpToItsNulAndItsOwnershipSeenOnce) {
    WatchingWindow window;
    LCocoaPasteBoard watcher(&window);
    // The watcher is scheduled before xclip starts, so the change of owner falls within its watch.
    ASSERT_TRUE(watcher.ScheduleEventMonitorHandle());
    LLongString text;
    // Old text is put in first to show that reading an empty clipboard clears the string instead
    // of leaving it alone.
    text.SetText("left over");
    EXPECT_FALSE(LClipboardHasText());
    LClipboardGetText(text);
    EXPECT_STREQ(text.GetText(), "");

    testsupport::TempDir dir;
    // The length is given because a plain C string would end at the NUL: 14 bytes of text, the NUL
    // and 6 bytes of 残り make 21.
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("text"), std::string("請求書 2026\0残り", 21)));
    ClipboardOwner owner(dir.Sub("text"));
    ASSERT_TRUE(PumpUntil([&] { return window.changes > 0; }, kUserWaitMs));
    EXPECT_TRUE(LClipboardHasText());
    EXPECT_TRUE(LClipboardHasFlavor("UTF8_STRING"));
    EXPECT_FALSE(LClipboardHasFlavor("image/png"));
    LClipboardGetText(text);
    EXPECT_STREQ(text.GetText(), "請求書 2026");
    // Further events get time to arrive, so a second report of the same owner would raise the
    // count above 1.
    PumpFor(200);
    EXPECT_EQ(window.changes, 1);
    EXPECT_EQ(watcher.GetChangeCount(), 1u);
}

TEST(Clipboard, TheDataProviderHandsOverItsBytes) {
    static const char bytes[] = "見積書\0tail";
    // The provider gets 14 bytes, 9 for 見積書, the NUL and 4 for "tail", without the literal's own
    // terminator. The reader stops at the inner NUL.
    LDragSourceDataProvider provider(bytes, sizeof bytes - 1);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GtkTargetEntry target = {const_cast<char*>("UTF8_STRING"), 0, 0};
    ASSERT_TRUE(gtk_clipboard_set_with_data(
        clipboard, &target, 1,
        [](GtkClipboard*, GtkSelectionData* data, guint, gpointer p) {
            static_cast<LDragSourceDataProvider*>(p)->Provide(data);
        },
        nullptr, &provider));
    LLongString text;
    LClipboardGetText(text);
    EXPECT_STREQ(text.GetText(), "見積書");
    // The clipboard holds a bare pointer to the provider on this stack, so it is cleared while the
    // provider still exists.
    gtk_clipboard_clear(clipboard);
}

}  // namespace
