#include "app/records/RecordsUserSettings.h"

#include "framework/core/LLockObject.h"
#include "framework/core/LNamedStringList.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

LRecordsSettingReader g_reader = nullptr;
LRecordsSettingWriter g_writer = nullptr;

// Until the program installs its preference store, settings live in the process.
LLockObject g_memoryLock;  // guards g_memory
LNamedStringList g_memory;

void MakeKey(char* out, const char* section, const char* key) {
    size_t n = 0;
    for (const char* p = section; p && *p && n < kShortTextSize - 2; p++) out[n++] = *p;
    out[n++] = '/';
    for (const char* p = key; p && *p && n < kShortTextSize - 1; p++) out[n++] = *p;
    out[n] = 0;
}

void CopyOut(char* out, const char* text) {
    LShortString copy(text ? text : "");
    for (size_t i = 0; i < kShortTextSize; i++) {
        out[i] = copy.GetText()[i];
        if (!out[i]) break;
    }
}

}  // namespace

void RecordsSetUserSettingsAccess(LRecordsSettingReader reader, LRecordsSettingWriter writer) {
    g_reader = reader;
    g_writer = writer;
}

bool RecordsUserSettingGet(const char* section, const char* key, const char* defaultText, char* out260) {
    if (g_reader) return g_reader(section, key, defaultText, out260);
    char name[kShortTextSize];
    MakeKey(name, section, key);
    LLockGuard hold(g_memoryLock);
    LNameValueNode* node = g_memory.Find(name);
    CopyOut(out260, node ? node->value.GetText() : defaultText);
    return node != nullptr;
}

bool RecordsUserSettingSet(const char* section, const char* key, const char* text) {
    if (g_writer) return g_writer(section, key, text);
    char name[kShortTextSize];
    MakeKey(name, section, key);
    LLockGuard hold(g_memoryLock);
    g_memory.Set(name, text);
    return true;
}
