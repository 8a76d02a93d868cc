// Folder sharing of the cloud storage client against the fake provider's sharing
// endpoints: sharing and unsharing by e-mail, mountable folders, members, links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloudClientFixture.h"
#include "app/sync/LDropboxClient.h"
#include "fakes/FakeCloudSharing.h"
#include "framework/core/LSettingsProtected.h"

using testfakes::CloudFault;
using testfakes::FakeCloudSharing;
using Member = testfakes::FakeCloudSharing::Member;

namespace synctest {

// The tests set up folders and members in the fake provider, call the client, and compare the
// result code, the requests sent and the state the fake ends up with. In these tests 0 is success,
// 1 a stop and 2 a failure. The client's token is stored in the settings and also registered with
// the server, as both sides must agree on it. The sharing fake is built on the server object, so
// it is released before the base class tears down.
class DropboxSharingTest : public CloudClientTest {
protected:
    void SetUp() override {
        CloudClientTest::SetUp();
        LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, "tok");
        server->AddToken("tok");
        sharing = std::make_unique<FakeCloudSharing>(*server);
        client = std::make_unique<LDropboxClient>();
    }
    void TearDown() override {
        client.reset();
        sharing.reset();
        CloudClientTest::TearDown();
    }
    // The API paths requested so far, in order, without the host.
    std::vector<std::string> Paths() {
        // The list grows through the whole test. To look at one call, a test notes the number of
        // requests before it and compares only the tail.
        std::vector<std::string> out;
        for (const auto& r : server->Requests()) out.push_back(r.path);
        return out;
    }
    std::unique_ptr<FakeCloudSharing> sharing;
    std::unique_ptr<LDropboxClient> client;
};

TEST_F(DropboxSharingTest, SharingCreatesTheSharedFolderOnceThenOnlyAddsMembers) {
    server->PutFolder("/Projects");
    // The metadata answer decides the path: a folder without a shared id is shared first, and the
    // id from that step is then used to add the member.
    ASSERT_EQ(client->ShareFolderWith(monitor, "/Projects", "ann@example.test", "見てください", false), 0);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/2/files/get_metadata", "/2/sharing/share_folder",
                                                 "/2/sharing/add_folder_member"}));
    EXPECT_EQ(LastBody("/2/sharing/share_folder"), "{\"path\":\"/Projects\"}");
    std::string add = LastBody("/2/sharing/add_folder_member");
    EXPECT_NE(add.find("\"custom_message\":\"\\u898b\\u3066\\u304f\\u3060\\u3055\\u3044\""), std::string::npos) << add;
    EXPECT_NE(add.find("\"members\":[{\"member\":{\".tag\":\"email\",\"email\":\"ann@example.test\"},"
                       "\"access_level\":\"editor\"}]"),
              std::string::npos)
        << add;
    EXPECT_NE(std::find(monitor.statusTexts.begin(), monitor.statusTexts.end(),
                        "0:フォルダ「Projects」から「ann@example.test」を共有中"),
              monitor.statusTexts.end());
    EXPECT_TRUE(monitor.messages.empty());

    // Now the metadata carries the shared folder's id: no second share request.
    size_t before = server->Requests().size();
    // Neither the missing slash nor the lower case may matter: "projects" has to reach the folder
    // shared above. The last argument, true, turns the access level from editor into viewer.
    ASSERT_EQ(client->ShareFolderWith(monitor, "projects", "bob@example.test", "", true), 0);
    std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(before), paths.end()),
              (std::vector<std::string>{"/2/files/get_metadata", "/2/sharing/add_folder_member"}));
    EXPECT_NE(LastBody("/2/sharing/add_folder_member").find("\"access_level\":\"viewer\""), std::string::npos);

    char id[260];
    ASSERT_EQ(client->GetSharedFolderId(monitor, "/Projects", id), 0);
    // Both people added through the client carry true in the third field, as the invited member
    // does in the members test; the owner has false.
    EXPECT_EQ(sharing->Members(id), (std::vector<Member>{{FakeCloudSharing::kOwnerEmail, "owner", false},
                                                         {"ann@example.test", "editor", true},
                                                         {"bob@example.test", "viewer", true}}));
    for (double p : monitor.progress) {
        EXPECT_GE(p, 0.0);
        EXPECT_LE(p, 1.0);
    }
}

