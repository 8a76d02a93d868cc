// The start-up's engine link connects only to an engine that is there.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/shell/EngineLink.h"
#include "framework/core/LStandardFolders.h"
#include "framework/web/LEngineProxy.h"
#include "framework/web/LNamedPipe.h"
#include "support/TempDir.h"

namespace {

int g_starts = 0;
// Returning false reports a failed start, so a wrongful call shows up in g_starts without
// launching a process.
bool CountStart() {
    g_starts++;
    return false;
}

TEST(EngineLink, ConnectsWhenTheEngineListensAndNeverStartsIt) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    LEngineNotifyHandlerStub stub;
    LEngineProxy proxy(&stub);
    proxy.startEngine = CountStart;
    EXPECT_FALSE(ConnectEngineLink(proxy));
    EXPECT_FALSE(proxy.IsConnected());
    EXPECT_EQ(0, g_starts);
    // The hook must still be in place after the failed attempt, whatever the call did with it
    // meanwhile.
    EXPECT_EQ(CountStart, proxy.startEngine);

    LStringShortTemplate<char> path;
    LNamedPipe::GetPath(kEnginePipeName, path);
    // Nothing here accepts or replies, so listening at the path is enough for the link to count as
    // connected.
    int listener = LNamedPipe::Listen(path.GetText());
    ASSERT_GE(listener, 0);
    EXPECT_TRUE(ConnectEngineLink(proxy));
    EXPECT_TRUE(proxy.IsConnected());
    // Asking again while already connected also succeeds.
    EXPECT_TRUE(ConnectEngineLink(proxy));
    EXPECT_EQ(0, g_starts);
    proxy.startEngine = nullptr;
    proxy.Disconnect();
    close(listener);
    // Closing the descriptor leaves the name on disk.
    unlink(path.GetText());
    LSharedFolderPathCachedReset();
}

}  // namespace
