// Record files of the older layout move into "Misc" and never replace a record there.
#include <dirent.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/DataFolderMigration.h"
#include "framework/core/LDirTree.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Lays out data folders in the older form, runs the migration and checks which files moved into
// "Misc" and which stayed. Each test of the fixture runs twice, once with the ordinary rename and
// once with one that fails as if the target were on another file system, and both runs must end
// with the same files. Several tests migrate a second time to show that a finished folder is left
// as it is.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Sorted, because readdir promises no order and the result is compared as a whole. A folder that
// cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (struct dirent* e = d ? readdir(d) : nullptr)
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
    if (d) closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

int g_crossings = 0;
// Every move looks like one between two file systems.
int CrossDevice(const char*, const char*) {
    // The error is handed back as the return value, not through errno. The count shows how many
    // moves were tried.
    g_crossings++;
    return EXDEV;
}

class Migration : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        g_crossings = 0;
        if (GetParam()) DataFolderMigrationSetRename(CrossDevice);
    }
    // The replaced rename outlives the fixture, so it is taken out again even after a failed
    // assertion.
    void TearDown() override { DataFolderMigrationSetRename(nullptr); }
    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
};

TEST_P(Migration, TopLevelRecordsMoveIntoMiscOnce) {
    std::string f = dir.Path();
    // The value is percent-encoded UTF-8: %C2%A5 are the two bytes of "¥", which the store must
    // still give back after the move.
    ASSERT_TRUE(WriteFile(f + "/Options.dat", "CurrencySymbol=%C2%A5"));
    // The extension is matched without regard to case, and the file keeps its spelling in "Misc".
    ASSERT_TRUE(WriteFile(f + "/Company.DAT", "Name=\"テスト商事\"\n"));
    ASSERT_TRUE(WriteFile(f + "/notes.txt", "x"));
    ASSERT_EQ(0, mkdir((f + "/Invoices").c_str(), 0700));
    ASSERT_TRUE(WriteFile(f + "/Invoices/1.dat", "Total=\"5\"\n"));
    MigrateDataFolderLayout(f.c_str());
    EXPECT_FALSE(Exists(f + "/Options.dat"));
    EXPECT_FALSE(Exists(f + "/Company.DAT"));
    EXPECT_TRUE(Exists(f + "/Misc/Company.DAT"));
    EXPECT_TRUE(Exists(f + "/notes.txt"));
    EXPECT_TRUE(Exists(f + "/Invoices/1.dat"));
    struct stat st;
    ASSERT_EQ(0, stat((f + "/Misc").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    // The store reads the moved file as record Options of table Misc.
    LRecordTable misc;
    misc.OpenFolder(f.c_str(), "Misc");
    LRecord options;
    ASSERT_TRUE(misc.OpenRecord(options, "Options"));
    char symbol[260];
    options.GetString("CurrencySymbol", "", symbol);
    EXPECT_STREQ("¥", symbol);
    options.Close();

    int crossings = g_crossings;
    MigrateDataFolderLayout(f.c_str());
    // An equal count means the second run tried no move at all. This tells something in the
    // cross-device run only; with the ordinary rename the count stays 0 throughout.
    EXPECT_EQ(crossings, g_crossings);
    EXPECT_TRUE(Exists(f + "/Misc/Options.dat"));
    EXPECT_TRUE(Exists(f + "/notes.txt"));
}

TEST_P(Migration, ARecordInMiscIsNeverOverwritten) {
    std::string f = dir.Path();
    ASSERT_EQ(0, mkdir((f + "/Misc").c_str(), 0700));
    ASSERT_TRUE(WriteFile(f + "/Misc/Options.dat", "Init=\"1\"\n"));
    ASSERT_TRUE(WriteFile(f + "/Options.dat", "Init=\"0\"\n"));
    MigrateDataFolderLayout(f.c_str());
    EXPECT_EQ("Init=\"1\"\n", ReadFile(f + "/Misc/Options.dat"));
    // The older copy is kept aside under a name the store does not read, so the next
    // start leaves it alone.
    EXPECT_FALSE(Exists(f + "/Options.dat"));
    EXPECT_EQ("Init=\"0\"\n", ReadFile(f + "/Options.dat.old"));
    // The second run finds "Options.dat.old" at the top level and must neither move it nor rename
    // it again.
    MigrateDataFolderLayout(f.c_str());
    EXPECT_EQ("Init=\"1\"\n", ReadFile(f + "/Misc/Options.dat"));
    EXPECT_EQ("Init=\"0\"\n", ReadFile(f + "/Options.dat.old"));
    // No temporary copy is left in the table.
    EXPECT_EQ(std::vector<std::string>{"Options.dat"}, Entries(f + "/Misc"));
}

// Each folder under "MultiBus" is a data folder of its own, except the hidden one and "__MACOSX",
// which are passed over. A record lying directly in "MultiBus" belongs to no business and stays.
// The one-letter contents tell which file arrived where.
TEST_P(Migration, EveryBusinessOfTheSharedFolder) {
    std::string shared = dir.Path();
    for (const char* business : {"MultiBus/A", "MultiBus/.hidden", "MultiBus/__MACOSX"})
        ASSERT_TRUE(LDirCreateWithParents((shared + "/" + business).c_str()));
    ASSERT_TRUE(WriteFile(shared + "/Tax.dat", "a"));
    ASSERT_TRUE(WriteFile(shared + "/MultiBus/A/Options.dat", "b"));
    ASSERT_TRUE(WriteFile(shared + "/MultiBus/.hidden/Options.dat", "c"));
    ASSERT_TRUE(WriteFile(shared + "/MultiBus/__MACOSX/Options.dat", "d"));
    ASSERT_TRUE(WriteFile(shared + "/MultiBus/stray.dat", "e"));
    MigrateAllDataFoldersIn(shared.c_str());
    EXPECT_EQ("a", ReadFile(shared + "/Misc/Tax.dat"));
    EXPECT_EQ("b", ReadFile(shared + "/MultiBus/A/Misc/Options.dat"));
    EXPECT_TRUE(Exists(shared + "/MultiBus/.hidden/Options.dat"));
    EXPECT_TRUE(Exists(shared + "/MultiBus/__MACOSX/Options.dat"));
    EXPECT_TRUE(Exists(shared + "/MultiBus/stray.dat"));
    // A Shared folder without businesses is migrated alone.
    testsupport::TempDir lone;
    ASSERT_TRUE(WriteFile(lone.Path() + "/Tax.dat", "f"));
    MigrateAllDataFoldersIn(lone.Path().c_str());
    EXPECT_EQ("f", ReadFile(lone.Path() + "/Misc/Tax.dat"));
}

// Bool gives false and then true, the values GetParam returns in SetUp to choose between the
// ordinary and the failing rename.
INSTANTIATE_TEST_SUITE_P(SameAndCrossDevice, Migration, ::testing::Bool());

}  // namespace
