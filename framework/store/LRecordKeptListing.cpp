/*
 * Turns the listing of a checked folder into one file, laid out as header, table path, distinct
 * shapes, then one entry for each listed file. The body goes through Writer, which pads, tags and
 * counts it as it goes out. The header is written twice: first to hold its place, and again at the
 * end, when the size and tag are known. All of this happens in a temp file that is renamed over
 * the final name only when each step has succeeded.
 */
#include "framework/store/LRecordKeptListing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>

#include "framework/core/LFileOpen.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LFormat.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecordCachedValues.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordKeptFormat.h"
#include "framework/store/LRecordStoreConfig.h"

namespace {
using namespace keptformat;

constexpr size_t kWriteChunk = 1 << 20;

// Arithmetic wraps at 64 bits. Two paths with the same hash would share one file name, so the
// table path is also stored in the file and compared on reading.
uint64_t PathHash(const char* text) {
    uint64_t h = 14695981039346656037ull;
    for (const char* p = text; *p; p++) h = (h ^ uint8_t(*p)) * 1099511628211ull;
    return h;
}

// Writes parts through a buffer, each padded to 8 bytes, and tags what it writes.
class Writer {
public:
    Writer(int f, const uint8_t key[kRecordKeptKeyBytes]) : fd(f), tag(key) { buffer.reserve(kWriteChunk + 4096); }
    void Put(const void* p, size_t n) { buffer.append(static_cast<const char*>(p), n); }
    void EndPart() {
        // Padding by the buffer's own size works because flushes between parts happen only here,
        // after padding: 61 buffered bytes get 3 zeros and become 64.
        buffer.append(size_t(Padded(buffer.size()) - buffer.size()), '\0');
        if (buffer.size() >= kWriteChunk) Flush();
    }
    void Flush() {
        // Tagged before writing and in file order, since the reader adds the same bytes in the
        // same order.
        tag.Add(buffer.data(), buffer.size());
        // Once a write has failed, ok stays false and nothing more is written.
        ok = ok && WriteAll(buffer.data(), buffer.size());
        total += buffer.size();
        buffer.clear();
    }
    bool WriteAll(const char* p, size_t n) {
        while (n) {
            ssize_t w = write(fd, p, n);
            if (w < 0 && errno == EINTR) continue;
            // A return of 0 counts as failure, or the loop could spin forever; a short write just
            // goes on with the rest.
            if (w <= 0) return false;
            p += w;
            n -= size_t(w);
        }
        return true;
    }

    int fd;
    std::string buffer;
    LRecordKeptTag tag;
    uint64_t total = 0;
    bool ok = true;
};

}  // namespace

bool RecordKeptListingPath(const char* tablePath, char* out, size_t size) {
    LStringShortTemplate<char> caches;
    if (!LStandardFolderPath(LStandardFolder::Caches, caches)) return false;
    char folder[kRecordPathSize];
    if (LFormatToChars(folder, sizeof folder, "%s/%s", caches.GetText(), kRecordKeptListingsFolder) >= sizeof folder - 1)
        return false;
    // Listings are trusted as this user's: in a folder others may write, a listing could
    // be swapped once written, so one found open is made anew, empty.
    if (!LOwnFolderEnsure(folder)) return false;
    uint64_t n = LFormatToChars(out, size, "%s/%016llx.list", folder,
                                (unsigned long long)PathHash(tablePath));
    return n < size - 1;
}

bool RecordKeptListingWrite(const char* tablePath, const LRecordFileIdentity& folderIdentity, int64_t checkNs,
                            const LRecordFolderListing& listing) {
    char path[kRecordPathSize], temp[kRecordPathSize];
    uint8_t key[kRecordKeptKeyBytes];
    if (!RecordKeptListingKey(key) || !RecordKeptListingPath(tablePath, path, sizeof path)) return false;
    // Process and thread id keep concurrent writers of one table out of each other's temp file.
    if (LFormatToChars(temp, sizeof temp, "%s.%d.%ld.tmp", path, int(getpid()), long(syscall(SYS_gettid))) >=
        sizeof temp - 1)
        return false;
    // Made anew: whatever was at the name (a pipe, a link to a record, another user's
    // file) is neither opened nor written.
    int fd = LFileCreateNew(temp, 0600, true);
    if (fd < 0) return false;
    // Zeroed so that the tag field is 0 when the header itself is tagged; the reader clears it
    // likewise before comparing.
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
        // Shapes are told apart by pointer and numbered as first met: files with shapes A, B, A
        // give the list A, B and the indexes 0, 1, 0.
        if (values && shapeIndex.emplace(values->shape, uint32_t(shapes.size())).second) shapes.push_back(values->shape);
    }
    header.shapeCount = shapes.size();
    Writer out(fd, key);
    // Holds the header's place. It bypasses the buffer, so these bytes enter neither the tag nor
    // total.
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
        // kNoShape tells the reader that no values part follows, and the walk hands out null
        // values for this file.
        head.shape = values ? shapeIndex[values->shape] : kNoShape;
        head.valueCount = values ? values->count : 0;
        head.textBytes = values ? values->size : 0;
        out.Put(&head, sizeof head);
        out.Put(file.fileName.data(), file.fileName.size());
        out.Put(file.id.data(), file.id.size());
        // Head and values are padded apart, so the values start on 8 bytes, where the reader looks
        // for them.
        out.EndPart();
        if (values) {
            // Offsets of 4 bytes each, then the texts: 3 values with 50 bytes of text take 62
            // bytes, padded to 64.
            out.Put(values->At(), uint64_t(values->count) * 4 + values->size);
            out.EndPart();
        }
    }
    out.Flush();
    header.totalBytes = sizeof header + out.total;
    // The header is tagged last and with its final totalBytes, so changing a stamp or count breaks
    // the tag as well.
    out.tag.Add(&header, sizeof header);
    header.tag = out.tag.Final();
    // One that a reader would take for no listing of this program is not kept.
    bool ok = out.ok && header.totalBytes <= ListingBytesMax(header.fileCount, RecordCacheBudget()) &&
              pwrite(fd, &header, sizeof header, 0) == ssize_t(sizeof header);
    // close comes first in the expression so that it runs even after a failure, and its own error
    // counts too.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp, path) != 0) ok = false;
    if (!ok) {
        // Only the temp file goes; a listing already at path stays as it was.
        unlink(temp);
        RecordStoreLog(2, "The listing of %s could not be kept", tablePath);
    }
    return ok;
}
