// The engine and folders another local user could change: with the Shared folder open to
// everyone and an account record of another user in it, the engine does not start (its
// socket would lie there) and its log names the folder and why; a table folder open to
// everyone keeps it from serving pages; once the folders are the user's again that
// account still logs nobody on. A session renamed in a session folder open to everyone
// serves nobody; a second name of the owner's account record at the logo's name is never
// sent as the logo. A data root of another user is refused with the folder and why, in
// the log too; a table opened to everyone while the engine runs is named by its list
// and by a save it refuses. Tests run as root: another user is told by uid.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "framework/core/LStandardFolders.h"
#include "framework/web/LWebRateTable.h"
#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;

constexpr uid_t kOtherUser = 4242;
constexpr const char* kTheirEmail = "them@example.jp";
constexpr const char* kTheirPassword = "theirs1";

// An engine started over folders it refuses: it ends at once (status 1); what it said on
// its error output.
std::string RefusedStart() {
    int out = -1, err = -1;
    pid_t pid = SpawnService({"-service", "-manual", "-anyport"}, &out, &err);
    EXPECT_GT(pid, 0);
    EXPECT_EQ(1, WaitExit(pid, kEngineStuckMs));
    std::string said;
    ReadUntil(err, "the engine does not start", said, kEngineStuckMs);
    close(out);
    close(err);
    return said;
}

// The engine as a test starts it: its manual line read, the port when it serves.
struct Engine {
    ~Engine() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            WaitExit(pid, kEngineStuckMs);
        }
        if (out >= 0) close(out);
        if (err >= 0) close(err);
    }
    // True once the manual line is read: the address served, or why none is.
    bool Start() {
        pid = SpawnService({"-service", "-manual", "-anyport"}, &out, &err);
        if (pid <= 0 || !ReadUntil(out, "\nOrvanta ", line, kEngineStuckMs)) return false;
        size_t from = line.find("\nOrvanta ") + 1;
        std::string rest = line.substr(from);
        if (rest.find('\n') == std::string::npos && !ReadUntil(out, "\n", rest, kEngineStuckMs)) return false;
        line = line.substr(0, from) + rest;
        return true;
    }
    int Port() const { return atoi(Between(line, "http://127.0.0.1:", '/').c_str()); }
    int Stop() {
        kill(pid, SIGTERM);
        int status = WaitExit(pid, kEngineStuckMs);
        pid = -1;
        return status;
    }
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string line;
};

TEST(EngineFoldersOpenToOthers, SharedOpenToEveryoneServesNoPageAndAnotherUsersAccountNeverLogsOn) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    ASSERT_TRUE(AddWebAdministrator(kTheirEmail, kTheirPassword));
    const std::string theirs = shared + "/Accounts/them%40example.jp.dat";
    ASSERT_EQ(0, chown(theirs.c_str(), kOtherUser, kOtherUser));
    // The folder of the logs is there as after any earlier start.
    ASSERT_EQ(0, mkdir((shared + "/" + kSharedLogsFolderName).c_str(), 0700));
    ASSERT_EQ(0, chmod(shared.c_str(), 0777));
    {
        // Its socket would lie in the folder: the engine does not start at all.
        std::string said = RefusedStart();
        EXPECT_NE(std::string::npos, said.find(shared + " is not this user's alone")) << said;
        struct stat socket;
        EXPECT_NE(0, lstat((shared + "/.spipe.orvantad").c_str(), &socket));
    }
    std::string log = ServiceLog(shared);
    EXPECT_NE(std::string::npos, log.find("Webサーバーを開始しません")) << log;
    EXPECT_NE(std::string::npos, log.find("フォルダ " + shared + " は他のユーザーも書き込めます（0777）")) << log;
    // Refused, not repaired: the folder and the planted record are as they were.
    struct stat st;
    ASSERT_EQ(0, stat(shared.c_str(), &st));
    EXPECT_EQ(0777u, st.st_mode & 07777);

    // A table open to everyone: the engine runs, and serves no page.
    ASSERT_EQ(0, chmod(shared.c_str(), 0700));
    const std::string invoices = shared + "/Invoices";
    mkdir(invoices.c_str(), 0700);
    ASSERT_EQ(0, chmod(invoices.c_str(), 0777));
    {
        Engine engine;
        ASSERT_TRUE(engine.Start()) << engine.line;
        EXPECT_NE(std::string::npos, engine.line.find("the web server is not started")) << engine.line;
        EXPECT_EQ(0, engine.Port());
        EXPECT_EQ(0, engine.Stop());
    }
    log = ServiceLog(shared);
    EXPECT_NE(std::string::npos, log.find("フォルダ " + invoices + " は他のユーザーも書き込めます（0777）")) << log;

    // The user's alone again: the engine serves, and the other user's record logs nobody on.
    ASSERT_EQ(0, chmod(invoices.c_str(), 0700));
    Engine engine;
    ASSERT_TRUE(engine.Start()) << engine.line;
    int port = engine.Port();
    ASSERT_GT(port, 0) << engine.line;
    EXPECT_EQ("", LogOn(port, kTheirEmail, kTheirPassword));
    std::string cookie = LogOn(port, kTestAdminEmail, kTestAdminPassword);
    ASSERT_FALSE(cookie.empty());
    EXPECT_EQ(0u, HttpExchange(port, HttpRequest("GET", "invoicelist", cookie)).rfind("HTTP/1.1 200", 0));
    EXPECT_EQ(0, engine.Stop());
}

