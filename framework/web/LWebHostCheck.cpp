/*
 * Decides from a request's Host value whether it means this server, in two independent ways.
 * LWebHostIsOwn compares text with the names and addresses the server knows for itself and never
 * looks the given name up; LWebHostResolvesHere resolves it and compares the addresses with this
 * machine's, so it can wait on the resolver. Both first reduce the value with NameOf, after which
 * plain strcmp is enough. The replaceable resolver is the only state kept here.
 */
#include "framework/web/LWebHostCheck.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

#include "framework/core/LStringShortTemplate.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/web/LWebAccounts.h"

namespace {

std::atomic<LWebHostResolver> g_resolver{nullptr};

// The name part of a Host value, lower-cased, without port and trailing dot.
void NameOf(const char* host, char out[kShortTextSize]) {
    size_t n = 0;
    // An IPv6 literal keeps its brackets and loses what follows, so its own colons are not taken
    // for a port: "[::1]:8080" becomes "[::1]".
    if (host[0] == '[') {
        const char* end = strchr(host, ']');
        size_t length = end ? (size_t)(end - host + 1) : strlen(host);
        if (length > kShortTextSize - 1) length = kShortTextSize - 1;
        memcpy(out, host, length);
        out[length] = 0;
        return;
    }
    for (; host[n] && host[n] != ':' && n < kShortTextSize - 1; n++) {
        char c = host[n];
        out[n] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    out[n] = 0;
    // "Example.COM.:8080" ends as "example.com". A lone "." becomes empty, which callers must
    // handle.
    if (n && out[n - 1] == '.') out[n - 1] = 0;
}

// name must already have been through NameOf; other is reduced here, so it may carry a port or
// capitals. An empty other matches nothing.
bool SameName(const char* name, const char* other) {
    char cleaned[kShortTextSize];
    NameOf(other, cleaned);
    return cleaned[0] && strcmp(name, cleaned) == 0;
}

bool IsLiteral(const char* name) {
    unsigned char bytes[16];
    if (inet_pton(AF_INET, name, bytes) == 1) return true;
    size_t length = strlen(name);
    // The length test comes first because length - 1 and length - 2 would wrap on shorter texts.
    if (length < 2 || name[0] != '[' || name[length - 1] != ']') return false;
    char inner[kShortTextSize];
    memcpy(inner, name + 1, length - 2);
    inner[length - 2] = 0;
    return inet_pton(AF_INET6, inner, bytes) == 1;
}

int SystemResolve(const char* name, unsigned* addresses, int max) {
    struct addrinfo hints = {};
    hints.ai_family = AF_INET;
    // One socket type, or getaddrinfo would list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return 0;
    int n = 0;
    for (struct addrinfo* p = found; p && n < max; p = p->ai_next)
        addresses[n++] = reinterpret_cast<struct sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return n;
}

bool IsLocalAddress(unsigned address) {
    // All of 127.x.x.x is loopback, though interfaces usually list only 127.0.0.1. The comparison
    // below needs no ntohl, both sides being in network order.
    if ((ntohl(address) >> 24) == 127) return true;
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool local = false;
    for (struct ifaddrs* p = list; p && !local; p = p->ifa_next)
        if (p->ifa_addr && p->ifa_addr->sa_family == AF_INET)
            local = reinterpret_cast<struct sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr == address;
    freeifaddrs(list);
    return local;
}

}  // namespace

bool LWebHostIsOwn(const char* host) {
    if (!host || !*host) return true;
    char name[kShortTextSize];
    NameOf(host, name);
    // A value such as ":80" reduces to nothing and is refused, unlike a missing Host.
    if (!name[0]) return false;
    size_t length = strlen(name);
    if (strcmp(name, "localhost") == 0) return true;
    // ".localhost" is 10 characters: the length test demands something before it, and the dot
    // keeps "mylocalhost" out.
    if (length > 10 && strcmp(name + length - 10, ".localhost") == 0) return true;
    if (IsLiteral(name)) return true;
    char own[kShortTextSize] = {};
    LNetGetComputerName(own);
    if (SameName(name, own)) return true;
    char ownLocal[kShortTextSize];
    NameOf(own, ownLocal);
    // For a computer named "Mars", ownLocal is "mars" and "mars.local" fits with 4 + 6 = 10
    // characters.
    if (ownLocal[0] && length == strlen(ownLocal) + 6 && strncmp(name, ownLocal, strlen(ownLocal)) == 0 &&
        strcmp(name + strlen(ownLocal), ".local") == 0)
        return true;
    char address[kShortTextSize] = {};
    WebServerLocalAddressText(address);
    if (SameName(name, address)) return true;
    WebServerPublicAddressText(address);
    return SameName(name, address);
}

bool LWebHostResolvesHere(const char* host) {
    if (!host || !*host) return false;
    char name[kShortTextSize];
    NameOf(host, name);
    // A bracketed literal is not a name to look up.
    if (!name[0] || name[0] == '[') return false;
    LWebHostResolver resolver = g_resolver.load();
    unsigned addresses[8];
    int n = resolver ? resolver(name, addresses, 8) : SystemResolve(name, addresses, 8);
    // A failed lookup counts as not here; without this test the loop below would pass with nothing
    // checked.
    if (n <= 0) return false;
    // Every address must be ours: a name that also leads elsewhere is not this server's.
    for (int i = 0; i < n; i++)
        if (!IsLocalAddress(addresses[i])) return false;
    return true;
}

void LWebHostSetResolver(LWebHostResolver resolver) { g_resolver.store(resolver); }
