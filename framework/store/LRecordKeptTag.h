#pragma once
// The keyed tag that tells a kept listing this user's program wrote from any other file
// (store-internal; see LRecordKeptListing.h). A sum of the contents, however mixed, can
// be recomputed by whoever changes them, and one merely seeded with a secret still lets
// changes that cancel within it through. The tag is a message authentication code: the
// contents are compressed a kilobyte at a time by a keyed hash of 32-bit words
// (NH, two passes: two different blocks give the same pair of results with a chance of
// 2^-64) and the results and the length go through SipHash-2-4 under another part of
// the key, so without the key nobody can tell which tag any contents should carry.
// The compression is a few vector multiplies per 32 bytes: checking a listing of
// 100,000 records costs no more than the plain sum did. One object per message, one
// thread.
#include <cstddef>
#include <cstdint>

constexpr size_t kRecordKeptKeyBytes = 32;

class LRecordKeptTag {
public:
    explicit LRecordKeptTag(const uint8_t key[kRecordKeptKeyBytes]);
    void Add(const void* data, uint64_t bytes);
    // The tag of everything added (once).
    uint64_t Final();

    static constexpr size_t kBlockBytes = 1024;
    static constexpr size_t kBlockWords = kBlockBytes / 4;
    // Each pass of the block hash takes the key two words further on.
    static constexpr size_t kPasses = 2, kPassShiftWords = 2;

private:
    void Block(const char* block);

    uint32_t blockKey[kBlockWords + (kPasses - 1) * kPassShiftWords];
    uint64_t v[4];
    uint64_t total = 0;
    size_t held = 0;
    alignas(32) char pending[kBlockBytes];
};

// SipHash-2-4 of n bytes under a 16-byte key (the tag's last stage; its key's words).
uint64_t RecordSipHash(const uint8_t key[16], const void* data, size_t n);
