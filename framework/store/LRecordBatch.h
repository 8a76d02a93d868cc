#pragma once
// The bulk saves of a record table (store-internal; callers use LRecordTable's
// WriteRecords and UpdateRecords). Each record is prepared as a single save prepares it:
// its file locked (and checked to be the file at its path), re-read and merged, the
// new text written to a temp file. Nothing is flushed then; at the commit the temp
// files are flushed together, renamed over their records (or linked to their new
// names) in the order they came, each lock let go after its rename, and the folder
// flushed once. A commit happens when the batch holds as many files as it may keep
// open, before waiting for a lock another process holds, and at the end.
#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordTable.h"

class LRecord;

class LRecordBatch {
public:
    explicit LRecordBatch(const LRecordTable& table);
    ~LRecordBatch();
    LRecordBatch(const LRecordBatch&) = delete;
    LRecordBatch& operator=(const LRecordBatch&) = delete;

    // Adds the caller's record (kept by the caller until the batch is committed); false
    // when it failed at once.
    bool Save(LRecord& record);
    // Adds an update of id; false when it failed at once or update wrote nothing.
    bool Update(const char* id, size_t index, LRecordTable::BatchUpdateFunction update, void* context);
    // Puts everything added since the last commit in place.
    void Commit();
    // How many records the commits so far saved.
    size_t Saved() const { return saved; }

private:
    enum class Step { kReplace, kCreate, kNumber };
    struct Pending {
        Step step = Step::kReplace;
        std::string file;
        // As long as its path, not a path's most: a batch holds up to a thousand of
        // these, and each is moved into the batch when added.
        std::string temp;
        int lockFd = -1;
        int tempFd = -1;
        LRecord* record = nullptr;  // the record written: the caller's or fresh
        std::unique_ptr<LRecord> fresh;
        // An update's own, to run it again on a record created meanwhile.
        LRecordTable::BatchUpdateFunction update = nullptr;
        void* context = nullptr;
        size_t index = 0;
    };
    // Opens and locks the record file for a save, putting the batch in place first when
    // another process holds the lock.
    LRecordOpenResult Lock(const char* file, int& fd, struct stat& locked);
    bool WriteTemp(Pending& pending);
    // Makes room for one more record.
    void Reserve();

    LRecordTable table;
    std::vector<Pending> pending;
    size_t limit;
    size_t saved = 0;
};
