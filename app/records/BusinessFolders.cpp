#include "app/records/BusinessFolders.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "framework/core/LLog.h"
#include "framework/core/LPath.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordSecondNames.h"

const char* const kBusinessFoldersWebRefused =
    "他のユーザーが変更できるフォルダがあるため、Webサーバーを開始しません。";

namespace {

// What a question box can show: the rest is counted.
constexpr size_t kFoundNamesShown = 8;
constexpr size_t kFoldersShown = 6;
// The table every business has: its folder with records marks a business's folder.
constexpr const char* kMarkTable = "Misc";

// Set while making private left something in a folder that is itself sound (a file
// that could not be set aside): such entries are looked for until none is left, so the
// offer comes again. Looking at every entry costs a look at every record file, which a
// start spends only then.
constexpr const char* kUnfinishedSection = "Folders";
constexpr const char* kUnfinishedKey = "EntriesLeft";

bool EntriesWereLeft() {
    char text[260] = "";
    LUserSettingsGetString(kUnfinishedSection, kUnfinishedKey, "", text);
    return strcmp(text, "1") == 0;
}

bool IsDot(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

// A folder opened without following a link at its name (relative to parentFd); -1 when
// it cannot be had.
int OpenFolderAt(int parentFd, const char* name) {
    return openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder's listing, never through a link at its name; null when it cannot be had.
DIR* OpenFolderListing(int parentFd, const char* name) {
    int fd = OpenFolderAt(parentFd, name);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir && fd >= 0) close(fd);
    return dir;
}
DIR* OpenFolderListing(const char* path) { return OpenFolderListing(AT_FDCWD, path); }

// Why an entry of a kept folder is not the user's alone (written to why); false when it
// is. A second name of a file may be a record of the user's kept elsewhere, taken here
// for a picture or a page, or another user's way into it.
bool ForeignWhy(const struct stat& st, char (&why)[64]) {
    if (S_ISLNK(st.st_mode)) snprintf(why, sizeof why, "シンボリックリンク");
    else if (st.st_uid != geteuid()) snprintf(why, sizeof why, "uid %u の所有", unsigned(st.st_uid));
    else if (S_ISREG(st.st_mode) && st.st_nlink > 1) snprintf(why, sizeof why, "別の名前もあるファイル");
    else return false;
    return true;
}

// The entries of a folder that are not the user's alone, as far as the folder lets it be
// listed: each with its name, and (with why) the reason after it.
void ListForeign(const char* path, std::vector<std::string>& out, bool withWhy) {
    DIR* dir = OpenFolderListing(path);
    if (!dir) {
        if (withWhy) out.push_back("（中を見ることができません）");
        return;
    }
    while (struct dirent* entry = readdir(dir)) {
        if (IsDot(entry->d_name) || LKeptFolderIsSetAsideName(entry->d_name)) continue;
        struct stat st;
        char why[64];
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !ForeignWhy(st, why)) continue;
        out.push_back(withWhy ? std::string(entry->d_name) + "（" + why + "）" : std::string(entry->d_name));
    }
    closedir(dir);
}

// --- folders of records moved away from their names

// What a folder of the user's must hold to be taken for one moved away.
enum class Holds {
    Records,   // a table: a record file
    Business,  // a business: its settings table with records
    DataRoot,  // the program's data: a Shared folder that holds a business
};

bool HoldsAt(int parentFd, const char* name, Holds holds) {
    int fd = OpenFolderAt(parentFd, name);
    if (fd < 0) return false;
    bool held = false;
    if (holds == Holds::Business) {
        held = HoldsAt(fd, kMarkTable, Holds::Records);
    } else if (holds == Holds::DataRoot) {
        held = HoldsAt(fd, "Shared", Holds::Business);
    } else if (DIR* dir = fdopendir(fd)) {
        fd = -1;
        size_t suffix = strlen(kRecordFileExtension);
        while (struct dirent* entry = readdir(dir)) {
            size_t length = strlen(entry->d_name);
            struct stat st;
            if (length > suffix && strcmp(entry->d_name + length - suffix, kRecordFileExtension) == 0 &&
                fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
                held = true;
                break;
            }
        }
        closedir(dir);
    }
    if (fd >= 0) close(fd);
    return held;
}

// A folder of the user's own (not a link) at name in the folder listed by dir.
bool IsOwnFolder(DIR* dir, const char* name) {
    struct stat st;
    return fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// The name a renamed folder had, read from the new one: its leading word when a
// separator follows ("Accounts.mine", "Shop2 (copy)" -> "Accounts", "Shop2"); empty
// when the name does not start so.
std::string NameBeforeRename(const char* name) {
    size_t word = 0;
    while (name[word] && (isalnum(static_cast<unsigned char>(name[word])) || name[word] == '_')) word++;
    if (word == 0 || !name[word] || isalnum(static_cast<unsigned char>(name[word]))) return "";
    return std::string(name, word);
}

// The user's own folders in parent that hold what holds asks, each under the name it
// may have had: its leading word (byName), or expected for any name.
std::map<std::string, std::vector<std::string>> OwnFoldersBeside(const std::string& parent, Holds holds, bool byName,
                                                                  const char* expected, const char* except) {
    std::map<std::string, std::vector<std::string>> beside;
    DIR* dir = OpenFolderListing(parent.c_str());
    if (!dir) return beside;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (IsDot(name) || LKeptFolderIsSetAsideName(name) || (except && strcmp(name, except) == 0)) continue;
        std::string was = byName ? NameBeforeRename(name) : std::string(expected);
        if (was.empty() || was == name) continue;
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
        if (IsOwnFolder(dir, name) && HoldsAt(dirfd(dir), name, holds)) beside[was].push_back(parent + "/" + name);
    }
    closedir(dir);
    for (auto& entry : beside) std::sort(entry.second.begin(), entry.second.end());
    return beside;
}

bool IsReplaced(LKeptFolderFault fault) {
    return fault == LKeptFolderFault::Link || fault == LKeptFolderFault::OtherOwner ||
           fault == LKeptFolderFault::NotFolder;
}

// --- the walk

// Checks path; a failing folder is added to out with what lies in it (all its foreign
// entries with entries, only for a failing one otherwise). ownBeside and business
// describe a folder of records that is expected at path: missing, it is a finding only
// while one of the user's may be it.
void Check(const std::string& path, LBusinessFoldersLook look, std::vector<LBusinessFolderFinding>& out,
           std::vector<std::string> ownBeside = {}, bool business = false) {
    LBusinessFolderFinding finding;
    finding.path = path;
    finding.fault = LKeptFolderCheck(path.c_str(), &finding.info);
    finding.business = business;
    if (finding.fault == LKeptFolderFault::Missing || IsReplaced(finding.fault)) finding.ownBeside = std::move(ownBeside);
    if (finding.fault == LKeptFolderFault::Missing && finding.ownBeside.empty()) return;
    bool folder = finding.fault == LKeptFolderFault::None || finding.fault == LKeptFolderFault::OtherOwner ||
                  finding.fault == LKeptFolderFault::OpenToOthers;
    if (folder && (finding.fault != LKeptFolderFault::None || look == LBusinessFoldersLook::Entries))
        ListForeign(path.c_str(), finding.found, true);
    if (finding.fault != LKeptFolderFault::None || !finding.found.empty()) out.push_back(finding);
}

bool WalkFurther(const std::vector<LBusinessFolderFinding>& out, size_t before) {
    // Inside a folder of another user nothing is the user's; a link is not followed.
    return out.size() == before || out.back().fault == LKeptFolderFault::OpenToOthers ||
           out.back().fault == LKeptFolderFault::None;
}

enum class FolderKind { Shared, Businesses, Business, Other };

// The folders below path, each checked, the sound and the user's own walked further;
// links are checked as the folders they stand for and never followed. In a business's
// folder (and among the businesses) a table (a business) that another user moved away
// is looked for among the user's own folders beside it.
void Walk(const std::string& path, FolderKind kind, LBusinessFoldersLook look, std::vector<LBusinessFolderFinding>& out) {
    DIR* dir = OpenFolderListing(path.c_str());
    if (!dir) return;
    std::vector<std::string> children;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (IsDot(name) || LKeptFolderIsSetAsideName(name)) continue;
        // The program's own folders are made anew by their users when they fail.
        if (kind == FolderKind::Shared &&
            (strcmp(name, kSharedSessionFolderName) == 0 || strcmp(name, kSharedLogsFolderName) == 0))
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
        children.push_back(name);
    }
    closedir(dir);
    bool holdsTables = kind == FolderKind::Shared || kind == FolderKind::Business;
    std::map<std::string, std::vector<std::string>> moved;
    if (holdsTables || kind == FolderKind::Businesses)
        moved = OwnFoldersBeside(path, holdsTables ? Holds::Records : Holds::Business, true, nullptr, nullptr);
    for (const std::string& name : children) {
        std::string child = path + "/" + name;
        auto was = moved.find(name);
        size_t before = out.size();
        Check(child, look, out, was != moved.end() ? was->second : std::vector<std::string>{},
              kind == FolderKind::Businesses);
        if (was != moved.end()) moved.erase(was);
        FolderKind inner = kind == FolderKind::Businesses                                        ? FolderKind::Business
                           : kind == FolderKind::Shared && name == kSharedBusinessesFolderName ? FolderKind::Businesses
                                                                                               : FolderKind::Other;
        if (WalkFurther(out, before)) Walk(child, inner, look, out);
    }
    // A folder moved away whose name nothing (or a file) holds now.
    for (auto& entry : moved) Check(path + "/" + entry.first, look, out, entry.second, kind == FolderKind::Businesses);
}

