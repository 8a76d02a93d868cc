// SendEmail end to end: Debian's SMTP server behind STARTTLS and AUTH LOGIN reads back
// what was sent; refusals of unsafe input on every transport; direct delivery to each
// recipient's exchanger; and no secret in any log line, status or message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "MailTestUtil.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeSmtpServer.h"
#include "fakes/TestMonitor.h"
#include "framework/core/LBase64.h"
#include "framework/core/LLog.h"
#include "framework/core/LPath.h"
#include "framework/core/LProcess.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/net/LEmailMessage.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"
#include "support/SourceDir.h"

using testfakes::FakeSmtpServer;
using testfakes::SmtpSinkOptions;
using testfakes::TestMonitor;

namespace {

// The transport choice is read from stored settings, so what one call writes here holds for later
// sends in the same test until it is overwritten.
void SetEmail(const char* key, const char* value) { LSettingsSetString(kSettingsCurrentUser, "Email", key, value); }

void UseSmtpHost(const std::string& host, bool tls) {
    SetEmail("UseAppleMail", "0");
    SetEmail("UseSendMail", "0");
    SetEmail("UseSMTPHost", "1");
    SetEmail("MailSMTPHost", host.c_str());
    SetEmail("UseSSL", tls ? "1" : "0");
}

std::string RunProgram(const std::vector<std::string>& args) {
    // The array holds pointers into args and ends with a null pointer, as program arguments must.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    LLongString out;
    int status = -1;
    // A program that cannot start and one that ends with an error both give this text, so a check
    // for empty output also catches failure.
    if (!LShellCaptureOutput(out, argv.data(), &status) || status != 0) return "<failed>";
    return out.GetText();
}

// sha256sum prints 64 hex digits and then the file name. The failure text is only 8 characters
// long, so a length check of 64 tells the two apart.
std::string Sha256(const std::string& path) { return RunProgram({"sha256sum", path}).substr(0, 64); }

// The background sender's way of reporting: every status and message into the log.
class LoggingMonitor : public TestMonitor {
public:
    // The base class still records the text for the checks; the extra log line puts it where a
    // secret in a message would also be found.
    void ShowMessage(const char* text) override {
        TestMonitor::ShowMessage(text);
        LLogText(text);
    }
    void SetStatusText(const char* text, int line) override {
        TestMonitor::SetStatusText(text, line);
        LLogText(text);
    }
};

// The lookup hook is a plain function without an object, so its table has to be static. Tests fill
// it before sending and empty it afterwards.
struct PortMap {
    static inline std::map<std::string, uint16_t> ports;
    static void Lookup(struct sockaddr_in* address, const char* domain) {
        *address = {};
        auto it = ports.find(domain);
        // An unknown domain leaves the address all zero, with no family set.
        if (it == ports.end()) return;
        address->sin_family = AF_INET;
        address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // All exchangers are on the loopback address and differ only by port, which lets two fakes
        // in one process serve two domains.
        address->sin_port = htons(it->second);
    }
};

}  // namespace

// Adds nothing to MailTest; it gives these tests a suite name of their own.
class SendEmailTest : public MailTest {};

TEST_F(SendEmailTest, DebianSmtpServerReadsBackWhatWasSent) {
    testsupport::TempDir dir;
    std::string pdf = dir.Sub("ACME-請求書-10001.pdf");
    // The helper writes the PDF and prints nothing, so empty output means it ran and ended well.
    ASSERT_EQ(RunProgram({testsupport::BuiltPath("tests/invoice_pdf_helper"), pdf}), "");
    std::string digest = Sha256(pdf);
    ASSERT_EQ(digest.size(), 64u);

    AioSmtpd server(*s_pki);
    ASSERT_GT(server.port, 0);
    UseSmtpHost("127.0.0.1:" + std::to_string(server.port), true);
    SetEmail("SMTPUserName", "mailer");
    ASSERT_TRUE(LSettingsSetSecret("Email", "SMTPPassword", "S3cr3t-PW"));

    // Far too long for one encoded word of a header, which may have 75 characters, so it has to be
    // split and joined again without harm to a character.
    std::string mixed120;
    for (int i = 0; i < 24; i++) mixed120 += "請求 No";  // 120 characters, 216 bytes
    // 100 characters of 3 bytes make 300 bytes. The expected 258 bytes are 86 times 3, so the
    // shortened subject has to end between two characters.
    std::string long300;
    for (int i = 0; i < 100; i++) long300 += "請";
    struct Case {
        std::string subject;
        std::string expected;
    } cases[] = {
        {"請求書のご送付（ACME株式会社）", "請求書のご送付（ACME株式会社）"},
        {mixed120, mixed120},
        {long300, long300.substr(0, 258)},  // 86 whole characters
    };
    const char* attachments[] = {pdf.c_str()};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        LEmailMessage message;
        message.to = "yamada@customer.test";
        snprintf(message.from, sizeof message.from, "shop@acme.test");
        message.subject = c.subject.c_str();
        message.body = "いつもお世話になっております。\r\n請求書をお送りします。\r\n";
        message.htmlBody = "<p>いつもお世話になっております。</p>";
        message.attachments = attachments;
        message.attachmentCount = 1;
        TestMonitor monitor;
        ASSERT_EQ(SendEmail(monitor, message), 0) << Join(monitor.messages);
        EXPECT_TRUE(Contains(Join(monitor.statusTexts), "1:電子メールが送信されました"));
        // The server keeps the messages of all cases, so n counts on with each send. Line breaks
        // in the body come back as a written \n, and the equal digest shows that the attachment
        // arrived byte for byte.
        EXPECT_EQ(server.Check(++n), "subject:" + c.expected +
                              "\nplain:いつもお世話になっております。\\n請求書をお送りします。\\n\n"
                              "html:<p>いつもお世話になっております。</p>\n"
                              "attachment:ACME-請求書-10001.pdf:application/pdf:" + digest + "\n");
    }
}

