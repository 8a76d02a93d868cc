#include "framework/store/LRecordEnumerator.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "framework/core/LTextEscape.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTableLink.h"

LRecordEnumerator::LRecordEnumerator(const LRecordTable& owner, LRecord& record) : table(owner) {
    folder.Open(table.GetPath(), "*.dat");
    folderFd = open(table.GetPath(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    cache = RecordCacheFolderOf(table.GetPath());
    cursor = kRecordCacheStart;
    folderLength = strlen(table.GetPath());
    record.Bind(new LRecordTableLink(table));
    Next(record);
}

LRecordEnumerator::~LRecordEnumerator() {
    if (folderFd >= 0) close(folderFd);
}

void LRecordEnumerator::Next(LRecord& record) {
    if (record.IsDirty() && record.IsBound()) {
        if (!record.GetLink()->Save(record))
            RecordStoreLog(1, "Record \"%s\" of %s could not be saved during a walk", record.GetId(), table.GetPath());
    }
    while (folder.IsOpen()) {
        record.FreeValues();
        char id[kShortTextSize];
        char fileName[kShortTextSize];
        bool taken = TakeEntry(id, fileName);
        folder.NextAccepted();
        if (!taken) continue;
        char file[kShortTextSize];
        memcpy(file, table.GetPath(), folderLength);
        file[folderLength] = '/';
        strcpy(file + folderLength + 1, fileName);
        bool read = folderFd >= 0 ? record.ReadFileCached(file, folderFd, fileName, cache, &cursor) : record.ReadFile(file);
        if (read) {
            record.SetIds(id, id);
            return;
        }
    }
    record.Reset();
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
        if (stem > kRecordEscapedIdMax || folderLength + 1 + length > kShortTextSize - 1) return false;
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
    char file[kShortTextSize];
    if (!table.GetRecordPath(file, id)) return false;
    strcpy(fileName, file + folderLength + 1);
    return true;
}
