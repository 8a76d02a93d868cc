#pragma once
// One table of the record store: a folder of the business's data folder holding one
// ".dat" file per record. A plain value, freely copied; it holds no descriptor, so it
// is opened on the stack wherever a table is needed. Any thread may use its own copy.
//
// Writes follow one protocol: the record file is locked exclusively (and checked to
// still be the file at its path), re-read and merged, and the new text is written to a
// temp file that is flushed and renamed over the record. New numeric records are made
// by linking a finished temp file to the first free "N.dat". A read or save that cannot
// get its lock within the store's budget fails and leaves the caller's record as it was.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecordFileFormat.h"

class LRecord;
struct LRecordValue;
class LRecordEnumerator;

class LRecordTable {
public:
    LRecordTable() { path[0] = name[0] = 0; }
    // Copies only the texts in use (nothing else of the arrays is ever read): a table is
    // copied into every record bound to it.
    LRecordTable(const LRecordTable& other) { *this = other; }
    LRecordTable& operator=(const LRecordTable& other);

    // Joins folder and table name and creates the table folder (errors ignored) when it
    // is missing; a save into a folder removed since makes it again. A table whose
    // folder, or a folder it lies in from the data root down, fails the check of a
    // folder the program keeps (a link, another user's, writable by others) is refused:
    // every read and save of it fails, and says which folder and why to the log and to
    // the thread's refusal scope. A refused table looks at its folders again at each
    // use, so once they are made private it reads and writes as one opened then would:
    // the business's tables kept open and the records bound to them meanwhile too. The
    // key field name is not used. Nothing in the folder is removed or changed: the
    // temp files of writers that are gone are removed by the table's next write.
    void Open(const char* dataFolder, const char* tableName, const char* keyField);
    void OpenFolder(const char* dataFolder, const char* tableName) { Open(dataFolder, tableName, nullptr); }

    // The table's folder; "" while it is refused (or its path would not fit).
    const char* GetPath() const { return FolderUsable() ? path : ""; }
    const char* GetName() const { return name; }

    // The record's file path into out (size bytes). False (path empty) when the id's
    // escaped name or the whole path would not fit: such ids are refused, never cut.
    bool GetRecordPath(char* out, size_t size, const char* id) const;
    template <size_t N>
    bool GetRecordPath(char (&out)[N], const char* id) const {
        return GetRecordPath(out, N, id);
    }
    bool RecordExists(const char* id) const;

    // Resets the record and binds it with an empty id; the first save numbers it.
    void NewRecord(LRecord& record) const;
    // Resets the record and binds it under id without reading (empty id: unbound).
    void BindRecord(LRecord& record, const char* id) const;
    // Resets the record and reads it; false and unbound when missing or locked.
    bool OpenRecord(LRecord& record, const char* id) const;
    // Resets the record, reads it when it can, and binds it under id either way.
    void OpenOrCreateRecord(LRecord& record, const char* id) const;
    // Replaces the record's values by the file's; false (values untouched) when the id
    // is empty, the file is missing or stays locked.
    bool ReadRecord(const char* id, LRecord& record) const;
    // Saves the record (rename first when its id changed). False when the file could
    // not be locked or written, or no numeric id could be had: the record then keeps
    // its changes marked and nothing of them was written.
    bool WriteRecord(LRecord& record) const;
    // Removes the record's file; true when it was removed.
    bool DeleteRecord(const char* id) const;
    // Removes the record's file only while it holds what keep refuses: the file is read
    // under its exclusive lock, asked, and unlinked before the lock goes, so a save that
    // changed it meanwhile is seen and kept. True when it was removed.
    using DeleteTest = bool (*)(const LRecord& record, void* context);
    bool DeleteRecordIf(const char* id, DeleteTest test, void* context) const;
    template <typename F>
    bool DeleteRecordIfWith(const char* id, F&& test) const {
        using Function = std::remove_reference_t<F>;
        return DeleteRecordIf(
            id, [](const LRecord& record, void* context) { return bool((*static_cast<Function*>(context))(record)); },
            const_cast<void*>(static_cast<const void*>(&test)));
    }
    // Binds record to the table and loads the first readable record; the caller owns
    // (and deletes) the enumerator and loops while the record is bound.
    LRecordEnumerator* EnumerateRecords(LRecord& record) const;
    void NotifyChange(const char* id) const;

