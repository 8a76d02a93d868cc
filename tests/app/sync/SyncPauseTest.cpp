// The engine stopped around a restore and started again afterwards with what it had.
#include <gtest/gtest.h>

#include "SyncEngineFixture.h"

namespace synctest {
namespace {

class SyncPause : public SyncEngineTest {};

TEST_F(SyncPause, ARunningEngineStopsAndStartsAgainWithItsClientAndAStoppedOneStaysStopped) {
    EXPECT_FALSE(SyncEnginePause()) << "nothing ran";
    SyncEngineResume(false);
    EXPECT_FALSE(SyncEngineGet().IsRunning());

    Start();
    ASSERT_TRUE(WaitPolls(1));
    bool wasRunning = SyncEnginePause();
    EXPECT_TRUE(wasRunning);
    EXPECT_FALSE(SyncEngineGet().IsRunning());
    SyncEngineResume(wasRunning);
    EXPECT_TRUE(SyncEngineGet().IsRunning());
    EXPECT_EQ(SyncEngineGet().client, client.get());
    EXPECT_TRUE(WaitPolls(1)) << "the restarted engine polls the cloud again";
}

}  // namespace
}  // namespace synctest
