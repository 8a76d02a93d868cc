// Reading a kept listing (see LRecordKeptListing.h). The file is read part by part into
// buffers of about a megabyte, the way a database reads its pages, never mapped or held
// whole: a process's first walk costs one read of the file to check it and one to walk
// it, and next to nothing in new memory. Each record's values are laid over its part in
// the buffer without a copy (the block's header takes the place of the part's head,
// which is read before), and a buffer is read into again once no record holds a block
// of it.
#include "framework/store/LRecordKeptListing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "framework/core/LFileOpen.h"
#include "framework/store/LRecordCachedValues.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordKeptFormat.h"
#include "framework/store/LRecordStoreConfig.h"

using namespace keptformat;

namespace {
constexpr uint64_t kBufferBytes = 1 << 20;
// Buffers a listing keeps for its next reads once nothing holds them.
constexpr size_t kSpareBuffers = 2;
// A file's part bigger than this is none this program wrote (a record is at most
// kRecordFileBytesMax, and its block is not much bigger than its text).
constexpr uint64_t kPartBytesMax = 8 * kRecordFileBytesMax;

static_assert(sizeof(LRecordCachedValues) <= sizeof(FileHead), "a block's header takes the place of its file's head");
static_assert(alignof(LRecordCachedValues) <= 8, "parts start on 8 bytes");
}  // namespace

// A kept listing that passed its checks: the file open, and what its first parts said.
struct LRecordKeptStream {
    int fd = -1;
    Header header;
    uint64_t filesAt = 0;  // where the first file's part starts
    std::vector<LRecordShape*> shapes;  // one reference each, for every block of the listing
    std::mutex spareLock;
    std::vector<LRecordKeptArena*> spare;

    ~LRecordKeptStream();
};

// One buffer of a kept listing's file: a block laid over it holds it (live), and so
// does its reader while it reads into it; the last one let go puts it back.
struct LRecordKeptArena {
    std::atomic<uint64_t> live{1};
    std::shared_ptr<LRecordKeptStream> owner;
    std::unique_ptr<uint64_t[]> words;
    uint64_t capacity = 0;

    char* Data() { return reinterpret_cast<char*>(words.get()); }
};

LRecordKeptStream::~LRecordKeptStream() {
    for (LRecordKeptArena* arena : spare) delete arena;
    for (LRecordShape* shape : shapes) RecordShapeRelease(shape);
    if (fd >= 0) close(fd);
}

