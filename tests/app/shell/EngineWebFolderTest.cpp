// The engine's static files while it runs: the web folder is checked at every request,
// not only at start. Another user who may write it (opened to everyone) or who planted a
// file in it serves nothing, a second name of an account record is never sent, and the
// compressed copy and a byte range are held to the same rules; the user's own file in
// the user's own folder is served, and the files the program holds itself are sent from
// its own copy whatever became of the folder's. A refusal is logged once, not at every request. Tests
// run as root: another user is told by uid.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;

constexpr uid_t kOtherUser = 4242;

int Status(const std::string& reply) { return atoi(reply.substr(9, 3).c_str()); }
std::string Body(const std::string& reply) {
    size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? "" : reply.substr(at + 4);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

bool Theirs(const std::string& path, const std::string& bytes) {
    return testsupport::WriteFile(path, bytes) && chown(path.c_str(), kOtherUser, kOtherUser) == 0;
}

TEST(EngineWebFolder, OnlyTheUsersOwnFilesOfTheUsersOwnFolderAreServed) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    const std::string web = shared + "/Web";
    std::string control = engine.Send("GET", "ajax.js");
    ASSERT_EQ(200, Status(control)) << control.substr(0, 200);

    // Another user's script beside the pages', and in place of the one every page loads.
    ASSERT_TRUE(Theirs(web + "/evil.js", "alert('evil')"));
    ASSERT_EQ(0, rename((web + "/ajax.js").c_str(), (web + "/ajax.js.orig").c_str()));
    ASSERT_TRUE(Theirs(web + "/ajax.js", "alert('theirs')"));
    // Second names of the owner's account record: as a style sheet, and as the
    // compressed copy of the user's own style sheet.
    const std::string account = shared + "/Accounts/owner%40example.jp.dat";
    ASSERT_EQ(0, link(account.c_str(), (web + "/leak.css").c_str()));
    ASSERT_TRUE(testsupport::WriteFile(web + "/shadow.css", "shadow{}"));
    ASSERT_EQ(0, link(account.c_str(), (web + "/shadow.css.gz").c_str()));
    // The user's own file and its own compressed copy.
    ASSERT_TRUE(testsupport::WriteFile(web + "/mine.css", "body{color:red}"));
    ASSERT_TRUE(testsupport::WriteFile(web + "/mine.css.gz", "GZIPPED"));

    const std::string gzip = "Accept-Encoding: gzip\r\n", range = "Range: bytes=0-3\r\n";
    // The program's own script, as it wrote it at the start.
    const std::string script = testsupport::ReadFile(web + "/ajax.js.orig");
    ASSERT_GT(script.size(), 4u);
    const struct {
        const char* file;
        std::string headers;
        int status;  // in the user's own folder; in one opened to everyone every file is 404
        std::string body;
        bool own;  // one the program holds itself: sent from its own copy in either folder
    } cases[] = {
        {"evil.js", "", 404, "", false},
        {"ajax.js", "", 200, script, true},
        {"ajax.js", gzip, 200, script, true},
        {"ajax.js", range, 206, script.substr(0, 4), true},
        {"leak.css", "", 404, "", false},
        {"leak.css", range, 404, "", false},
        // A refused compressed copy leaves the plain file to be sent.
        {"shadow.css", gzip, 200, "shadow{}", false},
        {"shadow.css", "", 200, "shadow{}", false},
        {"mine.css", "", 200, "body{color:red}", false},
        {"mine.css", gzip, 200, "GZIPPED", false},
        {"mine.css", range, 206, "body", false},
    };
    for (mode_t mode : {0777, 0700}) {
        ASSERT_EQ(0, chmod(web.c_str(), mode));
        for (const auto& c : cases) {
            std::string request = "GET /" + std::string(c.file) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
            std::string reply = HttpExchange(engine.port, request + c.headers + "\r\n");
            std::string what = std::to_string(mode) + " " + c.file + " " + c.headers;
            bool served = mode == 0700 || c.own;
            EXPECT_EQ(served ? c.status : 404, Status(reply)) << what << reply.substr(0, 300);
            if (served && c.status != 404) EXPECT_EQ(c.body, Body(reply)) << what;
            EXPECT_EQ(std::string::npos, reply.find("Password")) << what << ": the account record was sent";
            for (const char* theirs : {"alert('evil')", "alert('theirs')"})
                EXPECT_EQ(std::string::npos, reply.find(theirs)) << what << ": another user's script was sent";
        }
    }
    EXPECT_EQ(0, engine.Stop());
    // Each refusal is told once, with why, however often it was asked for.
    std::string log = ServiceLog(shared);
    EXPECT_EQ(1u, Count(log, "フォルダ " + web + " は他のユーザーも書き込めます（0777）")) << log;
    EXPECT_EQ(1u, Count(log, "ファイル " + web + "/evil.js は他のユーザー（uid 4242）の所有です")) << log;
    EXPECT_EQ(1u, Count(log, "ファイル " + web + "/ajax.js は他のユーザー（uid 4242）の所有です")) << log;
    EXPECT_EQ(1u, Count(log, "ファイル " + web + "/leak.css には別の名前もあります")) << log;
    EXPECT_EQ(1u, Count(log, "ファイル " + web + "/shadow.css.gz には別の名前もあります")) << log;
}

}  // namespace