TEST_F(DropboxSharingTest, SharingFailures) {
    server->PutFolder("/Team");
    server->PutFolder("/Team/Inner");
    sharing->ShareOwnFolder("/Team");

    // The check fails for another reason than a stop: the share request is still tried.
    server->PutFolder("/Plain");
    CloudFault broken;
    broken.status = 500;
    // The fault is used up by the next call. The /Team rows below need a working metadata answer
    // again, or they would go to share_folder instead of add_folder_member.
    server->AddFault("/2/files/get_metadata", broken);
    EXPECT_EQ(client->ShareFolderWith(monitor, "/Plain", "ann@example.test", "", false), 0);

    struct Case {
        const char* name;
        const char* folder;
        std::string faultPath;
        CloudFault fault;
        int result;
        std::vector<std::string> requests;
    } cases[] = {
        {"inside a shared folder", "/Team/Inner", "", {}, 2,
         {"/2/files/get_metadata", "/2/sharing/share_folder"}},
        {"missing folder", "/Nowhere", "", {}, 2, {"/2/files/get_metadata", "/2/sharing/share_folder"}},
        {"member refused in a 200", "/Team", "/2/sharing/add_folder_member", {}, 2,
         {"/2/files/get_metadata", "/2/sharing/add_folder_member"}},
        {"connection closed on the member", "/Team", "/2/sharing/add_folder_member", {}, 2,
         {"/2/files/get_metadata", "/2/sharing/add_folder_member"}},
    };
    // These faults are assigned by row number, so moving or inserting rows in the table means
    // changing the indexes as well.
    cases[2].fault.errorSummary = "bad_member/invalid_email/";
    cases[3].fault.close = true;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty faultPath leaves the fake to refuse by its own rules, as for a folder inside a
        // shared one or a folder that does not exist.
        if (!c.faultPath.empty()) server->AddFault(c.faultPath, c.fault);
        size_t before = server->Requests().size();
        EXPECT_EQ(client->ShareFolderWith(monitor, c.folder, "ann@example.test", "", false), c.result);
        std::vector<std::string> paths = Paths();
        EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(before), paths.end()), c.requests);
    }
    EXPECT_TRUE(monitor.messages.empty()) << monitor.messages.front();

    // A separate monitor, stopped before the call begins. The request count must not move at all,
    // so even the metadata lookup is not sent.
    testfakes::TestMonitor stopped;
    stopped.RequestStop();
    size_t before = server->Requests().size();
    EXPECT_EQ(client->ShareFolderWith(stopped, "/Plain", "ann@example.test", "", false), 1);
    EXPECT_EQ(server->Requests().size(), before) << "a stop ends it before any share request";
}

TEST_F(DropboxSharingTest, UnsharingRemovesTheMemberWithoutACopy) {
    server->PutFolder("/Projects");
    std::string id = sharing->ShareOwnFolder("/Projects");
    // The member is put straight into the fake, so the test does not depend on the client's own
    // sharing call.
    sharing->AddMember(id, {"ann@example.test", "editor", false});
    ASSERT_EQ(client->UnshareFolderWith(monitor, "/Projects", "ann@example.test"), 0);
    EXPECT_EQ(LastBody("/2/sharing/remove_folder_member"),
              "{\"shared_folder_id\":\"" + id +
                  "\",\"member\":{\".tag\":\"email\",\"email\":\"ann@example.test\"},\"leave_a_copy\":false}");
    EXPECT_EQ(sharing->Members(id), (std::vector<Member>{{FakeCloudSharing::kOwnerEmail, "owner", false}}));
    EXPECT_EQ(monitor.statusTexts.front(), "0:フォルダ「Projects」とann@example.testの共有を解除中");

    // The folder is still shared but the member is gone, so the provider's refusal comes back as
    // 2. For /Plain below there is no shared id, and the client gives up after one metadata
    // request.
    EXPECT_EQ(client->UnshareFolderWith(monitor, "/Projects", "ann@example.test"), 2) << "no longer a member";
    server->PutFolder("/Plain");
    size_t before = server->Requests().size();
    EXPECT_EQ(client->UnshareFolderWith(monitor, "/Plain", "ann@example.test"), 2);
    EXPECT_EQ(server->Requests().size(), before + 1) << "not shared: only the metadata was asked for";
}

