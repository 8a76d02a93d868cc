// The run marker: held by a running instance, judged and deleted when a run left it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "app/install/RunMarker.h"
#include "support/TempDir.h"

namespace {

struct RunMarker : testing::Test {
    testsupport::ScopedUserHome home;
    LRunMarker marker;
    void SetUp() override {
        LRunMarkerMakePath(marker);
        ASSERT_NE(std::string(marker.path).find("/_orvanta_rl_"), std::string::npos);
        std::string folder(marker.path);
        mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    }
    void TearDown() override { LRunMarkerRemove(marker); }
    void WriteStale(int64_t seconds, int64_t milliseconds) {
        int64_t record[2] = {seconds, milliseconds};
        ASSERT_TRUE(testsupport::WriteFile(marker.path, std::string(reinterpret_cast<char*>(record), sizeof record)));
    }
};

constexpr time_t kNow = 1765620000;

}  // namespace

TEST_F(RunMarker, ARunHoldsItAndASecondInstanceNeitherCreatesNorReadsIt) {
    int32_t ms = LRunMarkerMilliseconds(kNow, 250000);
    ASSERT_EQ(LRunMarkerCheck(marker, kNow, ms), RunMarkerFinding::Created);
    struct stat st;
    ASSERT_EQ(stat(marker.path, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 16);

    LRunMarker second;
    LRunMarkerMakePath(second);
    EXPECT_EQ(LRunMarkerCheck(second, kNow + 5, ms + 5000), RunMarkerFinding::Busy);
    EXPECT_EQ(second.fd, -1);
    EXPECT_EQ(access(marker.path, F_OK), 0);

    LRunMarkerRemove(marker);
    EXPECT_NE(access(marker.path, F_OK), 0);
    EXPECT_EQ(marker.fd, -1);
}

TEST_F(RunMarker, AStaleMarkerCountsOnlyWhenItsTimesAgree) {
    struct Case {
        int64_t startMs;   // the marker's millisecond field, relative to its start second x 1000
        RunMarkerFinding expected;
    } cases[] = {
        {0, RunMarkerFinding::Abnormal},
        {1999, RunMarkerFinding::Abnormal},
        {-1999, RunMarkerFinding::Abnormal},
        {2000, RunMarkerFinding::Unrelated},
        {3000, RunMarkerFinding::Unrelated},  // the clock moved 3 s between the two
        {-3000, RunMarkerFinding::Unrelated},
    };
    const time_t start = kNow - 3600;
    for (const Case& c : cases) {
        WriteStale(start, int64_t(LRunMarkerMilliseconds(start, 0)) + c.startMs);
        EXPECT_EQ(LRunMarkerCheck(marker, kNow, LRunMarkerMilliseconds(kNow, 0)), c.expected) << c.startMs;
        // Judged either way, the old marker gives way to this run's own.
        EXPECT_GE(marker.fd, 0);
        LRunMarkerRemove(marker);
        EXPECT_NE(access(marker.path, F_OK), 0);
    }
}

TEST_F(RunMarker, TheMillisecondsWrapAroundLikeThirtyTwoBitArithmetic) {
    // Over the 2^32 boundary of the millisecond count the comparison still agrees.
    const time_t start = 4294967;  // x 1000 is just below 2^32
    WriteStale(start, LRunMarkerMilliseconds(start, 999000));
    EXPECT_EQ(LRunMarkerCheck(marker, start + 10, LRunMarkerMilliseconds(start + 10, 999000)),
              RunMarkerFinding::Abnormal);
}

TEST_F(RunMarker, APlantedLinkOrAShortRecordIsLeftAlone) {
    std::string target = home.Home() + "/target";
    ASSERT_TRUE(testsupport::WriteFile(target, "keep"));
    ASSERT_EQ(symlink(target.c_str(), marker.path), 0);
    EXPECT_EQ(LRunMarkerCheck(marker, kNow, 0), RunMarkerFinding::Busy);
    EXPECT_EQ(testsupport::ReadFile(target), "keep");
    unlink(marker.path);

    // A marker being written by a starting instance.
    ASSERT_TRUE(testsupport::WriteFile(marker.path, "12"));
    EXPECT_EQ(LRunMarkerCheck(marker, kNow, 0), RunMarkerFinding::Busy);
    EXPECT_EQ(access(marker.path, F_OK), 0);
    unlink(marker.path);
}
