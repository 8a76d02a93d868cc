#include "framework/store/LRecord.h"

#include <errno.h>
#include <string.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordLink.h"
#include "framework/store/LRecordSecondNames.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "framework/store/LRecordValue.h"

// Open addressing over the value names; the first value of a name wins, as in a scan.
struct LRecordValueIndex {
    LRecordValue** slots = nullptr;
    uint32_t mask = 0;
    uint32_t used = 0;
    LRecordValue* indexedTail = nullptr;

    ~LRecordValueIndex() { delete[] slots; }

    static uint32_t Hash(const char* name, size_t length) {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < length; i++) h = (h ^ uint8_t(name[i])) * 16777619u;
        return h;
    }
    void Grow() {
        uint32_t size = mask ? (mask + 1) * 2 : 32;
        LRecordValue** old = slots;
        uint32_t oldSize = mask ? mask + 1 : 0;
        slots = new LRecordValue*[size]();
        mask = size - 1;
        used = 0;
        for (uint32_t i = 0; i < oldSize; i++)
            if (old[i]) Insert(old[i]);
        delete[] old;
    }
    void Insert(LRecordValue* value) {
        if ((used + 1) * 2 > mask + 1) Grow();
        size_t length = strlen(value->name);
        for (uint32_t i = Hash(value->name, length) & mask;; i = (i + 1) & mask) {
            if (!slots[i]) {
                slots[i] = value;
                used++;
                return;
            }
            if (memcmp(slots[i]->name, value->name, length + 1) == 0) return;
        }
    }
    void CatchUp(LRecordValue* head, LRecordValue* last) {
        if (indexedTail == last) return;
        for (LRecordValue* v = indexedTail ? indexedTail->next : head; v; v = v->next) {
            Insert(v);
            indexedTail = v;
        }
    }
    LRecordValue* Find(const char* name, size_t length) const {
        for (uint32_t i = Hash(name, length) & mask; slots[i]; i = (i + 1) & mask)
            if (memcmp(slots[i]->name, name, length + 1) == 0) return slots[i];
        return nullptr;
    }
};

namespace {
// Below this many values a scan is as quick as the index; and a record asked only a few
// times (a walk that looks at one or two values) is scanned rather than indexed.
constexpr int kIndexFrom = 8;
constexpr uint8_t kScansBeforeIndex = 3;

// The text of the record file being read, kept per thread so that a read allocates
// nothing for it; a buffer grown past this is let go after the read.
constexpr uint64_t kKeptFileTextMax = 1024 * 1024;
thread_local LStringLongTemplate<char> t_fileText;

// Cut at 259 bytes, as a short text is.
void CopyId(char* out, const char* text) {
    size_t length = text ? strnlen(text, kShortTextSize - 1) : 0;
    if (length) memmove(out, text, length);
    out[length] = 0;
}
}  // namespace

void LRecord::Close() {
    if (link) {
        if (dirty && !link->Save(*this))
            RecordStoreLog(1, "Record \"%s\" was closed with changes that could not be saved", id);
        delete link;
        link = nullptr;
    }
    FreeValues();
}

void LRecord::Reset() {
    Close();
    id[0] = 0;
    loadedId[0] = 0;
    dirty = false;
}

void LRecord::Clear() {
    damaged = false;
    link = nullptr;
    index = nullptr;
    borrowed = nullptr;
    scans = 0;
    id[0] = 0;
    loadedId[0] = 0;
    values = nullptr;
    lastValue = nullptr;
    dirty = false;
}

bool LRecord::Flush() {
    if (!dirty || !link) return true;
    // A failed save keeps the record dirty, so its changes stay marked for another try.
    return link->Save(*this);
}

bool LRecord::SetId(const char* newId) {
    if (!newId || !newId[0] || strncmp(newId, id, kShortTextSize - 1) == 0) return true;
    char escaped[kShortTextSize];
    if (LRecordEscapeId(newId, escaped) > kRecordEscapedIdMax) {
        RecordStoreLog(1, "Record id refused: its file name would be longer than %d bytes: %s",
                       int(kRecordEscapedIdMax), newId);
        return false;
    }
    CopyId(id, newId);
    dirty = true;
    return true;
}

bool LRecord::ReadFile(const char* path) {
    const char* fileName = nullptr;
    LRecordCacheFolder* folder = RecordCacheFolderOfPath(path, fileName);
    // One look at the file stands for opening, locking and checking it: a save never
    // leaves the file it replaced behind, so a file that is still the one read before
    // holds what it held. It is looked at even in a folder unchanged since its last full
    // check: a second name given to it meanwhile leaves its folder as it was. A file
    // never read before is not looked at twice.
    if (RecordCacheHolds(folder, fileName)) {
        struct stat st;
        if (lstat(path, &st) != 0) return false;
        if (RecordFileIsSound(st) && !RecordFileHasSecondName(st)) {
            if (const LRecordCachedValues* cached = RecordCacheBorrow(folder, fileName, LRecordFileIdentity::Of(st))) {
                Borrow(cached);
                return true;
            }
        }
    }
    return ReadLocked(path, folder, fileName, nullptr);
}

const LRecordCachedValues* LRecord::RetainReadValues() const {
    if (!borrowed || dirty || damaged) return nullptr;
    RecordCachedValuesRetain(borrowed);
    return borrowed;
}

void LRecord::ReadSharedValues(const LRecordCachedValues* shared) {
    RecordCachedValuesRetain(shared);
    Borrow(shared);
}

void LRecord::Borrow(const LRecordCachedValues* cached) {
    FreeValues();
    borrowed = cached;
}

