// The first start of a new version: the preference bookkeeping, the referral code and
// the shipped tree copied into the Shared folder without trusting what is already there.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/install/FirstRun.h"
#include "app/install/InstallTree.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

std::string Setting(const char* section, const char* key) {
    char out[260];
    return LSettingsGetString(kSettingsCurrentUser, section, key, "<none>", out) ? out : "<none>";
}
void Set(const char* section, const char* key, const char* value) {
    LSettingsSetString(kSettingsCurrentUser, section, key, value);
}

// Every entry below path that a group or other user could reach.
void CollectOpenEntries(const std::string& path, std::string& found) {
    struct stat st;
    // lstat judges a link as itself instead of following it to its target. A path that cannot be
    // read adds nothing to the list.
    if (lstat(path.c_str(), &st) != 0) return;
    // 077 covers the group and other bits: 0644 & 077 is 044 and gets reported, 0600 & 077 is 0
    // and does not. Links are left out because Linux gives them mode 0777 whatever they point to.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & 077)) found += path + " ";
    if (!S_ISDIR(st.st_mode)) return;
    DIR* dir = opendir(path.c_str());
    // If the folder cannot be opened, dir is null and the loop ends before its first pass.
    // Skipping "." and ".." keeps the recursion from running in circles.
    while (struct dirent* e = dir ? readdir(dir) : nullptr)
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) CollectOpenEntries(path + "/" + e->d_name, found);
    if (dir) closedir(dir);
}

// Names are relative to root, and missing parent folders are made on the way. A failing ASSERT in
// this helper returns from the helper alone, so the calling test goes on and fails at its own
// checks.
void WriteTree(const std::string& root, std::initializer_list<std::pair<const char*, const char*>> files,
               mode_t mode = 0644) {
    for (const auto& [name, text] : files) {
        std::string path = root + "/" + name;
        // The slash added after root means rfind finds one even for a bare file name:
        // root/Web/jp/s.css gives root/Web/jp.
        LDirCreateWithParents(path.substr(0, path.rfind('/')).c_str());
        ASSERT_TRUE(WriteFile(path, text));
        // The mode is set explicitly, because the umask could have narrowed what the file was
        // created with.
        chmod(path.c_str(), mode);
    }
}

class FirstRun : public ::testing::Test {
protected:
    // The members are built before SetUp runs, so this test's home and resources folder already
    // exist. Dropping the cached path makes the next lookup work it out again instead of answering
    // with an earlier test's folder.
    void SetUp() override {
        LSharedFolderPathCachedReset();
        LBundleSetResourcesPathOverride(resources.Path().c_str());
    }
    // TearDown runs before the members are destroyed, so the override is lifted while the folder
    // it names still exists.
    void TearDown() override { LBundleSetResourcesPathOverride(nullptr); }

    testsupport::ScopedUserHome home;
    testsupport::TempDir resources;
};

// Three calls in a row stand for a first start with no stored version, a start after an upgrade
// from 12.16, and a second start of the same version. Each step builds on the settings the one
// before it left.
TEST_F(FirstRun, VersionBookkeeping) {
    FirstRunVersionBookkeeping();
    EXPECT_EQ(Setting("Settings", "OSCheckRequired"), "1");
    EXPECT_EQ(Setting("Settings", "CurrentVersion"), "12.17");
    EXPECT_EQ(Setting("Settings", "PreviousVersion"), "<none>");
    EXPECT_EQ(Setting("Settings", "RunsSinceLastInstall"), "0");
    EXPECT_EQ(Setting("Settings", "InstallDateFirst"), Setting("Settings", "InstallDate"));

    // The first call set this flag. Taken away here, it must still be missing after the upgrade,
    // which shows that a run with an older version stored does not ask for the check again.
    LSettingsDelete(kSettingsCurrentUser, "Settings", "OSCheckRequired");
    Set("Settings", "CurrentVersion", "12.16");
    // An old date, easy to tell from the current time: the upgrade has to leave the date of the
    // first installation at 1000.
    Set("Settings", "InstallDateFirst", "1000");
    const char* cleared[] = {"VersionCheckAfterCrash", "LastCrashCheck", "OSCheck", "NewerVersion", "Thanks"};
    for (const char* key : cleared) {
        Set("Settings", key, "1");
        // Each key is planted a second time with "__" in front, since the upgrade must remove both
        // forms.
        Set("Settings", ("__" + std::string(key)).c_str(), "1");
    }
    FirstRunVersionBookkeeping();
    EXPECT_EQ(Setting("Settings", "InstallDateFirst"), "1000");
    EXPECT_EQ(Setting("Settings", "PreviousVersion"), "12.16");
    EXPECT_EQ(Setting("Settings", "OSCheckRequired"), "<none>");
    for (const char* key : cleared) {
        EXPECT_EQ(Setting("Settings", key), "<none>") << key;
        EXPECT_EQ(Setting("Settings", ("__" + std::string(key)).c_str()), "<none>") << key;
    }
    // The stored version is now 12.17 and equals the running one. PreviousVersion must stay 12.16;
    // copying the current version on each start would turn it into 12.17.
    FirstRunVersionBookkeeping();
    EXPECT_EQ(Setting("Settings", "PreviousVersion"), "12.16");
}

