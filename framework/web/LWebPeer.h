#pragma once
// Who a connection comes from, as the server's limits count it. Every local user
// reaches the engine from 127.0.0.1, so limits kept by the address alone would charge
// one user's abuse to every user of the machine and lock the owner out of the pages.
// A client on this machine is therefore known by its address and the local user at its
// end (the engine's own user is one such key, every other user another); one whose user
// cannot be learnt keeps kWebPeerNoUser, a key of its own that is never the owner's. A
// client elsewhere is its address alone, as before. Any thread.
#include <netinet/in.h>

#include <cstdint>

#include "framework/net/LSocketPeerUser.h"

constexpr uint32_t kWebPeerNoUser = kSocketNoUser;
// "127.255.255.255 (uid 4294967295)" and its end, with room to spare.
constexpr int kWebPeerTextSize = 40;

struct LWebPeer {
    // The IPv4 address as the listener stores it (network order).
    uint32_t address = 0;
    // The uid at the other end when the client is on this machine; kWebPeerNoUser
    // when it is elsewhere or its user could not be learnt.
    uint32_t user = kWebPeerNoUser;
    // The client is on this machine.
    bool local = false;

    bool operator==(const LWebPeer& other) const { return address == other.address && user == other.user; }
    bool operator!=(const LWebPeer& other) const { return !(*this == other); }
};

// The peer of an accepted connection, from its descriptor and the address accept gave.
LWebPeer LWebPeerOf(int fd, const struct sockaddr_in& from);
// The dotted address, and for a client on this machine its user: "127.0.0.1 (uid 1000)",
// "127.0.0.1 (uid unknown)".
void LWebFormatPeer(const LWebPeer& peer, char out[kWebPeerTextSize]);

// Test seam: names the user of a connection in place of the kernel (null: the kernel
// again), for tests that cannot take another uid. Returns whether the client is on this
// machine, as LSocketLocalPeerUser does.
using LWebPeerUserLookup = bool (*)(int fd, const struct sockaddr_in& from, uint32_t* user);
void LWebSetPeerUserLookup(LWebPeerUserLookup lookup);
