// Port mapping on a fake router on loopback: the search, which replies count, the
// service checks, the SOAP bytes, faults, stop, keep-alive routers and removal. The
// search goes to the fake's unicast port; nothing is sent to the multicast group.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "fakes/FakeUpnpGateway.h"
#include "fakes/TestMonitor.h"
#include "framework/net/UpnpDevice.h"

namespace {

using testfakes::FakeUpnpGateway;
using testfakes::FakeUpnpService;

// The wait per search handed to the fake's runs, kept short because silence costs ten of them: 10
// x 40 ms is about 0.4 s.
constexpr unsigned kTestWaitMs = 40;

// Holds what one mapping call takes and fills in. googletest builds a new fixture for each test,
// so external and refused start from their initial values every time.
class Upnp : public ::testing::Test {
protected:
    void SetUp() override {
        udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // sin_port stays 0, so the kernel picks a free port and runs side by side do not collide.
        struct sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(udp, reinterpret_cast<struct sockaddr*>(&a), sizeof a), 0);
    }
    void TearDown() override {
        close(udp);
        // The target is set through a free function and not on the fixture, so it would outlast
        // the test; null and zeros put it back.
        UpnpSetDiscoveryTarget(nullptr, 0, 0);
    }
    // Aims the search at the fake's port, then runs the whole call. The tests expect 0 for a
    // mapping, 1 for a stop and 2 when nothing could be mapped. The target stays set afterwards,
    // which the removal test relies on.
    int Map(FakeUpnpGateway& gateway, const char* target = "127.0.0.1", unsigned waitMs = kTestWaitMs) {
        UpnpSetDiscoveryTarget(target, gateway.SsdpPort(), waitMs);
        return UpnpDiscoverAndMapPort(monitor, &udp, "192.168.1.20", 8080, external, 18080, &refused, false);
    }
    // The control path each AddPortMapping went to.
    static std::vector<std::string> AddTargets(FakeUpnpGateway& gateway) {
        std::vector<std::string> out;
        // The path sits between the first two spaces of the request line. In "POST /ctl/IP
        // HTTP/1.1" it starts at 5 and the next space is at 12, so 12 - 5 = 7 characters give
        // "/ctl/IP".
        for (auto& r : gateway.SoapRequests())
            if (r.find("#AddPortMapping") != std::string::npos) out.push_back(r.substr(5, r.find(' ', 5) - 5));
        return out;
    }

    int udp = -1;
    char external[260] = {};
    // Starts true so that a successful mapping has to clear it, which the first test checks.
    bool refused = true;
    testfakes::TestMonitor monitor;
};

TEST_F(Upnp, MapsThePortWithExactRequestWhateverTheLocationCase) {
    for (const char* header : {"LOCATION", "Location", "location"}) {
        SCOPED_TRACE(header);
        FakeUpnpGateway gateway;
        gateway.SetLocationHeader(header);
        gateway.AnswerFromSearch(4);
        ASSERT_EQ(Map(gateway), 0);
        EXPECT_STREQ(external, "203.0.113.7");
        EXPECT_FALSE(refused);
        // Replies to the first three do not count; a reply slower than the short wait
        // here (a loaded machine) lets a further search go out before it is heard.
        EXPECT_GE(gateway.Searches(), 4);
        for (size_t size : gateway.SearchSizes()) EXPECT_EQ(size, 137u);
        EXPECT_EQ(gateway.Mappings(), (std::map<int, std::string>{{18080, "192.168.1.20:8080 TCP"}}));
    }
    // A new gateway, so its request log holds this one call and the AddPortMapping request is the
    // last of four, at index 3.
    FakeUpnpGateway gateway;
    ASSERT_EQ(Map(gateway), 0);
    auto requests = gateway.SoapRequests();
    ASSERT_EQ(requests.size(), 4u);
    // Compared byte for byte, so element order and spacing matter. CONTENT-LENGTH is body.size(),
    // which counts bytes: the eight Japanese characters of the description add 24 in UTF-8, not 8.
    std::string body =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>"
        "<u:AddPortMapping xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">"
        "<NewRemoteHost></NewRemoteHost><NewExternalPort>18080</NewExternalPort><NewProtocol>TCP</NewProtocol>"
        "<NewInternalPort>8080</NewInternalPort><NewInternalClient>192.168.1.20</NewInternalClient>"
        "<NewEnabled>1</NewEnabled><NewPortMappingDescription>Orvanta 請求書作成ソフト TCP Redirection"
        "</NewPortMappingDescription><NewLeaseDuration>0</NewLeaseDuration></u:AddPortMapping></s:Body></s:Envelope>";
    std::string host = "127.0.0.1:" + std::to_string(gateway.HttpPort());
    EXPECT_EQ(requests[3], "POST /ctl/IP HTTP/1.1\r\nHost: " + host + "\r\nCONTENT-LENGTH: " +
                               std::to_string(body.size()) +
                               "\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\nSOAPACTION: "
                               "\"urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping\"\r\n\r\n" +
                               body);
}

