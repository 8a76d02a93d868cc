/*
 * Finds routers on the local network by a UDP search and has them add or remove a port mapping.
 * Discover does the common work: it sends the search on the caller's socket, waits for replies,
 * fetches the description of a router whose reply passes ReplyNamesSender, and hands that to a
 * lambda. The two mapping functions at the end differ in that lambda, whose kWaitReady ends the
 * search while other results keep it listening. The search target is shared state behind
 * g_targetLock; a search copies it once at its start, so a change takes effect with the next
 * search.
 */
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>

#include <initializer_list>

#include "framework/core/LTaskMonitor.h"
#include "framework/core/LTextUtils.h"
#include "framework/net/LHttpDownload.h"
#include "framework/net/LHttpUrl.h"
#include "framework/net/LNetAddress.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LSocketFd.h"
#include "framework/net/UpnpDevice.h"

namespace {

// The HOST line is part of this constant, so it stays the multicast address even when
// UpnpSetDiscoveryTarget sends the search elsewhere.
constexpr const char* kSearch =
    "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\n"
    "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n\r\n";
constexpr int kResends = 9;
constexpr size_t kDatagramSize = 8192;
constexpr size_t kDescriptionSize = 8192;
constexpr unsigned kDescriptionMs = 60000;

struct DiscoveryTarget {
    char address[64];
    uint16_t port;
    // The longest silence accepted between two datagrams, not the length of the whole search:
    // Discover starts the wait anew after each datagram.
    unsigned waitMs;
};

pthread_mutex_t g_targetLock = PTHREAD_MUTEX_INITIALIZER;
DiscoveryTarget g_target = {"239.255.255.250", kUpnpSsdpPort, kUpnpReplyWaitMs};

// Returns a copy so that the lock is held for the copying alone and not through the waits of a
// search.
DiscoveryTarget CurrentTarget() {
    pthread_mutex_lock(&g_targetLock);
    DiscoveryTarget copy = g_target;
    pthread_mutex_unlock(&g_targetLock);
    return copy;
}

// Resolves the target again for each send. Discover ignores a false result: a send that failed
// costs one silent wait, after which the search is sent again.
bool SendSearch(int fd, const DiscoveryTarget& target) {
    LNetHostAddresses addresses;
    LNetResolveHost(&addresses, target.address);
    if (addresses.count == 0) return false;
    addresses.port = target.port;
    struct sockaddr_in to = LNetHostSocketAddress(addresses, 0);
    return sendto(fd, kSearch, strlen(kSearch), 0, reinterpret_cast<struct sockaddr*>(&to), sizeof to) >= 0;
}

bool IsLoopback(const uint8_t a[4]) { return a[0] == 127; }

// A reply counts only from the local network, and only when it names its own sender
// as the router: nobody else can point the mapping at another machine.
bool ReplyNamesSender(const char* reply, const struct sockaddr_in& from) {
    uint8_t source[4];
    // s_addr is in network byte order, so the first octet lands in source[0], where IsLoopback
    // looks for it.
    memcpy(source, &from.sin_addr.s_addr, 4);
    if (!LNetIsPrivateIPv4(source) && !IsLoopback(source)) return false;
    char host[260], location[260];
    if (!UpnpLocationValue(reply, location)) return false;
    char path[8];
    // Only the host is used here; path is filled because the call needs somewhere to put it.
    LHttpSplitUrl(location, host, path, sizeof path);
    char name[260];
    uint16_t port = 0;
    LNetSplitHostPort(host, name, 80, &port);
    LNetHostAddresses addresses;
    LNetResolveHost(&addresses, name);
    // A name may resolve to several addresses, and one match with the sender is enough. The port
    // in the location plays no part.
    for (uint64_t i = 0; i < addresses.count; i++)
        if (addresses.addresses[i] == from.sin_addr.s_addr) return true;
    return false;
}

// Searches and hands each router's host and description to visit until it returns 0.
template <typename Visit>
int Discover(LTaskMonitor& monitor, int* udpSocket, Visit visit) {
    DiscoveryTarget target = CurrentTarget();
    SendSearch(*udpSocket, target);
    int resends = kResends;
    char reply[kDatagramSize];
    char description[kDescriptionSize];
    for (;;) {
        int r = LSocketFdSelectReadable(monitor, udpSocket, target.waitMs);
        if (r == kWaitStopped) return kWaitStopped;
        if (r != kWaitReady) {
            // An error counts like a silent wait. With kResends at 9 the search goes out at most
            // 10 times: nine silent waits each send it again and bring the counter to 0, and the
            // tenth returns. Replies do not refill the counter.
            if (resends-- <= 0) return kWaitTimeout;
            SendSearch(*udpSocket, target);
            continue;
        }
        struct sockaddr_in from = {};
        socklen_t fromLength = sizeof from;
        // One byte is held back for the terminator, so n is at most 8191 and reply[n] stays inside
        // the buffer. A longer datagram is cut.
        ssize_t n = recvfrom(*udpSocket, reply, sizeof reply - 1, 0, reinterpret_cast<struct sockaddr*>(&from),
                             &fromLength);
        if (n < 0) {
            // A socket reported as readable can still have nothing to read, and a signal can
            // interrupt the call. Both go back to waiting without using up a resend.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return kWaitTimeout;
        }
        reply[n] = 0;
        // An empty datagram ends here too, since it has no LOCATION.
        if (from.sin_family != AF_INET || !ReplyNamesSender(reply, from)) continue;
        char host[260];
        r = UpnpFetchDeviceDescription(monitor, reply, host, description, sizeof description);
        if (r == kWaitStopped) return r;
        // A router whose description cannot be fetched is passed over; another one may still
        // answer.
        if (r != kWaitReady) continue;
        if (visit(host, description) == kWaitReady) return kWaitReady;
        // A visit can fail because the task was stopped, and its result does not tell the two
        // apart, so the monitor is asked before the next wait.
        if (monitor.IsStopRequested()) return kWaitStopped;
    }
}

}  // namespace

