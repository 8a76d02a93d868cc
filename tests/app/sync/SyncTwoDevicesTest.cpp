// Two devices, each its own process and home, sharing one fake cloud folder.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <random>

#include "SyncDeviceFixture.h"

namespace synctest {
namespace {

// Any stat failure counts as absent, so a missing parent folder gives false just as a missing file
// does.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Every conflict copy below a data root, as contents.
std::vector<std::string> ConflictCopies(const std::string& dataRoot) {
    std::vector<std::string> out;
    std::string folder = dataRoot + "/Conflicts/Invoices";
    // A device that never had a conflict has no such folder; opendir then fails and the result is
    // an empty list, not an error.
    if (DIR* dir = opendir(folder.c_str())) {
        // Names come in whatever order readdir gives them, so comparing the whole list with an
        // expected one is only sound for a single copy.
        while (struct dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') out.push_back(testsupport::ReadFile(folder + "/" + entry->d_name));
        closedir(dir);
    }
    return out;
}

// Devices are locals of each test body, so they are gone before the server member they were given
// is destroyed.
class SyncTwoDevices : public ::testing::Test {
protected:
    // The PKI is built once per suite, while SetUp makes a new server for each test. SyncCrashes
    // inherits these functions and the same static pointer, so its suite makes its own PKI after
    // the other has deleted and cleared the old one.
    static void SetUpTestSuite() { s_pki = new testfakes::TestPki(); }
    static void TearDownTestSuite() {
        delete s_pki;
        s_pki = nullptr;
    }
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs with a null server.
        ASSERT_TRUE(s_pki->Ok());
        server = std::make_unique<testfakes::FakeCloudServer>(*s_pki);
        server->AddToken("device-token");
        server->SetLongPollMs(200);
        server->SetNow(0);  // folder locks age in real time
    }
    static inline testfakes::TestPki* s_pki = nullptr;
    std::unique_ptr<testfakes::FakeCloudServer> server;
};

TEST_F(SyncTwoDevices, LinkThenSavesDeletesAndConflictsReachTheOtherDevice) {
    SyncDevice a(*server, *s_pki, "device-token", 1000), b(*server, *s_pki, "device-token", 1000);
    // The reply holds the prefix and the head flag. A links first and becomes the head without a
    // prefix ("- 1"); B links second, gets prefix A and is not the head ("A 0").
    ASSERT_EQ(a.Command("link 0"), "linked - 1");
    EXPECT_EQ(server->Content("/devices.dat"), "\r\n");
    ASSERT_EQ(b.Command("link 0"), "linked A 0");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\"\r\n");

    ASSERT_EQ(a.Command("save Invoices 12 Total=100"), "saved");
    std::string onA = testsupport::ReadFile(a.Shared("Invoices/12.dat"));
    ASSERT_FALSE(onA.empty());
    EXPECT_TRUE(Eventually([&] { return testsupport::ReadFile(b.Shared("Invoices/12.dat")) == onA; }, 3000));

    ASSERT_EQ(b.Command("delete Invoices 12"), "deleted");
    EXPECT_TRUE(Eventually([&] { return !Exists(a.Shared("Invoices/12.dat")); }, 3000));
    // One look without waiting is enough: A hears of B's delete only through the cloud, so the
    // cloud copy must have gone before A's file did.
    EXPECT_FALSE(server->Exists("/Invoices/12.dat"));

    // Both edit one record while B's engine is stopped: B's edit wins at its restart,
    // A's version is kept in B's conflict copies, and A then takes B's version.
    ASSERT_EQ(a.Command("save Invoices 7 Total=1"), "saved");
    // B must hold the first version before it stops, otherwise its later save would create a
    // record instead of editing the shared one.
    EXPECT_TRUE(Eventually([&] { return Exists(b.Shared("Invoices/7.dat")); }));
    ASSERT_EQ(b.Command("stop"), "stopped");
    ASSERT_EQ(a.Command("save Invoices 7 Total=2"), "saved");
    std::string fromA = testsupport::ReadFile(a.Shared("Invoices/7.dat"));
    // A's second version has to be in the cloud before B restarts, or B's engine would find
    // nothing that conflicts with its own edit.
    EXPECT_TRUE(Eventually([&] { return server->Content("/Invoices/7.dat") == fromA; }));
    ASSERT_EQ(b.Command("save Invoices 7 Total=3"), "saved");
    // Read before the engine starts, while nothing but the save command can have changed B's file.
    std::string fromB = testsupport::ReadFile(b.Shared("Invoices/7.dat"));
    ASSERT_EQ(b.Command("start"), "started");
    EXPECT_TRUE(Eventually([&] { return testsupport::ReadFile(a.Shared("Invoices/7.dat")) == fromB; }));
    // Equality of the whole list demands exactly one copy, holding A's text; a second copy of the
    // same version would fail too.
    EXPECT_EQ(ConflictCopies(b.DataRoot()), std::vector<std::string>{fromA});
}

}  // namespace
}  // namespace synctest

