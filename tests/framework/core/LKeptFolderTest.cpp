// The one check of a folder the program keeps, and the folders of its own small files:
// a folder found open to others, another user's, a link or a file is never trusted
// after a repair. It is set aside and made anew, empty, so nothing planted in it is
// read; a link's target is never touched. Tests run as root, which passes every mode
// check: ownership is told by the uid alone.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/core/LKeptFolder.h"
#include "framework/core/LStringLongTemplate.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr uid_t kOtherUser = 4242;

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

TEST(LKeptFolder, TellsEachFaultByOwnerModeAndKind) {
    testsupport::TempDir dir;
    ASSERT_EQ(0, mkdir(dir.Sub("sound").c_str(), 0700));
    ASSERT_EQ(0, mkdir(dir.Sub("open").c_str(), 0700));
    ASSERT_EQ(0, chmod(dir.Sub("open").c_str(), 0777));
    ASSERT_EQ(0, mkdir(dir.Sub("group").c_str(), 0700));
    ASSERT_EQ(0, chmod(dir.Sub("group").c_str(), 0770));
    ASSERT_EQ(0, mkdir(dir.Sub("theirs").c_str(), 0700));
    ASSERT_EQ(0, chown(dir.Sub("theirs").c_str(), kOtherUser, kOtherUser));
    ASSERT_EQ(0, symlink(dir.Sub("sound").c_str(), dir.Sub("link").c_str()));
    ASSERT_TRUE(WriteFile(dir.Sub("file"), ""));
    const struct {
        const char* name;
        LKeptFolderFault fault;
        const char* why;
    } cases[] = {
        {"sound", LKeptFolderFault::None, ""},
        {"open", LKeptFolderFault::OpenToOthers, "は他のユーザーも書き込めます（0777）"},
        {"group", LKeptFolderFault::OpenToOthers, "は他のユーザーも書き込めます（0770）"},
        {"theirs", LKeptFolderFault::OtherOwner, "は他のユーザー（uid 4242）の所有です"},
        {"link", LKeptFolderFault::Link, "はシンボリックリンクです"},
        {"file", LKeptFolderFault::NotFolder, "はフォルダではありません"},
        {"missing", LKeptFolderFault::Missing, "がありません"},
    };
    for (const auto& c : cases) {
        struct stat st {};
        EXPECT_EQ(c.fault, LKeptFolderCheck(dir.Sub(c.name).c_str(), &st)) << c.name;
        LStringLongTemplate<char> why;
        LKeptFolderFaultText(c.fault, st, why);
        EXPECT_STREQ(c.why, why.GetText()) << c.name;
        // Opened, the folder is judged the same; only a sound one gives a descriptor.
        LKeptFolderFault opened = LKeptFolderFault::Unreadable;
        int fd = LKeptFolderOpen(dir.Sub(c.name).c_str(), &opened);
        EXPECT_EQ(c.fault, opened) << c.name;
        EXPECT_EQ(c.fault == LKeptFolderFault::None, fd >= 0) << c.name;
        if (fd >= 0) close(fd);
    }
}

// Opened relative to a folder already open, the name is looked up there and nowhere
// else: the folder's own name taken over meanwhile changes nothing.
TEST(LKeptFolder, OpensAFolderInsideTheFolderItWasHanded) {
    testsupport::TempDir dir;
    ASSERT_EQ(0, mkdir(dir.Sub("kept").c_str(), 0700));
    ASSERT_EQ(0, mkdir(dir.Sub("kept/inner").c_str(), 0700));
    int kept = LKeptFolderOpen(dir.Sub("kept").c_str());
    ASSERT_GE(kept, 0);
    ASSERT_EQ(0, rename(dir.Sub("kept").c_str(), dir.Sub("moved").c_str()));
    ASSERT_EQ(0, mkdir(dir.Sub("kept").c_str(), 0777));
    ASSERT_EQ(0, chmod(dir.Sub("kept").c_str(), 0777));
    ASSERT_EQ(0, symlink(dir.Sub("moved/inner").c_str(), dir.Sub("kept/inner").c_str()));
    LKeptFolderFault fault = LKeptFolderFault::Unreadable;
    int inner = LKeptFolderOpenAt(kept, "inner", &fault);
    EXPECT_EQ(LKeptFolderFault::None, fault);
    EXPECT_GE(inner, 0);
    if (inner >= 0) close(inner);
    EXPECT_EQ(-1, LKeptFolderOpen(dir.Sub("kept/inner").c_str(), &fault));
    EXPECT_EQ(LKeptFolderFault::Link, fault);
    close(kept);
}

