#pragma once
// The file of a kept listing (store-internal; see LRecordKeptListing.h), shared by its
// writer and its reader. Layout, in native byte order and alignment (the magic tells
// another byte order apart): the header; the table's path; the shapes (counts, sizes,
// names); then per file a part with its head, name and id, and, when the cache held its
// values, a part with its values block as the cache lays it out (LRecordCachedValues.h).
// Every part starts on 8 bytes. The tag (LRecordKeptTag.h, under this user's key) covers
// everything after the header and then the header itself with its tag field zero.
#include <cstdint>

#include "framework/store/LRecordCachedValues.h"
#include "framework/store/LRecordFileFormat.h"

namespace keptformat {

constexpr char kMagic[8] = {'O', 'r', 'v', 'L', 'i', 's', 't', '\n'};
// Raised whenever this layout or the cache's values block changes: a listing of another
// version is never read.
constexpr uint32_t kVersion = 2;
constexpr uint32_t kNoShape = 0xFFFFFFFFu;

constexpr uint64_t Padded(uint64_t n) { return (n + 7) & ~uint64_t(7); }

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t headerBytes;
    uint64_t totalBytes;
    uint64_t tag;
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

}  // namespace keptformat