bool UpnpLocationValue(const char* reply, char* location260) {
    location260[0] = 0;
    size_t at = TextIndexAfterNoCase(reply, "LOCATION:");
    // A missing header gives the index of the terminator, so this one test covers both an absent
    // header and one with nothing after it.
    if (!reply[at]) return false;
    LTextCopyUntilAny(reply + at, "\r\n", location260);
    return true;
}

namespace {

bool UsableAddress(const char* text) {
    LNetHostAddresses addresses;
    LNetResolveHost(&addresses, text);
    return addresses.count > 0 && addresses.addresses[0] != 0;
}

}  // namespace

void UpnpSetDiscoveryTarget(const char* address, uint16_t port, unsigned replyWaitMs) {
    pthread_mutex_lock(&g_targetLock);
    // A null or empty address restores the defaults, and the port and wait passed with it are
    // ignored.
    if (address && address[0]) {
        snprintf(g_target.address, sizeof g_target.address, "%s", address);
        g_target.port = port;
        g_target.waitMs = replyWaitMs;
    } else {
        g_target = {"239.255.255.250", kUpnpSsdpPort, kUpnpReplyWaitMs};
    }
    pthread_mutex_unlock(&g_targetLock);
}

// host260 keeps a port given in the location, because UpnpSoapCall needs it later to reach the
// router.
int UpnpFetchDeviceDescription(LTaskMonitor& monitor, const char* reply, char* host260, char* description,
                               size_t size) {
    host260[0] = 0;
    if (size) description[0] = 0;
    char location[260];
    if (!UpnpLocationValue(reply, location)) return kWaitTimeout;
    char path[8];
    LHttpSplitUrl(location, host260, path, sizeof path);
    // The value may keep a leading blank; the address starts after it.
    const char* url = location;
    while (*url == ' ' || *url == '\t') url++;
    int r = HttpGetToBuffer(monitor, url, description, size, kDescriptionMs);
    // An empty body is turned into a failure, so kWaitReady promises callers a description with
    // text in it.
    if (r == kWaitReady && !description[0]) return kWaitTimeout;
    return r;
}

int UpnpDiscoverAndMapPort(LTaskMonitor& monitor, int* udpSocket, const char* internalClient, int internalPort,
                           char* externalAddress260, int externalPort, bool* refused, bool udp) {
    // Both outputs are cleared once per search, not per router. A router that refuses leaves
    // refused set even if a later one accepts, and the address may be filled although the mapping
    // failed.
    externalAddress260[0] = 0;
    *refused = false;
    const char* protocol = udp ? "UDP" : "TCP";
    return Discover(monitor, udpSocket, [&](const char* host, const char* description) -> int {
        // The IP service is tried first and must also report a usable outside address; otherwise
        // the PPP service of the same router decides the visit.
        if (UpnpQueryGateway(monitor, host, description, "WANIPConnection:1", internalClient, internalPort,
                             externalAddress260, externalPort, refused, protocol) == kWaitReady &&
            UsableAddress(externalAddress260))
            return kWaitReady;
        return UpnpQueryGateway(monitor, host, description, "WANPPPConnection:1", internalClient, internalPort,
                                externalAddress260, externalPort, refused, protocol);
    });
}

int UpnpDiscoverAndDeletePortMapping(LTaskMonitor& monitor, int* udpSocket, int externalPort, bool udp) {
    const char* protocol = udp ? "UDP" : "TCP";
    return Discover(monitor, udpSocket, [&](const char* host, const char* description) -> int {
        for (const char* service : {"WANIPConnection:1", "WANPPPConnection:1"}) {
            UpnpDevice device;
            // A router need not offer both services; one missing from the description is skipped
            // without a network call.
            if (!UpnpBuildDevice(host, description, service, &device)) continue;
            if (UpnpDeletePortMapping(monitor, device, externalPort, protocol) == kWaitReady) return kWaitReady;
        }
        return kWaitTimeout;
    });
}
