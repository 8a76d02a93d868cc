// The HTTP client against a local fake server: body framings, redirects, caps, uploads.
#include "framework/net/LHttpClient.h"
#include "framework/net/LHttpGetUrl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "fakes/FakeHttpServer.h"
#include "fakes/TestMonitor.h"
#include "fakes/TestPki.h"
#include "framework/core/LByteBuffer.h"
#include "framework/core/LPath.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/net/LHttpDownload.h"
#include "framework/platform/LTlsSession.h"
#include "support/TempDir.h"

using testfakes::CertKind;
using testfakes::FakeHttpServer;
using testfakes::HttpReply;
using testfakes::PeerOptions;
using testfakes::TestMonitor;
using testfakes::TestPki;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// The test certificates are made once for the suite and shared by its tests, while the folder and
// the monitor are new for each test. The CA bundle path and the memory limit are process-wide
// settings, which is why they are set or put back around every test.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pki = new TestPki(); }
    static void TearDownTestSuite() {
        // Cleared before the object that supplied the path is deleted.
        LTlsSetCaBundlePath(nullptr);
        delete s_pki;
    }
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against
        // missing certificates.
        ASSERT_TRUE(s_pki->Ok());
        LTlsSetCaBundlePath(s_pki->CaBundle().c_str());
    }
    // Put back here and not in the test that lowers it, so an early return from a failed ASSERT
    // cannot leave later tests with a limit of 1000.
    void TearDown() override { LHttpSetMemoryBodyLimit(kHttpMemoryBodyLimit); }

    static PeerOptions Tls() {
        PeerOptions o;
        o.tls = true;
        o.cert = CertKind::Valid;
        return o;
    }

    static TestPki* s_pki;
    TempDir dir;
    TestMonitor monitor;
};

TestPki* HttpClientTest::s_pki = nullptr;

