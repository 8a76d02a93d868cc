// The file panels on the real GTK chooser, answered by the test: the proposed name, the
// extension questions, the open panel's buffers, long paths and the folder chooser.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LSystemFolders.h"
#include "framework/gui/LMainMenu.h"
#include "framework/gui/LMainMenuModal.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Folders load asynchronously; on a busy machine that can take a while.
constexpr int kLoadMs = 20000;

GtkFileChooser* Chooser(GtkWindow* w) { return GTK_FILE_CHOOSER(w); }

std::string FileNameOf(GtkWindow* w) {
    gchar* name = gtk_file_chooser_get_filename(Chooser(w));
    std::string s = name ? name : "";
    g_free(name);
    return s;
}

// Gives an empty string when the dialog has no accept button, so a comparison fails in the test
// instead of crashing on null. The label belongs to the button and is copied into the result.
std::string AcceptLabel(GtkWindow* w) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(w), GTK_RESPONSE_ACCEPT);
    return button ? gtk_button_get_label(GTK_BUTTON(button)) : "";
}

// Saves as folder/name as a user does: the whole path typed into the name field, 保存
// pressed.
void SaveAs(GtkWindow* w, const std::string& folder, const std::string& name) {
    EXPECT_TRUE(SaveInChooserAs(w, folder + "/" + name));
}

// Opens (or chooses) path: typed into the location field, the accept button pressed.
void Choose(GtkWindow* w, const std::string& path) { EXPECT_TRUE(SaveInChooserAs(w, path)) << path; }

// Only arms the answer and returns. The panel calls block until the chooser closes, so each test
// arms first and calls the panel next; the answer then runs from inside that call and may use the
// test's locals by reference.
void WhenChooserShown(std::function<void(GtkWindow*)> answer) { AnswerWhenShown(LCocoaCurrentFileChooser, std::move(answer)); }

// Empty while the chooser has no folder to report, which callers can poll for. The string from GTK
// is the caller's to free, hence the copy.
std::string CurrentFolder(GtkWindow* w) {
    gchar* at = gtk_file_chooser_get_current_folder(Chooser(w));
    std::string s = at ? at : "";
    g_free(at);
    return s;
}

// The question GTK's chooser asks itself before it replaces a file.
GtkWindow* CurrentReplaceQuestion() {
    // Null without a chooser on screen. A message dialog counts only if its transient parent is
    // that chooser, so message boxes over other windows aren't mistaken for the question.
    GtkWindow* chooser = LCocoaCurrentFileChooser();
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !found; w = w->next)
        if (chooser && GTK_IS_MESSAGE_DIALOG(w->data) && gtk_window_get_transient_for(GTK_WINDOW(w->data)) == chooser)
            found = GTK_WINDOW(w->data);
    // Frees the list alone; the windows in it still belong to GTK.
    g_list_free(windows);
    return found;
}

// Answers the next message box with the button of response, checking its text.
// then runs before the answer: the place to expect the next window, which cannot be
// confused with one still closing.
void AnswerBox(int response, const std::string& heading, std::string* text = nullptr,
               std::function<void()> then = {}) {
    // Captures by value because AnswerBox returns before the box appears, when heading and then
    // would be gone. The text pointer is copied as a pointer, so the string it leads to has to
    // outlive the box.
    AnswerWhenShown(LCocoaCurrentMessageBox, [=](GtkWindow* box) {
        EXPECT_EQ(StringProperty(box, "text"), heading);
        if (text) *text = StringProperty(box, "secondary-text");
        if (then) then();
        EXPECT_TRUE(PressResponse(box, response));
    });
}

// Runs body while a real window is open and passes that window's handle, which is for use inside
// body only. An ASSERT that fails in body ends body alone; the owner's run continues to its normal
// end.
void WithOwner(const std::function<void(LViewHandle)>& body) {
    ReadyDialog owner;
    owner.inspect = [&](ReadyDialog* d) { body(d->GetViewHandle()); };
    RunReadyDialog(owner, 300, 200);
}