// --- making private

// Moves path aside to a name nothing reads; the new name in aside.
bool SetAside(const char* path, LStringLongTemplate<char>& aside) {
    return LKeptFolderSetAsideName(path, aside) && rename(path, aside.GetText()) == 0;
}

// The bytes of the user's regular file at path into a new file at to (0600, never over
// anything standing there); false, with nothing left at to, when they cannot be.
bool CopyFileBytes(const char* path, const char* to) {
    int in = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    bool ok = in >= 0 && fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
    int out = ok ? open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
    ok = out >= 0;
    char buffer[65536];
    for (ssize_t n; ok && (n = read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0 && write(out, buffer, size_t(n)) == n;
    }
    ok = ok && fsync(out) == 0;
    if (out >= 0 && close(out) != 0) ok = false;
    if (in >= 0) close(in);
    if (!ok && out >= 0) unlink(to);
    return ok;
}

// A second name of a file of the user's, set aside as a copy of its bytes under a name
// nothing reads, then unlinked: the file keeps its other name, and nothing of the
// program's shares a file with it any more. Renamed aside instead, the second name would
// still tie the file to the folder.
bool CopyAside(const char* path, LStringLongTemplate<char>& aside) {
    return LKeptFolderSetAsideName(path, aside) && CopyFileBytes(path, aside.GetText()) && unlink(path) == 0;
}

// A file of the user's with a second name, in a folder that is the user's alone: it is the
// user's record (or picture), so it keeps its name, as a copy of its own that shares
// nothing; the other name keeps the file it had. The copy is written under a name nothing
// reads and renamed over the name, so a reader sees the one or the other, never neither.
bool CopyInPlace(const char* path) {
    // A record is set aside as the store sets aside one it meets, under the record's lock.
    size_t length = strlen(path), extension = strlen(kRecordFileExtension);
    if (length > extension && strcmp(path + length - extension, kRecordFileExtension) == 0)
        return RecordFileSetAsideSecondName(path);
    LStringLongTemplate<char> copy;
    std::string named = std::string(path) + "-copy";
    if (!LKeptFolderSetAsideName(named.c_str(), copy) || !CopyFileBytes(path, copy.GetText())) return false;
    if (rename(copy.GetText(), path) == 0) return true;
    unlink(copy.GetText());
    return false;
}

// Moves aside every entry of the folder that is not the user's alone. In a folder that
// was sound (sound), a second name of the user's file keeps its name as a copy.
void SetAsideForeign(const std::string& folder, LStringLongTemplate<char>& done, bool& ok, bool sound = false) {
    std::vector<std::string> foreign;
    ListForeign(folder.c_str(), foreign, false);
    uid_t user = geteuid();
    for (const std::string& name : foreign) {
        std::string path = folder + "/" + name;
        LStringLongTemplate<char> aside;
        struct stat st;
        bool secondName = lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user;
        if (secondName && sound && CopyInPlace(path.c_str())) {
            done.AppendFormat("%s を、別の名前を持たない複製に置き換えました。\n", path.c_str());
        } else if (secondName && sound) {
            done.AppendFormat("%s を複製に置き換えられませんでした。\n", path.c_str());
            ok = false;
        } else if (secondName ? CopyAside(path.c_str(), aside) : SetAside(path.c_str(), aside)) {
            done.AppendFormat("%s を %s に移しました。\n", path.c_str(), aside.GetText());
        } else {
            done.AppendFormat("%s を移せませんでした。\n", path.c_str());
            ok = false;
        }
    }
}

// The user's folder moved away, back at its name; never over anything standing there.
bool PutBack(const std::string& own, const char* path, LStringLongTemplate<char>& done) {
    struct stat st;
    if (lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        renameat2(AT_FDCWD, own.c_str(), AT_FDCWD, path, RENAME_NOREPLACE) != 0)
        return false;
    done.AppendFormat("自分のフォルダ %s を元の名前 %s に戻しました。\n", own.c_str(), path);
    return true;
}

// A path as it stands after folders it lay in were put back under their names.
std::string Renamed(const std::string& path, const std::vector<std::pair<std::string, std::string>>& moves) {
    std::string now = path;
    for (const auto& [from, to] : moves)
        if (now == from || now.compare(0, from.size() + 1, from + "/") == 0) now = to + now.substr(from.size());
    return now;
}

// A folder of the user's that others may write becomes 0700 (opened without following a
// link: the mode changed is that of the folder seen), and whatever someone else put in
// it while it was open is moved aside, never taken for the user's.
bool CloseToOthers(const std::string& at, LStringLongTemplate<char>& done) {
    const char* path = at.c_str();
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened;
    bool ok = fd >= 0 && fstat(fd, &opened) == 0 && opened.st_uid == geteuid() && fchmod(fd, 0700) == 0;
    if (fd >= 0) close(fd);
    if (!ok) return false;
    done.AppendFormat("%s を自分だけが使えるようにしました（0700）。\n", path);
    SetAsideForeign(at, done, ok);
    return ok;
}

bool MakeOnePrivate(const LBusinessFolderFinding& finding, std::vector<std::pair<std::string, std::string>>& moves,
                    LStringLongTemplate<char>& done) {
    std::string at = Renamed(finding.path, moves);
    const char* path = at.c_str();
    LKeptFolderFault now = LKeptFolderCheck(path);
    bool ok = true;
    errno = 0;
    if (IsReplaced(now)) {
        LStringLongTemplate<char> aside;
        ok = SetAside(path, aside);
        if (ok) done.AppendFormat("%s を %s に移しました。\n", path, aside.GetText());
        now = LKeptFolderFault::Missing;
        // A business's folder is never made anew empty (BusinessFoldersCanMakePrivate).
        if (ok && finding.ownBeside.empty()) {
            ok = mkdir(path, 0700) == 0;
            if (ok) done.AppendFormat("%s に新しいフォルダを作りました。\n", path);
            now = LKeptFolderFault::None;
        }
    }
    if (ok && now == LKeptFolderFault::Missing) {
        if (finding.ownBeside.size() == 1) {
            std::string own = Renamed(finding.ownBeside[0], moves);
            ok = PutBack(own, path, done);
            if (ok) moves.emplace_back(own, at);
        } else if (!IsReplaced(finding.fault)) {
            // The user's folder, gone since it was found: nothing was made private here,
            // and nothing is said done. (Another user's was set aside with its parent's
            // entries; its table is made anew when it is used.)
            ok = false;
            errno = ENOENT;
        }
        // The folder put back is made private as it stands.
        if (ok) now = LKeptFolderCheck(path);
    }
    if (ok && now == LKeptFolderFault::OpenToOthers) ok = CloseToOthers(at, done);
    if (!ok) done.AppendFormat("%s を変更できませんでした（%s）。\n", path, strerror(errno ? errno : EPERM));
    return ok;
}

void AppendNames(const std::vector<std::string>& names, size_t shown, LStringLongTemplate<char>& out) {
    for (size_t i = 0; i < names.size() && i < shown; i++) out.AppendFormat("%s%s", i ? "、" : "", names[i].c_str());
    if (names.size() > shown) out.AppendFormat(" ほか %llu 件", (unsigned long long)(names.size() - shown));
}

void AppendSentence(const LBusinessFolderFinding& finding, LStringLongTemplate<char>& out) {
    LStringLongTemplate<char> sentence;
    BusinessFolderSentence(finding, sentence);
    out.AppendFormat("%s。\n", sentence.GetText());
}

// Nobody can tell which folder of the user's belongs at the finding's name.
bool Undecided(const LBusinessFolderFinding& finding) {
    if (finding.ownBeside.size() > 1) return true;
    return finding.business && finding.ownBeside.empty() && IsReplaced(finding.fault);
}

}  // namespace

