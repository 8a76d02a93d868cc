/*
 * Saves many records of one table with shared flushes instead of a flush for each. Save and Update
 * lock a record's file, merge or load what it holds, write a temp file and queue a Pending that
 * keeps the lock and the temp file open. Commit then flushes the temp files together, puts each in
 * place, drops its lock, flushes the folder and marks the records as saved. Records that another
 * process created in between are saved again one by one at the end. WriteRecords and UpdateRecords
 * drive a batch over a caller's list and count what was saved.
 */
#include "framework/store/LRecordBatch.h"

#include <errno.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "framework/core/LFormat.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordSaveSteps.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordValue.h"

namespace {
constexpr size_t kBatchMost = 1000;

// Records a batch holds at most before it commits: each holds a lock and a temp file
// open, and a batch takes no more than an eighth of what the process may open.
size_t BatchLimit() {
    static const size_t limit = [] {
        struct rlimit fds;
        if (getrlimit(RLIMIT_NOFILE, &fds) != 0 || fds.rlim_cur == RLIM_INFINITY) return size_t(64);
        // A sixteenth, because each record takes two descriptors: with a limit of 1024 the batch
        // holds 64 records, up to 128 descriptors. The result is kept between 8 and 1000, and is
        // worked out once per process.
        size_t share = size_t(fds.rlim_cur / 16);
        return share < 8 ? size_t(8) : share > kBatchMost ? kBatchMost : share;
    }();
    return limit;
}
}  // namespace

LRecordBatch::LRecordBatch(const LRecordTable& owner) : table(owner), limit(BatchLimit()) {
    pending.reserve(limit);
    RecordTempCleanBeforeWrite(table.GetPath());
}

// Whatever is still queued is saved here, so a caller's records must outlive the batch or its last
// commit.
LRecordBatch::~LRecordBatch() { Commit(); }

void LRecordBatch::Reserve() {
    if (pending.size() >= limit) Commit();
}

LRecordOpenResult LRecordBatch::Lock(const char* file, int& fd, struct stat& locked) {
    // The first try does not wait, so a free lock costs nothing extra and the batch stays
    // together.
    LRecordOpenResult opened = RecordFileOpenLockedWithin(file, LOCK_EX, fd, locked, 0);
    if (opened != LRecordOpenResult::kLockTimeout) return opened;
    // Held by another process, which may itself wait for a lock this batch holds.
    Commit();
    return RecordFileOpenLocked(file, LOCK_EX, fd, locked);
}

bool LRecordBatch::WriteTemp(Pending& p) {
    LStringLongTemplate<char> text;
    LRecordSerialise(p.record->values, text);
    char temp[kRecordPathSize];
    if (RecordTempWrite(table.GetPath(), text, temp, &p.tempFd, false)) {
        p.temp = temp;
        return true;
    }
    // The lock is let go here on failure, so callers only have to return false.
    if (p.lockFd >= 0) close(p.lockFd);
    RecordStoreLog(1, "Record %s could not be written", p.file.c_str());
    return false;
}