    // Changes one record under its exclusive lock: reads it (empty when it does not
    // exist yet), lets update change the values and writes the result, all while the
    // lock is held, so two processes never lose each other's change. The way to change
    // counters and running sums. update returns false to write nothing. True when the
    // update ran and its result is on disk.
    using UpdateFunction = bool (*)(LRecord& record, void* context);
    bool UpdateRecord(const char* id, UpdateFunction update, void* context) const;
    template <typename F>
    bool UpdateRecordWith(const char* id, F&& update) const {
        using Function = std::remove_reference_t<F>;
        return UpdateRecord(
            id, [](LRecord& record, void* context) { return bool((*static_cast<Function*>(context))(record)); },
            const_cast<void*>(static_cast<const void*>(&update)));
    }
    // Bulk saves (imports, recalculations, catch-ups, a restore's aftercare): the records
    // are saved as WriteRecord saves each (locked, merged, renamed or linked in order),
    // but their temp files are flushed to disk together and the folder once, so a batch
    // costs a fraction of as many single saves. After a crash each record is its old or
    // its new self, never torn; the batch as a whole is not atomic: records that must
    // move together need the recording's intent record. Records that are not dirty count
    // as saved; one that was not saved keeps its changes marked. Returns how many were
    // saved. A lock another process holds makes the batch put what it has in place
    // before waiting for it, so two batches never wait on each other.
    size_t WriteRecords(LRecord* const* records, size_t count) const;
    // UpdateRecord for many ids with one durability point: update gets the index of the
    // id and the record as the file holds it under its lock (empty when missing), and
    // returns false to write nothing for it. Returns how many were written.
    using BatchUpdateFunction = bool (*)(size_t index, LRecord& record, void* context);
    size_t UpdateRecords(const char* const* ids, size_t count, BatchUpdateFunction update, void* context) const;
    template <typename F>
    size_t UpdateRecordsWith(const char* const* ids, size_t count, F&& update) const {
        using Function = std::remove_reference_t<F>;
        return UpdateRecords(
            ids, count,
            [](size_t index, LRecord& record, void* context) {
                return bool((*static_cast<Function*>(context))(index, record));
            },
            const_cast<void*>(static_cast<const void*>(&update)));
    }

private:
    friend class LRecordBatch;
    // Why a record has no file path: the log names the cause, never a long id for a
    // refused folder.
    enum class PathFault { kNone, kNoId, kTooLong, kNoFolder };
    PathFault RecordPath(char* out, size_t size, const char* id) const;
    // The log's line of a record not saved for fault (doing: "saved", "updated" ...).
    void LogPathFault(PathFault fault, const char* id, const char* doing) const;
    friend class LRecordTableLink;
    enum class Refusal : uint8_t {
        kNone,
        kRefused,  // looked at again at each use
        // A record bound while the folder was refused holds nothing of what is stored:
        // its link never writes, even once the folder is private, so defaults set on a
        // blank never go over the stored values (the window that holds it fills afresh).
        kForGood,
    };
    // Whether the folder may be read and written now; a refused one is looked at again.
    bool FolderUsable() const {
        return refused.load(std::memory_order_relaxed) == Refusal::kNone ? path[0] != 0 : LookAgain();
    }
    bool LookAgain() const;
    // For a link made while the folder is refused: refused for good.
    void KeepRefused() const;
    static void MergeFileValues(LRecord& record, LRecordValue* fileValues);
    bool SaveNamed(LRecord& record) const;
    bool SaveNew(LRecord& record) const;

    // The folder's path, kept while the table is refused; empty only when it would not fit.
    char path[kRecordPathSize];
    char name[kShortTextSize];
    // Set when the folder failed its check; cleared by the first look that finds it sound.
    mutable std::atomic<Refusal> refused{Refusal::kNone};
};

// True when the shared setting "Settings"/"SyncIsActive" is on.
bool RecordStoreIsSyncActive();
// Tells the sync engine that the file at path changed (bounded wait, then dropped).
void RecordStoreSendSyncNotice(const char* path);
