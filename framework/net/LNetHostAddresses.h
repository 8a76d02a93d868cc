#pragma once
// Host names and their IPv4 addresses: splitting "host[:port]", resolving, and the
// computer's own name for mail greetings. Any thread.
#include <netinet/in.h>

#include <cstdint>

struct LNetHostAddresses {
    static constexpr uint64_t kMaxAddresses = 4;

    uint16_t port = 0;  // host order
    uint64_t count = 0;
    uint32_t addresses[kMaxAddresses] = {};  // network order; the first count are valid
};

// The address that marks "not resolved"; nothing ever connects to it.
constexpr uint32_t kNetUnresolvedAddress = 0xffffffffu;

// host260 gets at most 259 bytes cut at the first ':'; the port is the number after it
// (0 when none follows), else defaultPort. IPv6 literals are not supported.
void LNetSplitHostPort(const char* text, char* host260, uint16_t defaultPort, uint16_t* port);
// A dotted quad gives itself; a name gives up to four IPv4 addresses in the resolver's
// order. count 0 when the lookup failed. The port is left as it was.
void LNetResolveHost(LNetHostAddresses* addresses, const char* host);
void LNetResolveHostPort(LNetHostAddresses* addresses, const char* hostSpec, uint16_t defaultPort);
// The IPv4 socket address of one entry (port and address in network order).
struct sockaddr_in LNetHostSocketAddress(const LNetHostAddresses& addresses, uint64_t index);

// The name of the local private address, else the canonical host name, else "127.0.0.1".
void LNetGetComputerName(char* name260);
