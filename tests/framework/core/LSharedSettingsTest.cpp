/*
 * Checks the settings kept in one XML file in the shared folder: defaults when it's missing, the
 * exact text written, taking over a file from an older folder, and use by several processes at
 * once. Values go in through the shared settings functions and are compared both through the
 * getters and as raw file text. The path depends on a cached shared folder, so the fixture drops
 * that cache around each test.
 */
#include "framework/core/LSharedSettings.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "framework/core/LStandardFolders.h"
#include "framework/core/LXmlNode.h"
#include "framework/core/LXmlReader.h"
#include "support/TempDir.h"

namespace {

std::string SharedPath() {
    char path[260];
    LSharedSettingsPath(path);
    return path;
}

std::string GetShared(const char* section, const char* key) {
    char out[260];
    LSharedSettingsGetString(section, key, "<default>", out);
    return out;
}

// The home is made before SetUp runs and removed after TearDown, so the first reset forgets a path
// cached under an earlier home and the second leaves none of this home's paths to later tests.
class LSharedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { LSharedFolderPathCachedReset(); }
    void TearDown() override { LSharedFolderPathCachedReset(); }
    testsupport::ScopedUserHome home;
};

TEST_F(LSharedSettingsTest, MissingFileGivesDefaults) {
    EXPECT_EQ(GetShared("Sync", "SyncDeviceEnabled"), "<default>");
    EXPECT_EQ(LSharedSettingsGetInt("Sync", "SyncDeviceEnabled", 7), 7);
    EXPECT_EQ(LSharedSettingsGetInt64("Sync", "SyncDeviceEnabled", -7), -7);
}

// Sections and keys stay in the order they were first written. Setting SyncDeviceEnabled again
// changes it in place, and a later key for Sync joins the existing section although Settings was
// added in between.
TEST_F(LSharedSettingsTest, SetValueWritesTheLayoutAndReadsBack) {
    ASSERT_TRUE(LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "1"));
    ASSERT_TRUE(LSharedSettingsSetValue("Settings", "RelatedRuns", "12 & <13>"));
    ASSERT_TRUE(LSharedSettingsSetValue("Sync", "SyncDeviceStoragePlatform", "2"));
    ASSERT_TRUE(LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "0"));
    EXPECT_EQ(testsupport::ReadFile(SharedPath()),
              "<Sync>\n"
              "\t<SyncDeviceEnabled value=\"0\"/>\n"
              "\t<SyncDeviceStoragePlatform value=\"2\"/>\n"
              "</Sync>\n"
              "<Settings>\n"
              "\t<RelatedRuns value=\"12 &amp; &lt;13&gt;\"/>\n"
              "</Settings>\n");
    EXPECT_EQ(GetShared("Settings", "RelatedRuns"), "12 & <13>");
    EXPECT_EQ(GetShared("Sync", "SyncDeviceEnabled"), "0");
    // Section names here are told apart by case.
    EXPECT_EQ(GetShared("sync", "SyncDeviceEnabled"), "<default>");
    EXPECT_EQ(LSharedSettingsGetInt("Sync", "SyncDeviceStoragePlatform", 0), 2);
    // Reading the number stops at the first character that isn't a digit, so "12 & <13>" gives 12.
    EXPECT_EQ(LSharedSettingsGetInt64("Settings", "RelatedRuns", 0), 12);
    struct stat info;
    ASSERT_EQ(stat(SharedPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LSharedSettingsTest, MigratesFromTheOldPlace) {
    LStringShortTemplate<char> support;
    LFileGetAppSupportFolder(support);
    std::string old = std::string(support.GetText()) + "/Solquen/Orvanta";
    ASSERT_EQ(system(("mkdir -p '" + old + "'").c_str()), 0);
    // Written by hand without line breaks, so the comparison below shows that the file is taken
    // over as it is and not written anew.
    ASSERT_TRUE(testsupport::WriteFile(old + "/SharedSettings.xml", "<Sync><SyncIsActive value=\"1\"/></Sync>"));
    // A plain read is enough to bring the old file to the new place.
    EXPECT_EQ(GetShared("Sync", "SyncIsActive"), "1");
    EXPECT_EQ(testsupport::ReadFile(SharedPath()), "<Sync><SyncIsActive value=\"1\"/></Sync>");
}

// Two writers change the file in a loop while a reader reads it raw: the reader never
// sees it empty or unparsable, and neither writer loses a change.
TEST_F(LSharedSettingsTest, ConcurrentWritersAndReader) {
    // Written before the fork, so that the reader finds a file from its first round and can expect
    // Start in each one.
    ASSERT_TRUE(LSharedSettingsSetValue("Start", "Here", "1"));
    const std::string path = SharedPath();
    constexpr int kRounds = 300;
    pid_t writers[2];
    for (int who = 0; who < 2; who++) {
        writers[who] = fork();
        ASSERT_GE(writers[who], 0);
        if (writers[who] == 0) {
            int failures = 0;
            for (int i = 0; i < kRounds; i++) {
                std::string key = "K" + std::to_string(i % 20);
                if (!LSharedSettingsSetValue(who ? "B" : "A", key.c_str(), std::to_string(i).c_str())) failures++;
            }
            // An exit status keeps only 8 bits, so the count is capped to keep a large one from
            // wrapping to 0.
            _exit(failures > 99 ? 99 : failures);
        }
    }
    pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // Has no end of its own: the reader leaves only on a bad file and is otherwise killed by
        // the parent.
        for (;;) {
            std::string text = testsupport::ReadFile(path);
            LXmlNode root;
            char message[260];
            LXmlParseText(root, nullptr, text.c_str(), message);
            if (text.empty() || message[0] || !root.FindChild("Start")) _exit(1);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int status = 0;
    // WNOHANG returns 0 while the child still runs. Any other result means the reader has left its
    // loop, which it does only on a bad file.
    EXPECT_EQ(waitpid(reader, &status, WNOHANG), 0) << "the reader saw an empty or broken file";
    kill(reader, SIGKILL);
    waitpid(reader, &status, 0);
    for (int k = 0; k < 20; k++) {
        std::string key = "K" + std::to_string(k);
        // With 300 rounds over 20 keys, each key is last written in the final 20 rounds: K0 in
        // round 280, K19 in round 299. An older value would mean a lost change.
        std::string last = std::to_string(kRounds - 20 + k);
        EXPECT_EQ(GetShared("A", key.c_str()), last);
        EXPECT_EQ(GetShared("B", key.c_str()), last);
    }
}

}  // namespace
