/*
 * Checks how the pictures, documents and downloads folders are looked up, with a temporary home in
 * place of the real one. A usable entry in user-dirs.dirs wins; otherwise a folder with the usual
 * English name is created under home, open to its owner only. ScopedUserHome has to be constructed
 * before any lookup, since the paths depend on it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "framework/core/LSystemFolders.h"
#include "support/TempDir.h"

namespace {

// Gives 0 for a path that cannot be read, so a mode other than 0 also proves that the folder
// exists.
mode_t ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// XDG_CONFIG_HOME takes precedence when it is set, so the file is written where the lookup expects
// it.
std::string ConfigDir(const testsupport::ScopedUserHome& home) {
    const char* config = getenv("XDG_CONFIG_HOME");
    return config ? config : home.Home() + "/.config";
}

TEST(LSystemFoldersTest, UserDirsNameTheFoldersWithHomeFallbacksMadeOwnerOnly) {
    testsupport::ScopedUserHome home;
    const std::string h = home.Home();
    // The result is not checked, as the folder may exist already; a real failure shows in the
    // write that follows.
    mkdir(ConfigDir(home).c_str(), 0700);
    ASSERT_TRUE(testsupport::WriteFile(ConfigDir(home) + "/user-dirs.dirs",
                                       "# written by xdg-user-dirs-update\n"
                                       "XDG_PICTURES_DIR=\"$HOME/写真\"\n"
                                       "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
                                       "XDG_DOWNLOAD_DIR=\"$HOME/\"\n"
                                       "XDG_MUSIC_DIR=\"relative\"\n"));
    LStringShortTemplate<char> out;
    LFileGetPicturesFolder(out);
    // $HOME is expanded and the UTF-8 name is kept byte for byte.
    EXPECT_EQ(std::string(out.GetText()), h + "/写真");
    LFileGetDocumentsFolder(out);
    EXPECT_EQ(std::string(out.GetText()), "/srv/docs");
    // A folder set to the home folder itself names none: the fallback is made.
    LFileGetDownloadsFolder(out);
    EXPECT_EQ(std::string(out.GetText()), h + "/Downloads");
    EXPECT_EQ(ModeOf(out.GetText()), 0700u);
}

TEST(LSystemFoldersTest, WithoutUserDirsTheFallbacksUnderHomeAreMade) {
    testsupport::ScopedUserHome home;
    const std::string h = home.Home();
    struct Case {
        void (*get)(LStringShortTemplate<char>&);
        const char* name;
    } cases[] = {{LFileGetPicturesFolder, "Pictures"},
                 {LFileGetDocumentsFolder, "Documents"},
                 {LFileGetDownloadsFolder, "Downloads"}};
    for (const Case& c : cases) {
        LStringShortTemplate<char> out;
        c.get(out);
        EXPECT_EQ(std::string(out.GetText()), h + "/" + c.name);
        EXPECT_EQ(ModeOf(out.GetText()), 0700u) << c.name;
    }
    // Code 14 is the program's own folder, the same on every call.
    LStringShortTemplate<char> first, second;
    LFileGetSystemFolder(first, kSystemFolderAppSupport, "Library/Application Support");
    LFileGetSystemFolder(second, kSystemFolderAppSupport, "Library/Application Support");
    EXPECT_EQ(std::string(first.GetText()), std::string(second.GetText()));
    // Only existence is asked here, not a certain mode.
    EXPECT_NE(ModeOf(first.GetText()), 0u);
}

}  // namespace
