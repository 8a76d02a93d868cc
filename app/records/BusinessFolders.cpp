#include "app/records/BusinessFolders.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/LLog.h"
#include "framework/core/LStandardFolders.h"

const char* const kBusinessFoldersWebRefused =
    "他のユーザーが変更できるフォルダがあるため、Webサーバーを開始しません。";

namespace {

// What a question box can show: the rest is counted.
constexpr size_t kFoundNamesShown = 8;
constexpr size_t kFoldersShown = 6;

bool IsDot(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

// The folder's listing, never through a link at its name; null when it cannot be had.
DIR* OpenFolderListing(const char* path) {
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir && fd >= 0) close(fd);
    return dir;
}

// What lies in a folder that is not the user's alone, as far as the folder lets it be
// listed: names relative to the folder, each with why.
void ListFound(const char* path, std::vector<std::string>& found) {
    DIR* dir = OpenFolderListing(path);
    if (!dir) {
        found.push_back("（中を見ることができません）");
        return;
    }
    uid_t user = geteuid();
    while (struct dirent* entry = readdir(dir)) {
        if (IsDot(entry->d_name) || LKeptFolderIsSetAsideName(entry->d_name)) continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        char why[64] = "";
        if (S_ISLNK(st.st_mode))
            snprintf(why, sizeof why, "シンボリックリンク");
        else if (st.st_uid != user)
            snprintf(why, sizeof why, "uid %u の所有", unsigned(st.st_uid));
        else if (S_ISREG(st.st_mode) && st.st_nlink > 1)
            snprintf(why, sizeof why, "別の名前もあるファイル");
        if (why[0]) found.push_back(std::string(entry->d_name) + "（" + why + "）");
    }
    closedir(dir);
}

void Check(const std::string& path, std::vector<LBusinessFolderFinding>& out) {
    LBusinessFolderFinding finding;
    finding.path = path;
    finding.fault = LKeptFolderCheck(path.c_str(), &finding.info);
    if (finding.fault == LKeptFolderFault::Missing) return;
    bool folder = finding.fault != LKeptFolderFault::Link && finding.fault != LKeptFolderFault::NotFolder &&
                  finding.fault != LKeptFolderFault::Unreadable;
    if (finding.fault != LKeptFolderFault::None) {
        if (folder) ListFound(path.c_str(), finding.found);
        out.push_back(finding);
    }
}

// The folders below path, each checked, the sound and the user's own walked further;
// links are checked as the folders they stand for and never followed.
void Walk(const std::string& path, bool sharedLevel, std::vector<LBusinessFolderFinding>& out) {
    DIR* dir = OpenFolderListing(path.c_str());
    if (!dir) return;
    std::vector<std::string> children;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (IsDot(name) || LKeptFolderIsSetAsideName(name)) continue;
        // The program's own folders are made anew by their users when they fail.
        if (sharedLevel && (strcmp(name, kSharedSessionFolderName) == 0 || strcmp(name, kSharedLogsFolderName) == 0))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_LNK) {
            // A link that stands where a folder would (it leads to one) is a folder's fault.
            struct stat target;
            if (fstatat(dirfd(dir), name, &target, 0) != 0 || !S_ISDIR(target.st_mode)) continue;
        } else if (type != DT_DIR) {
            continue;
        }
        children.push_back(path + "/" + name);
    }
    closedir(dir);
    for (const std::string& child : children) {
        size_t before = out.size();
        Check(child, out);
        bool failed = out.size() != before;
        // Inside a folder of another user nothing is the user's; a link is not followed.
        if (!failed || out.back().fault == LKeptFolderFault::OpenToOthers) Walk(child, false, out);
    }
}

// Moves path aside to a name nothing reads; the new name in aside.
bool SetAside(const char* path, LStringLongTemplate<char>& aside) {
    return LKeptFolderSetAsideName(path, aside) && rename(path, aside.GetText()) == 0;
}

// Moves aside every entry of the folder that is another user's or a link.
void SetAsideForeign(const std::string& folder, LStringLongTemplate<char>& done, bool& ok) {
    std::vector<std::string> foreign;
    if (DIR* dir = OpenFolderListing(folder.c_str())) {
        uid_t user = geteuid();
        while (struct dirent* entry = readdir(dir)) {
            if (IsDot(entry->d_name) || LKeptFolderIsSetAsideName(entry->d_name)) continue;
            struct stat st;
            if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISLNK(st.st_mode) || st.st_uid != user) foreign.push_back(folder + "/" + entry->d_name);
        }
        closedir(dir);
    }
    for (const std::string& path : foreign) {
        LStringLongTemplate<char> aside;
        if (SetAside(path.c_str(), aside)) {
            done.AppendFormat("%s を %s に移しました。\n", path.c_str(), aside.GetText());
        } else {
            done.AppendFormat("%s を移せませんでした。\n", path.c_str());
            ok = false;
        }
    }
}

