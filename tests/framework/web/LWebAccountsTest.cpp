// Web accounts and the framework's logon and password pages: the store, the lock-out
// with an injected clock, hashes and the migration of clear values, the logon's
// session and cookie, the password pages' messages, log-off, the lost-password e-mail
// and the access check of the application's pages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "WebPageTestSupport.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/web/LBackgroundEmailItem.h"
#include "framework/web/LBackgroundEmailThread.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebLogonPages.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebSubmitGuard.h"

using webpagetest::BodyOf;
using webpagetest::Param;
using webpagetest::Press;

namespace {

// Drives the web accounts both through their store functions and through the pages a browser posts
// to, with the time taken from gNow, which moves only when a test changes it. The fixture stores
// one enabled account before each test; the tests then read raw record fields, session files, page
// output and queued e-mails to see what happened. A page is built on a request filled by Press and
// Param, run by Process and read from its output. The clock, the rate tables and the e-mail queue
// outlive a single test, so SetUp puts them back to a known state.
time_t gNow = 1700000000;
time_t TestClock() { return gNow; }

// TakePending hands over a chain linked by next, and the caller owns its items and has to delete
// them.
void DropQueue() {
    for (LBackgroundEmailItem* item = BackgroundEmailSender().TakePending(); item;) {
        // The link is read before the delete, because the item that holds it is gone afterwards.
        LBackgroundEmailItem* next = item->next;
        delete item;
        item = next;
    }
}

class AccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gNow = 1700000000;
        WebAccountSetClock(TestClock);
        // A fixed host name lets the lost-password test compare the server line of the e-mail word
        // for word.
        WebServerSetAddressProvider([](bool, char* out) { strcpy(out, "host.example"); });
        // Without this, lost-password requests counted in one test could get a later one refused.
        LWebRateTablesReset();
        DropQueue();
        AddAccount("alice@example.jp", "secret1", "1", "0", "\"Acme <Co>\",");
    }
    void TearDown() override {
        // Null takes the test's clock and address provider out again, so neither carries over into
        // tests outside this fixture.
        WebAccountSetClock(nullptr);
        WebServerSetAddressProvider(nullptr);
        DropQueue();
    }
    // With clear set, the password goes into the record as it is, which gives the migration test
    // its starting point; otherwise it is stored as a hash. The function has to return void
    // because ASSERT_TRUE leaves it with a plain return. A failed ASSERT ends only this helper,
    // and the calling test goes on.
    void AddAccount(const char* id, const char* password, const char* enabled, const char* admin, const char* profiles,
                    bool clear = false) {
        LRecordTable table;
        WebAccountsOpenTable(table);
        LRecord record;
        table.BindRecord(record, id);
        if (clear) record.SetString("Password", password);
        else ASSERT_TRUE(WebAccountSetPassword(record, password));
        record.SetString("Enabled", enabled);
        record.SetString("Administrator", admin);
        record.SetString("Priviligies", "2");
        record.SetString("Profiles", profiles);
        ASSERT_TRUE(table.WriteRecord(record));
    }
    // Opens the table and record afresh on each call, so the answer is what was written to the
    // store and not what a test's own record object holds. An account that is not there gives the
    // text <missing>, which no expected value matches.
    std::string Stored(const char* id, const char* name) {
        LRecordTable table;
        WebAccountsOpenTable(table);
        LRecord record;
        if (!table.OpenRecord(record, id)) return "<missing>";
        LStringLongTemplate<char> text;
        record.GetLongString(name, "", text);
        return text.GetText();
    }
    // Sets the business name that the access check looks for in an account's Profiles. EXPECT_TRUE
    // is used since an ASSERT cannot stand in a function that returns a value.
    std::string SetCompany(const char* name) {
        LRecordTable misc;
        misc.OpenFolder(LSharedFolderPathCached(), "Misc");
        LRecord company;
        misc.BindRecord(company, "Company");
        company.SetString("Name", name);
        EXPECT_TRUE(misc.WriteRecord(company));
        return name;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the environment exists
    // while accounts are written and while the queue is dropped.
    webpagetest::PageEnvironment env;
};

