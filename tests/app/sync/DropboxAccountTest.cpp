// The account check, token refresh and sign-out of the cloud storage client against
// the fake provider.
#include <gtest/gtest.h>

#include "CloudClientFixture.h"
#include "app/sync/LCloudStorageClient.h"
#include "app/sync/LDropboxClient.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"

using testfakes::CloudFault;
using testfakes::CloudRole;

namespace synctest {
namespace {

// Checks how the cloud client turns the outcome of an account request into a return code and a
// sign-in state, and when it trades a refresh token for a new access token. Tokens are put into
// the settings before a client is built, and the fake server's request log then shows how many
// requests were sent, in which order and with which token. The remaining tests cover sign-out, the
// factory and the answers a provider gives for operations it does not override.
void StoreToken(const char* token) { LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, token); }

// Token refreshes go to a different path and are left out, so the result is the number of account
// checks, including retries.
int AccountRequests(testfakes::FakeCloudServer& server) {
    int n = 0;
    for (const auto& r : server.Requests()) n += r.path == "/2/users/get_current_account";
    return n;
}

}  // namespace

using DropboxAccountTest = CloudClientTest;

TEST_F(DropboxAccountTest, EmptyTokenNeedsSignInWithoutRequest) {
    LDropboxClient client;
    // Starting from -1, which no outcome here produces, shows that the call really wrote the
    // state.
    int authState = -1;
    EXPECT_EQ(client.CheckAccount(monitor, &authState), 2);
    EXPECT_EQ(authState, 2);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(DropboxAccountTest, StatusGivesCodeAndAuthState) {
    struct Case {
        const char* name;
        int status;   // 0: the stored token is accepted; -1: connection closed
        int code;     // -1: any failure code other than 0 and 1
        int authState;
    } cases[] = {
        {"accepted", 0, 0, 0},  {"unknown token", 401, 2, 2}, {"forbidden", 403, 2, 2},
        {"server error", 500, 2, 1}, {"closed", -1, -1, 0},
    };
    // The code alone does not separate a rejected token from a server error, as both give 2. The
    // state does: 2 asks for a new sign-in and 1 reports a server error. A closed connection
    // leaves 0, so a network failure does not look like a lost sign-in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per case starts with an empty request log and no leftover faults or
        // tokens. Its address differs from the old one, so the provider table has to be set again.
        server = std::make_unique<testfakes::FakeCloudServer>(*s_pki);
        urls[1] = server->Url(CloudRole::Api);
        // The table holds a bare pointer into this string. Assigning the string may move its text,
        // so the pointer is taken again.
        providers.cloudApiUrl = urls[1].c_str();
        LOAuthSetProviders(&providers);
        StoreToken("good-token");
        // The 401 row needs no fault, because the server refuses a token it was not given. The
        // other rows register the token, so what they see comes from the fault or from plain
        // acceptance.
        if (c.status != 401) server->AddToken("good-token");
        CloudFault fault;
        if (c.status == -1) fault.close = true;
        if (c.status > 401) fault.status = c.status;
        if (c.status == -1 || c.status > 401) server->AddFault("/2/users/get_current_account", fault);
        LDropboxClient client;
        int authState = -1;
        int code = client.CheckAccount(monitor, &authState);
        if (c.code >= 0) {
            EXPECT_EQ(code, c.code);
        } else {
            EXPECT_NE(code, 0);
            EXPECT_NE(code, 1);
        }
        EXPECT_EQ(authState, c.authState);
        auto requests = server->Requests();
        // One request in every row: without a stored refresh token even a 401 is not retried, and
        // neither is a server error or a closed connection.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].Header("Authorization"), "Bearer good-token");
        // The call has no arguments, and the empty body is still announced with an explicit
        // length.
        EXPECT_EQ(requests[0].Header("Content-Length"), "0");
    }
}

