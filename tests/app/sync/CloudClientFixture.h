#pragma once
// A throw-away home for the preferences, the test CA trusted, and the provider table
// pointed at a fake cloud provider on loopback, for the cloud storage client's tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "fakes/FakeCloudServer.h"
#include "fakes/TestMonitor.h"
#include "fakes/TestPki.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"
#include "framework/platform/LTlsSession.h"
#include "support/TempDir.h"

namespace synctest {

class CloudClientTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1800000000;
    static int64_t Now() { return kNow; }

    static void SetUpTestSuite() { s_pki = new testfakes::TestPki(); }
    static void TearDownTestSuite() {
        delete s_pki;
        s_pki = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_pki->Ok());
        LTlsSetCaBundlePath(s_pki->CaBundle().c_str());
        home = std::make_unique<testsupport::ScopedUserHome>();
        server = std::make_unique<testfakes::FakeCloudServer>(*s_pki);
        server->SetNow(kNow);
        for (int role = 0; role < 4; role++) urls[role] = server->Url(static_cast<testfakes::CloudRole>(role));
        providers.cloudAppKey = "appkey";
        providers.cloudWebUrl = urls[0].c_str();
        providers.cloudApiUrl = urls[1].c_str();
        providers.cloudContentUrl = urls[2].c_str();
        providers.cloudNotifyUrl = urls[3].c_str();
        LOAuthSetProviders(&providers);
        OAuthSetClock(&Now);
    }
    void TearDown() override {
        OAuthSetClock(nullptr);
        LOAuthSetProviders(nullptr);
        server.reset();
        LTlsSetCaBundlePath(nullptr);
        home.reset();
    }

    // The body of the last request to an API path ("" when there was none).
    std::string LastBody(const char* path) {
        std::string body;
        for (const auto& r : server->Requests())
            if (r.path == path) body = r.body;
        return body;
    }

    static inline testfakes::TestPki* s_pki = nullptr;
    std::unique_ptr<testsupport::ScopedUserHome> home;
    std::unique_ptr<testfakes::FakeCloudServer> server;
    std::string urls[4];
    LOAuthProviders providers;
    testfakes::TestMonitor monitor;
};

}  // namespace synctest
