/*
 * Controls a router's port mappings through SOAP calls over plain HTTP. UpnpBuildDevice takes the
 * control URL of one service out of the description, UpnpSoapCall posts an action to it and
 * collects the raw reply, and the query and delete functions search that reply as text. A 0 from
 * UpnpSoapCall means only that the connection was made, so its callers judge success by the reply.
 * No state is kept between calls: each one opens and closes its own socket.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "framework/core/LTextUtils.h"
#include "framework/net/LHttpUrl.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LSocketFd.h"
#include "framework/net/UpnpDevice.h"

namespace {

constexpr size_t kBodySize = 4096;
// Twice the body's size: beside a full body of 4095 bytes and the terminator, 4096 bytes are left
// for the head.
constexpr size_t kRequestSize = 8192;
constexpr size_t kArgumentsSize = 1024;
constexpr size_t kReplySize = 8192;

// The text after marker up to the next '<' (at most 259 bytes); false when absent.
bool ReplyField(const char* reply, const char* marker, char* field260) {
    return LTextExtractBetween(reply, marker, "<", field260, 260);
}

// Where a complete reply ends by its Content-Length, or 0 while that is not known.
size_t ReplyEnd(const char* reply, size_t have) {
    const char* end = strstr(reply, "\r\n\r\n");
    if (!end) return 0;
    // The 4 skips the blank line that ends the head. For "HTTP/1.1 200 OK", then "Content-Length:
    // 5", the blank line is found at 34, so head is 38 and the reply ends at 43.
    size_t head = static_cast<size_t>(end - reply) + 4;
    // Starts at the first line break, which passes over the status line, and stops at end, so text
    // in the body is not taken for a header.
    for (const char* line = strstr(reply, "\r\n"); line && line < end; line = strstr(line + 2, "\r\n")) {
        if (const char* v = LHttpHeaderValue(line + 2, "Content-Length:")) return head + strtoul(v, nullptr, 10);
    }
    return 0;
}

}  // namespace

// Returns the index just past the first match, or the length of text when there is none. Looking
// for "AB:" in "xab:c" gives 4. A match at the very end gives the same result as no match.
size_t TextIndexAfterNoCase(const char* text, const char* marker) {
    // Writing the test as i + m <= n avoids the unsigned wrap that n - m would have when the
    // marker is longer than the text.
    size_t n = strlen(text), m = strlen(marker);
    for (size_t i = 0; i + m <= n; i++)
        if (strncasecmp(text + i, marker, m) == 0) return i + m;
    return n;
}

// The host and service are stored even when this returns false, so device may be used only after
// true.
bool UpnpBuildDevice(const char* host, const char* description, const char* service, UpnpDevice* device) {
    snprintf(device->host, sizeof device->host, "%s", host);
    snprintf(device->service, sizeof device->service, "%s", service);
    char marker[300];
    snprintf(marker, sizeof marker, "<serviceType>urn:schemas-upnp-org:service:%s", service);
    // The control URL is looked for after this point because a description lists several services,
    // and an earlier URL belongs to another one.
    const char* at = strstr(description, marker);
    // Both go into the request head: a line break there would add lines of the router's choosing.
    return at && ReplyField(at + strlen(marker), "<controlURL>", device->controlURL) && device->controlURL[0] &&
           !LHttpHasUnsafeBytes(device->controlURL) && !LHttpHasUnsafeBytes(device->host);
}

// The arguments go into the body as they are, so the caller must pass well-formed XML. The
// time-out applies to the connection, the send and each receive separately, so a whole call can
// last longer.
int UpnpSoapCall(LTaskMonitor& monitor, const UpnpDevice& device, const char* action, const char* arguments,
                 char* reply, size_t size, unsigned timeoutMs) {
    if (size) reply[0] = 0;
    char body[kBodySize];
    int bodyLength = snprintf(body, sizeof body,
                              "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                              "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                              "<s:Body><u:%s xmlns:u=\"urn:schemas-upnp-org:service:%s\">%s</u:%s></s:Body></s:Envelope>",
                              action, device.service, arguments, action);
    // snprintf returns the length it would have needed. Without the clamp, CONTENT-LENGTH would
    // announce bytes that were cut off, and the router would wait for them.
    if (bodyLength >= static_cast<int>(sizeof body)) bodyLength = sizeof body - 1;
    char request[kRequestSize];
    int requestLength = snprintf(request, sizeof request,
                                 "POST %s HTTP/1.1\r\nHost: %s\r\nCONTENT-LENGTH: %d\r\nCONTENT-TYPE: text/xml; "
                                 "charset=\"utf-8\"\r\nSOAPACTION: \"urn:schemas-upnp-org:service:%s#%s\"\r\n\r\n%s",
                                 device.controlURL, device.host, bodyLength, device.service, action, body);
    // The same clamp keeps the send from reading past the end of request.
    if (requestLength >= static_cast<int>(sizeof request)) requestLength = sizeof request - 1;

    char name[260];
    uint16_t port = 80;
    // Port 80 applies when the host names none. The Host header above keeps the text with its
    // port.
    LNetSplitHostPort(device.host, name, 80, &port);
    LNetHostAddresses addresses;
    LNetResolveHost(&addresses, name);
    addresses.port = port;
    int fd = -1;
    int r = LSocketFdConnectAny(monitor, &fd, &addresses, timeoutMs);
    if (r != 0) return r;
    if (LSocketFdSendAll(monitor, &fd, request, static_cast<size_t>(requestLength), static_cast<int>(timeoutMs)) == 0 &&
        size > 1) {
        // A router that keeps the connection open holds it for the whole time-out: the
        // reply ends at its length.
        size_t have = 0;
        // Needs room for one more byte and the terminator. A reply that fills the buffer is cut
        // there.
        while (have + 1 < size) {
            size_t got = 0;
            // A failed receive ends the reading but keeps what has arrived, which is how a reply
            // without a Content-Length finishes.
            if (LSocketFdReceive(monitor, &fd, reply + have, size - 1 - have, &got, timeoutMs) != 0) break;
            have += got;
            reply[have] = 0;
            // The whole reply is searched again each time, since the end of the head may be split
            // between two receives.
            size_t end = ReplyEnd(reply, have);
            if (end && have >= end) break;
        }
        reply[have] = 0;
    }
    close(fd);
    return 0;
}

int UpnpQueryGateway(LTaskMonitor& monitor, const char* host, const char* description, const char* service,
                     const char* internalClient, int internalPort, char* externalAddress260, int externalPort,
                     bool* refused, const char* protocol) {
    UpnpDevice device;
    if (!UpnpBuildDevice(host, description, service, &device)) return 2;

    char reply[kReplySize];
    char field[260];
    // This query and the next can only rule a router out: if it does not answer them, the mapping
    // is still attempted.
    if (UpnpSoapCall(monitor, device, "GetConnectionTypeInfo", "", reply, sizeof reply, kUpnpSoapTimeoutMs) == 0 &&
        ReplyField(reply, "<NewConnectionType", field) && strstr(field, "Unconfigured"))
        return 2;
    if (UpnpSoapCall(monitor, device, "GetNATRSIPStatus", "", reply, sizeof reply, kUpnpSoapTimeoutMs) == 0 &&
        ReplyField(reply, "<NewNATEnabled", field) &&
        (strstr(field, ">0") || strstr(field, ">F") || strstr(field, ">f")))
        return 2;
    // Unlike the two queries before, this one must succeed.
    if (UpnpSoapCall(monitor, device, "GetExternalIPAddress", "", reply, sizeof reply, kUpnpSoapTimeoutMs) != 0 ||
        !ReplyField(reply, "<NewExternalIPAddress", field))
        return 2;
    const char* value = strchr(field, '>');
    if (!value) return 2;
    // Stored before the mapping is requested, so the caller has the address even if the router
    // then refuses.
    snprintf(externalAddress260, 259, "%s", value + 1);

    // A lease duration of 0 asks for a mapping that does not expire, so it is meant to last until
    // UpnpDeletePortMapping removes it.
    char arguments[kArgumentsSize];
    snprintf(arguments, sizeof arguments,
             "<NewRemoteHost></NewRemoteHost><NewExternalPort>%d</NewExternalPort><NewProtocol>%s</NewProtocol>"
             "<NewInternalPort>%d</NewInternalPort><NewInternalClient>%s</NewInternalClient><NewEnabled>1</NewEnabled>"
             "<NewPortMappingDescription>Orvanta 請求書作成ソフト %s Redirection</NewPortMappingDescription>"
             "<NewLeaseDuration>0</NewLeaseDuration>",
             externalPort, protocol, internalPort, internalClient, protocol);
    UpnpSoapCall(monitor, device, "AddPortMapping", arguments, reply, sizeof reply, kUpnpSoapTimeoutMs);
    // The only place that sets refused: it tells a router that answered with a fault from one that
    // failed earlier.
    if (strstr(reply, "<faultstring>")) {
        *refused = true;
        return 2;
    }
    return 0;
}

int UpnpDeletePortMapping(LTaskMonitor& monitor, const UpnpDevice& device, int externalPort, const char* protocol) {
    // The external port and protocol identify the entry, so both must equal those used when it was
    // added.
    char arguments[kArgumentsSize];
    snprintf(arguments, sizeof arguments,
             "<NewRemoteHost></NewRemoteHost><NewExternalPort>%d</NewExternalPort><NewProtocol>%s</NewProtocol>",
             externalPort, protocol);
    char reply[kReplySize];
    int r = UpnpSoapCall(monitor, device, "DeletePortMapping", arguments, reply, sizeof reply, kUpnpSoapTimeoutMs);
    if (r != 0) return r;
    // The connection was made but no answer came, so the deletion is not confirmed.
    if (!reply[0]) return 2;
    if (!strstr(reply, "<faultstring>")) return 0;
    char code[260];
    // A fault saying that the entry does not exist counts as success, since the mapping is gone
    // either way. A fault without a readable code is a failure.
    return ReplyField(reply, "<errorCode>", code) && atoi(code) == kUpnpNoSuchEntryFault ? 0 : 2;
}
