// The earlier generation's data brought in at the first ready: what counts as data,
// the working folders' numbers, the swap that keeps the replaced data, the way back
// when the second move fails, and what of whatever lies in it comes over.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/install/PriorVersionImport.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "support/PlantedFiles.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Told {
    std::string heading, text;
    bool failure = false;
};
std::vector<Told> g_told;
std::vector<std::string> g_questions;
bool g_answer = true;
bool g_dontAsk = false;
std::string g_failMoveTo;  // the next move onto this path fails
std::vector<std::pair<std::string, std::string>> g_moves;

bool Ask(const char*, const char* text, bool* dontAskAgain) {
    g_questions.push_back(text);
    *dontAskAgain = g_dontAsk;
    return g_answer;
}
void Tell(const char* heading, const char* text, bool failure) { g_told.push_back({heading, text, failure}); }
int Move(const char* from, const char* to) {
    g_moves.push_back({from, to});
    if (g_failMoveTo == to) {
        g_failMoveTo.clear();
        return EACCES;
    }
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}
time_t Now() { return 1796000000; }

void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(testsupport::WriteFile(path, "Name=x\n"));
}

struct PriorVersionImport : testing::Test {
    testsupport::ScopedUserHome home;
    std::string old, shared, parent;
    void SetUp() override {
        g_told.clear();
        g_questions.clear();
        g_moves.clear();
        g_answer = true;
        g_dontAsk = false;
        g_failMoveTo.clear();
        PriorVersionImportHooks hooks;
        hooks.ask = Ask;
        hooks.tell = Tell;
        hooks.move = Move;
        hooks.now = Now;
        PriorVersionImportSetHooks(hooks);
        char path[260];
        PriorVersionOldSharedFolder(path);
        old = path;
        LStringShortTemplate<char> folder;
        LSharedFolderPath(folder);
        shared = folder.GetText();
        parent = fs::path(shared).parent_path();
        EXPECT_EQ(old, home.Home() + "/.local/share/Solquen/Orvanta/Shared");
    }
    void TearDown() override { PriorVersionImportSetHooks(PriorVersionImportHooks()); }
};

}  // namespace

TEST_F(PriorVersionImport, SettingsFoldersAloneAreNoData) {
    for (const char* folder : {"Misc", "SalesPerson", "Templates"}) Touch(old + "/" + folder + "/1.dat");
    Touch(old + "/.hidden/2.dat");
    Touch(old + "/__MACOSX/3.DAT");
    EXPECT_FALSE(FolderHasDataFiles(old.c_str()));
    EXPECT_EQ(ImportPriorVersionData(), PriorVersionImportResult::NotAsked);
    EXPECT_TRUE(g_questions.empty());
    Touch(old + "/Invoices/deep/4.DAT");
    EXPECT_TRUE(FolderHasDataFiles(old.c_str()));
    EXPECT_FALSE(FolderHasDataFiles((home.Home() + "/none").c_str()));
}

TEST_F(PriorVersionImport, ALeftoverImportFolderMovesOnToTheNextNumberAndTheReplacedDataIsKept) {
    Touch(old + "/Invoices/1.dat");
    Touch(shared + "/Invoices/7.dat");
    fs::create_directories(parent + "/Import_0");
    EXPECT_EQ(ImportPriorVersionData(), PriorVersionImportResult::Imported);
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_NE(g_questions[0].find("現在のバージョンの既存のデータがすべて消去されます"), std::string::npos);
    ASSERT_GE(g_moves.size(), 2u);
    EXPECT_EQ(g_moves[0], std::make_pair(shared, parent + "/Remove_1"));
    EXPECT_EQ(g_moves[1], std::make_pair(parent + "/Import_1", shared));
    EXPECT_TRUE(fs::exists(shared + "/Invoices/1.dat"));
    EXPECT_FALSE(fs::exists(shared + "/Invoices/7.dat"));
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].heading, "完了");
    EXPECT_FALSE(g_told[0].failure);
    // The former data lies in the folder the message names.
    size_t open = g_told[0].text.find("「"), close = g_told[0].text.find("」");
    ASSERT_NE(open, std::string::npos);
    std::string kept = g_told[0].text.substr(open + 3, close - open - 3);
    EXPECT_TRUE(fs::exists(parent + "/" + kept + "/Invoices/7.dat")) << kept;
    EXPECT_FALSE(fs::exists(parent + "/Remove_1"));
    // Done once: never asked again.
    EXPECT_EQ(ImportPriorVersionData(), PriorVersionImportResult::NotAsked);
}