void RecordKeptArenaRelease(LRecordKeptArena* arena) {
    if (arena->live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::shared_ptr<LRecordKeptStream> owner = std::move(arena->owner);
    {
        std::lock_guard<std::mutex> guard(owner->spareLock);
        if (arena->capacity == kBufferBytes && owner->spare.size() < kSpareBuffers) {
            owner->spare.push_back(arena);
            return;
        }
    }
    delete arena;
}

namespace {

// A buffer of at least need bytes, held once for the caller.
LRecordKeptArena* TakeArena(const std::shared_ptr<LRecordKeptStream>& stream, uint64_t need) {
    LRecordKeptArena* arena = nullptr;
    if (need <= kBufferBytes) {
        std::lock_guard<std::mutex> guard(stream->spareLock);
        if (!stream->spare.empty()) {
            arena = stream->spare.back();
            stream->spare.pop_back();
        }
    }
    if (!arena) {
        arena = new LRecordKeptArena;
        arena->capacity = need <= kBufferBytes ? kBufferBytes : Padded(need);
        arena->words.reset(new uint64_t[arena->capacity / 8]);
    }
    arena->owner = stream;
    arena->live.store(1, std::memory_order_relaxed);
    return arena;
}

// Names as a shape keeps them: per name its length (1 to 63), the name without NUL, a
// NUL; count names in all.
bool ShapeNamesValid(const char* names, uint64_t bytes, uint32_t count) {
    uint64_t at = 0, seen = 0;
    while (at < bytes) {
        uint64_t length = uint8_t(names[at]);
        if (length == 0 || length >= uint64_t(kRecordValueNameSize) || at + length + 2 > bytes) return false;
        if (names[at + 1 + length] != 0 || memchr(names + at + 1, 0, length)) return false;
        at += length + 2;
        seen++;
    }
    return seen == count;
}

// A values block whose every offset and length lies within its texts, each text ending
// in its NUL.
bool BlockValid(const char* offsets, const char* texts, uint32_t count, uint64_t textBytes) {
    for (uint32_t i = 0; i < count; i++) {
        uint32_t offset;
        memcpy(&offset, offsets + uint64_t(i) * 4, 4);
        if (uint64_t(offset) + 4 > textBytes) return false;
        uint32_t length = RecordCachedTextLength(texts + offset);
        if (uint64_t(offset) + 4 + length + 1 > textBytes || texts[offset + 4 + length] != 0) return false;
    }
    return true;
}

// A record's file name: within the folder, never another folder's entry.
bool FileNameValid(const char* name, uint64_t bytes, uint64_t limit) {
    return bytes > 0 && bytes < limit && !memchr(name, 0, bytes) && !memchr(name, '/', bytes) &&
           !(bytes <= 2 && name[0] == '.' && (bytes == 1 || name[1] == '.'));
}

bool IdValid(const char* id, uint64_t bytes) { return bytes > 0 && bytes < kShortTextSize && !memchr(id, 0, bytes); }

}  // namespace

// Reads a kept listing's file from a place to its end, a part at a time, into buffers
// (tagging what it passes over when given a tag: a buffer's worth at a time).
class LRecordKeptWalk::Reader {
public:
    Reader(std::shared_ptr<LRecordKeptStream> owner, uint64_t from, LRecordKeptTag* tagging)
        : stream(std::move(owner)), start(from), end(stream->header.totalBytes), tag(tagging) {
        arena = TakeArena(stream, kBufferBytes);
    }
    ~Reader() { RecordKeptArenaRelease(arena); }

    // The next need bytes of the file in the buffer; false when the file ends before
    // them or cannot be read.
    bool Fill(uint64_t need) {
        if (filled - at >= need) return true;
        if (need > end - (start + at)) return false;
        TagPassed();
        uint64_t kept = filled - at;
        // A buffer nobody else holds is read into again; one that holds a block a record
        // still has stays as it is.
        if (arena->live.load(std::memory_order_acquire) == 1 && arena->capacity >= need) {
            memmove(arena->Data(), arena->Data() + at, kept);
        } else {
            LRecordKeptArena* next = TakeArena(stream, need);
            memcpy(next->Data(), arena->Data() + at, kept);
            RecordKeptArenaRelease(arena);
            arena = next;
        }
        start += at;
        at = 0;
        tagged = 0;
        filled = kept;
        while (filled < need) {
            uint64_t room = arena->capacity - filled, rest = end - (start + filled);
            ssize_t n = pread(stream->fd, arena->Data() + filled, room < rest ? room : rest, off_t(start + filled));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            filled += uint64_t(n);
        }
        return true;
    }
    char* At() { return arena->Data() + at; }
    // Passes over a whole part (its bytes are in the buffer).
    void Pass(uint64_t bytes) { at += bytes; }
    // Adds what was passed over since the last time to the tag.
    void TagPassed() {
        if (tag && at > tagged) tag->Add(arena->Data() + tagged, at - tagged);
        tagged = at;
    }
    bool AtEnd() const { return start + at == end; }
    uint64_t Place() const { return start + at; }

    // The next file's part: its name, id and identity to file, and, with make, its
    // values laid over the buffer (retained for the caller). False when the part fails
    // a check.
    bool NextFile(LRecordKeptFile& file, bool make, size_t pathRoom) {
        file.values = nullptr;
        FileHead head;
        if (!Fill(sizeof head)) return false;
        memcpy(&head, At(), sizeof head);
        if (head.nameBytes >= sizeof file.fileName || head.idBytes >= sizeof file.id) return false;
        uint64_t headPart = Padded(sizeof head + head.nameBytes + head.idBytes), valuesPart = 0;
        const LRecordShape* shape = nullptr;
        if (head.shape != kNoShape) {
            if (head.shape >= stream->shapes.size() || head.textBytes > 0xFFFFFFF0ull) return false;
            shape = stream->shapes[head.shape];
            if (head.valueCount != shape->count) return false;
            valuesPart = Padded(uint64_t(head.valueCount) * 4 + head.textBytes);
        }
        if (headPart + valuesPart > kPartBytesMax || !Fill(headPart + valuesPart)) return false;
        char* part = At();
        const char* name = part + sizeof head;
        const char* id = name + head.nameBytes;
        if (!FileNameValid(name, head.nameBytes, pathRoom < sizeof file.fileName ? pathRoom : sizeof file.fileName) ||
            !IdValid(id, head.idBytes))
            return false;
        memcpy(file.fileName, name, head.nameBytes);
        file.fileName[head.nameBytes] = 0;
        memcpy(file.id, id, head.idBytes);
        file.id[head.idBytes] = 0;
        file.identity = {head.device, head.inode, head.size, head.modifiedNs, head.changedNs};
        if (shape) {
            const char* offsets = part + headPart;
            if (!BlockValid(offsets, offsets + uint64_t(head.valueCount) * 4, head.valueCount, head.textBytes))
                return false;
        }
        Pass(headPart + valuesPart);
        if (shape && make) {
            // Over the head, which is read: the block holds the buffer while it lives.
            auto* block = new (part) LRecordCachedValues;
            block->count = head.valueCount;
            block->size = head.textBytes;
            block->shape = const_cast<LRecordShape*>(shape);
            block->data = part + headPart;
            block->arena = arena;
            arena->live.fetch_add(1, std::memory_order_relaxed);
            file.values = block;
        }
        return true;
    }

    std::shared_ptr<LRecordKeptStream> stream;
    uint64_t start, end;
    uint64_t at = 0, filled = 0, tagged = 0;
    LRecordKeptTag* tag;
    LRecordKeptArena* arena = nullptr;
};

namespace {

// Reads the whole listing once and checks every part and the tag over them all and the
// header under key; learns its shapes and where its files start. True when it is whole
// and this user's program wrote it.
bool CheckWhole(const std::shared_ptr<LRecordKeptStream>& stream, const char* tablePath,
                const uint8_t key[kRecordKeptKeyBytes]) {
    const Header& header = stream->header;
    LRecordKeptTag tag(key);
    LRecordKeptWalk::Reader in(stream, sizeof header, &tag);
    size_t pathLength = strlen(tablePath);
    uint64_t pathPart = Padded(header.pathBytes);
    if (header.pathBytes != pathLength || !in.Fill(pathPart) || memcmp(in.At(), tablePath, pathLength) != 0)
        return false;
    in.Pass(pathPart);
    if (header.shapeCount > header.totalBytes / sizeof(ShapeHead) ||
        header.fileCount > header.totalBytes / sizeof(FileHead))
        return false;
    for (uint64_t i = 0; i < header.shapeCount; i++) {
        ShapeHead head;
        if (!in.Fill(sizeof head)) return false;
        memcpy(&head, in.At(), sizeof head);
        uint64_t part = Padded(sizeof head + uint64_t(head.namesBytes));
        if (part > kPartBytesMax || !in.Fill(part)) return false;
        const char* names = in.At() + sizeof head;
        if (!ShapeNamesValid(names, head.namesBytes, head.count)) return false;
        stream->shapes.push_back(RecordShapeOf(std::string(names, head.namesBytes), head.count));
        in.Pass(part);
    }
    stream->filesAt = in.Place();
    size_t pathRoom = kRecordPathSize - pathLength - 2;
    LRecordKeptFile file;
    for (uint64_t i = 0; i < header.fileCount; i++)
        if (!in.NextFile(file, false, pathRoom)) return false;
    if (!in.AtEnd()) return false;
    in.TagPassed();
    Header untagged = header;
    untagged.tag = 0;
    tag.Add(&untagged, sizeof untagged);
    return tag.Final() == header.tag;
}

}  // namespace

LRecordKeptWalk::LRecordKeptWalk(std::shared_ptr<LRecordKeptStream> stream) {
    left = stream->header.fileCount;
    uint64_t from = stream->filesAt;
    reader = std::make_unique<Reader>(std::move(stream), from, nullptr);
}

LRecordKeptWalk::~LRecordKeptWalk() = default;

bool LRecordKeptWalk::Next(LRecordKeptFile& file) {
    if (failed || !left) return false;
    // Checked before; a file that no longer reads the same was written in place since.
    if (!reader->NextFile(file, true, kRecordPathSize)) {
        failed = true;
        return false;
    }
    left--;
    return true;
}

std::shared_ptr<const LRecordFolderListing> RecordKeptListingAdopt(LRecordCacheFolder* folder, const char* tablePath,
                                                                   const LRecordFileIdentity& folderIdentity) {
    char path[kRecordPathSize];
    if (!RecordKeptListingPath(tablePath, path, sizeof path)) return nullptr;
    uint64_t budget = RecordCacheBudget();
    uint8_t key[kRecordKeptKeyBytes];
    if (!budget || !RecordKeptListingKey(key)) return nullptr;
    // The kind, owner, names and size are looked at before anything is read (a pipe in
    // the listing's place does not hold up the walk), and the header alone tells a stale
    // listing: most are read no further. One that others may write could be changed once
    // checked.
    struct stat st;
    int fd = LFileOpenRead(path, ListingBytesMax(kFilesMax, budget), LFileTrust::Own, &st);
    if (fd < 0) return nullptr;
    auto stream = std::make_shared<LRecordKeptStream>();
    stream->fd = fd;
    Header& header = stream->header;
    bool fits = (st.st_mode & 022) == 0 && uint64_t(st.st_size) >= sizeof header &&
                pread(fd, &header, sizeof header, 0) == ssize_t(sizeof header) &&
                memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.version == kVersion &&
                header.headerBytes == sizeof header && header.totalBytes == uint64_t(st.st_size) &&
                header.totalBytes % 8 == 0 && header.totalBytes <= ListingBytesMax(header.fileCount, budget) &&
                header.device == folderIdentity.device && header.inode == folderIdentity.inode &&
                header.size == folderIdentity.size && header.modifiedNs == folderIdentity.modifiedNs &&
                header.changedNs == folderIdentity.changedNs;
    if (!fits) return nullptr;
    if (!CheckWhole(stream, tablePath, key)) {
        RecordStoreLog(2, "The kept listing of %s was damaged or not this user's and is ignored", tablePath);
        return nullptr;
    }
    auto listing = std::make_shared<LRecordFolderListing>();
    listing->kept = stream;
    listing->firstFreeNumber = (unsigned long)header.firstFreeNumber;
    if (!RecordCacheAdoptListing(folder, folderIdentity, header.checkNs, listing)) return nullptr;
    return RecordCacheTrustedListing(folder, folderIdentity);
}

void RecordKeptListingSetAside(LRecordCacheFolder* folder) {
    std::shared_ptr<const LRecordFolderListing> listing = RecordCacheTakeKeptListing(folder);
    if (!listing) return;
    LRecordKeptWalk walk(listing->kept);
    LRecordKeptFile file;
    uint32_t cursor = kRecordCacheStart;
    while (walk.Next(file))
        if (file.values) RecordCacheStoreKept(folder, file.fileName, file.identity, file.values, &cursor);
}
