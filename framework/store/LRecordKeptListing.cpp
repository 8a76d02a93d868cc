#include "framework/store/LRecordKeptListing.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "framework/core/LFormat.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecordCachedValues.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordStoreConfig.h"

namespace {
// Layout (native byte order and alignment; the magic tells another byte order apart):
// the header; the table's path; the shapes (counts, sizes, names); then per file its
// name, id, identity and values block as the cache lays it out. Every part starts on 8
// bytes, and the checksum covers everything after the header.
constexpr char kMagic[8] = {'O', 'r', 'v', 'L', 'i', 's', 't', '\n'};
// Raised whenever this layout or the cache's values block (LRecordCachedValues.h)
// changes: a listing of another version is never read.
constexpr uint32_t kVersion = 1;
constexpr uint32_t kNoShape = 0xFFFFFFFFu;
constexpr size_t kWriteChunk = 1 << 20;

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
// file is no listing this program wrote: it is never mapped or summed.
uint64_t ListingBytesMax(uint64_t fileCount, uint64_t budget) {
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

uint64_t PathHash(const char* text) {
    uint64_t h = 14695981039346656037ull;
    for (const char* p = text; *p; p++) h = (h ^ uint8_t(*p)) * 1099511628211ull;
    return h;
}

// Writes parts through a buffer, each padded to 8 bytes, and sums what it writes.
class Writer {
public:
    explicit Writer(int f) : fd(f) { buffer.reserve(kWriteChunk + 4096); }
    void Put(const void* p, size_t n) { buffer.append(static_cast<const char*>(p), n); }
    void EndPart() {
        buffer.append(size_t(Padded(buffer.size()) - buffer.size()), '\0');
        if (buffer.size() >= kWriteChunk) Flush();
    }
    void Flush() {
        sum.Add(buffer.data(), buffer.size());
        ok = ok && WriteAll(buffer.data(), buffer.size());
        total += buffer.size();
        buffer.clear();
    }
    bool WriteAll(const char* p, size_t n) {
        while (n) {
            ssize_t w = write(fd, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            p += w;
            n -= size_t(w);
        }
        return true;
    }

    int fd;
    std::string buffer;
    Checksum sum;
    uint64_t total = 0;
    bool ok = true;
};

// Reads parts of the mapped file, never past its end.
struct Reader {
    const char* at;
    const char* end;
    template <typename T>
    bool Take(T& out) {
        if (uint64_t(end - at) < sizeof(T)) return false;
        memcpy(&out, at, sizeof(T));
        at += sizeof(T);
        return true;
    }
    const char* Skip(uint64_t n) {
        if (uint64_t(end - at) < n) return nullptr;
        const char* was = at;
        at += n;
        return was;
    }
    bool EndPart(const char* start) {
        uint64_t used = uint64_t(at - start);
        return Skip(Padded(used) - used) != nullptr;
    }
};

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

struct Shapes {
    std::vector<LRecordShape*> made;
    ~Shapes() {
        for (LRecordShape* shape : made) RecordShapeRelease(shape);
    }
};

// The listing the mapped file holds, with every file's values made; null when any part
// fails its checks.
std::shared_ptr<LRecordFolderListing> ParseListing(const char* data, uint64_t bytes, const char* tablePath) {
    Header header;
    memcpy(&header, data, sizeof header);
    Reader in{data + sizeof header, data + bytes};
    size_t pathLength = strlen(tablePath);
    const char* start = in.at;
    const char* path = in.Skip(header.pathBytes);
    if (!path || header.pathBytes != pathLength || memcmp(path, tablePath, pathLength) != 0 || !in.EndPart(start))
        return nullptr;
    if (header.shapeCount > bytes / sizeof(ShapeHead) || header.fileCount > bytes / sizeof(FileHead)) return nullptr;
    Shapes shapes;
    for (uint64_t i = 0; i < header.shapeCount; i++) {
        start = in.at;
        ShapeHead head;
        const char* names = in.Take(head) ? in.Skip(head.namesBytes) : nullptr;
        if (!names || !ShapeNamesValid(names, head.namesBytes, head.count) || !in.EndPart(start)) return nullptr;
        shapes.made.push_back(RecordShapeOf(std::string(names, head.namesBytes), head.count));
    }
    // Each block made holds a reference to its shape, taken once the parse ends whatever
    // its outcome (a failed parse's blocks release theirs as they go); the parse's own
    // references go with `shapes`.
    std::vector<uint32_t> uses(shapes.made.size(), 0);
    auto listing = std::make_shared<LRecordFolderListing>();
    struct TakeUses {
        Shapes& shapes;
        std::vector<uint32_t>& uses;
        ~TakeUses() {
            for (size_t s = 0; s < uses.size(); s++)
                if (uses[s]) RecordShapeRetain(shapes.made[s], uses[s]);
        }
    } takeUses{shapes, uses};
    listing->reserve(size_t(header.fileCount));
    listing->firstFreeNumber = (unsigned long)header.firstFreeNumber;
    size_t pathRoom = kRecordPathSize - pathLength - 2;
    for (uint64_t i = 0; i < header.fileCount; i++) {
        start = in.at;
        FileHead head;
        if (!in.Take(head)) return nullptr;
        const char* name = in.Skip(head.nameBytes);
        const char* id = in.Skip(head.idBytes);
        if (!name || !id || !FileNameValid(name, head.nameBytes, pathRoom < 256 ? pathRoom : 256) ||
            !IdValid(id, head.idBytes) || !in.EndPart(start))
            return nullptr;
        LRecordListedFile file;
        file.fileName.assign(name, head.nameBytes);
        file.id.assign(id, head.idBytes);
        file.identity = {head.device, head.inode, head.size, head.modifiedNs, head.changedNs};
        if (head.shape != kNoShape) {
            start = in.at;
            if (head.shape >= shapes.made.size() || head.valueCount != shapes.made[head.shape]->count ||
                head.textBytes > 0xFFFFFFF0ull)
                return nullptr;
            const char* offsets = in.Skip(uint64_t(head.valueCount) * 4);
            const char* texts = offsets ? in.Skip(head.textBytes) : nullptr;
            if (!texts || !BlockValid(offsets, texts, head.valueCount, head.textBytes) || !in.EndPart(start))
                return nullptr;
            uint64_t partBytes = uint64_t(head.valueCount) * 4 + head.textBytes;
            void* memory = ::operator new(sizeof(LRecordCachedValues) + partBytes);
            auto* made = new (memory) LRecordCachedValues;
            made->count = head.valueCount;
            made->size = head.textBytes;
            made->shape = shapes.made[head.shape];
            uses[head.shape]++;
            memcpy(made->At(), offsets, partBytes);
            file.values.Take(made);
        }
        listing->push_back(std::move(file));
    }
    if (in.at != in.end) return nullptr;
    return listing;
}
}  // namespace

bool RecordKeptListingPath(const char* tablePath, char* out, size_t size) {
    LStringShortTemplate<char> caches;
    if (!LStandardFolderPath(LStandardFolder::Caches, caches)) return false;
    char folder[kRecordPathSize];
    if (LFormatToChars(folder, sizeof folder, "%s/%s", caches.GetText(), kRecordKeptListingsFolder) >= sizeof folder - 1)
        return false;
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) return false;
    uint64_t n = LFormatToChars(out, size, "%s/%016llx.list", folder,
                                (unsigned long long)PathHash(tablePath));
    return n < size - 1;
}

bool RecordKeptListingWrite(const char* tablePath, const LRecordFileIdentity& folderIdentity, int64_t checkNs,
                            const LRecordFolderListing& listing) {
    char path[kRecordPathSize], temp[kRecordPathSize];
    if (!RecordKeptListingPath(tablePath, path, sizeof path)) return false;
    if (LFormatToChars(temp, sizeof temp, "%s.%d.%ld.tmp", path, int(getpid()), long(syscall(SYS_gettid))) >=
        sizeof temp - 1)
        return false;
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    Header header = {};
    memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.headerBytes = sizeof header;
    header.device = folderIdentity.device;
    header.inode = folderIdentity.inode;
    header.size = folderIdentity.size;
    header.modifiedNs = folderIdentity.modifiedNs;
    header.changedNs = folderIdentity.changedNs;
    header.checkNs = checkNs;
    header.firstFreeNumber = listing.firstFreeNumber;
    header.pathBytes = strlen(tablePath);
    header.fileCount = listing.size();
    std::unordered_map<const LRecordShape*, uint32_t> shapeIndex;
    std::vector<const LRecordShape*> shapes;
    for (const LRecordListedFile& file : listing) {
        const LRecordCachedValues* values = file.values.Get();
        if (values && shapeIndex.emplace(values->shape, uint32_t(shapes.size())).second) shapes.push_back(values->shape);
    }
    header.shapeCount = shapes.size();
    Writer out(fd);
    out.ok = out.WriteAll(reinterpret_cast<const char*>(&header), sizeof header);
    out.Put(tablePath, header.pathBytes);
    out.EndPart();
    for (const LRecordShape* shape : shapes) {
        ShapeHead head = {shape->count, uint32_t(shape->names.size())};
        out.Put(&head, sizeof head);
        out.Put(shape->names.data(), shape->names.size());
        out.EndPart();
    }
    for (const LRecordListedFile& file : listing) {
        const LRecordCachedValues* values = file.values.Get();
        FileHead head = {};
        head.nameBytes = uint32_t(file.fileName.size());
        head.idBytes = uint32_t(file.id.size());
        head.device = file.identity.device;
        head.inode = file.identity.inode;
        head.size = file.identity.size;
        head.modifiedNs = file.identity.modifiedNs;
        head.changedNs = file.identity.changedNs;
        head.shape = values ? shapeIndex[values->shape] : kNoShape;
        head.valueCount = values ? values->count : 0;
        head.textBytes = values ? values->size : 0;
        out.Put(&head, sizeof head);
        out.Put(file.fileName.data(), file.fileName.size());
        out.Put(file.id.data(), file.id.size());
        out.EndPart();
        if (values) {
            out.Put(values->At(), uint64_t(values->count) * 4 + values->size);
            out.EndPart();
        }
    }
    out.Flush();
    header.totalBytes = sizeof header + out.total;
    header.checksum = out.sum.Final();
    // One that a reader would take for no listing of this program is not kept.
    bool ok = out.ok && header.totalBytes <= ListingBytesMax(header.fileCount, RecordCacheBudget()) &&
              pwrite(fd, &header, sizeof header, 0) == ssize_t(sizeof header);
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp, path) != 0) ok = false;
    if (!ok) {
        unlink(temp);
        RecordStoreLog(2, "The listing of %s could not be kept", tablePath);
    }
    return ok;
}

