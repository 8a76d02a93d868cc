// The engine's rules on one device, the other devices played by the fake provider.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <unistd.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "SyncEngineFixture.h"
#include "framework/core/LSettings.h"

namespace synctest {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* dir = opendir(folder.c_str())) {
        while (struct dirent* e = readdir(dir))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class SyncRules : public SyncEngineTest {
protected:
    // Requests since from, up to the next long poll, whose path or argument holds text.
    int Count(size_t from, const std::string& path, const std::string& text = "") {
        int n = 0;
        std::vector<testfakes::CloudRequest> requests = server->Requests();
        for (size_t i = from; i < requests.size() && requests[i].path != "/2/files/list_folder/longpoll"; i++)
            n += requests[i].path == path &&
                 (requests[i].Header("Dropbox-API-Arg") + requests[i].body).find(text) != std::string::npos;
        return n;
    }
    void StartAndSettle() {
        Start();
        ASSERT_TRUE(WaitPolls(1));
    }
    // rel agreed as bytes everywhere.
    void Agree(const std::string& rel, const std::string& bytes) {
        SaveLocal(rel, bytes);
        ASSERT_TRUE(Eventually([&] { return Read(Reference(rel)) == bytes; }, 5000));
    }
};

TEST_F(SyncRules, QueuedPathsAreAppliedFolderByFolderUnderOneLockEach) {
    StartAndSettle();
    size_t from = server->Requests().size();
    SyncEngineStop();
    SaveLocal("Invoices/9.dat", "nine", false);
    SaveLocal("Invoices/10.dat", "ten", false);
    SaveLocal("MultiBus/2/Invoices/12.dat", "twelve", false);
    SaveLocal("devices.dat", "\"A\"\r\n", false);
    SyncEngineGet().QueueChange(Local("Invoices/9.dat").c_str());
    SyncEngineGet().QueueChange(Local("Invoices/10.dat").c_str());
    SyncEngineGet().QueueChange(Local("MultiBus/2/Invoices/12.dat").c_str());
    SyncEngineGet().QueueChange(Local("devices.dat").c_str());
    SyncEngineGet().QueueChange("/elsewhere/Invoices/1.dat");
    SyncEngineGet().QueueChange(Local("SharedSettings.xml").c_str());
    Start();
    ASSERT_TRUE(WaitPolls(1));
    EXPECT_EQ(server->Content("/Invoices/9.dat"), "nine");
    EXPECT_EQ(server->Content("/Invoices/10.dat"), "ten");
    EXPECT_EQ(server->Content("/MultiBus/2/Invoices/12.dat"), "twelve");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\"\r\n");
    EXPECT_FALSE(server->Exists("/SharedSettings.xml"));
    EXPECT_EQ(Count(from, "/2/files/upload", "\"/Invoices/Orvanta.lock\""), 1);
    EXPECT_EQ(Count(from, "/2/files/upload", "\"/MultiBus/2/Invoices/Orvanta.lock\""), 1);
    EXPECT_EQ(Count(from, "/2/files/upload", "\"/Orvanta.lock\""), 1);
    EXPECT_EQ(Count(from, "/2/files/delete", "\"/Invoices/Orvanta.lock\""), 1);
    EXPECT_FALSE(server->Exists("/Invoices/Orvanta.lock"));
}

