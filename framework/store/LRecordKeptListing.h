#pragma once
// A table's listing kept between processes: after a full check of a settled folder the
// walk writes what it found (names, identities and the parsed values) to a file in the
// user's cache folder, stamped with the folder's identity. The first walk of a later
// process whose folder still has that identity takes the listing in from the file
// instead of opening every record. Every change to a table changes its folder's
// identity, so a stale file is never used; the file is a cache, never data, and
// deleting it only costs speed. It never lives in the data folder: writing there
// would change the folder's identity and travel with sync and backups.
//
// A kept file is checked whole before anything of it is used (its header, version,
// sizes, a checksum over its contents and the bounds of every part); a file that fails
// any check is ignored and written anew by the next full check. Any thread.
#include <cstdint>
#include <memory>

#include "framework/store/LRecordFileCache.h"

// The folder of the cache folder that holds the kept listings.
constexpr const char* kRecordKeptListingsFolder = "Listings";

// Writes the listing of a full check of tablePath whose folder had folderIdentity at
// checkNs (settled then). Written to a temp file and renamed into place; not flushed
// (a file cut by a crash fails its checksum). False when it could not be written.
bool RecordKeptListingWrite(const char* tablePath, const LRecordFileIdentity& folderIdentity, int64_t checkNs,
                            const LRecordFolderListing& listing);

// The kept listing of tablePath, taken into the folder's cache, when its stamp is
// folderIdentity (the folder as the caller sees it now); null when there is none, it
// is stale or damaged, or the cache does not take it.
std::shared_ptr<const LRecordFolderListing> RecordKeptListingAdopt(LRecordCacheFolder* folder, const char* tablePath,
                                                                   const LRecordFileIdentity& folderIdentity);

// Where the kept listing of tablePath lives (tests look at it and damage it).
bool RecordKeptListingPath(const char* tablePath, char* out, size_t size);
