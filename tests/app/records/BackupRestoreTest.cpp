/*
 * Runs the backup copy, the restore and the repairs that follow a restore on real folders, then
 * compares whole trees as maps of path to content. The fixture builds a live tree and a backup
 * tree whose contents differ by a tag, and keeps a snapshot of the live one to show when nothing
 * changed. A scripted host plays the user: it hands out queued answers and folders, runs the job
 * at once and notes messages, writer stops and writer starts. Some tests replace process-wide
 * hooks or cached paths, which have to be put back before another test runs.
 */
#include "app/records/BackupRestore.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/records/BusinessList.h"
#include "app/records/RestoreAftercare.h"
#include "app/records/MemoryUserSettings.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LFile.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "support/PlantedFiles.h"
#include "support/TempDir.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The refused-restore test makes its folders from the first seven names, and the probe test counts
// all 14, so a change here reaches both.
const char* const kTables[] = {"CreditNotes", "CreditNotesDrafts", "Invoices",        "InvoicesDrafts", "InvoicesRecurring",
                               "Logs",        "Misc",              "Orders",          "OrdersDrafts",   "OrdersRecurring",
                               "Payments",    "Quotes",            "QuotesDrafts",    "SalesPerson"};

// A business: a record in each of the 14 tables.
void MakeBusiness(const std::string& folder, const std::string& name, const std::string& parent = "") {
    // mkdir makes one level only, so the parent of the business folder has to exist already.
    mkdir(folder.c_str(), 0700);
    for (const char* table : kTables) {
        mkdir((folder + "/" + table).c_str(), 0700);
        // The content names both table and business, as in "Invoices=Acme-backup", so a file that
        // lands in the wrong table or business shows up when trees are compared.
        WriteFile(folder + "/" + table + "/1.dat", std::string(table) + "=" + name + "\n");
    }
    // Misc gets a second record, written through LRecordTable so that it has the form the program
    // itself reads and writes.
    LRecordTable misc;
    misc.OpenFolder(folder.c_str(), "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("Name", name.c_str());
    if (!parent.empty()) {
        company.SetString("ParentCompany", parent.c_str());
        company.SetString("IsCurrency", "1");
    }
    // ASSERT leaves only this helper, not the test that called it; it also needs the function to
    // return void.
    ASSERT_TRUE(misc.WriteRecord(company));
}

// The base business, two MultiBus businesses (the second a currency business of the
// first) and the pictures folder.
void MakeDataTree(const std::string& shared, const std::string& tag) {
    MakeBusiness(shared, "Base" + tag);
    // Has to come before the two businesses, since MakeBusiness does not create the folders above
    // its own.
    mkdir((shared + "/MultiBus").c_str(), 0700);
    MakeBusiness(shared + "/MultiBus/1", "Acme" + tag);
    // The parent is an absolute path into this same tree, so the backup's link names the backup's
    // own folder. The restore tests compare bytes and therefore expect the restore to leave that
    // value as it is.
    MakeBusiness(shared + "/MultiBus/2", "Acme_€_1" + tag, shared + "/MultiBus/1");
    mkdir((shared + "/Images").c_str(), 0700);
    // The length is given because the fourth byte is a NUL: without it the string would end after
    // three bytes and the picture would no longer test binary content.
    WriteFile(shared + "/Images/logo.jpg", std::string("\xff\xd8\xff\x00jpeg", 8) + tag);
}

// Path → content ("/" for a folder, "@" + target for a link): two trees compare equal
// byte for byte when their maps do.
void Snapshot(const std::string& root, const std::string& relative, std::map<std::string, std::string>& out) {
    // A folder that cannot be opened adds nothing, so a missing root gives an empty map and no
    // error.
    DIR* dir = opendir((root + relative).c_str());
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = relative + "/" + name;
        struct stat st;
        // lstat describes a link itself. With stat a link to a folder would be walked into, and a
        // copied link could not be told from a copied folder.
        lstat((root + path).c_str(), &st);
        if (S_ISDIR(st.st_mode)) {
            // The folder is entered before its contents, so an empty folder still counts in a
            // comparison.
            out[path] = "/";
            Snapshot(root, path, out);
        } else if (S_ISLNK(st.st_mode)) {
            // readlink writes no terminator; the zeroed buffer and the one byte held back supply
            // it.
            char target[512] = {};
            readlink((root + path).c_str(), target, sizeof target - 1);
            out[path] = std::string("@") + target;
        } else {
            // A pipe would come here too, and reading one without a writer can block. The tests
            // that plant a pipe in the backup therefore take the backup's tree before planting it,
            // or not at all.
            out[path] = ReadFile(root + path);
        }
    }
    closedir(dir);
}

std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> out;
    Snapshot(root, "", out);
    return out;
}

