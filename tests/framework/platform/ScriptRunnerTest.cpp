// Helper programs as scripts: the argument vector they get, their results and failures,
// and the shipped mail helper over a fake xdg-email.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/platform/LCocoaAppleScript.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

std::string MakeHelper(const TempDir& dir, const std::string& name, const std::string& body) {
    std::string path = dir.Sub(name);
    EXPECT_TRUE(WriteFile(path, "#!/bin/sh\n" + body));
    // The helper is run as a program, so it needs the execute bit as well as the #! line.
    chmod(path.c_str(), 0755);
    return path;
}

// What a recording helper wrote: one argument per NUL.
std::vector<std::string> Arguments(const std::string& file) {
    // Each NUL ends one argument, so "a", NUL, NUL gives "a" and an empty string, and empty
    // arguments stay visible. Bytes after the last NUL are dropped. An empty file gives an empty
    // list, which the tests read as a helper that was not run.
    std::vector<std::string> out;
    std::string bytes = ReadFile(file);
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); i++)
        if (bytes[i] == '\0') {
            out.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// "for a do" walks the script's own arguments, and printf writes each with a NUL behind it, the
// one byte an argument cannot contain. The output goes to a file named after the script plus
// ".args" and is replaced on each run, so a test sees the latest call.
const char kRecorder[] = "for a do printf '%s\\0' \"$a\"; done > \"$0.args\"\n";

TEST(ScriptRunner, HandlersGetTheirLowerCaseNameAndEachParameterAsOneArgument) {
    TempDir dir;
    std::string helper = MakeHelper(dir, "rec", std::string(kRecorder) + "printf '  答え \\n\\n'\n");
    LCocoaAppleScript script;
    ASSERT_TRUE(script.InitWithContentsOfURL(helper.c_str(), nullptr));
    LScriptParameters parameters;
    parameters.AddString("a b");
    // Text a shell would run if it parsed the arguments again; it has to arrive letter for letter.
    parameters.AddString("$(id); `id`");
    // A list is spread out, each item becoming an argument of its own at this position.
    parameters.AddList({"/tmp/x y.pdf", "/tmp/z.pdf"});
    parameters.AddString("");
    LLongString result;
    ASSERT_TRUE(script.RunWithEventDescriptorReturn("Send_Email_Attach", &parameters, result));
    // Blanks and line ends around the helper's output are trimmed.
    EXPECT_STREQ(result.GetText(), "答え");
    EXPECT_EQ(Arguments(helper + ".args"),
              (std::vector<std::string>{"send_email_attach", "a b", "$(id); `id`", "/tmp/x y.pdf", "/tmp/z.pdf", ""}));
    // Without parameters only the handler goes.
    ASSERT_TRUE(script.RunWithEventDescriptorReturn("Create_Email", result));
    EXPECT_EQ(Arguments(helper + ".args"), (std::vector<std::string>{"create_email"}));
}

TEST(ScriptRunner, FailuresGiveNoResultAndSayWhy) {
    TempDir dir;
    LCocoaAppleScript script;
    LLongString result;
    ASSERT_TRUE(script.InitWithContentsOfURL(
        MakeHelper(dir, "fails", "echo partial; echo 'no such handler' >&2; echo more >&2; exit 1\n").c_str(), nullptr));
    EXPECT_FALSE(script.RunWithEventDescriptorReturn("x", result));
    // The helper printed "partial" before failing, but output from a failed run is discarded. The
    // error message is the first line of standard error, without "more".
    EXPECT_STREQ(result.GetText(), "");
    EXPECT_EQ(script.GetError().exitStatus, 1);
    EXPECT_STREQ(script.GetError().message.GetText(), "no such handler");

    // The script sends SIGTERM to itself, so the run ends by signal 15 instead of an exit status.
    ASSERT_TRUE(script.InitWithContentsOfURL(MakeHelper(dir, "killed", "kill -TERM $$\n").c_str(), nullptr));
    EXPECT_FALSE(script.Run("x", nullptr));
    EXPECT_EQ(script.GetError().signal, 15);

    ASSERT_TRUE(script.InitWithContentsOfURL(MakeHelper(dir, "slow", "sleep 30\n").c_str(), nullptr));
    // The helper would sleep for 30 seconds; the limit of 100 ms must end the wait and be reported
    // as a timeout.
    script.SetTimeoutMs(100);
    EXPECT_FALSE(script.Run("x", nullptr));
    EXPECT_TRUE(script.GetError().timedOut);

    LScriptError error;
    EXPECT_FALSE(script.InitWithContentsOfURL(dir.Sub("missing").c_str(), &error));
    EXPECT_FALSE(script.Run("x", nullptr));
    std::string plain = dir.Sub("plain");
    // Written without the #! line and the chmod of MakeHelper, so it exists but is no program to
    // run, and loading it must already fail.
    WriteFile(plain, "not a program");
    EXPECT_FALSE(script.InitWithContentsOfURL(plain.c_str(), &error));
    EXPECT_STRNE(error.message.GetText(), "");
}

// PATH points at a folder holding a fake xdg-email for the test's length.
struct FakeMailClient {
    TempDir dir;
    // Saved before the constructor body changes PATH. getenv returns null for an unset variable,
    // which a std::string cannot be built from.
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    std::string helper = testsupport::SourceDir() + "/framework/platform/scripts/emailattach";
    FakeMailClient() {
        MakeHelper(dir, "xdg-email", kRecorder);
        // The temporary folder comes first so that the fake is found before an installed
        // xdg-email; the system folders stay for the tools the scripts call.
        setenv("PATH", (dir.Path() + ":/usr/bin:/bin").c_str(), 1);
    }
    ~FakeMailClient() { setenv("PATH", savedPath.c_str(), 1); }
    std::vector<std::string> Sent() { return Arguments(dir.Sub("xdg-email.args")); }
};

TEST(ScriptRunner, TheMailHelperHandsHostileTextOnUnchanged) {
    FakeMailClient mail;
    LCocoaAppleScript script;
    ASSERT_TRUE(script.InitWithContentsOfURL(mail.helper.c_str(), nullptr));
    // This file would appear if a shell ran the touch command in the subject, so its absence at
    // the end shows that the text stayed text.
    const std::string marker = mail.dir.Sub("X");
    const std::string subject = "a\"; touch " + marker + "; $(id)";
    const std::string body = "一行目\n\"二行目\" $HOME `id`\n";
    LScriptParameters parameters;
    parameters.AddString("taro@example.com");
    parameters.AddString("taro@example.com");
    parameters.AddString(subject.c_str());
    parameters.AddString(body.c_str());
    parameters.AddList({"/tmp/請求書 1.pdf", "/tmp/b.pdf"});
    parameters.AddString("false");
    LLongString result;
    ASSERT_TRUE(script.RunWithEventDescriptorReturn("send_email_attach", &parameters, result))
        << script.GetError().message.GetText();
    EXPECT_STREQ(result.GetText(), "true");
    // The address was passed twice but reaches xdg-email once, at the end. Each file gets its own
    // --attach, and the closing "false" is not handed on.
    EXPECT_EQ(mail.Sent(), (std::vector<std::string>{"--utf8", "--subject", subject, "--body", body, "--attach",
                                                     "/tmp/請求書 1.pdf", "--attach", "/tmp/b.pdf",
                                                     "taro@example.com"}));
    EXPECT_NE(access(marker.c_str(), F_OK), 0);

    LScriptParameters plain;
    // Without attachments there are five parameters. A body of a single blank must survive as an
    // argument.
    for (const char* p : {"hanako@example.com", "hanako@example.com", "件名", " ", "false"}) plain.AddString(p);
    ASSERT_TRUE(script.RunWithEventDescriptorReturn("CREATE_EMAIL", &plain, result));
    EXPECT_STREQ(result.GetText(), "true");
    EXPECT_EQ(mail.Sent(), (std::vector<std::string>{"--utf8", "--subject", "件名", "--body", " ",
                                                     "hanako@example.com"}));
}

TEST(ScriptRunner, TheMailHelperCannotSendAtOnceOrTakeAnOption) {
    FakeMailClient mail;
    LCocoaAppleScript script;
    ASSERT_TRUE(script.InitWithContentsOfURL(mail.helper.c_str(), nullptr));
    LScriptParameters now;
    // The last parameter is now "true", which this helper answers with "unavailable". The run
    // itself still succeeds, so the caller has to look at the result text.
    for (const char* p : {"a@example.com", "a@example.com", "s", "b", "true"}) now.AddString(p);
    LLongString result;
    ASSERT_TRUE(script.RunWithEventDescriptorReturn("create_email", &now, result));
    EXPECT_STREQ(result.GetText(), "unavailable");  // what the sender turns into its own message
    EXPECT_TRUE(mail.Sent().empty());

    LScriptParameters option;
    // An address beginning with dashes would reach xdg-email as an option and attach a file. The
    // helper refuses it with exit status 2.
    for (const char* p : {"--attach=/etc/passwd", "x", "s", "b", "false"}) option.AddString(p);
    EXPECT_FALSE(script.RunWithEventDescriptorReturn("create_email", &option, result));
    EXPECT_EQ(script.GetError().exitStatus, 2);
    EXPECT_FALSE(script.Run("other_handler", &option));
}

}  // namespace
