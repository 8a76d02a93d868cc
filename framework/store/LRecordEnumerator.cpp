#include "framework/store/LRecordEnumerator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <string.h>
#include <unistd.h>

#include "framework/core/LTextEscape.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordKeptListing.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTableLink.h"

LRecordEnumerator::LRecordEnumerator(const LRecordTable& owner, LRecord& record) : table(owner) {
    folderFd = open(table.GetPath(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    cache = RecordCacheFolderOf(table.GetPath());
    struct stat st;
    if (folderFd >= 0 && fstat(folderFd, &st) == 0) {
        folderIdentity = LRecordFileIdentity::Of(st);
        checkNs = RecordWallClockNs();
        listing = RecordCacheTrustedListing(cache, folderIdentity);
        // The first walk of a process, or one after another process changed the folder:
        // the listing may have been kept by a process that checked the folder since.
        if (!listing) listing = RecordKeptListingAdopt(cache, table.GetPath(), folderIdentity);
        if (listing && listing->kept) keptWalk = std::make_unique<LRecordKeptWalk>(listing->kept);
        if (!listing) {
            RecordKeptListingSetAside(cache);
            seen = std::make_shared<LRecordFolderListing>();
        }
    }
    if (!listing) folder.Open(table.GetPath(), "*.dat");
    cursor = kRecordCacheStart;
    folderLength = strlen(table.GetPath());
    record.Bind(new LRecordTableLink(table));
    Next(record);
}

LRecordEnumerator::~LRecordEnumerator() {
    if (folderFd >= 0) close(folderFd);
}

bool LRecordEnumerator::FolderEntries::Accept(const char* name) {
    if (name[0] == '.' && RecordTempIsTempName(name)) sawTemp = true;
    return LWildcardDirectoryIterator::Accept(name);
}

void LRecordEnumerator::Next(LRecord& record) {
    if (record.IsDirty() && record.IsBound()) {
        if (!record.GetLink()->Save(record))
            RecordStoreLog(1, "Record \"%s\" of %s could not be saved during a walk", record.GetId(), table.GetPath());
    }
    if (listing) {
        if (!(keptWalk ? NextKept(record) : NextListed(record))) record.Reset();
        return;
    }
    while (folder.IsOpen()) {
        record.FreeValues();
        char id[kShortTextSize];
        char fileName[kShortTextSize];
        bool taken = TakeEntry(id, fileName);
        folder.NextAccepted();
        if (!taken) continue;
        char file[kRecordPathSize];
        LoadPath(file, fileName);
        LRecordFileIdentity identity;
        bool read = folderFd >= 0 ? record.ReadFileCached(file, folderFd, fileName, cache, &cursor, &identity)
                                  : record.ReadFile(file);
        if (read) {
            if (seen) seen->push_back({fileName, id, identity, cursor, {}});
            record.SetIds(id, id);
            return;
        }
        // A file that stayed locked or went away: this check does not know the folder.
        seen.reset();
    }
    if (folder.sawTemp) {
        RecordTempsSeen(table.GetPath());
        folder.sawTemp = false;
    }
    // Only a walk that saw the whole folder knows what it holds.
    if (seen) {
        // Worked out now, while the names are at hand: the first new record of a
        // process then costs no pass over a listing of 100,000 names.
        struct Names {
            LRecordFolderListing::const_iterator at, end;
        } names{seen->begin(), seen->end()};
        seen->firstFreeNumber = RecordFirstFreeNumberAmong(
            [](void* context) -> const char* {
                auto* n = static_cast<Names*>(context);
                return n->at == n->end ? nullptr : (n->at++)->fileName.c_str();
            },
            &names, seen->size());
        std::shared_ptr<const LRecordFolderListing> kept = seen;
        if (RecordCachePublishListing(cache, folderIdentity, checkNs, std::move(seen)))
            RecordKeptListingWrite(table.GetPath(), folderIdentity, checkNs, *kept);
        seen.reset();
    }
    record.Reset();
}

bool LRecordEnumerator::NextListed(LRecord& record) {
    while (listed < listing->size()) {
        const LRecordListedFile& file = (*listing)[listed++];
        record.FreeValues();
        if (listed < listing->size()) RecordCachedValuesPrefetch((*listing)[listed].values.Get());
        bool read = record.BorrowListed(cache, *listing, file);
        if (!read) {
            // Not held in memory (the cache was full, or the file was too fresh when
            // read): the folder is unchanged, so the file is still there to read.
            char path[kRecordPathSize];
            LoadPath(path, file.fileName.c_str());
            read = record.ReadFileCached(path, folderFd, file.fileName.c_str(), cache, nullptr);
        }
        if (read) {
            record.SetIds(file.id.c_str(), file.id.c_str());
            return true;
        }
    }
    return false;
}

bool LRecordEnumerator::NextKept(LRecord& record) {
    LRecordKeptFile file;
    for (;;) {
        // The values of the record before go first: the walk may then read into their buffer.
        record.FreeValues();
        if (!keptWalk->Next(file)) break;
        bool read = true;
        if (file.values) {
            record.Borrow(file.values);
        } else {
            char path[kRecordPathSize];
            LoadPath(path, file.fileName);
            read = record.ReadFileCached(path, folderFd, file.fileName, cache, nullptr);
        }
        if (read) {
            record.SetIds(file.id, file.id);
            return true;
        }
    }
    if (keptWalk->Failed()) {
        // Written in place since it was checked, which no writer of this program does:
        // the next walk checks the folder.
        RecordStoreLog(1, "The kept listing of %s changed during a walk, which ends there", table.GetPath());
        RecordCacheTakeKeptListing(cache);
    }
    return false;
}

void LRecordEnumerator::LoadPath(char* file, const char* fileName) const {
    memcpy(file, table.GetPath(), folderLength);
    file[folderLength] = '/';
    strcpy(file + folderLength + 1, fileName);
}

bool LRecordEnumerator::TakeEntry(char* id, char* fileName) const {
    const char* entry = folder.GetName();
    size_t length = strlen(entry);
    size_t extension = strlen(kRecordFileExtension);
    // Most names are an id of plain letters and digits: the name is then the escaped
    // id itself, with nothing to decode and encode again.
    bool plain = length > extension && memcmp(entry + length - extension, kRecordFileExtension, extension) == 0;
    for (size_t i = 0; plain && i < length - extension; i++)
        plain = LUrlIsUnreserved(static_cast<unsigned char>(entry[i]));
    if (plain) {
        size_t stem = length - extension;
        if (stem > kRecordEscapedIdMax || folderLength + 1 + length >= kRecordPathSize) return false;
        memcpy(id, entry, stem);
        id[stem] = 0;
        memcpy(fileName, entry, length + 1);
        return true;
    }
    // Anything else names the record its decoded id would have (a name in another
    // spelling may name another record, or none).
    char stem[kShortTextSize];
    memcpy(stem, entry, length + 1);
    char* dot = strrchr(stem, '.');
    if (dot) *dot = 0;
    LRecordUnescapeFileName(stem, id);
    char file[kRecordPathSize];
    if (!table.GetRecordPath(file, id)) return false;
    strcpy(fileName, file + folderLength + 1);
    return true;
}
