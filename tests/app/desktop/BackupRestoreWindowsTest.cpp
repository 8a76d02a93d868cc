// The backup dialog and the restore command reached from the main window as a user
// reaches them: typed folders, clicked buttons, answered message boxes, a folder chosen
// in the panel, on real GTK widgets; then the data folder compared with the backup.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/MainDialog.h"
#include "app/records/BackupRestore.h"
#include "app/records/LRunProgram.h"
#include "app/render/TemplatePreview.h"
#include "app/settings/LBackupDialog.h"
#include "app/shell/EngineFolderLock.h"
#include "app/sync/LDropboxClient.h"
#include "app/sync/LSyncEngine.h"
#include "fakes/TestMonitor.h"
#include "fakes/TestPki.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LWindowCommands.h"
#include "support/TempDir.h"
#include "tests/app/desktop/FakeCloudLink.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "tests/app/desktop/ScriptedBoxes.h"

using namespace windowtest;

namespace {

constexpr int kWaitMs = 10000;

// Path → content of a tree ("/" for a folder). The log folder is left out: the program
// writes its day's log there while the test runs.
void Snapshot(const std::string& root, const std::string& relative, std::map<std::string, std::string>& out) {
    DIR* dir = opendir((root + relative).c_str());
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || (relative.empty() && name == "Logs")) continue;
        std::string path = relative + "/" + name;
        struct stat st;
        lstat((root + path).c_str(), &st);
        if (S_ISDIR(st.st_mode)) {
            out[path] = "/";
            Snapshot(root, path, out);
        } else {
            out[path] = testsupport::ReadFile(root + path);
        }
    }
    closedir(dir);
}

std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> out;
    Snapshot(root, "", out);
    return out;
}

std::string g_chosenFolder;
std::string g_startFolder;  // where the panel was last asked to start
bool ChooseScripted(LViewHandle, const char*, const char* start, char* out260) {
    g_startFolder = start ? start : "";
    if (g_chosenFolder.empty()) return false;
    snprintf(out260, 260, "%s", g_chosenFolder.c_str());
    return true;
}

time_t g_now = 0;
time_t FixedNow() { return g_now; }

struct BackupRestoreWindows : WiredWindowFixture {
    testsupport::TempDir drive;
    std::string shared;

    void SetUp() override {
        // The home is this test's own: the Shared folder is looked up again.
        LSharedFolderPathCachedReset();
        WiredWindowFixture::SetUp();
        shared = LSharedFolderPathCached();
        g_now = time_t(LocalSeconds(2024, 4, 1, 12));
        BackupSetClock(FixedNow);
        BackupSetFolderChooser(ChooseScripted);
        ASSERT_NE(dialog->GetProfile(), nullptr);
        PutCompany("Name", "テスト商事");
        Put("Invoices", "1", "Total", "1000");
    }
    void TearDown() override {
        BackupSetClock(nullptr);
        BackupSetFolderChooser(nullptr);
        g_chosenFolder.clear();
        g_startFolder.clear();
        g_script.clear();
        WiredWindowFixture::TearDown();
    }
    void Put(const char* table, const char* id, const char* key, const char* value) {
        LRecordTable records;
        records.OpenFolder(shared.c_str(), table);
        LRecord record;
        records.OpenOrCreateRecord(record, id);
        record.SetString(key, value);
        ASSERT_TRUE(records.WriteRecord(record));
    }
    void PutCompany(const char* key, const char* value) { Put("Misc", "Company", key, value); }
    std::string CompanyName() {
        LRecordTable misc;
        misc.OpenFolder(shared.c_str(), "Misc");
        LRecord company;
        char name[260] = "";
        if (misc.OpenRecord(company, "Company")) company.GetString("Name", "", name);
        return name;
    }
    // Runs body with the backup dialog the main window's command opens.
    void WithBackupDialog(const std::function<void(LBackupDialog*)>& body) {
        bool ran = false;
        AnswerModalWhenShown([&](LWindow* window) {
            ran = true;
            body(static_cast<LBackupDialog*>(window));
            if (window->IsAlive()) window->EndDialog(kCommandCancel);
        });
        dialog->SendCommandToSelf(1407);
        PumpUntilIdle();
        EXPECT_TRUE(ran);
    }
    bool TipAt(LWindow* window, int id, const std::string& text) {
        if (!PumpUntil([&] { return window->IsBubbleTipShown() && window->GetBubbleTipControl() == id; }, kWaitMs))
            return false;
        auto* manager = static_cast<LMacWindowManager*>(window->GetWindowManager());
        const char* shown = manager->BubbleTip()->GetView().GetText();
        return text == (shown ? shown : "");
    }
    std::string BackupFolder() const { return drive.Path() + "/Orvanta-バックアップ-2024-04-01"; }
    // The data as it is now, copied as the backup dialog copies it, into a folder of the drive.
    std::string BackUpNow() {
        std::string backup = drive.Sub("backup");
        testfakes::TestMonitor monitor;
        LBackupCopyTask task(shared.c_str(), backup.c_str());
        EXPECT_EQ(task.Run(monitor), kBackupCopyDone);
        return backup;
    }
};

