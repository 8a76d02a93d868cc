#include "framework/store/LRecordTable.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordNumberText.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordSaveSteps.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTableLink.h"
#include "framework/store/LRecordValue.h"
#include "framework/core/LFormat.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LLog.h"
#include "framework/core/LPath.h"

namespace {
// Tries of one save against writers that keep replacing or creating the file under it.
constexpr int kSaveAttempts = 100;

void CopyShort(char* out, const char* text) {
    LStringShortTemplate<char> cut(text ? text : "");
    memcpy(out, cut.GetText(), kShortTextSize);
}


// Said at most once a minute per folder: a web engine opens its tables on every request.
constexpr int kRefusedFolderLogSeconds = 60;

// The table folder's check and that of the folders it lies in, from the data root down
// (one rule with the desktop's question and the engine's refusal to start): a few calls
// to the system for folders that are there (a business's tables are opened on every
// request of the web engine). A folder another user could write, or theirs, or a link,
// is never read or written as it is. A missing table folder is made only in a sound data
// folder; one whose data folder is gone stays usable: nothing is there to read, and a
// save makes the folder once the data folder is back. sentence receives which folder
// fails and why.
LKeptFolderFault TableFolderFault(const char* path, LStringLongTemplate<char>& sentence) {
    struct stat st;
    LStringShortTemplate<char> dataFolder, failed;
    LPathGetFolder(dataFolder, path);
    LKeptFolderFault fault = LKeptFolderCheckFromDataRoot(dataFolder.GetText(), failed, &st);
    if (fault == LKeptFolderFault::Missing) return LKeptFolderFault::None;
    if (fault == LKeptFolderFault::None) {
        failed.Set(path);
        fault = LKeptFolderCheck(path, &st);
        if (fault == LKeptFolderFault::Missing) {
            if (mkdir(path, 0700) != 0 && errno != EEXIST) return LKeptFolderFault::None;
            fault = LKeptFolderCheck(path, &st);
        }
    }
    if (fault != LKeptFolderFault::None) LKeptFolderSentence(failed.GetText(), fault, st, sentence);
    return fault;
}

// The check at an open and at each use of a refused table: the log says which folder
// and why, and so does the thread's refusal scope, for the window or page that asked.
bool TableFolderUsable(const char* path) {
    LStringLongTemplate<char> sentence;
    if (TableFolderFault(path, sentence) == LKeptFolderFault::None) return true;
    LLogFormatThrottled(kRefusedFolderLogSeconds, "%s。この表は読み書きしません", sentence.GetText());
    LRecordRefusalNote(sentence.GetText());
    return false;
}

// A temp file that did not become the record: removed, and its descriptor closed.
void DiscardTemp(const char* temp, int fd) {
    unlink(temp);
    close(fd);
}

// Something other than a record file has the record's name: a save never merges with
// it, nor replaces it (the user may want it back, and removing it is a delete).
void LogRefusedDamaged(const char* file) {
    RecordStoreLog(1,
                   "Record %s is not a record file (not a regular file, another user's, or larger than %llu bytes): "
                   "not saved",
                   file, (unsigned long long)kRecordFileBytesMax);
}

}  // namespace

namespace {
// Freed links kept by this thread for its next records; a link freed by another thread
// than the one that made it joins that thread's store, as any block of the heap may.
constexpr unsigned kKeptLinksMax = 16;
struct KeptLinks {
    void* kept[kKeptLinksMax];
    unsigned count = 0;
    // Records freed later in the thread's exit go straight back to the heap.
    bool closed = false;
    ~KeptLinks() {
        while (count) ::operator delete(kept[--count]);
        closed = true;
    }
};
thread_local KeptLinks t_keptLinks;
}  // namespace

void* LRecordTableLink::operator new(size_t size) {
    KeptLinks& links = t_keptLinks;
    if (size == sizeof(LRecordTableLink) && links.count) return links.kept[--links.count];
    return ::operator new(size);
}