void BusinessFolderSentence(const LBusinessFolderFinding& finding, LStringLongTemplate<char>& out) {
    if (finding.fault == LKeptFolderFault::None)
        out.Format("フォルダ %s の中に、自分だけのものではないものがあります", finding.path.c_str());
    else
        LKeptFolderSentence(finding.path.c_str(), finding.fault, finding.info, out);
}

std::vector<LBusinessFolderFinding> BusinessFoldersFind(LBusinessFoldersLook look) {
    std::vector<LBusinessFolderFinding> out;
    if (look == LBusinessFoldersLook::Folders && EntriesWereLeft()) look = LBusinessFoldersLook::Entries;
    LStringShortTemplate<char> root, shared, dataHome;
    LStandardFolderName(LStandardFolder::DataRoot, root);
    LStandardFolderName(LStandardFolder::Shared, shared);
    LPathGetFolder(dataHome, root.GetText());
    // A data root that is not the user's may be one another user put at its name: the
    // user's own, moved away, is looked for beside it (in the user's data folder).
    LKeptFolderFault rootFault = LKeptFolderCheck(root.GetText());
    std::vector<std::string> ownRoots;
    if (rootFault == LKeptFolderFault::Missing || IsReplaced(rootFault)) {
        LStringShortTemplate<char> rootName;
        LPathGetFileName(rootName, root.GetText());
        auto beside = OwnFoldersBeside(dataHome.GetText(), Holds::DataRoot, false, rootName.GetText(), rootName.GetText());
        if (!beside.empty()) ownRoots = beside.begin()->second;
    }
    size_t before = out.size();
    Check(root.GetText(), look, out, ownRoots, true);
    // Under a link or another user's data root nothing is looked at further.
    if (!WalkFurther(out, before) || rootFault == LKeptFolderFault::Missing) return out;
    LKeptFolderFault sharedFault = LKeptFolderCheck(shared.GetText());
    std::vector<std::string> ownShared;
    if (sharedFault == LKeptFolderFault::Missing || IsReplaced(sharedFault)) {
        auto beside = OwnFoldersBeside(root.GetText(), Holds::Business, false, "Shared", "Shared");
        if (!beside.empty()) ownShared = beside.begin()->second;
    }
    before = out.size();
    Check(shared.GetText(), look, out, ownShared, true);
    if (WalkFurther(out, before) && sharedFault != LKeptFolderFault::Missing)
        Walk(shared.GetText(), FolderKind::Shared, look, out);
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
        AppendSentence(finding, out);
        if (found && !finding.found.empty()) {
            out.Append("  中にあるもの：");
            AppendNames(finding.found, kFoundNamesShown, out);
            out.Append("\n");
        }
        if (!finding.ownBeside.empty()) {
            out.Append("  自分の記録があるフォルダ：");
            AppendNames(finding.ownBeside, kFoundNamesShown, out);
            out.Append("\n");
        } else if (finding.business && IsReplaced(finding.fault)) {
            out.Append("  自分の記録があるフォルダは、そばに見つかりません。\n");
        }
    }
}

