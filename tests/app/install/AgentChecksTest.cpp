// Whether this user's background agent runs, and what the window side gives up for it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/install/AgentChecks.h"
#include "framework/core/LSettings.h"
#include "support/TempDir.h"

namespace {

// The uid that ListOneAgent reports for both of its processes; it is read when the lister runs, so
// a test may set it after installing the lister.
uid_t g_listedUid = 0;
// The unrelated "bash" comes first under the same uid, so the search has to go on to the second
// process and match it by name.
void ListOneAgent(LProcessVisitor visit, void* context) {
    visit(context, 4242, g_listedUid, "bash");
    visit(context, 4243, g_listedUid, kHelperAgentProcessName);
}
void ListNothing(LProcessVisitor, void*) {}

int g_disables = 0;
bool CountDisable() {
    g_disables++;
    return true;
}

class AgentChecks : public ::testing::Test {
protected:
    void SetUp() override {
        g_disables = 0;
        AgentChecksSetWebServerDisabler(CountDisable);
    }
    void TearDown() override {
        AgentChecksSetProcessLister(nullptr);
        AgentChecksSetWebServerDisabler(nullptr);
    }
    testsupport::ScopedUserHome home;
};

TEST_F(AgentChecks, ARenamedChildOfThisUserCounts) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The rename comes before the write to the pipe, so once the parent has read the byte, the
        // process list already shows the new name.
        prctl(PR_SET_NAME, kHelperAgentProcessName, 0, 0, 0);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_TRUE(IsHelperAgentRunning());
    // The child waits in pause() for good, so it has to be killed; waitpid then reaps it, and no
    // process of that name is left for later tests.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(AgentChecks, OnlyThisUsersAgentSwitchesTheWebServerOff) {
    LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1");
    AgentChecksSetProcessLister(ListOneAgent);
    // The name matches but the owner is another uid, so the web server must stay on.
    g_listedUid = getuid() + 1;
    EXPECT_FALSE(IsHelperAgentRunning());
    EXPECT_FALSE(WebServerDisableIfAgentRunning());
    EXPECT_EQ(g_disables, 0);

    AgentChecksSetProcessLister(ListNothing);
    EXPECT_FALSE(WebServerDisableIfAgentRunning());
    EXPECT_EQ(g_disables, 0);
    char enabled[260];
    LSettingsGetString(kSettingsCurrentUser, "WebServer", "Enabled", "", enabled);
    EXPECT_STREQ(enabled, "1");

    AgentChecksSetProcessLister(ListOneAgent);
    g_listedUid = getuid();
    EXPECT_TRUE(IsHelperAgentRunning());
    EXPECT_TRUE(WebServerDisableIfAgentRunning());
    EXPECT_EQ(g_disables, 1);
}

}  // namespace