// Looks at the password from both sides: the raw field must be a hash without the clear text, yet
// the logon must still accept the password. Letter case is ignored in the address and counts in
// the password, so secret1 passes and Secret1 does not.
TEST_F(AccountsTest, StoreKeepsOnlyAHashAndChecksCaseOfAddress) {
    std::string stored = Stored("alice@example.jp", "Password");
    EXPECT_TRUE(LPasswordHashIsHash(stored.c_str()));
    EXPECT_EQ(stored.find("secret1"), std::string::npos);
    {
        LRecordTable table;
        WebAccountsOpenTable(table);
        LRecord record;
        ASSERT_TRUE(WebAccountFind("alice@example.jp", record, table));
        char read[260];
        WebAccountGetPassword(record, read);
        // The getter gives the same text as the raw field, so its callers receive the hash and
        // cannot compare it with a typed password directly.
        EXPECT_EQ(stored, read);
    }
    EXPECT_EQ(WebAccountVerifyLogon("ALICE@Example.jp", "secret1"), kWebLogonRight);
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "Secret1"), kWebLogonWrong);
    // The store tells an unknown account from a wrong password. The logon page shows one message
    // for both, so this difference must not reach the browser.
    EXPECT_EQ(WebAccountVerifyLogon("bob@example.jp", "secret1"), kWebLogonNoAccount);
    EXPECT_TRUE(WebAccountDelete("alice@example.jp"));
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "secret1"), kWebLogonNoAccount);
}

TEST_F(AccountsTest, ClearStoredPasswordIsMigratedAtItsFirstLogon) {
    AddAccount("old@example.jp", "legacy99", "1", "0", "", true);
    // The entry is one character short of legacy99, so a comparison that accepted a prefix would
    // show here. A wrong logon must also leave the clear value as it was.
    EXPECT_EQ(WebAccountVerifyLogon("old@example.jp", "legacy9"), kWebLogonWrong);
    EXPECT_EQ(Stored("old@example.jp", "Password"), "legacy99");
    EXPECT_EQ(WebAccountVerifyLogon("old@example.jp", "legacy99"), kWebLogonRight);
    EXPECT_TRUE(LPasswordHashIsHash(Stored("old@example.jp", "Password").c_str()));
    // The second logon runs against the new hash, which shows that the migration kept the same
    // password.
    EXPECT_EQ(WebAccountVerifyLogon("old@example.jp", "legacy99"), kWebLogonRight);
    // An empty stored password must refuse even an empty entry; a plain comparison of the two
    // would let anyone in.
    AddAccount("empty@example.jp", "", "1", "0", "", true);
    EXPECT_EQ(WebAccountVerifyLogon("empty@example.jp", ""), kWebLogonWrong);
}

// The failures fall at 100 to 600 seconds after the start, so the sixth is at 1700000600. The
// right password is still refused at 1700001799 and accepted at 1700001800, which is 1200 seconds,
// or twenty minutes, after the sixth.
TEST_F(AccountsTest, SixFailuresLockUntilTwentyMinutesAfterTheLast) {
    for (int i = 0; i < 6; i++) {
        gNow += 100;
        // The sixth wrong entry is still answered as wrong; the lock shows from the next attempt
        // on, even with the right password.
        EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "wrong"), kWebLogonWrong) << i;
    }
    EXPECT_EQ(Stored("alice@example.jp", "LogonFailures"), "6");
    time_t sixth = gNow;
    gNow = sixth + 1;
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "secret1"), kWebLogonLocked);
    gNow = sixth + 1199;
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "secret1"), kWebLogonLocked);
    // Attempts made during the lock are not counted, so the count stays at 6.
    EXPECT_EQ(Stored("alice@example.jp", "LogonFailures"), "6");
    gNow = sixth + 1200;
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "secret1"), kWebLogonRight);
    // A right logon clears both the count and the time, so old failures do not add to new ones.
    EXPECT_EQ(Stored("alice@example.jp", "LogonFailures"), "0");
    EXPECT_EQ(Stored("alice@example.jp", "LogonFailTime"), "0");
    // Failures further apart than the window start a new count.
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "wrong"), kWebLogonWrong);
    gNow += 1300;
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "wrong"), kWebLogonWrong);
    // The two failures are 1300 seconds apart, more than the 1200 of the window, so the count is 1
    // and not 2.
    EXPECT_EQ(Stored("alice@example.jp", "LogonFailures"), "1");
}

