#pragma once
// The in-memory table of documents that have no file: the sample documents of previews.
// A record opened from it behaves like any other record; saving it copies its values
// back into the stored record of the same id. One per document kind, owned by the
// business data context; one thread at a time.
#include <cstdint>

#include "framework/store/LRecordLink.h"

class LRecord;

class LQVTempRecordStorage {
public:
    LQVTempRecordStorage() = default;
    // Closes and frees every stored record: whatever is stored is dropped.
    ~LQVTempRecordStorage();
    LQVTempRecordStorage(const LQVTempRecordStorage&) = delete;
    LQVTempRecordStorage& operator=(const LQVTempRecordStorage&) = delete;

    // Resets record and gives it copies of the stored values (dirty from the start);
    // false, record untouched, when no stored record has that id.
    bool OpenRecord(LRecord& record, const char* id);
    // Stores an empty record of that id when there is none, then OpenRecord.
    bool BindRecord(LRecord& record, const char* id);
    // Removes the first stored record of that id; false when there is none.
    bool DeleteRecord(const char* id);

    LRecord* FindRecord(const char* id) const;
    // Replaces the values of the stored record with record's id by copies of record's
    // live values; nothing when there is none. Returns 0.
    int StoreRecord(LRecord& record);
    // Sets the number of entries, growing the array to max(count, twice the capacity).
    void Resize(int64_t count);
    // Closes and frees the record at index and moves the later entries down.
    void RemoveAt(int64_t index);

    int64_t GetCount() const { return count; }

private:
    LRecord** items = nullptr;
    int64_t count = 0;
    int64_t capacity = 0;
};

// Binds a record to the storage it came from.
class LQVTempRecordLink : public LRecordLink {
public:
    explicit LQVTempRecordLink(LQVTempRecordStorage* owner) : storage(owner) {}
    bool Save(LRecord& record) override {
        storage->StoreRecord(record);
        return true;
    }

private:
    LQVTempRecordStorage* storage;
};