TEST_F(SyncRules, CloudChangesAndDeletions) {
    StartAndSettle();
    Agree("Invoices/1.dat", "one");
    Agree("Invoices/2.dat", "two");
    Agree("Invoices/3.dat", "three");
    size_t from = server->Requests().size();
    // Changed only in the cloud: copied here, nothing uploaded.
    server->PutFile("/Invoices/1.dat", "one from B");
    EXPECT_TRUE(Eventually([&] { return Read(Reference("Invoices/1.dat")) == "one from B"; }, 5000));
    EXPECT_EQ(Read(Local("Invoices/1.dat")), "one from B");
    EXPECT_EQ(Count(from, "/2/files/upload", "1.dat\""), 0);
    // Deleted in the cloud, unchanged here: gone everywhere.
    server->RemoveFile("/Invoices/2.dat");
    EXPECT_TRUE(Eventually([&] { return !Exists(Mirror("Invoices/2.dat")) && !Exists(Reference("Invoices/2.dat")); }, 5000));
    EXPECT_FALSE(Exists(Local("Invoices/2.dat")));
    // Deleted in the cloud, edited here (not yet taken by the engine): the edit is kept
    // as a conflict copy.
    SaveLocal("Invoices/3.dat", "three edited", false);
    server->RemoveFile("/Invoices/3.dat");
    EXPECT_TRUE(Eventually([&] { return !Exists(Reference("Invoices/3.dat")); }, 5000));
    EXPECT_FALSE(Exists(Local("Invoices/3.dat")));
    std::vector<std::string> kept = Names(dataRoot + "/Conflicts/Invoices");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Read(dataRoot + "/Conflicts/Invoices/" + kept[0]), "three edited");
    EXPECT_EQ(kept[0].rfind("3.dat.", 0), 0u);
}

