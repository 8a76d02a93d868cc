/*
 * Holds the store's process-wide settings in atomics, so threads can read and replace them without
 * a lock. Whether sync is on is asked through a replaceable probe; the default one reads a shared
 * setting and keeps the answer for as long as the settings file's path and identity stay the same.
 * Log lines are formatted here and handed to the program's log.
 */
#include "framework/store/LRecordStoreConfig.h"

#include "framework/core/LLog.h"
#include "framework/core/LStringLongTemplate.h"

#include <stdarg.h>
#include <stdio.h>

#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <string>

#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecordFileCache.h"

namespace {
std::atomic<unsigned> g_lockTimeout{kRecordLockTimeoutMs};
std::atomic<LRecordSaveHook> g_saveHook{nullptr};

// The switch is read once per change of the shared settings file: every save asks.
struct SyncSwitchCache {
    std::mutex lock;
    bool known = false;
    std::string path;
    LRecordFileIdentity identity;
    bool active = false;
};

bool SharedSettingSyncIsActive() {
    static SyncSwitchCache* cache = new SyncSwitchCache;
    std::string path = std::string(LSharedFolderPathCached()) + "/" + kSharedSettingsFileName;
    struct stat st;
    LRecordFileIdentity identity;
    // Taken before the setting is read: if the file changes in between, the new answer is kept
    // under the old identity, which the next call's stat does not match, so the setting is read
    // again.
    if (stat(path.c_str(), &st) == 0) identity = LRecordFileIdentity::Of(st);
    {
        std::lock_guard<std::mutex> guard(cache->lock);
        if (cache->known && cache->path == path && cache->identity == identity) return cache->active;
    }
    char value[260];
    LSharedSettingsGetString("Settings", "SyncIsActive", "", value);
    bool active = value[0] && value[0] != '0';
    // An identity that has not settled by the wall clock leaves known false, so the next call
    // reads the setting again.
    bool settled = identity.size < 0 || identity.SettledAt(RecordWallClockNs());
    std::lock_guard<std::mutex> guard(cache->lock);
    cache->known = settled;
    cache->path = path;
    cache->identity = identity;
    cache->active = active;
    return active;
}
std::atomic<LRecordSyncActiveProbe> g_syncProbe{SharedSettingSyncIsActive};
}  // namespace

void RecordStoreSetLockTimeout(unsigned milliseconds) { g_lockTimeout = milliseconds; }
unsigned RecordStoreGetLockTimeout() { return g_lockTimeout; }
unsigned RecordStoreGetNoticeBudget() { return kRecordNoticeBudgetMs; }

void RecordStoreSetSaveHook(LRecordSaveHook hook) { g_saveHook = hook; }
void RecordStoreCallSaveHook(const char* point, const char* path) {
    // Loaded once, so a hook cleared by another thread between the test and the call cannot become
    // a call through null.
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
