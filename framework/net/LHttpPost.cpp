/*
 * Sends one POST over a fresh connection and collects the reply's body. The address is split and
 * checked before anything connects; then head and body go out, the status line and headers are
 * read up to the blank line, and the rest is body until the peer closes. The status is set before
 * the headers are read, the reply info only on success.
 */
#include <strings.h>

#include <cstring>

#include "framework/core/LSettings.h"

#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpClient.h"
#include "framework/net/LHttpUrl.h"
#include "framework/net/LSocket.h"
#include "framework/net/LSocketReadLine.h"
#include "framework/net/OAuthTokens.h"

namespace {
constexpr uint64_t kPostReplyLimit = 200000000;
constexpr size_t kFirstRead = 2048;
constexpr size_t kLaterRead = 8192;
constexpr uint64_t kHeadLineLimit = 16384;
}  // namespace

int LHttpPost(LTaskMonitor& monitor, const char* address, const char* body, LLongString& reply, unsigned timeoutMs,
              const char* contentType, const char* extraHeaders, int* status, LHttpReplyInfo* info) {
    reply.Empty();
    if (status) *status = 0;
    LHttpReplyInfo seen;
    LHttpTarget target;
    const char* headers = extraHeaders ? extraHeaders : "";
    // Header values come from the program, but a line break in one would add lines.
    if (!LHttpSplitTarget(address, &target) || !contentType || strpbrk(contentType, "\r\n")) return kWaitTimeout;
    LSocket socket;
    int r = LHttpsConnect(monitor, &socket, target.hostSpec, timeoutMs);
    if (r != kWaitReady) return r;
    size_t bodyLength = body ? strlen(body) : 0;
    LLongString head;
    // Extra headers come without their last line break, which is added only when there are some;
    // otherwise a stray blank line would land in front of the body and shift it against
    // Content-Length.
    head.Format("POST %s HTTP/1.0\r\nHost: %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\n%s%s\r\n",
                target.path.GetText(), target.host, contentType, bodyLength, headers, headers[0] ? "\r\n" : "");
    if ((r = LSocketSendAll(monitor, &socket, head.GetText(), head.GetLength(), timeoutMs)) != kWaitReady) return r;
    if (bodyLength > 0 && (r = LSocketSendAll(monitor, &socket, body, bodyLength, timeoutMs)) != kWaitReady) return r;

    LLongString line;
    if ((r = LSocketReadLine(monitor, &socket, &line, timeoutMs, kHeadLineLimit)) != kWaitReady) return r;
    if (status) *status = LHttpParseStatusCode(line.GetText());
    for (;;) {
        line.Empty();
        if ((r = LSocketReadLine(monitor, &socket, &line, timeoutMs, kHeadLineLimit)) != kWaitReady) return r;
        if (line.IsEmpty()) break;
        if (strncasecmp(line.GetText(), "Retry-After:", 12) == 0) {
            int64_t seconds = LTextToInt64(line.GetText() + 12);
            // Clamped to 0..86400 while still 64 bits wide, so the cast to int cannot overflow:
            // 172800 becomes 86400.
            seen.retryAfterSeconds = seconds < 0 ? 0 : seconds > 86400 ? 86400 : static_cast<int>(seconds);
        } else if (strncasecmp(line.GetText(), "Content-Length:", 15) == 0) {
            seen.contentLength = LTextToInt64(line.GetText() + 15);
        }
    }
    size_t want = kFirstRead;
    for (;;) {
        char buffer[kLaterRead];
        size_t count = 0;
        r = LSocketReceive(monitor, &socket, buffer, want, &count, timeoutMs);
        if (r == kWaitStopped) return r;
        // A failure or time-out ends the body just as a close does, and the result is still
        // kWaitReady; the caller learns of a short body from complete.
        if (r != kWaitReady || count == 0) break;
        reply.Append(buffer, count);
        // Tested after appending, so the reply may pass the limit by at most one read.
        if (reply.GetLength() > kPostReplyLimit) break;
        want = kLaterRead;
    }
    socket.Close();
    // With Content-Length 5000 and 3000 bytes read this is false; a negative length means there is
    // nothing to compare with.
    seen.complete = seen.contentLength < 0 || static_cast<int64_t>(reply.GetLength()) >= seen.contentLength;
    if (info) *info = seen;
    return kWaitReady;
}
