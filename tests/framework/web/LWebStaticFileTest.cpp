// Static files: validators, ranges, compressed copies, types, the not-found line and
// the folder boundary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "WebTestSupport.h"
#include "framework/web/LWebAssets.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebStaticFile.h"

namespace {

// Sends raw HTTP requests to a running server and checks the replies as text: status line, headers
// and body. Each test starts with an empty handler registry, a fresh server and a 50-byte
// style.css in its web folder, then adds the files, links or folder modes it needs. Get sends a
// request and returns the whole reply, which HeaderValue and Body take apart. Refusals are checked
// twice over, by the 404 the client sees and by the reason in the captured log. The last test
// calls the validator function directly and needs no server.
class StaticFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is shared by the whole process, and one test here registers the framework's
        // handlers, so it is emptied before the server starts.
        LWebRegistryReset();
        server = std::make_unique<webtest::Server>();
        ASSERT_NE(server->Port(), 0);
        // No character occurs twice, so a slice of the body shows exactly which offsets were sent:
        // digits at 0-9, capitals at 10-35, small letters at 36-49.
        fifty = std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
        ASSERT_EQ(fifty.size(), 50u);
        ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/style.css", fifty));
    }
    // Each extra header must bring its own line end, because the blank line that closes the head
    // follows directly.
    std::string Get(const std::string& path, const std::string& headers = "") {
        return webtest::Exchange(server->Port(), "GET " + path + " HTTP/1.1\r\nConnection: close\r\n" + headers + "\r\n");
    }
    // The line break before the name keeps it from matching the tail of a longer header name. The
    // 4 added skips that break and the ": ". The name is matched by exact case, and a missing
    // header gives "", the same as an empty one.
    static std::string HeaderValue(const std::string& reply, const std::string& name) {
        size_t at = reply.find("\r\n" + name + ": ");
        if (at == std::string::npos) return "";
        at += name.size() + 4;
        return reply.substr(at, reply.find("\r\n", at) - at);
    }
    // Needs a reply with a complete head, since the position of the blank line is used unchecked.
    static std::string Body(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }

    // Declared before the server, so it is destroyed after it and still captures what the server
    // logs while stopping.
    webtest::LogCapture log;
    std::unique_ptr<webtest::Server> server;
    std::string fifty;
};

TEST_F(StaticFileTest, ServesWithValidatorsAndAnswers304) {
    std::string reply = Get("/style.css");
    // rfind with position 0 can match only at the very start, which makes it a "starts with" test;
    // the other status checks use it too.
    ASSERT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_EQ(HeaderValue(reply, "Content-Type"), "text/css");
    EXPECT_EQ(HeaderValue(reply, "Cache-Control"), "max-age=3600");
    EXPECT_EQ(HeaderValue(reply, "Accept-Ranges"), "bytes");
    EXPECT_EQ(Body(reply), fifty);
    std::string etag = HeaderValue(reply, "ETag");
    // Two quotes with at least one character between them.
    ASSERT_GE(etag.size(), 3u);
    // The tag is sent back in its weak form, with "W/" in front, and must still match.
    std::string notModified = Get("/style.css", "If-None-Match: W/" + etag + "\r\n");
    EXPECT_EQ(notModified.rfind("HTTP/1.1 304 Not Modified\r\nCache-Control: max-age=3600\r\n", 0), 0u) << notModified;
    EXPECT_EQ(Body(notModified), "");
    std::string lastModified = HeaderValue(reply, "Last-Modified");
    // Sending back the very date the server gave counts as not modified.
    EXPECT_EQ(Get("/style.css", "If-Modified-Since: " + lastModified + "\r\n").rfind("HTTP/1.1 304", 0), 0u);
    EXPECT_EQ(Get("/style.css", "If-None-Match: \"other\"\r\n").rfind("HTTP/1.1 200", 0), 0u);
}

