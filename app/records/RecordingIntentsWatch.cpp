/*
 * Sweeps the businesses for intents left by killed recordings and recovers them, once per interval
 * on a thread of its own. The thread sleeps before its first round; start and stop share one
 * mutex, so the process has one watch at most.
 */
#include "app/records/RecordingIntentsWatch.h"

#include <cstdint>
#include <mutex>

#include "app/records/BusinessList.h"
#include "app/records/LProfile.h"
#include "app/records/RecordingIntents.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"

namespace {

std::mutex g_watchLock;  // guards g_watch
LRecordingIntentsWatch* g_watch = nullptr;

}  // namespace

int RecordingIntentsRecoverLeftAll(unsigned waitMs) {
    LBusinessList businesses;
    BusinessCollectList(businesses, LBusinessKinds::WithCurrencies);
    int handled = 0;
    for (uint64_t i = 0; i < businesses.GetCount(); i++) {
        const char* folder = businesses.folders.Get(i);
        // Checked before a profile is selected, so a business with nothing left costs one folder
        // read and no wait for the lock.
        if (!RecordingIntentsLeft(folder)) continue;
        LProfile profile;
        SelectBusiness(profile, folder);
        // Intents of recordings in flight keep the lock: the next round looks again.
        int n = RecordingIntentsRecover(profile, waitMs, true);
        // -1 means the lock was not had; it must not lower the total.
        if (n <= 0) continue;
        LLogTextParam("記録の中断を実行中のプログラムが処理しました:", profile.dataFolder);
        handled += n;
    }
    return handled;
}

void LRecordingIntentsWatch::Run() {
    // Sleep ends early (true) when the stop is requested.
    while (!Sleep(intervalMs)) RecordingIntentsRecoverLeftAll();
}

void RecordingIntentsWatchStart() {
    std::lock_guard<std::mutex> guard(g_watchLock);
    if (g_watch) return;
    g_watch = new LRecordingIntentsWatch;
    int64_t interval = LUserSettingsGetInt64("Service", "IntentWatchMs", 0);
    // Out of range keeps the default: 4294967296 would be cut to 0 by the cast.
    if (interval > 0 && interval <= int64_t(UINT32_MAX)) g_watch->intervalMs = unsigned(interval);
    g_watch->Start(0);
}

void RecordingIntentsWatchStop() {
    std::lock_guard<std::mutex> guard(g_watchLock);
    // The destructor stops the thread first; without a watch this does nothing.
    delete g_watch;
    g_watch = nullptr;
}