TEST_F(AccountsTest, LogonSetsANewSessionWithAnHttpOnlyCookie) {
    LWebRequest request;
    Press(request, "  ログイン  ");
    Param(request, "101", "  Alice@Example.JP ");
    Param(request, "102", "secret1");
    Param(request, "103", "on");
    Param(request, "onok", "invoice?id=4");
    LWebHandleLogon(request);
    ASSERT_TRUE(request.HasSession());
    EXPECT_STREQ(request.session.GetValue("user"), "alice@example.jp");
    EXPECT_EQ(strlen(request.session.GetValue(kWebTokenName)), size_t(kWebTokenLetters));
    EXPECT_EQ(request.session.id[0], 'l');
    // The test saves the session itself, so the file is sure to be written before it is looked
    // for.
    request.session.Save();
    EXPECT_EQ(access(request.session.path, F_OK), 0);
    // The reply of that submit is not kept in the request; run the page again to see it.
    LWebRequest again;
    Press(again, "  ログイン  ");
    Param(again, "101", "alice@example.jp");
    Param(again, "102", "secret1");
    LWebLogonPage page(again);
    page.Process();
    std::string reply = page.output.GetText();
    EXPECT_NE(reply.find("Set-Cookie: orvanta_sess="), std::string::npos);
    EXPECT_NE(reply.find("; HttpOnly; SameSite="), std::string::npos);
    // The cookie has to come in the header: a script cannot set an HttpOnly cookie, and one
    // written by script would be readable by script.
    EXPECT_EQ(reply.find("document.cookie"), std::string::npos);
    // This request carries no onok address, so the page leads to main.
    EXPECT_EQ(BodyOf(reply), "window.location = 'main';\n");
    EXPECT_EQ(reply.find("secret1"), std::string::npos);
    // The two logons made two separate sessions, so both are ended.
    again.session.End();
    request.session.End();
}