std::shared_ptr<const LRecordFolderListing> RecordKeptListingAdopt(LRecordCacheFolder* folder, const char* tablePath,
                                                                   const LRecordFileIdentity& folderIdentity) {
    char path[kRecordPathSize];
    if (!RecordKeptListingPath(tablePath, path, sizeof path)) return nullptr;
    uint64_t budget = RecordCacheBudget();
    if (!budget) return nullptr;
    // Non-blocking: a pipe in the listing's place must not hold up the walk.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    Header header;
    // The kind and the size are looked at before anything is read, and the header alone
    // tells a stale listing: most are never mapped.
    bool fits = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) >= sizeof header &&
                pread(fd, &header, sizeof header, 0) == ssize_t(sizeof header) &&
                memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.version == kVersion &&
                header.headerBytes == sizeof header && header.totalBytes == uint64_t(st.st_size) &&
                header.totalBytes <= ListingBytesMax(header.fileCount, budget) &&
                header.device == folderIdentity.device && header.inode == folderIdentity.inode &&
                header.size == folderIdentity.size && header.modifiedNs == folderIdentity.modifiedNs &&
                header.changedNs == folderIdentity.changedNs;
    if (!fits) {
        close(fd);
        return nullptr;
    }
    uint64_t bytes = uint64_t(st.st_size);
    void* mapped = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return nullptr;
    const char* data = static_cast<const char*>(mapped);
    std::shared_ptr<LRecordFolderListing> listing;
    Checksum sum;
    uint64_t body = bytes - sizeof header;
    // The mapped header is checked again: the file may have been replaced since the
    // first look (a rename puts a new file in place; this descriptor's file never changes).
    if (body % 8 == 0 && memcmp(data, &header, sizeof header) == 0) {
        sum.Add(data + sizeof header, body);
        if (sum.Final() == header.checksum) listing = ParseListing(data, bytes, tablePath);
    }
    munmap(mapped, bytes);
    if (!listing) {
        RecordStoreLog(2, "The kept listing of %s was damaged and is ignored", tablePath);
        return nullptr;
    }
    LRecordFileIdentity stamp = folderIdentity;
    if (!RecordCacheAdoptListing(folder, stamp, header.checkNs, listing)) return nullptr;
    return RecordCacheTrustedListing(folder, folderIdentity);
}
