// Uploads against the fake provider, checked by the fake's SHA-256 of what it stored;
// sessions run with a small chunk size, the real sizes through the request planner.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CloudClientFixture.h"
#include "app/sync/LDropboxApi.h"
#include "app/sync/LDropboxClient.h"
#include "framework/core/LSettingsProtected.h"

using testfakes::CloudFault;

namespace synctest {
namespace {

// Uploads are checked from end to end: a local file is filled with known bytes, the client sends
// it whole or as a session, and this hash is compared with the fake's hash of what arrived. The
// planner tests need no server, so they can walk through sizes of several gigabytes. Server tests
// set a small chunk size instead, which TearDown resets. The download fixture builds on the upload
// one and checks that the target file changes only when a download succeeds.
std::string Hex(const std::string& data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    std::string hex;
    char two[3];
    for (unsigned char b : digest) {
        snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

std::string Pattern(size_t n) {
    std::string data(n, '\0');
    // Each byte depends on its position, so chunks that are lost, repeated or swapped change the
    // hash. The i / 7 term keeps the sequence from repeating every 256 bytes: byte 7 is (917 + 1)
    // & 0xFF = 150.
    for (size_t i = 0; i < n; i++) data[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return data;
}

}  // namespace

TEST(DropboxUploadPlanTest, RequestsAndOffsetsForRealSizes) {
    const uint64_t chunk = kDropboxChunkSize;
    struct Case {
        uint64_t size;
        std::vector<std::pair<int, uint64_t>> requests;  // kind, offset
        uint64_t lastLength;
    } cases[] = {
        {chunk, {{kUploadWhole, 0}}, chunk},
        {chunk + 1, {{kUploadStart, 0}, {kUploadFinish, chunk}}, 1},
        {400ull << 20, {{kUploadStart, 0}, {kUploadAppend, chunk}, {kUploadFinish, 2 * chunk}}, 100ull << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<std::pair<int, uint64_t>> seen;
        uint64_t sent = 0, length = 0;
        for (;;) {
            int kind;
            DropboxNextUpload(c.size, sent, chunk, &kind, &length);
            seen.push_back({kind, sent});
            // These two kinds carry the last bytes. Leaving before sent is increased keeps length
            // at the size of that last piece.
            if (kind == kUploadWhole || kind == kUploadFinish) break;
            sent += length;
        }
        EXPECT_EQ(seen, c.requests);
        EXPECT_EQ(length, c.lastLength);
    }
    // 5 GiB: 35 requests, and offsets past 4 GiB written in full.
    uint64_t size = 5ull << 30, sent = 0, length = 0;
    int requests = 0, kind = 0;
    LLongString argument;
    do {
        DropboxNextUpload(size, sent, chunk, &kind, &length);
        requests++;
        // The argument is built before sent grows, so its offset is where the last piece starts
        // and not the file size.
        if (kind == kUploadFinish) {
            ASSERT_TRUE(DropboxUploadArgument(argument, kind, "/big.dat", false, nullptr, "sid", sent));
        }
        sent += length;
    } while (kind != kUploadFinish);
    // A chunk is 150 MiB, so 5120 MiB take 34 full pieces and one of 20 MiB. The last offset is 34
    // * 150 MiB = 5347737600, which does not fit in 32 bits.
    EXPECT_EQ(requests, 35);
    EXPECT_EQ(sent, size);
    EXPECT_STREQ(argument.GetText(),
                 "{\"cursor\":{\"session_id\":\"sid\",\"offset\":5347737600},\"commit\":{\"path\":\"/big.dat\","
                 "\"mode\":\"add\",\"autorename\":false,\"mute\":false}}");
}

TEST(DropboxUploadPlanTest, ArgumentsStayAsciiAndCarryTheMode) {
    LLongString argument;
    ASSERT_TRUE(DropboxUploadArgument(argument, kUploadWhole, "/請求書/12.dat", true, nullptr, "", 0));
    EXPECT_STREQ(argument.GetText(), "{\"path\":\"/\\u8acb\\u6c42\\u66f8/12.dat\",\"mode\":\"overwrite\"}");
    ASSERT_TRUE(DropboxUploadArgument(argument, kUploadWhole, "/a\r\nb\"\xF0\x9F\x98\x80", false, "r1", "", 0));
    EXPECT_STREQ(argument.GetText(),
                 "{\"path\":\"/a\\u000d\\u000ab\\\"\\ud83d\\ude00\",\"mode\":{\".tag\":\"update\",\"update\":\"r1\"},"
                 "\"autorename\":false}");
    // 0xC3 begins a two-byte UTF-8 sequence that is never completed. Such a path is refused, and
    // no argument is sent with a changed name.
    EXPECT_FALSE(DropboxUploadArgument(argument, kUploadWhole, "/bad\xC3", false, nullptr, "", 0));
}

class DropboxUploadTest : public CloudClientTest {
protected:
    void SetUp() override {
        CloudClientTest::SetUp();
        LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, "tok");
        server->AddToken("tok");
        client = std::make_unique<LDropboxClient>();
    }
    void TearDown() override {
        DropboxSetChunkSize(0);
        client.reset();
        CloudClientTest::TearDown();
    }
    // Each call overwrites the same file, so a path returned earlier then holds the new data.
    std::string Local(const std::string& data) {
        std::string path = home->Home() + "/upload.bin";
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }
    // Keeps only requests to the content role, so metadata calls do not disturb the expected
    // upload order.
    std::vector<std::string> ContentPaths() {
        std::vector<std::string> out;
        for (const auto& r : server->Requests())
            if (r.role == testfakes::CloudRole::Content) out.push_back(r.path);
        return out;
    }
    std::unique_ptr<LDropboxClient> client;
};

TEST_F(DropboxUploadTest, WholeAndSessionUploadsArriveIntact) {
    // With this size 1000 bytes still go whole, 1001 split into 1000 and 1, and 2700 into 1000,
    // 1000 and 700, which is start, append and finish.
    DropboxSetChunkSize(1000);
    struct Case {
        size_t size;
        std::vector<std::string> paths;
    } cases[] = {
        {1000, {"/2/files/upload"}},
        {1001, {"/2/files/upload_session/start", "/2/files/upload_session/finish"}},
        {2700,
         {"/2/files/upload_session/start", "/2/files/upload_session/append_v2", "/2/files/upload_session/finish"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string data = Pattern(c.size);
        // Each row gets a new name because these uploads only add and would fail on an existing
        // file. The client is given no leading slash, while the fake stores the file under one.
        std::string cloud = "請求書/" + std::to_string(++n) + ".dat";
        size_t before = ContentPaths().size();
        ASSERT_EQ(client->UploadFile(monitor, cloud.c_str(), Local(data).c_str(), false, nullptr), 0);
        auto paths = ContentPaths();
        EXPECT_EQ(std::vector<std::string>(paths.begin() + before, paths.end()), c.paths);
        EXPECT_EQ(server->Sha256("/" + cloud), Hex(data));
    }
    EXPECT_EQ(monitor.progress.back(), 1.0);
}

TEST_F(DropboxUploadTest, ModesAndStaleRevision) {
    server->PutFile("/doc.dat", "old");
    char revision[260];
    ASSERT_EQ(client->GetRevision(monitor, "/doc.dat", revision), 0);
    struct Case {
        const char* name;
        bool overwrite;
        const char* revision;
        int code;
        const char* content;
    } cases[] = {
        {"add over an existing file", false, nullptr, 2, "old"},
        {"update on a stale revision", false, "0stale", 2, "old"},
        {"update on the current revision", false, revision, 0, "v2"},
        {"overwrite", true, nullptr, 0, "v3"},
    };
    // The rows build on each other. The current revision is still valid in the third row only
    // because the two before it changed nothing, and that row's update makes "v2" the content the
    // last one overwrites.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that must fail send "new", which differs from the content expected afterwards, so
        // an unwanted write would show.
        std::string data = c.code == 0 ? c.content : "new";
        EXPECT_EQ(client->UploadFile(monitor, "doc.dat", Local(data).c_str(), c.overwrite, c.revision), c.code);
        EXPECT_EQ(server->Content("/doc.dat"), c.content);
    }
}

TEST_F(DropboxUploadTest, ConnectionCutMidSessionCommitsNothing) {
    DropboxSetChunkSize(1000);
    CloudFault cut;
    cut.close = true;
    server->AddFault("/2/files/upload_session/append_v2", cut);
    // 2500 bytes would need start, append and finish; the cut hits the middle request. The result
    // must also differ from 1, the code for a stop, so that a broken connection is not taken for
    // one.
    int r = client->UploadFile(monitor, "/cut.dat", Local(Pattern(2500)).c_str(), true, nullptr);
    EXPECT_NE(r, 0);
    EXPECT_NE(r, 1);
    EXPECT_FALSE(server->Exists("/cut.dat"));
    EXPECT_EQ(ContentPaths().back(), "/2/files/upload_session/append_v2") << "no finish after the failure";
}

}  // namespace synctest

namespace synctest {

class DropboxDownloadTest : public DropboxUploadTest {
protected:
    // Writes the original content again on each call, so every row starts from the same file.
    std::string Target() {
        std::string path = home->Home() + "/target.dat";
        std::ofstream(path, std::ios::binary) << "ORIGINAL";
        return path;
    }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts regular files directly in the home and does not enter directories. With only the
    // target written, a count above one means a leftover.
    int FilesInHome() {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(home->Home())) n += entry.is_regular_file();
        return n;
    }
};

TEST_F(DropboxDownloadTest, ByPathAndByRevision) {
    std::string first = Pattern(5000);
    server->PutFile("/請求書/12.dat", first);
    char revision[260];
    ASSERT_EQ(client->GetRevision(monitor, "/請求書/12.dat", revision), 0);
    server->PutFile("/請求書/12.dat", "second");
    std::string target = Target();
    char fetched[260];
    // A null revision selects the file by its path, and the last buffer receives the revision
    // actually fetched. It differs from the one read earlier because the file was stored again in
    // between.
    ASSERT_EQ(client->DownloadFileRevision(monitor, "請求書/12.dat", target.c_str(), nullptr, fetched), 0);
    EXPECT_EQ(Read(target), "second");
    EXPECT_STRNE(fetched, revision);
    // The old revision still answers through "rev:" (the fake keeps no history, so
    // the current revision stands in for it).
    ASSERT_EQ(client->DownloadFile(monitor, "ignored", target.c_str(), fetched), 0);
    auto requests = server->Requests();
    EXPECT_EQ(requests.back().Header("Dropbox-API-Arg"), std::string("{\"path\":\"rev:") + fetched + "\"}");
    EXPECT_EQ(Read(target), "second");
}

TEST_F(DropboxDownloadTest, FailuresLeaveTheTargetAsItWas) {
    server->PutFile("/a.dat", Pattern(20000));
    struct Case {
        const char* name;
        CloudFault fault;
    } cases[3];
    cases[0].name = "cut with a length";
    cases[0].fault.cutBody = true;
    cases[1].name = "cut without a length";
    cases[1].fault.cutNoLength = true;
    cases[2].name = "server error";
    cases[2].fault.status = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string target = Target();
        server->AddFault("/2/files/download", c.fault);
        // Starts as true so that the call has to clear it; a broken transfer or server error says
        // nothing about whether the file exists. The missing-file checks below start from false
        // for the same reason.
        bool notFound = true;
        EXPECT_EQ(client->DownloadFileRevision(monitor, "/a.dat", target.c_str(), nullptr, nullptr, &notFound), 2);
        EXPECT_FALSE(notFound);
        EXPECT_EQ(Read(target), "ORIGINAL");
        EXPECT_EQ(FilesInHome(), 1) << "no temporary file left";
    }
    std::string target = Target();
    bool notFound = false;
    EXPECT_EQ(client->DownloadFileRevision(monitor, "/missing.dat", target.c_str(), nullptr, nullptr, &notFound), 2);
    EXPECT_TRUE(notFound);
    EXPECT_EQ(Read(target), "ORIGINAL");
    EXPECT_EQ(FilesInHome(), 1);
    notFound = false;
    EXPECT_EQ(client->DownloadFileRevision(monitor, "", target.c_str(), "0999nothere", nullptr, &notFound), 2);
    EXPECT_TRUE(notFound) << "a revision the provider does not know";
    // A refusal for another reason is no missing path.
    CloudFault unsupported;
    // Dropbox answers 409 for a missing path as well as for other refusals, so the status cannot
    // decide notFound. The error summary has to be read.
    unsupported.status = 409;
    unsupported.errorBody = "{\"error_summary\":\"unsupported_file/..\"}";
    server->AddFault("/2/files/download", unsupported);
    notFound = true;
    EXPECT_EQ(client->DownloadFileRevision(monitor, "/a.dat", target.c_str(), nullptr, nullptr, &notFound), 2);
    EXPECT_FALSE(notFound);
}

}  // namespace synctest