TEST_F(DropboxSharingTest, MountableFoldersAreEditableAndNotYetMounted) {
    // Seven incoming folders in pages of two need four pages, and the test's own folder fits in
    // the fourth. That gives one list_folders request and three continue requests.
    sharing->SetPageSize(2);
    sharing->AddIncoming("Projects", "editor");
    sharing->AddIncoming("Photos", "viewer");
    sharing->AddIncoming("Docs", "viewer_no_comment");
    sharing->AddIncoming("Old", "editor", "/Old");
    server->PutFolder("/Mine");
    sharing->ShareOwnFolder("/Mine");
    // This name and the next one are not plain path components, so they must be left out although
    // their access is editor. Of the others, Photos and Docs fail on access, and Old and Mine are
    // mounted already; Projects and Team2 remain.
    sharing->AddIncoming("..", "editor");
    sharing->AddIncoming("a\\b", "editor");
    std::string team = sharing->AddIncoming("Team2", "editor");

    // The list starts with an entry to show that the call replaces what it is given and does not
    // append to it.
    LCloudFileEntry* list = new LCloudFileEntry("stale", "stale", false, 1, "");
    ASSERT_EQ(client->ListSharedFolders(monitor, &list), 0);
    std::vector<std::string> names;
    for (LCloudFileEntry* e = list; e; e = e->next) {
        names.push_back(e->name);
        EXPECT_TRUE(e->isFolder);
        EXPECT_STREQ(e->path, "");
        EXPECT_EQ(e->size, 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Projects", "Team2"}));
    EXPECT_EQ(std::string(list->next->sharedFolderId), team);
    // The client asks for 100 entries whatever the provider returns per page, so it has to go by
    // the continuation and not by the number of entries received.
    EXPECT_EQ(LastBody("/2/sharing/list_folders"), "{\"limit\":100}");
    int continued = 0;
    for (const auto& path : Paths()) continued += path == "/2/sharing/list_folders/continue";
    EXPECT_EQ(continued, 3);

    // A page that fails ends with nothing, not with the pages before it.
    CloudFault broken;
    broken.status = 500;
    server->AddFault("/2/sharing/list_folders/continue", broken);
    // The list still holds the two entries from above. Null afterwards shows that both they and
    // the freshly read first page were dropped.
    EXPECT_EQ(client->ListSharedFoldersForward(monitor, &list), 2);
    EXPECT_EQ(list, nullptr);
    // Here entries is an object where an array is expected. That must count as a failure and not
    // as an empty list.
    server->SetRawReply("/2/sharing/list_folders", "{\"entries\":{}}");
    EXPECT_EQ(client->ListSharedFolders(monitor, &list), 2);
    EXPECT_EQ(list, nullptr);
}

TEST_F(DropboxSharingTest, MembersComeOwnerEditorsViewersOnceEach) {
    server->PutFolder("/Projects");
    std::string id = sharing->ShareOwnFolder("/Projects");
    sharing->AddMember(id, {"v1@example.test", "viewer", false});
    sharing->AddMember(id, {"ed@example.test", "editor", false});
    sharing->AddMember(id, {"v2@example.test", "viewer_no_comment", false});
    sharing->AddMember(id, {"inv@example.test", "viewer", true});
    sharing->SetPageSize(2);

    LCloudMember* list = new LCloudMember;
    snprintf(list->email, sizeof list->email, "%s", "kept@example.test");
    list->access = 1;
    ASSERT_EQ(client->ListFolderMembers(monitor, "/Projects", &list), 0);
    std::vector<std::string> got;
    for (LCloudMember* m = list; m; m = m->next) got.push_back(std::to_string(m->access) + " " + m->email);
    // The number is the access rank: 0 owner, 1 editor, 2 viewer, with viewer_no_comment also
    // counted as 2. Within a rank the order of arrival is kept, so v1 comes before v2 and the
    // invited member last.
    EXPECT_EQ(got, (std::vector<std::string>{"0 owner@example.test", "1 kept@example.test", "1 ed@example.test",
                                             "2 v1@example.test", "2 v2@example.test", "2 inv@example.test"}));
    EXPECT_EQ(LastBody("/2/sharing/list_folder_members"), "{\"shared_folder_id\":\"" + id + "\",\"limit\":1000}");
    // The caller owns the list. It must be null again before the next call, which would otherwise
    // add to the old entries.
    LCloudMemberListFree(&list);

    // A failing page keeps what the pages before it added.
    CloudFault broken;
    broken.status = 500;
    server->AddFault("/2/sharing/list_folder_members/continue", broken);
    EXPECT_EQ(client->ListFolderMembers(monitor, "/Projects", &list), 2);
    got.clear();
    for (LCloudMember* m = list; m; m = m->next) got.push_back(m->email);
    EXPECT_EQ(got, (std::vector<std::string>{"owner@example.test", "v1@example.test"}));
    LCloudMemberListFree(&list);

    server->PutFolder("/Plain");
    EXPECT_EQ(client->ListFolderMembers(monitor, "/Plain", &list), 2) << "not a shared folder";
    EXPECT_EQ(list, nullptr);
}

TEST_F(DropboxSharingTest, MountingMovesTheFolderFromTheRootToItsPlace) {
    server->PutFolder("/Orvanta");
    std::string id = sharing->AddIncoming("Projects", "editor");
    LCloudFileEntry folder("Projects", "", true, 0, id.c_str());
    // The provider mounts the folder in the root under its own name, so the client needs a second
    // request to move it. The source path is made from the entry's name, as its path field is
    // empty.
    ASSERT_EQ(client->MountSharedFolder(monitor, folder, "/Orvanta/Projects"), 0);
    EXPECT_EQ(LastBody("/2/sharing/mount_folder"), "{\"shared_folder_id\":\"" + id + "\"}");
    EXPECT_EQ(LastBody("/2/files/move_v2"), "{\"from_path\":\"/Projects\",\"to_path\":\"/Orvanta/Projects\"}");
    EXPECT_TRUE(server->Exists("/Orvanta/Projects"));
    EXPECT_FALSE(server->Exists("/Projects"));

    // Mounted already: the mount fails and nothing moves.
    size_t before = server->Requests().size();
    // One request more is the refused mount; a second one would mean that a move was tried for a
    // folder that was not mounted by this call.
    EXPECT_EQ(client->MountSharedFolder(monitor, folder, "/Orvanta/Again"), 2);
    EXPECT_EQ(server->Requests().size(), before + 1);

    // The move fails after the mount: its code, and the mount stays.
    std::string other = sharing->AddIncoming("Other", "editor");
    // The destination is occupied, which makes the move fail after a successful mount. The mount
    // is not undone, so the folder is still found at /Other.
    server->PutFolder("/Orvanta/Taken");
    LCloudFileEntry second("Other", "", true, 0, other.c_str());
    EXPECT_EQ(client->MountSharedFolder(monitor, second, "/Orvanta/Taken"), 2);
    EXPECT_EQ(sharing->MountedAt(other), "/Other");

    // A name that is not one plain component never reaches the provider.
    before = server->Requests().size();
    for (const char* name : {"Orvanta", "../x", "a/b", ""}) {
        LCloudFileEntry hostile(name, "", true, 0, other.c_str());
        // "Orvanta" is a valid name, so this row tests an empty id instead. The other rows keep a
        // usable id, which leaves the name as the only reason for refusal.
        if (std::string(name) == "Orvanta") snprintf(hostile.sharedFolderId, sizeof hostile.sharedFolderId, "%s", "");
        EXPECT_EQ(client->MountSharedFolder(monitor, hostile, "/x"), 2) << name;
    }
    EXPECT_EQ(server->Requests().size(), before);
}

TEST_F(DropboxSharingTest, SharedLinks) {
    server->PutFile("/請求書/12.pdf", "pdf");
    char url[260] = "old";
    ASSERT_EQ(client->CreateSharedLink(monitor, "/請求書/12.pdf", url), 0);
    EXPECT_STREQ(url, "https://www.example.test/s/1?dl=0");
    EXPECT_EQ(LastBody("/2/sharing/create_shared_link_with_settings"),
              "{\"path\":\"/\\u8acb\\u6c42\\u66f8/12.pdf\"}");

    struct Case {
        const char* name;
        std::string raw;  // "" for the provider's own answer
        const char* path;
    } cases[] = {
        {"link exists", "", "/請求書/12.pdf"},
        {"missing path", "", "/none.pdf"},
        {"no url", "{\".tag\":\"file\"}", "/請求書/12.pdf"},
        {"url too long to keep whole", "{\"url\":\"https://x.test/" + std::string(300, 'a') + "\"}",
         "/請求書/12.pdf"},
    };
    // The first row fails because the call above already created that link. The long address has
    // 315 characters and cannot fit in 260 bytes with its terminator, so it is refused and not cut
    // short. Rows with the provider's own answer come first, as no row clears a raw reply.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.raw.empty()) server->SetRawReply("/2/sharing/create_shared_link_with_settings", c.raw);
        // Put back for each row, to show that a failed call empties the buffer and leaves no
        // earlier link to be mistaken for a new one.
        snprintf(url, sizeof url, "%s", "old");
        EXPECT_EQ(client->CreateSharedLink(monitor, c.path, url), 2);
        EXPECT_STREQ(url, "");
    }
}

}  // namespace synctest