// Looks at one level only and drops just "." and "..", so a leftover with a hidden name is listed
// too. Sorting is needed because readdir promises no order.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (struct dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Asks for a stop at the n-th check (0: never); onCheck runs at every check.
class CountingMonitor : public LPlainTaskMonitor {
public:
    explicit CountingMonitor(int stopAt = 0) : m_stopAt(stopAt) {}
    bool IsStopRequested() override {
        // Counted before the callback runs, so onCheck sees 1 at the first check.
        m_checks++;
        if (onCheck) onCheck(m_checks);
        // The answer stays true once reached: with stopAt 5, checks 1 to 4 say no and every later
        // one says yes. A caller that went on asking would show in Checks().
        return m_stopAt && m_checks >= m_stopAt;
    }
    int Checks() const { return m_checks; }
    std::function<void(int)> onCheck;

private:
    int m_stopAt;
    int m_checks = 0;
};

// Fails only the picture (a file that cannot be read: root reads any file, so the
// failure is made here); everything else is copied for real.
bool FailPicture(int sourceFolder, const char* name, int destinationFolder) {
    // Matches the bare entry name, so it fails a logo.jpg at any depth, and it returns before
    // anything is written at the destination.
    if (strcmp(name, "logo.jpg") == 0) return false;
    return LFileCopyAt(sourceFolder, name, destinationFolder, name);
}

class ScriptedHost : public LRestoreHost {
public:
    std::vector<bool> answers;  // AskTwoChoice, in order
    std::vector<std::string> folders;
    std::vector<std::string> asked, messages;
    // Null means RunJob uses a monitor of its own that never asks for a stop.
    CountingMonitor* monitor = nullptr;
    bool writersStopped = false;
    // The state of the writers at the moment the job began, which StartWriters has already cleared
    // from writersStopped by the time a test looks.
    bool stoppedDuringCopy = false;
    bool writerStaysBusy = false;  // a writer that does not stop in its time
    int starts = 0, stops = 0;

    bool AskTwoChoice(const char* text, const char*, const char*, const char*) override {
        asked.push_back(text);
        // An exhausted script answers no, so a restore that asks more often than a test planned
        // comes to an end instead of asking forever.
        if (answers.empty()) return false;
        bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void ShowMessage(const char* text, const char*) override { messages.push_back(text); }
    bool ChooseFolder(const char*, const char*, LStringShortTemplate<char>& out) override {
        // No folder left in the queue acts like a cancelled folder dialog.
        if (folders.empty()) return false;
        out.Set(folders.front().c_str());
        folders.erase(folders.begin());
        return true;
    }
    bool RunJob(const char*, LTaskMonitorJob& job) override {
        stoppedDuringCopy = writersStopped;
        CountingMonitor plain;
        // The job runs in the caller's thread and is finished on return. The true below says only
        // that it ran: the restore has to take a stop or a failed copy from the job itself, as the
        // stopped and failed tests show.
        job.Run(monitor ? *monitor : plain);
        return true;
    }
    bool StopWriters() override {
        // Set and counted even when a busy writer makes the call report false, because the restore
        // is expected to call StartWriters after a failed stop as well.
        writersStopped = true;
        stops++;
        return !writerStaysBusy;
    }
    void StartWriters() override {
        writersStopped = false;
        starts++;
    }
};

class BackupRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared lies alone inside "root", so whatever a restore leaves beside it is found by
        // listing that one folder.
        shared = dir.Sub("root/Shared");
        backup = dir.Sub("backup");
        mkdir(dir.Sub("root").c_str(), 0700);
        MakeDataTree(shared, "");
        MakeDataTree(backup, "-backup");
        // Taken last, once both trees stand; tests that change Shared on purpose must not compare
        // with it afterwards.
        before = Tree(shared);
    }
    // The copier is shared by the whole process. Resetting it here also covers a test that ends
    // early at an ASSERT.
    void TearDown() override { BackupCopySetFileCopier(nullptr); }
    // Checks two things: Shared has its old bytes, and no half copy or set-aside folder remains
    // next to it.
    void ExpectSharedUntouched() {
        EXPECT_EQ(Tree(shared), before);
        EXPECT_EQ(Entries(dir.Sub("root")), std::vector<std::string>{"Shared"});
    }

    testsupport::ScopedUserHome home;
    TempDir dir;
    std::string shared, backup;
    std::map<std::string, std::string> before;
};

}  // namespace

