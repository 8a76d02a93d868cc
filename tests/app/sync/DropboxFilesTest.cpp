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
    bool Sleep(unsigned ms) override {
        pauses.push_back(ms);
        return false;
    }
    std::vector<unsigned> pauses;
};

std::vector<std::string> Paths(LCloudFileEntry* list) {
    std::vector<std::string> out;
    for (; list; list = list->next) out.push_back(std::string(list->path) + (list->deleted ? " (deleted)" : ""));
    return out;
}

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
        LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, "tok");
        server->AddToken("tok");
        client = std::make_unique<LDropboxClient>();
        list = new LCloudFileEntry("old", "old", false, 1, "");
    }
    void TearDown() override {
        LCloudFileEntryListFree(&list);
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
    EXPECT_EQ(LastBody("/2/files/list_folder"), "{\"path\":\"\",\"recursive\":true}");
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"Data/sub/b.dat", "Data/sub", "Data/a.dat", "Data"}));
    EXPECT_EQ(list->size, 2u);
    std::string cursor = Cursor();
    EXPECT_FALSE(cursor.empty());

    server->PutFile("/Data/c.dat", "333");
    ASSERT_EQ(client->ListChanges(monitor, "/ignored", &list), 0);
    EXPECT_EQ(LastBody("/2/files/list_folder/continue"), "{\"cursor\":\"" + cursor + "\"}");
}

TEST_F(DropboxFilesTest, ChangesKeepALongCursorWholeAndLetTheCallerStoreIt) {
    std::string longCursor = "c||r|0" + std::string(400, '0');
    client->SaveCursor(longCursor.c_str());
    server->SetRawReply("/2/files/list_folder/continue",
                        "{\"entries\":[],\"cursor\":\"" + std::string(500, 'n') + "\",\"has_more\":true}");
    LLongString next;
    bool more = false;
    ASSERT_EQ(client->ListChangesPage(monitor, "", &list, &next, &more), 0);
    EXPECT_EQ(LastBody("/2/files/list_folder/continue"), "{\"cursor\":\"" + longCursor + "\"}");
    EXPECT_EQ(std::string(next.GetText()), std::string(500, 'n'));
    EXPECT_TRUE(more);
    LLongString stored;
    LSettingsGetLongString(kSettingsCurrentUser, kDropboxSection, kDropboxCursorName, "", stored);
    EXPECT_EQ(std::string(stored.GetText()), longCursor) << "left for the caller to move on";
}

TEST_F(DropboxFilesTest, HostileEntriesAreSkipped) {
    std::string entries;
    for (const char* path : {"/../x.dat", "/a/./b.dat", "/a\\\\b.dat", "/a\\u0001.dat", "/ok.dat"})
        entries += std::string(entries.empty() ? "" : ",") + "{\".tag\":\"file\",\"name\":\"n.dat\",\"path_display\":\"" +
                   path + "\",\"size\":1}";
    entries += ",{\".tag\":\"file\",\"name\":\"n.dat\",\"path_display\":\"/" + std::string(300, 'x') + "\",\"size\":1}";
    std::string reply = "{\"entries\":[" + entries + "],\"cursor\":\"c\",\"has_more\":false}";
    server->SetRawReply("/2/files/list_folder", reply);
    ASSERT_EQ(client->ListChanges(monitor, "", &list), 0);
    EXPECT_EQ(Paths(list), std::vector<std::string>{"ok.dat"});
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
        if (!list) list = new LCloudFileEntry("old", "old", false, 1, "");
        EXPECT_EQ(client->ListChanges(monitor, "", &list), 2);
        EXPECT_EQ(list, nullptr);
    }
    server->SetRawReply("/2/files/list_folder", "");
    server->PutFile("/a.dat", std::string(4000, 'a'));
    CloudFault cut;
    cut.cutBody = true;
    server->SetRawReply("/2/files/list_folder", "{\"entries\":[],\"cursor\":\"" + std::string(3000, 'c') + "\"}");
    server->AddFault("/2/files/list_folder", cut);
    EXPECT_EQ(client->ListChanges(monitor, "", &list), 2);
    EXPECT_EQ(list, nullptr);
}

TEST_F(DropboxFilesTest, LongPollBacksOffWithoutAuthorization) {
    int backoff = -1;
    EXPECT_EQ(client->WaitForChanges(monitor, &backoff), 2);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(backoff, -1);

    client->SaveCursor("c|Data|r|0");
    server->SetRawReply("/2/files/list_folder/longpoll", "{\"changes\":false,\"backoff\":60}");
    EXPECT_EQ(client->WaitForChanges(monitor, &backoff), 1);
    EXPECT_EQ(backoff, 60000);
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].role, CloudRole::Notify);
    EXPECT_EQ(requests[0].Header("Authorization"), "");
    server->SetRawReply("/2/files/list_folder/longpoll", "{\"changes\":true}");
    EXPECT_EQ(client->WaitForChanges(monitor, &backoff), 0);
}

TEST_F(DropboxFilesTest, MetadataGivesTheServerTime) {
    server->PutFile("/請求書/12.dat", "x");
    time_t when = 0;
    ASSERT_EQ(client->GetServerModified(monitor, &when, "請求書/12.dat"), 0);
    EXPECT_GT(when, 0);
    EXPECT_EQ(client->GetServerModified(monitor, &when, "/missing.dat"), 2);
    for (const auto& r : server->Requests())
        for (unsigned char c : r.body) EXPECT_LT(c, 0x80) << "arguments stay ASCII";

    server->SetRawReply("/2/files/get_metadata",
                        "{\".tag\":\"file\",\"name\":\"x\",\"server_modified\":\"2015-05-12T15:50:38Z\"}");
    ASSERT_EQ(client->GetServerModified(monitor, &when, "/x"), 0);
    EXPECT_EQ(when, 1431445838);
}

TEST_F(DropboxFilesTest, BusyServerIsRetriedAfterItsPause) {
    server->PutFolder("/Data");
    server->PutFile("/Old.dat", "x");
    CloudFault busy;
    busy.status = 429;
    busy.retryAfter = 2;
    server->AddFault("/2/files/delete", busy);
    PauseMonitor paused;
    EXPECT_EQ(client->DeleteFile(paused, "/Old.dat"), 0);
    EXPECT_EQ(paused.pauses, std::vector<unsigned>{2000});
    EXPECT_FALSE(server->Exists("/Old.dat"));

    CloudFault unavailable;
    unavailable.status = 503;  // no Retry-After: the default pause
    for (int i = 0; i < 4; i++) server->AddFault("/2/files/delete", unavailable);
    PauseMonitor giveUp;
    EXPECT_EQ(client->DeleteFile(giveUp, "/Data"), 2);
    EXPECT_EQ(giveUp.pauses, (std::vector<unsigned>{5000, 5000, 5000}));
    EXPECT_TRUE(server->Exists("/Data"));
}

}  // namespace synctest
