#pragma once
// What the main window does with the device-sync state after an Options dialog (its
// answers to the engine's notices are HandleSyncNotify's, app/shell). Main thread.
#include "app/sync/DeviceSyncHost.h"
#include "framework/core/LQueuedNotifyDataHandler.h"

// Stops the engine when sync is off; starts it with a full pass and waits for the
// first finished cloud poll when sync is on and the engine does not run.
// twoPartFactor: 0.55 after the Options dialog, 0.6 for the sync command.
void DeviceSyncApplyState(LDeviceSyncHost& host, double twoPartFactor, const LSignalObject& syncDone,
                          LQueuedNotifyDataHandler* handler);
// The main window's sync command (5033): the state applied, the status bar split at 0.6.
inline void SyncNow(LDeviceSyncHost& host, const LSignalObject& syncDone, LQueuedNotifyDataHandler* handler) {
    DeviceSyncApplyState(host, 0.6, syncDone, handler);
}
// Starts the engine as at start-up (no full pass, no wait) when device sync is on.
void DeviceSyncStartAtLaunch(LQueuedNotifyDataHandler* handler);
