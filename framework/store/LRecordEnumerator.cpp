#include "framework/store/LRecordEnumerator.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTableLink.h"

LRecordEnumerator::LRecordEnumerator(const LRecordTable& owner, LRecord& record) : table(owner) {
    folder.Open(table.GetPath(), "*.dat");
    folderFd = open(table.GetPath(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        char entry[kShortTextSize];
        memcpy(entry, folder.GetName(), kShortTextSize);
        folder.NextAccepted();
        char* dot = strrchr(entry, '.');
        if (dot) *dot = 0;
        char id[kShortTextSize];
        LRecordUnescapeFileName(entry, id);
        char file[kShortTextSize];
        bool read = false;
        if (table.GetRecordPath(file, id)) {
            const char* fileName = file + strlen(table.GetPath()) + 1;
            read = folderFd >= 0 ? record.ReadFileCached(file, folderFd, fileName) : record.ReadFile(file);
        }
        if (read) {
            record.SetIds(id, id);
            return;
        }
    }
    record.Reset();
}