// Pairs of a shown name and a pattern, each ended by a null byte; the literal's own final null
// then ends the list. It has to stay a char array, as anything that stops at the first null would
// keep just the name.
const char kPdfFilter[] = "PDF ファイル\0*.pdf\0";

TEST(FilePanels, TheSavePanelProposesTheTitleWithTheDefaultExtension) {
    testsupport::TempDir dir;
    WithOwner([&](LViewHandle owner) {
        // Goes in as the proposed title and comes back as the full path of the chosen file.
        char name[260] = "請求書";
        char folder[260] = {};
        strcpy(folder, dir.Path().c_str());
        int group = 0;
        WhenChooserShown([&](GtkWindow* w) {
            gchar* current = gtk_file_chooser_get_current_name(Chooser(w));
            EXPECT_STREQ(current, "請求書.pdf");
            g_free(current);
            EXPECT_EQ(AcceptLabel(w), "保存");
            EXPECT_TRUE(gtk_file_chooser_get_local_only(Chooser(w)));
            EXPECT_TRUE(gtk_window_get_modal(w));
            EXPECT_NE(gtk_window_get_transient_for(w), nullptr);
            SaveAs(w, dir.Path(), "seikyu.pdf");
        });
        ASSERT_TRUE(LFileDialogRunSavePanel(owner, name, "保存", folder, kPdfFilter, "pdf", &group));
        EXPECT_EQ(std::string(name), dir.Path() + "/seikyu.pdf");
        EXPECT_EQ(std::string(folder), dir.Path());
        // Filter groups count from 1, so the only group here comes back as 1 although 0 went in.
        EXPECT_EQ(group, 1);

        // A name with a folder part starts there; an empty title becomes "無題".
        char named[260] = {};
        snprintf(named, sizeof named, "%s/", dir.Path().c_str());
        char noFolder[260] = {};
        WhenChooserShown([&](GtkWindow* w) {
            gchar* current = gtk_file_chooser_get_current_name(Chooser(w));
            EXPECT_STREQ(current, "無題.pdf");
            g_free(current);
            // The chooser takes on its folder asynchronously, so the test polls for it before it
            // presses Cancel.
            EXPECT_TRUE(PumpUntil(
                [&] {
                    gchar* at = gtk_file_chooser_get_current_folder(Chooser(w));
                    bool there = at && dir.Path() == at;
                    g_free(at);
                    return there;
                },
                kLoadMs));
            EXPECT_TRUE(PressResponse(w, GTK_RESPONSE_CANCEL));
        });
        // The extension has a leading dot here and none in the call above; the proposed name gets
        // exactly one dot either way.
        EXPECT_FALSE(LFileDialogSave(owner, named, "保存", noFolder, kPdfFilter, ".pdf"));
        EXPECT_STREQ(noFolder, "");
    });
}

