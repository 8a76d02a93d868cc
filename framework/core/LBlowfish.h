#pragma once
// The Blowfish block cipher (16 rounds, the published pi tables), ECB only: callers
// split their bytes into blocks and pad them. It guards the protected preference
// values; any thread may use it, the key belongs to the caller.
#include <cstdint>

struct LBlowfishKey {
    uint32_t P[18];
    uint32_t S[4][256];
};

// Expands the key from a NUL-terminated text, its bytes taken cyclically. An empty (or
// null) text leaves the key untouched: such a key is not set up and must not be used.
void LBlowfishSetKey(LBlowfishKey& key, const char* text);

// One 64-bit block as two native 32-bit words, enciphered or deciphered in place.
void LBlowfishEncryptBlock(const LBlowfishKey& key, uint32_t& left, uint32_t& right);
void LBlowfishDecryptBlock(const LBlowfishKey& key, uint32_t& left, uint32_t& right);
