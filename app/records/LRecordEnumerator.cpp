/*
 * Walks the record files of a table's folder, loading one after another into the caller's record.
 * The constructor already loads the first, and each Next saves pending changes before it moves on;
 * at the end the record is reset and the folder closed.
 */
#include "app/records/LRecordEnumerator.h"

#include <string.h>
#include <strings.h>

#include "app/records/LRecord.h"
#include "app/records/LRecordFileFormat.h"
#include "app/records/LRecordStoreConfig.h"
#include "app/records/LRecordTableLink.h"

LRecordEnumerator::LRecordEnumerator(const LRecordTable& owner, LRecord& record) : table(owner) {
    folder = opendir(table.GetPath());
    record.Bind(new LRecordTableLink(table));
    Next(record);
}

LRecordEnumerator::~LRecordEnumerator() {
    if (folder) closedir(folder);
}

bool LRecordEnumerator::NextEntry(char* name) {
    while (folder) {
        struct dirent* entry = readdir(folder);
        if (!entry) {
            closedir(folder);
            folder = nullptr;
            return false;
        }
        const char* entryName = entry->d_name;
        size_t length = strlen(entryName);
        // Names under four characters would put the extension test before the start of the name;
        // too long ones would not fit the caller's buffer.
        if (length < 4 || length >= kShortTextSize || strncmp(entryName, "__MACOSX", 8) == 0 ||
            strcasecmp(entryName + length - 4, kRecordFileExtension) != 0)
            continue;
        memcpy(name, entryName, length + 1);
        return true;
    }
    return false;
}

void LRecordEnumerator::Next(LRecord& record) {
    if (record.IsDirty() && record.IsBound()) {
        // Comes before the values are freed, or edits made during the walk would be lost.
        if (!record.GetLink()->Save(record))
            RecordStoreLog(1, "Record \"%s\" of %s could not be saved during a walk", record.GetId(), table.GetPath());
    }
    char entry[kShortTextSize];
    while (folder) {
        record.FreeValues();
        if (!NextEntry(entry)) break;
        char* dot = strrchr(entry, '.');
        if (dot) *dot = 0;
        char id[kShortTextSize];
        LRecordUnescapeFileName(entry, id);
        // A file that cannot be read is skipped, and the walk goes on.
        if (table.ReadRecord(id, record)) {
            record.SetIds(id, id);
            return;
        }
    }
    record.Reset();
}
