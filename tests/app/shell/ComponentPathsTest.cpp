// Where a component is found, by name: plain files, folders that must hold their
// libraries, the system's unzip, and the components folder's own zlib.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/shell/ComponentPaths.h"
#include "app/shell/Components.h"
#include "support/TempDir.h"

namespace {

// Plants files in the user's components folder and checks which path the lookup gives for a name
// and whether it counts as found. The scoped home is in place before SetUp asks for the folder, so
// planting and lookup meet in the same place. Path and result are checked apart, because a
// component that is not found can still have its expected path filled in.
struct ComponentPaths : testing::Test {
    testsupport::ScopedUserHome home;
    std::string folder;
    void SetUp() override {
        char path[260];
        ASSERT_TRUE(GetComponentsFolder(path));
        folder = path;
    }
    void Put(const std::string& relative) {
        std::filesystem::create_directories(std::filesystem::path(folder + "/" + relative).parent_path());
        ASSERT_TRUE(testsupport::WriteFile(folder + "/" + relative, "x"));
    }
    std::string PathOf(const char* name, bool* found) {
        char out[260];
        *found = ComponentGetPath(name, out);
        return out;
    }
};

}  // namespace

TEST_F(ComponentPaths, FolderComponentsNeedTheirLibraries) {
    // Starts as true, so the first false must come from the lookup.
    bool found = true;
    std::filesystem::create_directories(folder + "/unrar");
    PathOf("unrar", &found);
    EXPECT_FALSE(found);
    Put("unrar/libunrar.dylib");
    EXPECT_EQ(PathOf("unrar", &found), folder + "/unrar/libunrar.dylib");
    EXPECT_TRUE(found);

    // Plants entries 1 to 14 and leaves out entry 0. That one gap keeps the component from being
    // found, and once filled, entry 0 is also the path returned.
    for (int i = 1; i < 15; i++) Put(std::string("ffmpeg2x64/") + kFfmpegComponentFiles[i]);
    PathOf("ffmpeg2x64", &found);
    EXPECT_FALSE(found);  // the first library is missing
    Put(std::string("ffmpeg2x64/") + kFfmpegComponentFiles[0]);
    EXPECT_EQ(PathOf("ffmpeg2x64", &found),
              folder + "/ffmpeg2x64/" + kFfmpegComponentFiles[0]);
    EXPECT_TRUE(found);

    // The program alone is not enough; the component counts as found once 7z.so lies beside it.
    Put("7za3x64/7za3x64");
    PathOf("7za3x64", &found);
    EXPECT_FALSE(found);
    Put("7za3x64/7z.so");
    EXPECT_EQ(PathOf("7za3x64", &found), folder + "/7za3x64/7za3x64");
    EXPECT_TRUE(found);
}

TEST_F(ComponentPaths, FileComponentsAreFilesAndZlibIsTheFoldersOwn) {
    const struct {
        const char* put;  // null: nothing
        bool folder;
        const char* name;
        const char* path;  // relative to the components folder
        bool found;
    } cases[] = {
        {nullptr, false, "snappy2x64", "snappy2x64", false},
        {"snappy2x64", true, "snappy2x64", "snappy2x64", false},
        {"libunrarx64.dylib", false, "libunrarx64", "libunrarx64.dylib", true},
        {"wps2html2", false, "wps2html2", "wps2html2", true},
        {"zlib1x64", false, "ZLIB", "zlib1x64", true},
        {"minizip2x64", false, "minizip2x64", "minizip2x64", true},  // a plain file is the component itself
    };
    // The cases share one folder and build on each other: the first needs "snappy2x64" absent, and
    // the second then creates a folder of that name, which does not count as the file.
    for (const auto& c : cases) {
        if (c.put && c.folder) std::filesystem::create_directories(folder + "/" + c.put);
        else if (c.put) Put(c.put);
        bool found = false;
        EXPECT_EQ(PathOf(c.name, &found), folder + "/" + c.path) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
    bool found = false;
    EXPECT_EQ(PathOf("InfoZip30", &found), "/usr/bin/unzip");
    // A name never leads out of the components folder.
    PathOf("../etc", &found);
    EXPECT_FALSE(found);
}
