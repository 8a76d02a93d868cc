// The windowed application's side of the end-to-end web access test, run by
// tests/browser/webaccess.test.mjs under Xvfb in a temporary home: the routing options
// store the port it is given, the account dialog makes an account, the web access switch
// starts the engine through the agent layer (the program in WEB_ACCESS_AGENT), and once
// the browser side writes "off" on standard input the switch ends it again. It says
// "READY <port>" and "OFF" on standard output.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/install/OpenURL.h"
#include "app/settings/EngineProgress.h"
#include "app/settings/LWebAccountDialog.h"
#include "app/settings/LWebRoutingDialog.h"
#include "app/settings/OptionsDialog.h"
#include "app/settings/WebAccessOptionsPage.h"
#include "app/settings/WebAccessShell.h"
#include "framework/core/LSettings.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/web/LEngineProxy.h"
#include "framework/web/LWebServerControl.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// The main window's engine link and its notification handler, as the application has them.
struct MainLink : LEngineNotifyHandler {
    LEngineProxy* proxy = nullptr;
    void OnEngineNotify(int code, const void*, size_t) override { WebAccessOnEngineNotify(proxy, code, 0); }
};

GtkWindow* CurrentRouting() {
    LWebRoutingDialog* d = LWebRoutingDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

GtkWindow* CurrentAccount() {
    LWebAccountDialog* d = LWebAccountDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

bool StdinSaysOff() {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 0) != 1) return false;
    char line[64] = {};
    return fgets(line, sizeof line, stdin) && strncmp(line, "off", 3) == 0;
}

void Say(const std::string& text) {
    printf("%s\n", text.c_str());
    fflush(stdout);
}

}  // namespace

TEST(WebAccessHost, SwitchesTheEngineOnAndOffThroughThePage) {
    const char* agent = getenv("WEB_ACCESS_AGENT");
    const char* port = getenv("WEB_ACCESS_PORT");
    ASSERT_TRUE(agent && port) << "WEB_ACCESS_AGENT and WEB_ACCESS_PORT are needed";
    OpenURLSetHandler([](const char*) { return true; });
    AgentSetProgramSource(agent);
    // The application installs its agent at start (a copy of the program it runs).
    ASSERT_TRUE(AgentInstall());
    ASSERT_FALSE(AgentUsesServiceManager()) << "this test runs without a user service manager";
    // The engine's own start of its web server comes at once rather than after a pause.
    LSettingsSetString(kSettingsCurrentUser, "Service", "Delay", "0");

    AnswerWhenShown(CurrentRouting, [port](GtkWindow*) {
        LWebRoutingDialog* d = LWebRoutingDialog::Current();
        d->SetControlText(kRoutingLocalPortId, port);
        ClickControl(d, kCommandOK);
    });
    LWebRoutingDialog routing;
    ASSERT_TRUE(routing.Run(0));
    char stored[260] = {};
    LUserSettingsGetString("WebServer", "Port", "", stored);
    ASSERT_STREQ(stored, port);

    AnswerWhenShown(CurrentAccount, [](GtkWindow*) {
        LWebAccountDialog* d = LWebAccountDialog::Current();
        d->SetControlText(kAccountNameId, "Web User");
        d->SetControlText(kAccountEmailId, "Web.User@Example.jp");
        d->SetControlText(kAccountPasswordId, "Pa55-secret");
        d->SetControlText(kAccountRetypeId, "Pa55-secret");
        ClickControl(d, kCommandOK);
    });
    LWebAccountDialog account(nullptr);
    ASSERT_TRUE(account.Run(0));

    MainLink handler;
    LEngineProxy link(&handler);
    handler.proxy = &link;
    EngineProxySetGlobal(&link);
    EngineProgressInstall();

    bool ran = false;
    ReadyDialog owner;
    owner.inspect = [&](ReadyDialog* d) {
        AnswerModalWhenShown([&](LWindow* dialog) {
            ran = true;
            WebAccessOptionsPage* page = WebAccessOptionsPage::Current();
            ASSERT_NE(page, nullptr);
            EXPECT_FALSE(page->GetCheck(kWebAccessEnabledId));
            ClickControl(page, kWebAccessEnabledId);
            EXPECT_TRUE(PumpUntil([&] { return link.IsConnected() && AgentIsRunning(); }, 60000))
                << AgentLastFailure();
            Say(std::string("READY ") + port);
            EXPECT_TRUE(PumpUntil(StdinSaysOff, 240000));
            ClickControl(page, kWebAccessEnabledId);
            EXPECT_TRUE(PumpUntil([] { return !AgentIsRunning(); }, 30000));
            Say("OFF");
            dialog->EndDialog(kCommandOK);
        });
        OpenOptionsDialog(nullptr, d->GetViewHandle(), kOptionsWebAccessPage);
    };
    RunReadyDialog(owner, 300, 200);
    EXPECT_TRUE(ran);
    char enabled[260] = {};
    LUserSettingsGetString("WebServer", "Enabled", "", enabled);
    EXPECT_STREQ(enabled, "0");
    link.Disconnect();
    EngineProxySetGlobal(nullptr);
    EngineProxySetStartStop(nullptr, nullptr);
}
