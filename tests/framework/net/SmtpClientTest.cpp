// The SMTP conversation against scripted sinks: replies in, result, message shown and
// the bytes the server received out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MailTestUtil.h"
#include "fakes/FakeSmtpServer.h"
#include "fakes/TestMonitor.h"
#include "framework/net/LSmtpSendRequest.h"
#include "framework/net/SmtpClient.h"

using testfakes::FakeSmtpServer;
using testfakes::SmtpSession;
using testfakes::SmtpSinkOptions;
using testfakes::TestMonitor;

// The single definition of the fixture's static member. The tests in SendEmailTest.cpp use it too,
// so a second definition there would break the link.
testfakes::TestPki* MailTest::s_pki = nullptr;

namespace {

using Hook = std::function<std::string(const std::string&, int)>;

// Answers `reply` to the first line starting with `prefix` (or each, with every).
Hook ReplyTo(const std::string& prefix, const std::string& reply, bool every = false) {
    // A std::function is copied when it goes into the case table and the sink's options. The
    // shared flag makes all copies agree on whether the reply has been used.
    auto done = std::make_shared<bool>(false);
    return [=](const std::string& line, int) -> std::string {
        // An empty return means the sink answers by itself. With "AUTH LOGIN" and 503, the first
        // try is refused and the second goes through normally.
        if (line.rfind(prefix, 0) != 0 || (*done && !every)) return "";
        *done = true;
        return reply;
    };
}

// One line for each message, so an empty result means that nothing was shown.
std::string Messages(TestMonitor& monitor) {
    std::string all;
    for (const std::string& m : monitor.messages) all += m + "\n";
    return all;
}

}  // namespace

class SmtpClientTest : public MailTest {};

