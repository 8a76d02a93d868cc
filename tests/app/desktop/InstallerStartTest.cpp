// The installation pre-start of a new version: the steps run once (the Shared folder
// prepared, the version recorded, the old switch choices and counts gone), and the next
// start goes straight on. Nothing is copied elsewhere and no rights are asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/install/UsageCountTable.h"
#include "app/installwindows/InstallerStart.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"

namespace {
std::string Get(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value;
}
}  // namespace

TEST(InstallerStart, ANewVersionRunsTheStepsOnceAndCarriesOn) {
    testsupport::ScopedUserHome home;
    // A known referral: the maker's service is not asked.
    LSettingsSetString(kSettingsCurrentUser, "Software", "RefData", "test");
    LSettingsSetString(kSettingsCurrentUser, "Software", "SVar", "CFRc");
    char counts[260];
    UsageCountFilePath(counts);
    std::filesystem::create_directories(std::filesystem::path(counts).parent_path());
    ASSERT_TRUE(testsupport::WriteFile(counts, std::string(4, '\0')));

    EXPECT_TRUE(RunInstallerRelatedPrograms());
    EXPECT_EQ(Get("Settings", "CurrentVersion"), "12.17");
    EXPECT_FALSE(Get("Settings", "InstallDate").empty());
    EXPECT_EQ(Get("Settings", "ContinueInstallAtExit"), "1");
    EXPECT_EQ(Get("Software", "SVar"), "");
    EXPECT_FALSE(Get("Software", "IID").empty());
    EXPECT_FALSE(std::filesystem::exists(counts));
    // The installed program is the running one: nothing was copied anywhere.
    EXPECT_NE(gInstalledAppPath[0], 0);
    EXPECT_FALSE(std::filesystem::exists(home.Home() + "/Applications"));
    // At the end the mark is cleared; a program outside an installation prefix (this
    // test) puts no entry in the menu.
    ContinueInstallAtExit();
    EXPECT_EQ(Get("Settings", "ContinueInstallAtExit"), "0");
    EXPECT_FALSE(std::filesystem::exists(home.Home() + "/.local/share/applications/orvanta.desktop"));

    // Installed (with the web files a package ships): the next start changes nothing.
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    std::filesystem::create_directories(std::string(shared.GetText()) + "/Web");
    LSettingsSetString(kSettingsCurrentUser, "Software", "SVar", "CFRc");
    LSettingsSetString(kSettingsCurrentUser, "Settings", "ContinueInstallAtExit", "0");
    EXPECT_TRUE(RunInstallerRelatedPrograms());
    EXPECT_EQ(Get("Software", "SVar"), "CFRc");
    EXPECT_EQ(Get("Settings", "ContinueInstallAtExit"), "0");
}