TEST_F(DropboxAccountTest, ExpiredTokenIsRefreshedOnceThenAccepted) {
    StoreToken("stale");
    LSettingsSetSecretLong(kDropboxSection, kDropboxRefreshTokenName, "rt-known");
    server->AddRefreshToken("rt-known");
    server->AddToken("stale", kNow - 1);  // the server sees it expired; the client has no expiry stored
    // With no expiry stored, the client has no reason to refresh early. It sends the old token, is
    // refused, fetches a new one and repeats the request, which gives the three requests checked
    // below.
    LDropboxClient client;
    int authState = -1;
    EXPECT_EQ(client.CheckAccount(monitor, &authState), 0);
    EXPECT_EQ(authState, 0);
    ASSERT_EQ(server->IssuedTokens().size(), 1u);
    const std::string fresh = server->IssuedTokens()[0];
    EXPECT_EQ(client.Token(), fresh);
    LLongString stored;
    LSettingsGetSecretLong(kDropboxSection, kDropboxTokenName, stored);
    EXPECT_EQ(stored.GetText(), fresh) << "the long token is kept whole";
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].path, "/oauth2/token");
    EXPECT_EQ(testfakes::FormValue(requests[1].body, "grant_type"), "refresh_token");
    EXPECT_EQ(testfakes::FormValue(requests[1].body, "client_secret"), "") << "no secret configured";
    // The retry has to carry the new token; repeating the old one would only be refused again.
    EXPECT_EQ(requests[2].Header("Authorization"), "Bearer " + fresh);
}

TEST_F(DropboxAccountTest, RefreshIsTriedOnlyOnceAndNeverWithoutRefreshToken) {
    StoreToken("stale");
    LDropboxClient withoutRefresh;
    int authState = -1;
    EXPECT_EQ(withoutRefresh.CheckAccount(monitor, &authState), 2);
    EXPECT_EQ(authState, 2);
    EXPECT_EQ(server->Requests().size(), 1u);

    LSettingsSetSecretLong(kDropboxSection, kDropboxRefreshTokenName, "rt-known");
    server->AddRefreshToken("rt-known");
    CloudFault unauthorized;
    unauthorized.status = 401;
    // Three refusals are queued though two requests are expected. A client that retried too often
    // would be refused again and show up in the count instead of succeeding.
    server->AddFault("/2/users/get_current_account", unauthorized);
    server->AddFault("/2/users/get_current_account", unauthorized);
    server->AddFault("/2/users/get_current_account", unauthorized);
    LDropboxClient client;
    EXPECT_EQ(client.CheckAccount(monitor, &authState), 2);
    EXPECT_EQ(authState, 2);
    // The log still holds the first client's single request, so the total is 1 + 2 = 3.
    EXPECT_EQ(AccountRequests(*server), 3) << "one request, one retry after the refresh";
    EXPECT_EQ(server->IssuedTokens().size(), 1u);
}

TEST_F(DropboxAccountTest, TokenNearExpiryIsRefreshedBeforeTheRequest) {
    StoreToken("old");
    LSettingsSetSecretLong(kDropboxSection, kDropboxRefreshTokenName, "rt-known");
    // The expiry is 60 seconds ahead of the fixed clock and the server still accepts the old
    // token. A refresh here can therefore only come from the client's own margin before expiry.
    LSettingsSetString(kSettingsCurrentUser, kDropboxSection, kDropboxExpiryName, std::to_string(kNow + 60).c_str());
    server->AddRefreshToken("rt-known");
    server->AddToken("old");
    LDropboxClient client;
    int authState = -1;
    EXPECT_EQ(client.CheckAccount(monitor, &authState), 0);
    ASSERT_EQ(server->Requests().size(), 2u);
    // The refresh comes first and the account check follows once, so no request is spent on the
    // old token.
    EXPECT_EQ(server->Requests()[0].path, "/oauth2/token");
    EXPECT_EQ(AccountRequests(*server), 1);
}

