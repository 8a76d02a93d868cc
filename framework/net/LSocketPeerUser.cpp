/*
 * Finds the uid owning the far socket of a TCP connection by asking the kernel for the socket
 * whose own end is our peer and whose far end is us. Addresses are first reduced to an End, so
 * that plain and v4-mapped IPv4 compare alike. LSocketLocalPeerUser decides whether the peer is on
 * this machine, then tries the netlink look-up and, when that names nobody, the proc tables. Each
 * look-up opens and closes its own descriptor, and no result is kept between calls.
 */
#include "framework/net/LSocketPeerUser.h"

#include <errno.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// One end of a connection in the form both interfaces compare: a v4-mapped IPv6
// address is the IPv4 address it carries.
struct End {
    int family = 0;  // AF_INET or AF_INET6; 0: neither
    uint32_t words[4] = {};  // the address as stored (network order): one word for IPv4
    uint16_t port = 0;       // network order
};

// Any other family leaves family at 0, which SameAddress and Ends refuse, so an unset address
// matches nothing.
End EndOf(const struct sockaddr_storage& address) {
    End end;
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const struct sockaddr_in&>(address);
        end.family = AF_INET;
        end.words[0] = in.sin_addr.s_addr;
        end.port = in.sin_port;
    } else if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const struct sockaddr_in6&>(address);
        end.port = in6.sin6_port;
        if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
            end.family = AF_INET;
            memcpy(&end.words[0], &in6.sin6_addr.s6_addr[12], 4);
        } else {
            end.family = AF_INET6;
            memcpy(end.words, &in6.sin6_addr, 16);
        }
    }
    return end;
}

bool SameAddress(const End& a, const End& b) {
    // Two ends of unknown family are not the same address, although their zeroed words would
    // compare equal. Ports are left out on purpose: the two ends of one local connection share an
    // address but not a port.
    if (a.family != b.family || a.family == 0) return false;
    return memcmp(a.words, b.words, a.family == AF_INET ? 4 : 16) == 0;
}

bool IsLoopbackEnd(const End& end) {
    if (end.family == AF_INET) return (ntohl(end.words[0]) >> 24) == 127;
    // Holds ::1, not the wildcard address the name suggests.
    static const struct in6_addr any = IN6ADDR_LOOPBACK_INIT;
    return end.family == AF_INET6 && memcmp(end.words, &any, 16) == 0;
}