TEST(EngineFoldersOpenToOthers, ALogonWhileTheAccountsAreRefusedSaysSoAndCountsNothing) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    const std::string accounts = shared + "/Accounts";
    ASSERT_EQ(0, chmod(accounts.c_str(), 0777));
    // More right logons than the address may fail in thirty seconds: none is the user's fault.
    const std::string logon = "101=" + Encoded(kTestAdminEmail) + "&102=" + kTestAdminPassword + "&submit=" +
                              Encoded("  ログイン  ");
    for (int i = 0; i < 2 * int(kWebLogonShortLimit); i++) {
        std::string reply = HttpExchange(engine.port, HttpRequest("POST", "logon", "", logon));
        ASSERT_EQ(std::string::npos, reply.find("orvanta_sess=")) << i;
        EXPECT_NE(std::string::npos, reply.find("データフォルダが拒否されています")) << i << reply;
        EXPECT_NE(std::string::npos, reply.find(accounts + " は他のユーザーも書き込めます（0777）")) << i;
        EXPECT_EQ(std::string::npos, reply.find("パスワードが正しいかどうか")) << i;
    }
    // Made private again: the right password logs on at once.
    ASSERT_EQ(0, chmod(accounts.c_str(), 0700));
    EXPECT_FALSE(LogOn(engine.port, kTestAdminEmail, kTestAdminPassword).empty());
    // A wrong password is still told as one.
    std::string wrong = HttpExchange(engine.port, HttpRequest("POST", "logon", "",
                                                              "101=" + Encoded(kTestAdminEmail) + "&102=nope&submit=" +
                                                                  Encoded("  ログイン  ")));
    EXPECT_NE(std::string::npos, wrong.find("パスワードが正しいかどうか")) << wrong;
    EXPECT_EQ(0, engine.Stop());
}

TEST(EngineFoldersOpenToOthers, ARenamedSessionInASessionFolderOpenToEveryoneServesNobody) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    Engine engine;
    ASSERT_TRUE(engine.Start()) << engine.line;
    int port = engine.Port();
    ASSERT_GT(port, 0) << engine.line;
    std::string cookie = LogOn(port, kTestAdminEmail, kTestAdminPassword);
    ASSERT_FALSE(cookie.empty());
    ASSERT_EQ(0u, HttpExchange(port, HttpRequest("GET", "invoicelist", cookie)).rfind("HTTP/1.1 200", 0));
    // Another user, in the folder opened to everyone, gives the session a name they chose.
    const std::string sessions = shared + "/" + kSharedSessionFolderName;
    ASSERT_EQ(0, chmod(sessions.c_str(), 0777));
    ASSERT_EQ(0, rename((sessions + "/" + cookie + ".sess").c_str(), (sessions + "/sChosen1.sess").c_str()));
    for (const std::string& id : {std::string("sChosen1"), cookie}) {
        std::string reply = HttpExchange(port, HttpRequest("GET", "invoicelist", id));
        EXPECT_EQ(std::string::npos, reply.find("請求書一覧")) << id << " was served as someone";
    }
    struct stat st;
    ASSERT_EQ(0, stat(sessions.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_NE(0, access((sessions + "/sChosen1.sess").c_str(), F_OK)) << "a session of the open folder was kept";
    EXPECT_EQ(0, engine.Stop());
    std::string log = ServiceLog(shared);
    EXPECT_NE(std::string::npos, log.find("フォルダ " + sessions + " は他のユーザーも書き込めます（0777）")) << log;
}

TEST(EngineFoldersOpenToOthers, ASecondNameOfARecordAtTheLogosNameIsNeverSent) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    const std::string images = shared + "/" + kSharedImagesFolderName;
    ASSERT_EQ(0, mkdir(images.c_str(), 0700));
    const std::string logo = images + "/logo.jpg";
    ASSERT_TRUE(PutRecord(shared, "Misc", "Company", {{"Name", "既定の会社"}, {"LogoJpeg", logo.c_str()}}));
    ASSERT_TRUE(testsupport::WriteFile(logo, "\xFF\xD8\xFF logo"));
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_EQ(0u, engine.Send("GET", "invoicelogo").rfind("HTTP/1.1 200", 0));
    // A second name of the owner's account record at the logo's name, in the picture
    // folder as the user keeps it and in one opened to everyone.
    const std::string account = shared + "/Accounts/owner%40example.jp.dat";
    ASSERT_EQ(0, unlink(logo.c_str()));
    ASSERT_EQ(0, link(account.c_str(), logo.c_str()));
    for (mode_t mode : {0700, 0777}) {
        ASSERT_EQ(0, chmod(images.c_str(), mode));
        std::string reply = engine.Send("GET", "invoicelogo");
        EXPECT_EQ(0u, reply.rfind("HTTP/1.1 404", 0)) << mode << reply.substr(0, 200);
        EXPECT_EQ(std::string::npos, reply.find("Password")) << "the record was sent";
    }
    // Open to everyone, the folder serves no picture at all, not even one of the user's.
    ASSERT_EQ(0, unlink(logo.c_str()));
    ASSERT_TRUE(testsupport::WriteFile(logo, "\xFF\xD8\xFF logo"));
    EXPECT_EQ(0u, engine.Send("GET", "invoicelogo").rfind("HTTP/1.1 404", 0));
    ASSERT_EQ(0, chmod(images.c_str(), 0700));
    EXPECT_EQ(0u, engine.Send("GET", "invoicelogo").rfind("HTTP/1.1 200", 0));
    EXPECT_EQ(0, engine.Stop());
}

