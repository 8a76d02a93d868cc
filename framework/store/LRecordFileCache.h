#pragma once
// A per-process cache of record file values, so that walking a table again reads only
// the files that changed. An entry is keyed by the file's folder and name and trusted
// only while the file there is still the very file it was read from: same device, inode,
// size, modification and change time. Saves never write a record in place (they rename
// a new file over it), so a changed record is always a new inode; and an entry is only
// kept for a file whose modification time was already well in the past when it was
// read, so a later file that reuses the inode number cannot carry the same times.
//
// The same holds one level up: every save, new record and delete changes the table
// folder itself, so a folder whose identity is still the settled one seen at the last
// full check holds exactly the files seen then, and a walk uses that listing without
// reading the folder or looking at a single file.
// Any thread.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/LStringLongTemplate.h"

struct LRecordValue;
struct LRecordKeptStream;

struct LRecordFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    static LRecordFileIdentity Of(const struct stat& st);
    bool operator==(const LRecordFileIdentity&) const = default;
    // Whether a file with these times may be told apart from any later file by them:
    // its last change lies more than the file system's clock step before nowNs.
    bool SettledAt(int64_t nowNs) const;
};

// The wall clock in nanoseconds (file times are wall-clock times).
int64_t RecordWallClockNs();

// The values of one record file as the cache keeps them: one block that nobody changes
// once it is made, shared by the cache and by the records reading it, with a table of
// its names. Freed by the last holder.
struct LRecordCachedValues;
void RecordCachedValuesRetain(const LRecordCachedValues* values);
void RecordCachedValuesRelease(const LRecordCachedValues* values);
// The text of the first value of that name (NUL-terminated) and its length; null when
// the record has no such value.
const char* RecordCachedValuesFind(const LRecordCachedValues* values, const char* name, size_t nameLength,
                                   uint64_t& textLength);
// Asks the processor to start loading the values' block (a walk's next record).
void RecordCachedValuesPrefetch(const LRecordCachedValues* values);
// Appends clean copies of every value after tail.
void RecordCachedValuesCopy(const LRecordCachedValues* values, LRecordValue*& head, LRecordValue*& tail);

// One table folder's part of the cache, found once by the folder's path and valid for
// the life of the process. Entries are kept by file name, in the order they were first
// stored, so a walk that goes through the folder in the same order finds each one
// right after the last without hashing.
struct LRecordCacheFolder;
LRecordCacheFolder* RecordCacheFolderOf(const char* folder);

// Where a walk is in a folder's entries (the last one it found); start at kRecordCacheStart.
constexpr uint32_t kRecordCacheStart = 0xFFFFFFFFu;

// The cached values of fileName (retained: the caller releases them) when the entry was
// read from the file with that identity; null otherwise. cursor (may be null) is a
// walk's position: looked at first, moved to the entry. Values a kept listing gave
// (RecordCacheAdoptListing) serve walks only (walk true): any other read reads the file.
const LRecordCachedValues* RecordCacheBorrow(LRecordCacheFolder* folder, const char* fileName,
                                             const LRecordFileIdentity& identity, uint32_t* cursor = nullptr,
                                             bool walk = false);
// Whether the folder's cache holds an entry of fileName at all (from whatever file).
bool RecordCacheHolds(LRecordCacheFolder* folder, const char* fileName);
// The values of a record file's text made as the cache keeps them, retained once for
// the caller; null when they cannot be kept so (the text is then parsed as a list).
const LRecordCachedValues* RecordCachedValuesParse(const char* text);
// The same for a text of length bytes (a text read from a file, which ends at its
// first NUL all the same), without measuring it again.
const LRecordCachedValues* RecordCachedValuesParse(const char* text, uint64_t length);
// Keeps the values made from fileName's file with that identity (the cache takes a
// reference of its own), when the file was settled at readNs (the time taken after the
// file was read and closed) and the cache has room.
void RecordCacheStoreValues(LRecordCacheFolder* folder, const char* fileName, const LRecordFileIdentity& identity,
                            int64_t readNs, const LRecordCachedValues* values, uint32_t* cursor);
// Keeps the values this process has just written to the record file at path, whose
// file is already at its name and still open as fd, so the next read or walk takes them
// from memory. Its times are not settled yet, so the file is held open until they are:
// while it is open no later file can take its inode number and pass for it. Takes fd
// over (closes it, at once when there is nothing to keep).
void RecordCacheStoreWritten(const char* path, int fd, const LRecordValue* values);
// Drops the entry of a record file given by its whole path (a deleted record).
void RecordCacheForget(const char* path);
// Splits a record file's path into its folder's cache and the file name within it.
LRecordCacheFolder* RecordCacheFolderOfPath(const char* path, const char*& fileName);
// Test seam: the tests and benches size the cache (bytes of text it keeps at most, 0
// turns it off); it drops every entry and listing and lets go of every file held open.
void RecordCacheSetBudget(uint64_t bytes);
uint64_t RecordCacheBudget();