TEST_F(BackupRestoreTest, CopyTakesFilesAndFoldersOnlyAndCopiesOverAnEarlierCopy) {
    // A link to a folder outside is not followed into it; a link to a file is no data.
    mkdir(dir.Sub("outside").c_str(), 0700);
    WriteFile(dir.Sub("outside/secret.txt"), "secret");
    symlink(dir.Sub("outside").c_str(), (shared + "/Misc/elsewhere").c_str());
    symlink(dir.Sub("outside/secret.txt").c_str(), (shared + "/Images/secret.jpg").c_str());
    // The tree is taken with both links in it, and they are then struck out, so the copy has to
    // match everything else exactly.
    auto expected = Tree(shared);
    expected.erase("/Misc/elsewhere");
    expected.erase("/Images/secret.jpg");

    LStringShortTemplate<char> target;
    // At 09:00 UTC the date is April 1 in all zones from UTC-9 to UTC+14, so the expected folder
    // name does not depend on where the test runs.
    BackupFolderPath(dir.Sub("drive").c_str(), time_t(1711962000), target);  // 2024-04-01 09:00 UTC
    EXPECT_NE(strstr(target.GetText(), "/Orvanta-バックアップ-2024-04-01"), nullptr) << target.GetText();
    // Pass 0 fills a new folder. Pass 1 goes into the same one after Invoices/1.dat has changed,
    // and passes only if the existing file is overwritten and nothing else appears.
    for (int pass = 0; pass < 2; pass++) {
        LBackupCopyTask task(shared.c_str(), target);
        CountingMonitor monitor;
        EXPECT_EQ(task.Run(monitor), kBackupCopyDone);
        // Links that are left out are not failures: the task still reports done, with a count of
        // zero.
        EXPECT_EQ(task.GetFailures(), 0u);
        EXPECT_EQ(Tree(target.GetText()), expected);
        // The same day's second backup replaces what the first one wrote.
        WriteFile(shared + "/Invoices/1.dat", "changed");
        expected["/Invoices/1.dat"] = "changed";
    }
}

// A browser editor's unsaved copy is nobody's draft: the backup leaves it, in every
// business, and takes every draft a user saved (older ones carry no mark at all).
TEST_F(BackupRestoreTest, CopyLeavesTheEditorsUnsavedCopies) {
    // The mark is a WorkingSession with a value, wherever it stands in the record: here after
    // another field, in the next draft at the very start.
    WriteFile(shared + "/InvoicesDrafts/DFT5.dat", "Customer=A&WorkingSession=0123456789abcdef0123456789abcdef");
    WriteFile(shared + "/MultiBus/1/OrdersDrafts/DFT2.dat", "WorkingSession=fedc&Customer=B");
    WriteFile(shared + "/InvoicesDrafts/DFT4.dat", "Customer=%E7%94%B2&IsDraft=1");
    // An empty WorkingSession is no mark, so this draft belongs in the copy.
    WriteFile(shared + "/InvoicesDrafts/DFT6.dat", "Customer=C&WorkingSession=");
    // Not a drafts table: copied whatever it holds.
    WriteFile(shared + "/Invoices/10000.dat", "WorkingSession=x");
    auto expected = Tree(shared);
    expected.erase("/InvoicesDrafts/DFT5.dat");
    expected.erase("/MultiBus/1/OrdersDrafts/DFT2.dat");
    CountingMonitor monitor;
    LBackupCopyTask task(shared.c_str(), dir.Sub("copy").c_str());
    EXPECT_EQ(task.Run(monitor), kBackupCopyDone);
    EXPECT_EQ(Tree(dir.Sub("copy")), expected);
}

TEST_F(BackupRestoreTest, CopyStopsAtTheNextEntryAndCountsFilesItCannotCopy) {
    CountingMonitor stopping(5);
    LBackupCopyTask stopped(shared.c_str(), dir.Sub("stopped").c_str());
    EXPECT_EQ(stopped.Run(stopping), kBackupCopyStopped);
    // Exactly five checks show that the walk ends at the first yes and does not ask again on its
    // way out.
    EXPECT_EQ(stopping.Checks(), 5);
    EXPECT_LT(Tree(dir.Sub("stopped")).size(), before.size());

    BackupCopySetFileCopier(FailPicture);
    CountingMonitor monitor;
    LBackupCopyTask failed(shared.c_str(), dir.Sub("failed").c_str());
    EXPECT_EQ(failed.Run(monitor), kBackupCopyFailed);
    EXPECT_EQ(failed.GetFailures(), 1u);
    // The walk goes on past the failure: everything else is there.
    auto copied = Tree(dir.Sub("failed"));
    // Only the picture may be absent; its folder Images is still copied.
    EXPECT_EQ(copied.size(), before.size() - 1);

    // A source that does not exist is a failure, not an empty backup that went well.
    LBackupCopyTask missing(dir.Sub("nothing").c_str(), dir.Sub("out").c_str());
    EXPECT_EQ(missing.Run(monitor), kBackupCopyFailed);
}

