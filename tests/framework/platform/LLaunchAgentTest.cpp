/*
 * Installs, checks and removes the entry that starts the program at login, against a fake
 * systemctl and a home folder made for the test. The fixture's SetUp puts the fake first on PATH
 * and steers its answers through environment variables, which single tests then change. Results
 * are read back from the written unit or autostart file, the fake's log and the stored
 * DisableLaunchAtLogin setting.
 */
#include "framework/platform/LLaunchAgent.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "framework/core/LSettings.h"
#include "framework/core/LSystem.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;

// Puts tests/fakes first on PATH and routes the fake systemctl's log into the test's
// home; restores the environment afterwards.
class LaunchAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string source = testsupport::SourceDir();
        // The value is copied into a string before setenv replaces it, since the pointer from
        // getenv may not survive that.
        const char* path = getenv("PATH");
        m_savedPath = path ? path : "";
        setenv("PATH", (source + "/tests/fakes:" + m_savedPath).c_str(), 1);
        m_log = m_home.Home() + "/systemctl.log";
        setenv("FAKE_SYSTEMCTL_LOG", m_log.c_str(), 1);
        // With 0 a user manager is found and the unit counts as enabled; the tests set 1 for the
        // opposite.
        setenv("FAKE_SYSTEMCTL_USER", "0", 1);
        setenv("FAKE_SYSTEMCTL_IS_ENABLED", "0", 1);
    }
    void TearDown() override {
        setenv("PATH", m_savedPath.c_str(), 1);
        unsetenv("FAKE_SYSTEMCTL_LOG");
        unsetenv("FAKE_SYSTEMCTL_USER");
        unsetenv("FAKE_SYSTEMCTL_IS_ENABLED");
    }
    std::string UnitPath() const {
        return m_home.Home() + "/.config/systemd/user/" + kBundleIdentifier + ".service";
    }
    std::string OwnPath() const {
        char path[260];
        LProgramGetOwnPath(path);
        return path;
    }

    // Constructed with the fixture, before SetUp runs, which already needs its path for the log.
    testsupport::ScopedUserHome m_home;
    std::string m_log;
    std::string m_savedPath;
    // Settings/DisableLaunchAtLogin as the start-up reads it.
    static std::string Disabled() {
        char value[260];
        LUserSettingsGetString("Settings", kDisableLaunchAtLoginKey, "", value);
        return value;
    }
};

TEST_F(LaunchAgentTest, InstallWritesAnEnabledUserUnit) {
    ASSERT_TRUE(LSystemdUserAvailable());
    // Set beforehand, so that the empty value expected below proves that installing clears it.
    LSettingsSetString(kSettingsCurrentUser, "Settings", kDisableLaunchAtLoginKey, "1");
    ASSERT_TRUE(LLaunchAgentInstall());
    std::string unit = ReadFile(UnitPath());
    // The line breaks on both sides make this match the whole line, with the path in quotes.
    EXPECT_NE(unit.find("\nExecStart=\"" + OwnPath() + "\"\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nWantedBy=default.target\n"), std::string::npos);
    EXPECT_NE(ReadFile(m_log).find("--user enable " + std::string(kBundleIdentifier) + ".service"),
              std::string::npos);
    EXPECT_EQ(Disabled(), "");

    struct stat st;
    ASSERT_EQ(stat(UnitPath().c_str(), &st), 0);
    // The unit is accessible to its owner alone, and so is the folder created for it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((m_home.Home() + "/.config/systemd/user").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_TRUE(LLaunchAgentCheck());
}

TEST_F(LaunchAgentTest, CheckRemovesAnAgentTheManagerDoesNotKnow) {
    ASSERT_TRUE(LLaunchAgentInstall());
    setenv("FAKE_SYSTEMCTL_IS_ENABLED", "1", 1);
    // The file exists but the manager does not list it as enabled: the check deletes the file and
    // records the launch as disabled.
    EXPECT_FALSE(LLaunchAgentCheck());
    EXPECT_NE(access(UnitPath().c_str(), F_OK), 0);
    EXPECT_EQ(Disabled(), "1");
    // Cleared, so that the second check can be seen not to set it again.
    LSettingsDeleteWithShadow("Settings", kDisableLaunchAtLoginKey);
    EXPECT_FALSE(LLaunchAgentCheck());  // no file: false without touching anything
    EXPECT_EQ(Disabled(), "");
}

TEST_F(LaunchAgentTest, AgentForAnotherProgramIsNotCurrent) {
    ASSERT_TRUE(LLaunchAgentInstall());
    std::string unit = ReadFile(UnitPath());
    size_t at = unit.find(OwnPath());
    unit.replace(at, OwnPath().size(), "/opt/old/orvanta");
    ASSERT_TRUE(testsupport::WriteFile(UnitPath(), unit));
    EXPECT_FALSE(LLaunchAgentIsCurrent(UnitPath().c_str()));
    EXPECT_FALSE(LLaunchAgentCheck());
    // Succeeds because the failed check left the file of the other program in place, unlike a unit
    // the manager does not know.
    EXPECT_TRUE(LLaunchAgentRemove());
    EXPECT_FALSE(LLaunchAgentRemove());  // nothing left to remove
}

TEST_F(LaunchAgentTest, WithoutAUserManagerAnAutostartEntryIsWritten) {
    setenv("FAKE_SYSTEMCTL_USER", "1", 1);
    ASSERT_FALSE(LSystemdUserAvailable());
    ASSERT_TRUE(LLaunchAgentInstall());
    std::string path = m_home.Home() + "/.config/autostart/" + kBundleIdentifier + ".desktop";
    std::string entry = ReadFile(path);
    EXPECT_NE(entry.find("\nExec=\"" + OwnPath() + "\"\n"), std::string::npos) << entry;
    EXPECT_TRUE(LLaunchAgentCheck());
    EXPECT_TRUE(LLaunchAgentRemove());
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    // Removing also records that launching at login is turned off, so the start-up can tell this
    // from a first run.
    EXPECT_EQ(Disabled(), "1");
}

}  // namespace