TEST_F(DropboxAccountTest, SignOutForgetsEveryFormAndSendsNothing) {
    StoreToken("good-token");
    LSettingsSetSecretLong(kDropboxSection, kDropboxRefreshTokenName, "rt");
    // A plain token is stored beside the secret one. The secret one is used while both exist, and
    // sign-out has to remove both, or the plain one could sign the next client in again.
    LSettingsSetString(kSettingsCurrentUser, kDropboxSection, kDropboxTokenName, "plain");
    LDropboxClient client;
    EXPECT_STREQ(client.Token(), "good-token");
    client.SignOut();
    EXPECT_STREQ(client.Token(), "");
    for (const char* key : {"DropboxV2/Token", "DropboxV2/__Token", "DropboxV2/__RefreshToken"})
        EXPECT_FALSE(LSettingsKeyExists(kSettingsCurrentUser, key)) << key;
    EXPECT_TRUE(server->Requests().empty());
    // A second client shows that nothing usable is left in the settings, beyond the first client's
    // cleared memory.
    LDropboxClient after;
    EXPECT_STREQ(after.Token(), "");
}

TEST_F(DropboxAccountTest, FactoryKeepsOneClientAndDefaultsReportUnsupported) {
    StoreToken("good-token");
    CreateCloudStorageClient();
    LCloudStorageClient* first = LCloudStorageClientGet();
    ASSERT_NE(first, nullptr);
    // Creating the client a second time must still leave a usable one that holds the stored token.
    CreateCloudStorageClient();
    EXPECT_NE(LCloudStorageClientGet(), nullptr);
    EXPECT_STREQ(static_cast<LDropboxClient*>(LCloudStorageClientGet())->Token(), "good-token");
    EXPECT_TRUE(LCloudSyncIsSupported());
    EXPECT_TRUE(LCloudStorageClientGet()->SupportsSharing());

    // A provider that overrides nothing optional: 2 and outputs untouched, except the
    // shared link, whose url is cleared.
    struct Bare : LCloudStorageClient {
        int CheckAccount(LTaskMonitor&, int*) override { return 0; }
        int Login(LTaskMonitor&) override { return 0; }
        void SignOut() override {}
        int UploadFile(LTaskMonitor&, const char*, const char*, bool, const char*) override { return 0; }
        int DownloadFile(LTaskMonitor&, const char*, const char*, const char*) override { return 0; }
        int DeleteFile(LTaskMonitor&, const char*) override { return 0; }
        int IsDeleted(LTaskMonitor&, const char*) override { return 0; }
        int ListFolder(LTaskMonitor&, const char*, LCloudFileEntry**) override { return 0; }
    } bare;
    // The buffer starts with text so that clearing it is visible. The other outputs below start
    // with marker values for the opposite reason, to show that they are left alone.
    char url[260] = "keep";
    EXPECT_EQ(bare.CreateSharedLink(monitor, "/a", url), 2);
    EXPECT_STREQ(url, "");
    char revision[260] = "keep";
    EXPECT_EQ(bare.GetRevision(monitor, "/a", revision), 2);
    EXPECT_STREQ(revision, "keep");
    time_t when = 7;
    EXPECT_EQ(bare.GetServerModified(monitor, &when, "/a"), 2);
    EXPECT_EQ(when, 7);
    int backoff = 5;
    EXPECT_EQ(bare.WaitForChanges(monitor, &backoff), 2);
    EXPECT_EQ(backoff, 5);
    LCloudFileEntry* changes = new LCloudFileEntry("kept", "/kept", false, 1, "");
    EXPECT_EQ(bare.ListChanges(monitor, "/a", &changes), 2);
    EXPECT_NE(changes, nullptr);
    // The unsupported call did not take over the list, so it still belongs to the caller and is
    // freed here.
    LCloudFileEntryListFree(&changes);
    LCloudMember* members = new LCloudMember();
    EXPECT_EQ(bare.ListFolderMembers(monitor, "/a", &members), 2);
    EXPECT_NE(members, nullptr);
    LCloudMemberListFree(&members);
    EXPECT_EQ(bare.SaveCursor("c"), 2);
    EXPECT_FALSE(bare.SupportsSharing());
}

}  // namespace synctest
