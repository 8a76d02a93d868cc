// One device against a provider that fails, lies or is held by another device: the
// three copies stay as they were and the change is applied at a later cycle.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>

#include "SyncEngineFixture.h"

namespace synctest {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The tests share one file, Invoices/1.dat, as their agreed state. Agree brings it to "v1" through
// a real first sync, and ExpectCopies then compares the local file, the mirror and the reference,
// which must change together or not at all.
class SyncFaults : public SyncEngineTest {
protected:
    // Invoices/1.dat agreed as "v1" on this device and in the cloud.
    void Agree() {
        // Saved before the start, so it is the starting engine that finds the file and uploads it.
        SaveLocal("Invoices/1.dat", "v1", false);
        Start();
        // Only the reference is waited for. The cloud is then read once, so this also requires the
        // upload to be finished by the time the reference is written.
        ASSERT_TRUE(Eventually([&] { return Read(Reference("Invoices/1.dat")) == "v1"; }, 10000));
        ASSERT_EQ(server->Content("/Invoices/1.dat"), "v1");
        // Past this poll the first sync is over, so faults and request counts set up by a test
        // concern only what follows.
        ASSERT_TRUE(WaitPolls(1));
    }
    void ExpectCopies(const std::string& bytes) {
        EXPECT_EQ(Read(Local("Invoices/1.dat")), bytes);
        EXPECT_EQ(Read(Mirror("Invoices/1.dat")), bytes);
        EXPECT_EQ(Read(Reference("Invoices/1.dat")), bytes);
    }
};

// The four faults strike one after the other on the same file, which goes from v1 to v5, so each
// case starts from the copies the case before it left behind.
TEST_F(SyncFaults, AFailedDownloadOrListingChangesNothingAndIsAppliedLater) {
    struct Case {
        const char* name;
        const char* path;
        testfakes::CloudFault fault;
    };
    std::vector<Case> cases;
    testfakes::CloudFault cut;
    cut.cutBody = true;
    cases.push_back({"cut body", "/2/files/download", cut});
    testfakes::CloudFault failed;
    failed.status = 500;
    cases.push_back({"500", "/2/files/download", failed});
    testfakes::CloudFault busy;
    busy.status = 429;
    busy.retryAfter = 1;
    cases.push_back({"429", "/2/files/download", busy});
    testfakes::CloudFault garbled;
    garbled.badJson = true;
    // After Agree the engine holds a cursor and asks for later changes with list_folder/continue,
    // so that is the reply to garble.
    cases.push_back({"malformed listing", "/2/files/list_folder/continue", garbled});
    Agree();
    int version = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The declarators are evaluated from left to right: in the first round before is "v1",
        // then version becomes 2 and after is "v2".
        std::string before = "v" + std::to_string(version), after = "v" + std::to_string(++version);
        // The fault must be in place before the file changes, since the change can end the long
        // poll and start the download at once.
        server->AddFault(c.path, c.fault);
        server->PutFile("/Invoices/1.dat", after);
        // The second condition is needed because a retry may already have succeeded between two
        // looks, leaving some other request as the latest. Calling back() relies on Agree having
        // produced requests.
        ASSERT_TRUE(Eventually([&] { return server->Requests().back().path == c.path || Read(Local("Invoices/1.dat")) == after; }, 5000));
        ASSERT_TRUE(WaitPolls(1));
        // Either still the old version everywhere, or already the new one everywhere.
        std::string now = Read(Local("Invoices/1.dat"));
        if (now == before) ExpectCopies(before);
        // The reference is waited for and the other two copies are then read without waiting, so
        // it must be the last of the three to be written.
        EXPECT_TRUE(Eventually([&] { return Read(Reference("Invoices/1.dat")) == after; }, 5000));
        ExpectCopies(after);
    }
}

TEST_F(SyncFaults, AnUploadConflictKeepsTheReferenceAndRetries) {
    Agree();
    size_t from = server->Requests().size();
    testfakes::CloudFault conflict;
    conflict.status = 409;
    conflict.errorBody = "{\"error_summary\":\"path/conflict/file/..\"}";
    // Lock files go through the same upload path. Without this filter the fault could hit the
    // folder's lock instead of the record.
    conflict.argContains = "1.dat";
    server->AddFault("/2/files/upload", conflict);
    SaveLocal("Invoices/1.dat", "mine");
    ASSERT_TRUE(Eventually([&] { return Read(Reference("Invoices/1.dat")) == "mine"; }, 10000));
    EXPECT_EQ(server->Content("/Invoices/1.dat"), "mine");
    ExpectCopies("mine");
    int uploads = 0;
    std::vector<testfakes::CloudRequest> requests = server->Requests();
    for (size_t i = from; i < requests.size(); i++)
        uploads += requests[i].path == "/2/files/upload" &&
                   requests[i].Header("Dropbox-API-Arg").find("1.dat") != std::string::npos;
    // One upload refused with 409 and one accepted. The count starts after Agree, so the upload of
    // "v1" is not in it, and the lock's uploads do not match the name.
    EXPECT_EQ(uploads, 2);
}

