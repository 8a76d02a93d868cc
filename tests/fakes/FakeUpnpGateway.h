#pragma once
// A fake home router on loopback: SSDP answers from a UDP socket of its own (bound to
// the address the test names, never multicast), the device description and the WAN
// connection services' SOAP actions over HTTP, with a mapping table. Each service can
// be scripted to report an unconfigured link, NAT off, an address, a transport error or
// a fault; the HTTP side can keep its connections open after a reply as many routers do.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fakes/TestPeer.h"

namespace testfakes {

struct FakeUpnpService {
    std::string connectionType = "IP_Routed";
    std::string natEnabled = "1";
    std::string externalAddress = "203.0.113.7";
    bool typeInfoReset = false;  // GetConnectionTypeInfo gets a reset, no reply
    bool addFault = false;       // AddPortMapping answers with a SOAP fault
};

class FakeUpnpGateway {
public:
    // udpAddress: where the SSDP socket listens and answers from; locationHost: the host
    // the LOCATION header names.
    explicit FakeUpnpGateway(const char* udpAddress = "127.0.0.1", const char* locationHost = "127.0.0.1");
    ~FakeUpnpGateway();

    uint16_t SsdpPort() const { return m_udpPort; }
    uint16_t HttpPort() const { return m_peer.Port(); }
    // Searches from the n-th on (1-based) are answered.
    void AnswerFromSearch(int n) { m_answerFrom = n; }
    void SetLocationHeader(const std::string& name);
    void SetKeepAlive(bool on) { m_keepAlive = on; }
    void SetService(const std::string& name, const FakeUpnpService& script);

    int Searches() const { return m_searches.load(); }
    std::vector<size_t> SearchSizes();
    // Every SOAP request, whole (head and body), with the control path it went to.
    std::vector<std::string> SoapRequests();
    // External port -> "client:port protocol".
    std::map<int, std::string> Mappings();

private:
    void UdpLoop();
    void Serve(PeerConnection& connection);

    std::mutex m_lock;  // guards the members below but the atomics and m_peer
    std::string m_locationHeader = "LOCATION";
    std::string m_locationHost;
    std::map<std::string, FakeUpnpService> m_services;
    std::vector<size_t> m_searchSizes;
    std::vector<std::string> m_soap;
    std::map<int, std::string> m_mappings;
    std::atomic<int> m_answerFrom{1};
    std::atomic<int> m_searches{0};
    std::atomic<bool> m_keepAlive{false};
    std::atomic<bool> m_stop{false};
    int m_udp = -1;
    uint16_t m_udpPort = 0;
    TestPeer m_peer;
    std::thread m_udpThread;
};

}  // namespace testfakes
