#include "framework/platform/LPasswordHash.h"

#include <openssl/evp.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "framework/core/LBase64.h"
#include "framework/core/LByteBuffer.h"
#include "framework/core/LRandom.h"
#include "framework/platform/LCryptoThreads.h"

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Refuses stored counts that would stall a logon thread for minutes.
constexpr uint32_t kMaxIterations = 10000000;

std::atomic<uint32_t> gIterations{kPasswordHashDefaultIterations};

bool Derive(const char* password, const unsigned char* salt, int saltLength, uint32_t iterations,
            unsigned char out[kHashBytes]) {
    LCryptoThreadUse();
    return PKCS5_PBKDF2_HMAC(password, int(strlen(password)), salt, saltLength, int(iterations), EVP_sha256(),
                             kHashBytes, out) == 1;
}

}  // namespace

bool LConstantTimeEquals(const void* a, const void* b, uint64_t length) {
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    unsigned char diff = 0;
    for (uint64_t i = 0; i < length; i++) diff |= x[i] ^ y[i];
    return diff == 0;
}

void LPasswordHashSetIterations(uint32_t iterations) {
    gIterations = iterations ? iterations : kPasswordHashDefaultIterations;
}

bool LPasswordHashIsHash(const char* stored) {
    return stored && strncmp(stored, kPasswordHashPrefix, strlen(kPasswordHashPrefix)) == 0;
}

bool LPasswordHashMake(const char* password, LStringLongTemplate<char>& out) {
    out.Empty();
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    uint32_t iterations = gIterations;
    if (!LRandomSecureBytes(salt, sizeof salt) || !Derive(password ? password : "", salt, kSaltBytes, iterations, hash))
        return false;
    LStringLongTemplate<char> saltText, hashText;
    Base64EncodeToString(salt, sizeof salt, saltText, kBase64NoLineBreaks);
    Base64EncodeToString(hash, sizeof hash, hashText, kBase64NoLineBreaks);
    out.Format("%s%u$%s$%s", kPasswordHashPrefix, iterations, saltText.GetText(), hashText.GetText());
    return true;
}

bool LPasswordHashVerify(const char* password, const char* stored) {
    if (!password || !LPasswordHashIsHash(stored)) return false;
    const char* cursor = stored + strlen(kPasswordHashPrefix);
    char* end = nullptr;
    unsigned long iterations = strtoul(cursor, &end, 10);
    if (end == cursor || *end != '$' || iterations == 0 || iterations > kMaxIterations) return false;
    const char* saltText = end + 1;
    const char* hashText = strchr(saltText, '$');
    if (!hashText || hashText == saltText) return false;
    LByteBuffer salt, expected;
    uint64_t saltLength = LBase64Decode(saltText, uint64_t(hashText - saltText), salt);
    hashText++;
    uint64_t hashLength = LBase64Decode(hashText, strlen(hashText), expected);
    if (saltLength == 0 || hashLength != kHashBytes) return false;
    unsigned char hash[kHashBytes];
    if (!Derive(password, salt.data, int(saltLength), uint32_t(iterations), hash))
        return false;
    return LConstantTimeEquals(hash, expected.data, kHashBytes);
}
