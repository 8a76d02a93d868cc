// Components installed from their zip archives: the item the archive must hold, owner-only
// modes, the installer bundle inside a folder component dropped, and hostile archives
// refused; shipped archives reach it through the shell's default seam.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/ComponentInstall.h"
#include "app/shell/ComponentPaths.h"
#include "app/shell/Components.h"
#include "app/shell/ShellSeams.h"
#include "support/TempDir.h"

namespace {

// Packs small archives with the shell's own tools, installs them into a temporary components
// folder, and checks return codes, modes and what was left out. The first tests call the installer
// directly with a component's name; the later ones fill a shipped folder and let
// InstallComponentsFrom work out the names. Modes are read without following links, and a missing
// path gives -1, which matches no expected mode.
int Mode(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

struct ComponentInstallTest : testing::Test {
    testsupport::TempDir dir;
    std::string components = dir.Sub("Components");
    // The fixture is built anew for each test, so none sees components installed by another.
    void SetUp() override { std::filesystem::create_directories(components); }
    // Zips the entries made by the shell lines in a fresh folder.
    std::string Zip(const std::string& name, const std::string& lines) {
        std::string work = dir.Sub("pack-" + name);
        std::filesystem::create_directories(work);
        std::string archive = dir.Sub(name + ".zip");
        // The parts are joined with &&, so a failing line stops the packing and shows in the exit
        // status. The -y option stores a symbolic link as a link instead of the file it points to,
        // which the link test needs. The archive lies outside the work folder and so does not pack
        // itself.
        std::string command = "cd '" + work + "' && " + lines + " && zip -qry '" + archive + "' .";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return archive;
    }
};

}  // namespace

TEST_F(ComponentInstallTest, ArchivesInstallTheirItemForTheOwnerOnly) {
    std::string file = Zip("snappy2x64", "echo lib > snappy2x64 && chmod 666 snappy2x64");
    EXPECT_EQ(ComponentInstallInto(components.c_str(), "snappy2x64", file.c_str(), false), 0);
    // The archive's 0666 loses the rights of group and others and becomes 0600.
    EXPECT_EQ(Mode(components + "/snappy2x64"), 0600);
    EXPECT_TRUE(std::filesystem::exists(file));

    std::string folder = Zip("ffmpeg", "mkdir -p ffmpeg/InstallComponent.app && echo x > ffmpeg/InstallComponent.app/run && "
                                       "printf '#!/bin/sh\\n' > ffmpeg/ffmpeg && chmod 777 ffmpeg ffmpeg/ffmpeg");
    // The last argument asks for the archive to be deleted after the install; the call above
    // passed false and kept its archive.
    EXPECT_EQ(ComponentInstallInto(components.c_str(), "ffmpeg", folder.c_str(), true), 0);
    EXPECT_EQ(Mode(components + "/ffmpeg"), 0700);
    EXPECT_EQ(Mode(components + "/ffmpeg/ffmpeg"), 0700);
    EXPECT_FALSE(std::filesystem::exists(components + "/ffmpeg/InstallComponent.app"));
    EXPECT_FALSE(std::filesystem::exists(folder));  // deleted as asked

    // The item may carry the library's extension although the component's name does not.
    std::string unrar = Zip("libunrarx64", "echo lib > libunrarx64.dylib");
    EXPECT_EQ(ComponentInstallInto(components.c_str(), "libunrarx64", unrar.c_str(), false), 0);
}

TEST_F(ComponentInstallTest, AnArchiveWithoutItsItemOrWithALinkFails) {
    std::string other = Zip("zlib1x64", "echo x > something-else");
    EXPECT_EQ(ComponentInstallInto(components.c_str(), "zlib1x64", other.c_str(), false), 2);
    // The item itself is present here, so the link inside it is what makes the install fail with
    // 2.
    std::string link = Zip("minizip", "mkdir minizip && ln -s /etc minizip/etc");
    EXPECT_EQ(ComponentInstallInto(components.c_str(), "minizip", link.c_str(), false), 2);
    EXPECT_FALSE(std::filesystem::exists(components + "/minizip/etc"));
    EXPECT_EQ(ComponentInstallInto(components.c_str(), "../x", other.c_str(), false), 2);
}

TEST_F(ComponentInstallTest, ShippedArchivesGoThroughTheDefaultSeam) {
    // Other tests put their own functions into the shell's seams; the reset makes the default
    // installer the one that runs.
    ShellSeamsReset();
    std::string shipped = dir.Sub("shipped");
    std::filesystem::create_directories(shipped);
    std::string archive = Zip("7za", "mkdir 7za && printf '#!/bin/sh\\n' > 7za/7za && chmod 755 7za/7za");
    // The entry's name gives the component: "7zai.zip" loses its extension, then the variant
    // letter, and leaves "7za", the folder the archive holds.
    std::filesystem::rename(archive, shipped + "/7zai.zip");
    InstallComponentsFrom(shipped.c_str(), components.c_str());
    EXPECT_EQ(Mode(components + "/7za/7za"), 0700);
    EXPECT_TRUE(std::filesystem::exists(shipped + "/7zai.zip"));  // the archive stays
}

TEST_F(ComponentInstallTest, AShippedVariantFileInstallsUnderItsNameOnlyWhenAbsent) {
    std::string shipped = dir.Sub("shipped");
    std::filesystem::create_directories(shipped);
    std::ofstream(shipped + "/snappy2x64i") << "new";
    InstallComponentsFrom(shipped.c_str(), components.c_str());
    EXPECT_EQ(Mode(components + "/snappy2x64"), 0600);
    EXPECT_FALSE(std::filesystem::exists(components + "/snappy2x64i"));
    // Replaces the installed "new", so the second run would show itself by bringing the shipped
    // text back.
    std::ofstream(components + "/snappy2x64") << "mine";
    InstallComponentsFrom(shipped.c_str(), components.c_str());
    std::ifstream in(components + "/snappy2x64");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "mine");
}

// A folder component counts as installed only when it holds its files: one left without
// them is copied in again from the shipped folder.
TEST_F(ComponentInstallTest, AFolderComponentWithoutItsFilesIsInstalledAgain) {
    std::string shipped = dir.Sub("shipped");
    std::filesystem::create_directories(shipped + "/minizip2x64");
    std::ofstream(shipped + "/minizip2x64/libminizip.dylib") << "lib";
    // An empty folder of the right name, which a check for mere existence would take for an
    // installed component.
    std::filesystem::create_directories(components + "/minizip2x64");
    InstallComponentsFrom(shipped.c_str(), components.c_str());
    EXPECT_TRUE(std::filesystem::exists(components + "/minizip2x64/libminizip.dylib"));
    char path[260];
    EXPECT_TRUE(ComponentGetPath("minizip2x64", path, components.c_str()));
    EXPECT_EQ(std::string(path), components + "/minizip2x64/libminizip.dylib");
}
