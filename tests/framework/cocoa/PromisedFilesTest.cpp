// Promised-file drops from a fake sender: the questions, the progress window waiting for
// files that grow and stay locked for a while, cancelling, and drags that promise none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/cocoa/LPromisedFileDrop.h"
#include "framework/core/LSettings.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Drives HandlePromisedFileDrop with a fake sender that writes its files on a second thread while
// the call waits. The sender learns the folder through SetPasteLocation, and its first URL request
// starts the writer. Answers to the boxes are set up before the call, since it returns only after
// they are given, and each answer sets up the next. The result is 0 for delivered, 1 for cancelled
// and 2 for refused.
void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Writes a.jpg in steps and b.jpg under an exclusive lock into the paste location.
struct FakeSender : LPromiseSource {
    // Set to 0 by a test, this makes a drag that promises nothing.
    int promised = 2;
    std::string folder;
    std::thread writer;
    int requests = 0;
    ~FakeSender() override {
        // Destroying a std::thread that is still joinable ends the process. Without any request
        // there is no writer and nothing to join.
        if (writer.joinable()) writer.join();
    }
    int CountPromisedItems() override { return promised; }
    bool SetPasteLocation(const char* f) override {
        folder = f;
        return true;
    }
    bool RequestPromisedFileURL(LLongString& url) override {
        // Only the first request starts the writer, since assigning over a running std::thread
        // would end the process. The folder must be set by then, because the thread takes its own
        // copy.
        if (requests++ == 0)
            writer = std::thread([dir = folder] {
                int b = open((dir + "/b.jpg").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                // The lock is held for about 210 ms: three steps of 30 and the pause of 120.
                flock(b, LOCK_EX);
                int a = open((dir + "/a.jpg").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                // a.jpg grows to 12 bytes and b.jpg to 6, with a pause after each step, so a scan
                // can meet half-written files.
                for (int i = 0; i < 3; i++) {
                    (void)!write(a, "AAAA", 4);
                    (void)!write(b, "BB", 2);
                    Pause(30);
                }
                close(a);
                // b.jpg no longer grows during this pause, so only its lock shows that the sender
                // has not finished.
                Pause(120);
                flock(b, LOCK_UN);
                close(b);
            });
        // Every request names a.jpg, and does so before the file is complete. b.jpg is never
        // named, so the receiver has to find it in the folder.
        url.SetText(("file://" + folder + "/a.jpg").c_str());
        return true;
    }
};


// Answers the next message box once it shows. The lambda copies its values because it runs after
// this function has returned; detail is copied as a pointer, so its string must live until the box
// is answered.
void AnswerBox(const std::string& heading, int response, std::function<void()> then = {},
               std::string* detail = nullptr) {
    AnswerWhenShown(LCocoaCurrentMessageBox, [=](GtkWindow* box) {
        EXPECT_EQ(StringProperty(box, "text"), heading);
        if (detail) *detail = StringProperty(box, "secondary-text");
        // Runs before the button is pressed, so the answer to the following box is already waiting
        // when the press brings it up.
        if (then) then();
        EXPECT_TRUE(PressResponse(box, response));
    });
}

void WithOwner(const std::function<void(LViewHandle)>& body) {
    ReadyDialog owner;
    owner.inspect = [&](ReadyDialog* d) { body(d->GetViewHandle()); };
    RunReadyDialog(owner, 300, 200);
}

// Sorted, so that the tests do not depend on the order in which the files were found.
std::vector<std::string> Items(const LStringList& list) {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < list.GetCount(); i++) out.emplace_back(list.Get(i));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PromisedFiles, CopyDeliversBothFilesOnceTheyAreWritten) {
    testsupport::ScopedUserHome home;
    LPromisedFilesSetScanIntervalMs(20);
    WithOwner([](LViewHandle owner) {
        FakeSender sender;
        LStringList out;
        // Response 1 leaves the files in the folder offered. In the tests below, 3 leads to a
        // folder chooser and 2 cancels.
        AnswerBox("送り側アプリケーションのコピー先フォルダ", 1, [] {
            AnswerBox("送り側アプリケーションからのコピーを完了しました", 2);
        });
        ASSERT_EQ(HandlePromisedFileDrop(&sender, owner, true, out), 0);
        EXPECT_EQ(Items(out), (std::vector<std::string>{sender.folder + "/a.jpg", sender.folder + "/b.jpg"}));
        struct stat st;
        ASSERT_EQ(stat(sender.folder.c_str(), &st), 0);
        // The folder made for the drop is open to its owner only.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Asked again for the same drag: the same paths, no questions.
        ASSERT_EQ(HandlePromisedFileDrop(&sender, owner, true, out), 0);
        // The count is 2 and not 4, so the call replaces what the list held.
        EXPECT_EQ(out.GetCount(), 2u);
        // Not interactive: the promised address only.
        FakeSender quiet;
        ASSERT_EQ(HandlePromisedFileDrop(&quiet, owner, false, out), 0);
        EXPECT_EQ(Items(out), (std::vector<std::string>{quiet.folder + "/a.jpg"}));
    });
}

TEST(PromisedFiles, AnotherFolderGetsTheFilesAndATakenNameChanges) {
    testsupport::ScopedUserHome home;
    LPromisedFilesSetScanIntervalMs(20);
    const std::string destination = home.Home() + "/received";
    mkdir(destination.c_str(), 0700);
    // Takes the name b.jpg beforehand, so that the delivered file must become b_0.jpg.
    testsupport::WriteFile(destination + "/b.jpg", "old");
    WithOwner([&](LViewHandle owner) {
        FakeSender sender;
        LStringList out;
        std::string renamed;
        // Four windows follow each other: the folder question, the chooser, the progress box with
        // the renaming notice, and the completion box. The innermost answer belongs to the last
        // one.
        AnswerBox("送り側アプリケーションのコピー先フォルダ", 3, [&] {
            AnswerWhenShown(LCocoaCurrentFileChooser, [&](GtkWindow* chooser) {
                AnswerBox("送り側アプリケーションからファイルを取得中", 1,
                          [] { AnswerBox("送り側アプリケーションからのコピーを完了しました", 2); }, &renamed);
                EXPECT_TRUE(SaveInChooserAs(chooser, destination));
            });
        });
        ASSERT_EQ(HandlePromisedFileDrop(&sender, owner, true, out), 0);
        EXPECT_EQ(Items(out), (std::vector<std::string>{destination + "/a.jpg", destination + "/b_0.jpg"}));
        EXPECT_EQ(renamed, "「b.jpg」がコピー先フォルダに既に存在するため、ファイル名を「" + destination +
                               "/b_0.jpg」に変更します");
        // The file that was there first keeps its content.
        EXPECT_EQ(testsupport::ReadFile(destination + "/b.jpg"), "old");
        EXPECT_NE(access(sender.folder.c_str(), F_OK), 0);  // emptied and removed
        char remembered[260];
        // The chosen folder is written to the user's settings, which lie under the temporary home
        // here.
        LSettingsGetString(kSettingsCurrentUser, "Settings", "PasteboardPromisedFilesDestinationFolder", "", remembered);
        EXPECT_EQ(std::string(remembered), destination);
    });
}

TEST(PromisedFiles, CancelDeletesTheFolderAndTheDragIsThenRefused) {
    testsupport::ScopedUserHome home;
    WithOwner([](LViewHandle owner) {
        FakeSender sender;
        LStringList out;
        // Only one answer is set up, for the first call; the later ones must return without a box.
        AnswerBox("送り側アプリケーションのコピー先フォルダ", 2);
        EXPECT_EQ(HandlePromisedFileDrop(&sender, owner, true, out), 1);
        EXPECT_NE(access(sender.folder.c_str(), F_OK), 0);
        EXPECT_EQ(HandlePromisedFileDrop(&sender, owner, true, out), 2);  // no question this time
        EXPECT_EQ(out.GetCount(), 0u);

        FakeSender none;
        // No promised items, no source at all and a GTK source without a drag context are all
        // refused with 2, like the cancelled drag.
        none.promised = 0;
        EXPECT_EQ(HandlePromisedFileDrop(&none, owner, true, out), 2);
        EXPECT_EQ(HandlePromisedFileDrop(nullptr, owner, true, out), 2);
        LCocoaDragPromiseSource gtkDrag(nullptr);
        EXPECT_EQ(HandlePromisedFileDrop(&gtkDrag, owner, true, out), 2);
    });
}

}  // namespace