void LRecordTableLink::operator delete(void* link, size_t size) {
    KeptLinks& links = t_keptLinks;
    if (size == sizeof(LRecordTableLink) && links.count < kKeptLinksMax && !links.closed) {
        links.kept[links.count++] = link;
        return;
    }
    ::operator delete(link);
}

void RecordClearMarks(LRecordValue* values) {
    for (LRecordValue* v = values; v; v = v->next) v->dirty = false;
}

bool RecordLockedFileValues(const char* file, int fd, const struct stat* locked, LRecordValue*& head,
                      LRecordValue*& tail) {
    if (locked) {
        const char* fileName = nullptr;
        LRecordCacheFolder* folder = RecordCacheFolderOfPath(file, fileName);
        if (const LRecordCachedValues* cached = RecordCacheBorrow(folder, fileName, LRecordFileIdentity::Of(*locked))) {
            RecordCachedValuesCopy(cached, head, tail);
            RecordCachedValuesRelease(cached);
            return true;
        }
    }
    LStringLongTemplate<char> current;
    bool read = locked ? RecordFileReadAll(fd, current, uint64_t(locked->st_size)) : RecordFileReadAll(fd, current);
    if (read) tail = LRecordParseText(current.GetText(), head, tail);
    return read;
}

void RecordNoticeIfActive(const char* path) {
    if (RecordStoreIsSyncActive()) RecordStoreSendSyncNotice(path);
}

namespace {

// Where the next numeric record of each table folder is looked for first: after the
// number this process last gave out, so a save never probes every taken number. The
// first save of a table in a process starts from the first free number in the folder.
struct NumberHintEntry {
    dev_t device = 0;
    ino_t inode = 0;
    unsigned long next = 1;
};
std::mutex g_numberHintsLock;
std::unordered_map<std::string, NumberHintEntry> g_numberHints;

}  // namespace

// The hint is kept per folder file: a folder removed and made again starts afresh.
unsigned long RecordNumberHint(const char* folder, struct stat& folderInfo) {
    if (stat(folder, &folderInfo) != 0) return 1;
    {
        std::lock_guard<std::mutex> guard(g_numberHintsLock);
        auto found = g_numberHints.find(folder);
        if (found != g_numberHints.end() && found->second.device == folderInfo.st_dev &&
            found->second.inode == folderInfo.st_ino)
            return found->second.next;
    }
    // A folder unchanged since a walk listed it holds exactly the files listed: its
    // names are in memory, and a folder of 100,000 records is not read again: the full
    // check that listed it worked out the first free number then.
    // Not one another process kept: a save takes nothing from those.
    auto listing = RecordCacheTrustedListing(RecordCacheFolderOf(folder), LRecordFileIdentity::Of(folderInfo));
    if (listing && !listing->kept && listing->firstFreeNumber) return listing->firstFreeNumber;
    return RecordFirstFreeNumber(folder);
}

void RecordSetNumberHint(const char* folder, const struct stat& folderInfo, unsigned long next) {
    std::lock_guard<std::mutex> guard(g_numberHintsLock);
    NumberHintEntry& hint = g_numberHints[folder];
    if (hint.device != folderInfo.st_dev || hint.inode != folderInfo.st_ino) hint = {folderInfo.st_dev, folderInfo.st_ino, 0};
    // Another thread may have got further meanwhile.
    if (next > hint.next) hint.next = next;
}

// Takes the file's values into the record: values this object changed stay as they
// are, the others take the file's text, and names it does not hold are appended clean.
void LRecordTable::MergeFileValues(LRecord& record, LRecordValue* fileValues) {
    for (LRecordValue* f = fileValues; f; f = f->next) {
        LRecordValue* mine = record.FindValue(f->name);
        if (mine) {
            if (!mine->dirty && !mine->isBinary) mine->text = static_cast<LStringLongTemplate<char>&&>(f->text);
            continue;
        }
        LRecordValue* copy = new LRecordValue;
        copy->InitText(f->name, f->text.GetText(), f->text.GetLength());
        copy->dirty = false;
        record.AppendValue(copy);
    }
}

