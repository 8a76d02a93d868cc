#include "framework/core/LBase64.h"

#include <cstring>

#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LByteBuffer.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint64_t kGroupsPerLine = 19;

// Writes while there is room below the limit; the rest is dropped byte by byte.
struct Sink {
    char* data;
    uint64_t& length;
    uint64_t limit;
    void Put(char c) {
        if (length < limit) data[length++] = c;
    }
};

void Encode(const void* bytes, uint64_t n, Sink sink, int flags) {
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    uint64_t groups = 0;
    for (; n >= 3; n -= 3, in += 3) {
        uint32_t v = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
        sink.Put(kAlphabet[v >> 18]);
        sink.Put(kAlphabet[(v >> 12) & 63]);
        sink.Put(kAlphabet[(v >> 6) & 63]);
        sink.Put(kAlphabet[v & 63]);
        if (++groups == kGroupsPerLine) {
            groups = 0;
            if (!(flags & kBase64NoLineBreaks)) {
                sink.Put('\r');
                sink.Put('\n');
            }
        }
    }
    if (n == 0) return;
    uint32_t v = uint32_t(in[0]) << 16 | (n == 2 ? uint32_t(in[1]) << 8 : 0);
    sink.Put(kAlphabet[v >> 18]);
    sink.Put(kAlphabet[(v >> 12) & 63]);
    if (n == 2) sink.Put(kAlphabet[(v >> 6) & 63]);
    if (!(flags & kBase64NoPadding)) {
        sink.Put('=');
        if (n == 1) sink.Put('=');
    }
}

int DecodeValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

uint64_t LBase64EncodedLength(uint64_t n, int flags) {
    uint64_t b = 4 * n / 3;
    if (!(flags & kBase64NoPadding)) b += n % 3;
    if (b % 76 != 0) b = (b + 3) & ~uint64_t(3);
    if (!(flags & kBase64NoLineBreaks)) b += 2 * (b / 76) + 2;
    return b;
}

void LBase64Encode(const void* data, uint64_t n, LBoundedTextBuffer& buffer, int flags) {
    if (!data) return;
    Encode(data, n, Sink{buffer.data, buffer.length, buffer.limit}, flags);
}

void Base64EncodeToString(const void* data, uint64_t n, LStringLongTemplate<char>& out, int flags) {
    out.Empty();
    if (!data) return;
    uint64_t size = LBase64EncodedLength(n, flags) + 1;
    out.Reserve(size);
    uint64_t length = 0;
    Encode(data, n, Sink{out.data, length, size - 1}, flags);
    out.length = length;
    out.Terminate();
}

void LBase64EncodeToBuffer(const void* data, uint64_t n, char buffer[260], int flags) {
    uint64_t length = 0;
    if (data && n) Encode(data, n, Sink{buffer, length, 259}, flags);
    buffer[length] = 0;
}

uint64_t LBase64Decode(const char* text, uint64_t length, LByteBuffer& buffer) {
    buffer.size = 0;
    if (!text || length == 0) return 0;
    if (!buffer.Reserve((length + 3) / 4 * 3) || !buffer.data) return 0;
    uint8_t* out = buffer.data;
    uint64_t produced = 0;
    uint32_t bits = 0;
    int count = 0;
    for (uint64_t i = 0; i < length; i++) {
        int v = DecodeValue(static_cast<unsigned char>(text[i]));
        if (v < 0) continue;
        bits = bits << 6 | uint32_t(v);
        if (++count == 4) {
            out[produced++] = uint8_t(bits >> 16);
            out[produced++] = uint8_t(bits >> 8);
            out[produced++] = uint8_t(bits);
            bits = 0;
            count = 0;
        }
    }
    if (count == 3) {
        out[produced++] = uint8_t(bits >> 10);
        out[produced++] = uint8_t(bits >> 2);
    } else if (count == 2) {
        out[produced++] = uint8_t(bits >> 4);
    }
    buffer.size = produced;
    return produced;
}

void Base64EncodeLines(const void* data, uint64_t n, LStringLongTemplate<char>& out, int flags) {
    LStringLongTemplate<char> encoded;
    Base64EncodeToString(data, n, encoded, flags);
    out.AppendString(encoded);
}
