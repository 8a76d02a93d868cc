#pragma once
// A table's listing kept between processes: after a full check of a settled folder the
// walk writes what it found (names, identities and the parsed values) to a file in the
// user's cache folder, stamped with the folder's identity. The first walk of a later
// process whose folder still has that identity walks the listing instead of opening
// every record. Every change to a table changes its folder's identity, so a stale file
// is never used; the file is a cache, never data, and deleting it only costs speed. It
// never lives in the data folder: writing there would change the folder's identity and
// travel with sync and backups. Nothing but walks take its values: a read by id, an
// editor's load and a save's merge read the record file.
//
// A listing is something only this user's program could have written: it carries a tag
// (LRecordKeptTag.h) under a key of the user's own, kept apart from the listings; a
// listing forged, or one of another user or key, or a genuine one stamped anew, fails it.
// A kept file is checked whole before anything of it is used (its kind, owner and size,
// its header, version, the tag over its contents and header, and the bounds of every
// part); a file that fails any check is ignored and written anew by the next full check.
// A file others may write is never taken: it could change after the check. It is never
// held in memory whole: a walk reads it part by part into a small buffer of its own, and
// the values it hands out lie in that buffer, without a copy. Any thread.
#include <cstdint>
#include <memory>

#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordKeptTag.h"

// The folder of the cache folder that holds the kept listings.
constexpr const char* kRecordKeptListingsFolder = "Listings";

// Writes the listing of a full check of tablePath whose folder had folderIdentity at
// checkNs (settled then). Written to a temp file and renamed into place; not flushed
// (a file cut by a crash fails its checksum). False when it could not be written.
bool RecordKeptListingWrite(const char* tablePath, const LRecordFileIdentity& folderIdentity, int64_t checkNs,
                            const LRecordFolderListing& listing);

// The kept listing of tablePath, taken in as the folder's trusted listing
// (LRecordFolderListing::kept), when its stamp is folderIdentity (the folder as the
// caller sees it now) and it passes every check; null when there is none, it is stale
// or damaged, or the cache does not take it.
std::shared_ptr<const LRecordFolderListing> RecordKeptListingAdopt(LRecordCacheFolder* folder, const char* tablePath,
                                                                   const LRecordFileIdentity& folderIdentity);

// One file of a kept listing as a walk meets it.
struct LRecordKeptFile {
    char fileName[256];
    char id[kShortTextSize];
    LRecordFileIdentity identity;
    // Retained for the caller; null when the cache did not hold them (read the file).
    const LRecordCachedValues* values = nullptr;
};

// A walk through a kept listing taken in, in its order. One thread.
class LRecordKeptWalk {
public:
    explicit LRecordKeptWalk(std::shared_ptr<LRecordKeptStream> stream);
    ~LRecordKeptWalk();
    LRecordKeptWalk(const LRecordKeptWalk&) = delete;
    LRecordKeptWalk& operator=(const LRecordKeptWalk&) = delete;
    // The next file; false at the end, and when the file no longer reads as it did when
    // it was checked (written in place since: Failed), which ends the walk.
    bool Next(LRecordKeptFile& file);
    bool Failed() const { return failed; }

    // Reads the file part by part (store-internal).
    class Reader;

private:
    std::unique_ptr<Reader> reader;
    uint64_t left = 0;
    bool failed = false;
};

// Before a full check of a folder whose trusted listing was a kept one: the values it
// gave become the folder's entries, for walks only (see RecordCacheBorrow), so that the
// check reads only the files that changed since; the listing goes.
void RecordKeptListingSetAside(LRecordCacheFolder* folder);

// Where the kept listing of tablePath lives (tests look at it and damage it).
bool RecordKeptListingPath(const char* tablePath, char* out, size_t size);

// The key of this user's kept listings: 32 random bytes (getrandom) made on first use
// and kept 0600 in the user's configuration folder. A key that is missing, unreadable,
// of another owner or open to others is replaced by a new one, so that no listing kept
// before is trusted and the next full checks write them anew. False when no key could
// be had: no listing is then kept or trusted.
bool RecordKeptListingKey(uint8_t key[kRecordKeptKeyBytes]);
// Where the key lives (tests replace it).
bool RecordKeptListingKeyPath(char* out, size_t size);
