// Copies of a business's pictures in the shared Images folder: names kept when free,
// numbered when taken by other bytes, never replacing another picture, and removed only
// when no business names them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/render/BusinessPictures.h"
#include "app/render/PicturePaths.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {

struct BusinessPictures : testing::Test {
    testsupport::ScopedUserHome home;
    std::string shared, images;
    void SetUp() override {
        LSharedFolderPathCachedReset();
        LStringShortTemplate<char> path;
        LSharedFolderPath(path);
        shared = path.GetText();
        images = shared + "/Images";
        std::filesystem::create_directories(shared + "/Misc");
    }
    std::string Source(const std::string& folder, const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(home.Home() + "/" + folder);
        std::string path = home.Home() + "/" + folder + "/" + name;
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    std::string Copy(const std::string& source) {
        char out[4096];
        return CopyPictureIntoImages(source.c_str(), out) ? out : "<failed>";
    }
    void Name(const std::string& folder, const char* record, const char* key, const std::string& path) {
        LRecordTable misc;
        misc.OpenFolder(folder.c_str(), "Misc");
        LRecord r;
        misc.OpenOrCreateRecord(r, record);
        r.SetString(key, path.c_str());
        ASSERT_TRUE(misc.WriteRecord(r));
    }
};

int Mode(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

TEST_F(BusinessPictures, ANameIsKeptWhenFreeOrTheSameAndNumberedWhenTaken) {
    std::string first = Copy(Source("a", "logo.png", "first"));
    EXPECT_EQ(first, images + "/logo.png");
    EXPECT_EQ(Mode(images), 0700);
    EXPECT_EQ(Mode(first), 0600);
    // The same bytes again: the copy there is the picture.
    EXPECT_EQ(Copy(Source("b", "logo.png", "first")), first);
    // Another picture of the same name never replaces it.
    EXPECT_EQ(Copy(Source("c", "logo.png", "second")), images + "/logo-2.png");
    EXPECT_EQ(Copy(Source("d", "logo.png", "third")), images + "/logo-3.png");
    EXPECT_EQ(Copy(Source("e", "stamp", "x")), images + "/stamp");
    EXPECT_EQ(Copy(Source("f", "stamp", "y")), images + "/stamp-2");
    EXPECT_EQ(testsupport::ReadFile(first), "first");
    EXPECT_EQ(testsupport::ReadFile(images + "/logo-2.png"), "second");
    // Nothing to copy: nothing made, no temporary file left.
    EXPECT_EQ(Copy(home.Home() + "/missing.png"), "<failed>");
    EXPECT_EQ(Copy(""), "<failed>");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(images)) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        files++;
    }
    EXPECT_EQ(files, 5);
}

TEST_F(BusinessPictures, APictureIsRemovedOnlyWhenNoBusinessNamesIt) {
    std::string logo = Copy(Source("a", "logo.png", "logo"));
    std::string stamp = Copy(Source("a", "stamp.png", "stamp"));
    std::string other = shared + "/MultiBus/Second";
    std::filesystem::create_directories(other + "/Misc");
    Name(shared, "Company", "LogoJpeg", logo);
    Name(other, "Invoice", "MiddleStampPath", stamp);
    EXPECT_FALSE(RemovePictureIfUnused(logo.c_str()));
    EXPECT_FALSE(RemovePictureIfUnused(stamp.c_str()));  // the second business's stamp
    Name(shared, "Company", "LogoJpeg", "");
    EXPECT_TRUE(RemovePictureIfUnused(logo.c_str()));
    EXPECT_FALSE(std::filesystem::exists(logo));
    // Outside Images nothing is deleted.
    std::string outside = Source("a", "mine.png", "user's own");
    EXPECT_FALSE(RemovePictureIfUnused(outside.c_str()));
    EXPECT_FALSE(RemovePictureIfUnused((images + "/../Misc/Company.dat").c_str()));
    EXPECT_TRUE(std::filesystem::exists(outside));
}


// A restored business names its pictures where the backed-up machine kept them: every
// one of the four is pointed at the picture of the same name here, and a picture that
// is not here keeps its stored path (nothing opens it).
TEST_F(BusinessPictures, ARestorePointsAllFourPicturesAtImages) {
    std::filesystem::create_directories(images);
    for (const char* name : {"logo.png", "left.png", "right.png"})
        ASSERT_TRUE(testsupport::WriteFile(images + "/" + name, name));
    Name(shared, "Company", "LogoJpeg", "/home/old/Images/logo.png");
    Name(shared, "Invoice", "LeftStampPath", "/home/old/Images/left.png");
    Name(shared, "Invoice", "MiddleStampPath", "/home/old/Images/gone.png");
    Name(shared, "Invoice", "RightStampPath", "right.png");
    PictureRestorePaths(shared.c_str());
    LRecordTable misc;
    misc.OpenFolder(shared.c_str(), "Misc");
    LRecord company, invoice;
    ASSERT_TRUE(misc.OpenRecord(company, "Company"));
    ASSERT_TRUE(misc.OpenRecord(invoice, "Invoice"));
    char text[260];
    company.GetString("LogoJpeg", "", text);
    EXPECT_EQ(text, images + "/logo.png");
    invoice.GetString("LeftStampPath", "", text);
    EXPECT_EQ(text, images + "/left.png");
    invoice.GetString("MiddleStampPath", "", text);
    EXPECT_STREQ(text, "/home/old/Images/gone.png");
    invoice.GetString("RightStampPath", "", text);
    EXPECT_EQ(text, images + "/right.png");
    char usable[260];
    EXPECT_FALSE(PictureUsablePath(invoice, "MiddleStampPath", usable));
    EXPECT_STREQ(usable, "");
}

}  // namespace
