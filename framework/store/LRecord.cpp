#include "framework/store/LRecord.h"

#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordLink.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordValue.h"

namespace {
void CopyId(char* out, const char* text) {
    LStringShortTemplate<char> cut(text ? text : "");
    memcpy(out, cut.GetText(), kShortTextSize);
}
}  // namespace

void LRecord::Close() {
    if (link) {
        if (dirty && !link->Save(*this))
            RecordStoreLog(1, "Record \"%s\" was closed with changes that could not be saved", id);
        delete link;
        link = nullptr;
    }
    FreeValues();
}

void LRecord::Reset() {
    Close();
    id[0] = 0;
    loadedId[0] = 0;
    dirty = false;
}

void LRecord::Clear() {
    link = nullptr;
    id[0] = 0;
    loadedId[0] = 0;
    values = nullptr;
    lastValue = nullptr;
    dirty = false;
}

bool LRecord::Flush() {
    if (!dirty || !link) return true;
    // A failed save keeps the record dirty, so its changes stay marked for another try.
    return link->Save(*this);
}

bool LRecord::SetId(const char* newId) {
    if (!newId || !newId[0] || strncmp(newId, id, kShortTextSize - 1) == 0) return true;
    char escaped[kShortTextSize];
    if (LRecordEscapeId(newId, escaped) > kRecordEscapedIdMax) {
        RecordStoreLog(1, "Record id refused: its file name would be longer than %d bytes: %s",
                       int(kRecordEscapedIdMax), newId);
        return false;
    }
    CopyId(id, newId);
    dirty = true;
    return true;
}

bool LRecord::ReadFile(const char* path) {
    int fd = -1;
    if (RecordFileOpenLocked(path, LOCK_SH, fd) != LRecordOpenResult::kLocked) return false;
    LStringLongTemplate<char> text;
    bool read = RecordFileReadAll(fd, text);
    close(fd);
    if (!read) return false;
    FreeValues();
    lastValue = LRecordParseText(text.GetText(), values, nullptr);
    return true;
}

void LRecord::SetIds(const char* newId, const char* newLoadedId) {
    CopyId(id, newId);
    CopyId(loadedId, newLoadedId);
}

void LRecord::FreeValues() {
    LRecordValueListFree(values);
    values = nullptr;
    lastValue = nullptr;
}

void LRecord::AppendValue(LRecordValue* value) {
    value->next = nullptr;
    if (lastValue)
        lastValue->next = value;
    else
        values = value;
    lastValue = value;
}

LRecordValue* LRecord::FindValue(const char* name) const {
    if (!name) return nullptr;
    for (LRecordValue* v = values; v; v = v->next)
        if (strncmp(v->name, name, kRecordValueNameSize) == 0 && strlen(name) < kRecordValueNameSize) return v;
    return nullptr;
}

const char* LRecord::LiveText(const char* name, bool& binary) const {
    binary = false;
    LRecordValue* v = FindValue(name);
    if (!v || v->deleted) return nullptr;
    binary = v->isBinary;
    return v->isBinary ? nullptr : v->text.GetText();
}

bool SyncReadRecordFiles(const char* pathA, const char* pathB, const char* pathC) {
    const char* paths[3] = {pathA, pathB, pathC};
    for (const char* path : paths) {
        LRecord record;
        if (path && path[0]) record.ReadFile(path);
    }
    return true;
}
