/*
 * Builds the identity that limits are counted by from a connection's address and, for a local
 * client, its user, and formats it for display; an installed lookup takes the place of the socket
 * query.
 */
#include "framework/web/LWebPeer.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "framework/web/LWebRateTable.h"

namespace {

std::atomic<LWebPeerUserLookup> g_lookup{nullptr};

}  // namespace

LWebPeer LWebPeerOf(int fd, const struct sockaddr_in& from) {
    LWebPeer peer;
    peer.address = from.sin_addr.s_addr;
    // Loaded once, so the pointer that was tested is the one called even if another thread resets
    // it meanwhile.
    if (LWebPeerUserLookup lookup = g_lookup.load()) {
        peer.local = lookup(fd, from, &peer.user);
        return peer;
    }
    struct sockaddr_storage address = {};
    memcpy(&address, &from, sizeof from);
    peer.local = LSocketLocalPeerUser(fd, address, &peer.user);
    return peer;
}

void LWebFormatPeer(const LWebPeer& peer, char out[kWebPeerTextSize]) {
    char dotted[16];
    LWebFormatAddress(peer.address, dotted);
    if (!peer.local)
        snprintf(out, kWebPeerTextSize, "%s", dotted);
    else if (peer.user == kWebPeerNoUser)
        snprintf(out, kWebPeerTextSize, "%s (uid unknown)", dotted);
    else
        snprintf(out, kWebPeerTextSize, "%s (uid %u)", dotted, peer.user);
}

void LWebSetPeerUserLookup(LWebPeerUserLookup lookup) { g_lookup.store(lookup); }