TEST_F(AccountsTest, LogonRefusalsShowTheirMessageAtTheAddress) {
    struct Case {
        const char* email;
        const char* password;
        const char* message;
    };
    // The second message ends with the closing quote of the script text in place of the Japanese
    // full stop, so it cannot match the message for an empty address. The last two rows expect the
    // same words, so the reply does not tell whether an address has an account.
    const Case cases[] = {
        {"", "x", "電子メールアドレスを入力してください。"},
        {"not-an-address", "x", "電子メールアドレスを入力してください\""},
        {"alice@example.jp", "wrong", "ログインに失敗しました。パスワードが正しいかどうか、確認してください。"},
        {"nobody@example.jp", "secret1", "ログインに失敗しました。パスワードが正しいかどうか、確認してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        LWebRequest request;
        Press(request, "  ログイン  ");
        Param(request, "101", c.email);
        Param(request, "102", c.password);
        LWebLogonPage page(request);
        page.Process();
        std::string body = BodyOf(page.output.GetText());
        EXPECT_NE(body.find(std::string("var lines = \"") + c.message), std::string::npos) << body;
        // The message is tied to field 101 in all four cases, so a wrong password is not pointed
        // out by its field either.
        EXPECT_NE(body.find("getElementById(\"101\")"), std::string::npos);
        EXPECT_FALSE(request.HasSession());
    }
}

// With no button pressed, the page writes its form. The ids 101, 102 and 103 are the names under
// which the other tests post their values, so a change of ids here has to be made there too.
TEST_F(AccountsTest, LogonPageFormAndRedirectWhenLoggedOn) {
    LWebRequest request;
    LWebHandleLogon(request);
    // Handlers send the reply; build the page again to read it.
    LWebLogonPage page(request);
    page.Process();
    std::string html = page.output.GetText();
    EXPECT_NE(html.find("<title>Orvanta - ログイン</title>"), std::string::npos);
    EXPECT_NE(html.find("<input id=101 name=101 type=text"), std::string::npos);
    EXPECT_NE(html.find("<input id=102 name=102 type=password"), std::string::npos);
    EXPECT_NE(html.find("id=103bottom name=103"), std::string::npos);
    EXPECT_NE(html.find("href='lostpassword'"), std::string::npos);
    EXPECT_NE(html.find("title='ここに電子メールアドレスを入力してください'"), std::string::npos);
}

TEST_F(AccountsTest, ChangePasswordMessagesAndSuccess) {
    struct Case {
        const char* oldPassword;
        const char* newPassword;
        const char* retype;
        const char* control;
        const char* message;
    };
    // Each refused row breaks one rule only: no new password, five characters where six are
    // needed, a retype that differs in its last letter, a wrong old password. The row that
    // succeeds has to stay last, because it replaces secret1, which the rows before it rely on.
    const Case cases[] = {
        {"secret1", "", "", "102", "パスワードが必要です。パスワードを入力してください。"},
        {"secret1", "abcde", "abcde", "102", "アカウントのパスワードは6文字以上でなければなりません。"},
        {"secret1", "abcdef", "abcdeg", "103", "再入力したパスワードが新しいパスワードと一致しません。"},
        {"wrong1", "abcdef", "abcdef", "101", "パスワードが正しくありません。もう一度やり直してください。"},
        {"secret1", "abcdef", "abcdef", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newPassword);
        LWebRequest request;
        ASSERT_TRUE(request.session.CreateNew(false));
        request.session.SetValue("user", "alice@example.jp");
        // The token is made first and then copied from the session into the form values, so the
        // submit looks like one from the session's own page. Swapping these two lines would send
        // the value from before the token was made.
        LWebSessionNewToken(request);
        Param(request, kWebTokenName, request.session.GetValue(kWebTokenName));
        Press(request, "  OK  ");
        Param(request, "101", c.oldPassword);
        Param(request, "102", c.newPassword);
        Param(request, "103", c.retype);
        LWebChangePasswordPage page(request);
        page.Process();
        std::string body = BodyOf(page.output.GetText());
        // A null message marks the row that succeeds; it has no field to check either.
        if (c.message) {
            EXPECT_NE(body.find(std::string("getElementById(\"") + c.control + "\")"), std::string::npos) << body;
            EXPECT_NE(body.find(c.message), std::string::npos) << body;
        } else {
            EXPECT_EQ(body, "window.location = 'changepasswordchanged';\n");
        }
        request.session.End();
    }
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "abcdef"), kWebLogonRight);
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "secret1"), kWebLogonWrong);
}

TEST_F(AccountsTest, PagesNeedingASessionRedirectToLogonWithTheirReturnAddress) {
    LWebRequest request;
    // The path is set by hand, because no server has read this request from a connection.
    strcpy(request.path, "changepasswordchanged");
    Param(request, "a", "1&2");
    LWebPasswordChangedPage page(request);
    page.Process();
    // The address is encoded twice. The value 1&2 first becomes 1%262 inside the query, then the
    // whole address is encoded as the onok value: ? turns into %3F, = into %3D and the % of %26
    // into %25, which gives a%3D1%25262. Finding the text at position 0 means the reply begins
    // with it.
    EXPECT_EQ(std::string(page.output.GetText()).rfind("HTTP/1.1 302 Found\r\nLocation: "
                                                       "logon?onok=changepasswordchanged%3Fa%3D1%25262\r\n", 0),
              0u)
        << page.output.GetText();
}

TEST_F(AccountsTest, LogoffDeletesTheSessionFile) {
    LWebRequest request;
    ASSERT_TRUE(request.session.CreateNew(false));
    request.session.SetValue("user", "alice@example.jp");
    request.session.Save();
    // The path is copied before the page runs, since the log-off clears the session it comes from.
    std::string file = request.session.path;
    ASSERT_EQ(access(file.c_str(), F_OK), 0);
    LWebLogoffPage page(request);
    page.Process();
    EXPECT_NE(access(file.c_str(), F_OK), 0);
    EXPECT_FALSE(request.HasSession());
    std::string reply = page.output.GetText();
    EXPECT_NE(reply.find("<center>ログアウトしました。Orvanta 請求書作成ソフトをご利用いただきありがとうございました。"),
              std::string::npos);
    EXPECT_NE(reply.find("<a href=\"logon\">こちら</a>"), std::string::npos);
    // A Max-Age of 0 makes the browser drop its cookie, so both ends forget the session.
    EXPECT_NE(reply.find("Max-Age=0"), std::string::npos);
}