namespace synctest {
namespace {

// Every Invoices file of a device (rel -> contents).
std::map<std::string, std::string> Invoices(const SyncDevice& device) {
    std::map<std::string, std::string> out;
    std::string folder = device.Shared("Invoices");
    // Without the folder the map stays empty, so two devices that both lack it compare as equal.
    if (DIR* dir = opendir(folder.c_str())) {
        while (struct dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') out[entry->d_name] = testsupport::ReadFile(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return out;
}

class SyncCrashes : public SyncTwoDevices {
protected:
    // Returns the file's full text as the device wrote it, not just the value, because later
    // checks compare whole files. Each version is entered in both lists.
    std::string Save(SyncDevice& device, const std::string& id, const std::string& value) {
        EXPECT_EQ(device.Command("save Invoices " + id + " V=" + value), "saved");
        std::string text = testsupport::ReadFile(device.Shared("Invoices/" + id + ".dat"));
        saved.push_back(text);
        mustKeep.push_back(text);
        return text;
    }
    // Waits until both devices and the cloud hold the same version of id.
    bool Agreed(SyncDevice& a, SyncDevice& b, const std::string& id) {
        std::string rel = "Invoices/" + id + ".dat";
        // All three places are read afresh at each try, and A's text is read once so that B and
        // the cloud are compared with the same version.
        return Eventually([&] {
            std::string text = testsupport::ReadFile(a.Shared(rel));
            return text == testsupport::ReadFile(b.Shared(rel)) && text == server->Content("/" + rel);
        }, 10000);
    }
    // Takes out one entry at most and ignores an unknown version. The text stays in saved, so it
    // still counts as a genuine version if it turns up.
    void Forget(const std::string& version) {
        auto it = std::find(mustKeep.begin(), mustKeep.end(), version);
        if (it != mustKeep.end()) mustKeep.erase(it);
    }
    // Both devices and the cloud hold the same files, each a version that was saved,
    // and every version not knowingly replaced or deleted is current or a conflict copy.
    void ExpectConverged(SyncDevice& a, SyncDevice& b) {
        // A non-fatal check, so that after a timeout the comparisons below still run and the dump
        // at the end still prints.
        EXPECT_TRUE(Eventually([&] { return Invoices(a) == Invoices(b); }, 20000));
        std::map<std::string, std::string> files = Invoices(a);
        // Copies from both devices are pooled, since a losing version may be kept on either one.
        // If a1 and b1 were written to one record, one may be current and the other a copy.
        std::vector<std::string> kept = ConflictCopies(a.DataRoot()), other = ConflictCopies(b.DataRoot());
        kept.insert(kept.end(), other.begin(), other.end());
        for (const auto& [name, text] : files) {
            EXPECT_EQ(server->Content("/Invoices/" + name), text) << name;
            EXPECT_NE(std::find(saved.begin(), saved.end(), text), saved.end()) << name << ": " << text;
            kept.push_back(text);
        }
        for (const std::string& version : mustKeep)
            EXPECT_NE(std::find(kept.begin(), kept.end(), version), kept.end()) << "lost: " << version;
        // Also true when an earlier check of the same test failed, not only one made here.
        if (HasFailure()) {
            for (SyncDevice* device : {&a, &b}) {
                for (const auto& [name, text] : Invoices(*device)) printf("%s %s: %s\n", device == &a ? "A" : "B", name.c_str(), text.c_str());
                for (const std::string& text : ConflictCopies(device->DataRoot())) printf("%s conflict: %s\n", device == &a ? "A" : "B", text.c_str());
                if (getenv("SYNC_DEBUG")) { std::string cmd = "cat " + device->DataRoot() + "/Shared/Logs/* 2>/dev/null | tail -50"; (void)!system(cmd.c_str()); }
            }
        }
    }
    // ORVANTA_SYNC_SEED replays another run.
    unsigned Seed(unsigned fallback) {
        // Text that is no number becomes seed 0 through atoi. The seed fixes the sequence of
        // choices, not the timing between the two processes.
        unsigned seed = getenv("ORVANTA_SYNC_SEED") ? unsigned(atoi(getenv("ORVANTA_SYNC_SEED"))) : fallback;
        RecordProperty("seed", int(seed));
        printf("seed %u\n", seed);
        return seed;
    }
    // The ASSERTs leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // as well. A must link first to get the expected replies.
    void LinkBoth(SyncDevice& a, SyncDevice& b) {
        ASSERT_EQ(a.Command("link 0"), "linked - 1");
        ASSERT_EQ(b.Command("link 0"), "linked A 0");
    }
    // saved only grows and tells whether a text was ever written; mustKeep shrinks through Forget
    // and lists what may not be lost.
    std::vector<std::string> saved, mustKeep;
};

TEST_F(SyncCrashes, KilledDuringAHeldRequestBothDevicesConverge) {
    std::mt19937 random(Seed(57u));
    SyncDevice a(*server, *s_pki, "device-token", 300), b(*server, *s_pki, "device-token", 300);
    ASSERT_NO_FATAL_FAILURE(LinkBoth(a, b));
    const char* held[] = {"/2/files/download", "/2/files/upload", "/2/files/list_folder/continue"};
    for (int round = 0; round < 6; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Six rounds over three paths use each path twice, once in an even round with A writing
        // alone and once in an odd round with both writing: upload is held in rounds 1 and 4.
        server->HoldRequest(1 + int(random() % 4), held[round % 3]);
        std::string id = std::to_string(round + 1);
        Save(a, id, "a" + std::to_string(round));
        // Every other round both devices write the record before either has seen the other's.
        if (round % 2) Save(b, id, "b" + std::to_string(round));
        // The result is ignored on purpose: if no request is held within two seconds, A is killed
        // anyway and the round still counts.
        Eventually([&] { return server->HeldCount() > 0; }, 2000);
        a.Kill();
        // Released only after the kill, so the held request cannot finish for the A that was
        // waiting on it.
        server->ReleaseHeld();
        a.Launch();
        // A new process runs no engine until told to. It gets start and not link, so it carries on
        // from what the killed one left on disk.
        ASSERT_EQ(a.Command("start"), "started");
    }
    ExpectConverged(a, b);
}

TEST_F(SyncCrashes, ARandomRunOfEditsDeletesAndFaultsConverges) {
    std::mt19937 random(Seed(1957u));
    SyncDevice a(*server, *s_pki, "device-token", 200), b(*server, *s_pki, "device-token", 200);
    ASSERT_NO_FATAL_FAILURE(LinkBoth(a, b));
    const char* faultPaths[] = {"/2/files/download", "/2/files/upload", "/2/files/list_folder/continue",
                                "/2/files/delete"};
    std::map<std::string, std::string> editable;  // id -> its last version
    int next = 1;
    for (int step = 0; step < 14; step++) {
        SyncDevice& device = random() % 2 ? a : b;
        if (random() % 4 == 0) {
            testfakes::CloudFault fault;
            int kind = int(random() % 3);
            // Exactly one fault is set per kind: 0 answers with status 500, 1 cuts the body, 2
            // spoils the JSON.
            fault.status = kind == 0 ? 500 : 0;
            fault.cutBody = kind == 1;
            fault.badJson = kind == 2;
            const char* where = faultPaths[random() % 4];
            if (getenv("SYNC_DEBUG")) printf("step %d fault %d at %s\n", step, kind, where);
            server->AddFault(where, fault);
        }
        int op = int(random() % 4);
        // 0 edits, 1 deletes, 2 creates on both devices, 3 creates on one. While nothing is
        // editable, 0 and 1 fall through to the last branch and create a record.
        if (op <= 1 && !editable.empty()) {
            auto it = editable.begin();
            std::advance(it, random() % editable.size());
            std::string id = it->first;
            // An edit or delete made after the device saw the last version replaces it knowingly.
            ASSERT_TRUE(Agreed(a, b, id)) << id;
            // Must come before the save, which overwrites it->second; afterwards the new version
            // would be forgotten and the old one still demanded.
            Forget(it->second);
            if (op == 0) {
                it->second = Save(device, id, "e" + std::to_string(step));
            } else {
                EXPECT_EQ(device.Command("delete Invoices " + id), "deleted");
                editable.erase(it);
            }
        } else if (op == 2) {
            // The id is not put in editable because the test cannot know which version wins. Both
            // stay in mustKeep, so at step 3 pa3 and pb3 must both survive, one of them as a
            // conflict copy.
            std::string id = std::to_string(next++);
            Save(a, id, "pa" + std::to_string(step));
            Save(b, id, "pb" + std::to_string(step));
        } else {
            // Ids only count up, so a deleted record's id is never used again.
            std::string id = std::to_string(next++);
            editable[id] = Save(device, id, "n" + std::to_string(step));
        }
    }
    ExpectConverged(a, b);
}

}  // namespace
}  // namespace synctest
