/*
 * Brings older data in through a fixed order of steps: stored flags, a search for record files,
 * the question, the copy, then two renames and the message. The copy goes to a folder of its own
 * beside the current data, which stays in place until the renames, so a copy that stops early has
 * replaced nothing. The hooks stand in for the user's answers, the copying, the moves and the
 * clock, and have to be set before the import runs, since without a question hook the answer
 * counts as no.
 */
#include "app/install/PriorVersionImport.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "framework/core/LDirTree.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"

namespace {

PriorVersionImportHooks g_hooks;

constexpr char kSuccessKey[] = "StartPriorVersionDataImportSuccess";
constexpr char kSkipKey[] = "StartPriorVersionDataImportSkip";
constexpr char kFailureHeading[] = "インポートに失敗しました";
constexpr char kRenameSharedFailed[] = "共有フォルダ名の変更に失敗しました。";
constexpr char kRenameImportFailed[] = "インポートフォルダ名の変更に失敗しました。";

// Uses lstat, so a dangling link also counts as a name already taken.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A missing or empty value and "0" read as not set; any other text counts as set.
bool FlagSet(const char* key) {
    char value[260];
    LUserSettingsGetString("Settings", key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

// The kernel checks the target and renames in one step, so a folder that appears just before the
// move gives EEXIST instead of being replaced.
int MoveNoReplace(const char* from, const char* to) {
    if (g_hooks.move) return g_hooks.move(from, to);
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

void Tell(const char* heading, const char* text, bool failure) {
    if (g_hooks.tell) g_hooks.tell(heading, text, failure);
}

bool HasData(const std::string& path, int depth) {
    // Deeper than any data folder goes: a loop of folders ends here.
    if (depth > 32) return false;
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    bool found = false;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' || strncmp(name, "__MACOSX", 8) == 0) continue;
        std::string child = path + "/" + name;
        struct stat st;
        // lstat does not follow links, so a linked folder is not entered and a linked file is not
        // counted.
        if (lstat(child.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (strcmp(name, "Misc") == 0 || strcmp(name, "SalesPerson") == 0 || strcmp(name, "Templates") == 0)
                continue;
            found = HasData(child, depth + 1);
        } else {
            size_t length = strlen(name);
            // The length test keeps the pointer inside the name: "a.DAT" has 5 characters and is
            // compared from index 1.
            found = S_ISREG(st.st_mode) && length >= 4 && strcasecmp(name + length - 4, ".dat") == 0;
        }
        if (found) break;
    }
    closedir(dir);
    return found;
}

// "Shared-<date>-<time>" beside the Shared folder, for the data an import replaced.
std::string KeptFolderName(const std::string& parent) {
    time_t now = g_hooks.now ? g_hooks.now() : time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char stamp[64];
    strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    std::string name = std::string("Shared-") + stamp;
    // A second import within the same second finds the name taken and gets "-2", then "-3" and so
    // on.
    for (int n = 2; Exists(parent + "/" + name); n++) name = std::string("Shared-") + stamp + "-" + std::to_string(n);
    return name;
}

}  // namespace

void PriorVersionImportSetHooks(const PriorVersionImportHooks& hooks) { g_hooks = hooks; }
const PriorVersionImportHooks& PriorVersionImportGetHooks() { return g_hooks; }

void PriorVersionOldSharedFolder(char* out260) {
    LStringShortTemplate<char> root;
    LDataRootPath(root);  // ".../Orvanta": the old generation lived under the maker's folder
    // The last path part is replaced: "/home/u/data/Orvanta" gives
    // "/home/u/data/Solquen/Orvanta/Shared".
    std::string parent = root.GetText();
    size_t slash = parent.rfind('/');
    parent = slash == std::string::npos ? parent : parent.substr(0, slash);
    snprintf(out260, 260, "%s/Solquen/Orvanta/Shared", parent.c_str());
}

bool FolderHasDataFiles(const char* path) { return path && HasData(path, 0); }

PriorVersionImportResult ImportPriorVersionData() {
    if (FlagSet(kSuccessKey) || FlagSet(kSkipKey)) return PriorVersionImportResult::NotAsked;
    char old[260];
    PriorVersionOldSharedFolder(old);
    if (!FolderHasDataFiles(old)) return PriorVersionImportResult::NotAsked;
    LStringShortTemplate<char> sharedPath;
    LSharedFolderPath(sharedPath);
    std::string shared = sharedPath.GetText();
    const char* text = FolderHasDataFiles(shared.c_str())
                           ? "旧バージョンで保存されたデータが検出されました。インポートしますか?\n\nこれにより、現在のバージョンの既存"
                             "のデータがすべて消去されます。"
                           : "旧バージョンで保存されたデータが検出されました。インポートしますか?";
    bool dontAskAgain = false;
    bool import = g_hooks.ask && g_hooks.ask("既存のデータをインポート", text, &dontAskAgain);
    // Stored for either answer and before any copying, so the choice is kept however the import
    // ends.
    LSettingsSetUserString("Settings", kSkipKey, dontAskAgain ? "1" : "0");
    if (!import) return PriorVersionImportResult::Declined;

    std::string parent = shared.substr(0, shared.rfind('/'));
    // One number serves both names, so it must be free for both: with Import_0 and Remove_1
    // present, n becomes 2.
    int n = 0;
    while (Exists(parent + "/Import_" + std::to_string(n)) || Exists(parent + "/Remove_" + std::to_string(n))) n++;
    std::string importing = parent + "/Import_" + std::to_string(n);
    std::string removed = parent + "/Remove_" + std::to_string(n);
    LDirCreateWithParents(parent.c_str());
    // mkdir fails on an existing name, so the copy starts in a new, empty folder.
    if (mkdir(importing.c_str(), 0700) != 0) {
        Tell(kFailureHeading, "インポートフォルダを作成できませんでした。", true);
        return PriorVersionImportResult::Failed;
    }
    bool copied = true;
    if (g_hooks.copy) copied = g_hooks.copy(old, importing.c_str());
    else LDirCopyTree(old, importing.c_str());
    if (!copied) return PriorVersionImportResult::Cancelled;

    const char* failure = nullptr;
    // With no Shared folder yet there is nothing to set aside, and the swap goes straight to the
    // second rename.
    if (Exists(removed) || (Exists(shared) && MoveNoReplace(shared.c_str(), removed.c_str()) != 0)) {
        failure = kRenameSharedFailed;
    } else if (!Exists(shared) && MoveNoReplace(importing.c_str(), shared.c_str()) == 0) {
        // The replaced data stays, under a dated name the message gives.
        std::string kept = KeptFolderName(parent);
        // The import already stands here, so a failure only leaves the earlier data under its
        // Remove_ name and drops the folder from the message.
        bool keptOk = !Exists(removed) || MoveNoReplace(removed.c_str(), (parent + "/" + kept).c_str()) == 0;
        LSettingsSetUserString("Settings", kSuccessKey, "1");
        std::string message = "データは正常にインポートされました。";
        // keptOk is also true when nothing was replaced, so the folder itself is checked before it
        // is named.
        if (keptOk && Exists(parent + "/" + kept))
            message += "\n\n以前のデータは「" + kept + "」フォルダに保存されています。";
        Tell("完了", message.c_str(), false);
        return PriorVersionImportResult::Imported;
    } else {
        // Puts the data set aside back in its place; if none was moved, this rename fails and
        // changes nothing.
        if (!Exists(shared)) MoveNoReplace(removed.c_str(), shared.c_str());
        failure = kRenameImportFailed;
    }
    Tell(kFailureHeading, failure, true);
    // Only the copy is deleted; the old generation's folder was never moved, so a later run can
    // offer it again unless the skip flag is set.
    LDirDeleteTree(importing.c_str());
    return PriorVersionImportResult::Failed;
}
