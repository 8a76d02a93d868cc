/*
 * Finds the IPv4 address and port to deliver a domain's mail to. LDnsLookupMx asks the current
 * query function for MX records, lets LDnsBestMxHost pick an exchanger, and resolves that name or,
 * failing that, the domain itself. The query function is the only shared state, held in an atomic
 * so it can be swapped during lookups.
 */
#include "framework/net/LDnsMx.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <resolv.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "framework/net/LNetHostAddresses.h"

namespace {

int SystemQuery(const char* domain, int type, unsigned char* answer, int size) {
    // A resolver state of our own: res_query's shared one is not safe across threads.
    struct __res_state state;
    memset(&state, 0, sizeof state);
    if (res_ninit(&state) != 0) return -1;
    int n = res_nquery(&state, domain, ns_c_in, type, answer, size);
    res_nclose(&state);
    return n;
}

std::atomic<LDnsQueryFunction> gQuery{SystemQuery};

}  // namespace

void LDnsSetQueryFunction(LDnsQueryFunction query) { gQuery = query ? query : SystemQuery; }

bool LDnsBestMxHost(const unsigned char* answer, int length, char* host260) {
    host260[0] = 0;
    ns_msg message;
    if (length <= 0 || ns_initparse(answer, length, &message) != 0) return false;
    int best = -1;
    int count = ns_msg_count(message, ns_s_an);
    for (int i = 0; i < count; i++) {
        ns_rr record;
        // A record that cannot be parsed ends the walk, but an exchanger already found still
        // counts.
        if (ns_parserr(&message, ns_s_an, i, &record) != 0) return best >= 0;
        // MX data is a two-byte preference, high byte first (00 0A is 10), then a name of at least
        // one byte.
        if (ns_rr_type(record) != ns_t_mx || ns_rr_rdlen(record) < 3) continue;
        const unsigned char* data = ns_rr_rdata(record);
        int preference = (data[0] << 8) | data[1];
        if (best >= 0 && preference >= best) continue;
        char name[NS_MAXDNAME];
        // The name may be compressed with pointers back into the message, so the whole message is
        // passed.
        if (dn_expand(ns_msg_base(message), ns_msg_end(message), data + 2, name, sizeof name) < 0) continue;
        snprintf(host260, 260, "%.259s", name);
        best = preference;
    }
    return best >= 0;
}

void LDnsLookupMx(struct sockaddr_in* address, const char* domainSpec) {
    memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    char host[260];
    uint16_t port = 0;
    LNetSplitHostPort(domainSpec, host, 0, &port);
    if (port == 0) {
        port = kSmtpPort;
        unsigned char answer[kDnsAnswerSize];
        int n = gQuery.load()(host, ns_t_mx, answer, sizeof answer);
        char exchanger[260];
        // The reported length can exceed the buffer when the answer was cut, hence the clamp.
        if (n > 0 && LDnsBestMxHost(answer, n < kDnsAnswerSize ? n : kDnsAnswerSize, exchanger))
            snprintf(host, sizeof host, "%s", exchanger);
    }
    address->sin_port = htons(port);
    LNetHostAddresses addresses;
    LNetResolveHost(&addresses, host);
    address->sin_addr.s_addr = addresses.count ? addresses.addresses[0] : 0;
}