// A result of 0 needs both a readable body and a good status. A 404 gives 2 but still hands over
// its body, while a chunk size that is not hexadecimal gives 2 and empty text. Chunk extensions
// and trailers must not leak into the reply: "Wiki" and "pedia" join to "Wikipedia".
TEST_F(HttpClientTest, SendReadsEveryReplyFraming) {
    FakeHttpServer server;
    std::string chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5;ext=1\r\npedia\r\n0\r\nX-Trailer: 1\r\n\r\n";
    server.SetReply("/chunked", chunked);
    server.SetReply("/badchunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nWiki\r\n0\r\n\r\n");
    // With neither a length nor chunks the body runs until the connection closes. Its own blank
    // line must survive, so only the first one may end the header.
    server.SetReply("/nolength", "HTTP/1.1 200 OK\r\n\r\nline one\r\n\r\nline three\n");
    server.SetReply("/length", HttpReply(200, "{\"a\":1}"));
    server.SetReply("/missing", HttpReply(404, "gone"));
    struct Case {
        const char* target;
        int result;
        const char* reply;
    } cases[] = {
        {"/chunked", 0, "Wikipedia"},
        {"/badchunk", 2, ""},
        {"/nolength", 0, "line one\r\n\r\nline three\n"},
        {"/length", 0, "{\"a\":1}"},
        {"/missing", 2, "gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        LStringLongTemplate<char> reply;
        int r = LHttpSend(monitor, "POST", (server.BaseUrl() + c.target).c_str(), "X-One: 1", nullptr, "body!", 5,
                          &reply, "application/json", 5000);
        EXPECT_EQ(r, c.result);
        EXPECT_STREQ(reply.GetText(), c.reply);
    }
    auto requests = server.Requests();
    // One request for each case: the failing replies are not tried again.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "body!");
    // The caller's header lines come first, then the type and the length, and the blank line
    // follows at once. The caller passes its line without a line break.
    EXPECT_NE(requests[0].head.find("X-One: 1\r\nContent-Type: application/json\r\nContent-Length: 5\r\n\r\n"),
              std::string::npos);
}

// The three framings reach the limit by different ways: a length announced in advance, a chunk
// size, and a body whose size is unknown until it ends. Each must fail with 2 despite its status
// of 200, and must not leave more than the limit in the text.
TEST_F(HttpClientTest, ReplyBodiesInMemoryAreCapped) {
    LHttpSetMemoryBodyLimit(1000);
    FakeHttpServer server;
    std::string big(5000, 'b');
    server.SetReply("/length", HttpReply(200, big));
    // Chunk sizes are hexadecimal: 1388 is 5000, the size of the whole body in one chunk.
    server.SetReply("/chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" + big + "\r\n0\r\n\r\n");
    server.SetReply("/nolength", "HTTP/1.0 200 OK\r\n\r\n" + big);
    for (const char* target : {"/length", "/chunked", "/nolength"}) {
        SCOPED_TRACE(target);
        std::string url = server.BaseUrl() + target;
        LStringLongTemplate<char> text;
        EXPECT_EQ(LHttpSend(monitor, "POST", url.c_str(), nullptr, nullptr, "", 0, &text, nullptr, 5000), 2);
        EXPECT_LE(text.GetLength(), 1000u);
        EXPECT_EQ(LHttpGet(monitor, url.c_str(), nullptr, nullptr, nullptr, &text, nullptr, false, nullptr), 2);
        EXPECT_LE(text.GetLength(), 1000u);
    }
}

// Up to 65536 bytes the last status text carries no figures. At 100000 bytes it ends with the sent
// and total size in whole KB, rounded down: 100000 / 1024 is 97.6, shown as 97.
TEST_F(HttpClientTest, FileUploadShowsItsProgressText) {
    FakeHttpServer server;
    server.SetReply("/up", HttpReply(200, "ok"));
    struct Case {
        size_t size;
        const char* lastText;
    } cases[] = {
        {1000, "1:ファイルをアップロード中..."},
        {65536, "1:ファイルをアップロード中..."},
        {100000, "1:ファイルをアップロード中... [97（97 KB中）]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string path = dir.Sub("upload.bin");
        ASSERT_TRUE(WriteFile(path, std::string(c.size, 'u')));
        // A new monitor for each size, so the last status text cannot come from the upload before.
        TestMonitor watched;
        LStringLongTemplate<char> reply;
        // The body comes from the file path, so the memory body is null with length 0.
        EXPECT_EQ(LHttpSend(watched, "PUT", (server.BaseUrl() + "/up").c_str(), nullptr, path.c_str(), nullptr, 0,
                            &reply, "application/octet-stream", 5000),
                  0);
        EXPECT_STREQ(reply.GetText(), "ok");
        ASSERT_FALSE(watched.statusTexts.empty());
        EXPECT_EQ(watched.statusTexts.back(), c.lastText);
        // The server is shared by the cases, so the newest request is the one to check.
        EXPECT_EQ(server.Requests().back().body.size(), c.size);
    }
    LStringLongTemplate<char> reply;
    // A file that does not exist gives 2, the same result as a failed transfer.
    EXPECT_EQ(LHttpSend(monitor, "PUT", (server.BaseUrl() + "/up").c_str(), nullptr, dir.Sub("none").c_str(), nullptr,
                        0, &reply, nullptr, 5000),
              2);
}

// The reply goes either into a text or into a file, depending on which of the two arguments is
// given. The query is passed apart from the address and joined with '?', which is why the server
// knows the first document as "/doc?x=1".
TEST_F(HttpClientTest, GetIntoTextAndFile) {
    FakeHttpServer server;
    server.SetReply("/doc?x=1", "HTTP/1.0 200 OK\r\nETag: \"v7\"\r\n\r\nno length here");
    server.SetReply("/file", HttpReply(200, std::string(20000, 'f')));
    LStringLongTemplate<char> text;
    int status = 0;
    char etag[260] = {};
    EXPECT_EQ(LHttpGet(monitor, (server.BaseUrl() + "/doc").c_str(), "x=1", "Authorization: Bearer t", nullptr, &text,
                       &status, false, etag),
              0);
    EXPECT_EQ(status, 200);
    // The quotes are part of the ETag value and are kept.
    EXPECT_STREQ(etag, "\"v7\"");
    EXPECT_STREQ(text.GetText(), "no length here");
    EXPECT_NE(server.Requests()[0].head.find("Authorization: Bearer t\r\n\r\n"), std::string::npos);

    std::string path = dir.Sub("got.bin");
    EXPECT_EQ(LHttpGet(monitor, (server.BaseUrl() + "/file").c_str(), nullptr, nullptr, path.c_str(), nullptr, &status,
                       false, nullptr),
              0);
    EXPECT_EQ(ReadFile(path), std::string(20000, 'f'));
    EXPECT_FALSE(monitor.progress.empty());
}

// One redirect is followed, whether its Location is a bare path or a full address; a second one
// fails with 2. Going from http to https is allowed, the other way is refused, and a failed
// download must leave no file.
TEST_F(HttpClientTest, RedirectsAreFollowedOnceAndNeverDowngraded) {
    FakeHttpServer plain;
    plain.SetReply("/file", HttpReply(200, "payload"));
    plain.SetReply("/r", "HTTP/1.1 302 Found\r\nLocation: /file\r\nContent-Length: 0\r\n\r\n");
    // Leads to /r, which redirects again, so /file is two steps away and is never fetched on this
    // route.
    plain.SetReply("/r2", "HTTP/1.1 301 Moved\r\nLocation: " + plain.BaseUrl() + "/r\r\n\r\n");
    FakeHttpServer secure(Tls(), s_pki);
    secure.SetReply("/file", HttpReply(200, "secret"));
    secure.SetReply("/down", "HTTP/1.1 302 Found\r\nLocation: " + plain.BaseUrl() + "/file\r\n\r\n");
    secure.SetReply("/r", "HTTP/1.1 302 Found\r\nLocation: /file\r\n\r\n");
    // Set only now because the address of the secure server has to exist first.
    plain.SetReply("/up", "HTTP/1.1 302 Found\r\nLocation: " + secure.BaseUrl("localhost") + "/file\r\n\r\n");

    std::string path = dir.Sub("out.bin");
    struct Case {
        const char* name;
        std::string url;
        bool viaGet;
        int result;
        const char* content;  // null: no file left behind
    } cases[] = {
        {"download, one redirect", plain.BaseUrl() + "/r", false, 0, "payload"},
        {"download, two redirects", plain.BaseUrl() + "/r2", false, 2, nullptr},
        {"download, http to https", plain.BaseUrl() + "/up", false, 0, "secret"},
        {"download, https to https", secure.BaseUrl("localhost") + "/r", false, 0, "secret"},
        {"download, https to http", secure.BaseUrl("localhost") + "/down", false, 2, nullptr},
        {"get, one redirect", plain.BaseUrl() + "/r", true, 0, "payload"},
        {"get, https to http", secure.BaseUrl("localhost") + "/down", true, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file; otherwise the output of an earlier case would hide a
        // download that wrote nothing, or look like a leftover of one that failed.
        unlink(path.c_str());
        int r = c.viaGet ? LHttpGet(monitor, c.url.c_str(), nullptr, nullptr, path.c_str(), nullptr, nullptr, true,
                                    nullptr)
                         : HttpDownloadToFile(monitor, c.url.c_str(), path.c_str(), true);
        EXPECT_EQ(r, c.result);
        if (c.content)
            EXPECT_EQ(ReadFile(path), c.content);
        else
            EXPECT_FALSE(FileExists(path.c_str()));
    }
    // Only the two plain cases fetched the plain file: no secure request went on in the clear.
    int plainFetches = 0;
    // The comparison adds 1 for each match. The count would rise above 2 if the case with two
    // redirects or one of the https to http cases reached the file.
    for (const auto& request : plain.Requests()) plainFetches += request.target == "/file";
    EXPECT_EQ(plainFetches, 2);
}

TEST_F(HttpClientTest, HttpsRequestAndRawBuffer) {
    FakeHttpServer secure(Tls(), s_pki);
    secure.SetReply("/api", HttpReply(201, "{\"id\":5}"));
    secure.SetReply("/stream", "HTTP/1.0 200 OK\r\n\r\nuntil close");
    LByteBuffer reply;
    int status = 0;
    EXPECT_EQ(LHttpsRequest(monitor, "POST", (secure.BaseUrl("localhost") + "/api").c_str(), "X-A: b", "{}", 2,
                            &status, &reply, 5000, 5000),
              0);
    EXPECT_EQ(status, 201);
    // Built from pointer and size, so the check does not rely on a closing zero in the buffer.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.data), reply.size), "{\"id\":5}");
    EXPECT_EQ(secure.Requests()[0].body, "{}");
    // The same buffer is passed again: the second reply must replace the first, not follow it.
    // This one has no length and ends when the server closes.
    EXPECT_EQ(LHttpsRequest(monitor, "GET", (secure.BaseUrl("localhost") + "/stream").c_str(), nullptr, nullptr, 0,
                            &status, &reply, 5000, 5000),
              0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.data), reply.size), "until close");

    FakeHttpServer plain;
    plain.SetReply("/raw", HttpReply(200, "0123456789"));
    // Room for 29 characters and the closing zero. The raw reply starts with its header, so it is
    // cut inside "Content-Length" and the body is never reached; a cut reply still counts as
    // success.
    char buffer[30];
    EXPECT_EQ(HttpGetToBuffer(monitor, (plain.BaseUrl() + "/raw").c_str(), buffer, sizeof buffer, 5000), 0);
    EXPECT_EQ(std::string(buffer), std::string("HTTP/1.1 200 X\r\nContent-Length: 10\r\n\r\n0123456789").substr(0, 29));
    EXPECT_EQ(HttpGetToBuffer(monitor, "http://127.0.0.1:1/raw", buffer, sizeof buffer, 1000), 2);
    // After a failure the buffer is empty, so the text of the earlier reply cannot be mistaken for
    // a new one.
    EXPECT_STREQ(buffer, "");
}

// The result tells only whether the exchange worked: a 500 still gives 0, and the caller has to
// look at the status. This differs from LHttpSend, which gives 2 for a 404.
TEST_F(HttpClientTest, MultipartUploadSendsTheFileAsFormField) {
    FakeHttpServer server;
    server.SetReply("/crash", HttpReply(500, "later"));
    std::string path = dir.Sub("report.txt");
    ASSERT_TRUE(WriteFile(path, std::string(10000, 'r')));
    int status = 0;
    // The quote in the file name would end the quoted value in the part's header, so it is sent as
    // an underscore: re"port.txt becomes re_port.txt.
    EXPECT_EQ(LHttpMultipartUpload(monitor, (server.BaseUrl() + "/crash").c_str(), path.c_str(), "re\"port.txt",
                                   "text/plain", &status, 5000),
              0);
    EXPECT_EQ(status, 500);
    // Unlike operator[], at() throws if no request arrived.
    auto request = server.Requests().at(0);
    EXPECT_NE(request.head.find("multipart/form-data; boundary=Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6"), std::string::npos);
    EXPECT_NE(request.body.find("filename=\"re_port.txt\"\r\nContent-Type: text/plain\r\n\r\n" + std::string(10000, 'r') +
                                "\r\n--Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6--\r\n"),
              std::string::npos);
}

// 1 means stopped by the user's request and 2 means failed. The stop is seen before the address is
// tried, as a refused connection would give 2. A blank in the host name is a failure as well.
TEST_F(HttpClientTest, StopBeforeStartingGivesOne) {
    TestMonitor stopped;
    stopped.RequestStop();
    LStringLongTemplate<char> text;
    EXPECT_EQ(LHttpGet(stopped, "http://127.0.0.1:1/x", nullptr, nullptr, nullptr, &text, nullptr, false, nullptr), 1);
    EXPECT_EQ(LHttpGet(monitor, "http://bad host/x", nullptr, nullptr, nullptr, &text, nullptr, false, nullptr), 2);
}

// Unlike LHttpGet, this call hands back the status line and header along with the body, so the
// caller has to find the blank line itself.
TEST_F(HttpClientTest, GetUrlReadsTheRawReplyOverTls) {
    FakeHttpServer secure(Tls(), s_pki);
    secure.SetReply("/referral", HttpReply(200, "ref=abc"));
    char buffer[200];
    EXPECT_EQ(LHttpGetUrl(monitor, (secure.BaseUrl("localhost") + "/referral").c_str(), buffer, sizeof buffer, 0), 0);
    std::string reply(buffer);
    // rfind with position 0 can match only at the start, so this checks that the reply begins with
    // the status line.
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("\r\n\r\nref=abc"), std::string::npos) << reply;
    ASSERT_FALSE(secure.Requests().empty());
    EXPECT_EQ(secure.Requests()[0].target, "/referral");

    // A failed connection also has to empty the buffer, which still holds the reply from above.
    EXPECT_EQ(LHttpGetUrl(monitor, "https://127.0.0.1:1/x", buffer, sizeof buffer, 0, 1000), 2);
    EXPECT_STREQ(buffer, "");
    // Nothing stands between the scheme and the path, so there is no host to connect to.
    EXPECT_EQ(LHttpGetUrl(monitor, "https:///nohost", buffer, sizeof buffer, 0), 2);
    // A plain server cannot finish the handshake.
    FakeHttpServer plain;
    EXPECT_EQ(LHttpGetUrl(monitor, (plain.BaseUrl() + "/x").c_str(), buffer, sizeof buffer, 0, 300), 2);
}
