/*
 * Fetches one address over a TLS connection by splitting it into host and path, connecting, and
 * leaving the request and reply to the plain buffer read. The buffer is emptied first, so an early
 * failure leaves an empty string.
 */
#include "framework/net/LHttpGetUrl.h"

#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpClient.h"
#include "framework/net/LHttpUrl.h"
#include "framework/net/LSocket.h"

namespace {

constexpr size_t kPathSize = 8193;

}  // namespace

int LHttpGetUrl(LTaskMonitor& monitor, const char* url, char* buffer, size_t size, int, unsigned timeoutMs) {
    if (buffer && size) buffer[0] = 0;
    if (!url || !buffer || size == 0) return kWaitTimeout;
    char host[260];
    char path[kPathSize];
    LHttpSplitUrl(url, host, path, sizeof path);
    if (!host[0]) return kWaitTimeout;
    if (!path[0]) {
        path[0] = '/';
        path[1] = 0;
    }
    LSocket socket;
    int result = LHttpsConnect(monitor, &socket, host, timeoutMs);
    if (result != 0) return result;
    result = LHttpGetToBufferPlain(monitor, &socket, host, path, buffer, size, timeoutMs);
    socket.Close();
    return result;
}
