// The routing wizard and the recheck against a fake router and a local stand-in for
// the reachability service, with the machine's interface addresses stood in for.
#include "framework/net/Routing.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "fakes/FakeHttpServer.h"
#include "fakes/FakeUpnpGateway.h"
#include "fakes/TestMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/net/LNetReachability.h"
#include "framework/net/UpnpDevice.h"
#include "support/TempDir.h"

using testfakes::FakeHttpServer;
using testfakes::FakeUpnpGateway;
using testfakes::HttpReply;

namespace {

unsigned char g_public[4];
unsigned char g_private[4];
bool PublicAddress(unsigned char a[4]) {
    memcpy(a, g_public, 4);
    return g_public[0] != 0;
}
bool PrivateAddress(unsigned char a[4]) {
    memcpy(a, g_private, 4);
    return g_private[0] != 0;
}

// Reads with an empty default, so a setting that was never written and one that was stored empty
// look the same to the checks.
std::string Routing(const char* key) {
    LStringLongTemplate<char> value;
    LSettingsGetLongString(kSettingsCurrentUser, "Routing", key, "", value);
    return value.GetText();
}
void SetRouting(const char* key, const char* value) { LSettingsSetString(kSettingsCurrentUser, "Routing", key, value); }

// The fake servers are members, so they exist and have their ports before SetUp points the routing
// code at them, and they are destroyed only after TearDown has taken those hooks away again.
class RoutingWizard : public ::testing::Test {
protected:
    void SetUp() override {
        memset(g_public, 0, 4);
        const unsigned char lan[4] = {192, 168, 1, 20};
        memcpy(g_private, lan, 4);
        RoutingSetAddressSource({PublicAddress, PrivateAddress});
        LNetSetReachabilityBaseUrl(service.BaseUrl().c_str());
        UpnpSetDiscoveryTarget("127.0.0.1", gateway.SsdpPort(), 200);
    }
    void TearDown() override {
        RoutingSetAddressSource({nullptr, nullptr});
        LNetSetReachabilityBaseUrl(nullptr);
        UpnpSetDiscoveryTarget(nullptr, 0, 0);
    }
    // The fake service matches the whole target, query included, so each port has its own reply. A
    // port that was given none here is not covered by the reply for another.
    void Reply(int port, const char* line) {
        service.SetReply("/cgi-bin/pingme.exe?port=" + std::to_string(port), HttpReply(200, line));
    }
    // Compares whole targets, so a question about port 18080 does not count as one about 8080.
    bool Asked(int port) {
        for (auto& r : service.Requests())
            if (r.target == "/cgi-bin/pingme.exe?port=" + std::to_string(port)) return true;
        return false;
    }
    testsupport::ScopedUserHome home;
    FakeHttpServer service;
    FakeUpnpGateway gateway;
    testfakes::TestMonitor monitor;
    // Passed by pointer because the wizard may change it, as it does for a computer with its own
    // public address.
    int publicPort = 18080;
};

TEST_F(RoutingWizard, AReachableConfiguredAddressIsTestedAndKept) {
    SetRouting("StaticIPAddress", "198.51.100.5");
    // An old problem is planted so that the empty values checked below prove that success clears
    // it.
    SetRouting("Error", "old");
    SetRouting("ErrorKB", "10046");
    Reply(18080, "CONNECT 203.0.113.9\r\n");
    EXPECT_EQ(RoutingTestWizard(monitor, 8080, &publicPort), 0);
    EXPECT_EQ(Routing("Tested"), "1");
    EXPECT_EQ(Routing("Error"), "");
    EXPECT_EQ(Routing("ErrorKB"), "");
    EXPECT_EQ(Routing("StaticIPAddress"), "203.0.113.9");
    EXPECT_EQ(Routing("LocalAddressMode"), "0");
    EXPECT_TRUE(gateway.Mappings().empty());
}

TEST_F(RoutingWizard, AComputerWithAPublicAddressServesOnItsOwnPort) {
    // A private stored address counts as none: no test of the configured address.
    SetRouting("StaticIPAddress", "192.168.1.20");
    const unsigned char outside[4] = {198, 51, 100, 20};
    memcpy(g_public, outside, 4);
    // Only 8080 gets a reply. With a public address there is no router to translate ports, so the
    // wizard tests the local port itself and moves publicPort from 18080 to 8080.
    Reply(8080, "CONNECT 198.51.100.20\r\n");
    EXPECT_EQ(RoutingTestWizard(monitor, 8080, &publicPort), 0);
    EXPECT_EQ(publicPort, 8080);
    EXPECT_FALSE(Asked(18080));
    EXPECT_EQ(Routing("UpdateuPNP"), "0");
    EXPECT_EQ(Routing("StaticIPAddress"), "198.51.100.20");
    EXPECT_EQ(Routing("Tested"), "1");
    EXPECT_TRUE(gateway.Mappings().empty());
}

TEST_F(RoutingWizard, BehindARouterTheProblemNamesWhatToForward) {
    struct Case {
        bool fault;
        bool noRouter;
        bool reachable;
        int result;
        std::string error;
        const char* article;
        const char* upnp;
    } cases[] = {
        {false, false, true, 0, "", "", "1"},
        {false, false, false, 2,
         "接続テストに失敗しました。ルーターのファイアウォールがTCP/IPポート18080をブロックしていないこと、また、"
         "コンピュータのファイアウォールがポート8080をブロックしていないことを確認してください。",
         "10221", "1"},
        {true, false, false, 2,
         "uPNPルーターが無効です。ルーターにログインし、パブリックポート18080から192.168.1.20ポート8080へTCP/IPポート"
         "転送を追加するか、uPNPを有効にしてからもう一度お試しください。",
         "10046", ""},
        {false, true, false, 2,
         "ルーターの構成が必要です。ルーターにログインし、パブリックポート18080から192.168.1.20ポート8080へTCP/IPポート"
         "転送を追加してください。",
         "10046", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Results live in settings that last from row to row, so these three are emptied before
        // each run.
        SetRouting("UpdateuPNP", "");
        SetRouting("Error", "");
        SetRouting("StaticIPAddress", "");
        FakeHttpServer reach;
        LNetSetReachabilityBaseUrl(reach.BaseUrl().c_str());
        FakeUpnpGateway router;
        testfakes::FakeUpnpService script;
        script.addFault = c.fault;
        // Both connection services get the same script, so the fault strikes whichever one the
        // wizard picks.
        router.SetService("WANIPConnection:1", script);
        router.SetService("WANPPPConnection:1", script);
        if (c.noRouter) {
            // Nothing answers the search.
            router.AnswerFromSearch(1000);
            UpnpSetDiscoveryTarget("127.0.0.1", router.SsdpPort(), 200);
        } else {
            UpnpSetDiscoveryTarget("127.0.0.1", router.SsdpPort(), 200);
        }
        // The port test and the plain address question are separate targets and report different
        // addresses, .7 and .8.
        reach.SetReply("/cgi-bin/pingme.exe?port=18080",
                       HttpReply(200, c.reachable ? "CONNECT 203.0.113.7\r\n" : "NOCONNECT 203.0.113.7\r\n"));
        reach.SetReply("/cgi-bin/pingme.exe", HttpReply(200, "IP 203.0.113.8\r\n"));
        publicPort = 18080;
        EXPECT_EQ(RoutingTestWizard(monitor, 8080, &publicPort), c.result);
        EXPECT_EQ(Routing("Error"), c.error);
        EXPECT_EQ(Routing("ErrorKB"), c.article);
        // The condition groups as (fault or noRouter), so the row's own upnp value counts only
        // where a mapping could be made.
        EXPECT_EQ(Routing("UpdateuPNP"), c.fault || c.noRouter ? "0" : c.upnp);
        EXPECT_EQ(Routing("Tested"), "1");
        // The mapping stays in place even in the row where the connection test then fails.
        if (!c.fault && !c.noRouter) EXPECT_EQ(router.Mappings().count(18080), 1u);
    }
}

TEST_F(RoutingWizard, AServiceThatCannotBeAskedTestsNothing) {
    uint16_t gone;
    {
        // The server lives only for this block. Its port number is kept, and once the server is
        // gone nothing listens there.
        FakeHttpServer dead;
        gone = dead.Port();
    }
    LNetSetReachabilityBaseUrl(("http://127.0.0.1:" + std::to_string(gone)).c_str());
    SetRouting("StaticIPAddress", "198.51.100.5");
    EXPECT_EQ(RoutingTestWizard(monitor, 8080, &publicPort), 2);
    EXPECT_EQ(Routing("StaticIPAddress"), "198.51.100.5");
    // No answer says nothing about the address, so the stored one stays, "Tested" stays empty and
    // no article is named, unlike a test that ran and failed.
    EXPECT_EQ(Routing("Tested"), "");
    EXPECT_EQ(Routing("Error"), kRoutingServiceUnanswered);
    EXPECT_EQ(Routing("ErrorKB"), "0");
}

TEST_F(RoutingWizard, TheRecheckRenewsTheMappingAndNoticesANewAddress) {
    // Modes other than automatic change only "Tested".
    for (const char* mode : {"1", "2", "3"}) {
        SetRouting("PublicAddressMode", mode);
        SetRouting("UpdateuPNP", "1");
        SetRouting("StaticIPAddress", "198.51.100.5");
        SetRouting("Tested", "");
        EXPECT_EQ(RoutingRecheck(monitor, 8080, &publicPort), 0);
        EXPECT_EQ(Routing("Tested"), "1");
        EXPECT_EQ(Routing("StaticIPAddress"), "198.51.100.5");
        EXPECT_EQ(Routing("Error"), "");
        EXPECT_TRUE(gateway.Mappings().empty());
    }
    SetRouting("PublicAddressMode", "0");
    // Starts from what the last loop pass left: UpdateuPNP at 1 and the old address 198.51.100.5.
    // The new address is stored and noted as problem 10220, yet the result is still 0.
    EXPECT_EQ(RoutingRecheck(monitor, 8080, &publicPort), 0);
    EXPECT_EQ(gateway.Mappings().count(18080), 1u);
    EXPECT_EQ(Routing("StaticIPAddress"), "203.0.113.7");
    EXPECT_EQ(Routing("ErrorKB"), "10220");
    // Unchanged at the next start: the problem goes.
    EXPECT_EQ(RoutingRecheck(monitor, 8080, &publicPort), 0);
    EXPECT_EQ(Routing("Error"), "");
    // The mapping this program made goes when Internet access goes off.
    EXPECT_EQ(RoutingRemoveMapping(monitor, 18080), 0);
    EXPECT_TRUE(gateway.Mappings().empty());
    EXPECT_EQ(Routing("UpdateuPNP"), "0");
}

// These are globals because the blocked lookup is still waiting after the call that started it has
// returned, so it must not depend on a test's local variables.
std::mutex g_lookupLock;
std::condition_variable g_lookupReleased;
bool g_release = false;
void SilentNameServer(char* name260) {
    std::unique_lock<std::mutex> guard(g_lookupLock);
    // The condition is checked under the lock, so a release that comes before the wait, or a false
    // wakeup, does no harm.
    g_lookupReleased.wait(guard, [] { return g_release; });
    snprintf(name260, 260, "late.example");
}
void QuickNameServer(char* name260) { snprintf(name260, 260, "pc.example"); }

TEST(Routing, TheFullNameNeverHoldsTheAddressListForLong) {
    // The bound is long here so that the quick answer surely wins, and only 50 below so that the
    // silent server costs little time.
    RoutingSetNameLookup(QuickNameServer, 60000);
    char text[260];
    RoutingGetPublicAddressText(3, text);
    EXPECT_STREQ(text, "pc.example");
    // A name server that does not answer: the host name stands in once the bound is past.
    RoutingSetNameLookup(SilentNameServer, 50);
    RoutingGetPublicAddressText(3, text);
    char host[260];
    // The host name differs from machine to machine, so it is fetched as entry 2 and compared
    // instead of being written out.
    RoutingGetPublicAddressText(2, host);
    EXPECT_STREQ(text, host);
    {
        std::lock_guard<std::mutex> guard(g_lookupLock);
        // Without this release the abandoned lookup would wait for good.
        g_release = true;
    }
    g_lookupReleased.notify_all();
    RoutingSetNameLookup(nullptr, 0);
}

TEST(Routing, AddressTextsAndTheProblemShownOnce) {
    testsupport::ScopedUserHome home;
    char seven[260], zero[260];
    RoutingFormatAddress(7, seven);
    RoutingFormatAddress(0, zero);
    // A mode outside the known ones, such as 7, reads the same as 0, the automatic one.
    EXPECT_STREQ(seven, zero);
    // A search limited to position 0 is a test for the beginning of the text; what follows the
    // bracket is left open.
    EXPECT_EQ(std::string(zero).rfind("自動 [", 0), 0u);
    char text[260];
    int article = -1;
    EXPECT_FALSE(RoutingShowPendingError(text, &article));
    RoutingStoreError("問題", 10221);
    EXPECT_TRUE(RoutingShowPendingError(text, &article));
    EXPECT_STREQ(text, "問題");
    EXPECT_EQ(article, 10221);
    // Showing a problem uses it up, so the second call finds none.
    EXPECT_FALSE(RoutingShowPendingError(text, &article));
}

}  // namespace