TEST_F(BackupRestoreTest, FolderIsWritableLeavesNoProbe) {
    EXPECT_TRUE(LFolderIsWritable(backup.c_str()));
    EXPECT_EQ(Entries(backup).size(), 16u);  // the 14 tables, MultiBus and Images
    EXPECT_FALSE(LFolderIsWritable(dir.Sub("missing").c_str()));
    // Even root cannot create a file directly in /proc, so this holds whatever user runs the test.
    EXPECT_FALSE(LFolderIsWritable("/proc"));
    EXPECT_FALSE(LFolderIsWritable(""));
}

TEST_F(BackupRestoreTest, DataFolderNeedsEightTableFolders) {
    // Position matters: the first name is the one written in capitals, the last is the one left
    // out or made a plain file, and Misc stays among the first seven so that its record can be
    // written in every case.
    const char* eight[] = {"Invoices", "Quotes", "Orders", "Payments", "Misc", "Logs", "SalesPerson", "CreditNotes"};
    // misc: the "Misc" record written ("" none; an empty file holds no values).
    struct Case {
        // Taken from the front of the list, so 7 leaves out CreditNotes.
        int folders;
        bool upper;
        // Makes the last name a plain file: with 8 names only 7 folders remain, and the case is
        // refused.
        bool asFile;
        const char* misc;
        const char* content;
        bool expected;
    } cases[] = {{8, false, false, "Company", "Name=Co\n", true}, {7, false, false, "Company", "Name=Co\n", false},
                 {8, true, false, "Options", "Init=1\n", true},   {8, false, true, "Company", "Name=Co\n", false},
                 {8, false, false, "", "", false},                 {8, false, false, "Company", "", false},
                 {8, false, false, "Other", "Name=Co\n", false}};
    for (const Case& c : cases) {
        TempDir folder;
        for (int i = 0; i < c.folders; i++) {
            std::string name = eight[i];
            if (c.upper && i == 0) name = "INVOICES";
            // With 8 names this is index 7, CreditNotes.
            if (c.asFile && i == c.folders - 1) WriteFile(folder.Sub(name), "");
            else mkdir(folder.Sub(name).c_str(), 0700);
        }
        // Eight folders alone are not enough: Misc must also hold a Company or Options record that
        // has values. No record, an empty Company file and a record called Other are all refused.
        if (c.misc[0]) WriteFile(folder.Sub("Misc/") + c.misc + ".dat", c.content);
        EXPECT_EQ(IsDataFolder(folder.Path().c_str()), c.expected) << c.folders << c.upper << c.asFile << c.misc;
    }
    EXPECT_TRUE(IsDataFolder(shared.c_str()));
    EXPECT_FALSE(IsDataFolder(dir.Sub("missing").c_str()));
}

TEST_F(BackupRestoreTest, RestorePutsTheBackupInPlaceWithWritersStopped) {
    ScriptedHost host;
    host.answers = {true};
    host.folders = {backup};
    EXPECT_TRUE(RestoreFromBackup(host, shared.c_str(), dir.Path().c_str(), IsDataFolder));
    EXPECT_EQ(Tree(shared), Tree(backup));
    // Neither the replaced Shared nor a working copy may stay behind after a success.
    EXPECT_EQ(Entries(dir.Sub("root")), std::vector<std::string>{"Shared"});
    EXPECT_TRUE(host.stoppedDuringCopy);
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.starts, 1);
    EXPECT_EQ(host.messages, std::vector<std::string>{"データの復元に成功しました。"});
}

// A backup holding a link and a pipe: the copy leaves both out, and the restore says how
// many it left out instead of a plain success.
TEST_F(BackupRestoreTest, ARestoreSaysWhatItLeftOut) {
    ASSERT_EQ(0, symlink("/etc/passwd", (backup + "/Misc/Link.dat").c_str()));
    // A copy that simply opened each entry would hang on this pipe, as nothing ever writes to it.
    ASSERT_EQ(0, mkfifo((backup + "/Invoices/Pipe.dat").c_str(), 0600));
    ScriptedHost host;
    host.answers = {true};
    host.folders = {backup};
    EXPECT_TRUE(RestoreFromBackup(host, shared.c_str(), dir.Path().c_str(), IsDataFolder));
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_NE(std::string::npos, host.messages[0].find("データの復元に成功しました。ただし、バックアップの2個の項目"))
        << host.messages[0];
    struct stat st;
    EXPECT_NE(0, lstat((shared + "/Misc/Link.dat").c_str(), &st));
    EXPECT_NE(0, lstat((shared + "/Invoices/Pipe.dat").c_str(), &st));
}

