#pragma once
// Walks the record files of one table in the folder's own order, loading each into the
// caller's record. A folder unchanged and settled since the last full check is walked
// from that check's listing and the cached values, without reading the folder or
// looking at its files; any other walk is a full check. One thread at a time. The caller loops while its record is bound; a
// record it changes during the walk is saved by the next step.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LDirectoryIterator.h"

class LRecord;
class LRecordKeptWalk;
struct LRecordCacheFolder;

class LRecordEnumerator {
public:
    // Binds record (expected unbound) to the table and loads the first readable record.
    LRecordEnumerator(const LRecordTable& table, LRecord& record);
    virtual ~LRecordEnumerator();
    LRecordEnumerator(const LRecordEnumerator&) = delete;
    LRecordEnumerator& operator=(const LRecordEnumerator&) = delete;

    virtual void DeleteThis() { delete this; }
    // Saves a changed record, then loads the next readable one; at the end the record
    // is reset (unbound). Entries that are missing or stay locked are skipped.
    virtual void Next(LRecord& record);

private:
    // The folder's "*.dat" entries; it notes whether the folder holds temp files of
    // saves, which the table's next write looks at (a walk removes nothing).
    class FolderEntries : public LWildcardDirectoryIterator {
    public:
        bool Accept(const char* name) override;
        bool sawTemp = false;
    };

    LRecordTable table;
    FolderEntries folder;
    // Finds the id and file name of the current folder entry; false for an entry that
    // names no record the table could hold.
    bool TakeEntry(char* id, char* fileName) const;

    // Loads the next file of the trusted listing; false at its end.
    bool NextListed(LRecord& record);
    // The same for a kept listing, read from its file as the walk goes.
    bool NextKept(LRecord& record);
    void LoadPath(char* file, const char* fileName) const;

    // The table folder, so that each record file is looked at by its name alone.
    int folderFd = -1;
    LRecordCacheFolder* cache = nullptr;
    uint32_t cursor = 0;
    size_t folderLength = 0;
    // The folder as it was before its entries were read, and when.
    LRecordFileIdentity folderIdentity;
    int64_t checkNs = 0;
    // Walking a trusted listing, or making the listing of a full check.
    std::shared_ptr<const LRecordFolderListing> listing;
    std::unique_ptr<LRecordKeptWalk> keptWalk;
    size_t listed = 0;
    std::shared_ptr<LRecordFolderListing> seen;
};
