// The program in the desktop's menu after an installation: an installed program (a
// "cmake --install" prefix) that the menu lacks gets a valid desktop entry of the user's
// own; a build tree's program or one the menu knows already gets none.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/install/DesktopEntry.h"
#include "support/TempDir.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct InstallStepsMenu : testing::Test {
    testsupport::ScopedUserHome home;
    std::string prefix, entry;
    void SetUp() override {
        setenv("XDG_DATA_DIRS", (home.Home() + "/system").c_str(), 1);
        prefix = home.Home() + "/prefix";
        std::filesystem::create_directories(prefix + "/bin");
        std::filesystem::create_directories(prefix + "/share/orvanta/resources");
        std::filesystem::create_directories(prefix + "/share/icons/hicolor/128x128/apps");
        std::ofstream(prefix + "/bin/orvanta") << "#!/bin/true\n";
        std::ofstream(prefix + "/share/icons/hicolor/128x128/apps/orvanta.png") << "png";
        entry = home.Home() + "/.local/share/applications/orvanta.desktop";
    }
    void TearDown() override { unsetenv("XDG_DATA_DIRS"); }
};

}  // namespace

TEST_F(InstallStepsMenu, AnInstalledProgramTheMenuLacksGetsAValidEntryOnce) {
    EXPECT_FALSE(AddAppToDock(""));
    EXPECT_FALSE(AddAppToDock(nullptr));
    ASSERT_TRUE(AddAppToDock((prefix + "/bin/orvanta").c_str()));
    std::string text = ReadAll(entry);
    EXPECT_NE(text.find("Exec=\"" + prefix + "/bin/orvanta\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Icon=" + prefix + "/share/icons/hicolor/128x128/apps/orvanta.png\n"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(entry.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    if (access("/usr/bin/desktop-file-validate", X_OK) == 0)
        EXPECT_EQ(std::system(("/usr/bin/desktop-file-validate '" + entry + "'").c_str()), 0);
    // Found now: never written again.
    std::ofstream(entry, std::ios::app) << "X-Mine=1\n";
    EXPECT_FALSE(AddAppToDock((prefix + "/bin/orvanta").c_str()));
    EXPECT_NE(ReadAll(entry).find("X-Mine=1"), std::string::npos);
}

TEST_F(InstallStepsMenu, ABuildTreeOrAKnownProgramWritesNone) {
    // The system's menu knows it (the package's own entry).
    std::filesystem::create_directories(home.Home() + "/system/applications");
    std::ofstream(home.Home() + "/system/applications/orvanta.desktop") << "[Desktop Entry]\n";
    EXPECT_FALSE(AddAppToDock((prefix + "/bin/orvanta").c_str()));
    std::filesystem::remove(home.Home() + "/system/applications/orvanta.desktop");
    // A build tree: its resources lie beside the program.
    std::string build = home.Home() + "/build";
    std::filesystem::create_directories(build + "/resources");
    std::ofstream(build + "/orvanta") << "#!/bin/true\n";
    EXPECT_FALSE(AddAppToDock((build + "/orvanta").c_str()));
    // A path the entry's Exec key could not hold as it is.
    std::filesystem::create_directories(home.Home() + "/a$b/bin");
    std::filesystem::create_directories(home.Home() + "/a$b/share/orvanta");
    std::ofstream(home.Home() + "/a$b/bin/orvanta") << "#!/bin/true\n";
    EXPECT_FALSE(AddAppToDock((home.Home() + "/a$b/bin/orvanta").c_str()));
    EXPECT_FALSE(std::filesystem::exists(entry));
}