TEST_F(BackupRestoreWindows, BackupToADriveThenRestoreBringsTheDataBack) {
    EXPECT_TRUE(dialog->IsHomeCommandAvailable(1407));
    EXPECT_TRUE(dialog->IsHomeCommandAvailable(1408));
    // The fields start at the folders used last.
    LSettingsSetString(kSettingsCurrentUser, "Backup", "NetworkFolder", "/mnt/nas");
    LSettingsSetString(kSettingsCurrentUser, "Backup", "Drive", "/media/usb");
    AnswerBoxes({{"バックアップが完了しました", "OK"}});
    WithBackupDialog([&](LBackupDialog* backup) {
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(backup)), "データをバックアップ");
        char text[260] = "";
        backup->GetButtonText(kCommandOK, text);
        EXPECT_STREQ(text, "バックアップ");
        // Removable media is the first choice: both folder fields are greyed.
        EXPECT_TRUE(backup->GetCheck(kBackupDiscRadioId));
        EXPECT_FALSE(backup->IsControlEnabled(kBackupDriveFolderId));
        char field[260] = "";
        backup->GetControlText(kBackupDriveFolderId, field);
        EXPECT_STREQ(field, "/media/usb");
        ClickControl(backup, kBackupDriveRadioId);
        EXPECT_TRUE(PumpUntil([&] { return backup->IsControlEnabled(kBackupDriveFolderId); }, kWaitMs));
        EXPECT_FALSE(backup->IsControlEnabled(kBackupNetworkFolderId));
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(backup, backup->GetBackingScale() > 1.5f ? "backup-dialog@2x" : "backup-dialog"));
        backup->SetControlText(kBackupDriveFolderId, " 　");
        ClickControl(backup, kCommandOK);
        EXPECT_TRUE(TipAt(backup, kBackupDriveChooseId, "バックアップ先のドライブを選択してください。"));
        EXPECT_TRUE(backup->IsAlive());
        backup->SetControlText(kBackupDriveFolderId, drive.Path().c_str());
        ClickControl(backup, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !backup->IsAlive(); }, kWaitMs));
    });
    EXPECT_TRUE(PumpUntil([] { return g_script.empty(); }, kWaitMs));
    EXPECT_EQ(Tree(BackupFolder()), Tree(shared));
    EXPECT_EQ(Setting("Setting", "LastBackup"), std::to_string((long long)g_now));
    EXPECT_EQ(Setting("Backup", "Option"), "2");
    EXPECT_EQ(Setting("Backup", "Drive"), drive.Path());
    auto backedUp = Tree(BackupFolder());

    // The records change, then the backup is restored over them.
    PutCompany("Name", "変更後の会社");
    Put("Invoices", "2", "Total", "5");
    g_chosenFolder = BackupFolder();
    // The template pictures drawn before the restore; the restore draws them again.
    dialog->StartTemplatePreviews();
    LTemplatePreviewThread* previews = dialog->GetTemplatePreviews();
    ASSERT_NE(previews, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return previews->done.IsSignalled(); }, kWaitMs));
    previews->done.Drain();
    AnswerBoxes({{"データを復元してもよろしいですか？現在の情報が全て失われます。", "バックアップから復元する"},
                 {"データの復元に成功しました。", "OK"}});
    dialog->SendCommandToSelf(1408);
    EXPECT_TRUE(PumpUntil([] { return g_script.empty(); }, kWaitMs));
    // The folder choice starts where the backup went, beside its dated copy.
    EXPECT_EQ(g_startFolder, drive.Path());
    PumpUntilIdle();
    EXPECT_TRUE(PumpUntil([&] { return previews->done.IsSignalled(); }, kWaitMs));
    ASSERT_GE(previews->count, 2);
    EXPECT_EQ(previews->filled, previews->count);
    EXPECT_STREQ(previews->entries[0].name, "デフォルト");
    EXPECT_EQ(Tree(shared), backedUp);
    EXPECT_EQ(CompanyName(), "テスト商事");
    EXPECT_STREQ(dialog->GetPart(1).text, "会社概要：テスト商事 (円) ");
    // Nothing is left beside the data folder.
    std::string root = shared.substr(0, shared.rfind('/'));
    for (const auto& [path, content] : Tree(root))
        EXPECT_EQ(path.find("-restore-"), std::string::npos) << path;
}