// The peer socket is the one whose own end is the peer and whose far end is ours.
bool AskDiag(const End& local, const End& peer, uint32_t* user) {
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return false;
    // The netlink header takes 16 bytes, so the request follows it without padding, where the
    // kernel looks for the payload.
    struct {
        struct nlmsghdr header;
        struct inet_diag_req_v2 request;
    } message = {};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // Without the dump flag the request names one socket by its addresses and ports instead of
    // listing many.
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = uint8_t(peer.family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    // Source and destination are seen from the peer's socket. For a client on port 50000 talking
    // to our port 80, sport is 50000 and dport 80; swapped, the look-up would find our own socket
    // and its owner.
    message.request.id.idiag_sport = peer.port;
    message.request.id.idiag_dport = local.port;
    memcpy(message.request.id.idiag_src, peer.words, sizeof peer.words);
    memcpy(message.request.id.idiag_dst, local.words, sizeof local.words);
    // Both halves set to "no cookie" ask for the socket by its ends alone, as its cookie is not
    // known here.
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    struct sockaddr_nl kernel = {};
    kernel.nl_family = AF_NETLINK;
    bool found = false;
    if (sendto(fd, &message, sizeof message, 0, reinterpret_cast<struct sockaddr*>(&kernel), sizeof kernel) ==
        ssize_t(sizeof message)) {
        // The kernel answers a single look-up before the send returns.
        alignas(struct nlmsghdr) char reply[4096];
        ssize_t n;
        // Never blocks: with nothing queued recv fails, left becomes 0 and the loop below is not
        // entered.
        do n = recv(fd, reply, sizeof reply, MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        int left = n > 0 ? int(n) : 0;
        for (auto* header = reinterpret_cast<struct nlmsghdr*>(reply); NLMSG_OK(header, left);
             header = NLMSG_NEXT(header, left)) {
            // A refusal, such as no matching socket, comes as a message of another type and ends
            // the search with found still false.
            if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
                header->nlmsg_len < NLMSG_LENGTH(sizeof(struct inet_diag_msg)))
                break;
            const auto* answer = static_cast<const struct inet_diag_msg*>(NLMSG_DATA(header));
            // A socket with other ports, for instance a listening one whose far port is 0, is not
            // this connection, and its owner must not be reported.
            if (answer->id.idiag_sport != peer.port || answer->id.idiag_dport != local.port) break;
            *user = answer->idiag_uid;
            found = true;
            break;
        }
    }
    close(fd);
    return found;
}

// The tables print an address as the hexadecimal of each stored 32-bit word and a port
// in host order.
bool ScanTable(const char* path, bool sixWide, const End& local, const End& peer, uint32_t* user) {
    // The "e" opens the table close-on-exec, so a program started by another thread does not
    // inherit it.
    FILE* table = fopen(path, "re");
    if (!table) return false;
    char line[512];
    bool found = false;
    // The heading line first.
    if (!fgets(line, sizeof line, table)) line[0] = 0;
    while (!found && fgets(line, sizeof line, table)) {
        End own, far;
        unsigned ownPort = 0, farPort = 0, uid = 0;
        unsigned a[4] = {}, b[4] = {};
        int fields;
        if (sixWide) {
            // The four words are printed without separators, so the width of 8 keeps them apart.
            // Starred fields are not counted: eight words, two ports and the uid make 11.
            fields = sscanf(line, " %*u: %8x%8x%8x%8x:%x %8x%8x%8x%8x:%x %*x %*x:%*x %*x:%*x %*x %u", &a[0], &a[1], &a[2],
                            &a[3], &ownPort, &b[0], &b[1], &b[2], &b[3], &farPort, &uid);
            if (fields != 11) continue;
            struct sockaddr_storage ownAddress = {}, farAddress = {};
            auto& ownIn6 = reinterpret_cast<struct sockaddr_in6&>(ownAddress);
            auto& farIn6 = reinterpret_cast<struct sockaddr_in6&>(farAddress);
            ownIn6.sin6_family = farIn6.sin6_family = AF_INET6;
            for (int i = 0; i < 4; i++) {
                uint32_t ownWord = a[i], farWord = b[i];
                memcpy(&ownIn6.sin6_addr.s6_addr[4 * i], &ownWord, 4);
                memcpy(&farIn6.sin6_addr.s6_addr[4 * i], &farWord, 4);
            }
            // Goes through EndOf so that a v4-mapped row of the IPv6 table becomes IPv4 and can
            // match an IPv4 peer.
            own = EndOf(ownAddress);
            far = EndOf(farAddress);
        } else {
            fields = sscanf(line, " %*u: %8x:%x %8x:%x %*x %*x:%*x %*x:%*x %*x %u", &a[0], &ownPort, &b[0], &farPort,
                            &uid);
            // Two words, two ports and the uid; a row that does not parse completely is skipped.
            if (fields != 5) continue;
            own.family = far.family = AF_INET;
            own.words[0] = a[0];
            far.words[0] = b[0];
        }
        // The parsed ports are in host order and those of an End in network order, hence htons. As
        // in AskDiag, the row's own end must be the peer and its far end ours.
        if (htons(uint16_t(ownPort)) != peer.port || htons(uint16_t(farPort)) != local.port) continue;
        if (!SameAddress(own, peer) || !SameAddress(far, local)) continue;
        *user = uid;
        found = true;
    }
    fclose(table);
    return found;
}

bool Ends(const struct sockaddr_storage& local, const struct sockaddr_storage& peer, End* ownEnd, End* peerEnd) {
    *ownEnd = EndOf(local);
    *peerEnd = EndOf(peer);
    // The families are compared after v4-mapped addresses were reduced, so a mapped local address
    // and a plain IPv4 peer still pair up.
    return ownEnd->family != 0 && ownEnd->family == peerEnd->family;
}

}  // namespace

bool LSocketIsLoopback(const struct sockaddr_storage& address) { return IsLoopbackEnd(EndOf(address)); }

bool LSocketPeerUserByDiag(const struct sockaddr_storage& local, const struct sockaddr_storage& peer,
                           uint32_t* user) {
    End own, far;
    return Ends(local, peer, &own, &far) && AskDiag(own, far, user);
}

bool LSocketPeerUserByProcTable(const struct sockaddr_storage& local, const struct sockaddr_storage& peer,
                                uint32_t* user) {
    End own, far;
    if (!Ends(local, peer, &own, &far)) return false;
    // An IPv4 peer may be an IPv6 socket speaking to a v4-mapped address.
    if (far.family == AF_INET && ScanTable("/proc/thread-self/net/tcp", false, own, far, user)) return true;
    // The only table for an IPv6 peer, and the second try for an IPv4 one that the first table did
    // not show.
    return ScanTable("/proc/thread-self/net/tcp6", true, own, far, user);
}

bool LSocketLocalPeerUser(int fd, const struct sockaddr_storage& peer, uint32_t* user) {
    *user = kSocketNoUser;
    struct sockaddr_storage local = {};
    socklen_t localSize = sizeof local;
    // With the family unset EndOf gives 0: only a loopback peer then counts as local, and both
    // look-ups decline, which leaves the user unknown.
    if (getsockname(fd, reinterpret_cast<struct sockaddr*>(&local), &localSize) != 0) local.ss_family = AF_UNSPEC;
    if (!LSocketIsLoopback(peer) && !SameAddress(EndOf(local), EndOf(peer))) return false;
    if (!LSocketPeerUserByDiag(local, peer, user) && !LSocketPeerUserByProcTable(local, peer, user))
        *user = kSocketNoUser;
    // True says only that the peer is local; a caller has to compare user with kSocketNoUser
    // before relying on it.
    return true;
}
