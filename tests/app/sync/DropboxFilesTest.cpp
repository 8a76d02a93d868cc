// File requests of the cloud storage client against the fake provider: listings and
// their hostile entries, change polling, probing, copy, move and folder creation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloudClientFixture.h"
#include "app/sync/LDropboxClient.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"

using testfakes::CloudFault;
using testfakes::CloudRole;

namespace synctest {
namespace {

// Records the pauses asked for instead of sleeping.
class PauseMonitor : public testfakes::TestMonitor {
public:
    // Returning false lets the client carry on after the pause. The tests can then check long
    // waits without spending the time.
    bool Sleep(unsigned ms) override {
        pauses.push_back(ms);
        return false;
    }
    std::vector<unsigned> pauses;
};

// Keeps the order of the linked list, so comparisons check the order as well as the contents, and
// marks deleted entries.
std::vector<std::string> Paths(LCloudFileEntry* list) {
    std::vector<std::string> out;
    for (; list; list = list->next) out.push_back(std::string(list->path) + (list->deleted ? " (deleted)" : ""));
    return out;
}

// Reads into a fixed buffer of 260 bytes, so it suits short cursors. The test with a long cursor
// reads the setting through LLongString instead.
std::string Cursor() {
    char out[260];
    LUserSettingsGetString(kDropboxSection, kDropboxCursorName, "", out);
    return out;
}

}  // namespace

class DropboxFilesTest : public CloudClientTest {
protected:
    void SetUp() override {
        CloudClientTest::SetUp();
        // The token must be in the settings and known to the server before the client is built and
        // used, or the requests would be refused.
        LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, "tok");
        server->AddToken("tok");
        client = std::make_unique<LDropboxClient>();
        // Each test starts with an old entry in the list, so a listing that appended to it instead
        // of replacing it would be noticed.
        list = new LCloudFileEntry("old", "old", false, 1, "");
    }
    void TearDown() override {
        LCloudFileEntryListFree(&list);
        // The client goes before the base fixture takes away the server and the settings it was
        // built on.
        client.reset();
        CloudClientTest::TearDown();
    }
    std::unique_ptr<LDropboxClient> client;
    LCloudFileEntry* list = nullptr;
};

TEST_F(DropboxFilesTest, ChangesStartFromTheRootThenFollowTheStoredCursor) {
    server->PutFolder("/Data");
    server->PutFile("/Data/a.dat", "1");
    server->PutFile("/Data/ORVANTA.LOCK", "");
    server->PutFolder("/Data/sub");
    server->PutFile("/Data/sub/orvanta.Lock", "");
    server->PutFile("/Data/sub/b.dat", "22");
    ASSERT_EQ(client->ListChanges(monitor, "/", &list), 0);
    // No cursor is stored yet, so the listing starts at the root. Dropbox writes the root as an
    // empty path, so "/" is sent as "".
    EXPECT_EQ(LastBody("/2/files/list_folder"), "{\"path\":\"\",\"recursive\":true}");
    // Changes come back last entry first and without the leading slash. Both lock files are left
    // out, whatever the case of their letters.
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"Data/sub/b.dat", "Data/sub", "Data/a.dat", "Data"}));
    EXPECT_EQ(list->size, 2u);
    std::string cursor = Cursor();
    EXPECT_FALSE(cursor.empty());

    server->PutFile("/Data/c.dat", "333");
    // Once a cursor is stored it decides where the listing continues, and the path argument is not
    // sent.
    ASSERT_EQ(client->ListChanges(monitor, "/ignored", &list), 0);
    EXPECT_EQ(LastBody("/2/files/list_folder/continue"), "{\"cursor\":\"" + cursor + "\"}");
}

TEST_F(DropboxFilesTest, ChangesKeepALongCursorWholeAndLetTheCallerStoreIt) {
    // At 406 characters the cursor is longer than the 260-byte buffers used for short settings, so
    // any step that goes through one would cut it and the comparison below would fail.
    std::string longCursor = "c||r|0" + std::string(400, '0');
    client->SaveCursor(longCursor.c_str());
    server->SetRawReply("/2/files/list_folder/continue",
                        "{\"entries\":[],\"cursor\":\"" + std::string(500, 'n') + "\",\"has_more\":true}");
    LLongString next;
    bool more = false;
    ASSERT_EQ(client->ListChangesPage(monitor, "", &list, &next, &more), 0);
    EXPECT_EQ(LastBody("/2/files/list_folder/continue"), "{\"cursor\":\"" + longCursor + "\"}");
    EXPECT_EQ(std::string(next.GetText()), std::string(500, 'n'));
    // One page is fetched per call, and the flag tells the caller that more is waiting. The caller
    // stores the new cursor itself, so it can deal with the page before moving on.
    EXPECT_TRUE(more);
    LLongString stored;
    LSettingsGetLongString(kSettingsCurrentUser, kDropboxSection, kDropboxCursorName, "", stored);
    EXPECT_EQ(std::string(stored.GetText()), longCursor) << "left for the caller to move on";
}