TEST_F(BackupRestoreWindows, AnUnwritableTargetIsRefusedAtItsFieldAndNothingCountsAsBackedUp) {
    WithBackupDialog([&](LBackupDialog* backup) {
        ClickControl(backup, kBackupNetworkRadioId);
        EXPECT_TRUE(PumpUntil([&] { return backup->IsControlEnabled(kBackupNetworkFolderId); }, kWaitMs));
        backup->SetControlText(kBackupNetworkFolderId, "/proc");
        ClickControl(backup, kCommandOK);
        EXPECT_TRUE(TipAt(backup, kBackupNetworkFolderId,
                          "出力先フォルダに書き込むことができません。書き込みアクセスを確認してください。"));
        EXPECT_TRUE(backup->IsAlive());
    });
    // (The home screen starts the thirty days on its own clock; the backup's clock
    // never reached the setting.)
    EXPECT_NE(Setting("Setting", "LastBackup"), std::to_string((long long)g_now));
}

std::string g_burner;
bool FindBurner(char* out, const char* name, void*) {
    if (g_burner.empty() || strcmp(name, kDiscBurnerProgramName) != 0) return false;
    snprintf(out, 260, "%s", g_burner.c_str());
    return true;
}

TEST_F(BackupRestoreWindows, RemovableMediaStartsTheBurnerWithTheDataFolderAndWithoutOneNothingIsDone) {
    RunProgramSetLookup(FindBurner, nullptr);
    // Without the program the step says so and the backup does not count.
    AnswerBoxes({{std::string(kDiscBurnerProgramName) + "が見つかりません。", "続行"}});
    WithBackupDialog([&](LBackupDialog* backup) {
        EXPECT_TRUE(backup->GetCheck(kBackupDiscRadioId));
        ClickControl(backup, kCommandOK);
        EXPECT_TRUE(PumpUntil([] { return g_script.empty(); }, kWaitMs));
        EXPECT_TRUE(backup->IsAlive());
    });
    EXPECT_NE(Setting("Setting", "LastBackup"), std::to_string((long long)g_now));

    // A stand-in burner writes down the arguments it was given, one a line.
    g_burner = drive.Sub("burner");
    std::string out = drive.Sub("arguments");
    testsupport::WriteFile(g_burner, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " + out + ".tmp && mv " + out +
                                         ".tmp " + out + "\n");
    chmod(g_burner.c_str(), 0700);
    AnswerBoxes({{"バックアップが完了しました", "OK"}});
    WithBackupDialog([&](LBackupDialog* backup) {
        ClickControl(backup, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !backup->IsAlive(); }, kWaitMs));
    });
    EXPECT_TRUE(PumpUntil([] { return g_script.empty(); }, kWaitMs));
    EXPECT_TRUE(PumpUntil([&] { return !testsupport::ReadFile(out).empty(); }, kWaitMs));
    EXPECT_EQ(testsupport::ReadFile(out), "-type\ndata\n-burn\n-exit\n" + shared + "\n");
    EXPECT_EQ(Setting("Setting", "LastBackup"), std::to_string((long long)g_now));
    RunProgramSetLookup(nullptr, nullptr);
    g_burner.clear();
}