TEST(FilePanels, ANameWithoutExtensionIsQuestioned) {
    testsupport::TempDir dir;
    const std::string question = "ファイルに拡張子がありません。再度選択して拡張子を追加しますか？";
    WithOwner([&](LViewHandle owner) {
        // The old name and the folder "/nowhere" serve as marks: a confirmed save replaces the
        // name, and the cancelled run below has to leave both as they were.
        char name[260] = "元の名前";
        char folder[260] = "/nowhere";
        std::string text;
        // Choose again, then continue without the extension.
        WhenChooserShown([&](GtkWindow* w) {
            // The chooser may accept later (it checks the folder first), so the answer
            // to the second chooser waits for the question in between.
            AnswerBox(1, "選択したファイルに拡張子がありません", &text, [&] {
                // Runs while the first question is still open, just before its button is pressed.
                // The second chooser's answer is thus armed before that chooser can appear, and it
                // arms the second question's answer in turn.
                WhenChooserShown([&](GtkWindow* again) {
                    AnswerWhenShown(LCocoaCurrentMessageBox, [](GtkWindow* box) {
                        GtkWidget* go = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 3);
                        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(go)), "拡張子なしのまま続ける");
                        EXPECT_TRUE(PressResponse(box, 3));
                    });
                    SaveAs(again, dir.Path(), "second");
                });
            });
            // Comes after the box's answer is armed, because accepting a name without an extension
            // is what brings up the question.
            SaveAs(w, dir.Path(), "first");
        });
        // One call spans both rounds: "first" is accepted and questioned, response 1 reopens the
        // chooser, "second" is accepted and response 3 keeps it. The call returns only then, with
        // the name from the second round and no extension added.
        ASSERT_TRUE(LFileDialogSaveFile(owner, name, "保存", folder, kPdfFilter, "pdf"));
        EXPECT_EQ(text, question);
        EXPECT_EQ(std::string(name), dir.Path() + "/second");

        // Cancel (also what Escape answers) changes nothing.
        strcpy(name, "元の名前");
        strcpy(folder, "/nowhere");
        WhenChooserShown([&](GtkWindow* w) {
            AnswerBox(2, "選択したファイルに拡張子がありません");
            SaveAs(w, dir.Path(), "third");
        });
        EXPECT_FALSE(LFileDialogSaveFile(owner, name, "保存", folder, kPdfFilter, "pdf"));
        EXPECT_STREQ(name, "元の名前");
        EXPECT_STREQ(folder, "/nowhere");

        // Another extension than the default one is questioned too.
        WhenChooserShown([&](GtkWindow* w) {
            // Response 3 keeps the name as typed. The message quotes the extension in the case the
            // user gave it, TXT, next to the default pdf.
            AnswerBox(3, "選択したファイルの拡張子が異なります", &text);
            SaveAs(w, dir.Path(), "a.TXT");
        });
        ASSERT_TRUE(LFileDialogSaveFile(owner, name, "保存", folder, kPdfFilter, "pdf"));
        EXPECT_EQ(text, "拡張子がTXTのファイルが選択されましたが、デフォルトの拡張子はpdfです。再度選択しますか？");
        EXPECT_EQ(std::string(name), dir.Path() + "/a.TXT");
    });
}

TEST(FilePanels, TheOpenPanelGivesTheFileAndItsFolderAndRefusesLongPaths) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.Sub("a.PDF"), "%PDF");
    // A single file name can't exceed 255 bytes on common Linux file systems, so the length comes
    // from two nested folders: 1 + 150 + 1 + 150 + 6 for "/f.pdf" is 308 bytes before the
    // temporary folder's own path, more than the 260 byte buffers hold.
    std::string deep = dir.Path() + "/" + std::string(150, 'd');
    mkdir(deep.c_str(), 0700);
    deep += "/" + std::string(150, 'e');
    mkdir(deep.c_str(), 0700);
    std::string longFile = deep + "/f.pdf";
    testsupport::WriteFile(longFile, "%PDF");
    ASSERT_GE(longFile.size(), 300u);
    WithOwner([&](LViewHandle owner) {
        char path[260] = {};
        char folder[260] = {};
        strcpy(folder, dir.Path().c_str());
        // Preselects the second group, PDF, since groups count from 1. The chooser's list counts
        // from 0, so the same filter is at index 1 there.
        int group = 2;
        const char filter[] = "画像\0*.png\0PDF\0*.pdf\0全て\0*.*\0";
        WhenChooserShown([&](GtkWindow* w) {
            EXPECT_EQ(AcceptLabel(w), "取り込む");
            GSList* filters = gtk_file_chooser_list_filters(Chooser(w));
            EXPECT_EQ(g_slist_length(filters), 3u);
            EXPECT_EQ(gtk_file_chooser_get_filter(Chooser(w)), g_slist_nth_data(filters, 1));
            g_slist_free(filters);
            Choose(w, dir.Sub("a.PDF"));
        });
        ASSERT_TRUE(ShowFileDialog(owner, path, "開く", folder, filter, "取り込む", &group));
        EXPECT_EQ(std::string(path), dir.Sub("a.PDF"));
        EXPECT_EQ(std::string(folder), dir.Path());  // no final slash
        EXPECT_EQ(group, 2);

        // Keeps the first result, so that the refused long path can be shown to have left the
        // buffer alone, with no shortened path in it.
        char before[260];
        strcpy(before, path);
        WhenChooserShown([&](GtkWindow* w) {
            AnswerBox(1, "パスが長すぎます");
            Choose(w, longFile);
        });
        EXPECT_FALSE(ShowFileDialog(owner, path, "開く", folder, filter, nullptr, &group));
        EXPECT_STREQ(path, before);
        EXPECT_EQ(std::string(folder), dir.Path());

        // The same buffer for path and folder keeps the whole path.
        char both[260] = {};
        WhenChooserShown([&](GtkWindow* w) { Choose(w, dir.Sub("a.PDF")); });
        // With one buffer in both roles, a folder written after the path would cut off the file
        // name; the path has to win. The filter, the button label and the group may all be null.
        ASSERT_TRUE(ShowFileDialog(owner, both, "開く", both, nullptr, nullptr, nullptr));
        EXPECT_EQ(std::string(both), dir.Sub("a.PDF"));
    });
}

