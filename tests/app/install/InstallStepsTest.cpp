// The installation pre-start's decisions: when this launch runs the installation steps,
// and the referral data asked of the maker's service over TLS.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/install/InstallSteps.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TestPki.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LTlsSession.h"
#include "support/TempDir.h"

using testfakes::FakeHttpServer;
using testfakes::HttpReply;

namespace {

std::string Get(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value;
}

struct InstallSteps : testing::Test {
    testsupport::ScopedUserHome home;
    std::string program;
    void SetUp() override {
        // The "program" is a file made now: it was created just now.
        program = home.Home() + "/orvanta";
        ASSERT_TRUE(testsupport::WriteFile(program, "#!/bin/true\n"));
        InstallStepsHooks hooks;
        hooks.executablePath = program.c_str();
        hooks.downloadsFolder = nullptr;
        InstallStepsSetHooks(hooks);
    }
    void TearDown() override { InstallStepsSetHooks(InstallStepsHooks()); }
};

}  // namespace

TEST_F(InstallSteps, AnInstallRunsForANewVersionANewerProgramOrMissingShippedWebFiles) {
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    std::string web = std::string(shared.GetText()) + "/Web";
    // The program's resources, with or without web files to install.
    std::string resources = home.Home() + "/resources";
    std::filesystem::create_directories(resources + "/install");
    LBundleSetResourcesPathOverride(resources.c_str());
    time_t created = ExecutableCreationTime();
    ASSERT_GT(created, 0);
    const struct {
        const char* installDate;  // null: missing
        const char* version;
        bool shipsWeb;
        bool webFolder;
        bool needed;
    } cases[] = {
        {nullptr, "12.17", true, true, true},
        {"later", "12.16", true, true, true},
        {"earlier", "12.17", true, true, true},
        {"later", "12.17", true, false, true},
        {"later", "12.17", true, true, false},
        // Nothing shipped to put there: a missing Web folder asks for no install at
        // every start.
        {"later", "12.17", false, false, false},
        {nullptr, "12.17", false, false, true},
    };
    for (const auto& c : cases) {
        if (c.installDate) {
            long long date = std::string(c.installDate) == "later" ? created + 1000 : created - 1000;
            LSettingsSetString(kSettingsCurrentUser, "Settings", "InstallDate", std::to_string(date).c_str());
        } else {
            LSettingsDelete(kSettingsCurrentUser, "Settings", "InstallDate");
        }
        LSettingsSetString(kSettingsCurrentUser, "Settings", "CurrentVersion", c.version);
        std::filesystem::remove_all(web);
        if (c.webFolder) std::filesystem::create_directories(web);
        std::filesystem::remove_all(resources + "/install/Web");
        if (c.shipsWeb) std::filesystem::create_directories(resources + "/install/Web");
        EXPECT_EQ(IsInstallOrUpdateNeeded(), c.needed)
            << (c.installDate ? c.installDate : "none") << " " << c.version << " ships " << c.shipsWeb;
    }
    LBundleSetResourcesPathOverride(nullptr);
}

TEST_F(InstallSteps, TheReferralAnswerIsDecodedAndStored) {
    testfakes::TestPki& pki = testfakes::SharedTestPki();
    ASSERT_TRUE(pki.Ok());
    testfakes::PeerOptions tls;
    tls.tls = true;
    FakeHttpServer server(tls, &pki);
    LTlsSetCaBundlePath(pki.CaBundle().c_str());
    std::string downloads = home.Home() + "/Downloads";
    std::filesystem::create_directories(downloads);
    std::string host = "localhost:" + std::to_string(server.Port());
    InstallStepsHooks hooks;
    hooks.executablePath = "/bin/true";  // older than any fresh download
    hooks.referralHost = host.c_str();
    hooks.downloadsFolder = downloads.c_str();
    // One fixed clock: the download's age is part of the address the reply is set for,
    // and a second passing between the two fetches must not change it.
    hooks.now = [] { return time_t(4000000000); };
    InstallStepsSetHooks(hooks);
    ASSERT_TRUE(testsupport::WriteFile(downloads + "/orvantamacu.zip", "zip"));
    std::string target;
    // The target carries the install identifier: answer whatever was asked.
    LPlainTaskMonitor monitor;
    EXPECT_EQ(FetchReferralData(monitor), 2);  // nothing set up for it yet: 404
    ASSERT_EQ(server.Requests().size(), 1u);
    target = server.Requests()[0].target;
    EXPECT_EQ(target.rfind("/cgi-bin/getrefdata.exe?software=Orvanta&lang=JP&platform=Mac&download=orvantamacu.zip&iid=", 0),
              0u)
        << target;
    EXPECT_NE(target.find("&age="), std::string::npos);
    EXPECT_EQ(Get("Software", "RefData"), "");
    server.SetReply(target, HttpReply(200, "refdata=a%20b&country=JP"));
    EXPECT_EQ(FetchReferralData(monitor), 0);
    EXPECT_EQ(Get("Software", "RefData"), "a b");
    EXPECT_EQ(Get("Software", "InstCountry"), "JP");
    LTlsSetCaBundlePath(nullptr);
}