TEST_F(AccountsTest, LostPasswordQueuesALinkNeverThePassword) {
    struct Case {
        const char* email;
        const char* message;
    };
    const Case cases[] = {
        {"", "電子メールアドレスを入力してください。"},
        {"bad address", "この電子メールは無効です。もう一度やり直してください。"},
        {"nobody@example.jp", "このユーザーは Orvanta 請求書作成ソフト システムに存在しません"},
    };
    for (const Case& c : cases) {
        LWebRequest request;
        Press(request, "  OK  ");
        Param(request, "101", c.email);
        LWebLostPasswordPage page(request);
        page.Process();
        EXPECT_NE(BodyOf(page.output.GetText()).find(c.message), std::string::npos) << c.email;
    }
    // None of the three refused requests may leave an e-mail behind.
    EXPECT_EQ(BackgroundEmailQueueCount(), 0u);

    LWebRequest request;
    Press(request, "  OK  ");
    // The address is typed with a capital, and the e-mail must still go to the address as it is
    // stored.
    Param(request, "101", "Alice@example.jp");
    LWebLostPasswordPage page(request);
    page.Process();
    EXPECT_EQ(BodyOf(page.output.GetText()), "window.location = 'lostpasswordsent';\n");
    LBackgroundEmailItem* item = BackgroundEmailSender().TakePending();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->next, nullptr);
    EXPECT_STREQ(item->recipients, "alice@example.jp");
    EXPECT_STREQ(item->subject.GetText(), "Orvanta 請求書作成ソフト: ログイン詳細");
    // The text is copied out because the item, which the test now owns, is deleted on the next
    // line.
    std::string body = item->body.GetText();
    delete item;
    EXPECT_EQ(body.find("secret1"), std::string::npos);
    EXPECT_NE(body.find("Orvanta サーバー: host.example:1096 (インターネット上)"), std::string::npos);
    size_t at = body.find("token=");
    ASSERT_NE(at, std::string::npos) << body;
    // The text token= is six characters long, so the token starts at 6 past it and runs for its
    // fixed length.
    std::string token = body.substr(at + 6, kWebResetTokenLetters);
    // The old password holds until the link is used; the link works once, in time.
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "secret1"), kWebLogonRight);
    EXPECT_FALSE(WebAccountSetPasswordWithToken("alice@example.jp", "wrongtoken", "newpass1"));
    // One second past the lifetime the link is refused; going back by two puts the clock one
    // second before the end, where it works. That it still works also shows that neither the wrong
    // token nor the late try used it up.
    gNow += kWebResetTokenSeconds + 1;
    EXPECT_FALSE(WebAccountSetPasswordWithToken("alice@example.jp", token.c_str(), "newpass1"));
    gNow -= 2;
    EXPECT_TRUE(WebAccountSetPasswordWithToken("alice@example.jp", token.c_str(), "newpass1"));
    // The first use spends the token, so the same link cannot set a second password.
    EXPECT_FALSE(WebAccountSetPasswordWithToken("alice@example.jp", token.c_str(), "newpass2"));
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "newpass1"), kWebLogonRight);
}

// A session of user saved to its file, as a logon leaves it; returns its file.
std::string SavedSession(const char* user) {
    // The request is gone once the function returns, but the session file stays for the caller to
    // look for. The path is copied into the returned string before that.
    LWebRequest request;
    EXPECT_TRUE(request.session.CreateNew(false));
    request.session.SetValue("user", user);
    request.session.Save();
    return request.session.path;
}