TEST_F(BackupRestoreTest, DeclinedOrRefusedRestoreChangesNothing) {
    ScriptedHost declined;
    declined.answers = {false};
    declined.folders = {backup};
    // Saying no is a normal end, hence true; the writers are not even stopped for it.
    EXPECT_TRUE(RestoreFromBackup(declined, shared.c_str(), "", IsDataFolder));
    EXPECT_EQ(declined.stops, 0);

    // Seven of the fourteen folders: not a backup; the user is asked, "いいえ" ends.
    TempDir seven;
    // One folder short of the eight that a data folder needs.
    for (int i = 0; i < 7; i++) mkdir(seven.Sub(kTables[i]).c_str(), 0700);
    ScriptedHost refused;
    // The first answer agrees to the restore, the second declines another folder. The good backup
    // is still queued, so the test would notice if the restore asked for a folder anyway.
    refused.answers = {true, false};
    refused.folders = {seven.Path(), backup};
    EXPECT_FALSE(RestoreFromBackup(refused, shared.c_str(), "", IsDataFolder));
    ASSERT_EQ(refused.asked.size(), 2u);
    EXPECT_EQ(refused.asked[1], "復元に失敗しました。別のフォルダを指定しますか？");
    EXPECT_EQ(refused.stops, 0);

    // "フォルダを選択" chooses again.
    ScriptedHost again;
    // The second yes leads to a second folder choice, which hands out the good backup.
    again.answers = {true, true};
    again.folders = {seven.Path(), backup};
    EXPECT_TRUE(RestoreFromBackup(again, shared.c_str(), "", IsDataFolder));
    EXPECT_EQ(Tree(shared), Tree(backup));
    // Shared now rightly holds the backup, so the snapshot is renewed; the call below then mainly
    // checks that nothing lies beside it.
    before = Tree(shared);
    ExpectSharedUntouched();
}

TEST_F(BackupRestoreTest, StoppedOrFailedRestoreLeavesSharedAsItWas) {
    ScriptedHost stopped;
    // One business alone has 14 folders with a file in each, so with a check per entry the 20th
    // comes well before the copy is complete.
    CountingMonitor stopping(20);
    stopped.monitor = &stopping;
    stopped.answers = {true};
    stopped.folders = {backup};
    EXPECT_FALSE(RestoreFromBackup(stopped, shared.c_str(), "", IsDataFolder));
    EXPECT_EQ(stopped.messages, std::vector<std::string>{"データを復元中にエラーが発生しました。"});
    // The writers were stopped for the copy and must run again although the restore failed.
    EXPECT_EQ(stopped.starts, 1);
    ExpectSharedUntouched();

    // A backup run counts a failed file and goes on; for a restore one failed file is enough to
    // keep the old data.
    BackupCopySetFileCopier(FailPicture);
    ScriptedHost failed;
    failed.answers = {true};
    failed.folders = {backup};
    EXPECT_FALSE(RestoreFromBackup(failed, shared.c_str(), "", IsDataFolder));
    ExpectSharedUntouched();
}

// Whatever lies in a backup at a name the restore reads: the file itself is restored, a
// record under a second name as a file of its own; a pipe, a link and a file larger than
// any the program reads are no data and stay behind (and the restore says so), and a
// folder comes back as a folder.
// Neither the file a link leads to nor the record that shares its bytes changes.
TEST_F(BackupRestoreTest, ABackupIsRestoredWithItsFilesOnlyWhateverLiesInIt) {
    // Neither name exists in the fixture's backup, so each planted item is an addition and its
    // absence afterwards means it was left out. The second field is the content a proper file has
    // there.
    const struct {
        const char* relative;
        std::string sound;
    } names[] = {{"/Invoices/2.dat", "Invoices=restored\n"}, {"/Images/stamp.png", "\x89PNG restored"}};
    const std::string record = shared + "/Invoices/1.dat", recordLink = dir.Sub("record"), outside = dir.Sub("outside");
    for (const auto& name : names) {
        const std::string path = backup + name.relative;
        // The link target holds proper content, so a restore that followed a link would produce a
        // believable file; only the tree comparison gives it away.
        ASSERT_TRUE(WriteFile(outside, name.sound));
        for (const testsupport::PlantedKind& kind : testsupport::kPlantedKinds) {
            SCOPED_TRACE(std::string(name.relative) + ": " + kind.what);
            // A second name beyond the tree the restore swaps out.
            ASSERT_EQ(0, link(record.c_str(), recordLink.c_str()));
            // Read again each round because the restore replaces Shared: the first round sees
            // "Invoices=Base", later ones "Invoices=Base-backup".
            const std::string recordBytes = ReadFile(record);
            // Taken before planting, then completed by hand below. A kind that is neither sound,
            // nor regular, nor a folder adds no entry and so must be left out.
            auto expected = Tree(backup);
            ASSERT_TRUE(kind.make(path, name.sound, outside, record));
            if (kind.sound) expected[name.relative] = name.sound;
            if (kind.regular && !kind.sound) expected[name.relative] = recordBytes;
            if (strcmp(kind.what, "a folder") == 0) expected[name.relative] = "/";
            ScriptedHost host;
            host.answers = {true};
            host.folders = {backup};
            EXPECT_TRUE(RestoreFromBackup(host, shared.c_str(), "", IsDataFolder));
            // What stays behind is said, never counted as nothing.
            bool leftOut = expected.count(name.relative) == 0;
            ASSERT_EQ(1u, host.messages.size());
            // Position 0 means the message opens with the notice of one item left out; npos means
            // the notice is absent.
            EXPECT_EQ(leftOut ? 0u : std::string::npos, host.messages[0].find("データの復元に成功しました。ただし、"
                                                                              "バックアップの1個の項目"))
                << host.messages[0];
            if (!leftOut) EXPECT_EQ(host.messages[0], "データの復元に成功しました。");
            EXPECT_EQ(Tree(shared), expected);
            struct stat copy;
            // One link only: the restored file has bytes of its own, so a later write to it cannot
            // reach the record it was planted from.
            if (kind.regular) EXPECT_TRUE(lstat((shared + name.relative).c_str(), &copy) == 0 && copy.st_nlink == 1);
            // Reads the old record through its outside name, which still leads to the same file
            // after Shared has been swapped.
            EXPECT_EQ(recordBytes, ReadFile(recordLink));
            EXPECT_EQ(name.sound, ReadFile(outside));
            // remove also deletes an empty folder, which unlink would not; the name must be free
            // for the next kind.
            ASSERT_EQ(0, remove(path.c_str()));
            ASSERT_EQ(0, unlink(recordLink.c_str()));
        }
    }
}

