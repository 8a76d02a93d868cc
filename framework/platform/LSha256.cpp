#include "framework/platform/LSha256.h"

#include <openssl/sha.h>

void LSha256(const void* data, size_t length, unsigned char out[kSha256Size]) {
    SHA256(static_cast<const unsigned char*>(data), length, out);
}