bool LRecordBatch::Save(LRecord& record) {
    Reserve();
    Pending p;
    p.record = &record;
    // The merge and the writing below use the record's own list directly, so borrowed values have
    // to become one first.
    record.Materialize();
    if (!record.id[0]) {
        if (!table.FolderUsable()) {
            table.LogPathFault(LRecordTable::PathFault::kNoFolder, record.id, "saved");
            return false;
        }
        // A record without an id has no file to lock or merge with; Commit picks its number when
        // the temp file is put in place.
        p.step = Step::kNumber;
    } else {
        char file[kRecordPathSize];
        if (LRecordTable::PathFault fault = table.RecordPath(file, sizeof file, record.id);
            fault != LRecordTable::PathFault::kNone) {
            table.LogPathFault(fault, record.id, "saved");
            return false;
        }
        p.file = file;
        struct stat locked;
        LRecordOpenResult opened = Lock(file, p.lockFd, locked);
        if (opened == LRecordOpenResult::kMissing) {
            p.step = Step::kCreate;
        } else if (opened != LRecordOpenResult::kLocked) {
            RecordStoreLog(1, "Record %s could not be locked for saving", file);
            return false;
        } else {
            LRecordValue* fileValues = nullptr;
            LRecordValue* fileTail = nullptr;
            if (!RecordLockedFileValues(file, p.lockFd, &locked, fileValues, fileTail)) {
                close(p.lockFd);
                return false;
            }
            // Done under the lock, which is kept until the rename, so no other writer that takes
            // the lock can change the file between this merge and the replacement.
            LRecordTable::MergeFileValues(record, fileValues);
            LRecordValueListFree(fileValues);
        }
    }
    if (!WriteTemp(p)) return false;
    pending.push_back(std::move(p));
    return true;
}

bool LRecordBatch::Update(const char* id, size_t index, LRecordTable::BatchUpdateFunction update, void* context) {
    Reserve();
    Pending p;
    char file[kRecordPathSize];
    if (LRecordTable::PathFault fault = table.RecordPath(file, sizeof file, id); fault != LRecordTable::PathFault::kNone) {
        table.LogPathFault(fault, id, "updated");
        return false;
    }
    p.file = file;
    // Kept because Commit may have to run update a second time for the same index, on a newly read
    // record; context must therefore stay valid until the commit.
    p.update = update;
    p.context = context;
    p.index = index;
    struct stat locked;
    LRecordOpenResult opened = Lock(file, p.lockFd, locked);
    if (opened != LRecordOpenResult::kLocked && opened != LRecordOpenResult::kMissing) {
        RecordStoreLog(1, "Record %s could not be locked for an update", file);
        return false;
    }
    p.step = opened == LRecordOpenResult::kLocked ? Step::kReplace : Step::kCreate;
    // On the heap, so p.record still points to it after the Pending is moved into the vector.
    p.fresh = std::make_unique<LRecord>();
    p.record = p.fresh.get();
    // Both ids are the same, so this does not count as a move to another id.
    p.fresh->SetIds(id, id);
    if (p.lockFd >= 0 && !RecordLockedFileValues(file, p.lockFd, &locked, p.fresh->values, p.fresh->lastValue)) {
        close(p.lockFd);
        return false;
    }
    if (!update(index, *p.fresh, context)) {
        if (p.lockFd >= 0) close(p.lockFd);
        return false;
    }
    if (!WriteTemp(p)) return false;
    pending.push_back(std::move(p));
    return true;
}

