/*
 * Turns message headers into little-endian bytes and back, and moves whole blocks over a socket
 * despite partial transfers. Both transfer loops wait only after the socket reports that it would
 * block, so they expect a non-blocking descriptor; on a blocking one the time limits would not
 * apply. Decoding checks the magic alone, so the payload length needs its own check before a
 * buffer is filled by it. The log record functions pack two texts into one payload and split it
 * again.
 */
#include "framework/web/LEngineProtocol.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/core/LSignalObject.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LSocketFd.h"

namespace {

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// Shifts give the same byte order on every host: 0x01020304 is stored as 04 03 02 01.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

void LEngineHeaderEncode(const LEngineHeader& header, uint8_t out[kEngineHeaderSize]) {
    PutU16(out, header.magic);
    PutU16(out + 2, header.kind);
    PutU32(out + 4, header.code);
    PutU32(out + 8, header.length);
    PutU32(out + 12, header.sequence);
}

bool LEngineHeaderDecode(const uint8_t in[kEngineHeaderSize], LEngineHeader& header) {
    header.magic = GetU16(in);
    header.kind = GetU16(in + 2);
    header.code = GetU32(in + 4);
    header.length = GetU32(in + 8);
    header.sequence = GetU32(in + 12);
    // The fields are filled in even when the magic does not match; use them only on true.
    return header.magic == kEngineMagic;
}

// With the value flag set, length is not a byte count and no bytes follow the header.
bool LEngineHeaderHasPayload(const LEngineHeader& header) {
    return header.length != 0 && (header.kind & kEngineKindValueFlag) == 0;
}

// The limit applies only to real payloads: a flagged header passes with any length.
bool LEngineHeaderPayloadAllowed(const LEngineHeader& header) {
    return !LEngineHeaderHasPayload(header) || header.length <= kEngineMaxPayload;
}

bool LEngineSendAll(LTaskMonitor& monitor, int fd, const void* data, size_t length, int budget) {
    const char* p = static_cast<const char*>(data);
    int timeouts = 0;
    while (length > 0) {
        if (monitor.IsStopRequested()) return false;
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise
        // SIGPIPE could end the process.
        ssize_t sent = send(fd, p, length, MSG_NOSIGNAL);
        if (sent > 0) {
            p += sent;
            length -= size_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        int ready = LSocketPollWritable(fd, kEngineSendWaitMs);
        if (ready < 0) return false;
        // The count is not reset when bytes go through, so budget covers the whole call: with 3,
        // the third wait that runs out ends it.
        if (ready == 0 && ++timeouts >= budget) return false;
    }
    return true;
}

bool LEngineSendMessage(LTaskMonitor& monitor, int fd, const LEngineHeader& header, const void* data, int budget) {
    uint8_t bytes[kEngineHeaderSize];
    LEngineHeaderEncode(header, bytes);
    // Header and payload each get the full budget. After a false result part of the message may
    // already be on the stream, so another message cannot follow it there.
    if (!LEngineSendAll(monitor, fd, bytes, sizeof bytes, budget)) return false;
    if (data && header.length != 0 && (header.kind & kEngineKindValueFlag) == 0)
        return LEngineSendAll(monitor, fd, data, header.length, budget);
    return true;
}

int LEngineReadAll(LTaskMonitor& monitor, int fd, void* data, size_t length, int timeoutMs) {
    char* p = static_cast<char*>(data);
    while (length > 0) {
        ssize_t got = recv(fd, p, length, 0);
        if (got > 0) {
            p += got;
            length -= size_t(got);
            continue;
        }
        // A closed connection and a socket error both come back as kWaitTimeout, so the caller
        // cannot tell them from a silent peer.
        if (got == 0) return kWaitTimeout;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return kWaitTimeout;
        // The time-out applies to each wait and starts afresh after bytes have arrived; it does
        // not limit the whole read.
        int waited = monitor.WaitForDescriptor(LDescriptorPair(fd, fd), timeoutMs);
        if (waited != kWaitReady) return waited;
    }
    return kWaitReady;
}

size_t LEngineLogRecordBuild(const char* time, const char* text, char* out, size_t size, uint32_t* firstLength) {
    size_t first = strlen(time) + 1;
    size_t second = strlen(text) + 1;
    // Both lengths include the ending NUL: "12:00" and "ok" take 6 + 3 = 9 bytes, and the first
    // length is 6. When they do not fit, nothing is written, firstLength included.
    if (first + second > size) return 0;
    memcpy(out, time, first);
    memcpy(out + first, text, second);
    *firstLength = uint32_t(first);
    return first + second;
}

bool LEngineLogRecordSplit(char* payload, size_t length, uint32_t offset, const char** time, const char** text) {
    if (length <= 1) return false;
    // The offset is brought into the range 1 to length - 1, so both texts start inside the
    // payload. With length 9, offset 6 ends the time at byte 5 and starts the text at byte 6, 0
    // becomes 1 and gives an empty time, and 50 becomes 8.
    size_t at = offset == 0 ? 1 : offset;
    if (at > length - 1) at = length - 1;
    payload[at - 1] = 0;
    // This is one byte past the payload, so the buffer must hold length + 1 bytes.
    payload[length] = 0;
    *time = payload;
    *text = payload + at;
    return true;
}
