/*
 * Checks folder listing, wildcard matching and the calls that create, copy, delete and chmod whole
 * trees, on real files in temporary folders. The tree tests share a fixture whose tree holds two
 * links pointing outside it; after an operation they compare the outside folder with the contents
 * and modes that SetUp gave it, so following a link shows up as damage there. The last test forks
 * two processes that create the same paths at the same time.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "framework/core/LDirTree.h"
#include "framework/core/LDirectoryIterator.h"
#include "framework/core/LPath.h"
#include "support/TempDir.h"

namespace {

// Open already stands on the first accepted entry, so its name is taken before NextAccepted moves
// on. The set removes the directory's own order, which is not fixed. A folder that cannot be
// opened gives an empty set.
std::set<std::string> Names(LDirectoryIterator& it, const std::string& folder, const char* pattern) {
    std::set<std::string> names;
    for (bool open = it.Open(folder.c_str(), pattern); open; open = it.NextAccepted()) names.insert(it.GetName());
    return names;
}

// Uses lstat, so a link reports its own type and not that of its target. The type bits are
// included, which is why callers mask with 07777 to compare permissions. A missing path gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(LDirectoryIteratorTest, WildcardFilterAndSpecialNames) {
    testsupport::TempDir dir;
    for (const char* name : {"a.pdf", "B.PDF", "c.pdf.txt", "__MACOSX", "__MACOSX.pdf", "x.pdfx"})
        ASSERT_TRUE(testsupport::WriteFile(dir.Sub(name), ""));
    LWildcardDirectoryIterator wild;
    EXPECT_EQ(Names(wild, dir.Path(), "*.PDF"), (std::set<std::string>{"a.pdf", "B.PDF"}));
    EXPECT_EQ(Names(wild, dir.Path(), "?.pdf*"), (std::set<std::string>{"a.pdf", "B.PDF", "c.pdf.txt", "x.pdfx"}));
    EXPECT_FALSE(wild.IsOpen());
    LDirectoryIterator all;
    std::set<std::string> every = Names(all, dir.Path(), "ignored");
    // Six files plus the two dot entries: the base class applies neither the pattern nor the
    // __MACOSX rule.
    EXPECT_EQ(every.size(), 8u);  // the base takes "." and ".." like any entry
    EXPECT_TRUE(every.count(".."));
    EXPECT_FALSE(all.Open(dir.Sub("missing").c_str(), "*"));
    EXPECT_FALSE(all.Open(dir.Sub("a.pdf").c_str(), "*"));
    // A file path opens its folder with the file's name as the pattern.
    EXPECT_EQ(Names(wild, dir.Path(), "a.pdf"), (std::set<std::string>{"a.pdf"}));
    ASSERT_TRUE(wild.OpenPath(dir.Sub("a.pdf").c_str()));
    EXPECT_STREQ(wild.GetName(), "a.pdf");
    EXPECT_FALSE(wild.NextAccepted());
}

// The pattern must cover the whole name, so "a*c" does not match "abcd". In "*a*b" against "xaxxb"
// the first star takes "x" and the second "xx"; one more "x" at the end leaves a character that
// nothing covers.
TEST(LWildcardMatchTest, Patterns) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "", true},          {"*", "abc", true},       {"a*c", "abbbc", true},  {"a*c", "abcd", false},
        {"?", "", false},         {"a?c", "abc", true},     {"*.dat", "1.dat", true}, {"*.dat", "1.dat.tmp", false},
        {"*a*b", "xaxxb", true},  {"*a*b", "xaxxbx", false}, {"", "", true},         {"**x", "yx", true},
    };
    for (const Case& c : cases) EXPECT_EQ(LWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// A tree with a link to a folder outside it, and a link to a file outside it.
class TreeWithOutsideLinks : public ::testing::Test {
protected:
    void SetUp() override {
        tree = dir.Sub("tree");
        outside = dir.Sub("outside");
        ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
        ASSERT_TRUE(testsupport::WriteFile(outside + "/keep.txt", "keep"));
        // Sets an exact mode whatever WriteFile and the umask produced, because
        // ExpectOutsideUntouched compares with 0644.
        ASSERT_EQ(chmod((outside + "/keep.txt").c_str(), 0644), 0);
        ASSERT_TRUE(LDirCreateWithParents((tree + "/sub/deeper").c_str()));
        ASSERT_TRUE(testsupport::WriteFile(tree + "/top.txt", "top"));
        ASSERT_TRUE(testsupport::WriteFile(tree + "/sub/deeper/leaf.txt", "leaf"));
        ASSERT_EQ(symlink(outside.c_str(), (tree + "/sub/outlink").c_str()), 0);
        ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (tree + "/filelink").c_str()), 0);
    }
    // Called after an operation on the tree: a write, delete or chmod that went through one of the
    // links would change one of these three values.
    void ExpectOutsideUntouched() {
        EXPECT_EQ(testsupport::ReadFile(outside + "/keep.txt"), "keep");
        EXPECT_EQ(ModeOf(outside) & 07777, 0700u);
        EXPECT_EQ(ModeOf(outside + "/keep.txt") & 07777, 0644u);
    }
    testsupport::TempDir dir;
    std::string tree, outside;
};

// The parent folders copy/of do not exist beforehand, so the copy has to make them.
TEST_F(TreeWithOutsideLinks, CopyCopiesLinksAsLinks) {
    std::string copy = dir.Sub("copy/of/tree");
    LDirCopyTree(tree.c_str(), copy.c_str());
    EXPECT_EQ(testsupport::ReadFile(copy + "/top.txt"), "top");
    EXPECT_EQ(testsupport::ReadFile(copy + "/sub/deeper/leaf.txt"), "leaf");
    EXPECT_TRUE(S_ISLNK(ModeOf(copy + "/sub/outlink")));
    EXPECT_TRUE(S_ISLNK(ModeOf(copy + "/filelink")));
    EXPECT_EQ(ModeOf(copy + "/sub") & 07777, 0700u);
    // Copying over a tree whose entry is a link never writes through that link.
    std::string second = dir.Sub("second");
    ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
    // The target already has a link named sub where the source has a folder. If the copy followed
    // it, a folder named deeper would appear in outside.
    ASSERT_EQ(symlink(outside.c_str(), (second + "/sub").c_str()), 0);
    LDirCopyTree(tree.c_str(), second.c_str());
    EXPECT_FALSE(FileExists((outside + "/deeper").c_str()));
    ExpectOutsideUntouched();
}

// The target lies inside the source. If the walk also entered the folder it is filling, backup
// would appear again inside its own copy and the nesting would go on.
TEST_F(TreeWithOutsideLinks, CopyIntoItselfEnds) {
    LDirCopyTree(tree.c_str(), (tree + "/sub/backup").c_str());
    EXPECT_EQ(testsupport::ReadFile(tree + "/sub/backup/top.txt"), "top");
    EXPECT_FALSE(FileExists((tree + "/sub/backup/sub/backup").c_str()));
}

TEST_F(TreeWithOutsideLinks, DeleteRemovesTheLinksOnly) {
    EXPECT_TRUE(LDirDeleteTree(tree.c_str()));
    EXPECT_FALSE(FileExists(tree.c_str()));
    ExpectOutsideUntouched();
    EXPECT_FALSE(LDirDeleteTree(""));
}

TEST_F(TreeWithOutsideLinks, ForceDeleteEmptiesReadOnlyFolders) {
    // Without write permission on the folder, leaf.txt cannot be unlinked from it.
    ASSERT_EQ(chmod((tree + "/sub/deeper").c_str(), 0500), 0);
    // Root is not held back by permission bits, so the plain delete is expected to fail for other
    // users only.
    if (geteuid() != 0) {
        EXPECT_FALSE(LDirDeleteTree(tree.c_str()));
        EXPECT_TRUE(FileExists((tree + "/sub/deeper/leaf.txt").c_str()));
    }
    EXPECT_TRUE(LDirDeleteTreeForce(tree.c_str()));
    EXPECT_FALSE(FileExists(tree.c_str()));
    ExpectOutsideUntouched();
}

// The result is false for the tree, where the folder sub remains, and true for sub/deeper, which
// holds just one file. The link filelink is removed like a file, without touching its target.
TEST_F(TreeWithOutsideLinks, DeleteFilesKeepsFolders) {
    EXPECT_FALSE(LDirDeleteFiles(tree.c_str()));
    EXPECT_FALSE(FileExists((tree + "/top.txt").c_str()));
    EXPECT_FALSE(FileExists((tree + "/filelink").c_str()));
    EXPECT_TRUE(FileExists((tree + "/sub/deeper/leaf.txt").c_str()));
    EXPECT_TRUE(LDirDeleteFiles((tree + "/sub/deeper").c_str()));
    ExpectOutsideUntouched();
}

// Files end at 0600 and folders at 0700. Plain chmod follows links, so the outside check matters
// here: its file has to stay at 0644.
TEST_F(TreeWithOutsideLinks, ChmodTreeGivesOwnerOnlyAccessInsideTheTree) {
    ASSERT_EQ(chmod((tree + "/top.txt").c_str(), 0666), 0);
    ASSERT_EQ(chmod((tree + "/sub").c_str(), 0777), 0);
    LPathChmodTree(tree.c_str());
    EXPECT_EQ(ModeOf(tree + "/top.txt") & 07777, 0600u);
    EXPECT_EQ(ModeOf(tree + "/sub") & 07777, 0700u);
    ExpectOutsideUntouched();
}

// False on the second call means that the folder was already there, so a caller cannot read it as
// a plain error. The parents made on the way get mode 0700 too.
TEST(LDirCreateWithParentsTest, ReportsWhetherItMadeTheFolder) {
    testsupport::TempDir dir;
    std::string deep = dir.Sub("a/b/c");
    EXPECT_TRUE(LDirCreateWithParents(deep.c_str()));
    EXPECT_FALSE(LDirCreateWithParents(deep.c_str()));
    EXPECT_EQ(ModeOf(dir.Sub("a")) & 07777, 0700u);
}

// Two children create the same 200 paths, and each step waits for a byte from the parent, which
// keeps them close together so that they collide on the shared parents. What counts is that the
// leaf exists after the call, whichever process made it.
TEST(LDirCreateWithParentsTest, TwoProcessesMakingOneTreeBothSeeItMade) {
    testsupport::TempDir dir;
    constexpr int kRounds = 200;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int missing = 0;
            for (int round = 0; round < kRounds; round++) {
                char byte;
                if (read(go[0], &byte, 1) != 1) _exit(100);
                std::string leaf = dir.Sub("r" + std::to_string(round) + "/a/b/c");
                // The result is ignored because the call reports false when the other child made
                // the folder first; the stat below decides.
                LDirCreateWithParents(leaf.c_str());
                struct stat st;
                if (stat(leaf.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) missing++;
            }
            // Capped at 99 because 100 is the status for a failed read: 150 missing folders would
            // be reported as 99. _exit keeps the child from running the test program's own exit
            // handlers.
            _exit(missing > 99 ? 99 : missing);
        }
    }
    // Two bytes for each round, as both children read from the same pipe and a byte goes to one
    // reader.
    for (int round = 0; round < kRounds; round++) ASSERT_EQ(write(go[1], "gg", 2), 2);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    close(go[0]);
    close(go[1]);
}

}  // namespace