// A browser editor's unsaved copy stays on this computer: never sent, and another
// device's deletion of a draft of the same number (counted apart there) leaves it. Once
// its user saves it, it goes like any draft.
TEST_F(SyncRules, AnEditorsUnsavedCopyStaysOnThisComputer) {
    StartAndSettle();
    SaveLocal("InvoicesDrafts/DFT5.dat", "Customer=A&WorkingSession=0123456789abcdef0123456789abcdef");
    SaveLocal("MultiBus/2/OrdersDrafts/DFT1.dat", "WorkingSession=fedcba9876543210fedcba9876543210");
    // Applied after the copies (a later folder, a later save): they were passed by then.
    Agree("Payments/1.dat", "one");
    EXPECT_FALSE(server->Exists("/InvoicesDrafts/DFT5.dat"));
    EXPECT_FALSE(server->Exists("/MultiBus/2/OrdersDrafts/DFT1.dat"));

    Agree("InvoicesDrafts/DFT5.dat", "Customer=A&IsDraft=1");
    EXPECT_EQ(server->Content("/InvoicesDrafts/DFT5.dat"), "Customer=A&IsDraft=1");
    // Recorded there, its number handed back and taken here by a new unsaved copy.
    SaveLocal("InvoicesDrafts/DFT5.dat", "Customer=B&WorkingSession=0123456789abcdef0123456789abcdef");
    server->RemoveFile("/InvoicesDrafts/DFT5.dat");
    EXPECT_TRUE(Eventually([&] { return !Exists(Reference("InvoicesDrafts/DFT5.dat")); }, 5000));
    EXPECT_EQ(Read(Local("InvoicesDrafts/DFT5.dat")), "Customer=B&WorkingSession=0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(Names(dataRoot + "/Conflicts/InvoicesDrafts").empty());
    EXPECT_FALSE(server->Exists("/InvoicesDrafts/DFT5.dat"));
}

TEST_F(SyncRules, LocalDeletions) {
    StartAndSettle();
    Agree("Misc/1.dat", "one");
    Agree("Misc/2.dat", "two");
    unlink(Local("Misc/1.dat").c_str());
    SyncEngineGet().QueueChange(Local("Misc/1.dat").c_str());
    EXPECT_TRUE(Eventually([&] { return !server->Exists("/Misc/1.dat"); }, 5000));
    EXPECT_TRUE(Eventually([&] { return !Exists(Reference("Misc/1.dat")) && !Exists(Mirror("Misc/1.dat")); }, 5000));
    // Deleted here while another device edited it: the edit comes back.
    SyncEngineStop();
    server->PutFile("/Misc/2.dat", "two from B");
    unlink(Local("Misc/2.dat").c_str());
    Start();
    EXPECT_TRUE(Eventually([&] { return Read(Local("Misc/2.dat")) == "two from B"; }, 5000));
    EXPECT_TRUE(server->Exists("/Misc/2.dat"));
}

TEST_F(SyncRules, AFileSavedWhileStoppedIsFoundAtTheNextStart) {
    StartAndSettle();
    Agree("Items/1.dat", "one");
    SyncEngineStop();
    SaveLocal("Items/1.dat", "one, longer", false);
    SaveLocal("Items/2.dat", "two", false);
    // A temp file of a cut write or download does not survive the start; one whose
    // writer still holds its lock, or written a moment ago, does.
    struct Temp {
        std::string path;
        bool old, locked, kept;
    } temps[] = {
        {dataRoot + "/Reference/Items/.~orv.1.2.3.tmp", true, false, false},
        {dataRoot + "/Cloud/Items/1.dat.partAb12Cd", true, false, false},
        {dataRoot + "/Reference/Items/.~orv.1.2.4.tmp", true, true, true},
        {dataRoot + "/Cloud/Items/1.dat.partEf34Gh", true, true, true},
        {dataRoot + "/Cloud/Items/2.dat.partIj56Kl", false, false, true},
    };
    std::vector<int> held;
    for (const Temp& temp : temps) {
        ASSERT_TRUE(testsupport::WriteFile(temp.path, "cut"));
        timespec ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        if (temp.old) ASSERT_EQ(0, utimensat(AT_FDCWD, temp.path.c_str(), ago, 0));
        // Another open file, as the writer's own is: flock tells them apart.
        int fd = temp.locked ? open(temp.path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (temp.locked) ASSERT_EQ(0, flock(fd, LOCK_EX));
        held.push_back(fd);
    }
    Start();
    EXPECT_TRUE(Eventually([&] { return server->Content("/Items/1.dat") == "one, longer"; }, 5000));
    EXPECT_TRUE(Eventually([&] { return server->Content("/Items/2.dat") == "two"; }, 5000));
    for (const Temp& temp : temps) EXPECT_EQ(temp.kept, Exists(temp.path)) << temp.path;
    for (int fd : held)
        if (fd >= 0) close(fd);
}

TEST_F(SyncRules, APipeUnderASyncedNameNeverHoldsUpTheSyncAndIsLeftAsItIs) {
    StartAndSettle();
    Agree("Items/1.dat", "one");
    Agree("Items/2.dat", "two");
    SyncEngineStop();
    ASSERT_EQ(0, unlink(Local("Items/1.dat").c_str()));
    ASSERT_EQ(0, mkfifo(Local("Items/1.dat").c_str(), 0600));
    SaveLocal("Items/2.dat", "two, changed", false);
    server->PutFile("/Items/3.dat", "three from B");
    Start();
    // The pipe's neighbours go both ways; the pipe is neither read, nor taken for a
    // deletion here, nor written over.
    EXPECT_TRUE(Eventually([&] { return server->Content("/Items/2.dat") == "two, changed"; }, 10000));
    EXPECT_TRUE(Eventually([&] { return Read(Local("Items/3.dat")) == "three from B"; }, 10000));
    EXPECT_EQ("one", server->Content("/Items/1.dat"));
    struct stat st;
    ASSERT_EQ(0, lstat(Local("Items/1.dat").c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(0, SyncEngineStop());
}

TEST_F(SyncRules, LinesTakenBeforeACrashAreAppliedAtTheNextStart) {
    SaveLocal("Invoices/5.dat", "five", false);
    testsupport::WriteFile(sharedFolder + "/bgsync.lst.taking", Local("Invoices/5.dat") + "\n");
    StartAndSettle();
    EXPECT_TRUE(Eventually([&] { return server->Content("/Invoices/5.dat") == "five"; }, 5000));
    EXPECT_TRUE(Eventually([&] { return !Exists(sharedFolder + "/bgsync.lst.taking"); }, 5000));
}

TEST_F(SyncRules, WhateverSitsAtTheChangeListsNamesNeitherHoldsUpTheSyncNorIsWritten) {
    using Plant = std::function<bool(const std::string& at, const std::string& record)>;
    struct Case {
        const char* what;
        Plant plant;
        // Whether a change queued afterwards still reaches the cloud: a folder at the
        // list's name leaves no place to list it.
        bool listed;
    } cases[] = {
        {"a pipe", [](const std::string& at, const std::string&) { return mkfifo(at.c_str(), 0600) == 0; }, true},
        {"a sparse 2 GiB file",
         [](const std::string& at, const std::string&) { return testsupport::WriteSparseFile(at, 2ull << 30, "x\n"); }, true},
        {"a symbolic link to a record",
         [](const std::string& at, const std::string& r) { return symlink(r.c_str(), at.c_str()) == 0; }, true},
        {"a hard link to a record", [](const std::string& at, const std::string& r) { return link(r.c_str(), at.c_str()) == 0; },
         true},
        {"a folder", [](const std::string& at, const std::string&) { return mkdir(at.c_str(), 0700) == 0; }, false},
    };
    const std::string list = sharedFolder + "/bgsync.lst";
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveLocal("Invoices/1001.dat", "Total=1000", false);
        for (const char* suffix : {"", ".taking"}) {
            EXPECT_EQ(0, system(("rm -rf '" + list + suffix + "'").c_str()));
            ASSERT_TRUE(c.plant(list + suffix, Local("Invoices/1001.dat")));
        }
        Start();
        std::string item = "Items/" + std::to_string(++round) + ".dat";
        SaveLocal(item, "changed");
        if (c.listed) EXPECT_TRUE(Eventually([&] { return server->Content("/" + item) == "changed"; }, 10000));
        EXPECT_EQ(0, SyncEngineStop());
        EXPECT_EQ("Total=1000", Read(Local("Invoices/1001.dat")));
    }
    for (const char* suffix : {"", ".taking"}) EXPECT_EQ(0, system(("rm -rf '" + list + suffix + "'").c_str()));
}

TEST_F(SyncRules, ClearingPassKeepsTheFilesInABackupAndListsFromTheStart) {
    SaveLocal("Invoices/1.dat", "mine", false);
    SaveLocal("Invoices/Sub/2.dat", "sub", false);
    ASSERT_TRUE(SyncWriteFile(Reference("Invoices/1.dat").c_str(), "old"));
    LSettingsSetString(kSettingsCurrentUser, kDropboxSection, kDropboxCursorName, "d|0");
    server->PutFile("/Invoices/1.dat", "cloud");
    server->PutFile("/Invoices/3.dat", "three");
    SyncEngineRequestFullSync(false);
    StartAndSettle();
    EXPECT_TRUE(Eventually([&] { return Read(Local("Invoices/1.dat")) == "cloud"; }, 5000));
    EXPECT_EQ(Read(Local("Invoices/3.dat")), "three");
    EXPECT_EQ(Read(Local("Invoices/Sub/2.dat")), "sub");
    std::vector<std::string> backups = Names(dataRoot + "/Backups");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(Read(dataRoot + "/Backups/" + backups[0] + "/Invoices/1.dat"), "mine");
}

TEST_F(SyncRules, BasePassUploadsNewFilesButNeverOverAnotherDevicesWork) {
    SaveLocal("Invoices/1.dat", "base", false);
    SaveLocal("Invoices/.DS_Store", "finder", false);
    // A record's file the program set aside (it had a second name) goes nowhere.
    SaveLocal("Invoices/2.dat.untrusted-20261201-093000", "aside", false);
    SaveLocal("Web/page.dat", "web", false);
    SaveLocal("web/other.dat", "web", false);
    // Logons and recordings' intents belong to this device alone.
    SaveLocal("SessionData/sLOGON.sess", "user=a", false);
    SaveLocal(".Intents/1-0-0.dat", "Kind=Invoice", false);
    // Agreed before as "agreed"; another device has changed the cloud's copy since.
    SaveLocal("Misc/1.dat", "agreed", false);
    ASSERT_TRUE(SyncWriteFile(Reference("Misc/1.dat").c_str(), "agreed"));
    ASSERT_TRUE(SyncWriteFile(Mirror("Misc/1.dat").c_str(), "agreed"));
    server->PutFile("/Misc/1.dat", "newer from B");
    SyncEngineRequestFullSync(true);
    StartAndSettle();
    EXPECT_EQ(server->Content("/Invoices/1.dat"), "base");
    EXPECT_FALSE(server->Exists("/Invoices/.DS_Store"));
    EXPECT_FALSE(server->Exists("/Invoices/2.dat.untrusted-20261201-093000"));
    EXPECT_FALSE(server->Exists("/Web/page.dat"));
    EXPECT_FALSE(server->Exists("/web/other.dat"));
    EXPECT_FALSE(server->Exists("/SessionData/sLOGON.sess"));
    EXPECT_FALSE(server->Exists("/.Intents/1-0-0.dat"));
    EXPECT_EQ(server->Content("/Misc/1.dat"), "newer from B");
}

// The user cancelling the first sync stops the engine in the middle of its full pass: the
// stop does not wait for an upload the server never answers, and the next start runs
// the whole pass again.
TEST_F(SyncRules, AStopEndsTheFullPassWhichTheNextStartRunsAgain) {
    SaveLocal("Invoices/1.dat", "base", false);
    SaveLocal("Misc/1.dat", "misc", false);
    server->HoldRequest(1, "/upload");
    SyncEngineRequestFullSync(true);
    Start();
    ASSERT_TRUE(Eventually([&] { return server->HeldCount() == 1; }, 10000));
    // Only a stop that waits for the held upload needs the server to let it go.
    std::atomic<bool> stopped{false}, released{false};
    std::thread rescue([&] {
        for (int i = 0; i < 6000 && !stopped; i++) usleep(10000);
        if (!stopped) {
            released = true;
            server->ReleaseHeld();
        }
    });
    SyncEngineStop();
    stopped = true;
    rescue.join();
    EXPECT_FALSE(released);
    server->ReleaseHeld();
    StartAndSettle();
    EXPECT_EQ(server->Content("/Invoices/1.dat"), "base");
    EXPECT_EQ(server->Content("/Misc/1.dat"), "misc");
}

TEST_F(SyncRules, StopWithoutStartReturnsAtOnce) { EXPECT_EQ(SyncEngineStop(), 0); }

TEST_F(SyncRules, ChangeListsPutFoldersFirstThenPathsInByteOrder) {
    LCloudFileEntry* list = nullptr;
    EXPECT_FALSE(SyncSortChanges(&list));
    SyncAddChangeEntry(&list, "/data/Shared/Invoices/9.dat");
    EXPECT_FALSE(SyncSortChanges(&list)) << "one entry stays as it is";
    SyncAddChangeEntry(&list, "/data/Shared/Invoices/");  // no file: no entry
    SyncAddChangeEntry(&list, ("/data/Shared/" + std::string(300, 'x')).c_str());  // would be cut
    SyncAddChangeEntry(&list, "/data/Shared/Invoices/10.dat");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->name, "10.dat");
    EXPECT_FALSE(list->isFolder);
    ASSERT_TRUE(SyncSortChanges(&list));
    ASSERT_NE(list->next, nullptr);
    EXPECT_STREQ(list->path, "/data/Shared/Invoices/10.dat");
    EXPECT_STREQ(list->next->path, "/data/Shared/Invoices/9.dat");
    EXPECT_EQ(list->next->next, nullptr);
    LCloudFileEntryListFree(&list);

    // From the cloud: a folder comes before its files; two changes of one path (the
    // file deleted, then saved again, listed last change first) keep their order.
    struct Entry {
        const char* path;
        bool folder, deleted;
    };
    const Entry entries[] = {{"Invoices/9.dat", false, false}, {"Invoices/10.dat", false, false},
                             {"Invoices/8.dat", false, false},  {"Invoices/8.dat", false, true},
                             {"MultiBus", true, false},         {"Invoices", true, false}};
    for (const Entry& e : entries) {
        LCloudFileEntry* entry = new LCloudFileEntry("", e.path, e.folder, 0, "");
        entry->deleted = e.deleted;
        entry->next = list;
        list = entry;
    }
    ASSERT_TRUE(SyncSortChanges(&list));
    std::vector<std::string> order;
    for (LCloudFileEntry* e = list; e; e = e->next) order.push_back(std::string(e->path) + (e->deleted ? "-" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"Invoices", "MultiBus", "Invoices/10.dat", "Invoices/8.dat-",
                                               "Invoices/8.dat", "Invoices/9.dat"}));
    LCloudFileEntryListFree(&list);
}

// A cloud listing with a new folder and its files: the folder asks nothing of the
// provider, the files come in path order under one lock of their folder.
TEST_F(SyncRules, ACloudFolderComesWithItsFilesInPathOrderUnderOneLock) {
    StartAndSettle();
    SyncEngineStop();
    size_t from = server->Requests().size();
    server->PutFolder("/Quotes");
    server->PutFile("/Quotes/9.dat", "nine");
    server->PutFile("/Quotes/10.dat", "ten");
    Start();
    ASSERT_TRUE(Eventually([&] { return Read(Reference("Quotes/9.dat")) == "nine"; }, 10000));
    EXPECT_EQ(Read(Local("Quotes/10.dat")), "ten");
    std::vector<std::string> downloads;
    int locks = 0;
    std::vector<testfakes::CloudRequest> requests = server->Requests();
    for (size_t i = from; i < requests.size(); i++) {
        std::string argument = requests[i].Header("Dropbox-API-Arg") + requests[i].body;
        if (requests[i].path == "/2/files/download") downloads.push_back(argument);
        locks += requests[i].path == "/2/files/upload" && argument.find("\"/Quotes/Orvanta.lock\"") != std::string::npos;
    }
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_NE(downloads[0].find("/Quotes/10.dat"), std::string::npos);
    EXPECT_NE(downloads[1].find("/Quotes/9.dat"), std::string::npos);
    EXPECT_EQ(locks, 1);
}

// Each notice with whether the saved file had reached the cloud when it was posted.
struct PollWatch {
    testfakes::FakeCloudServer* server;
    std::mutex lock;
    std::vector<std::pair<int, bool>> notices;
    static void Notice(int id, void* context) {
        auto* self = static_cast<PollWatch*>(context);
        bool sent = self->server->Exists("/Misc/7.dat");
        std::lock_guard<std::mutex> guard(self->lock);
        self->notices.push_back({id, sent});
    }
};

TEST_F(SyncRules, ALocalSaveCutsTheLongPollShortWithoutCallingItInSync) {
    StartAndSettle();
    PollWatch watch{server.get()};
    SyncEngineSetNoticeHook(&PollWatch::Notice, &watch);
    // The next long poll would hold for a minute.
    server->SetLongPollMs(60000);
    size_t from = server->Requests().size();
    ASSERT_TRUE(Eventually(
        [&] {
            std::vector<testfakes::CloudRequest> requests = server->Requests();
            for (size_t i = from; i < requests.size(); i++)
                if (requests[i].path == "/2/files/list_folder/longpoll") return true;
            return false;
        },
        5000));
    SaveLocal("Misc/7.dat", "seven");
    EXPECT_TRUE(Eventually([&] { return server->Content("/Misc/7.dat") == "seven"; }, 5000));
    // The poll after the upload sees it and ends in sync; none ended so before.
    EXPECT_TRUE(Eventually(
        [&] {
            std::lock_guard<std::mutex> guard(watch.lock);
            return !watch.notices.empty();
        },
        5000));
    SyncEngineStop();
    SyncEngineSetNoticeHook(nullptr, nullptr);
    for (const auto& [id, sent] : watch.notices) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(sent);
    }
}

}  // namespace
}  // namespace synctest
