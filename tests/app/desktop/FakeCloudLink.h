#pragma once
// A fake cloud provider on loopback for the window tests that sync: the test CA
// trusted, the provider table and the token clock pointed at it, and the engine's waits
// shortened. Everything is put back when it goes.
#include <cstdint>
#include <memory>
#include <string>

#include "app/sync/LSyncEngine.h"
#include "fakes/FakeCloudServer.h"
#include "fakes/TestPki.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"
#include "framework/platform/LTlsSession.h"

namespace windowtest {

struct FakeCloudLink {
    FakeCloudLink(testfakes::TestPki& pki, int64_t (*now)()) {
        LTlsSetCaBundlePath(pki.CaBundle().c_str());
        server = std::make_unique<testfakes::FakeCloudServer>(pki);
        server->SetNow(now());
        server->SetLongPollMs(50);
        for (int role = 0; role < 4; role++) urls[role] = server->Url(static_cast<testfakes::CloudRole>(role));
        providers.cloudAppKey = "appkey";
        providers.cloudWebUrl = urls[0].c_str();
        providers.cloudApiUrl = urls[1].c_str();
        providers.cloudContentUrl = urls[2].c_str();
        providers.cloudNotifyUrl = urls[3].c_str();
        LOAuthSetProviders(&providers);
        OAuthSetClock(now);
        LSyncEngineTimes times;
        times.cycleWaitMs = 100;
        times.lockBackoffFirstMs = 20;
        times.lockBackoffMaxMs = 100;
        times.connectionLimitMs = 500;
        SyncEngineSetTimes(times);
    }
    // The engine must be stopped first: it talks to the server.
    ~FakeCloudLink() {
        SyncEngineSetTimes(LSyncEngineTimes());
        OAuthSetClock(nullptr);
        LOAuthSetProviders(nullptr);
        server.reset();
        LTlsSetCaBundlePath(nullptr);
    }
    FakeCloudLink(const FakeCloudLink&) = delete;
    FakeCloudLink& operator=(const FakeCloudLink&) = delete;

    std::unique_ptr<testfakes::FakeCloudServer> server;
    std::string urls[4];
    LOAuthProviders providers;
};

}  // namespace windowtest
