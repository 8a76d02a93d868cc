// The sendmail pipe (a recording fake and Debian's msmtp delivering to aiosmtpd) and
// the mail-client transport's refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "MailTestUtil.h"
#include "fakes/TestMonitor.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LPath.h"
#include "framework/core/LProcess.h"
#include "framework/core/LSettings.h"
#include "framework/net/LEmailDefaults.h"
#include "framework/net/LEmailMessage.h"
#include "framework/net/MailTransports.h"
#include "support/SourceDir.h"

using testfakes::TestMonitor;

namespace {

// Writes a shell script that its owner can run. False means that the file could not be written or
// its mode not set, so callers assert the result before using the path.
bool MakeScript(const std::string& path, const std::string& text) {
    return testsupport::WriteFile(path, "#!/bin/sh\n" + text) && chmod(path.c_str(), 0700) == 0;
}

}  // namespace

// MailTest registers its config member by address, so a test can assign config.sendmailProgram and
// the next send uses it without another LMailSetConfig. The string behind the assigned pointer has
// to live until that send is over.
class MailTransportsTest : public MailTest {};

TEST_F(MailTransportsTest, SendmailGetsArgumentsAndOnePart) {
    testsupport::TempDir dir;
    std::string fake = dir.Sub("sendmail");
    // The fake leaves its evidence beside itself: one argument per line in .args and its standard
    // input in .in. It exits with the number in .exit, or with 0 while that file does not exist.
    ASSERT_TRUE(MakeScript(fake, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\ncat > \"$0.in\"\n"
                                 "exit $(cat \"$0.exit\" 2>/dev/null || echo 0)\n"));
    config.sendmailProgram = fake.c_str();
    TestMonitor monitor;
    EXPECT_EQ(SendEmailViaSendmail(monitor, "a@b.test", "shop@acme.test", "請求書", "本文\r\n.\r\nend\r\n", nullptr, 0),
              0);
    // -t makes sendmail take the recipients from the headers, and -oi keeps a line with a single
    // dot from ending the message. The body above has such a line.
    EXPECT_EQ(testsupport::ReadFile(fake + ".args"), "-f\nshop@acme.test\n-oi\n-t\n");
    std::string in = testsupport::ReadFile(fake + ".in");
    // Without attachments the message is one text part. CR LF becomes LF for the pipe, the lone
    // dot is not doubled, and the subject becomes an encoded word while the body stays 8-bit.
    EXPECT_EQ(in,
              "Mime-Version: 1.0\nFrom: shop@acme.test\nTo: a@b.test\nSubject: =?utf-8?q?=E8=AB=8B=E6=B1=82=E6=9B=B8?=\n"
              "Content-Type: text/plain; charset=\"utf-8\"\nContent-Transfer-Encoding: 8bit\n\n本文\n.\nend\n");

    struct Case {
        const char* sender;
        const char* exitCode;
        int result;
        const char* message;
    } cases[] = {
        {"\"$(touch x)", "0", 2, "以下の送信先の電子メールアドレスが無効です：: \"$(touch x)"},
        {"-oQ/tmp@b.test", "0", 2, "以下の送信先の電子メールアドレスが無効です：: -oQ/tmp@b.test"},
        {"shop@acme.test", "75", 2, "sendmailがメールを受け付けませんでした（終了コード 75）。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        // Removes the record of the previous run, so that the file's presence below tells whether
        // the fake ran for this case.
        unlink((fake + ".args").c_str());
        ASSERT_TRUE(testsupport::WriteFile(fake + ".exit", c.exitCode));
        TestMonitor refused;
        std::string sender = std::string(c.sender);
        // The sender from the table is replaced by one that names a file in the temporary
        // directory. If a shell ever expanded it, that file would appear, and the check after the
        // loop looks for it.
        if (sender[0] == '"') sender = "\"$(touch " + dir.Sub("x") + ")";
        std::string expected = c.message;
        if (c.sender[0] == '"') expected = "以下の送信先の電子メールアドレスが無効です：: " + sender;
        EXPECT_EQ(SendEmailViaSendmail(refused, "a@b.test", sender.c_str(), "s", "b", nullptr, 0), c.result);
        EXPECT_EQ(Join(refused.messages), expected + "\n");
        // The two bad senders must be turned down before the program starts; in the case with exit
        // code 75 it has to run first.
        EXPECT_EQ(FileExists((fake + ".args").c_str()), std::string(c.exitCode) == "75");
    }
    EXPECT_FALSE(FileExists(dir.Sub("x").c_str()));

    std::string absent = dir.Sub("missing");
    config.sendmailProgram = absent.c_str();
    TestMonitor missing;
    // The sender is empty here, yet the message expected is the one about the tool that cannot be
    // started.
    EXPECT_EQ(SendEmailViaSendmail(missing, "a@b.test", "", "s", "b", nullptr, 0), 2);
    EXPECT_TRUE(Contains(Join(missing.messages), "\"sendmail\"ツールを起動できません"));
}

TEST_F(MailTransportsTest, MsmtpDeliversThroughSendmailInterface) {
    AioSmtpd spool(*s_pki);
    ASSERT_GT(spool.port, 0);
    testsupport::TempDir dir;
    std::string conf = dir.Sub("msmtprc");
    // The login and the trusted CA match what AioSmtpd asks for by default: STARTTLS first, then
    // mailer with its password.
    ASSERT_TRUE(testsupport::WriteFile(conf, "account default\nhost 127.0.0.1\nport " + std::to_string(spool.port) +
                                                 "\ntls on\ntls_starttls on\ntls_trust_file " + s_pki->CaBundle() +
                                                 "\nauth login\nuser mailer\npassword S3cr3t-PW\n"));
    // msmtp refuses a configuration file that holds a password and can be read by others.
    chmod(conf.c_str(), 0600);
    std::string wrapper = dir.Sub("sendmail");
    // exec replaces the shell with msmtp under the same process id, so killing the started process
    // reaches msmtp itself. "$@" passes on the arguments of the transport unchanged.
    ASSERT_TRUE(MakeScript(wrapper, "exec /usr/bin/msmtp -C " + conf + " \"$@\"\n"));
    config.sendmailProgram = wrapper.c_str();
    std::string pdf = dir.Sub("ACME-請求書-10001.pdf");
    ASSERT_TRUE(testsupport::WriteFile(pdf, std::string("%PDF-1.4\n") + std::string(5000, '\x01')));
    const char* attachments[] = {pdf.c_str()};


    // These two settings make SendEmail choose the sendmail transport. They go into the throw-away
    // home made by the fixture.
    LSettingsSetString(kSettingsCurrentUser, "Email", "UseAppleMail", "0");
    LSettingsSetString(kSettingsCurrentUser, "Email", "UseSendMail", "1");
    LEmailMessage message;
    message.to = "yamada@customer.test";
    // from is a character array inside the message, unlike the fields assigned as pointers, so the
    // text is copied with a size limit.
    snprintf(message.from, sizeof message.from, "shop@acme.test");
    message.subject = "請求書のご送付（ACME株式会社）";
    message.body = "請求書をお送りします。\r\n";
    message.attachments = attachments;
    message.attachmentCount = 1;
    TestMonitor monitor;
    ASSERT_EQ(SendEmail(monitor, message), 0) << Join(monitor.messages);
    std::string report = spool.Check(1);
    // The checker prints a line break in the body as a backslash and an n, hence the doubled
    // backslash before the real newline.
    EXPECT_TRUE(Contains(report, "subject:請求書のご送付（ACME株式会社）\nplain:請求書をお送りします。\\n\n")) << report;
    EXPECT_TRUE(Contains(report, "attachment:ACME-請求書-10001.pdf:")) << report;

    // A stop in the middle of the attachment kills msmtp before it could send.
    std::string big = dir.Sub("big.pdf");
    // 8 MiB gives the send enough steps for its progress to pass 0.4 well before the end.
    ASSERT_TRUE(testsupport::WriteFile(big, std::string(8 << 20, 'q')));
    const char* bigAttachments[] = {big.c_str()};
    struct StoppingMonitor : TestMonitor {
        // Asks for a stop once the last reported progress is above 0.4. The empty check comes
        // first because back() on an empty vector is undefined, and the lock guards the list
        // against a report made at the same time.
        bool IsStopRequested() override {
            std::lock_guard<std::mutex> guard(m_lock);
            return !progress.empty() && progress.back() > 0.4;
        }
    } stopping;
    // A stop gives 1, which keeps it apart from the 2 of a failed send.
    EXPECT_EQ(SendEmailViaSendmail(stopping, "yamada@customer.test", "shop@acme.test", "stopped", "x", bigAttachments,
                                   1),
              1);
    // Gives a message that got through after all time to reach the spool; without the pause the
    // check could pass just by being too early.
    usleep(200000);
    // The first send was stored as message 1, so a second delivery would be message 2.
    EXPECT_FALSE(FileExists(spool.Message(2).c_str()));
}

TEST_F(MailTransportsTest, MailClientRefusals) {
    testsupport::TempDir dir;
    std::string present = dir.Sub("a.pdf");
    ASSERT_TRUE(testsupport::WriteFile(present, "x"));
    std::string missing = dir.Sub("missing.pdf");
    // The missing file is second, so the transport has to look past the first attachment to find
    // it.
    const char* both[] = {present.c_str(), missing.c_str()};
    const char* one[] = {present.c_str()};
    // Each row stops at a different check. An empty address has one wording with an attachment and
    // another without, and the last row passes all the argument checks and then finds no script.
    struct Case {
        const char* to;
        const char* subject;
        const char* const* attachments;
        uint64_t count;
        std::string message;
    } cases[] = {
        {"a@b.test", "", nullptr, 0, "Subject must not be empty"},
        {"a@b.test", "s", both, 2, "添付（" + missing + "）がありません"},
        {"", "s", one, 1, "Email address must not be empty"},
        {"", "s", nullptr, 0, "Email address must not be empty when we are using the send action"},
        {"a@b.test", "s", one, 1, "電子メールを送信するためのスクリプトが、プログラムバンドル内に見つかりませんでした"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestMonitor monitor;
        EXPECT_EQ(SendEmailViaAppleMail(monitor, c.to, c.subject, "b", c.attachments, c.count, true), 2);
        // Comparing the whole list shows that one refusal gives one message and not a series of
        // them.
        EXPECT_EQ(Join(monitor.messages), c.message + "\n");
    }

    // A script that answers "not sent" (the desktop client leaves it open) is never a send.
    static LMailAppScriptCall seen;
    // seen is static so that the lambda can fill it without a capture.
    LMailAppSetScriptRunner([](const LMailAppScriptCall& call) {
        seen = call;
        return 0;
    });
    TestMonitor monitor;
    EXPECT_EQ(SendEmailViaAppleMail(monitor, "a@b.test", "s", "", one, 1, true), 2);
    EXPECT_EQ(Join(monitor.messages), "スクリプトを実行中に問題が発生\n");
    // The handler name depends on the call: this one has an attachment and asks to send at once.
    EXPECT_STREQ(seen.handler, "send_email_attach");
    // An empty body reaches the script as one space.
    EXPECT_STREQ(seen.body, " ");
    // Takes the fake runner away again, because the SendEmail below has to end with the missing
    // script message.
    LMailAppSetScriptRunner(nullptr);

    // With nothing set, SendEmail uses the mail client.
    LEmailMessage message;
    message.to = "a@b.test";
    message.subject = "s";
    TestMonitor plain;
    EXPECT_EQ(SendEmail(plain, message), 2);
    EXPECT_TRUE(Contains(Join(plain.messages), "スクリプトが、プログラムバンドル内に見つかりませんでした"));
}

// The shipped helper as the mail client's script: a message opened for editing goes
// through (a fake xdg-email on PATH records it), sending at once cannot, and without
// the helper installed the script is missing.
TEST_F(MailTransportsTest, TheShippedHelperHandsTheMessageToTheDesktopClient) {
    // The resources folder holds a link to the script in the source tree, so the test runs the
    // real helper and not a copy.
    testsupport::TempDir resources;
    mkdir(resources.Sub("scripts").c_str(), 0700);
    ASSERT_EQ(symlink((testsupport::SourceDir() + "/framework/platform/scripts/emailattach").c_str(),
                      resources.Sub("scripts/emailattach").c_str()),
              0);
    testsupport::TempDir bin;
    testsupport::WriteFile(bin.Sub("xdg-email"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
    chmod(bin.Sub("xdg-email").c_str(), 0755);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    // The folder of the fake comes first, so it is found before an installed xdg-email. The system
    // folders stay for the tools the scripts call.
    setenv("PATH", (bin.Path() + ":/usr/bin:/bin").c_str(), 1);
    LBundleSetResourcesPathOverride(resources.Path().c_str());
    LMailAppSetScriptRunner(LMailAppRunShippedScript);
    const char* attachment[] = {"/dev/null"};
    TestMonitor editing;
    // The last argument is false, which asks for a message opened for editing; the earlier
    // refusals pass true.
    EXPECT_EQ(SendEmailViaAppleMail(editing, "a@b.test", "件名", "本文", attachment, 1, false), kWaitReady);
    EXPECT_EQ(testsupport::ReadFile(bin.Sub("xdg-email.args")),
              "--utf8\n--subject\n件名\n--body\n本文\n--attach\n/dev/null\na@b.test\n");
    // A fresh install sends through the desktop client, which can only open a message:
    // the first send fails saying what to choose instead, and stores nothing.
    testsupport::WriteFile(bin.Sub("xdg-email.args"), "");
    LEmailInitDefaults();
    LEmailMessage message;
    message.to = "a@b.test";
    message.subject = "件名";
    message.attachments = attachment;
    message.attachmentCount = 1;
    TestMonitor now;
    EXPECT_EQ(SendEmail(now, message), kWaitTimeout);
    EXPECT_EQ(Join(now.messages),
              "デスクトップのメールソフトでは、メッセージをすぐに送信することはできません。"
              "電子メール設定でSMTP電子メールオプションを選択することを提案します。\n");
    EXPECT_EQ(testsupport::ReadFile(bin.Sub("xdg-email.args")), "");
    // The default given to each read is empty, so a value written by LEmailInitDefaults or by the
    // failed send would show up here.
    for (const char* key : {"UseAppleMail", "UseSendMail", "UseSMTPHost", "SendDirect", "MailSMTPHost"}) {
        char value[260];
        LUserSettingsGetString("Email", key, "", value);
        EXPECT_STREQ(value, "") << key;
    }
    LBundleSetResourcesPathOverride(bin.Path().c_str());  // no scripts folder
    TestMonitor missing;
    // The script runner is still set; the changed resources path alone makes this call fail.
    EXPECT_EQ(SendEmailViaAppleMail(missing, "a@b.test", "件名", "本文", attachment, 1, false), kWaitTimeout);
    EXPECT_TRUE(Contains(Join(missing.messages), "見つかりませんでした"));
    // The runner, the resources path and PATH belong to the whole program and would carry over
    // into later tests. The checks made after they are changed are EXPECT and not ASSERT, so a
    // failure still reaches these lines.
    LMailAppSetScriptRunner(nullptr);
    LBundleSetResourcesPathOverride(nullptr);
    setenv("PATH", savedPath.c_str(), 1);
}