// Covers the four ways a file can stand. s.css exists on both sides and is replaced; print.css and
// default.dat are missing and get added; own.js is not shipped and stays; acme.dat exists on both
// sides but is not among the refreshed files, so the user's text wins.
TEST_F(FirstRun, SharedFolderGetsTheShippedTreeAndKeepsTheUsersFiles) {
    std::string install = resources.Path() + "/install";
    WriteTree(install, {{"Web/jp/s.css", "shipped css"},
                        {"Web/jp/print.css", "shipped print"},
                        {"Templates/default.dat", "shipped template"},
                        {"Templates/acme.dat", "shipped acme"}});
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    std::string folder = shared.GetText();
    // The user's files get 0600 while the shipped ones have 0644. A mode carried over from the
    // shipped copy would therefore show up in the search for open entries below.
    WriteTree(folder, {{"Web/jp/s.css", "edited"}, {"Web/jp/own.js", "mine"}, {"Templates/acme.dat", "my acme"}},
              0600);

    EXPECT_TRUE(InstallerPrepareSharedFolder());
    EXPECT_EQ(ReadFile(folder + "/Web/jp/s.css"), "shipped css");
    EXPECT_EQ(ReadFile(folder + "/Web/jp/print.css"), "shipped print");
    EXPECT_EQ(ReadFile(folder + "/Templates/default.dat"), "shipped template");
    EXPECT_EQ(ReadFile(folder + "/Web/jp/own.js"), "mine");
    EXPECT_EQ(ReadFile(folder + "/Templates/acme.dat"), "my acme");

    // No ref.txt: an empty code in both places.
    EXPECT_EQ(Setting("Software", "Ref"), "");
    char ref[260];
    EXPECT_TRUE(LSharedSettingsGetString("Software", "Ref", "<none>", ref));
    EXPECT_STREQ(ref, "");
    // Nothing in this test calls the version bookkeeping directly, so this value shows that
    // preparing the shared folder ran it too.
    EXPECT_EQ(Setting("Settings", "CurrentVersion"), "12.17");

    std::string open;
    // The folder itself is checked along with its contents. An unreadable folder would also give
    // an empty list, but the files read above prove that it is there.
    CollectOpenEntries(folder, open);
    EXPECT_EQ(open, "");

    // The code is the first line without its line ending: "abc\r\nxyz\n" gives "abc", with neither
    // the carriage return nor the second line.
    ASSERT_TRUE(WriteFile(resources.Path() + "/ref.txt", "abc\r\nxyz\n"));
    InstallerSaveReferral();
    EXPECT_EQ(Setting("Software", "Ref"), "abc");
}

// Links are placed on both sides. In the source, one leads to a file and one to a folder, and
// neither may appear in the copy. In the destination, one sits where a shipped file belongs and
// must be replaced without touching its target.
TEST_F(FirstRun, LinksAreNeitherFollowedNorCopied) {
    std::string install = resources.Path() + "/install";
    WriteTree(install, {{"Web/jp/s.css", "shipped css"}});
    testsupport::TempDir outside;
    std::string victim = outside.Sub("victim");
    ASSERT_TRUE(WriteFile(victim, "keep"));
    ASSERT_EQ(symlink(victim.c_str(), (install + "/Web/jp/leak.css").c_str()), 0);
    ASSERT_EQ(symlink(outside.Path().c_str(), (install + "/Web/linked").c_str()), 0);

    testsupport::TempDir shared;
    // The file x serves just to create Web/jp, so that the link can be placed there before the
    // copy.
    WriteTree(shared.Path(), {{"Web/jp/x", ""}});
    ASSERT_EQ(symlink(victim.c_str(), (shared.Path() + "/Web/jp/s.css").c_str()), 0);
    CopyInstallTree(install.c_str(), install.c_str(), shared.Path().c_str());

    // Opening the existing s.css for writing would have followed the link and put "shipped css" in
    // here.
    EXPECT_EQ(ReadFile(victim), "keep");
    struct stat st;
    ASSERT_EQ(lstat((shared.Path() + "/Web/jp/s.css").c_str(), &st), 0);
    // This needs lstat: stat would follow a surviving link and report its target as a regular
    // file.
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFile(shared.Path() + "/Web/jp/s.css"), "shipped css");
    // A failing lstat means that no entry of that name exists at all, not even a link with a
    // missing target.
    EXPECT_NE(lstat((shared.Path() + "/Web/jp/leak.css").c_str(), &st), 0);
    EXPECT_NE(lstat((shared.Path() + "/Web/linked").c_str(), &st), 0);
}

// The whole relative path has to match. "s.css" and "Web/s.css" fail although they end like a
// listed path, and "Web/jp/s.css/x" fails although it begins with one.
TEST(RefreshedInstallFiles, MatchesWholeRelativePaths) {
    const std::pair<const char*, bool> cases[] = {
        {"Web/jp/s.css", true},
        {"Web/jp/email.gif", true},
        {"Templates/Curve Aqua Green Footer.png", true},
        {"Templates/Simple Lines Royal Blue.png", true},
        {"Templates/simple%20lines%20royal%20blue.dat", true},
        {"Templates/wave%20yellow.dat", true},
        {"Templates/qwik-e.dat", true},
        {"Web/jp/own.js", false},
        {"s.css", false},
        {"Web/s.css", false},
        {"Web/jp/s.css/x", false},
        {"Templates/acme.dat", false},
    };
    for (const auto& [path, refreshed] : cases) EXPECT_EQ(IsRefreshedInstallFile(path), refreshed) << path;
}

}  // namespace
