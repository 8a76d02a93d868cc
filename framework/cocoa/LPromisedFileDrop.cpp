/*
 * Serves a drop that may be asked about several times. State kept between calls holds the drag,
 * its receiving folder, a cancellation and the delivered paths, so a repeated call can answer
 * without a new folder or question. A new drag gets a folder, is told to write there and is asked
 * for its first URL. An interactive call then asks the user, waits in a progress task and fills
 * the list, while any other call stops at that one path.
 */
#include "framework/cocoa/LPromisedFileDrop.h"

#include <glib.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LMessageBox.h"

namespace {

// The drag being served, for the repeated calls of one drop.
struct DropState {
    LPromiseSource* drag = nullptr;
    std::string folder;
    bool cancelled = false;
    std::vector<std::string> received;

    // Leaves cancelled and received alone; with drag null, the next call to HandlePromisedFileDrop
    // resets them.
    void Forget() {
        drag = nullptr;
        folder.clear();
    }
};
DropState g_state;

// Since lstat does not follow links, a symbolic link counts as present even when its target is
// gone.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string MakeReceivingFolder() {
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    std::string pattern = std::string(caches.GetText()) + "/0XXXXXX";
    // mkdtemp writes the final name over the six X characters, so it needs a writable buffer
    // ending in a zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data())) return "";
    chmod(buffer.data(), 0700);
    return buffer.data();
}

enum class Choice { Copy, Cancel };

// The first question; destination gets the folder chosen instead of the receiving one.
Choice AskWhereTo(LViewHandle owner, std::string& destination) {
    // Closing the folder chooser without a choice brings the question back. Copy leaves
    // destination empty, which means the files stay in the receiving folder.
    for (;;) {
        LLongString detail;
        detail.AppendFormat(
            "送り側のアプリケーションがファイルをこのフォルダにコピーします：\r\n「%s」\r\n\r\n「コピー」をクリックして次に"
            "進みます。別のフォルダに移すことも可能です。「別のフォルダを選択」をクリックして別のフォルダを選択します。",
            g_state.folder.c_str());
        int answer = LMessageBoxThreeButtons(owner, detail.GetText(), "送り側アプリケーションのコピー先フォルダ",
                                             "コピー", "別のフォルダを選択...", "キャンセル");
        // The answer is not the button's place in the argument list: 2 is taken as cancel, and
        // anything but 1 or 2 opens the chooser.
        if (answer == 1) return Choice::Copy;
        if (answer == 2) return Choice::Cancel;
        char folder[260];
        LSettingsGetString(kSettingsCurrentUser, "Settings", "PasteboardPromisedFilesDestinationFolder",
                           g_state.folder.c_str(), folder);
        bool allowNewFolders = true;
        char chosen[260] = {};
        if (LFileDialogChooseFolder(owner, chosen, "コピー先フォルダを選択", allowNewFolders, nullptr, folder)) {
            LSettingsSetUserString("Settings", "PasteboardPromisedFilesDestinationFolder", chosen);
            destination = chosen;
            return Choice::Copy;
        }
    }
}

}  // namespace

LPromisedFilesTask::LPromisedFilesTask(LPromisedFilesJob& job)
    : LProgressTask("送り側アプリケーションからファイルを取得中"), m_job(job) {}

int LPromisedFilesTask::Run() {
    // The outcome travels through m_result and GetResult; the value Run returns is 1 whatever
    // happened.
    m_result = LPromisedFilesWait(*this, m_job);
    return 1;
}

int HandlePromisedFileDrop(LPromiseSource* drag, LViewHandle ownerView, bool interactive, LStringList& out) {
    if (!g_state.drag) {
        g_state.folder.clear();
        g_state.received.clear();
        g_state.cancelled = false;
    }
    out.Clear();
    if (!drag) {
        g_state.folder.clear();
        return 2;
    }
    int expected = drag->CountPromisedItems();
    if (expected <= 0) {
        g_state.Forget();
        return 2;
    }
    // A different address means a new drag and starts over with a fresh folder; the same address
    // keeps the folder and goes on.
    if (drag != g_state.drag) {
        g_state.folder = MakeReceivingFolder();
        if (g_state.folder.empty() || !drag->SetPasteLocation(g_state.folder.c_str())) {
            // rmdir removes only an empty folder, which is enough here because the sender has not
            // been told to write yet.
            if (!g_state.folder.empty()) rmdir(g_state.folder.c_str());
            g_state.Forget();
            return 2;
        }
        g_state.drag = drag;
        g_state.received.clear();
        g_state.cancelled = false;
    } else if (g_state.cancelled) {
        // After a cancel the same drag gets 2 instead of 1, and the user is not asked again.
        return 2;
    }
    LLongString url;
    if (!drag->RequestPromisedFileURL(url)) {
        g_state.Forget();
        return 2;
    }
    if (!interactive) {
        char* path = g_filename_from_uri(url.GetText(), nullptr, nullptr);
        // The limit counts bytes and leaves room for the terminating zero: a path of 259 bytes
        // passes, one of 260 gives 2.
        bool fits = path && strlen(path) < 260;
        if (fits) out.Add(path);
        g_free(path);
        return fits ? 0 : 2;
    }
    // A repeat of a finished drop gets the same paths again while all of them still exist; if one
    // is gone, the question is asked anew.
    if (!g_state.received.empty()) {
        bool allThere = true;
        for (const std::string& path : g_state.received) allThere = allThere && Exists(path);
        if (allThere) {
            for (const std::string& path : g_state.received) out.Add(path.c_str());
            return 0;
        }
        out.Clear();
    }
    std::string destination;
    if (AskWhereTo(ownerView, destination) == Choice::Cancel) {
        // Takes away whatever the sender has already written along with the folder.
        LDirDeleteTree(g_state.folder.c_str());
        g_state.cancelled = true;
        return 1;
    }
    LPromisedFilesJob job;
    job.Init(g_state.folder.c_str(), static_cast<uint64_t>(expected), destination.c_str());
    LPromisedFilesTask task(job);
    task.Execute(ownerView);
    int result = task.GetResult();
    if (result == 1) {
        // A cancel during the wait is remembered like one at the question, so later calls for this
        // drag return 2.
        g_state.cancelled = true;
    } else if (result == 0) {
        for (const LPromisedFile& file : job.files) {
            if (file.path.size() >= 260) continue;
            out.Add(file.path.c_str());
            g_state.received.push_back(file.path);
        }
        if (LMessageBoxYesNo(ownerView, "ファイルのコピーが完了しました。コピー先フォルダを表示しますか？",
                             "送り側アプリケーションからのコピーを完了しました", "フォルダを表示", "キャンセル"))
            LFinderRevealFolder(destination.empty() ? g_state.folder.c_str() : destination.c_str());
    }
    return result;
}