TEST_F(DropboxFilesTest, HostileEntriesAreSkipped) {
    std::string entries;
    // The cases are a parent step, a "." step, a backslash, a control character and one good path.
    // The backslash is escaped twice, once for C++ and once for JSON, and reaches the client as a
    // single character.
    for (const char* path : {"/../x.dat", "/a/./b.dat", "/a\\\\b.dat", "/a\\u0001.dat", "/ok.dat"})
        entries += std::string(entries.empty() ? "" : ",") + "{\".tag\":\"file\",\"name\":\"n.dat\",\"path_display\":\"" +
                   path + "\",\"size\":1}";
    // A path of 301 characters is also skipped, as it does not fit the 260-character limit used
    // for paths.
    entries += ",{\".tag\":\"file\",\"name\":\"n.dat\",\"path_display\":\"/" + std::string(300, 'x') + "\",\"size\":1}";
    std::string reply = "{\"entries\":[" + entries + "],\"cursor\":\"c\",\"has_more\":false}";
    server->SetRawReply("/2/files/list_folder", reply);
    ASSERT_EQ(client->ListChanges(monitor, "", &list), 0);
    // The bad entries are dropped one by one and the good one is kept; the listing as a whole does
    // not fail. Changes give the path without its leading slash, while the folder listing below
    // keeps it.
    EXPECT_EQ(Paths(list), std::vector<std::string>{"ok.dat"});
    ASSERT_EQ(client->ListFolder(monitor, "", &list), 0);
    EXPECT_EQ(Paths(list), std::vector<std::string>{"/ok.dat"});
}

TEST_F(DropboxFilesTest, BrokenListingsFailWithAnEmptyList) {
    struct Case {
        const char* name;
        std::string body;  // "" for a reply cut in half
    } cases[] = {
        {"more without cursor", "{\"entries\":[],\"has_more\":true}"},
        {"cut-off JSON", "{\"entries\":[{\".tag\":\"file\",\"name\":"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->SetRawReply("/2/files/list_folder", c.body);
        // Each broken reply goes through both kinds of listing. A failed change listing stores no
        // cursor, so the next one asks the same path again and meets the same reply.
        for (int listing = 0; listing < 2; listing++) {
            // The failure before this one emptied the list, so an old entry is put back to show
            // that the next failure clears it too.
            if (!list) list = new LCloudFileEntry("old", "old", false, 1, "");
            int r = listing == 0 ? client->ListChanges(monitor, "", &list) : client->ListFolder(monitor, "", &list);
            // A reply that promises more but has no cursor cannot be continued. It counts as a
            // failure, so a partial listing is not taken for a complete one.
            EXPECT_EQ(r, 2);
            EXPECT_EQ(list, nullptr);
        }
    }
    server->SetRawReply("/2/files/list_folder", "");
    server->PutFile("/a.dat", std::string(4000, 'a'));
    CloudFault cut;
    // The reply set next is long and the fault breaks it off part way, so the listing must fail
    // even though the server had started to answer.
    cut.cutBody = true;
    server->SetRawReply("/2/files/list_folder", "{\"entries\":[],\"cursor\":\"" + std::string(3000, 'c') + "\"}");
    server->AddFault("/2/files/list_folder", cut);
    EXPECT_EQ(client->ListFolder(monitor, "", &list), 2);
    EXPECT_EQ(list, nullptr);
}

TEST_F(DropboxFilesTest, LongPollBacksOffWithoutAuthorization) {
    int backoff = -1;
    // Without a stored cursor there is nothing to wait on, so the call fails before sending
    // anything and leaves the pause untouched.
    EXPECT_EQ(client->WaitForChanges(monitor, &backoff), 2);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(backoff, -1);

    client->SaveCursor("c|Data|r|0");
    server->SetRawReply("/2/files/list_folder/longpoll", "{\"changes\":false,\"backoff\":60}");
    EXPECT_EQ(client->WaitForChanges(monitor, &backoff), 1);
    // The server gives the pause in seconds and the caller gets milliseconds: 60 becomes 60000.
    // The result 1 means no changes, and 0 means there are some.
    EXPECT_EQ(backoff, 60000);
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].role, CloudRole::Notify);
    // The long poll goes to the notify address and is identified by its cursor alone, so the
    // access token must not be sent with it.
    EXPECT_EQ(requests[0].Header("Authorization"), "");
    server->SetRawReply("/2/files/list_folder/longpoll", "{\"changes\":true}");
    EXPECT_EQ(client->WaitForChanges(monitor, &backoff), 0);
}

