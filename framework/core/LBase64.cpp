/*
 * Turns bytes into Base64 text and back. The encoders share LBase64Encode, which writes into a
 * bounded buffer, so their callers differ only in where the room comes from. The decoder collects
 * six bits per alphabet character and writes three bytes for every four characters.
 */
#include "framework/core/LBase64.h"

#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LByteBuffer.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint64_t kGroupsPerLine = 19;

int DecodeValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// An upper bound that Base64EncodeLines reserves. For n = 58 with no flags: 77 + 1 = 78, rounded
// up to 80, plus 2 * 1 + 2 gives 84, while the encoder writes 82.
uint64_t LBase64EncodedLength(uint64_t n, int flags) {
    uint64_t b = 4 * n / 3;
    if (!(flags & kBase64NoPadding)) b += n % 3;
    if (b % 76 != 0) b = (b + 3) & ~uint64_t(3);
    if (!(flags & kBase64NoLineBreaks)) b += 2 * (b / 76) + 2;
    return b;
}

void LBase64Encode(const void* data, uint64_t n, LBoundedTextBuffer& buffer, int flags) {
    if (!data) return;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    uint64_t groups = 0;
    for (; n >= 3; n -= 3, in += 3) {
        uint32_t v = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
        buffer.Put(kAlphabet[v >> 18]);
        buffer.Put(kAlphabet[(v >> 12) & 63]);
        buffer.Put(kAlphabet[(v >> 6) & 63]);
        buffer.Put(kAlphabet[v & 63]);
        // 19 groups make 76 characters from 57 bytes. The count starts anew in each call, and
        // input of exactly 57 bytes also ends with CR LF.
        if (++groups == kGroupsPerLine) {
            groups = 0;
            if (!(flags & kBase64NoLineBreaks)) buffer.Put("\r\n");
        }
    }
    // Without this return, in[0] would be read past the end. The single byte 0x4D becomes "TQ==".
    if (n == 0) return;
    uint32_t v = uint32_t(in[0]) << 16 | (n == 2 ? uint32_t(in[1]) << 8 : 0);
    buffer.Put(kAlphabet[v >> 18]);
    buffer.Put(kAlphabet[(v >> 12) & 63]);
    if (n == 2) buffer.Put(kAlphabet[(v >> 6) & 63]);
    if (!(flags & kBase64NoPadding)) buffer.Put(n == 1 ? "==" : "=");
}

void Base64EncodeLines(const void* data, uint64_t n, LStringLongTemplate<char>& out, int flags) {
    if (!data) return;
    uint64_t room = LBase64EncodedLength(n, flags);
    out.Reserve(out.length + room + 1);
    // Built only after Reserve, since it takes the data pointer. Starting at out.length makes the
    // encoding append.
    LBoundedTextBuffer buffer(out.data, out.length, out.length + room);
    LBase64Encode(data, n, buffer, flags);
    out.length = buffer.length;
    out.Terminate();
}

void Base64EncodeToString(const void* data, uint64_t n, LStringLongTemplate<char>& out, int flags) {
    out.Empty();
    Base64EncodeLines(data, n, out, flags);
}

// Longer encodings are cut silently: without line breaks 192 bytes give 256 characters and fit,
// while 193 need 260.
void LBase64EncodeToBuffer(const void* data, uint64_t n, char buffer[260], int flags) {
    LBoundedTextBuffer bounded(buffer, 260);
    if (n) LBase64Encode(data, n, bounded, flags);
    bounded.Terminate();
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
    // Three left-over characters hold 18 bits, so two bytes; two hold 12, so one: "TQ" gives 1232
    // >> 4 = 77. A single one is dropped.
    if (count == 3) {
        out[produced++] = uint8_t(bits >> 10);
        out[produced++] = uint8_t(bits >> 2);
    } else if (count == 2) {
        out[produced++] = uint8_t(bits >> 4);
    }
    buffer.size = produced;
    return produced;
}
