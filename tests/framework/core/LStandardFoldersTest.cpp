/*
 * Checks where the standard folders lie below a temporary home, that asking for a path also
 * creates the folder with access for its owner only, and that a relative XDG value is passed over
 * in favour of the default place.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"

namespace {

// Gives 0 when the path can't be read, so a folder that wasn't created fails the comparison with
// 0700. The mask keeps the setuid, setgid and sticky bits, so that an unexpected one shows up as
// well.
mode_t ModeOf(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(LStandardFoldersTest, MapsOntoXdgFoldersAndCreatesThemOwnerOnly) {
    testsupport::ScopedUserHome home;
    const std::string h = home.Home();
    struct Case {
        LStandardFolder which;
        std::string path;
    } cases[] = {
        {LStandardFolder::DataRoot, h + "/.local/share/Orvanta"},
        {LStandardFolder::Shared, h + "/.local/share/Orvanta/Shared"},
        {LStandardFolder::Logs, h + "/.local/share/Orvanta/Shared/Logs"},
        {LStandardFolder::Caches, h + "/.cache/Orvanta"},
        {LStandardFolder::Config, h + "/.config/Orvanta"},
    };
    for (const Case& c : cases) {
        LStringShortTemplate<char> out;
        EXPECT_TRUE(LStandardFolderPath(c.which, out));
        EXPECT_EQ(std::string(out.GetText()), c.path);
        EXPECT_EQ(ModeOf(out), 0700u) << c.path;
    }
    LStringShortTemplate<char> out;
    LSharedSubfolderPath("Sessions", out);
    EXPECT_EQ(std::string(out.GetText()), h + "/.local/share/Orvanta/Shared/Sessions");
    EXPECT_EQ(ModeOf(out), 0700u);
    LDataSubfolderPath("Business1", out);
    EXPECT_EQ(ModeOf(out), 0700u);
    // The cached path may stem from an earlier home, so it's dropped before the check, and again
    // afterwards so that later tests don't get this home's path.
    LSharedFolderPathCachedReset();
    EXPECT_EQ(std::string(LSharedFolderPathCached()), h + "/.local/share/Orvanta/Shared");
    LSharedFolderPathCachedReset();
}

TEST(LStandardFoldersTest, RelativeXdgValuesAreIgnored) {
    testsupport::ScopedUserHome home;
    setenv("XDG_DATA_HOME", "relative/path", 1);
    LStringShortTemplate<char> out;
    LDataRootPath(out);
    EXPECT_EQ(std::string(out.GetText()), home.Home() + "/.local/share/Orvanta");
}

}  // namespace