// Each case changes the WANIPConnection service and leaves WANPPPConnection usable with an address
// of its own, so both the control paths and the reported address show which service was taken.
TEST_F(Upnp, ServiceChecksDecideWhichServiceMaps) {
    FakeUpnpService unconfigured, natZero, natFalse, natLower, reset, noAddress, natTrue;
    unconfigured.connectionType = "Unconfigured";
    natZero.natEnabled = "0";
    natFalse.natEnabled = "False";
    natLower.natEnabled = "false";
    natTrue.natEnabled = "True";
    // A failed type query does not rule a service out: its case still expects the mapping on
    // /ctl/IP, unlike an explicit "Unconfigured" or a NAT value of 0 or false.
    reset.typeInfoReset = true;
    noAddress.externalAddress = "0.0.0.0";
    struct Case {
        const char* name;
        FakeUpnpService ip;
        // Control paths in the order they were asked to map; the last one is the service whose
        // external address must be reported.
        std::vector<std::string> mappedOn;
    } cases[] = {
        {"unconfigured", unconfigured, {"/ctl/PPP"}}, {"NAT 0", natZero, {"/ctl/PPP"}},
        {"NAT False", natFalse, {"/ctl/PPP"}},        {"NAT false", natLower, {"/ctl/PPP"}},
        {"NAT True", natTrue, {"/ctl/IP"}},           {"type query reset", reset, {"/ctl/IP"}},
        // The first service maps before its address proves useless; the second takes over.
        {"address 0.0.0.0", noAddress, {"/ctl/IP", "/ctl/PPP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUpnpGateway gateway;
        gateway.SetService("WANIPConnection:1", c.ip);
        FakeUpnpService ppp;
        ppp.externalAddress = "198.51.100.2";
        gateway.SetService("WANPPPConnection:1", ppp);
        ASSERT_EQ(Map(gateway), 0);
        EXPECT_EQ(AddTargets(gateway), c.mappedOn);
        EXPECT_STREQ(external, c.mappedOn.back() == "/ctl/IP" ? "203.0.113.7" : "198.51.100.2");
    }
}

TEST_F(Upnp, FaultSetsRefusedAndFails) {
    FakeUpnpGateway gateway;
    FakeUpnpService fault;
    fault.addFault = true;
    // Both services get the fault, because a working second one could take the mapping over and
    // hide it.
    gateway.SetService("WANIPConnection:1", fault);
    gateway.SetService("WANPPPConnection:1", fault);
    EXPECT_EQ(Map(gateway), 2);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(gateway.Mappings().empty());
}

TEST_F(Upnp, RepliesThatDoNotNameTheirSenderAndSilenceFail) {
    {
        SCOPED_TRACE("reply from 127.0.0.2 naming 127.0.0.1");
        // The reply is turned down before any SOAP request goes out, so a host cannot steer the
        // mapping to another address than its own.
        FakeUpnpGateway gateway("127.0.0.2", "127.0.0.1");
        EXPECT_EQ(Map(gateway, "127.0.0.2"), 2);
        EXPECT_TRUE(gateway.SoapRequests().empty());
    }
    {
        SCOPED_TRACE("nobody answers");
        FakeUpnpGateway gateway;
        // 1000 lies far beyond the ten searches a call makes, so none is answered.
        gateway.AnswerFromSearch(1000);
        EXPECT_EQ(Map(gateway), 2);
        // The fake counts each search on its own thread, maybe after the search gave up.
        for (int i = 0; i < 3000 && gateway.Searches() < 10; i++) usleep(10000);
        EXPECT_EQ(gateway.Searches(), 10);
    }
}

TEST_F(Upnp, StopEndsTheSearch) {
    FakeUpnpGateway gateway;
    gateway.AnswerFromSearch(1000);
    monitor.StopAfterMs(100);
    // Uses the library's own reply wait. With the 40 ms one, searches at 0, 40 and 80 ms would fit
    // in before the stop at 100 ms and break the limit of two.
    EXPECT_EQ(Map(gateway, "127.0.0.1", kUpnpReplyWaitMs), 1);
    EXPECT_LE(gateway.Searches(), 2);
}

TEST_F(Upnp, KeepAliveRouterDoesNotHoldEachCall) {
    FakeUpnpGateway gateway;
    gateway.SetKeepAlive(true);
    // The limit spans all the requests of the mapping together, so even one that waited out its
    // time-out for the router to close the connection would fail the test.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Map(gateway), 0);
    // Each call would otherwise last the whole SOAP time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kUpnpSoapTimeoutMs));
    EXPECT_EQ(gateway.Mappings().size(), 1u);
}

TEST_F(Upnp, DeleteRemovesTheMappingAndAMissingOneCountsAsDone) {
    FakeUpnpGateway gateway;
    ASSERT_EQ(Map(gateway), 0);
    ASSERT_EQ(gateway.Mappings().size(), 1u);
    // Called without Map, so it finds the fake through the target that Map left set.
    EXPECT_EQ(UpnpDiscoverAndDeletePortMapping(monitor, &udp, 18080, false), 0);
    EXPECT_TRUE(gateway.Mappings().empty());
    EXPECT_EQ(UpnpDiscoverAndDeletePortMapping(monitor, &udp, 18080, false), 0);
}

// The result is the index just past the marker: 14 characters up to the line end plus 9 for
// "location:" make 23. Without a match it is the length of the text, so a caller cannot tell a
// missing marker from one that ends the text.
TEST(TextIndexAfterNoCase, FindsMarkerInAnyCase) {
    EXPECT_EQ(TextIndexAfterNoCase("HTTP/1.1 200\r\nlocation: x", "LOCATION:"), 23u);
    EXPECT_EQ(TextIndexAfterNoCase("abc", "LOCATION:"), 3u);
    EXPECT_EQ(TextIndexAfterNoCase("", "x"), 0u);
}

}  // namespace