TEST_F(BackupRestoreWindows, DeclinedRestoreChangesNothingAndTheBusinessStaysOpen) {
    auto before = Tree(shared);
    AnswerBoxes({{"データを復元してもよろしいですか？現在の情報が全て失われます。", "復元しない"}});
    dialog->SendCommandToSelf(1408);
    EXPECT_TRUE(PumpUntil([] { return g_script.empty(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Tree(shared), before);
    EXPECT_EQ(CompanyName(), "テスト商事");

    // A folder that holds no backup is refused; "いいえ" ends without a change.
    g_chosenFolder = drive.Path();
    AnswerBoxes({{"データを復元してもよろしいですか？現在の情報が全て失われます。", "バックアップから復元する"},
                 {"復元に失敗しました。別のフォルダを指定しますか？", "いいえ"}});
    dialog->SendCommandToSelf(1408);
    EXPECT_TRUE(PumpUntil([] { return g_script.empty(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Tree(shared), before);
}

// An engine that holds the data folder and does not let go (one whose pipe no longer
// answers; here the test's own hold of its lock) is waited for only as long as the
// setting says: the restore says why and copies nothing. (The built program's test
// shows the same beside a real engine, web access staying on.)
TEST_F(BackupRestoreWindows, ARestoreWhileAnEngineKeepsTheFolderSaysWhyAndChangesNothing) {
    std::string backup = BackUpNow();
    PutCompany("Name", "変更後の会社");
    auto before = Tree(shared);
    LSettingsSetUserString("Service", "EngineStopWaitMs", "300");
    LStringShortTemplate<char> root;
    ASSERT_TRUE(LDataRootPath(root));
    EngineFolderLock engine;
    long holder = 0;
    ASSERT_TRUE(engine.Acquire(root.GetText(), &holder));

    g_chosenFolder = backup;
    AnswerBoxes({{"データを復元してもよろしいですか？現在の情報が全て失われます。", "バックアップから復元する"},
                 {"Webサーバーを停止できないため、データを復元しませんでした。現在のデータはそのままです。\n\n"
                  "Webサーバーのエンジン（プロセス " + std::to_string(getpid()) + "）が1秒以内に終了しませんでした。",
                  "OK"}});
    dialog->SendCommandToSelf(1408);
    EXPECT_TRUE(PumpUntil([] { return g_script.empty(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Tree(shared), before);
    EXPECT_EQ(CompanyName(), "変更後の会社");
}

// What the restore's copy saw of the sync engine, written from the copy's thread; the
// engine's finished cloud polls, counted on its own.
std::atomic<int> g_filesCopied{0};
std::atomic<bool> g_engineRanDuringCopy{false};
std::atomic<bool> g_failCopy{false};
std::atomic<int> g_polls{0};
std::atomic<int> g_pollsAtCopy{0};

bool CopyWatchingTheEngine(int sourceFolder, const char* name, int destinationFolder) {
    g_filesCopied++;
    if (SyncEngineGet().IsRunning()) g_engineRanDuringCopy = true;
    g_pollsAtCopy = g_polls.load();
    if (g_failCopy) return false;
    return LFileCopyAt(sourceFolder, name, destinationFolder, name);
}

void CountPolls(int id, void*) {
    if (id == kSyncNoticeDone || id == kSyncNoticeNotApplied) g_polls++;
}

int64_t CloudNow() { return 1800000000; }

// The device sync switched on and linked to a fake provider on loopback, so the main
// window starts the real engine as it does at launch.
struct BackupRestoreWindowsWithSync : BackupRestoreWindows {
    static void SetUpTestSuite() { s_pki = new testfakes::TestPki(); }
    static void TearDownTestSuite() {
        delete s_pki;
        s_pki = nullptr;
    }
    void SetUp() override {
        BackupRestoreWindows::SetUp();
        ASSERT_TRUE(s_pki->Ok());
        cloud = std::make_unique<FakeCloudLink>(*s_pki, &CloudNow);
        cloud->server->AddToken("engine-token");
        g_polls = 0;
        g_pollsAtCopy = 0;
        SyncEngineSetNoticeHook(CountPolls, nullptr);
        LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, "engine-token");
        LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "1");
    }
    void TearDown() override {
        SyncEngineStop();
        SyncEngineSetNoticeHook(nullptr, nullptr);
        BackupCopySetFileCopier(nullptr);
        BackupRestoreWindows::TearDown();
        cloud.reset();
    }
    // Restores backup from the main window, the copy failing when told; the last box
    // is answered with OK.
    void Restore(const std::string& backup, bool fail, const std::string& lastBox) {
        g_chosenFolder = backup;
        g_failCopy = fail;
        g_filesCopied = 0;
        g_engineRanDuringCopy = false;
        AnswerBoxes({{"データを復元してもよろしいですか？現在の情報が全て失われます。", "バックアップから復元する"},
                     {lastBox, "OK"}});
        dialog->SendCommandToSelf(1408);
        EXPECT_TRUE(PumpUntil([] { return g_script.empty(); }, kWaitMs));
        PumpUntilIdle();
    }

    static inline testfakes::TestPki* s_pki = nullptr;
    std::unique_ptr<FakeCloudLink> cloud;
};

TEST_F(BackupRestoreWindowsWithSync, TheSyncEngineIsStoppedDuringTheCopyAndRunsAgainAfterwards) {
    // A backup of the data with sync switched on, then the records change.
    std::string backup = BackUpNow();
    PutCompany("Name", "変更後の会社");
    BackupCopySetFileCopier(CopyWatchingTheEngine);

    dialog->StartDeviceSync();
    ASSERT_TRUE(PumpUntil([] { return g_polls > 0; }, kWaitMs));
    ASSERT_TRUE(SyncEngineGet().IsRunning());

    // A copy that fails and one that ends: either way the engine is off while files are
    // copied and polls the cloud again afterwards.
    struct Case {
        bool fail;
        const char* told;
        const char* company;
    } cases[] = {{true, "データを復元中にエラーが発生しました。", "変更後の会社"},
                 {false, "データの復元に成功しました。", "テスト商事"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        Restore(backup, c.fail, c.told);
        EXPECT_GT(g_filesCopied.load(), 0);
        EXPECT_FALSE(g_engineRanDuringCopy.load());
        EXPECT_TRUE(SyncEngineGet().IsRunning());
        int before = g_pollsAtCopy.load();
        EXPECT_TRUE(PumpUntil([&] { return g_polls > before; }, kWaitMs));
        EXPECT_EQ(CompanyName(), c.company);
    }
}

}  // namespace
