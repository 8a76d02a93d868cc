// Sending through the desktop mail client as the windowed program sets it up: the
// helper script copied into the build's resources hands the message to xdg-email (a
// recording stand-in here), and the Accessibility notice shows its box until its
// "don't show again" box is ticked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings/MailClientSetup.h"
#include "fakes/TestMonitor.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/net/LEmailMessage.h"
#include "framework/net/MailTransports.h"
#include "support/TempDir.h"
#include "support/window/UserInputLists.h"
#include "support/window/WindowTestSupport.h"
#include "support/SourceDir.h"

using namespace windowtest;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MailClient, AMessageReachesTheDesktopMailClientThroughTheShippedHelper) {
    testsupport::TempDir bin;
    std::ofstream(bin.Sub("xdg-email")) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
    chmod(bin.Sub("xdg-email").c_str(), 0755);
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin.Path() + ":" + savedPath).c_str(), 1);
    LBundleSetResourcesPathOverride(testsupport::BuiltPath("resources"));
    LSettingsSetString(kSettingsCurrentUser, "Email", "UseAppleMail", "1");
    MailClientInstall();
    // A message opened in the client for the user to send reaches it...
    testfakes::TestMonitor monitor;
    int result = SendEmailViaAppleMail(monitor, "hanako@example.jp", "請求書 10001", "いつもお世話になっております。",
                                       nullptr, 0, false);
    std::string args = ReadAll(bin.Sub("xdg-email.args"));
    unlink(bin.Sub("xdg-email.args").c_str());
    // ...while a send at once, which a desktop client cannot do, fails as a failure.
    LEmailMessage message;
    message.to = "hanako@example.jp";
    message.subject = "請求書 10001";
    testfakes::TestMonitor sendMonitor;
    int sendResult = SendEmail(sendMonitor, message);
    LBundleSetResourcesPathOverride(nullptr);
    LMailAppSetScriptRunner(nullptr);
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(result, 0) << (monitor.messages.empty() ? "" : monitor.messages[0]);
    EXPECT_EQ(sendResult, 2);
    EXPECT_EQ(ReadAll(bin.Sub("xdg-email.args")), "");
    EXPECT_NE(args.find("--subject\n請求書 10001\n"), std::string::npos) << args;
    EXPECT_NE(args.find("hanako@example.jp\n"), std::string::npos) << args;
}

}  // namespace