namespace {
// The probe receives only a path, so the number it reports has to live outside it.
uint64_t g_free = 0;
uint64_t FreeBytes(const char*) { return g_free; }
}  // namespace

// A backup that does not fit beside Shared, or a writer that does not stop, restores
// nothing; a backup that just fits is restored.
TEST_F(BackupRestoreTest, RestoreNeedsRoomAndStoppedWriters) {
    BackupSetFreeSpaceProbe(FreeBytes);
    struct Case {
        int64_t spare;  // free bytes beyond the backup's size
        bool busy;
        bool restored;
    } cases[] = {{-1, false, false}, {0, true, false}, {0, false, true}};
    for (const Case& c : cases) {
        g_free = 0;
        // Adds up file contents only; folders are marked "/" and count as nothing.
        for (const auto& [path, content] : Tree(backup))
            if (content != "/") g_free += content.size();
        // A spare of -1 becomes the largest uint64_t, and the sum wraps round to one byte less:
        // 1000 turns into 999.
        g_free += uint64_t(c.spare);
        ScriptedHost host;
        host.answers = {true};
        host.folders = {backup};
        host.writerStaysBusy = c.busy;
        EXPECT_EQ(RestoreFromBackup(host, shared.c_str(), "", IsDataFolder), c.restored) << c.spare << c.busy;
        // One start in each case, including the one without room and the one where a writer stayed
        // busy.
        EXPECT_EQ(host.starts, 1);
        // The restored case has to stay last, since the others compare Shared with the snapshot
        // from SetUp.
        if (c.restored) EXPECT_EQ(Tree(shared), Tree(backup));
        else ExpectSharedUntouched();
    }
    // TearDown resets only the file copier, so the probe is reset here. The checks above are
    // EXPECTs, which go on after a failure, so this line is reached.
    BackupSetFreeSpaceProbe(nullptr);
}

TEST_F(BackupRestoreTest, RestoreKilledDuringTheCopyLeavesSharedAsItWas) {
    // The restore runs in a child so that it can be killed for real while the parent lives on to
    // inspect the folders.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ScriptedHost host;
        CountingMonitor monitor;
        // SIGKILL cannot be caught, so no cleanup code runs, much as in a power cut in the middle
        // of the copy.
        monitor.onCheck = [](int checks) {
            if (checks == 30) raise(SIGKILL);
        };
        host.monitor = &monitor;
        RestoreSharedFolder(host, backup.c_str(), shared.c_str());
        // Reached only if check 30 never comes, and then WIFSIGNALED fails the test. _exit skips
        // the destructors and exit handlers, which would otherwise act on what the parent still
        // uses.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Tree(shared), before);
    // The half copy beside Shared goes with the next restore.
    EXPECT_EQ(Entries(dir.Sub("root")).size(), 2u);
    RestoreRemoveLeftovers(shared.c_str());
    ExpectSharedUntouched();
}