TEST_F(StaticFileTest, Ranges) {
    struct Case {
        const char* range;
        const char* status;
        const char* contentRange;
        std::string body;
    };
    const Case cases[] = {
        {"bytes=-10", "HTTP/1.1 206 Partial Content", "bytes 40-49/50", fifty.substr(40)},
        {"bytes=0-99", "HTTP/1.1 206 Partial Content", "bytes 0-49/50", fifty},
        {"bytes=5-9", "HTTP/1.1 206 Partial Content", "bytes 5-9/50", fifty.substr(5, 5)},
        {"bytes=45-", "HTTP/1.1 206 Partial Content", "bytes 45-49/50", fifty.substr(45)},
        {"bytes=-99", "HTTP/1.1 206 Partial Content", "bytes 0-49/50", fifty},
        {"bytes=60-", "HTTP/1.1 416 Requested Range Not Satisfiable", "bytes */50", ""},
        // Ignored (the whole file): a range ending before its start, another unit, and
        // several ranges.
        {"bytes=9-5", "HTTP/1.1 200 OK", "", fifty},
        {"items=0-5", "HTTP/1.1 200 OK", "", fifty},
        {"bytes=0-1,5-6", "HTTP/1.1 200 OK", "", fifty},
        {"bytes=0-1x", "HTTP/1.1 200 OK", "", fifty},
        {"bytes=-0", "HTTP/1.1 416 Requested Range Not Satisfiable", "bytes */50", ""},
        {"bytes=99999999999999999999999-", "HTTP/1.1 416 Requested Range Not Satisfiable", "bytes */50", ""},
        {"bytes=x", "HTTP/1.1 200 OK", "", fifty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        std::string reply = Get("/style.css", std::string("Range: ") + c.range + "\r\n");
        EXPECT_EQ(reply.rfind(c.status, 0), 0u) << reply;
        // An empty expectation means the reply has no Content-Range.
        EXPECT_EQ(HeaderValue(reply, "Content-Range"), c.contentRange);
        EXPECT_EQ(Body(reply), c.body);
    }
    // An empty file has no byte 0, so even the widest range cannot be satisfied.
    ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/empty.css", ""));
    EXPECT_EQ(Get("/empty.css", "Range: bytes=0-\r\n").rfind("HTTP/1.1 416", 0), 0u);
}

TEST_F(StaticFileTest, FifoIsNotServedAndShutdownCompletes) {
    // Opening a FIFO for reading normally blocks until a writer comes, and here none ever does, so
    // the server must turn it down without waiting.
    ASSERT_EQ(mkfifo((server->Root() + "/pipe.css").c_str(), 0600), 0);
    std::string reply = Get("/pipe.css");
    EXPECT_EQ(reply.rfind("HTTP/1.1 404 Not Found", 0), 0u) << reply;
    // A connection left waiting on the FIFO would hold this up for ever.
    server.reset();
}

TEST_F(StaticFileTest, HtmlFilesRefuseFraming) {
    ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/help.html", "<p>x</p>"));
    std::string reply = Get("/help.html");
    // Both headers forbid framing: X-Frame-Options for older browsers, frame-ancestors for those
    // that follow the policy.
    EXPECT_EQ(HeaderValue(reply, "X-Frame-Options"), "DENY");
    EXPECT_EQ(HeaderValue(reply, "Content-Security-Policy"), "frame-ancestors 'none'");
}

TEST_F(StaticFileTest, CompressedCopyWhenAccepted) {
    // Not real gzip data. The text only marks which of the two files was sent, and shows that the
    // copy goes out as it is stored.
    ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/style.css.gz", "GZDATA"));
    std::string reply = Get("/style.css", "Accept-Encoding: deflate, gzip\r\n");
    EXPECT_EQ(HeaderValue(reply, "Content-Encoding"), "gzip");
    // The type comes from the name asked for, not from the ".gz" copy.
    EXPECT_EQ(HeaderValue(reply, "Content-Type"), "text/css");
    EXPECT_EQ(Body(reply), "GZDATA");
    EXPECT_EQ(Body(Get("/style.css")), fifty);
    // A range is served from the plain file.
    EXPECT_EQ(Body(Get("/style.css", "Accept-Encoding: gzip\r\nRange: bytes=0-1\r\n")), "01");
    // Without a compressed copy the plain file goes out, whole and unencoded.
    ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/plain.js", "var a;"));
    std::string plain = Get("/plain.js", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(HeaderValue(plain, "Content-Encoding"), "");
    EXPECT_EQ(HeaderValue(plain, "Accept-Ranges"), "bytes");
    EXPECT_EQ(Body(plain), "var a;");
}

TEST_F(StaticFileTest, TypesAndAttachments) {
    ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/doc.pdf", "%PDF"));
    // The capital ending must be recognised as the small one is.
    ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/pic.PNG", "png"));
    // A blank and quotes in the name test both forms in Content-Disposition: a backslash before
    // each quote in filename, and %20 and %22 in filename*.
    ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/a \"b\".bin", "x"));
    std::string pdf = Get("/doc.pdf");
    EXPECT_EQ(HeaderValue(pdf, "Content-Type"), "application/pdf");
    EXPECT_EQ(HeaderValue(pdf, "Content-Disposition"), "attachment; filename=\"doc.pdf\"; filename*=UTF-8''doc.pdf");
    std::string png = Get("/pic.PNG");
    EXPECT_EQ(HeaderValue(png, "Content-Type"), "image/png");
    EXPECT_EQ(HeaderValue(png, "Cache-Control"), "max-age=14400");
    // Images are shown in place, so no download name is offered, unlike for the PDF.
    EXPECT_EQ(HeaderValue(png, "Content-Disposition"), "");
    std::string odd = Get("/a%20%22b%22.bin");
    // An ending without a known type is sent as plain bytes and as an attachment.
    EXPECT_EQ(HeaderValue(odd, "Content-Type"), "application/octet-stream");
    EXPECT_EQ(HeaderValue(odd, "Content-Disposition"),
              "attachment; filename=\"a \\\"b\\\".bin\"; filename*=UTF-8''a%20%22b%22.bin");
}

