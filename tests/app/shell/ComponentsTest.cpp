// Shipped components into the user's folder, the crash dialog's wait, and the folder's rights.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/shell/Components.h"
#include "app/shell/CrashHandler.h"
#include "app/shell/ShellSeams.h"
#include "support/TempDir.h"

namespace {

// Runs the component install, the rights repair and the crash handler against temporary folders
// and fakes. The fakes are put into the shell's seams and record their calls in this list or in
// static fields, which the tests clear before each run. ShellSeamsReset then brings the default
// functions back, so that no fake stays behind for another test.
std::vector<std::string> g_archives;
bool RecordArchive(const char* archive, const char*) {
    g_archives.emplace_back(archive);
    return true;
}

// Reads a link's own mode, not its target's. A missing path gives 0, because the structure starts
// zeroed and the call's result is not looked at.
mode_t ModeOf(const std::string& path) {
    struct stat st{};
    lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

struct CrashRun {
    static inline int lookups = 0, foundAt = -1, sleeps = 0, uploads = 0;
    static inline bool answer = true, uploadedFresh = false;
    // The count is compared before it grows, so foundAt 2 means the third look. The clock stands
    // at 1000000: a report made at 999990 is fresh, one made at 999989 is not. With foundAt -1 no
    // look matches.
    static bool Find(time_t* created) {
        // Ten seconds before the start still belongs to this crash; eleven do not.
        *created = lookups++ == foundAt ? Now() - 10 : Now() - 11;
        return true;
    }
    static void Sleep(unsigned) { sleeps++; }
    static time_t Now() { return 1000000; }
    static bool Ask(const char*, const char*, const char*, const char*) { return answer; }
    static bool Upload(bool fresh) {
        uploads++;
        uploadedFresh = fresh;
        return true;
    }
};

}  // namespace

TEST(Components, EntryNamesDropTheVariantLetter) {
    // The extension goes first, then the variant letter: "libfooi.zip" becomes "libfooi", then
    // "libfoo". An empty result marks an entry that is no component. A single letter stays, since
    // dropping it would leave no name, and a leading dot does not start an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"libfooi.zip", "libfoo"}, {"toola", "tool"}, {"arm64", ""},     {"arm64.zip", ""},
        {"plain.bin", "plain"},    {"A", "A"},        {"Ii", "I"},       {".hidden", ".hidden"},
    };
    for (auto [entry, name] : cases) {
        char out[260];
        ComponentNameOfEntry(entry, out);
        EXPECT_STREQ(out, name) << entry;
    }
}

TEST(Components, InstallsWhatIsMissingAndPassesLinksOver) {
    testsupport::TempDir source, target;
    ASSERT_EQ(mkdir(source.Sub("kiti").c_str(), 0700), 0);
    ASSERT_TRUE(testsupport::WriteFile(source.Sub("kiti/inner.txt"), "inner"));
    ASSERT_TRUE(testsupport::WriteFile(source.Sub("helpera.bin"), "helper"));
    ASSERT_TRUE(testsupport::WriteFile(source.Sub("libfooi.ZIP"), "PK"));
    ASSERT_TRUE(testsupport::WriteFile(source.Sub("arm64"), "never"));
    // Becomes "kept" without its extension, a name the target already holds, so the old text must
    // survive.
    ASSERT_TRUE(testsupport::WriteFile(source.Sub("kept.dat"), "new"));
    ASSERT_TRUE(testsupport::WriteFile(target.Sub("kept"), "old"));
    ASSERT_EQ(symlink("/etc/passwd", source.Sub("link").c_str()), 0);

    g_archives.clear();
    ShellSeamsCurrent().installComponentArchive = RecordArchive;
    InstallComponentsFrom(source.Path().c_str(), target.Path().c_str());
    // Reset before the checks, so that a failing assertion cannot leave the recorder in place.
    ShellSeamsReset();

    EXPECT_EQ(testsupport::ReadFile(target.Sub("kit/inner.txt")), "inner");
    EXPECT_EQ(testsupport::ReadFile(target.Sub("helper")), "helper");
    EXPECT_EQ(testsupport::ReadFile(target.Sub("kept")), "old");
    EXPECT_NE(access(target.Sub("arm64").c_str(), F_OK), 0);
    EXPECT_NE(access(target.Sub("link").c_str(), F_OK), 0);
    ASSERT_EQ(g_archives.size(), 1u);
    EXPECT_EQ(g_archives[0], source.Sub("libfooi.ZIP"));
}

TEST(Components, RightsGiveTheOwnerAccessAndNobodyElseWrite) {
    testsupport::TempDir root, outside;
    std::string folder = root.Sub("Components");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0500), 0);
    ASSERT_TRUE(testsupport::WriteFile(folder + "/tool", "x"));
    ASSERT_TRUE(testsupport::WriteFile(outside.Sub("victim"), "v"));
    // Set after the file is written, because the mode at creation is narrowed by the process's
    // umask. The repair takes write from group and others but leaves read and execute: 0777
    // becomes 0755.
    chmod((folder + "/tool").c_str(), 0777);
    chmod(outside.Sub("victim").c_str(), 0600);
    ASSERT_EQ(symlink(outside.Sub("victim").c_str(), (folder + "/link").c_str()), 0);

    EXPECT_TRUE(FixComponentsFolderPermissions(folder.c_str()));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + "/sub"), 0700u);
    EXPECT_EQ(ModeOf(folder + "/tool"), 0755u);
    EXPECT_EQ(ModeOf(outside.Sub("victim")), 0600u) << "a link is never followed";
    EXPECT_FALSE(FixComponentsFolderPermissions(root.Sub("missing").c_str()));
}

TEST(CrashHandler, WaitsForAFreshReportAndUploadsOnlyWhenAsked) {
    struct Case {
        int foundAt;
        bool answer;
        int sleeps, uploads;
        bool fresh;
    };
    // Found at the third look (two waits); never found (twelve waits); declined.
    for (Case c : {Case{2, true, 2, 1, true}, Case{-1, true, 12, 1, false}, Case{0, false, 0, 0, false}}) {
        CrashRun::lookups = CrashRun::sleeps = CrashRun::uploads = 0;
        CrashRun::foundAt = c.foundAt;
        CrashRun::answer = c.answer;
        CrashRun::uploadedFresh = false;
        ShellSeams& seams = ShellSeamsCurrent();
        seams.findNewestCrashReport = CrashRun::Find;
        seams.sleepMs = CrashRun::Sleep;
        seams.now = CrashRun::Now;
        seams.askYesNo = CrashRun::Ask;
        seams.uploadCrashReport = CrashRun::Upload;
        // The result tells whether a fresh report was found, not whether one was uploaded: the
        // declined case returns true with no upload, and the case that never finds one returns
        // false yet uploads once with fresh false.
        EXPECT_EQ(RunCrashHandler(), c.foundAt >= 0);
        ShellSeamsReset();
        EXPECT_EQ(CrashRun::sleeps, c.sleeps);
        EXPECT_EQ(CrashRun::uploads, c.uploads);
        EXPECT_EQ(CrashRun::uploadedFresh, c.fresh);
    }
}
