/*
 * Brings the sync engine and the main window's status bar into line with the stored sync switch,
 * which is read again on each call. Both entry points start the engine through StartEngine, where
 * the storage client is created first because the engine is handed it together with the folder
 * filter. Only the path taken after a dialog requests a pass and waits for it.
 */
#include "app/sync/DeviceSyncCommands.h"

#include <cstring>

#include "app/sync/LCloudStorageClient.h"
#include "app/sync/LSyncEngine.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/store/LRecordTable.h"

namespace {

// The engine receives this object's address, so it has to outlive every run.
LSyncWebFolderFilter g_filter;

bool SyncSwitchedOn() {
    char value[260];
    LSharedSettingsGetString("Sync", "SyncDeviceEnabled", "", value);
    return value[0] && strcmp(value, "0") != 0;
}

void TwoParts(LDeviceSyncHost& host, double factor) {
    int widths[2] = {int(factor * host.MainWindowWidth()), -1};
    host.SetStatusBarParts(widths, 2);
}

void StartEngine(LQueuedNotifyDataHandler* handler) {
    CreateCloudStorageClient();
    SyncEngineStart(LCloudStorageClientGet(), handler, &g_filter);
}

}  // namespace

void DeviceSyncApplyState(LDeviceSyncHost& host, double twoPartFactor, const LSignalObject& syncDone,
                          LQueuedNotifyDataHandler* handler) {
    // The setting alone stays "1" after a crash; only a running engine is active.
    bool active = RecordStoreIsSyncActive() && SyncEngineGet().IsRunning();
    if (!SyncSwitchedOn()) {
        TwoParts(host, twoPartFactor);
        if (active) SyncEngineStop();
        return;
    }
    if (active) return;
    int width = host.MainWindowWidth();
    // At a width of 1000 the parts end at 400 and 900, and the last takes the rest.
    int widths[3] = {int(0.4 * width), int(0.9 * width), -1};
    host.SetStatusBarParts(widths, 3);
    host.SetStatusBarText(2, "同期中");
    char prefix[260];
    LUserSettingsGetString("Sync", "SyncDevicePrefix", "", prefix);
    // True when no prefix is stored, which is what DeviceSyncPage::Save leaves for the main
    // device.
    SyncEngineRequestFullSync(prefix[0] == 0);
    StartEngine(handler);
    // Only a notice of this start may end the wait.
    syncDone.Drain();
    LTaskMonitor& progress = host.BeginProgress("同期");
    progress.BeginIndeterminateProgress();
    progress.SetStatusText("クラウドにデータベースを同期しています。", 0);
    if (!host.WaitForSignal(syncDone)) {
        host.Tell("同期が中断されました。データベースが破損してる可能性があります。バックアップから復元してみて下さい。", "同期");
        SyncEngineStop();
    }
    host.EndProgress();
}

void DeviceSyncStartAtLaunch(LQueuedNotifyDataHandler* handler) {
    if (!SyncSwitchedOn() || LSharedSettingsGetInt("Sync", "SyncDeviceStoragePlatform", 0) != 0) return;
    // The stored mark alone is enough here, so one left by a crash is also cleared before the new
    // start.
    if (RecordStoreIsSyncActive()) SyncEngineStop();
    StartEngine(handler);
}
