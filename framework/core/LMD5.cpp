/*
 * Computes an MD5 digest from bytes that arrive in pieces of any size. LMd5Update collects them
 * into 64-byte blocks, and Transform folds each full block into the four state words. The running
 * bit count also tells where in the block the next piece goes. LMd5FinalHex sends its padding
 * through the same path, so it must come last.
 */
#include "framework/core/LMD5.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kSine[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must be 1 to 31, as a shift by 32 is undefined; the shifts in kShift run from 4 to 23.
inline uint32_t Rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t m[16];
    // Words are built low byte first by shifting, so the result does not depend on the machine's
    // byte order.
    for (int i = 0; i < 16; i++)
        m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 |
               uint32_t(block[i * 4 + 2]) << 16 | uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; i++) {
        int round = i / 16;
        uint32_t f;
        int g;
        // Each round takes the 16 words in its own order: round 1 starts with words 1, 6 and 11.
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        // Worked out before the four words move along, because it needs their old values.
        uint32_t next = b + Rotate(a + f + kSine[i] + m[g], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void LMd5Update(LMd5Context& context, const void* bytes, uint64_t n) {
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // After 100 bytes the count is 800 bits, so 36 bytes are waiting and the next piece fills at
    // most 28.
    uint32_t used = (context.count[0] >> 3) & 63;
    uint64_t bits = (uint64_t(context.count[1]) << 32 | context.count[0]) + (n << 3);
    context.count[0] = uint32_t(bits);
    context.count[1] = uint32_t(bits >> 32);
    while (n > 0) {
        uint32_t take = 64 - used;
        if (take > n) take = uint32_t(n);
        memcpy(context.block + used, in, take);
        used += take;
        in += take;
        n -= take;
        if (used == 64) {
            Transform(context.state, context.block);
            used = 0;
        }
    }
}

void LMd5FinalHex(LMd5Context& context, char text[33]) {
    // The length is saved before padding, because LMd5Update counts the padding too.
    uint8_t length[8];
    for (int i = 0; i < 4; i++) {
        length[i] = uint8_t(context.count[0] >> (8 * i));
        length[i + 4] = uint8_t(context.count[1] >> (8 * i));
    }
    uint32_t used = (context.count[0] >> 3) & 63;
    static const uint8_t kPadding[64] = {0x80};
    // Fills up to byte 56, leaving 8 for the length: 3 waiting bytes get 53, 60 get 60 and run
    // into another block. The most is 64, at 56 waiting bytes, which is all kPadding holds.
    LMd5Update(context, kPadding, used < 56 ? 56 - used : 120 - used);
    LMd5Update(context, length, 8);
    for (int i = 0; i < 16; i++)
        snprintf(text + i * 2, 3, "%02x", unsigned((context.state[i / 4] >> (8 * (i % 4))) & 0xFF));
    text[32] = 0;
}