TEST_F(StaticFileTest, MissingFileGets404AndTheThrottledLogLine) {
    std::string reply = Get("/missing.js");
    // The whole reply is compared, so an extra header or an error text would fail the test.
    EXPECT_EQ(reply, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(log.Contains("Weblet: File not found: " + server->Root() + "/missing.js for connection " + webtest::OwnPeerText()));
}

TEST_F(StaticFileTest, NothingOutsideTheWebFolder) {
    testsupport::TempDir outside;
    ASSERT_TRUE(testsupport::WriteFile(outside.Sub("secret.txt"), "secret"));
    // The target of the ".." paths below, which are sent both plainly and percent-encoded:
    // "%2E%2E%2F" decodes to "../".
    ASSERT_TRUE(testsupport::WriteFile(server->Dir().Sub("beside.txt"), "beside"));
    ASSERT_EQ(symlink(outside.Sub("secret.txt").c_str(), (server->Root() + "/link.txt").c_str()), 0);
    ASSERT_EQ(symlink(outside.Path().c_str(), (server->Root() + "/dir").c_str()), 0);
    ASSERT_TRUE(testsupport::WriteFile(server->Root() + "/inside.txt", "inside"));
    // This link points at a file that may be served, yet it is refused as well: being a link is
    // enough, wherever it leads.
    ASSERT_EQ(symlink((server->Root() + "/inside.txt").c_str(), (server->Root() + "/alias.txt").c_str()), 0);
    const char* refused[] = {
        "/link.txt", "/dir/secret.txt", "/../beside.txt", "/%2e%2e/beside.txt", "/%2E%2E%2Fbeside.txt",
        "//etc/passwd", "/%2Fetc%2Fpasswd", "/.", "/", "/alias.txt",
    };
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        std::string reply = Get(path);
        EXPECT_EQ(reply.rfind("HTTP/1.1 404 Not Found", 0), 0u) << reply;
        // Two of the paths contain these words themselves, so this also shows that the reply does
        // not repeat the path.
        EXPECT_EQ(reply.find("secret"), std::string::npos);
        EXPECT_EQ(reply.find("beside"), std::string::npos);
    }
    // The alias's target is served under its own name, so the refusals above do not come from a
    // server that refuses everything.
    EXPECT_EQ(Body(Get("/inside.txt")), "inside");
}