bool BusinessFoldersCanMakePrivate(const std::vector<LBusinessFolderFinding>& findings, LStringLongTemplate<char>& out) {
    out.Empty();
    std::vector<LBusinessFolderFinding> undecided;
    for (const LBusinessFolderFinding& finding : findings)
        if (Undecided(finding)) undecided.push_back(finding);
    if (undecided.empty()) return true;
    LStringLongTemplate<char> described;
    BusinessFoldersDescribe(undecided, false, described);
    out.Format("次のフォルダには自分の記録がありません。記録があるフォルダのうち、どれが元のフォルダか決められないため、"
               "何も変更していません。\n\n%s\n使うフォルダを元の名前に戻してから、もう一度お試しください。",
               described.GetText());
    return false;
}

bool BusinessFoldersBusinessAmong(const std::vector<LBusinessFolderFinding>& findings) {
    for (const LBusinessFolderFinding& finding : findings)
        if (finding.business && (finding.fault == LKeptFolderFault::Missing || IsReplaced(finding.fault))) return true;
    return false;
}

bool BusinessFoldersMakePrivate(const std::vector<LBusinessFolderFinding>& findings, LStringLongTemplate<char>& done) {
    done.Empty();
    if (!BusinessFoldersCanMakePrivate(findings, done)) {
        LLogProgram().WriteLine(done.GetText(), kLogWarning);
        return false;
    }
    bool ok = true;
    std::vector<std::pair<std::string, std::string>> moves;
    for (const LBusinessFolderFinding& finding : findings) ok = MakeOnePrivate(finding, moves, done) && ok;
    // Every folder and every entry once more: what lies in a folder that was sound (a
    // second name of a record, another user's file) is set aside as in the others, and
    // what is still wrong or came meanwhile is said, not left unseen.
    std::vector<LBusinessFolderFinding> left = BusinessFoldersFind(LBusinessFoldersLook::Entries);
    bool setAside = false;
    for (const LBusinessFolderFinding& finding : left)
        if (finding.fault == LKeptFolderFault::None) {
            SetAsideForeign(finding.path, done, ok, true);
            setAside = true;
        }
    if (setAside) left = BusinessFoldersFind(LBusinessFoldersLook::Entries);
    bool entriesLeft = std::any_of(left.begin(), left.end(), [](const LBusinessFolderFinding& finding) {
        return finding.fault == LKeptFolderFault::None;
    });
    if (entriesLeft != EntriesWereLeft()) LSettingsSetUserString(kUnfinishedSection, kUnfinishedKey, entriesLeft ? "1" : "0");
    if (!left.empty()) {
        LStringLongTemplate<char> described;
        BusinessFoldersDescribe(left, true, described);
        done.AppendFormat("\nまだ自分だけが使えるようになっていないものがあります：\n%s", described.GetText());
    }
    if (done.GetLength()) LLogProgram().WriteLine(done.GetText(), kLogWarning);
    return ok && left.empty();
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
