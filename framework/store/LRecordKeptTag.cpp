#include "framework/store/LRecordKeptTag.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr size_t kWords = LRecordKeptTag::kBlockWords;
constexpr size_t kShift = LRecordKeptTag::kPassShiftWords;
static_assert(LRecordKeptTag::kPasses == 2, "the block hashes below make two passes");

inline uint64_t Rotate(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

uint64_t Word(const void* p) {
    uint64_t w;
    memcpy(&w, p, 8);
    return w;
}

// SipHash-2-4 over a state that lives elsewhere (a tag keeps it between blocks).
struct Sip {
    uint64_t* v;

    void Start(uint64_t k0, uint64_t k1) {
        v[0] = k0 ^ 0x736f6d6570736575ull;
        v[1] = k1 ^ 0x646f72616e646f6dull;
        v[2] = k0 ^ 0x6c7967656e657261ull;
        v[3] = k1 ^ 0x7465646279746573ull;
    }
    void Round() {
        v[0] += v[1], v[1] = Rotate(v[1], 13), v[1] ^= v[0], v[0] = Rotate(v[0], 32);
        v[2] += v[3], v[3] = Rotate(v[3], 16), v[3] ^= v[2];
        v[0] += v[3], v[3] = Rotate(v[3], 21), v[3] ^= v[0];
        v[2] += v[1], v[1] = Rotate(v[1], 17), v[1] ^= v[2], v[2] = Rotate(v[2], 32);
    }
    void Take(uint64_t m) {
        v[3] ^= m;
        Round();
        Round();
        v[0] ^= m;
    }
    // last: the message's last bytes, its length in bytes in the top byte.
    uint64_t End(uint64_t last) {
        Take(last);
        v[2] ^= 0xff;
        for (int i = 0; i < 4; i++) Round();
        return v[0] ^ v[1] ^ v[2] ^ v[3];
    }
};

// The two passes of NH over one block: per pass the sum of the products of each pair of
// words, each word plus its word of the key (mod 2^32), taken mod 2^64.
using BlockHash = void (*)(const char* block, const uint32_t* key, uint64_t sums[2]);

#if defined(__x86_64__)
__attribute__((target("avx2"))) void BlockHashAvx2(const char* block, const uint32_t* key, uint64_t sums[2]) {
    __m256i a = _mm256_setzero_si256(), b = a;
    for (size_t i = 0; i < kWords; i += 8) {
        __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + i * 4));
        __m256i x = _mm256_add_epi32(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(key + i)));
        __m256i y = _mm256_add_epi32(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(key + i + kShift)));
        // Each 64-bit lane holds a pair: its low word times its high word.
        a = _mm256_add_epi64(a, _mm256_mul_epu32(x, _mm256_srli_epi64(x, 32)));
        b = _mm256_add_epi64(b, _mm256_mul_epu32(y, _mm256_srli_epi64(y, 32)));
    }
    uint64_t lanes[8];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes + 4), b);
    sums[0] = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    sums[1] = lanes[4] + lanes[5] + lanes[6] + lanes[7];
}

void BlockHashSse2(const char* block, const uint32_t* key, uint64_t sums[2]) {
    __m128i a = _mm_setzero_si128(), b = a;
    for (size_t i = 0; i < kWords; i += 4) {
        __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i * 4));
        __m128i x = _mm_add_epi32(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i)));
        __m128i y = _mm_add_epi32(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i + kShift)));
        a = _mm_add_epi64(a, _mm_mul_epu32(x, _mm_srli_epi64(x, 32)));
        b = _mm_add_epi64(b, _mm_mul_epu32(y, _mm_srli_epi64(y, 32)));
    }
    uint64_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 2), b);
    sums[0] = lanes[0] + lanes[1];
    sums[1] = lanes[2] + lanes[3];
}

BlockHash ChooseBlockHash() { return __builtin_cpu_supports("avx2") ? BlockHashAvx2 : BlockHashSse2; }
#else
void BlockHashPlain(const char* block, const uint32_t* key, uint64_t sums[2]) {
    uint64_t a = 0, b = 0;
    for (size_t i = 0; i < kWords; i += 2) {
        uint32_t m0, m1;
        memcpy(&m0, block + i * 4, 4);
        memcpy(&m1, block + i * 4 + 4, 4);
        a += uint64_t(uint32_t(m0 + key[i])) * uint32_t(m1 + key[i + 1]);
        b += uint64_t(uint32_t(m0 + key[i + kShift])) * uint32_t(m1 + key[i + 1 + kShift]);
    }
    sums[0] = a;
    sums[1] = b;
}

BlockHash ChooseBlockHash() { return BlockHashPlain; }
#endif

}  // namespace

uint64_t RecordSipHash(const uint8_t key[16], const void* data, size_t n) {
    uint64_t state[4];
    Sip sip{state};
    sip.Start(Word(key), Word(key + 8));
    const char* p = static_cast<const char*>(data);
    size_t whole = n & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8) sip.Take(Word(p + i));
    uint64_t last = uint64_t(n) << 56;
    for (size_t i = whole; i < n; i++) last |= uint64_t(uint8_t(p[i])) << (8 * (i - whole));
    return sip.End(last);
}

LRecordKeptTag::LRecordKeptTag(const uint8_t key[kRecordKeptKeyBytes]) {
    // The first half keys SipHash over the block results; the second makes the block
    // hash's key, counting up.
    Sip{v}.Start(Word(key), Word(key + 8));
    constexpr size_t kKeyWords = sizeof blockKey / sizeof blockKey[0];
    for (uint64_t i = 0; i * 2 < kKeyWords; i++) {
        uint64_t words = RecordSipHash(key + 16, &i, sizeof i);
        blockKey[i * 2] = uint32_t(words);
        if (i * 2 + 1 < kKeyWords) blockKey[i * 2 + 1] = uint32_t(words >> 32);
    }
}

void LRecordKeptTag::Block(const char* block) {
    static const BlockHash hash = ChooseBlockHash();
    uint64_t sums[2];
    hash(block, blockKey, sums);
    Sip sip{v};
    sip.Take(sums[0]);
    sip.Take(sums[1]);
}

void LRecordKeptTag::Add(const void* data, uint64_t bytes) {
    const char* p = static_cast<const char*>(data);
    total += bytes;
    if (held) {
        uint64_t take = kBlockBytes - held < bytes ? kBlockBytes - held : bytes;
        memcpy(pending + held, p, take);
        held += take;
        p += take;
        bytes -= take;
        if (held < kBlockBytes) return;
        Block(pending);
        held = 0;
    }
    for (; bytes >= kBlockBytes; p += kBlockBytes, bytes -= kBlockBytes) Block(p);
    memcpy(pending, p, bytes);
    held = bytes;
}

uint64_t LRecordKeptTag::Final() {
    uint64_t blocks = (total + kBlockBytes - 1) / kBlockBytes;
    if (held) {
        memset(pending + held, 0, kBlockBytes - held);
        Block(pending);
        held = 0;
    }
    Sip sip{v};
    // The length tells a message from itself padded with zeros; SipHash's own last
    // block holds the length of what it took: two words a block, and this one.
    sip.Take(total);
    return sip.End(uint64_t((blocks * 2 + 1) * 8) << 56);
}