// Each row is one sink with one scripted reply and one send. Its check sees what the server
// received, which shows where the client stopped and not only that it failed.
TEST_F(SmtpClientTest, ScriptedPeers) {
    struct Case {
        const char* name;
        Hook hook;
        bool offerStartTls;
        bool useTls;
        const char* userName;
        int result;
        const char* message;  // "" for none
        std::function<void(const SmtpSession&)> check;
    } cases[] = {
        {"503 then hello and AUTH again", ReplyTo("AUTH LOGIN", "503 say hello first\r\n"), true, false, "user", 0, "",
         [](const SmtpSession& s) {
             EXPECT_EQ(s.authSecret, "pw");
             size_t first = s.transcript.find("AUTH LOGIN");
             // Each search starts where the last one ended, so the order AUTH, EHLO, AUTH is what
             // is tested. If a step is missing, the position becomes npos and the last search
             // fails as well.
             size_t hello = s.transcript.find("EHLO", first);
             EXPECT_NE(s.transcript.find("AUTH LOGIN", hello), std::string::npos);
             EXPECT_TRUE(s.dataComplete);
         }},
        {"530", ReplyTo("AUTH LOGIN", "530 encryption first\r\n"), true, false, "user", 2,
         "要求した電子メールサーバには暗号化が必要です。", [](const SmtpSession& s) {
             // A refusal at login must end the conversation before the envelope starts.
             EXPECT_FALSE(Contains(s.transcript, "MAIL FROM"));
         }},
        {"535", ReplyTo("AUTH-PASS", "535 no\r\n"), true, false, "user", 2,
         "電子メールの認証用ユーザー名またはパスワードが承認されません (535): a@x.test,b@x.test,c@x.test",
         [](const SmtpSession& s) { EXPECT_FALSE(Contains(s.transcript, "MAIL FROM")); }},
        {"one of three recipients refused", ReplyTo("RCPT TO:<b@x.test>", "550 no such user\r\n"), true, false, "", 0,
         "", [](const SmtpSession& s) {
             // The sink lists all three recipients it was offered, the refused one included. The
             // others still get the mail, so the result is 0 and no message is shown.
             EXPECT_EQ(s.recipients.size(), 3u);
             EXPECT_TRUE(s.dataComplete);
         }},
        {"552 names the subject", ReplyTo("DATA-END", "552 too big\r\n"), true, false, "", 2,
         "この電子メールはアカウントに設定されているサイズの上限を超えています。（件名 請求書のご送付）", nullptr},
        {"504 to the hello", ReplyTo("HELO", "504 bad name\r\n"), true, false, "", 2,
         "（HELOが受け付けられません、エラーコード504）", nullptr},
        {"EHLO refused, HELO taken", ReplyTo("EHLO", "502 unknown\r\n"), true, false, "user", 0, "",
         [](const SmtpSession& s) { EXPECT_TRUE(Contains(s.transcript, "HELO ")); }},
        {"no STARTTLS offered under TLS", nullptr, false, true, "user", 2,
         "メールサーバーと暗号化された接続を確立できませんでした。", [](const SmtpSession& s) {
             // When TLS was asked for and cannot be had, neither the login nor the sender may go
             // out in clear.
             EXPECT_FALSE(Contains(s.transcript, "AUTH"));
             EXPECT_FALSE(Contains(s.transcript, "MAIL FROM"));
         }},
        {"454 to STARTTLS", ReplyTo("STARTTLS", "454 not now\r\n"), true, true, "user", 2,
         "メールサーバーと暗号化された接続を確立できませんでした。", [](const SmtpSession& s) {
             EXPECT_FALSE(Contains(s.transcript, "AUTH"));
             EXPECT_FALSE(Contains(s.transcript, "MAIL FROM"));
         }},
        {"STARTTLS then AUTH inside TLS", nullptr, true, true, "user", 0, "", [](const SmtpSession& s) {
             EXPECT_TRUE(s.tls);
             EXPECT_EQ(s.authUser, "user");
             EXPECT_EQ(s.authSecret, "pw");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSinkOptions options;
        options.hook = c.hook;
        options.offerStartTls = c.offerStartTls;
        FakeSmtpServer sink(*s_pki, options);
        // The request takes a pointer into this string, so it has to live until the send is over.
        std::string host = sink.HostSpec();
        LSmtpSendRequest request;
        request.to = "a@x.test,b@x.test,c@x.test";
        request.from = "shop@acme.test";
        request.subject = "請求書のご送付";
        request.body = "本文です。\r\n";
        request.host = host.c_str();
        request.userName = c.userName;
        request.password = "pw";
        request.useTls = c.useTls;
        TestMonitor monitor;
        EXPECT_EQ(SmtpSendMessage(monitor, request), c.result);
        std::string messages = Messages(monitor);
        // The scripted texts may be part of a longer message, but where none is expected there
        // must be none at all.
        if (c.message[0]) EXPECT_TRUE(Contains(messages, c.message)) << messages;
        else EXPECT_EQ(messages, "");
        auto sessions = sink.Sessions();
        // Also fails if the client quietly tried again over a second connection.
        ASSERT_EQ(sessions.size(), 1u);
        if (c.check) c.check(sessions[0]);
    }
}

TEST_F(SmtpClientTest, PortsAndImplicitTls) {
    // The TLS port gets TLS before the greeting; a plain server there is never spoken
    // to in clear.
    for (bool serverSpeaksTls : {true, false}) {
        SCOPED_TRACE(serverSpeaksTls ? "TLS server" : "plain server");
        SmtpSinkOptions options;
        options.implicitTls = serverSpeaksTls;
        FakeSmtpServer sink(*s_pki, options);
        // TLS before the greeting is chosen by port number, so the sink's own port is declared to
        // be that port. The request itself does not ask for TLS.
        config.implicitTlsPort = sink.Port();
        std::string host = sink.HostSpec();
        LSmtpSendRequest request;
        request.to = "a@x.test";
        request.host = host.c_str();
        request.userName = "user";
        request.password = "pw";
        TestMonitor monitor;
        // A plain server on this port gives 2: the client does not go on without encryption.
        EXPECT_EQ(SmtpSendMessage(monitor, request), serverSpeaksTls ? 0 : 2);
        auto sessions = sink.Sessions();
        ASSERT_EQ(sessions.size(), 1u);
        if (serverSpeaksTls) {
            EXPECT_TRUE(sessions[0].tls);
            EXPECT_EQ(sessions[0].authSecret, "pw");
            // The made-up sender names the host without its port.
            EXPECT_EQ(sessions[0].mailFrom, "<Orvanta@127.0.0.1>");
        } else {
            EXPECT_TRUE(Contains(Messages(monitor), "暗号化された接続を確立できませんでした"));
            EXPECT_FALSE(Contains(sessions[0].transcript, "AUTH"));
        }
    }
    {
        SCOPED_TRACE("no port: the submission port, then the relay port");
        FakeSmtpServer sink(*s_pki);
        // Only the relay port has a sink, so the send can succeed only by moving on after the
        // submission port fails.
        config.relayPort = sink.Port();
        LSmtpSendRequest request;
        request.to = "a@x.test";
        request.host = "127.0.0.1";
        TestMonitor monitor;
        EXPECT_EQ(SmtpSendMessage(monitor, request), 0);
        EXPECT_EQ(sink.Sessions().size(), 1u);
    }
    {
        SCOPED_TRACE("nothing answers and no direct delivery");
        // relayPort still holds the port of the sink from the block above, which is gone by now,
        // so no port has a server left.
        LSmtpSendRequest request;
        request.to = "a@x.test";
        request.host = "127.0.0.1";
        TestMonitor monitor;
        EXPECT_EQ(SmtpSendMessage(monitor, request), 2);
        EXPECT_TRUE(Contains(Messages(monitor), "メールサーバー「127.0.0.1」へ接続できません（電子メールを「a@x.test」に送信中）。"));
    }
}

// A line with a single dot ends the data in SMTP, so a line that starts with a dot is sent with a
// second one. The body mixes such dots with lone line breaks, overlong lines and a last line
// without an end.
TEST_F(SmtpClientTest, BodiesNeverEndTheDataEarly) {
    testsupport::TempDir dir;
    std::string attachment = dir.Sub("a.bin");
    ASSERT_TRUE(testsupport::WriteFile(attachment, std::string(100, 'z')));
    const char* attachments[] = {attachment.c_str()};
    // Lines are broken after 700 bytes: exactly 700 pass whole, and 700 plus a "y" become two
    // lines.
    const std::string x700(700, 'x');
    std::string wide;
    // 234 characters of 3 bytes are 702 bytes, just over the limit, and there is no blank to break
    // at.
    for (int i = 0; i < 234; i++) wide += "\xE3\x81\x82";  // 702 bytes, no blank
    // The dots after a lone LF and a lone CR count as line starts only once these are turned into
    // full line ends. That has to happen before the dots are doubled, or they would be missed.
    std::string body = ".\r\nstart\n.\nlone LF above\r.\rlone CR\r\n" + x700 + "\r\n" + x700 + "y\r\n" + wide +
                       "\r\ngc0p4Jq0M2Yt08jU534c\r\n.";
    FakeSmtpServer sink(*s_pki);
    std::string host = sink.HostSpec();
    LSmtpSendRequest request;
    request.to = "a@x.test";
    request.subject = "Plain subject";
    request.body = body.c_str();
    request.attachments = attachments;
    request.attachmentCount = 1;
    request.host = host.c_str();
    TestMonitor monitor;
    ASSERT_EQ(SmtpSendMessage(monitor, request), 0);
    auto sessions = sink.Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    const std::string& data = sessions[0].data;
    EXPECT_TRUE(sessions[0].dataComplete);
    EXPECT_TRUE(Contains(data, "Subject: Plain subject\r\n"));
    // The sink keeps the bytes as sent, so the doubled dots are still visible.
    EXPECT_TRUE(Contains(data, "\r\n\r\n..\r\nstart\r\n..\r\nlone LF above\r\n..\r\nlone CR\r\n"));
    EXPECT_TRUE(Contains(data, "\r\n" + x700 + "\r\n" + x700 + "\r\ny\r\n"));
    // 233 whole characters (699 bytes), then the last one on its own line.
    EXPECT_TRUE(Contains(data, "\r\n" + wide.substr(0, 699) + "\r\n\xE3\x81\x82\r\n"));
    EXPECT_TRUE(Contains(data, "\r\n..\r\n--"));  // the closing lone dot, stuffed
    // The text goes out unencoded, which is why its line lengths and dots matter at all.
    EXPECT_TRUE(Contains(data, "Content-Transfer-Encoding: 8bit"));
    // The body holds the usual boundary, so the message uses a longer one.
    size_t at = data.find("boundary=");
    ASSERT_NE(at, std::string::npos);
    // The 9 is the length of "boundary="; the value runs to the end of the line.
    std::string boundary = data.substr(at + 9, data.find("\r\n", at) - at - 9);
    // The usual boundary has 20 characters. The new one starts with it and must be longer.
    EXPECT_GT(boundary.size(), 20u);
    EXPECT_EQ(boundary.rfind("gc0p4Jq0M2Yt08jU534c", 0), 0u);
    // If the boundary also stood in the body, a reader would end the part there.
    EXPECT_FALSE(Contains(body, boundary));
    EXPECT_TRUE(Contains(data, "\r\n--" + boundary + "--\r\n"));
}

TEST_F(SmtpClientTest, StopMidAttachmentSendsNoEndOfData) {
    testsupport::TempDir dir;
    std::string attachment = dir.Sub("big.pdf");
    // 8 MiB, so that the sending is still under way when the stop is noticed.
    ASSERT_TRUE(testsupport::WriteFile(attachment, std::string(8 << 20, 'q')));
    const char* attachments[] = {attachment.c_str()};
    FakeSmtpServer sink(*s_pki);
    std::string host = sink.HostSpec();

    // Stops once the server has seen the attachment's first Base64 line.
    struct StoppingMonitor : TestMonitor {
        FakeSmtpServer* sink;
        // Three "q" bytes become "cXFx" in Base64, so these eight characters stand for six bytes
        // of the attachment and do not come from the headers or the text.
        bool IsStopRequested() override { return sink->DataSeen("cXFxcXFx"); }
    } monitor;
    // Has to be set before the send, which asks the monitor while it runs.
    monitor.sink = &sink;
    LSmtpSendRequest request;
    request.to = "a@x.test";
    request.body = "see attached";
    request.attachments = attachments;
    request.attachmentCount = 1;
    request.host = host.c_str();
    // 1 means stopped by the user, as against 2 for a failure.
    EXPECT_EQ(SmtpSendMessage(monitor, request), 1);
    auto sessions = sink.Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(sessions[0].dataComplete);
    // Without the closing dot the server does not take the part it has as a finished message.
    EXPECT_FALSE(Contains(sessions[0].transcript, "\r\n.\r\n"));
    // Base64 makes the file a third larger, so fewer than 8 MiB received shows that the rest was
    // not sent.
    EXPECT_LT(sessions[0].data.size(), size_t(8) << 20);
}

TEST_F(SmtpClientTest, MissingOrEmptyAttachmentFailsBeforeAnyServer) {
    testsupport::TempDir dir;
    std::string empty = dir.Sub("empty.pdf");
    ASSERT_TRUE(testsupport::WriteFile(empty, ""));
    std::string missing = dir.Sub("ACME-請求書-10001.pdf");
    FakeSmtpServer sink(*s_pki);
    std::string host = sink.HostSpec();
    // An empty file is treated just like a missing one, with the same message and path.
    for (const std::string& path : {empty, missing}) {
        const char* attachments[] = {path.c_str()};
        LSmtpSendRequest request;
        request.to = "a@x.test";
        request.attachments = attachments;
        request.attachmentCount = 1;
        request.host = host.c_str();
        TestMonitor monitor;
        EXPECT_EQ(SmtpSendMessage(monitor, request), 2);
        EXPECT_EQ(Messages(monitor), "添付（" + path + "）がありません\n");
    }
    // Attachments are looked at before any connection is made, so the server saw nothing of either
    // send.
    EXPECT_EQ(sink.Accepted(), 0);
}

// The check goes through TLS, login and a test recipient, then ends before the data, so no mail is
// sent.
TEST_F(SmtpClientTest, SettingsCheckAsksWithoutSending) {
    struct Case {
        const char* name;
        Hook hook;
        const char* password;
        int result;
        // In the last row the reply "550 5.1.1 recipient: unknown user" is shown as "[unknown
        // user]": the codes and the word before the colon are dropped.
        const char* message;
    } cases[] = {
        {"accepted", nullptr, "pw", 0, ""},
        {"password refused", ReplyTo("AUTH-PASS", "535 no\r\n"), "pw", 2,
         "電子メールの認証用ユーザー名またはパスワードが承認されません"},
        {"test recipient refused", ReplyTo("RCPT", "550 5.1.1 recipient: unknown user\r\n"), "pw", 2,
         "電子メールを送信中にエラーが発生しました:\r\n[unknown user]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSinkOptions options;
        options.hook = c.hook;
        FakeSmtpServer sink(*s_pki, options);
        std::string host = sink.HostSpec();
        SmtpSettings settings;
        settings.host = host.c_str();
        settings.userName = "user";
        settings.password = c.password;
        settings.replyAddress = "shop@acme.test";
        settings.useTls = true;
        TestMonitor monitor;
        EXPECT_EQ(SmtpCheckSettings(monitor, settings), c.result);
        std::string messages = Messages(monitor);
        if (c.message[0]) EXPECT_TRUE(Contains(messages, c.message)) << messages;
        else EXPECT_EQ(messages, "");
        auto sessions = sink.Sessions();
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_TRUE(sessions[0].tls);
        EXPECT_FALSE(Contains(sessions[0].transcript, "DATA"));
    }
    SmtpSettings nowhere;
    // No port and no server, so the failure comes at the connection. The text is shorter than when
    // sending, as there is no recipient to name.
    nowhere.host = "127.0.0.1";
    TestMonitor monitor;
    EXPECT_EQ(SmtpCheckSettings(monitor, nowhere), 2);
    EXPECT_EQ(Messages(monitor), "メールサーバー「127.0.0.1」に接続できません。\n");
}