// Runs the same four bad inputs through three transports, twelve sends in all, and expects the
// same refusal each time. A line break in an address or subject would otherwise start a new SMTP
// command or header.
TEST_F(SendEmailTest, UnsafeInputIsRefusedBeforeAnyTransport) {
    FakeSmtpServer sink(*s_pki);
    testsupport::TempDir dir;
    std::string marker = dir.Sub("ran");
    std::string fake = dir.Sub("sendmail");
    ASSERT_TRUE(testsupport::WriteFile(fake, "#!/bin/sh\ntouch " + marker + "\ncat >/dev/null\n"));
    chmod(fake.c_str(), 0700);
    config.sendmailProgram = fake.c_str();

    struct Case {
        const char* to;
        const char* from;
        const char* subject;
        const char* message;
    } cases[] = {
        {"a@b.test\r\nRCPT TO:<x@y.test>", "", "Hi", "以下の送信先の電子メールアドレスが無効です：: a@b.test\r\nRCPT TO:<x@y.test>"},
        {"a@b.test", "a@b.test\r\nRCPT TO:<x@y.test>", "Hi",
         "以下の送信先の電子メールアドレスが無効です：: a@b.test\r\nRCPT TO:<x@y.test>"},
        {"a@b.test", "", "Hi\r\nBcc: x@y.test", "件名に改行などの制御文字を含めることはできません。"},
        {"abc", "", "Hi", "以下の送信先の電子メールアドレスが無効です：: abc"},
    };
    for (const char* transport : {"smtp", "sendmail", "mail client"}) {
        SCOPED_TRACE(transport);
        // Run on each pass to undo the switch set by the pass before.
        UseSmtpHost(sink.HostSpec(), false);
        if (std::string(transport) == "sendmail") SetEmail("UseSendMail", "1");
        if (std::string(transport) == "mail client") SetEmail("UseAppleMail", "1");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.to);
            LEmailMessage message;
            message.to = c.to;
            snprintf(message.from, sizeof message.from, "%s", c.from);
            message.subject = c.subject;
            message.body = "x";
            // A new monitor for each case keeps the exact comparison free of earlier messages.
            TestMonitor monitor;
            EXPECT_EQ(SendEmail(monitor, message), 2);
            EXPECT_EQ(Join(monitor.messages), std::string(c.message) + "\n");
        }
    }
    // Checked after all passes: not even a connection was opened, and the program was not run.
    EXPECT_EQ(sink.Accepted(), 0);
    EXPECT_FALSE(FileExists(marker.c_str()));
}

TEST_F(SendEmailTest, DirectDeliveryGivesEachExchangerOnlyItsRecipient) {
    FakeSmtpServer one(*s_pki), two(*s_pki);
    PortMap::ports = {{"one.test", one.Port()}, {"two.test", two.Port()}};
    config.exchangerLookup = PortMap::Lookup;
    SetEmail("UseAppleMail", "0");
    SetEmail("UseSendMail", "0");
    // With all three transports off, mail goes straight to the exchanger of each recipient's
    // domain.
    SetEmail("UseSMTPHost", "0");
    LEmailMessage message;
    message.to = "a@one.test, b@two.test";
    message.subject = "Direct";
    message.body = "hello";
    TestMonitor monitor;
    ASSERT_EQ(SendEmail(monitor, message), 0) << Join(monitor.messages);
    auto first = one.Sessions(), second = two.Sessions();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].recipients, std::vector<std::string>{"<a@one.test>"});
    EXPECT_EQ(second[0].recipients, std::vector<std::string>{"<b@two.test>"});
    // The To header is cut down too, so neither server learns of the other recipient.
    EXPECT_TRUE(Contains(first[0].data, "To: a@one.test\r\n"));
    EXPECT_TRUE(Contains(second[0].data, "To: b@two.test\r\n"));
    EXPECT_EQ(first[0].authMechanism, "");

    // A host that is down falls back only when the settings page allowed it.
    UseSmtpHost("127.0.0.1", false);
    message.to = "a@one.test";
    for (const char* downSend : {"1", "0"}) {
        SCOPED_TRACE(downSend);
        SetEmail("SMTPDownSend", downSend);
        TestMonitor again;
        // Nothing answers at the mail host. With "1" the mail goes direct and gives 0; with "0"
        // the send fails with 2.
        EXPECT_EQ(SendEmail(again, message), downSend[0] == '1' ? 0 : 2);
    }
    // One session from the direct send above and one from the allowed fallback; a third would mean
    // that "0" had delivered as well.
    EXPECT_EQ(one.Sessions(2).size(), 2u);
    PortMap::ports.clear();
}

