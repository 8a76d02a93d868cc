/*
 * All the line readers here run one loop, ReadLineCore, and differ in the two callables they give
 * it: one fetches the next chunk from an LSocket or a bare descriptor, the other stores the bytes
 * in a growing or a bounded text. The loop takes chunks until one ends in "\n", strips the line
 * break and passes on the rest. The bounded variants call Terminate on their buffer after the
 * loop, whatever its result.
 */
#include "framework/net/LSocketReadLine.h"

#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LSocket.h"
#include "framework/net/LSocketFd.h"

namespace {

// readChunk(buffer, size, &count, timeout) reads up to "\n"; sink(bytes, n) keeps them.
template <typename ReadChunk, typename Sink>
int ReadLineCore(ReadChunk readChunk, Sink sink, unsigned timeoutMs, uint64_t maxLength) {
    // Set once any chunk has arrived. From then on a close, a time-out or a passed deadline ends
    // the line with what has come, and only a stop is still reported as such.
    bool partial = false;
    uint64_t lineLength = 0;
    for (;;) {
        char chunk[kSocketLineChunk];
        size_t count = 0;
        int r = readChunk(chunk, sizeof chunk, &count, timeoutMs);
        if (r == kWaitStopped) return kWaitStopped;
        if (r != kWaitReady || count == 0) return partial ? kWaitReady : kWaitTimeout;
        partial = true;
        bool ends = false;
        // The reader stops at "\n", so a line break can only stand at the chunk's end. "Host:
        // a\r\n" arrives as 9 bytes and is kept as 7.
        if (chunk[count - 1] == '\n') {
            ends = true;
            count--;
            if (count && chunk[count - 1] == '\r') count--;
        } else if (chunk[count - 1] == '\r') {
            // This may be the first half of a "\r\n" split between two chunks. It has to go now,
            // since bytes given to the sink cannot be taken back; the "\n" then arrives alone and
            // adds nothing.
            count--;
        }
        // The limit counts bytes without the line break. With 16000 kept and a limit of 16384, a
        // chunk of 1000 adds its first 384 and ends the call. lineLength never passes maxLength,
        // so the subtraction cannot wrap.
        if (lineLength + count > maxLength) {
            sink(chunk, static_cast<size_t>(maxLength - lineLength));
            return kWaitTimeout;
        }
        lineLength += count;
        sink(chunk, count);
        if (ends) return kWaitReady;
    }
}

}  // namespace

int LSocketReadLine(LTaskMonitor& monitor, LSocket* socket, LStringLongTemplate<char>* line, unsigned timeoutMs,
                    uint64_t maxLength) {
    return ReadLineCore(
        [&](char* b, size_t n, size_t* count, unsigned t) {
            return LSocketReadUntil(monitor, socket, b, n, count, "\n", t);
        },
        [&](const char* bytes, size_t n) {
            if (n) line->Append(bytes, n);
        },
        timeoutMs, maxLength);
}

int LSocketReadLineBy(LTaskMonitor& monitor, LSocket* socket, LStringLongTemplate<char>* line, uint64_t deadlineMs,
                      uint64_t maxLength) {
    return ReadLineCore(
        [&](char* b, size_t n, size_t* count, unsigned) {
            // The wait is worked out afresh for each chunk, so all of them share one deadline: at
            // 9700 with a deadline of 10000 the next chunk gets 300 ms. Testing for a passed
            // deadline first keeps the unsigned difference from wrapping to a huge wait.
            uint64_t now = LSocketNowMs();
            if (now >= deadlineMs) return (int)kWaitTimeout;
            return LSocketReadUntil(monitor, socket, b, n, count, "\n", (unsigned)(deadlineMs - now));
        },
        [&](const char* bytes, size_t n) {
            if (n) line->Append(bytes, n);
        },
        0, maxLength);
}

int LSocketReadLineBounded(LTaskMonitor& monitor, LSocket* socket, LBoundedTextBuffer* buffer, unsigned timeoutMs,
                           uint64_t maxLength) {
    int r = ReadLineCore(
        [&](char* b, size_t n, size_t* count, unsigned t) {
            return LSocketReadUntil(monitor, socket, b, n, count, "\n", t);
        },
        [&](const char* bytes, size_t n) { buffer->Put(bytes, n); }, timeoutMs, maxLength);
    // Needed after every result, because a stop or an overlong line may also leave bytes in the
    // buffer.
    buffer->Terminate();
    return r;
}

int LSocketReadLine(LTaskMonitor& monitor, int* descriptor, LStringLongTemplate<char>* line, unsigned timeoutMs,
                    uint64_t maxLength) {
    return ReadLineCore(
        [&](char* b, size_t n, size_t* count, unsigned t) {
            return LSocketPeekUntil(monitor, descriptor, b, n, count, "\n", t);
        },
        [&](const char* bytes, size_t n) {
            if (n) line->Append(bytes, n);
        },
        timeoutMs, maxLength);
}

int LSocketFdReadLine(LTaskMonitor& monitor, int* descriptor, LBoundedTextBuffer* buffer, unsigned timeoutMs,
                      uint64_t maxLength) {
    int r = ReadLineCore(
        [&](char* b, size_t n, size_t* count, unsigned t) {
            return LSocketPeekUntil(monitor, descriptor, b, n, count, "\n", t);
        },
        [&](const char* bytes, size_t n) { buffer->Put(bytes, n); }, timeoutMs, maxLength);
    buffer->Terminate();
    return r;
}