bool MakeOnePrivate(const LBusinessFolderFinding& finding, LStringLongTemplate<char>& done) {
    const char* path = finding.path.c_str();
    struct stat st;
    LKeptFolderFault now = LKeptFolderCheck(path, &st);
    bool ok = true;
    if (now == LKeptFolderFault::OpenToOthers) {
        // Opened without following a link: the mode changed is that of the folder seen.
        int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened;
        ok = fd >= 0 && fstat(fd, &opened) == 0 && opened.st_uid == geteuid() && fchmod(fd, 0700) == 0;
        if (fd >= 0) close(fd);
        if (ok) done.AppendFormat("%s を自分だけが使えるようにしました（0700）。\n", path);
    } else if (now == LKeptFolderFault::Link || now == LKeptFolderFault::OtherOwner ||
               now == LKeptFolderFault::NotFolder) {
        LStringLongTemplate<char> aside;
        ok = SetAside(path, aside) && mkdir(path, 0700) == 0;
        if (ok) done.AppendFormat("%s を %s に移し、新しいフォルダを作りました。\n", path, aside.GetText());
    }
    if (!ok) {
        done.AppendFormat("%s を変更できませんでした（%s）。\n", path, strerror(errno));
        return false;
    }
    // What someone else put in the folder while it was open is never taken for the user's.
    if (now == LKeptFolderFault::OpenToOthers) SetAsideForeign(finding.path, done, ok);
    return ok;
}

}  // namespace

std::vector<LBusinessFolderFinding> BusinessFoldersFind() {
    std::vector<LBusinessFolderFinding> out;
    LStringShortTemplate<char> root, shared;
    LStandardFolderName(LStandardFolder::DataRoot, root);
    LStandardFolderName(LStandardFolder::Shared, shared);
    Check(root.GetText(), out);
    // Under a link or another user's data root nothing is looked at further.
    if (!out.empty() && out.back().fault != LKeptFolderFault::OpenToOthers) return out;
    size_t before = out.size();
    Check(shared.GetText(), out);
    bool failed = out.size() != before;
    if (!failed || out.back().fault == LKeptFolderFault::OpenToOthers) Walk(shared.GetText(), true, out);
    return out;
}

void BusinessFoldersDescribe(const std::vector<LBusinessFolderFinding>& findings, bool found,
                             LStringLongTemplate<char>& out) {
    out.Empty();
    size_t shown = 0;
    for (const LBusinessFolderFinding& finding : findings) {
        if (shown++ == kFoldersShown) {
            out.AppendFormat("ほかに %llu 個のフォルダ。\n", (unsigned long long)(findings.size() - kFoldersShown));
            break;
        }
        LStringLongTemplate<char> sentence;
        LKeptFolderSentence(finding.path.c_str(), finding.fault, finding.info, sentence);
        out.AppendFormat("%s。\n", sentence.GetText());
        if (!found || finding.found.empty()) continue;
        out.Append("  中にあるもの：");
        for (size_t i = 0; i < finding.found.size() && i < kFoundNamesShown; i++)
            out.AppendFormat("%s%s", i ? "、" : "", finding.found[i].c_str());
        if (finding.found.size() > kFoundNamesShown)
            out.AppendFormat(" ほか %llu 件", (unsigned long long)(finding.found.size() - kFoundNamesShown));
        out.Append("\n");
    }
}

bool BusinessFoldersMakePrivate(const std::vector<LBusinessFolderFinding>& findings, LStringLongTemplate<char>& done) {
    done.Empty();
    bool ok = true;
    for (const LBusinessFolderFinding& finding : findings) ok = MakeOnePrivate(finding, done) && ok;
    if (done.GetLength()) LLogProgram().WriteLine(done.GetText(), kLogWarning);
    return ok && BusinessFoldersFind().empty();
}

bool BusinessFoldersRefuseWeb() {
    std::vector<LBusinessFolderFinding> findings = BusinessFoldersFind();
    if (findings.empty()) return false;
    LStringLongTemplate<char> text, line;
    BusinessFoldersDescribe(findings, true, text);
    line.Format("%s\n%s", kBusinessFoldersWebRefused, text.GetText());
    LLogProgram().Write(line.GetText(), kLogError);
    return true;
}
