#pragma once
// The file of a kept listing (store-internal; see LRecordKeptListing.h), shared by its
// writer and its reader. Layout, in native byte order and alignment (the magic tells
// another byte order apart): the header; the table's path; the shapes (counts, sizes,
// names); then per file a part with its head, name and id, and, when the cache held its
// values, a part with its values block as the cache lays it out (LRecordCachedValues.h).
// Every part starts on 8 bytes, and the checksum covers everything after the header.
#include <cstdint>
#include <cstring>

#include "framework/store/LRecordCachedValues.h"
#include "framework/store/LRecordFileFormat.h"

namespace keptformat {

constexpr char kMagic[8] = {'O', 'r', 'v', 'L', 'i', 's', 't', '\n'};
// Raised whenever this layout or the cache's values block changes: a listing of another
// version is never read.
constexpr uint32_t kVersion = 1;
constexpr uint32_t kNoShape = 0xFFFFFFFFu;

constexpr uint64_t Padded(uint64_t n) { return (n + 7) & ~uint64_t(7); }

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t headerBytes;
    uint64_t totalBytes;
    uint64_t checksum;
    uint64_t device, inode;
    int64_t size, modifiedNs, changedNs;
    int64_t checkNs;
    uint64_t firstFreeNumber;
    uint64_t pathBytes;
    uint64_t shapeCount;
    uint64_t fileCount;
};

struct ShapeHead {
    uint32_t count;
    uint32_t namesBytes;
};

struct FileHead {
    uint32_t nameBytes;
    uint32_t idBytes;
    uint64_t device, inode;
    int64_t size, modifiedNs, changedNs;
    uint32_t shape;
    uint32_t valueCount;
    uint64_t textBytes;
};

// A listing of more files than this is not kept (a table of this many records is far
// beyond what a business holds; its walks check the folder instead).
constexpr uint64_t kFilesMax = uint64_t(1) << 22;
// What one file takes beside its values: its head, its name (a file name's 255 bytes at
// most) and its id (a short text's 259), each part padded.
constexpr uint64_t kFileBytesMax = sizeof(FileHead) + Padded(255) + Padded(259);

// The most a listing of fileCount files can take: the header, the table's path, each
// file's part and the values, which are the values the cache held (never more than its
// budget) with their shapes' names (counted within the same allowance again). A bigger
// file is no listing this program wrote: it is never read.
inline uint64_t ListingBytesMax(uint64_t fileCount, uint64_t budget) {
    if (fileCount > kFilesMax) return 0;
    return sizeof(Header) + Padded(kRecordPathSize) + fileCount * kFileBytesMax + 2 * budget;
}

// Four independent lanes of multiply and rotate over 8-byte words: fast enough to check
// a listing of 100,000 records in a few milliseconds, and any changed, cut or moved word
// changes the result.
struct Checksum {
    uint64_t lane[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    uint64_t words = 0;

    static uint64_t Step(uint64_t l, uint64_t w) {
        l = (l ^ w) * 0x9FB21C651E98DF25ull;
        return (l << 31) | (l >> 33);
    }
    // bytes is a multiple of 8.
    void Add(const char* p, uint64_t bytes) {
        uint64_t n = bytes / 8;
        auto word = [&](uint64_t i) {
            uint64_t w;
            memcpy(&w, p + i * 8, 8);
            return w;
        };
        uint64_t i = 0;
        for (; i < n && (words & 3); i++, words++) lane[words & 3] = Step(lane[words & 3], word(i));
        for (; i + 4 <= n; i += 4, words += 4) {
            lane[0] = Step(lane[0], word(i));
            lane[1] = Step(lane[1], word(i + 1));
            lane[2] = Step(lane[2], word(i + 2));
            lane[3] = Step(lane[3], word(i + 3));
        }
        for (; i < n; i++, words++) lane[words & 3] = Step(lane[words & 3], word(i));
    }
    uint64_t Final() const {
        uint64_t h = words * 0x9E3779B97F4A7C15ull;
        for (uint64_t l : lane) h = Step(h, l);
        h ^= h >> 29;
        return h * 0xBF58476D1CE4E5B9ull;
    }
};

}  // namespace keptformat