// A file is read only through folders that pass the kept-folder check as they are
// opened, each inside the one before: a folder on the way that others may write, or a
// link standing for one, serves nothing, and each refusal is logged once with why.
TEST_F(StaticFileTest, EveryFolderOnTheWayIsCheckedAndEachRefusalLoggedOnce) {
    testsupport::TempDir elsewhere;
    ASSERT_TRUE(testsupport::WriteFile(elsewhere.Sub("x.js"), "theirs"));
    const std::string root = server->Root();
    // The order matters, because mkdir makes one level at a time and "/sub" must exist before
    // "/sub/deep".
    for (const char* folder : {"/sub", "/open", "/sub/deep"}) ASSERT_EQ(mkdir((root + folder).c_str(), 0700), 0);
    // Done with chmod because the umask may take the write bits away from mkdir's mode.
    ASSERT_EQ(chmod((root + "/open").c_str(), 0777), 0);
    ASSERT_EQ(symlink(elsewhere.Path().c_str(), (root + "/linked").c_str()), 0);
    // Both files are the same, so the different answers can come only from the folders above them.
    for (const char* file : {"/sub/deep/x.js", "/open/x.js"}) ASSERT_TRUE(testsupport::WriteFile(root + file, "mine"));
    EXPECT_EQ(Body(Get("/sub/deep/x.js")), "mine");
    // The expected reasons in the log say, in order, that the folder can be written by other users
    // too (0777), that the folder is a symbolic link, and that the file is a symbolic link.
    const struct {
        const char* path;
        std::string why;
    } refused[] = {
        {"/open/x.js", "フォルダ " + root + "/open は他のユーザーも書き込めます（0777）"},
        {"/linked/x.js", "フォルダ " + root + "/linked はシンボリックリンクです"},
        {"/inside.lnk", "ファイル " + root + "/inside.lnk はシンボリックリンクです"},
    };
    ASSERT_EQ(symlink((root + "/style.css").c_str(), (root + "/inside.lnk").c_str()), 0);
    // The second round must be refused just like the first but add no log lines.
    for (int round = 0; round < 2; round++)
        for (const auto& c : refused) {
            std::string reply = Get(c.path);
            EXPECT_EQ(reply, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n") << c.path;
        }
    std::vector<std::string> lines = log.Lines();
    for (const auto& c : refused) {
        // Each matching line adds one, so a total of 0 means the refusal was not logged and 2 that
        // it was repeated.
        size_t told = 0;
        for (const std::string& line : lines)
            told += line.find("Weblet: File refused: " + root + c.path + " for connection " + webtest::OwnPeerText() + ": " + c.why) !=
                    std::string::npos;
        EXPECT_EQ(told, 1u) << c.why;
    }
    // The web folder itself open to others serves nothing, not even the user's own file.
    ASSERT_EQ(chmod(root.c_str(), 0777), 0);
    EXPECT_EQ(Get("/style.css").rfind("HTTP/1.1 404", 0), 0u);
    EXPECT_TRUE(log.Contains("フォルダ " + root + " は他のユーザーも書き込めます（0777）"));
    // With the mode put back, the same file is served again, so the check is made anew and an
    // earlier refusal is not held against the folder.
    ASSERT_EQ(chmod(root.c_str(), 0700), 0);
    EXPECT_EQ(Body(Get("/style.css")), fifty);
}

// Walks the program's built-in files up to the entry without a name, and takes the text by its
// stored size. An unknown name gives "", so callers check for that before comparing.
std::string AssetText(const char* name) {
    for (const LWebAsset* asset = kWebAssets; asset->name; asset++)
        if (strcmp(asset->name, name) == 0) return std::string(reinterpret_cast<const char*>(asset->data), asset->size);
    return "";
}

// Whoever could write the web folder, or left a file in it, takes nothing from the pages:
// what the program holds itself is sent from its own copy, and a refused compressed copy
// leaves the plain file to be sent.
TEST_F(StaticFileTest, OwnFilesAreSentFromTheProgramsCopyWhenTheFoldersIsRefused) {
    const std::string root = server->Root();
    // Puts the program's files into the web folder first, so that the test can then replace some
    // of them.
    ASSERT_TRUE(LWebInstallAssets(root.c_str()));
    const std::string script = AssetText("ajax.js"), style = AssetText("s.css");
    // Longer than four bytes, so the range 0-3 below is a true part of the script.
    ASSERT_GT(script.size(), 4u);
    ASSERT_FALSE(style.empty());
    testsupport::TempDir elsewhere;
    ASSERT_TRUE(testsupport::WriteFile(elsewhere.Sub("theirs.js"), "alert('theirs')"));
    // symlink fails when the name is already taken, so the installed file goes first.
    ASSERT_EQ(unlink((root + "/ajax.js").c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.Sub("theirs.js").c_str(), (root + "/ajax.js").c_str()), 0);
    // A compressed copy that is a second name of another file.
    ASSERT_EQ(link(elsewhere.Sub("theirs.js").c_str(), (root + "/s.css.gz").c_str()), 0);
    const struct {
        const char* path;
        std::string headers;
        const char* status;
        std::string body;
    } cases[] = {
        {"/ajax.js", "", "HTTP/1.1 200 OK", script},
        {"/ajax.js", "Accept-Encoding: gzip\r\n", "HTTP/1.1 200 OK", script},
        {"/ajax.js", "Range: bytes=0-3\r\n", "HTTP/1.1 206 Partial Content", script.substr(0, 4)},
        {"/s.css", "Accept-Encoding: gzip\r\n", "HTTP/1.1 200 OK", style},
    };
    // With 0700 the folder passes and the single files are refused; with 0777 the folder itself is
    // refused. The built-in files must come out the same both times.
    for (mode_t mode : {0700, 0777}) {
        ASSERT_EQ(chmod(root.c_str(), mode), 0);
        for (const auto& c : cases) {
            std::string reply = Get(c.path, c.headers);
            // The mode appears in decimal in a failure message: 448 for 0700 and 511 for 0777.
            SCOPED_TRACE(std::to_string(mode) + " " + c.path + " " + c.headers);
            EXPECT_EQ(reply.rfind(c.status, 0), 0u) << reply.substr(0, 200);
            // The gzip requests also expect plain content, since the planted s.css.gz must not be
            // used.
            EXPECT_EQ(HeaderValue(reply, "Content-Encoding"), "");
            EXPECT_EQ(Body(reply), c.body);
            EXPECT_EQ(reply.find("theirs"), std::string::npos);
        }
        // A file the program does not hold is served only from a folder that is the user's alone.
        std::string other = Get("/style.css");
        if (mode == 0777)
            EXPECT_EQ(other.rfind("HTTP/1.1 404", 0), 0u);
        else
            EXPECT_EQ(Body(other), fifty);
    }
    ASSERT_EQ(chmod(root.c_str(), 0700), 0);
    // The two reasons say that ajax.js is a symbolic link and that s.css.gz has another name as
    // well.
    EXPECT_TRUE(log.Contains("Weblet: File refused: " + root + "/ajax.js for connection " + webtest::OwnPeerText() + ": ファイル " + root +
                             "/ajax.js はシンボリックリンクです"));
    EXPECT_TRUE(log.Contains("Weblet: File refused: " + root + "/s.css.gz for connection " + webtest::OwnPeerText() + ": ファイル " + root +
                             "/s.css.gz には別の名前もあります"));
}

// The language files are static files like the others: byte ranges, compressed copies,
// validators, and refusals told with the connection.
TEST_F(StaticFileTest, LanguageFilesAsTheOtherStaticFiles) {
    testsupport::TempDir lang;
    LWebSetLangFolderOverride(lang.Path().c_str());
    // Needed because SetUp emptied the registry, and the address used below is answered by a
    // registered handler.
    LWebRegisterFrameworkHandlers();
    ASSERT_TRUE(testsupport::WriteFile(lang.Sub("ja.xml"), fifty));
    ASSERT_TRUE(testsupport::WriteFile(lang.Sub("ja.xml.gz"), "GZDATA"));
    ASSERT_EQ(symlink(lang.Sub("ja.xml").c_str(), lang.Sub("link.xml").c_str()), 0);
    // The file is named in the query here, not in the path.
    const std::string target = "/_webscriptlxamapdownload?file=";
    std::string whole = Get(target + "ja.xml");
    EXPECT_EQ(Body(whole), fifty);
    // Offsets 5 to 9 include both ends, hence five bytes.
    std::string part = Get(target + "ja.xml", "Range: bytes=5-9\r\n");
    EXPECT_EQ(part.rfind("HTTP/1.1 206 Partial Content", 0), 0u) << part;
    EXPECT_EQ(Body(part), fifty.substr(5, 5));
    std::string packed = Get(target + "ja.xml", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(HeaderValue(packed, "Content-Encoding"), "gzip");
    EXPECT_EQ(Body(packed), "GZDATA");
    // The tag from the first reply is sent back unchanged and must give a 304.
    EXPECT_EQ(Get(target + "ja.xml", "If-None-Match: " + HeaderValue(whole, "ETag") + "\r\n").rfind("HTTP/1.1 304", 0),
              0u);
    EXPECT_EQ(Get(target + "link.xml").rfind("HTTP/1.1 404", 0), 0u);
    // Taken back before the temporary folder is deleted, so no later test looks for language files
    // there.
    LWebSetLangFolderOverride(nullptr);
    EXPECT_TRUE(log.Contains("Weblet: File refused: " + lang.Path() + "/link.xml for connection " + webtest::OwnPeerText()));
}

TEST(StaticFileParts, HttpDateAndEtag) {
    LWebValidators v;
    // 2024-03-05 06:07:08 UTC, a Tuesday.
    LWebHttpDate(1709618828, 50, "", "", &v);
    EXPECT_STREQ(v.lastModified, "Tue, 05 Mar 2024 06:07:08 GMT");
    // The time modulo 10000000 (9618828 = 0x92c58c), then the size (0x32).
    EXPECT_STREQ(v.etag, "92c58c32");
    // With no validator from the client, the file counts as modified and would be sent whole.
    EXPECT_TRUE(v.modified);
    // The same date in small letters must match, so the comparison ignores case.
    LWebHttpDate(1709618828, 50, "", "tue, 05 mar 2024 06:07:08 gmt", &v);
    EXPECT_FALSE(v.modified);
}

}  // namespace