void LRecord::Materialize() const {
    if (!borrowed) return;
    const LRecordCachedValues* cached = borrowed;
    borrowed = nullptr;
    LRecordValue* head = nullptr;
    LRecordValue* tail = nullptr;
    RecordCachedValuesCopy(cached, head, tail);
    RecordCachedValuesRelease(cached);
    values = head;
    lastValue = tail;
}

void LRecord::ReadDamaged() {
    FreeValues();
    damaged = true;
}

bool LRecord::ReadLocked(const char* path, LRecordCacheFolder* folder, const char* fileName, uint32_t* cursor,
                         LRecordFileIdentity* readIdentity) {
    int fd = -1;
    struct stat st;
    LRecordOpenResult opened = RecordFileOpenLocked(path, LOCK_SH, fd, st);
    if (opened == LRecordOpenResult::kDamaged) {
        ReadDamaged();
        return true;
    }
    if (opened != LRecordOpenResult::kLocked) return false;
    // Every caller looked in the cache before opening the file (or knew it held nothing
    // of the name): a file that changed in between is only read anew, as it would be.
    LRecordFileIdentity identity = LRecordFileIdentity::Of(st);
    if (readIdentity) *readIdentity = identity;
    LStringLongTemplate<char>& text = t_fileText;
    bool read = RecordFileReadAll(fd, text, uint64_t(st.st_size));
    // Grown past a record's bound since it was opened: as damaged as if it had been then.
    bool grown = !read && errno == EFBIG;
    close(fd);
    if (grown) {
        ReadDamaged();
        read = true;
    } else if (read) {
        // Made once as the cache keeps values, shared by the record and the cache: no
        // value of its own until the record changes.
        if (const LRecordCachedValues* made = RecordCachedValuesParse(text.GetText(), text.GetLength())) {
            RecordCacheStoreValues(folder, fileName, identity, RecordWallClockNs(), made, cursor);
            Borrow(made);
        } else {
            FreeValues();
            lastValue = LRecordParseText(text.GetText(), values, nullptr);
        }
    }
    if (text.GetCapacity() > kKeptFileTextMax) text = LStringLongTemplate<char>();
    return read;
}

bool LRecord::ReadFileCached(const char* path, int folderFd, const char* fileName, LRecordCacheFolder* folder,
                             uint32_t* cursor, LRecordFileIdentity* seen) {
    struct stat st;
    if (fstatat(folderFd, fileName, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    LRecordFileIdentity identity = LRecordFileIdentity::Of(st);
    if (seen) *seen = identity;
    // Listed, as damaged, without being opened.
    if (!RecordFileIsSound(st)) {
        ReadDamaged();
        return true;
    }
    // A file with a second name is set aside by the locked read, which reads the copy.
    if (RecordFileHasSecondName(st)) return ReadLocked(path, folder, fileName, cursor, seen);
    if (const LRecordCachedValues* cached = RecordCacheBorrow(folder, fileName, identity, cursor, true)) {
        Borrow(cached);
        return true;
    }
    return ReadLocked(path, folder, fileName, cursor);
}

bool LRecord::BorrowListed(LRecordCacheFolder* folder, const LRecordFolderListing& listing,
                           const LRecordListedFile& file) {
    const LRecordCachedValues* cached = RecordCacheBorrowListed(folder, listing, file);
    if (!cached) return false;
    Borrow(cached);
    return true;
}

void LRecord::SetIds(const char* newId, const char* newLoadedId) {
    CopyId(id, newId);
    CopyId(loadedId, newLoadedId);
}

void LRecord::FreeValues() {
    damaged = false;
    RecordCachedValuesRelease(borrowed);
    borrowed = nullptr;
    LRecordValueListFree(values);
    values = nullptr;
    lastValue = nullptr;
    delete index;
    index = nullptr;
    scans = 0;
}

void LRecord::AppendValue(LRecordValue* value) {
    Materialize();
    value->next = nullptr;
    if (lastValue)
        lastValue->next = value;
    else
        values = value;
    lastValue = value;
}

LRecordValue* LRecord::FindValue(const char* name) const {
    if (!name) return nullptr;
    Materialize();
    size_t length = strlen(name);
    // Stored names are cut to 63 bytes, so a longer name is never found.
    if (length >= kRecordValueNameSize) return nullptr;
    if (!index) {
        int seen = 0;
        bool indexWorthIt = scans >= kScansBeforeIndex;
        if (!indexWorthIt) scans++;
        for (LRecordValue* v = values; v; v = v->next, seen++) {
            if (seen == kIndexFrom && indexWorthIt) {
                index = new LRecordValueIndex;
                break;
            }
            if (memcmp(v->name, name, length + 1) == 0) return v;
        }
        if (!index) return nullptr;
    }
    index->CatchUp(values, lastValue);
    return index->Find(name, length);
}

const char* LRecord::LiveText(const char* name, bool& binary, uint64_t* length) const {
    binary = false;
    if (borrowed) {
        // Cached values are all live text.
        if (!name) return nullptr;
        size_t nameLength = strlen(name);
        if (nameLength >= kRecordValueNameSize) return nullptr;
        uint64_t textLength = 0;
        const char* text = RecordCachedValuesFind(borrowed, name, nameLength, textLength);
        if (length) *length = textLength;
        return text;
    }
    LRecordValue* v = FindValue(name);
    if (!v || v->deleted) return nullptr;
    binary = v->isBinary;
    if (length) *length = v->text.GetLength();
    return v->isBinary ? nullptr : v->text.GetText();
}
