/*
 * Turns a "host[:port]" text into up to four IPv4 addresses plus a port, and those into socket
 * addresses for the connect code. LNetResolveHostPort splits first and resolves second, filling
 * the port and address list of one LNetHostAddresses; LNetHostSocketAddress then reads single
 * entries out of it. LNetGetComputerName stands apart and tries several sources for a name. No
 * state is kept between calls.
 */
#include "framework/net/LNetHostAddresses.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/net/LNetAddress.h"

void LNetSplitHostPort(const char* text, char* host260, uint16_t defaultPort, uint16_t* port) {
    size_t i = 0;
    if (text)
        for (; i < 259 && text[i] && text[i] != ':'; i++) host260[i] = text[i];
    host260[i] = 0;
    const char* colon = text ? strchr(text, ':') : nullptr;
    if (!colon) {
        *port = defaultPort;
        return;
    }
    uint16_t value = 0;
    // Digits are taken until the first other byte: "mx:25" goes 0, 2, 25, while "mx:" leaves 0
    // rather than defaultPort.
    for (const char* p = colon + 1; *p >= '0' && *p <= '9'; p++) value = static_cast<uint16_t>(value * 10 + (*p - '0'));
    *port = value;
}

void LNetResolveHost(LNetHostAddresses* addresses, const char* host) {
    addresses->count = 0;
    if (!host || !host[0]) return;
    struct in_addr literal;
    // Checked first so that a literal address never waits for the resolver.
    if (inet_pton(AF_INET, host, &literal) == 1) {
        addresses->addresses[0] = literal.s_addr;
        addresses->count = 1;
        return;
    }
    struct addrinfo hints = {};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0) return;
    for (struct addrinfo* ai = list; ai && addresses->count < LNetHostAddresses::kMaxAddresses; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET) continue;
        uint32_t a = reinterpret_cast<struct sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        for (uint64_t k = 0; k < addresses->count; k++) seen = seen || addresses->addresses[k] == a;
        if (!seen) addresses->addresses[addresses->count++] = a;
    }
    freeaddrinfo(list);
}

void LNetResolveHostPort(LNetHostAddresses* addresses, const char* hostSpec, uint16_t defaultPort) {
    char host[260];
    LNetSplitHostPort(hostSpec, host, defaultPort, &addresses->port);
    LNetResolveHost(addresses, host);
}

struct sockaddr_in LNetHostSocketAddress(const LNetHostAddresses& addresses, uint64_t index) {
    struct sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(addresses.port);
    // An index past count yields the marker that LSocketConnectDescriptor refuses without
    // connecting.
    sa.sin_addr.s_addr = index < addresses.count ? addresses.addresses[index] : kNetUnresolvedAddress;
    return sa;
}

void LNetGetComputerName(char* name260) {
    uint8_t local[4];
    if (GetLocalIpv4Address(local)) {
        struct sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        memcpy(&sa.sin_addr.s_addr, local, 4);
        char host[NI_MAXHOST];
        // NI_NAMEREQD makes an address without a name fail here instead of coming back as digits,
        // so the next source gets its turn.
        if (getnameinfo(reinterpret_cast<struct sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                        NI_NAMEREQD) == 0) {
            snprintf(name260, 260, "%.259s", host);
            return;
        }
    }
    char own[256];
    if (gethostname(own, sizeof own) == 0) {
        // gethostname may leave a cut name without its terminator.
        own[sizeof own - 1] = 0;
        struct addrinfo hints = {};
        hints.ai_family = AF_INET;
        hints.ai_flags = AI_CANONNAME;
        struct addrinfo* list = nullptr;
        if (getaddrinfo(own, nullptr, &hints, &list) == 0) {
            bool found = list && list->ai_canonname && list->ai_canonname[0];
            // The name belongs to list, so it is copied before freeaddrinfo; found carries the
            // outcome past that point.
            if (found) snprintf(name260, 260, "%s", list->ai_canonname);
            freeaddrinfo(list);
            if (found) return;
        }
    }
    snprintf(name260, 260, "127.0.0.1");
}
