/*
 * Hashes a whole byte range in one OpenSSL call, after LCryptoThreadUse has run.
 */
#include "framework/platform/LSha256.h"

#include <openssl/sha.h>

#include "framework/platform/LCryptoThreads.h"

void LSha256(const void* data, size_t length, unsigned char out[kSha256Size]) {
    LCryptoThreadUse();
    SHA256(static_cast<const unsigned char*>(data), length, out);
}