TEST(BusinessListTest, MarksCurrencyBusinessesAndTakesOnlyFolders) {
    testsupport::ScopedUserHome home;
    // Drops a path cached earlier, so that Shared is looked up under the temporary home; the reset
    // at the end keeps later tests from using a folder that is gone.
    LSharedFolderPathCachedReset();
    std::string shared = LSharedFolderPathCached();
    MakeDataTree(shared, "");
    WriteFile(shared + "/MultiBus/notes.txt", "not a business");

    LBusinessList companies;
    BusinessCollectList(companies);
    // The base business and Acme: the currency business is left out of the default list, and
    // notes.txt is not counted as a business.
    ASSERT_EQ(companies.GetCount(), 2u);
    EXPECT_STREQ(companies.names.Get(1), "Acme");
    EXPECT_FALSE(companies.IsCurrency(1));

    LBusinessList all;
    BusinessCollectList(all, LBusinessKinds::WithCurrencies);
    ASSERT_EQ(all.GetCount(), 3u);
    EXPECT_TRUE(all.IsCurrency(2));
    // The parent is given as a folder path, not as an index or a name; an ordinary business has an
    // empty one.
    EXPECT_EQ(std::string(all.parents.Get(2)), shared + "/MultiBus/1");
    EXPECT_STREQ(all.parents.Get(1), "");
    LSharedFolderPathCachedReset();
}

namespace {

void WriteValues(const std::string& folder, const char* table, const char* id,
                 const std::vector<std::pair<const char*, std::string>>& values) {
    // Makes only the business folder, and its parent must exist; the table folder is left to
    // LRecordTable.
    mkdir(folder.c_str(), 0700);
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    records.OpenOrCreateRecord(record, id);
    for (auto& [key, value] : values) record.SetString(key, value.c_str());
    ASSERT_TRUE(records.WriteRecord(record));
}

// A missing record and a missing key both give "", so an empty result does not tell them apart.
std::string ReadValue(const std::string& folder, const char* table, const char* id, const char* key) {
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    char out[260] = "";
    if (records.OpenRecord(record, id)) record.GetString(key, "", out);
    return out;
}

}  // namespace

TEST(RestoreAftercareTest, CombinedTaxesTakeTheRatesOfTheirParts) {
    TempDir dir;
    WriteValues(dir.Path(), "Misc", "Tax",
                {{"TaxSystem", "4"}, {"TaxName1", "A"}, {"TaxRate1", "5"}, {"TaxName2", "B"}, {"TaxRate2", "8"},
                 {"TaxName3", "AB"}, {"TaxCombined3", "*A+B"}, {"TaxRate3", "1/1/1"},
                 {"TaxName4", "AC"}, {"TaxCombined4", "A+C"}, {"TaxRate4", "9/9/1"}});
    RefreshCombinedTaxRates(dir.Path().c_str());
    // The star in "*A+B" gives the closing 1; the first two parts are the rates of A and B.
    EXPECT_EQ(ReadValue(dir.Path(), "Misc", "Tax", "TaxRate3"), "5.000000/8.000000/1");
    // No tax is called C, so its rate is 0. The old value ended in 1, but without a star the last
    // part becomes 0: it follows the formula, not the earlier rate.
    EXPECT_EQ(ReadValue(dir.Path(), "Misc", "Tax", "TaxRate4"), "5.000000/0.000000/0");
    EXPECT_EQ(ReadValue(dir.Path(), "Misc", "Tax", "TaxRate1"), "5");
}

TEST(RestoreAftercareTest, LinksOfEveryLayoutMoveUnderTheBase) {
    const char* base = "/base/Shared";
    struct Case {
        const char* link;
        const char* expected;
    } cases[] = {
        {"/Users/ann/Library/Application Support/Orvanta", "/base/Shared"},
        {"/Users/ann/Library/Application Support/Orvanta/MultiBus/2", "/base/Shared/MultiBus/2"},
        {"/Users/ann/Library/Application Support/Orvanta/Shared/MultiBus/12", "/base/Shared/MultiBus/12"},
        {"/home/bob/.local/share/Orvanta/Shared/MultiBus/3", "/base/Shared/MultiBus/3"},
        {"/home/bob/.local/share/Orvanta/Shared", "/base/Shared"},
        {"C:\\Orvanta\\MultiBus\\4", "/base/Shared/MultiBus/4"},
        {"", ""},
    };
    // Everything up to the product folder, and a Shared right after it, gives way to the base,
    // while the MultiBus part is kept. Backslashes become slashes, and an empty link stays empty
    // instead of turning into the base.
    for (const Case& c : cases) {
        char out[260];
        RerootBusinessLink(base, c.link, out);
        EXPECT_STREQ(out, c.expected) << c.link;
    }
    struct After {
        const char* path;
        const char* after;
    } afters[] = {
        {"/Users/ann/Library/Application Support/Orvanta/MultiBus/2", "MultiBus/2"},
        {"/Users/ann/Library/Application Support/Orvanta", ""},
        {"/Users/ann/Library/Application Support/Orvanta/", ""},
        {"/home/bob/x", ""},
        {nullptr, ""},
    };
    for (const After& a : afters) {
        // Filled beforehand so that a function which leaves the buffer alone, for a null path say,
        // fails the check.
        char after[260] = "x";
        DataPathAfterProductFolder(a.path, after);
        EXPECT_STREQ(after, a.after) << (a.path ? a.path : "(null)");
    }
    std::string deep = "/Users/ann/Library/Application Support/Orvanta/" + std::string(400, 'd');
    char cut[260];
    DataPathAfterProductFolder(deep.c_str(), cut);
    // The 400 letters are cut to what fits: 259 characters and the terminator in 260 bytes.
    EXPECT_EQ(strlen(cut), 259u);
}