TEST_F(DropboxFilesTest, MetadataGivesDeletionTimeAndRevision) {
    server->PutFile("/請求書/12.dat", "x");
    char revision[260];
    // The path is given without a leading slash here and with one below, and both reach the same
    // file.
    ASSERT_EQ(client->GetRevision(monitor, "請求書/12.dat", revision), 0);
    EXPECT_EQ(revision[0], '0');
    EXPECT_EQ(client->IsDeleted(monitor, "/請求書/12.dat"), 0);
    EXPECT_EQ(client->IsDeleted(monitor, "/missing.dat"), 2);
    EXPECT_EQ(client->GetMetadata(monitor, "/請求書/12.dat"), 0);
    EXPECT_EQ(client->GetMetadata(monitor, "/missing.dat"), 2);
    for (const auto& r : server->Requests())
        for (unsigned char c : r.body) EXPECT_LT(c, 0x80) << "arguments stay ASCII";

    server->SetRawReply("/2/files/get_metadata",
                        "{\".tag\":\"DELETED\",\"name\":\"x\",\"server_modified\":\"2015-05-12T15:50:38Z\"}");
    // The tag is in capitals here, so it has to be matched without regard to case. A deleted file
    // gives the same 2 as a missing one.
    EXPECT_EQ(client->IsDeleted(monitor, "/x"), 2);
    time_t when = 0;
    ASSERT_EQ(client->GetServerModified(monitor, &when, "/x"), 0);
    // The time is read as UTC: midnight on that day is 1431388800, and 15:50:38 adds 57038
    // seconds. Reading it as local time would shift it by the zone's offset.
    EXPECT_EQ(when, 1431445838);
}

TEST_F(DropboxFilesTest, BusyServerIsRetriedAfterItsPause) {
    server->PutFolder("/Data");
    CloudFault busy;
    busy.status = 429;
    busy.retryAfter = 2;
    server->AddFault("/2/files/create_folder_v2", busy);
    PauseMonitor paused;
    EXPECT_EQ(client->CreateFolder(paused, "/New"), 0);
    // The server's Retry-After of 2 seconds becomes one pause of 2000 ms, and the second try
    // succeeds.
    EXPECT_EQ(paused.pauses, std::vector<unsigned>{2000});
    EXPECT_TRUE(server->Exists("/New"));

    CloudFault unavailable;
    unavailable.status = 503;  // no Retry-After: the default pause
    // Four refusals cover the first try and three retries. That gives three pauses of 5000 ms,
    // with none after the last refusal, and the delete then fails with the folder still in place.
    for (int i = 0; i < 4; i++) server->AddFault("/2/files/delete", unavailable);
    PauseMonitor giveUp;
    EXPECT_EQ(client->DeleteFile(giveUp, "/Data"), 2);
    EXPECT_EQ(giveUp.pauses, (std::vector<unsigned>{5000, 5000, 5000}));
    EXPECT_TRUE(server->Exists("/Data"));
}

TEST_F(DropboxFilesTest, CopyMoveAndFolderCreation) {
    server->PutFile("/a.dat", "A");
    // The source has no leading slash and still names /a.dat; the target of the move below is
    // completed in the same way.
    EXPECT_EQ(client->CopyFile(monitor, "a.dat", "/b.dat"), 0);
    EXPECT_EQ(client->MoveFileForward(monitor, "/b.dat", "請求書.dat"), 0);
    EXPECT_EQ(client->CreateFolder(monitor, "請求書"), 0);
    EXPECT_EQ(server->Content("/請求書.dat"), "A");
    EXPECT_FALSE(server->Exists("/b.dat"));
    EXPECT_TRUE(server->Exists("/請求書"));
    EXPECT_EQ(client->CreateFolder(monitor, "請求書"), 2) << "conflict refused by the server";
    EXPECT_TRUE(monitor.messages.empty());

    for (const char* op : {"/2/files/copy_v2", "/2/files/move_v2", "/2/files/create_folder_v2"}) {
        CloudFault summary;
        // This fault sets an error summary instead of a status, and the client passes that text on
        // to the monitor unchanged.
        summary.errorSummary = "too_many_write_operations/";
        server->AddFault(op, summary);
    }
    // A separate monitor collects only the messages of these three calls, one for each refused
    // operation.
    testfakes::TestMonitor watch;
    EXPECT_EQ(client->CopyFile(watch, "/a.dat", "/c.dat"), 2);
    EXPECT_EQ(client->MoveFile(watch, "/a.dat", "/c.dat"), 2);
    EXPECT_EQ(client->CreateFolder(watch, "/d"), 2);
    EXPECT_EQ(watch.messages, std::vector<std::string>(3, "too_many_write_operations/"));
}

TEST_F(DropboxFilesTest, FolderListingFollowsCursorPagesAndReplacesTheList) {
    server->PutFolder("/F");
    for (const char* name : {"/F/1", "/F/2", "/F/3", "/F/4", "/F/5"}) server->PutFile(name, "z");
    // Five files at two per page take three replies, of 2, 2 and 1 entries. The client follows the
    // pages itself and returns one list in the server's order, with the old entry gone.
    server->SetPageSize(2);
    ASSERT_EQ(client->ListFolder(monitor, "F", &list), 0);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/F/1", "/F/2", "/F/3", "/F/4", "/F/5"}));
}

}  // namespace synctest