TEST_F(SendEmailTest, NoSecretReachesLogStatusOrMessages) {
    testsupport::TempDir logs;
    LLogProgram().SetFolder(logs.Path().c_str());
    LLogProgram().SetEnabled(true);
    const std::string password = "S3cr3t-PW", token = "tok-XYZ";
    // AUTH LOGIN sends the password in Base64, so a logged protocol line would show this form and
    // not the plain one.
    LLongString b64Password, b64Token;
    Base64EncodeToString(password.data(), password.size(), b64Password, kBase64NoLineBreaks);
    Base64EncodeToString(token.data(), token.size(), b64Token, kBase64NoLineBreaks);

    // Every reply after the credentials is a refusal, so each failure path speaks.
    SmtpSinkOptions options;
    // An empty return leaves the reply to the sink. Only the password step and the token login are
    // refused, with 535.
    options.hook = [](const std::string& line, int) -> std::string {
        if (line == "AUTH-PASS" || line.rfind("AUTH XOAUTH2", 0) == 0) return "535 5.7.8 credentials rejected\r\n";
        return "";
    };
    FakeSmtpServer sink(*s_pki, options);
    std::string host = sink.HostSpec();
    testfakes::PeerOptions tls;
    tls.tls = true;
    testfakes::FakeHttpServer accounts(tls, s_pki);
    accounts.SetReply("/v1.0/me", testfakes::HttpReply(200, "{}"));
    std::string accountUrl = accounts.BaseUrl() + "/v1.0/me";
    LOAuthProviders providers;
    providers.consumerSmtpHost = "127.0.0.1:1";  // not this host yet
    providers.businessSmtpHost = "";
    providers.mailApiSmtpHost = "";
    providers.smtpAccountUrl = accountUrl.c_str();
    // The later change of consumerSmtpHost is not followed by a second call here, so the test
    // relies on this pointer being kept. The struct and the strings it points to must live until
    // the call with null.
    LOAuthSetProviders(&providers);

    LoggingMonitor monitor;
    LEmailMessage message;
    message.to = "a@b.test";
    message.subject = "secret test";
    message.body = "x";
    UseSmtpHost(host, true);
    SetEmail("SMTPUserName", "mailer");
    ASSERT_TRUE(LSettingsSetSecret("Email", "SMTPPassword", password.c_str()));
    EXPECT_EQ(SendEmail(monitor, message), 2);

    // Now the same host counts as the provider's, so the second send logs in with the token
    // instead of the password.
    providers.consumerSmtpHost = host.c_str();
    LSettingsSetString(kSettingsCurrentUser, kOAuthSmtpSection, "AccessToken", token.c_str());
    // An expiry far ahead lets the stored token be used as it is.
    LSettingsSetString(kSettingsCurrentUser, kOAuthSmtpSection, "AccessTokenExpires",
                       std::to_string(OAuthNow() + 100000).c_str());
    EXPECT_EQ(SendEmail(monitor, message), 2);
    LOAuthSetProviders(nullptr);

    // Both secrets did go to the server.
    auto sessions = sink.Sessions(2);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].authSecret, password);
    EXPECT_TRUE(Contains(sessions[1].authSecret, "auth=Bearer " + token));
    // The folder is handed over as $0, so its path needs no quoting inside the script.
    std::string logged = RunProgram({"sh", "-c", "cat \"$0\"/*", logs.Path()});
    std::string shown = logged + Join(monitor.messages) + Join(monitor.statusTexts);
    // Makes sure the log really covers these sends; with an empty log the search for secrets would
    // prove nothing.
    EXPECT_TRUE(Contains(logged, "secret test") || Contains(logged, "a@b.test"));
    for (const std::string& secret : {password, token, std::string(b64Password.GetText()),
                                      std::string(b64Token.GetText())})
        EXPECT_FALSE(Contains(shown, secret)) << secret;
    LLogProgram().SetFolder("");
}
