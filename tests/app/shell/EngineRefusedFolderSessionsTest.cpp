// Browsers signed on to the engine while a folder of the records is opened to everyone
// (the web accounts' folder, or Shared itself): every path (a page, a form's post, a
// page script's question, a download, a picture, the business choice) answers with the
// redirect to the logon page, and that page says which folder and why; the session is
// kept, so once the folder is private again the same cookie is served at once, without
// logging on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;

struct Path {
    const char* method;
    const char* target;
    const char* body;
};
const Path kPaths[] = {
    {"GET", "invoicelist", ""},
    {"POST", "customerprop?onok=customerlist", "2001=B&submit=%E5%A4%89%E6%9B%B4%E3%82%92%E4%BF%9D%E5%AD%98"},
    {"GET", "cbcustselchange?customer=A", ""},
    {"GET", "receiptsaveaspdf?id=10000", ""},
    {"GET", "invoicelogo", ""},
    {"GET", "chooseprofile", ""},
};

TEST(EngineRefusedFolderSessions, APageOfARefusedFolderSaysWhyAndTheSameCookieIsServedOnceItIsPrivate) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    ASSERT_TRUE(PutRecord(shared, "Invoices", "10000", {{"Customer", "A"}, {"Total", "7800"}}));
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    const std::string session = shared + "/" + kSharedSessionFolderName + "/" + engine.cookie + ".sess";
    ASSERT_EQ(0, access(session.c_str(), F_OK));

    for (const std::string& folder : {shared + "/Accounts", shared}) {
        SCOPED_TRACE(folder);
        ASSERT_EQ(0, chmod(folder.c_str(), 0777));
        for (const Path& path : kPaths) {
            SCOPED_TRACE(path.target);
            std::string reply = engine.Send(path.method, path.target, path.body);
            EXPECT_EQ(0u, reply.rfind("HTTP/1.1 302", 0)) << reply.substr(0, 300);
            EXPECT_NE(std::string::npos, reply.find("Location: logon")) << reply.substr(0, 300);
            EXPECT_EQ(std::string::npos, reply.find("Max-Age=0")) << "the browser was told to drop its cookie";
            EXPECT_EQ(0, access(session.c_str(), F_OK)) << "the session was ended";
        }
        // Where the browser is sent: the logon page, saying why, the session kept.
        std::string logon = engine.Send("GET", "logon");
        EXPECT_EQ(0u, logon.rfind("HTTP/1.1 200", 0)) << logon.substr(0, 300);
        EXPECT_NE(std::string::npos, logon.find("ログインはそのまま残っています")) << logon;
        EXPECT_NE(std::string::npos, logon.find("フォルダ " + folder + " は他のユーザーも書き込めます（0777）")) << logon;
        EXPECT_NE(std::string::npos, logon.find("自分だけが使えるようにする")) << logon;
        EXPECT_EQ(0, access(session.c_str(), F_OK));

        // Private again: the same cookie at once, and the logon page sends it on.
        ASSERT_EQ(0, chmod(folder.c_str(), 0700));
        std::string list = engine.Send("GET", "invoicelist");
        EXPECT_EQ(0u, list.rfind("HTTP/1.1 200", 0)) << list.substr(0, 300);
        EXPECT_NE(std::string::npos, list.find("7,800")) << list.substr(0, 300);
        std::string again = engine.Send("GET", "logon");
        EXPECT_EQ(0u, again.rfind("HTTP/1.1 302", 0)) << again.substr(0, 300);
        EXPECT_NE(std::string::npos, again.find("Location: main")) << again.substr(0, 300);
    }
    // A session of an account that is gone is still ended, not kept.
    ASSERT_EQ(0, unlink((shared + "/Accounts/owner%40example.jp.dat").c_str()));
    std::string gone = engine.Send("GET", "invoicelist");
    EXPECT_NE(std::string::npos, gone.find("Location: logon")) << gone.substr(0, 300);
    EXPECT_NE(0, access(session.c_str(), F_OK)) << "the session of a deleted account was kept";
    EXPECT_EQ(0, engine.Stop());
}

}  // namespace
