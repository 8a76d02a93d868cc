// The maker's other programs: the shipped data file's two tables, the lookups over them
// and which offered programs are missing (found by their desktop entries).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/install/RelatedPrograms.h"
#include "framework/core/LDesktopServices.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace {

// Checks the catalogue of offered programs and the lookups over it against the shipped data file,
// then against a small file written by the test. SetUp must set the resources path before
// RelatedProgramsLoad(nullptr), which finds the shipped file through it. The loaded tables are
// global, so TearDown loads again once the override is gone. A program counts as installed when
// InstallEntry has put its desktop entry into the test's own home.
struct RelatedPrograms : testing::Test {
    testsupport::ScopedUserHome home;
    void SetUp() override {
        // Only the test's own applications folder counts.
        setenv("XDG_DATA_DIRS", (home.Home() + "/system").c_str(), 1);
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        ASSERT_TRUE(RelatedProgramsLoad(nullptr));
    }
    void TearDown() override {
        LBundleSetResourcesPathOverride(nullptr);
        unsetenv("XDG_DATA_DIRS");
        RelatedProgramsLoad(nullptr);
    }
    // The name must be the desktop entry name that FindRelatedProgram gives, such as corbelle, not
    // the key Corbelle.
    void InstallEntry(const std::string& name) {
        std::string folder = home.Home() + "/.local/share/applications";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(testsupport::WriteFile(folder + "/" + name + ".desktop",
                                           "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n"));
    }
};

}  // namespace

TEST_F(RelatedPrograms, TheShippedFileHoldsFourOffersAndTwentyNinePrograms) {
    EXPECT_EQ(RelatedProgramsCatalogueCount(), 4u);
    size_t count = 0;
    RelatedProgramTable(count);
    EXPECT_EQ(count, 29u);
    // The rows end with one whose displayName is null, here rows[4] after the four offers.
    const RelatedProgramsCatalogueRow* rows = RelatedProgramsCatalogue();
    EXPECT_EQ(rows[4].displayName, nullptr);
    // FindRelatedProgram hands back the very pointer it was given when the key is unknown, so
    // comparing pointers is enough to tell a hit.
    for (size_t i = 0; i < 4; i++) {
        // Every offered program has a desktop entry name, a page and a text to show.
        EXPECT_NE(FindRelatedProgram(rows[i].programKey), rows[i].programKey) << rows[i].programKey;
        EXPECT_TRUE(rows[i].pageKey[0] && rows[i].description[0]) << i;
    }
}

TEST_F(RelatedPrograms, LookupsAnswerTheKeyItselfWhenTheTableLacksIt) {
    char out[260];
    EXPECT_STREQ(FindRelatedProgram("Corbelle"), "corbelle");
    // An unknown key comes back unchanged here, whereas the web folder and download stem below
    // turn it to lower case.
    EXPECT_STREQ(FindRelatedProgram("NoSuchProgram"), "NoSuchProgram");
    RelatedProgramWebFolder("pellvane", out);
    EXPECT_STREQ(out, "pellvane");
    RelatedProgramWebFolder("NoSuchProgram", out);
    EXPECT_STREQ(out, "nosuchprogram");
    RelatedProgramDownloadStem("Other-Thing", out);
    EXPECT_STREQ(out, "other-thing");
}

TEST_F(RelatedPrograms, CountsTheMissingOffersUpToFour) {
    EXPECT_EQ(CountRelatedProgramsNotInstalled(), 4);
    EXPECT_FALSE(IsRelatedProgramInstalled("Corbelle"));
    InstallEntry("corbelle");
    EXPECT_TRUE(IsRelatedProgramInstalled("Corbelle"));
    EXPECT_EQ(CountRelatedProgramsNotInstalled(), 3);
    // With corbelle already there, these three complete the four offers.
    for (const char* name : {"pellvane", "payfield", "labelry"}) InstallEntry(name);
    EXPECT_EQ(CountRelatedProgramsNotInstalled(), 0);
    EXPECT_EQ(CountRelatedProgramsNotInstalled2(), 0);

    // More than four missing still counts four.
    std::string file = home.Home() + "/six.tsv";
    std::string text;
    // Key0 to Key5 have no desktop entries, so all six offers are missing.
    for (int i = 0; i < 6; i++)
        text += "offer\tP" + std::to_string(i) + "\ts\tKey" + std::to_string(i) + "\tu\tjp/p\t0\td\n";
    ASSERT_TRUE(testsupport::WriteFile(file, text));
    ASSERT_TRUE(RelatedProgramsLoad(file.c_str()));
    EXPECT_EQ(RelatedProgramsCatalogueCount(), 6u);
    EXPECT_EQ(CountRelatedProgramsNotInstalled(), 4);
    // A missing file offers nothing.
    EXPECT_FALSE(RelatedProgramsLoad((home.Home() + "/none.tsv").c_str()));
    // The failed load also drops the six rows loaded before; otherwise the count would still be 4.
    EXPECT_EQ(CountRelatedProgramsNotInstalled(), 0);
}
