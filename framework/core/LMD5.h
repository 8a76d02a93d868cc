#pragma once
// MD5 digests as lower-case hexadecimal text: of bytes fed in pieces, and of a whole
// file (used to tell whether two executables are the same). Any thread; the context
// is the caller's.
#include <cstdint>

struct LMd5Context {
    uint8_t block[64] = {};
    uint32_t count[2] = {0, 0};  // bits fed so far: low word, then high word
    uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
};

void LMd5Update(LMd5Context& context, const void* bytes, uint64_t n);
// Pads, then writes the digest as 32 lower-case hex characters and a NUL. The context
// is spent afterwards: a fresh LMd5Context{} starts a new digest.
void LMd5FinalHex(LMd5Context& context, char text[33]);
// Digest of a whole file read under a shared lock; "" when it cannot be opened or locked.
void LMd5FileHex(const char* path, char text[33]);