// Each fault of a folder of the program's own files, with a file another user planted
// in it: the folder is made anew (0700, empty), the planted file is never read from its
// name again, and a link's target keeps everything it held.
TEST(LKeptFolder, OwnFoldersFoundFaultyAreMadeAnewAndNeverTrusted) {
    const struct {
        const char* what;
        bool (*make)(const std::string& path, const std::string& elsewhere);
    } kinds[] = {
        {"open to others",
         [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0777) == 0; }},
        {"another user's",
         [](const std::string& p, const std::string&) {
             return mkdir(p.c_str(), 0700) == 0 && chown(p.c_str(), kOtherUser, kOtherUser) == 0;
         }},
        {"a link", [](const std::string& p, const std::string& e) { return symlink(e.c_str(), p.c_str()) == 0; }},
        {"a file", [](const std::string& p, const std::string&) { return WriteFile(p, "x"); }},
    };
    for (LOwnFolderSetAside setAside : {LOwnFolderSetAside::Remove, LOwnFolderSetAside::Keep}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.what);
            testsupport::TempDir dir;
            const std::string folder = dir.Sub("Own"), elsewhere = dir.Sub("elsewhere");
            ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
            ASSERT_TRUE(WriteFile(elsewhere + "/kept", "the target's own"));
            ASSERT_TRUE(kind.make(folder, elsewhere));
            struct stat st;
            if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                std::string planted = folder + "/s1.sess";
                ASSERT_TRUE(WriteFile(planted, "user=admin"));
                ASSERT_EQ(0, chown(planted.c_str(), kOtherUser, kOtherUser));
            }
            LStringLongTemplate<char> note;
            ASSERT_TRUE(LOwnFolderEnsureNoting(folder.c_str(), LOwnFolderParent::Kept, setAside, note));
            EXPECT_EQ(LKeptFolderFault::None, LKeptFolderCheck(folder.c_str()));
            EXPECT_EQ(0700u, ModeOf(folder));
            EXPECT_EQ(std::vector<std::string>{}, Names(folder));
            EXPECT_EQ("the target's own", ReadFile(elsewhere + "/kept"));
            // Says which folder, why, and where what it held went.
            std::string said = note.GetText();
            EXPECT_NE(std::string::npos, said.find(folder)) << said;
            EXPECT_NE(std::string::npos, said.find("新しく作りました")) << said;
            EXPECT_EQ(setAside == LOwnFolderSetAside::Keep, said.find(".untrusted-") != std::string::npos) << said;
        }
    }
}

TEST(LKeptFolder, NothingIsMadeInAFaultyParentAndASoundFolderCostsNothing) {
    testsupport::TempDir dir;
    const std::string parent = dir.Sub("Shared");
    ASSERT_EQ(0, mkdir(parent.c_str(), 0700));
    ASSERT_EQ(0, chmod(parent.c_str(), 0777));
    LStringLongTemplate<char> note;
    EXPECT_FALSE(LOwnFolderEnsureNoting((parent + "/Logs").c_str(), LOwnFolderParent::Kept, LOwnFolderSetAside::Keep,
                                        note));
    EXPECT_EQ(std::vector<std::string>{}, Names(parent));
    // One of the user's own, sound, inside it is used as it stands.
    ASSERT_EQ(0, mkdir((parent + "/Logs").c_str(), 0700));
    EXPECT_TRUE(LOwnFolderEnsureNoting((parent + "/Logs").c_str(), LOwnFolderParent::Kept, LOwnFolderSetAside::Keep,
                                       note));
    EXPECT_STREQ("", note.GetText());
    // Under the user's home layout a missing folder is made whatever its parent is.
    EXPECT_TRUE(LOwnFolderEnsureNoting((parent + "/Cache").c_str(), LOwnFolderParent::HomeLayout,
                                       LOwnFolderSetAside::Remove, note));
}

}  // namespace
