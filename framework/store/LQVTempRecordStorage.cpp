/*
 * Keeps records in a growing array of owned pointers and finds them by scanning for their id.
 * BindRecord adds a missing record and OpenRecord fills the caller's own record from the stored
 * one; the LQVTempRecordLink bound to it leads a later save back through StoreRecord to the stored
 * copy. Links hold a plain pointer to the storage, so it must outlive the records bound to it.
 */
#include "framework/store/LQVTempRecordStorage.h"

#include <string.h>

#include "framework/store/LRecord.h"
#include "framework/core/LStringShortTemplate.h"

LQVTempRecordStorage::~LQVTempRecordStorage() {
    // Each record is taken out of the array before it is closed, since closing saves it
    // through its link, which searches the array.
    for (int64_t i = 0; i < count; i++) {
        LRecord* record = items[i];
        items[i] = nullptr;
        delete record;
    }
    delete[] items;
}

LRecord* LQVTempRecordStorage::FindRecord(const char* id) const {
    if (!id) return nullptr;
    for (int64_t i = 0; i < count; i++)
        if (items[i] && strncmp(items[i]->GetId(), id, kShortTextSize) == 0) return items[i];
    return nullptr;
}

int LQVTempRecordStorage::StoreRecord(LRecord& record) {
    LRecord* stored = FindRecord(record.GetId());
    // A stored record saving itself (when it is closed) has nothing to copy.
    if (stored && stored != &record) stored->CopyValuesFrom(record);
    return 0;
}

// Asking 4 full entries to hold 5 gives a capacity of 8, and the first entry of an empty storage
// gives 1. Added entries are null until the caller fills them.
void LQVTempRecordStorage::Resize(int64_t newCount) {
    if (newCount == count || newCount < 0) return;
    if (newCount > capacity) {
        int64_t grown = capacity * 2 > newCount ? capacity * 2 : newCount;
        LRecord** bigger = new LRecord*[grown]();
        for (int64_t i = 0; i < count; i++) bigger[i] = items[i];
        delete[] items;
        items = bigger;
        capacity = grown;
    }
    count = newCount;
}

void LQVTempRecordStorage::RemoveAt(int64_t index) {
    if (index < 0 || index >= count) return;
    LRecord* record = items[index];
    items[index] = nullptr;
    delete record;
    for (int64_t i = index; i + 1 < count; i++) items[i] = items[i + 1];
    items[count - 1] = nullptr;
    count--;
}

bool LQVTempRecordStorage::OpenRecord(LRecord& record, const char* id) {
    LRecord* stored = FindRecord(id);
    if (!stored || stored == &record) return false;
    // Reset first saves pending changes through the record's old link, so reopening the same id
    // copies those changes back in.
    record.Reset();
    record.SetIds(id, id);
    record.CopyValuesFrom(*stored);
    record.Bind(new LQVTempRecordLink(this));
    return true;
}

bool LQVTempRecordStorage::BindRecord(LRecord& record, const char* id) {
    if (!FindRecord(id)) {
        LRecord* fresh = new LRecord;
        fresh->SetIds(id, id);
        fresh->Bind(new LQVTempRecordLink(this));
        // The record joins the array with its id already set, since OpenRecord finds it by that
        // id.
        Resize(count + 1);
        items[count - 1] = fresh;
    }
    return OpenRecord(record, id);
}

bool LQVTempRecordStorage::DeleteRecord(const char* id) {
    for (int64_t i = 0; i < count; i++) {
        if (strncmp(items[i]->GetId(), id ? id : "", kShortTextSize) == 0) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}