TEST_F(SyncFaults, HostileListingsWriteNothingOutsideTheSyncedFolders) {
    std::string listing = "{\"entries\":[";
    const char* paths[] = {"/../x.dat",   "//abs.dat",       "/abs.dat",          "/Web/x.dat",
                           "/SharedSettings.xml", "/Logs/x.log", "/SessionData/sx.sess", "/.Intents/x.dat"};
    for (const char* p : paths) {
        // The comma depends on the last character so far: '[' before the first entry, '}' before
        // later ones. The size of 4 matches the content "evil".
        listing += std::string(listing.back() == '[' ? "" : ",") + "{\".tag\":\"file\",\"name\":\"x\",\"path_display\":\"" + p +
                   "\",\"path_lower\":\"" + p + "\",\"rev\":\"01\",\"size\":4}";
        // The files really exist on the server, so a download of one of them would succeed and
        // leave its bytes to be found below.
        server->PutFile(p, "evil");
    }
    listing += "],\"cursor\":\"d|0\",\"has_more\":false}";
    server->SetRawReply("/2/files/list_folder", listing);
    // Both listing calls give the same reply, so the paths are offered whether the engine lists
    // from the start or from a cursor.
    server->SetRawReply("/2/files/list_folder/continue", listing);
    std::string settingsBefore = Read(sharedFolder + "/SharedSettings.xml");
    Start();
    ASSERT_TRUE(WaitPolls(2));
    // "/../x.dat" joined to the Cloud or Reference folder under dataRoot would land here.
    EXPECT_FALSE(Exists(dataRoot + "/x.dat"));
    EXPECT_FALSE(Exists(sharedFolder + "/abs.dat"));
    EXPECT_FALSE(Exists("/abs.dat"));
    EXPECT_FALSE(Exists(sharedFolder + "/Web/x.dat"));
    EXPECT_FALSE(Exists(sharedFolder + "/Logs/x.log"));
    EXPECT_FALSE(Exists(sharedFolder + "/SessionData/sx.sess"));
    EXPECT_FALSE(Exists(sharedFolder + "/.Intents/x.dat"));
    EXPECT_NE(Read(sharedFolder + "/SharedSettings.xml"), "evil");
    // Stricter than finding no file: the paths have to be refused before their content is even
    // asked for.
    for (const auto& r : server->Requests()) EXPECT_NE(r.path, "/2/files/download") << r.Header("Dropbox-API-Arg");
}

TEST_F(SyncFaults, AnotherDevicesLockIsAskedForAtAFallingRate) {
    // A minute shrunk sixty times: the first pause of 2 s and the longest of 30 s.
    LSyncEngineTimes times = SyncEngineGetTimes();
    // Integer division gives a first pause of 33 ms and a longest one of 500 ms.
    times.lockBackoffFirstMs = 2000 / 60;
    times.lockBackoffMaxMs = 30000 / 60;
    SyncEngineSetTimes(times);
    // The lock put next is dated now, so it is far too young to be taken over during the test.
    server->SetNow(time(nullptr));
    server->PutFile("/Invoices/Orvanta.lock", "999");
    Start();
    ASSERT_TRUE(WaitPolls(1));
    size_t before = server->Requests().size();
    SaveLocal("Invoices/2.dat", "two");
    usleep(1000 * 1000);
    size_t during = server->Requests().size() - before;
    // Asking every 33 ms without slowing down would make about 30 tries in this second, above the
    // bound. The lower bound shows that the engine keeps asking instead of giving up.
    EXPECT_LT(during, 20u);
    EXPECT_GT(during, 2u);
    EXPECT_FALSE(server->Exists("/Invoices/2.dat"));
}

// The ages of 119 s and 121 s enclose the limit from both sides, so moving it by more than a
// second either way fails one of the cases.
TEST_F(SyncFaults, ALockOlderThanItsAgeIsTakenOver) {
    struct Case {
        int age;
        bool taken;
    } cases[] = {{119, false}, {121, true}};
    Start();
    ASSERT_TRUE(WaitPolls(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        // With the server's clock set back first, the lock put next is dated that many seconds
        // ago.
        server->SetNow(time(nullptr) - c.age);
        server->PutFile("/Misc/Orvanta.lock", "999");
        // Each age has its own file, so the save still waiting from the first case cannot pass for
        // the second one's.
        std::string rel = "Misc/" + std::to_string(c.age) + ".dat";
        SaveLocal(rel, "x");
        // A held lock is checked before it ages past the limit; a stale one may take a
        // while on a loaded machine.
        EXPECT_EQ(Eventually([&] { return server->Exists("/" + rel); }, c.taken ? 5000 : 600), c.taken);
    }
}

TEST_F(SyncFaults, ALockItsHolderRenewsOutlastsTheLongWait) {
    LSyncEngineTimes times = SyncEngineGetTimes();
    // The 600 ms watched below are twelve times this wait.
    times.lockGiveUpMs = 50;
    SyncEngineSetTimes(times);
    Start();
    ASSERT_TRUE(WaitPolls(1));
    server->SetNow(time(nullptr));
    server->PutFile("/Misc/Orvanta.lock", "999");
    SaveLocal("Misc/held.dat", "x");
    // Well past the long wait, the renewed lock stands and the save waits for it.
    EXPECT_FALSE(Eventually([&] { return !server->Exists("/Misc/Orvanta.lock"); }, 600));
    EXPECT_FALSE(server->Exists("/Misc/held.dat"));
}

}  // namespace
}  // namespace synctest