TEST(RestoreAftercareTest, RestoredLinksAreStoredOnlyWhereTheirFolderExists) {
    TempDir dir;
    std::string base = dir.Sub("Shared");
    WriteValues(base, "Misc", "Company", {{"Name", "Base"}, {"ActiveCurrency", "/old/Library/Application Support/Orvanta/MultiBus/2"}});
    mkdir((base + "/MultiBus").c_str(), 0700);
    WriteValues(base + "/MultiBus/1", "Misc", "Company", {{"Name", "Acme"}, {"ActiveCurrency", "/home/x/.local/share/Orvanta/Shared/MultiBus/1"}});
    WriteValues(base + "/MultiBus/2", "Misc", "Company", {{"Name", "Base_€_1"}, {"IsCurrency", "1"}, {"ParentCompany", "/old/Library/Application Support/Orvanta"}});
    WriteValues(base + "/MultiBus/3", "Misc", "Company", {{"Name", "Acme_$_1"}, {"IsCurrency", "1"}, {"ParentCompany", "/home/x/.local/share/Orvanta/Shared/MultiBus/9"}});
    // Called only once all the folders exist, because a link is rewritten only when its new target
    // is there.
    RerootBusinessLinks(base.c_str());
    EXPECT_EQ(ReadValue(base, "Misc", "Company", "ActiveCurrency"), base + "/MultiBus/2");
    EXPECT_EQ(ReadValue(base + "/MultiBus/1", "Misc", "Company", "ActiveCurrency"), base + "/MultiBus/1");
    EXPECT_EQ(ReadValue(base + "/MultiBus/2", "Misc", "Company", "ParentCompany"), base);
    // MultiBus/9 is not here: the link is kept, not turned into a path naming nothing.
    EXPECT_EQ(ReadValue(base + "/MultiBus/3", "Misc", "Company", "ParentCompany"),
              "/home/x/.local/share/Orvanta/Shared/MultiBus/9");
}

TEST(RestoreAftercareTest, SalesPersonsAndLogoArePublished) {
    TempDir dir;
    RecordsSetUserSettingsAccess(testsupport::MemoryUserSettingsRead, testsupport::MemoryUserSettingsWrite);
    auto& settings = testsupport::MemoryUserSettings();
    // The settings map is shared by the process and may hold values from another test.
    settings.clear();
    PublishSalesPersons(dir.Path().c_str());
    // An empty folder still has to write a count: had nothing been written, the map would give ""
    // here, not "0".
    EXPECT_EQ(settings["SalesPersonList/Count"], "0");
    for (const char* id : {"1", "2", "3"}) WriteValues(dir.Path(), "SalesPerson", id, {{"Name", std::string("P") + id}});
    PublishSalesPersons(dir.Path().c_str());
    EXPECT_EQ(settings["SalesPersonList/Count"], "3");
    std::vector<std::string> names = {settings["SalesPersonList/Item 1"], settings["SalesPersonList/Item 2"],
                                      settings["SalesPersonList/Item 3"]};
    // The items are numbered from 1, but which person gets which number is not fixed, so the names
    // are compared sorted.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"P1", "P2", "P3"}));
    RecordsSetUserSettingsAccess(nullptr, nullptr);

    WriteValues(dir.Path(), "Misc", "Company", {{"LogoJpeg", "/Users/ann/Pictures/logo.jpg"}});
    // The record is changed in the first folder, while the second argument is only text for the
    // new path: it need not exist, and neither does the picture. Just the file name, logo.jpg,
    // survives from the old path.
    RestoreLogoPath(dir.Path().c_str(), "/data/Shared");
    EXPECT_EQ(ReadValue(dir.Path(), "Misc", "Company", "LogoJpeg"), "/data/Shared/Images/logo.jpg");
    EXPECT_EQ(ReadValue(dir.Path(), "Misc", "Company", "LogoImage"), "1");
}
