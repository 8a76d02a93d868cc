/*
 * Fetches a short text reply from one service URL and picks a single line's value out of it. Both
 * queries build the URL with BuildUrl, fetch into a stack buffer and scan it with
 * LNetReplyLineValue. The base URL is the only shared state, and gBaseLock guards it.
 */
#include "framework/net/LNetReachability.h"

#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpDownload.h"

namespace {

pthread_mutex_t gBaseLock = PTHREAD_MUTEX_INITIALIZER;
char gBaseUrl[260] = {};

void BuildUrl(char* url, size_t size, const char* suffix) {
    pthread_mutex_lock(&gBaseLock);
    // Formatted under the lock so that a base URL being replaced is not read half written; an
    // empty one selects the default.
    snprintf(url, size, "%s/cgi-bin/pingme.exe%s", gBaseUrl[0] ? gBaseUrl : kReachabilityDefaultBaseUrl, suffix);
    pthread_mutex_unlock(&gBaseLock);
}

constexpr size_t kReplySize = 1024;

}  // namespace

void LNetSetReachabilityBaseUrl(const char* baseUrl) {
    pthread_mutex_lock(&gBaseLock);
    snprintf(gBaseUrl, sizeof gBaseUrl, "%s", baseUrl ? baseUrl : "");
    pthread_mutex_unlock(&gBaseLock);
}

bool LNetReplyLineValue(const char* reply, const char* marker, char* value260) {
    value260[0] = 0;
    // The newline that callers put first in marker ties the match to a line start, which also
    // keeps "\nCONNECT " from matching inside a NOCONNECT line.
    const char* found = strstr(reply, marker);
    if (!found) return false;
    const char* p = found + strlen(marker);
    size_t n = 0;
    while (n < 259 && p[n] && p[n] != '\r' && p[n] != '\n') {
        value260[n] = p[n];
        n++;
    }
    value260[n] = 0;
    return true;
}

int LNetTestPortReachable(LTaskMonitor& monitor, uint16_t port, char* address260) {
    address260[0] = 0;
    char suffix[32], url[320];
    snprintf(suffix, sizeof suffix, "?port=%d", port);
    BuildUrl(url, sizeof url, suffix);
    char reply[kReplySize];
    int r = HttpGetToBuffer(monitor, url, reply, sizeof reply, kReachabilityTimeoutMs);
    if (r == kWaitStopped) return kWaitStopped;
    if (r != kWaitReady) return kWaitReady;
    if (LNetReplyLineValue(reply, "\nCONNECT ", address260)) return kWaitReady;
    // The result is ignored: a reply with neither line also counts as not reachable, with
    // address260 left empty.
    LNetReplyLineValue(reply, "\nNOCONNECT ", address260);
    return kWaitTimeout;
}

int LNetGetExternalAddress(LTaskMonitor& monitor, char* address260) {
    address260[0] = 0;
    char url[320];
    BuildUrl(url, sizeof url, "");
    char reply[kReplySize];
    int r = HttpGetToBuffer(monitor, url, reply, sizeof reply, kReachabilityTimeoutMs);
    if (r != kWaitReady) return r;
    return LNetReplyLineValue(reply, "\nIP ", address260) ? kWaitReady : kWaitTimeout;
}
