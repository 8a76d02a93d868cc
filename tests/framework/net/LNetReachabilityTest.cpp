// The reachability questions against a local stand-in for the service.
#include "framework/net/LNetReachability.h"

#include <gtest/gtest.h>

#include "fakes/FakeHttpServer.h"
#include "fakes/TestMonitor.h"

using testfakes::FakeHttpServer;
using testfakes::HttpReply;
using testfakes::TestMonitor;

// Runs the port test and the external address query against a local HTTP server with scripted
// replies. The base URL is shared by both calls and has to be set before them; each test clears it
// again at its end. A second test points it at a port where nothing listens.
TEST(LNetReachability, PortTestReplies) {
    FakeHttpServer service;
    LNetSetReachabilityBaseUrl(service.BaseUrl().c_str());
    service.SetReply("/cgi-bin/pingme.exe?port=1096", HttpReply(200, "CONNECT 203.0.113.7\r\n"));
    service.SetReply("/cgi-bin/pingme.exe?port=1097", HttpReply(200, "NOCONNECT 203.0.113.8\r\n"));
    service.SetReply("/cgi-bin/pingme.exe?port=1098", HttpReply(200, "maintenance\r\n"));
    service.SetReply("/cgi-bin/pingme.exe", HttpReply(200, "IP 198.51.100.1\r\n"));
    struct Case {
        uint16_t port;
        int result;
        const char* address;
    } cases[] = {{1096, 0, "203.0.113.7"}, {1097, 2, "203.0.113.8"}, {1098, 2, ""}};
    TestMonitor monitor;
    for (const Case& c : cases) {
        // The old text must be replaced even when the reply holds no address, as for port 1098.
        char address[260] = "junk";
        EXPECT_EQ(LNetTestPortReachable(monitor, c.port, address), c.result) << c.port;
        EXPECT_STREQ(address, c.address);
    }
    char address[260];
    EXPECT_EQ(LNetGetExternalAddress(monitor, address), 0);
    EXPECT_STREQ(address, "198.51.100.1");
    TestMonitor stopped;
    stopped.RequestStop();
    EXPECT_EQ(LNetTestPortReachable(stopped, 1096, address), 1);
    LNetSetReachabilityBaseUrl(nullptr);
}

TEST(LNetReachability, UnreachableServiceCannotTell) {
    uint16_t port;
    {
        // The server lives just long enough to learn a port number, which is closed again after
        // this block.
        FakeHttpServer gone;
        port = gone.Port();
    }
    LNetSetReachabilityBaseUrl(("http://127.0.0.1:" + std::to_string(port)).c_str());
    TestMonitor monitor;
    char address[260];
    // Result 0 also covers an unreachable service; the empty address tells it apart from a
    // confirmed connection.
    EXPECT_EQ(LNetTestPortReachable(monitor, 1096, address), 0);
    EXPECT_STREQ(address, "");
    EXPECT_EQ(LNetGetExternalAddress(monitor, address), 2);
    LNetSetReachabilityBaseUrl(nullptr);
}
