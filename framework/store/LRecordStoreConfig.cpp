#include "framework/store/LRecordStoreConfig.h"

#include "framework/core/LLog.h"
#include "framework/core/LStringLongTemplate.h"

#include <stdarg.h>
#include <stdio.h>

#include <atomic>

#include "framework/core/LSharedSettings.h"

namespace {
std::atomic<unsigned> g_lockTimeout{kRecordLockTimeoutMs};
std::atomic<unsigned> g_noticeBudget{kRecordNoticeBudgetMs};
std::atomic<LRecordSaveHook> g_saveHook{nullptr};

bool SharedSettingSyncIsActive() {
    char value[260];
    LSharedSettingsGetString("Settings", "SyncIsActive", "", value);
    return value[0] && value[0] != '0';
}
std::atomic<LRecordSyncActiveProbe> g_syncProbe{SharedSettingSyncIsActive};
}  // namespace

void RecordStoreSetLockTimeout(unsigned milliseconds) { g_lockTimeout = milliseconds; }
unsigned RecordStoreGetLockTimeout() { return g_lockTimeout; }
void RecordStoreSetNoticeBudget(unsigned milliseconds) { g_noticeBudget = milliseconds; }
unsigned RecordStoreGetNoticeBudget() { return g_noticeBudget; }

void RecordStoreSetSaveHook(LRecordSaveHook hook) { g_saveHook = hook; }
void RecordStoreCallSaveHook(const char* point, const char* path) {
    LRecordSaveHook hook = g_saveHook;
    if (hook) hook(point, path);
}

void RecordStoreSetSyncActiveProbe(LRecordSyncActiveProbe probe) {
    g_syncProbe = probe ? probe : SharedSettingSyncIsActive;
}

bool RecordStoreIsSyncActive() { return g_syncProbe.load()(); }

void RecordStoreLog(int level, const char* format, ...) {
    LStringLongTemplate<char> line;
    va_list args;
    va_start(args, format);
    line.FormatV(format, args);
    va_end(args);
    LLogProgram().Write(line.GetText(), level);
}