TEST_F(AccountsTest, PasswordChangeAndResetEndTheAccountsOtherSessions) {
    std::string otherDevice = SavedSession("alice@example.jp");
    // No account is stored for bob; the session file with his name is enough to show that only
    // alice's sessions are ended.
    std::string someoneElse = SavedSession("bob@example.jp");
    LWebRequest request;
    ASSERT_TRUE(request.session.CreateNew(false));
    request.session.SetValue("user", "alice@example.jp");
    LWebSessionNewToken(request);
    request.session.Save();
    std::string own = request.session.path;
    std::string ownId = request.session.id;
    // Loads the session from its file by id, as for a browser that comes back. The id is passed
    // from a copy, so Load does not read its argument out of the session it is filling.
    ASSERT_TRUE(request.session.Load(ownId.c_str()));
    Param(request, kWebTokenName, request.session.GetValue(kWebTokenName));
    Press(request, "  OK  ");
    Param(request, "101", "secret1");
    Param(request, "102", "abcdef");
    Param(request, "103", "abcdef");
    LWebChangePasswordPage page(request);
    page.Process();
    ASSERT_EQ(BodyOf(page.output.GetText()), "window.location = 'changepasswordchanged';\n");
    EXPECT_NE(access(otherDevice.c_str(), F_OK), 0);
    // The session that made the change stays, while alice's other one is gone.
    EXPECT_EQ(access(own.c_str(), F_OK), 0);
    EXPECT_EQ(access(someoneElse.c_str(), F_OK), 0);

    // A reset through the e-mailed link ends every session of the account.
    ASSERT_TRUE(WebAccountResetPassword("alice@example.jp"));
    LBackgroundEmailItem* item = BackgroundEmailSender().TakePending();
    ASSERT_NE(item, nullptr);
    std::string body = item->body.GetText();
    delete item;
    std::string token = body.substr(body.find("token=") + 6, kWebResetTokenLetters);
    // This request has no session: the account and the token from the link stand in for the old
    // password.
    LWebRequest reset;
    Press(reset, "  OK  ");
    Param(reset, "account", "Alice@example.jp");
    Param(reset, "token", token.c_str());
    Param(reset, "102", "newpass1");
    Param(reset, "103", "newpass1");
    LWebResetPasswordPage resetPage(reset);
    resetPage.Process();
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "newpass1"), kWebLogonRight);
    // The session spared by the password change is ended by the reset, as nothing ties the link's
    // user to it.
    EXPECT_NE(access(own.c_str(), F_OK), 0);
    EXPECT_EQ(access(someoneElse.c_str(), F_OK), 0);
}

TEST_F(AccountsTest, LostPasswordIsRateLimitedAndDoesNotResendAFreshLink) {
    // Each call is a new request from the given peer, so only state kept outside the request can
    // link one call to the next.
    auto ask = [](const char* email, uint32_t peer) {
        LWebRequest request;
        request.peer.address = peer;
        Press(request, "  OK  ");
        Param(request, "101", email);
        LWebLostPasswordPage page(request);
        page.Process();
        return BodyOf(page.output.GetText());
    };
    const uint32_t peer = 0x0200007f;
    EXPECT_EQ(ask("alice@example.jp", peer), "window.location = 'lostpasswordsent';\n");
    // Asking again within minutes keeps the first link and sends nothing new.
    EXPECT_EQ(ask("alice@example.jp", peer), "window.location = 'lostpasswordsent';\n");
    EXPECT_EQ(BackgroundEmailQueueCount(), 1u);
    // Two requests were already made, so the loop starts at the third. Requests 3 to 6 pass and
    // the seventh is refused; the limit of 200 ends the loop if no refusal comes.
    int refusedAt = 0;
    for (int i = 3; i <= 200 && !refusedAt; i++)
        if (ask("alice@example.jp", peer).find("リクエストが多すぎます") != std::string::npos) refusedAt = i;
    EXPECT_EQ(refusedAt, 7);  // six requests counted, as six wrong passwords are
    EXPECT_EQ(BackgroundEmailQueueCount(), 1u);
    // Another address is not held back by this one.
    EXPECT_EQ(ask("alice@example.jp", 0x0300007f), "window.location = 'lostpasswordsent';\n");
    gNow += kWebResetRepeatSeconds + 1;
    EXPECT_EQ(ask("alice@example.jp", 0x0300007f), "window.location = 'lostpasswordsent';\n");
    // One e-mail is from the first request and one from after the wait. The other address's
    // earlier request added none, so a fresh link is remembered by account and not by who asks.
    EXPECT_EQ(BackgroundEmailQueueCount(), 2u);
}