TEST(FilePanels, TheFolderChooserSaysChooseAndGivesTheFolder) {
    testsupport::TempDir dir;
    mkdir(dir.Sub("hozon").c_str(), 0700);
    WithOwner([&](LViewHandle owner) {
        char path[260] = "unchanged";
        // The main menu is greyed for exactly the run.
        GtkWidget* bar = LCocoaMenuImpl::CreateMenuBar("MainMenu");
        GtkWidget* title = LCocoaMenuImpl::AddSubmenu(bar, "ファイル", LCocoaMenuImpl::CreateMenu("ファイル", nullptr));
        // Registers the bar as the main menu, so that the chooser's run has a menu to grey. The
        // checks inside the answer see it disabled at level 1, and those after the call see level
        // 0 and an enabled title.
        LMainMenuSet(reinterpret_cast<LMenuRef>(bar));
        WhenChooserShown([&](GtkWindow* w) {
            EXPECT_EQ(LMainMenuModalLevel(), 1u);
            EXPECT_FALSE(gtk_widget_get_sensitive(title));
            EXPECT_EQ(AcceptLabel(w), "選択");
            EXPECT_EQ(gtk_file_chooser_get_action(Chooser(w)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
            EXPECT_TRUE(gtk_file_chooser_get_create_folders(Chooser(w)));
            EXPECT_TRUE(PressResponse(w, GTK_RESPONSE_CANCEL));
        });
        EXPECT_FALSE(ShowChooseFolderDialog(owner, "コピー先フォルダを選択", dir.Path().c_str(), path));
        EXPECT_STREQ(path, "unchanged");
        EXPECT_EQ(LMainMenuModalLevel(), 0u);
        EXPECT_TRUE(gtk_widget_get_sensitive(title));
        // Unregisters the bar before the second run, which checks only the folder that is
        // returned.
        LMainMenuSet(nullptr);
        WhenChooserShown([&](GtkWindow* w) { Choose(w, dir.Sub("hozon")); });
        ASSERT_TRUE(ShowChooseFolderDialog(owner, "コピー先フォルダを選択", dir.Path().c_str(), path));
        EXPECT_EQ(std::string(path), dir.Sub("hozon"));
    });
}

// Over a modal window the chooser takes what the user types and presses, and so does
// the question GTK asks over the chooser before it replaces a file.
TEST(FilePanels, OverAModalWindowTheSaveChooserTakesTypedNamesAndClicks) {
    testsupport::TempDir dir;
    WithOwner([&](LViewHandle owner) {
        char name[260] = "請求書";
        char folder[260] = {};
        bool saved = false;
        // The typing happens inside the panel call, so its success is reported through saved and
        // checked afterwards. The capital N in the name shows that shifted keys arrive as typed.
        SaveAsWhenChooserShown(dir.Sub("typed-Name.pdf"), &saved);
        ASSERT_TRUE(LFileDialogRunSavePanel(owner, name, "保存", folder, kPdfFilter, "pdf", nullptr));
        EXPECT_TRUE(saved);
        EXPECT_EQ(std::string(name), dir.Sub("typed-Name.pdf"));
        EXPECT_EQ(std::string(folder), dir.Path());

        // The file has to exist beforehand, or GTK has nothing to replace and asks no question.
        testsupport::WriteFile(dir.Sub("old.pdf"), "%PDF");
        bool replaced = false;
        WhenChooserShown([&](GtkWindow* w) {
            AnswerWhenShown(CurrentReplaceQuestion, [&](GtkWindow* question) {
                GtkWidget* replace = gtk_dialog_get_widget_for_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
                // Records that the question really appeared and took the press; the returned path
                // alone would look the same without it.
                replaced = PressWidget(replace);
            });
            EXPECT_TRUE(SaveInChooserAs(w, dir.Sub("old.pdf")));
        });
        // Here name still holds the full path from the first save, so this run starts from a path
        // and not from a bare title.
        ASSERT_TRUE(LFileDialogRunSavePanel(owner, name, "保存", folder, kPdfFilter, "pdf", nullptr));
        EXPECT_TRUE(replaced);
        EXPECT_EQ(std::string(name), dir.Sub("old.pdf"));
    });
}

// Escape and the close box cancel each panel: nothing chosen, the buffers as they were,
// and the next panel opens as usual.
TEST(FilePanels, EscapeAndTheCloseBoxCancelEveryPanel) {
    testsupport::TempDir dir;
    WithOwner([&](LViewHandle owner) {
        for (bool closeBox : {false, true}) {
            // Arms one dismissal, so it is called anew before each panel. closeBox is copied into
            // the answer because that runs later, from inside the panel call.
            auto dismiss = [closeBox] {
                WhenChooserShown([closeBox](GtkWindow* w) {
                    EXPECT_TRUE(DialogAnswers(w, [&] { return closeBox ? PressCloseBox(w) : SendKeyTo(w, GDK_KEY_Escape); }));
                });
            };
            char name[260] = "請求書";
            char folder[260] = "/nowhere";
            dismiss();
            EXPECT_FALSE(LFileDialogRunSavePanel(owner, name, "保存", folder, kPdfFilter, "pdf", nullptr));
            EXPECT_STREQ(name, "請求書");
            EXPECT_STREQ(folder, "/nowhere");
            char path[260] = "unchanged";
            dismiss();
            EXPECT_FALSE(ShowFileDialog(owner, path, "開く", folder, kPdfFilter, nullptr, nullptr));
            EXPECT_STREQ(path, "unchanged");
            bool allowNew = true;
            dismiss();
            EXPECT_FALSE(LFileDialogChooseFolder(owner, folder, "フォルダ", allowNew, nullptr, dir.Path().c_str()));
            EXPECT_STREQ(folder, "/nowhere");
            // No chooser may be left over, or the next round's answer could go to a window that is
            // already done.
            EXPECT_EQ(LCocoaCurrentFileChooser(), nullptr);
        }
    });
}

// GTK sizes its chooser for a large screen; on a small one (a ctest entry runs this on
// 800x600) every panel still lies wholly on the screen, where its Cancel takes a click.
TEST(FilePanels, EveryPanelFitsTheScreenAndItsCancelTakesAClick) {
    testsupport::TempDir dir;
    WithOwner([&](LViewHandle owner) {
        // Gathers each panel that sticks out, with its size and position, and is compared once at
        // the end, so a failure lists all of them together.
        std::vector<std::string> outside;
        auto cancelOnScreen = [&](const char* kind) {
            // The answer runs after cancelOnScreen has returned, so kind is copied; outside lives
            // until the whole body ends and can be held by reference.
            WhenChooserShown([&outside, kind](GtkWindow* w) {
                GdkRectangle area, frame;
                gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_display_get_default(),
                                                                           gtk_widget_get_window(GTK_WIDGET(w))),
                                         &area);
                // The frame includes the window manager's title bar and borders, which have to fit
                // as well. With a work area of 800 x 600 at 0,0, a frame 700 wide at x 150 ends at
                // 850 and is recorded.
                gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(w)), &frame);
                if (frame.x < area.x || frame.y < area.y || frame.x + frame.width > area.x + area.width ||
                    frame.y + frame.height > area.y + area.height)
                    outside.push_back(std::string(kind) + " " + std::to_string(frame.width) + "x" +
                                      std::to_string(frame.height) + " at " + std::to_string(frame.x) + "," +
                                      std::to_string(frame.y));
                EXPECT_TRUE(PressResponse(w, GTK_RESPONSE_CANCEL)) << kind;
            });
        };
        char name[260] = "請求書";
        char folder[260] = "";
        strcpy(folder, dir.Path().c_str());
        cancelOnScreen("save");
        EXPECT_FALSE(LFileDialogRunSavePanel(owner, name, "保存", folder, kPdfFilter, "pdf", nullptr));
        char path[260] = "";
        cancelOnScreen("open");
        EXPECT_FALSE(ShowFileDialog(owner, path, "開く", folder, kPdfFilter, nullptr, nullptr));
        bool allowNew = true;
        cancelOnScreen("folder");
        EXPECT_FALSE(LFileDialogChooseFolder(owner, folder, "フォルダ", allowNew, nullptr, dir.Path().c_str()));
        EXPECT_EQ(outside, std::vector<std::string>{});
    });
}