LRecordTable& LRecordTable::operator=(const LRecordTable& other) {
    if (this != &other) {
        memcpy(path, other.path, strlen(other.path) + 1);
        memcpy(name, other.name, strlen(other.name) + 1);
        refused.store(other.refused.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    return *this;
}

bool LRecordTable::LookAgain() const {
    if (!path[0] || refused.load(std::memory_order_relaxed) == Refusal::kForGood) return false;
    if (!TableFolderUsable(path)) return false;
    refused.store(Refusal::kNone, std::memory_order_relaxed);
    return true;
}

void LRecordTable::KeepRefused() const { refused.store(Refusal::kForGood, std::memory_order_relaxed); }

void LRecordTable::LogPathFault(PathFault fault, const char* id, const char* doing) const {
    const char* shown = id && id[0] ? id : "(new)";
    LStringLongTemplate<char> sentence;
    switch (fault) {
    case PathFault::kNone:
        return;
    case PathFault::kNoId:
        RecordStoreLog(1, "A record of %s without an id was not %s", name, doing);
        return;
    case PathFault::kTooLong:
        RecordStoreLog(1, "Record id refused: its file name would be longer than %d bytes: %s", int(kRecordEscapedIdMax),
                       shown);
        return;
    case PathFault::kNoFolder:
        if (!path[0])
            RecordStoreLog(1, "Record %s of %s not %s: the table's folder path would be too long", shown, name, doing);
        else if (TableFolderFault(path, sentence) != LKeptFolderFault::None)
            RecordStoreLog(1, "Record %s of %s not %s: %s", shown, name, doing, sentence.GetText());
        else if (refused.load(std::memory_order_relaxed) == Refusal::kForGood)
            RecordStoreLog(1,
                           "Record %s of %s not %s: it was taken while its folder %s was refused, and holds nothing "
                           "of what is stored there",
                           shown, name, doing, path);
        else
            RecordStoreLog(1, "Record %s of %s not %s: its folder %s was refused", shown, name, doing, path);
        return;
    }
}

void LRecordTable::Open(const char* dataFolder, const char* tableName, const char* keyField) {
    refused.store(Refusal::kNone, std::memory_order_relaxed);
    CopyShort(name, tableName);
    const char* folder = dataFolder ? dataFolder : "";
    size_t folderLength = strlen(folder);
    const char* separator = folderLength && folder[folderLength - 1] != '/' ? "/" : "";
    // A cut folder path would put the records into another folder: such a table stays
    // without a path, and every read and save of it fails.
    const char* table = tableName ? tableName : "";
    if (folderLength + strlen(separator) + strlen(table) >= sizeof path) {
        path[0] = 0;
        return;
    }
    LFormatToChars(path, sizeof path, "%s%s%s", folder, separator, table);
    if (!TableFolderUsable(path)) refused.store(Refusal::kRefused, std::memory_order_relaxed);
}

bool LRecordTable::GetRecordPath(char* out, size_t size, const char* id) const {
    return RecordPath(out, size, id) == PathFault::kNone;
}

LRecordTable::PathFault LRecordTable::RecordPath(char* out, size_t size, const char* id) const {
    out[0] = 0;
    if (!id || !id[0]) return PathFault::kNoId;
    if (!FolderUsable()) return PathFault::kNoFolder;
    char escaped[kShortTextSize];
    uint64_t length = LRecordEscapeId(id, escaped);
    if (length > kRecordEscapedIdMax) return PathFault::kTooLong;
    size_t folderLength = strlen(path), extensionLength = strlen(kRecordFileExtension);
    if (folderLength + 1 + length + extensionLength >= size) return PathFault::kTooLong;
    // Put together by hand: every read and save by id asks for its path.
    memcpy(out, path, folderLength);
    out[folderLength] = '/';
    memcpy(out + folderLength + 1, escaped, length);
    memcpy(out + folderLength + 1 + length, kRecordFileExtension, extensionLength + 1);
    return PathFault::kNone;
}

bool LRecordTable::RecordExists(const char* id) const {
    char file[kRecordPathSize];
    return GetRecordPath(file, id) && FileExists(file);
}

void LRecordTable::NewRecord(LRecord& record) const {
    record.Reset();
    record.Bind(new LRecordTableLink(*this));
}

void LRecordTable::BindRecord(LRecord& record, const char* id) const {
    record.Reset();
    if (!id || !id[0]) return;
    record.Bind(new LRecordTableLink(*this));
    record.SetIds(id, "");
}

bool LRecordTable::OpenRecord(LRecord& record, const char* id) const {
    record.Reset();
    if (!ReadRecord(id, record)) return false;
    record.Bind(new LRecordTableLink(*this));
    record.SetIds(id, id);
    return true;
}

void LRecordTable::OpenOrCreateRecord(LRecord& record, const char* id) const {
    record.Reset();
    bool read = ReadRecord(id, record);
    record.Bind(new LRecordTableLink(*this));
    record.SetIds(id, read ? id : "");
}

bool LRecordTable::ReadRecord(const char* id, LRecord& record) const {
    char file[kRecordPathSize];
    if (!GetRecordPath(file, id)) return false;
    return record.ReadFile(file);
}

bool LRecordTable::WriteRecord(LRecord& record) const {
    if (!FolderUsable()) {
        LogPathFault(PathFault::kNoFolder, record.id, "saved");
        return false;
    }
    record.Materialize();
    bool saved = record.id[0] ? SaveNamed(record) : SaveNew(record);
    if (saved) {
        RecordClearMarks(record.values);
        record.dirty = false;
    }
    return saved;
}

bool LRecordTable::SaveNew(LRecord& record) const {
    RecordTempCleanBeforeWrite(path);
    // Where to start is looked up before the temp file changes the folder: a folder
    // still as a walk listed it gives its names from memory.
    struct stat folderInfo = {};
    unsigned long n = RecordNumberHint(path, folderInfo);
    LStringLongTemplate<char> text;
    LRecordSerialise(record.values, text);
    char temp[kRecordPathSize];
    int written = -1;
    if (!RecordTempWrite(path, text, temp, &written)) {
        RecordStoreLog(1, "Could not write a new record in %s", path);
        return false;
    }
    RecordStoreCallSaveHook("temp-written", temp);
    char file[kRecordPathSize], number[32];
    for (;; n++) {
        LFormatToChars(number, sizeof number, "%lu", n);
        if (!GetRecordPath(file, number)) {
            DiscardTemp(temp, written);
            return false;
        }
        // A link never replaces a file, so two creators can never get the same number,
        // and the new name only ever shows a finished record. The temp name goes before
        // the writer's lock: nobody sees the record with two names.
        if (link(temp, file) == 0) {
            unlink(temp);
            RecordTempPlaced(written);
            break;
        }
        if (errno != EEXIST) {
            RecordStoreLog(1, "Could not create a new record in %s: %s", path, strerror(errno));
            DiscardTemp(temp, written);
            return false;
        }
    }
    RecordCacheStoreWritten(file, written, record.values);
    RecordSetNumberHint(path, folderInfo, n + 1);
    RecordFolderSync(path);
    record.SetIds(number, number);
    RecordNoticeIfActive(file);
    return true;
}

bool LRecordTable::SaveNamed(LRecord& record) const {
    RecordTempCleanBeforeWrite(path);
    const char* target = record.id;
    char file[kRecordPathSize];
    int fd = -1;
    if (record.loadedId[0] && strcmp(record.loadedId, record.id) != 0) {
        char oldFile[kRecordPathSize], newFile[kRecordPathSize];
        PathFault fault = RecordPath(oldFile, sizeof oldFile, record.loadedId);
        if (fault != PathFault::kNone) {
            LogPathFault(fault, record.loadedId, "saved");
            return false;
        }
        target = record.loadedId;
        if ((fault = RecordPath(newFile, sizeof newFile, record.id)) != PathFault::kNone) {
            LogPathFault(fault, record.id, "renamed");
        } else {
            // The rename happens under the old file's lock, and the save goes on with
            // that lock: after a rename it is the same file under the new name.
            LRecordOpenResult opened = RecordFileOpenLocked(oldFile, LOCK_EX, fd);
            if (opened == LRecordOpenResult::kDamaged) {
                LogRefusedDamaged(oldFile);
                return false;
            }
            if (opened == LRecordOpenResult::kLockTimeout || opened == LRecordOpenResult::kFailed) {
                RecordStoreLog(1, "Record %s could not be locked for saving", oldFile);
                return false;
            }
            if (opened == LRecordOpenResult::kLocked && RecordRenameNoReplace(oldFile, newFile)) {
                RecordFolderSync(path);
                CopyShort(record.loadedId, record.id);
                target = record.id;
                RecordNoticeIfActive(oldFile);
                RecordNoticeIfActive(newFile);
            }
        }
    }
    if (PathFault fault = RecordPath(file, sizeof file, target); fault != PathFault::kNone) {
        if (fd >= 0) close(fd);
        LogPathFault(fault, target, "saved");
        return false;
    }

    LStringLongTemplate<char> text;
    char temp[kRecordPathSize];
    for (int attempt = 0; attempt < kSaveAttempts; attempt++) {
        struct stat locked;
        locked.st_size = -1;
        if (fd < 0) {
            LRecordOpenResult opened = RecordFileOpenLocked(file, LOCK_EX, fd, locked);
            if (opened == LRecordOpenResult::kMissing) {
                LRecordSerialise(record.values, text);
                int written = -1;
                if (!RecordTempWrite(path, text, temp, &written)) break;
                RecordStoreCallSaveHook("temp-written", temp);
                bool linked = link(temp, file) == 0;
                int error = errno;
                unlink(temp);
                if (linked) RecordTempPlaced(written);
                if (!linked) close(written);
                if (linked) {
                    RecordCacheStoreWritten(file, written, record.values);
                    RecordFolderSync(path);
                    if (!record.loadedId[0]) CopyShort(record.loadedId, target);
                    RecordNoticeIfActive(file);
                    return true;
                }
                // Another process created the record meanwhile: merge with it instead.
                if (error == EEXIST) continue;
                break;
            }
            if (opened == LRecordOpenResult::kDamaged) {
                LogRefusedDamaged(file);
                return false;
            }
            if (opened != LRecordOpenResult::kLocked) {
                RecordStoreLog(1, "Record %s could not be locked for saving", file);
                return false;
            }
        }
        int written = -1;
        LRecordValue* fileValues = nullptr;
        LRecordValue* fileTail = nullptr;
        bool ok = RecordLockedFileValues(file, fd, locked.st_size >= 0 ? &locked : nullptr, fileValues, fileTail);
        if (ok) {
            MergeFileValues(record, fileValues);
            LRecordValueListFree(fileValues);
            LRecordSerialise(record.values, text);
            ok = RecordTempWrite(path, text, temp, &written);
        }
        if (ok) {
            RecordStoreCallSaveHook("temp-written", temp);
            ok = rename(temp, file) == 0;
            if (ok) RecordTempPlaced(written);
            if (!ok) DiscardTemp(temp, written);
        }
        close(fd);
        fd = -1;
        if (!ok) break;
        RecordCacheStoreWritten(file, written, record.values);
        RecordFolderSync(path);
        if (!record.loadedId[0]) CopyShort(record.loadedId, target);
        RecordNoticeIfActive(file);
        return true;
    }
    if (fd >= 0) close(fd);
    RecordStoreLog(1, "Record %s could not be written", file);
    return false;
}

bool LRecordTable::DeleteRecord(const char* id) const {
    char file[kRecordPathSize];
    if (!GetRecordPath(file, id)) return false;
    if (unlink(file) != 0) return false;
    RecordCacheForget(file);
    RecordFolderSync(path);
    RecordNoticeIfActive(file);
    return true;
}

bool LRecordTable::DeleteRecordIf(const char* id, DeleteTest test, void* context) const {
    char file[kRecordPathSize];
    if (!GetRecordPath(file, id)) return false;
    int fd = -1;
    struct stat locked;
    if (RecordFileOpenLocked(file, LOCK_EX, fd, locked) != LRecordOpenResult::kLocked) return false;
    LRecord fresh;
    fresh.SetIds(id, id);
    bool remove = RecordLockedFileValues(file, fd, &locked, fresh.values, fresh.lastValue) && test(fresh, context);
    // Unlinked while still locked: a writer waiting for the lock finds the name gone and
    // makes the record anew rather than writing into the removed file.
    remove = remove && unlink(file) == 0;
    close(fd);
    if (!remove) return false;
    RecordCacheForget(file);
    RecordFolderSync(path);
    RecordNoticeIfActive(file);
    return true;
}

LRecordEnumerator* LRecordTable::EnumerateRecords(LRecord& record) const { return new LRecordEnumerator(*this, record); }

void LRecordTable::NotifyChange(const char* id) const {
    char file[kRecordPathSize];
    if (GetRecordPath(file, id)) RecordStoreSendSyncNotice(file);
}

bool LRecordTable::UpdateRecord(const char* id, UpdateFunction update, void* context) const {
    char file[kRecordPathSize];
    if (PathFault fault = RecordPath(file, sizeof file, id); fault != PathFault::kNone) {
        LogPathFault(fault, id, "updated");
        return false;
    }
    RecordTempCleanBeforeWrite(path);
    LStringLongTemplate<char> text;
    char temp[kRecordPathSize];
    for (int attempt = 0; attempt < kSaveAttempts; attempt++) {
        int fd = -1;
        // The status the lock check took gives the size: the file is not asked again.
        struct stat locked;
        LRecordOpenResult opened = RecordFileOpenLocked(file, LOCK_EX, fd, locked);
        if (opened == LRecordOpenResult::kDamaged) {
            LogRefusedDamaged(file);
            return false;
        }
        if (opened == LRecordOpenResult::kLockTimeout || opened == LRecordOpenResult::kFailed) {
            RecordStoreLog(1, "Record %s could not be locked for an update", file);
            return false;
        }
        LRecord fresh;
        fresh.SetIds(id, id);
        if (opened == LRecordOpenResult::kLocked && !RecordLockedFileValues(file, fd, &locked, fresh.values, fresh.lastValue)) {
            close(fd);
            return false;
        }
        if (!update(fresh, context)) {
            if (fd >= 0) close(fd);
            return false;
        }
        LRecordSerialise(fresh.values, text);
        int written = -1;
        bool ok = RecordTempWrite(path, text, temp, &written);
        if (ok) RecordStoreCallSaveHook("temp-written", temp);
        if (ok && fd >= 0) {
            ok = rename(temp, file) == 0;
            if (ok) RecordTempPlaced(written);
            if (!ok) DiscardTemp(temp, written);
            close(fd);
        } else if (ok) {
            bool linked = link(temp, file) == 0;
            int error = errno;
            unlink(temp);
            if (linked) RecordTempPlaced(written);
            if (!linked) close(written);
            // Created by someone else meanwhile: update what they wrote.
            if (!linked && error == EEXIST) continue;
            ok = linked;
        } else if (fd >= 0) {
            close(fd);
        }
        if (!ok) {
            RecordStoreLog(1, "Record %s could not be written", file);
            return false;
        }
        RecordCacheStoreWritten(file, written, fresh.values);
        RecordFolderSync(path);
        RecordNoticeIfActive(file);
        return true;
    }
    return false;
}
