#pragma once
// A temporary home for the web access tests: the fake systemctl first on PATH (its
// calls logged in the home), short agent waits, the agent program taken from a given
// file, and every agent this test started gone at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "framework/core/LMainLoop.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/web/LWebServerControl.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace settingstest {

inline std::string Setting(const char* section, const char* key) {
    char text[260] = {};
    LUserSettingsGetString(section, key, "", text);
    return text;
}

inline void Set(const char* section, const char* key, const char* value) {
    LSettingsSetString(kSettingsCurrentUser, section, key, value);
}

inline bool Until(bool (*done)(), int ms = 30000) {
    for (int waited = 0; waited < ms; waited += 20) {
        while (LMainLoopIterate(false)) {
        }
        if (done()) return true;
        usleep(20000);
    }
    return done();
}

inline mode_t Mode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class AgentHome : public ::testing::Test {
protected:
    void SetUp() override {
        LSharedFolderPathCachedReset();
        const char* path = getenv("PATH");
        m_savedPath = path ? path : "";
        setenv("PATH", (testsupport::SourceDir() + "/tests/fakes:" + m_savedPath).c_str(), 1);
        m_log = m_home.Home() + "/systemctl.log";
        setenv("FAKE_SYSTEMCTL_LOG", m_log.c_str(), 1);
        AgentSetBackend(AgentBackend::Spawner);
        AgentSetProgramSource(testsupport::BuiltPath("orvanta"));
        AgentTimeouts timeouts;
        timeouts.startMs = 20000;
        timeouts.stopMs = 15000;
        timeouts.pollMs = 20;
        AgentSetTimeouts(timeouts);
        EngineProxySetReplyTimeouts(1500, 1500);
        // The engine's web server starts at once, not after the usual pause.
        Set("Service", "Delay", "0");
    }
    void TearDown() override {
        if (AgentIsRunning()) AgentRemove();
        EngineProxySetGlobal(nullptr);
        AgentSetBackend(AgentBackend::Automatic);
        AgentSetProgramSource(nullptr);
        AgentSetTimeouts(AgentTimeouts());
        EngineProxySetReplyTimeouts(20000, 10000);
        setenv("PATH", m_savedPath.c_str(), 1);
        unsetenv("FAKE_SYSTEMCTL_LOG");
        unsetenv("FAKE_ENGINE_MODE");
        LSharedFolderPathCachedReset();
    }
    std::string SharedFile(const char* name) const {
        LStringShortTemplate<char> shared;
        LStandardFolderPath(LStandardFolder::Shared, shared);
        return std::string(shared.GetText()) + "/" + name;
    }

    testsupport::ScopedUserHome m_home;
    std::string m_log;
    std::string m_savedPath;
};

}  // namespace settingstest
