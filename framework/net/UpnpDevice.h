#pragma once
// Port forwarding on a home router through UPnP: an SSDP search finds the Internet
// gateway, its description names the WAN connection service, and SOAP calls check the
// service, read the external address and add (or remove) a permanent mapping to this
// computer. Results 0 done, 1 stopped, 2 failed; every wait goes through the caller's
// monitor. Runs on the caller's thread.
#include <cstddef>
#include <cstdint>

class LTaskMonitor;

// The router as the SOAP calls see it.
struct UpnpDevice {
    char host[260] = {};        // host[:port] of the description's address
    char service[260] = {};     // "WANIPConnection:1" or "WANPPPConnection:1"
    char controlURL[260] = {};  // the service's control path
};

constexpr const char* kUpnpSsdpAddress = "239.255.255.250";
constexpr uint16_t kUpnpSsdpPort = 1900;
constexpr unsigned kUpnpReplyWaitMs = 1000;
constexpr unsigned kUpnpSoapTimeoutMs = 23192;
// The router's answer to removing a mapping it does not hold.
constexpr int kUpnpNoSuchEntryFault = 714;

// Test seam: the tests point the search at a fake router on loopback and shorten the
// wait for each reply. Any thread; an empty address restores the default.
void UpnpSetDiscoveryTarget(const char* address, uint16_t port, unsigned replyWaitMs);

// The whole search and mapping on the caller's UDP socket (bound to port 0).
// externalAddress260 receives the router's external address; refused is set when the
// router refused the mapping.
int UpnpDiscoverAndMapPort(LTaskMonitor& monitor, int* udpSocket, const char* internalClient, int internalPort,
                           char* externalAddress260, int externalPort, bool* refused, bool udp);
// Removes the mapping of externalPort from the first router that answers; a router that
// holds no such mapping counts as done.
int UpnpDiscoverAndDeletePortMapping(LTaskMonitor& monitor, int* udpSocket, int externalPort, bool udp);
// The description of the router that sent reply; host260 gets its host[:port].
int UpnpFetchDeviceDescription(LTaskMonitor& monitor, const char* reply, char* host260, char* description,
                               size_t size);
// One service of one router: checks, external address, mapping. 0 or 2.
int UpnpQueryGateway(LTaskMonitor& monitor, const char* host, const char* description, const char* service,
                     const char* internalClient, int internalPort, char* externalAddress260, int externalPort,
                     bool* refused, const char* protocol);
// Removes a mapping on one service. 0 also when the router has no such mapping.
int UpnpDeletePortMapping(LTaskMonitor& monitor, const UpnpDevice& device, int externalPort, const char* protocol);
// One SOAP exchange; the raw reply (head and body) into reply. The reply ends at its
// Content-Length, the peer's close or the time-out. The connect's result.
int UpnpSoapCall(LTaskMonitor& monitor, const UpnpDevice& device, const char* action, const char* arguments,
                 char* reply, size_t size, unsigned timeoutMs);
// The device of one service named in a description; false without its control URL.
bool UpnpBuildDevice(const char* host, const char* description, const char* service, UpnpDevice* device);
// The LOCATION value of an SSDP reply (up to the line's end, at most 259 bytes).
bool UpnpLocationValue(const char* reply, char* location260);
// The index just after the first occurrence of marker in text (letter case ignored), or
// the length of text.
size_t TextIndexAfterNoCase(const char* text, const char* marker);