// A hold on cached values: copies retain them, the last one gone releases them.
class LRecordCachedValuesHold {
public:
    LRecordCachedValuesHold() = default;
    LRecordCachedValuesHold(const LRecordCachedValuesHold& other) : values(other.values) {
        RecordCachedValuesRetain(values);
    }
    LRecordCachedValuesHold& operator=(const LRecordCachedValuesHold& other) {
        RecordCachedValuesRetain(other.values);
        RecordCachedValuesRelease(values);
        values = other.values;
        return *this;
    }
    ~LRecordCachedValuesHold() { RecordCachedValuesRelease(values); }
    // Takes over a retained pointer.
    void Take(const LRecordCachedValues* retained) {
        RecordCachedValuesRelease(values);
        values = retained;
    }
    const LRecordCachedValues* Get() const { return values; }

private:
    const LRecordCachedValues* values = nullptr;
};

// One record file of a folder as a full check saw it.
struct LRecordListedFile {
    std::string fileName;
    std::string id;
    LRecordFileIdentity identity;
    // Where its entry was (a hint: checked by name and identity).
    uint32_t slot = kRecordCacheStart;
    // The cached values the entry held when the listing was published: still the
    // entry's while nothing in the folder's cache changed since.
    LRecordCachedValuesHold values;
};
struct LRecordFolderListing : std::vector<LRecordListedFile> {
    // The folder cache's change count when the listing was published.
    uint64_t changes = ~0ull;
    // Taken in from a listing another process kept (LRecordKeptListing.h): it holds no
    // files of its own; walks read them from the kept file, nothing else does.
    std::shared_ptr<LRecordKeptStream> kept;
    // The first numeric record name the folder does not hold, worked out by the full
    // check that made the listing (0: not worked out).
    unsigned long firstFreeNumber = 0;
};

// The listing of the last full check while the folder's identity is still the one
// recorded then, and that identity was settled when it was recorded; null otherwise
// (the folder must be checked file by file).
std::shared_ptr<const LRecordFolderListing> RecordCacheTrustedListing(LRecordCacheFolder* folder,
                                                                      const LRecordFileIdentity& folderIdentity);
// Records what a full check found: folderIdentity is the folder's as it was looked at
// before its entries were read, at checkNs. A folder not settled then is not trusted.
// True when it was kept (the folder was settled then and the cache is on).
bool RecordCachePublishListing(LRecordCacheFolder* folder, const LRecordFileIdentity& folderIdentity, int64_t checkNs,
                               std::shared_ptr<LRecordFolderListing> listing);
// Takes in the listing of a full check another process made (a kept listing, see
// LRecordKeptListing.h) as the folder's trusted one, as if this process had made the
// check at checkNs. Its files get no entries: walks read them from the kept file,
// nothing else does. The caller has checked that the folder's identity is still
// folderIdentity. False (nothing taken in) when the cache is off or the folder was not
// settled at checkNs.
bool RecordCacheAdoptListing(LRecordCacheFolder* folder, const LRecordFileIdentity& folderIdentity, int64_t checkNs,
                             std::shared_ptr<LRecordFolderListing> listing);
// Takes the folder's trusted listing away when it is a kept one, and gives it to the
// caller (null otherwise).
std::shared_ptr<const LRecordFolderListing> RecordCacheTakeKeptListing(LRecordCacheFolder* folder);
// Keeps values a kept listing gave for fileName's file of that identity (taking the
// reference over), for walks only, unless the folder holds an entry of the name already.
void RecordCacheStoreKept(LRecordCacheFolder* folder, const char* fileName, const LRecordFileIdentity& identity,
                          const LRecordCachedValues* values, uint32_t* cursor);
// The cached values (retained) of a file of listing, or null when they are not held.
const LRecordCachedValues* RecordCacheBorrowListed(LRecordCacheFolder* folder, const LRecordFolderListing& listing,
                                                   const LRecordListedFile& file);
// Test seam: whether the folder has a listing of a full check to trust (a hint: it may
// change); the tests tell by it how a walk went.
bool RecordCacheHasListing(LRecordCacheFolder* folder);