// The data root another user's, with everything in it: the engine does not start, and
// says which folder and why on its error output and in its log, which goes to the
// caches folder's log as the data folder's log folder lies in the refused one. Nothing
// is made in the other user's folders.
TEST(EngineFoldersOpenToOthers, ADataRootOfAnotherUserIsRefusedWithTheFolderAndWhyInTheLog) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    LStringShortTemplate<char> root, caches;
    LStandardFolderName(LStandardFolder::DataRoot, root);
    LStandardFolderName(LStandardFolder::Caches, caches);
    std::string theirs = "chown -R " + std::to_string(kOtherUser) + " '" + root.GetText() + "'";
    ASSERT_EQ(0, system(theirs.c_str()));
    std::string said = RefusedStart();
    const std::string why = std::string("フォルダ ") + root.GetText() + " は他のユーザー（uid 4242）の所有です";
    EXPECT_NE(std::string::npos, said.find(why)) << said;
    // The caches folder's "Logs".
    std::string log = ServiceLog(caches.GetText());
    EXPECT_NE(std::string::npos, log.find("Webサーバーを開始しません")) << log;
    EXPECT_NE(std::string::npos, log.find(why)) << log;
    EXPECT_NE(0, access((shared + "/" + kSharedLogsFolderName).c_str(), F_OK)) << "a folder was made in theirs";
    std::string back = "chown -R " + std::to_string(geteuid()) + " '" + root.GetText() + "'";
    ASSERT_EQ(0, system(back.c_str()));
}

// A table opened to everyone while the engine runs: its list page says which folder and
// why in place of an empty list, and a save into it names the folder and that making it
// private is the way, never "try again".
TEST(EngineFoldersOpenToOthers, ATableOpenedToEveryoneMidRunIsNamedByItsListAndARefusedSave) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    ASSERT_TRUE(PutRecord(shared, "Customers", "A社", {{"Phone", "1"}}));
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_NE(std::string::npos, engine.Send("GET", "customerlist").find("A社"));
    const std::string customers = shared + "/Customers";
    ASSERT_EQ(0, chmod(customers.c_str(), 0777));
    const std::string why = "フォルダ " + customers + " は他のユーザーも書き込めます（0777）";

    std::string list = engine.Send("GET", "customerlist");
    EXPECT_EQ(0u, list.rfind("HTTP/1.1 200", 0)) << list.substr(0, 200);
    EXPECT_NE(std::string::npos, list.find(why)) << list;
    EXPECT_NE(std::string::npos, list.find("自分だけが使えるようにする")) << list;
    EXPECT_EQ(std::string::npos, list.find("A社"));

    std::string form = engine.Send("GET", "customerprop?onok=customerlist");
    std::string token = Between(form, "csrftoken = '", '\'');
    ASSERT_FALSE(token.empty()) << form.substr(0, 400);
    std::string saved = engine.Send("POST", "customerprop?onok=customerlist",
                                    "2001=" + Encoded("B社") + "&submit=" + Encoded("変更を保存") + "&csrftoken=" + token);
    EXPECT_NE(std::string::npos, saved.find("取引先を保存できませんでした。")) << saved;
    EXPECT_NE(std::string::npos, saved.find(why)) << saved;
    EXPECT_EQ(std::string::npos, saved.find("もう一度お試しください")) << saved;
    EXPECT_NE(0, access((customers + "/B%E7%A4%BE.dat").c_str(), F_OK));
    EXPECT_EQ(0, engine.Stop());
}

}  // namespace
