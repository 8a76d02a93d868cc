// The web server's routing step at its start, against a fake router and a local stand-in
// for the reachability service: only with Internet access on, and a forwarding this
// program made goes when it no longer serves.
#include "framework/web/LAutoRouting.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fakes/FakeHttpServer.h"
#include "fakes/FakeUpnpGateway.h"
#include "fakes/TestMonitor.h"
#include "framework/net/LNetReachability.h"
#include "framework/net/Routing.h"
#include "framework/net/UpnpDevice.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebServer.h"
#include "support/TempDir.h"

namespace {

bool NoPublic(unsigned char a[4]) {
    memset(a, 0, 4);
    return false;
}
bool Lan(unsigned char a[4]) {
    const unsigned char lan[4] = {192, 168, 1, 20};
    memcpy(a, lan, 4);
    return true;
}

class AutoRouting : public ::testing::Test {
protected:
    void SetUp() override {
        RoutingSetAddressSource({NoPublic, Lan});
        LNetSetReachabilityBaseUrl(reach.BaseUrl().c_str());
        UpnpSetDiscoveryTarget("127.0.0.1", gateway.SsdpPort(), 200);
        reach.SetReply("/cgi-bin/pingme.exe?port=18080", testfakes::HttpReply(200, "CONNECT 203.0.113.7\r\n"));
        reach.SetReply("/cgi-bin/pingme.exe?port=18081", testfakes::HttpReply(200, "CONNECT 203.0.113.7\r\n"));
        LWebSettingsSetText("WebServer", "Enabled", "1");
        LWebSettingsSetText("WebServer", "Port", "8080");
        LWebSettingsSetText("WebServer", "PublicPort", "18080");
    }
    void TearDown() override {
        WebServerStopAutoRouting();
        RoutingSetAddressSource({nullptr, nullptr});
        LNetSetReachabilityBaseUrl(nullptr);
        UpnpSetDiscoveryTarget(nullptr, 0, 0);
    }
    testsupport::ScopedUserHome home;
    testfakes::FakeHttpServer reach;
    testfakes::FakeUpnpGateway gateway;
    testfakes::TestMonitor monitor;
};

TEST_F(AutoRouting, LocalAccessAloneAsksTheRouterNothing) {
    WebServerStartAutoRouting();
    WebServerStopAutoRouting();
    EXPECT_EQ(gateway.Searches(), 0);
    EXPECT_TRUE(gateway.Mappings().empty());
}

TEST_F(AutoRouting, TheFirstStartSetsUpRoutingAndLaterStartsKeepItCurrent) {
    LWebSettingsSetText("WebServer", "PublicEnabled", "1");
    WebServerRunAutoRouting(monitor);
    EXPECT_TRUE(LWebSettingsIsOn("WebServer", "AutoRouting"));
    EXPECT_EQ(LWebSettingsGetInt("WebServer", "PublicPort", 0), 18080);
    EXPECT_EQ(gateway.Mappings().count(18080), 1u);
    // A new public port: the old forwarding goes, the recheck makes the new one.
    LWebSettingsSetText("WebServer", "PublicPort", "18081");
    WebServerRunAutoRouting(monitor);
    EXPECT_EQ(gateway.Mappings().count(18080), 0u);
    EXPECT_EQ(gateway.Mappings().count(18081), 1u);
    // Internet access off: the forwarding goes at the next start.
    LWebSettingsSetText("WebServer", "PublicEnabled", "0");
    WebServerStartAutoRouting();
    EXPECT_TRUE(gateway.Mappings().empty());
}

}  // namespace