void LRecordBatch::Commit() {
    if (pending.empty()) return;
    std::vector<int> temps;
    temps.reserve(pending.size());
    for (Pending& p : pending) temps.push_back(p.tempFd);
    bool flushed = RecordTempsFlush(temps.data(), temps.size());
    if (flushed)
        for (Pending& p : pending) RecordStoreCallSaveHook("temp-written", p.temp.c_str());
    struct stat folderInfo = {};
    unsigned long number = 0;
    std::vector<Pending*> done, again;
    for (Pending& p : pending) {
        bool ok = flushed;
        if (ok && p.step == Step::kReplace) {
            // The rename replaces the old file in one step: a reader finds either the old record
            // or the new one.
            ok = rename(p.temp.c_str(), p.file.c_str()) == 0;
        } else if (ok && p.step == Step::kCreate) {
            // Unlike rename, link fails when the name exists, so a record made by another process
            // meanwhile is not overwritten.
            ok = link(p.temp.c_str(), p.file.c_str()) == 0;
            // Created by another process meanwhile: saved again on its own, merging.
            if (!ok && errno == EEXIST) again.push_back(&p);
        } else if (ok) {
            if (!number) number = RecordNumberHint(table.GetPath(), folderInfo);
            char id[32], file[kRecordPathSize];
            // With a hint of 7 and a file 7 already there, link fails with EEXIST and 8 is tried;
            // once that works, number becomes 9 for the next record of this batch.
            for (;; number++) {
                LFormatToChars(id, sizeof id, "%lu", number);
                if (!table.GetRecordPath(file, id)) break;
                ok = link(p.temp.c_str(), file) == 0;
                if (ok || errno != EEXIST) break;
            }
            if (ok) {
                p.file = file;
                p.record->SetIds(id, id);
                number++;
            }
        }
        // The temp name of a new record goes before the writer's lock: nobody sees the
        // record with two names.
        if (p.step != Step::kReplace || !ok) unlink(p.temp.c_str());
        if (ok) RecordTempPlaced(p.tempFd);
        if (p.lockFd >= 0) close(p.lockFd);
        if (ok) {
            RecordCacheStoreWritten(p.file.c_str(), p.tempFd, p.record->values);
            done.push_back(&p);
        } else {
            // On success the descriptor went to the cache call above; only a failed record's is
            // closed here.
            close(p.tempFd);
            if (std::find(again.begin(), again.end(), &p) == again.end())
                RecordStoreLog(1, "Record %s could not be written", p.file.empty() ? table.GetPath() : p.file.c_str());
        }
    }
    if (number) RecordSetNumberHint(table.GetPath(), folderInfo, number);
    if (!done.empty()) RecordFolderSync(table.GetPath());
    saved += done.size();
    for (Pending* p : done) {
        LRecord& record = *p->record;
        // The marks are cleared only for records that were put in place, so a failed one stays
        // dirty and can be saved again.
        RecordClearMarks(record.values);
        record.dirty = false;
        if (!record.loadedId[0]) memcpy(record.loadedId, record.id, sizeof record.id);
        RecordNoticeIfActive(p->file.c_str());
    }
    std::vector<Pending> retry;
    // The pointers in again lead into pending, so those entries are moved out before it is
    // cleared.
    for (Pending* p : again) retry.push_back(std::move(*p));
    pending.clear();
    for (Pending& p : retry) {
        // All locks of the batch are closed by now, so these single saves can wait for one. An
        // update is run afresh through a small wrapper that passes on its original index and
        // context.
        bool ok = p.fresh ? table.UpdateRecord(
                                p.record->id,
                                [](LRecord& record, void* self) {
                                    auto* q = static_cast<Pending*>(self);
                                    return q->update(q->index, record, q->context);
                                },
                                &p)
                          : table.WriteRecord(*p.record);
        if (ok) saved++;
    }
}

size_t LRecordTable::WriteRecords(LRecord* const* records, size_t count) const {
    LRecordBatch batch(*this);
    size_t saved = 0;
    for (size_t i = 0; i < count; i++) {
        LRecord& record = *records[i];
        if (!record.IsDirty()) {
            saved++;
            continue;
        }
        // A record that moves to another id is renamed under its old file's lock first,
        // as a single save does.
        if (record.loadedId[0] && strcmp(record.loadedId, record.id) != 0) {
            // The batch is put in place first, so its locks are not held while the single save
            // takes its own, and records are saved in the order given.
            batch.Commit();
            saved += WriteRecord(record) ? 1 : 0;
            continue;
        }
        batch.Save(record);
    }
    batch.Commit();
    // Records that were not dirty count as saved: of five, two unchanged, one moved and two
    // batched give 3 + 2 = 5 when all succeed.
    return saved + batch.Saved();
}

size_t LRecordTable::UpdateRecords(const char* const* ids, size_t count, BatchUpdateFunction update,
                                   void* context) const {
    LRecordBatch batch(*this);
    // A false result needs no handling here: such a record was not queued, so it is missing from
    // Saved().
    for (size_t i = 0; i < count; i++) batch.Update(ids[i], i, update, context);
    batch.Commit();
    return batch.Saved();
}