// Without a folder of the caller's, the save panel starts in the documents folder, then
// where the user last chose.
TEST(FilePanels, TheSavePanelStartsInTheDocumentsFolderThenTheLastFolderChosen) {
    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
    LStringShortTemplate<char> documents;
    LFileGetDocumentsFolder(documents);
    WithOwner([&](LViewHandle owner) {
        std::vector<std::string> startedIn;
        auto record = [&](GtkWindow* w) {
            // An empty folder means that the chooser hasn't settled yet, so the start folder is
            // recorded only once there is one.
            EXPECT_TRUE(PumpUntil([&] { return !CurrentFolder(w).empty(); }, kLoadMs));
            startedIn.push_back(CurrentFolder(w));
        };
        char name[260] = "a";
        char folder[260] = {};
        WhenChooserShown([&](GtkWindow* w) {
            record(w);
            SaveAs(w, dir.Path(), "a.pdf");
        });
        ASSERT_TRUE(LFileDialogRunSavePanel(owner, name, "保存", folder, kPdfFilter, "pdf", nullptr));
        char again[260] = "b";
        // A fresh empty buffer, because the first save wrote its folder into the other one and
        // would hand the panel a starting folder.
        char none[260] = {};
        WhenChooserShown([&](GtkWindow* w) {
            record(w);
            EXPECT_TRUE(PressResponse(w, GTK_RESPONSE_CANCEL));
        });
        EXPECT_FALSE(LFileDialogRunSavePanel(owner, again, "保存", none, kPdfFilter, "pdf", nullptr));
        // The first panel starts in the documents folder and the second in the folder saved to in
        // between. The second panel is cancelled, which doesn't matter because its folder is
        // recorded before that.
        EXPECT_EQ(startedIn, (std::vector<std::string>{documents.GetText(), dir.Path()}));
    });
}

}  // namespace