TEST_F(PriorVersionImport, AFailedSecondMovePutsTheCurrentDataBack) {
    Touch(old + "/Invoices/1.dat");
    Touch(shared + "/Invoices/7.dat");
    g_failMoveTo = shared;  // the import folder cannot take the Shared folder's name
    EXPECT_EQ(ImportPriorVersionData(), PriorVersionImportResult::Failed);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].heading, "インポートに失敗しました");
    EXPECT_EQ(g_told[0].text, "インポートフォルダ名の変更に失敗しました。");
    EXPECT_TRUE(g_told[0].failure);
    EXPECT_TRUE(fs::exists(shared + "/Invoices/7.dat"));
    EXPECT_FALSE(fs::exists(parent + "/Import_0"));
    EXPECT_EQ(g_moves.back(), std::make_pair(parent + "/Remove_0", shared));
}

TEST_F(PriorVersionImport, DecliningAsksAgainUnlessTheBoxWasTicked) {
    Touch(old + "/Invoices/1.dat");
    g_answer = false;
    EXPECT_EQ(ImportPriorVersionData(), PriorVersionImportResult::Declined);
    EXPECT_EQ(g_questions.back(), "旧バージョンで保存されたデータが検出されました。インポートしますか?");
    g_dontAsk = true;
    EXPECT_EQ(ImportPriorVersionData(), PriorVersionImportResult::Declined);
    EXPECT_EQ(ImportPriorVersionData(), PriorVersionImportResult::NotAsked);
    EXPECT_EQ(g_questions.size(), 2u);
}

// Whatever lies in the earlier data at a record's name: the file itself is imported, a
// record under a second name as a file of its own, a folder as a folder and a link as a
// link, never followed; a pipe and a file larger than any the program reads are no data
// and stay behind (a sparse 2 GiB file was written out whole). Neither the file a link
// leads to nor the record changes.
TEST_F(PriorVersionImport, TheEarlierDataComesWithItsFilesWhateverLiesInIt) {
    const std::string name = "/Invoices/2.dat", sound = "Total=2\n", recordBytes = "Total=1001\n";
    const std::string record = home.Home() + "/1001.dat", outside = home.Home() + "/outside";
    Touch(old + "/Invoices/1.dat");
    ASSERT_TRUE(testsupport::WriteFile(record, recordBytes));
    ASSERT_TRUE(testsupport::WriteFile(outside, sound));
    // What lies at path: its bytes, "/" for a folder, "->" for a link, "" for nothing.
    auto shape = [](const std::string& path) -> std::string {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return "";
        if (S_ISDIR(st.st_mode)) return "/";
        if (S_ISLNK(st.st_mode)) return "->";
        return st.st_nlink == 1 ? testsupport::ReadFile(path) : "a second name";
    };
    for (const testsupport::PlantedKind& kind : testsupport::kPlantedKinds) {
        SCOPED_TRACE(kind.what);
        LSettingsSetString(kSettingsCurrentUser, "Settings", "StartPriorVersionDataImportSuccess", "0");
        ASSERT_TRUE(kind.make(old + name, sound, outside, record));
        EXPECT_EQ(ImportPriorVersionData(), PriorVersionImportResult::Imported);
        std::string expected = kind.sound ? sound : kind.regular ? recordBytes : "";
        if (strcmp(kind.what, "a symbolic link to the file outside") == 0) expected = "->";
        if (strcmp(kind.what, "a folder") == 0) expected = "/";
        EXPECT_EQ(expected, shape(shared + name));
        EXPECT_EQ("Name=x\n", testsupport::ReadFile(shared + "/Invoices/1.dat"));
        ASSERT_EQ(0, remove((old + name).c_str()));
    }
    EXPECT_EQ(recordBytes, testsupport::ReadFile(record));
    EXPECT_EQ(sound, testsupport::ReadFile(outside));
}