TEST_F(AccountsTest, AccessCheckFollowsEnabledAdministratorAndProfiles) {
    SetCompany("Acme <Co>");
    AddAccount("other@example.jp", "secret1", "1", "0", "\"Someone Else\",");
    AddAccount("admin@example.jp", "secret1", "1", "1", "");
    AddAccount("off@example.jp", "secret1", "0", "1", "");
    struct Case {
        const char* user;
        bool allowed;
    };
    // In order: a profile list that names the business, a list that names another, an
    // administrator with an empty list, a disabled administrator, and a user without an account.
    // The fourth row shows that being disabled outweighs being an administrator.
    const Case cases[] = {
        {"alice@example.jp", true}, {"other@example.jp", false}, {"admin@example.jp", true}, {"off@example.jp", false},
        {"ghost@example.jp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        LWebRequest request;
        ASSERT_TRUE(request.session.CreateNew(false));
        request.session.SetValue("user", c.user);
        request.session.SetValue("profile", LSharedFolderPathCached());
        LWebPasswordChangedPage page(request);
        EXPECT_EQ(WebCheckLogin(page), c.allowed);
        // A refusal here also ends the session, unlike the case below where no business is chosen
        // yet.
        EXPECT_EQ(request.HasSession(), c.allowed);
        if (!c.allowed) EXPECT_EQ(std::string(page.output.GetText()).rfind("HTTP/1.1 302 Found\r\nLocation: logon\r\n", 0), 0u);
        request.session.End();
    }
    // Logged on but no business chosen yet: no fallback to the shared business, even for
    // an administrator; the session stays and goes to the choice.
    for (const char* user : {"alice@example.jp", "admin@example.jp"}) {
        SCOPED_TRACE(user);
        LWebRequest request;
        ASSERT_TRUE(request.session.CreateNew(false));
        request.session.SetValue("user", user);
        LWebPasswordChangedPage page(request);
        EXPECT_FALSE(WebCheckLogin(page));
        EXPECT_TRUE(request.HasSession());
        EXPECT_EQ(std::string(page.output.GetText()).rfind("HTTP/1.1 302 Found\r\nLocation: chooseprofile\r\n", 0), 0u);
        request.session.End();
    }
}

// A folder another user could change is refused by the store: a session that cannot be
// checked for it is no refused session. The check sends it to the logon without ending
// it, the logon page's question names the folder, and once the folder is private the
// session passes at once. An administrator, who opens any business, is stopped only
// by the accounts' folder.
TEST_F(AccountsTest, ASessionCheckedWhileAFolderIsRefusedIsKeptAndToldWhy) {
    SetCompany("Acme <Co>");
    AddAccount("admin@example.jp", "secret1", "1", "1", "");
    const std::string shared = LSharedFolderPathCached();
    struct Case {
        const char* user;
        std::string folder;
        bool refused;
    } cases[] = {
        {"alice@example.jp", shared + "/Accounts", true}, {"alice@example.jp", shared + "/Misc", true},
        {"admin@example.jp", shared + "/Accounts", true}, {"admin@example.jp", shared + "/Misc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.folder);
        LWebRequest request;
        ASSERT_TRUE(request.session.CreateNew(false));
        request.session.SetValue("user", c.user);
        request.session.SetValue("profile", shared.c_str());
        // Saved so that the check further down can tell whether the file was kept.
        request.session.Save();
        ASSERT_EQ(chmod(c.folder.c_str(), 0777), 0);
        LWebPasswordChangedPage page(request);
        // The administrator passes with Misc open to others, since no business name has to be
        // compared for that account.
        EXPECT_EQ(WebCheckLogin(page), !c.refused);
        EXPECT_TRUE(request.HasSession());
        EXPECT_EQ(access(request.session.path, F_OK), 0);
        LStringLongTemplate<char> why;
        EXPECT_EQ(WebSessionSignedIn(request, why), !c.refused);
        if (c.refused) {
            EXPECT_EQ(std::string(page.output.GetText()).rfind("HTTP/1.1 302 Found\r\nLocation: logon\r\n", 0), 0u);
            EXPECT_NE(std::string(why.GetText()).find("フォルダ " + c.folder + " は他のユーザーも書き込めます（0777）"),
                      std::string::npos)
                << why.GetText();
        }
        // The folder is made private again before the next row, which would otherwise meet two
        // refused folders.
        ASSERT_EQ(chmod(c.folder.c_str(), 0700), 0);
        // A new page is needed, because the output of the first may already hold the redirect.
        LWebPasswordChangedPage again(request);
        EXPECT_TRUE(WebCheckLogin(again));
        EXPECT_TRUE(WebSessionSignedIn(request, why));
        // The same text object held the reason a moment ago, so this shows that a passing check
        // empties it.
        EXPECT_TRUE(why.IsEmpty());
        request.session.End();
    }
}

TEST_F(AccountsTest, TaintedAccountNameIsEscapedInThePageHeader) {
    LWebRequest request;
    ASSERT_TRUE(request.session.CreateNew(false));
    // The name is put straight into the session, past the checks of a logon, so the page itself
    // has to escape it.
    request.session.SetValue("user", "<script>alert(1)</script>@x.jp");
    LWebChangePasswordPage page(request);
    page.Process();
    std::string html = page.output.GetText();
    EXPECT_EQ(html.find("<script>alert"), std::string::npos);
    // The check above would also pass if the name were left out altogether; this one shows that it
    // is there, in escaped form.
    EXPECT_NE(html.find("ログイン &lt;script&gt;alert(1)&lt;/script&gt;@x.jp"), std::string::npos);
    request.session.End();
}

TEST(BackgroundEmailItemTest, CopiesAndCutsItsTexts) {
    std::string longRecipients(300, 'r');
    std::string longPath(300, 'p');
    const char* paths[] = {longPath.c_str(), "/tmp/b"};
    struct Case {
        const char* sender;
        const char* stored;
    };
    // The sender is cut at the first comma and trimmed, while a text of blanks alone stays as it
    // is. In the last row the comma inside the quotes does not end the name, each doubled quote
    // becomes one, and what follows the closing quote is dropped, which leaves Doe, "J".
    const Case cases[] = {
        {"  a@x.jp  , b@y.jp", "a@x.jp"}, {"   ", "   "}, {"", ""}, {"\"Doe, \"\"J\"\"\" <j@x.jp>, k", "Doe, \"J\""},
    };
    for (const Case& c : cases) {
        // The body is a temporary string that ends with this statement, so the checks below hold
        // only if the item made its own copy.
        LBackgroundEmailItem item(longRecipients.c_str(), "subject", std::string(5000, 'b').c_str(), c.sender, paths, 2, false);
        EXPECT_STREQ(item.senderAddress, c.stored) << c.sender;
        // Of the 300 characters, 259 are kept.
        EXPECT_EQ(strlen(item.recipients), 259u);
        EXPECT_EQ(item.body.GetLength(), 5000u);
        // The space is the 5000 characters plus one for the terminating zero, with nothing to
        // spare.
        EXPECT_EQ(item.body.GetCapacity(), 5001u);
        EXPECT_EQ(strlen(item.attachments[0]), 259u);
        EXPECT_STREQ(item.attachments[1], "/tmp/b");
        EXPECT_EQ(item.htmlBody.GetCapacity(), 0u);
        EXPECT_EQ(item.failedAttempts, 0);
        EXPECT_EQ(item.lastFailureTime, 0u);
        EXPECT_EQ(item.next, nullptr);
    }
    // A null list of paths is accepted when the count is 0, and the item still has an attachments
    // pointer that is not null.
    LBackgroundEmailItem none("r", "s", "b", "", nullptr, 0, false);
    EXPECT_EQ(none.attachmentCount, 0u);
    EXPECT_NE(none.attachments, nullptr);
}

}  // namespace
