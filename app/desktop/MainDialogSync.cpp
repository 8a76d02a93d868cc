// The main window's device sync: the Options dialog's after-steps, the sync command,
// the engine's notices and its start and stop with the window. Main thread.
#include <cstring>
#include <memory>
#include <string>

#include "app/desktop/MainDialog.h"
#include "app/records/LProfile.h"
#include "app/settings/DeviceSyncWindowHost.h"
#include "app/settings/OptionsDialog.h"
#include "app/sync/DeviceSyncCommands.h"
#include "app/sync/ItemSyncThread.h"
#include "app/sync/LSyncEngine.h"
#include "framework/core/LQueuedNotifyDataHandler.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSignalObject.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The four inventory-link settings whose change restarts the item sync.
struct InventoryLinkSettings {
    char key[260] = "", address[260] = "", location[260] = "";
    int port = 0;
    bool operator==(const InventoryLinkSettings& o) const {
        return port == o.port && !strcmp(key, o.key) && !strcmp(address, o.address) && !strcmp(location, o.location);
    }
};

InventoryLinkSettings ReadInventoryLink(const LProfile* business) {
    InventoryLinkSettings s;
    if (!business) return s;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    if (!misc.OpenRecord(options, "Options")) return s;
    options.GetString("ClientAuthKey", "", s.key);
    options.GetString("ServerAddress", "", s.address);
    options.GetString("ClientLocation", "", s.location);
    s.port = options.GetInt("ServerPort", 0);
    return s;
}

}  // namespace

// The host on the main window: questions over it, and its status bar.
struct MainDialog::SyncParts : DeviceSyncWindowHost, LQueuedNotifyDataHandler {
    explicit SyncParts(MainDialog& d) : DeviceSyncWindowHost(d, 0), d(d) {}
    MainDialog& d;
    LSignalObject syncDone;
    // The inventory link's thread; its errors arrive as notice 400.
    std::unique_ptr<ItemSyncThread> itemSync;

    int MainWindowWidth() override {
        int w = 0, h = 0;
        d.GetWindowSizePixels(&w, &h);
        return w;
    }
    void SetStatusBarParts(const int* widths, int count) override {
        int ends[4] = {};
        int n = count < 4 ? count : 4;
        for (int i = 0; i < n; i++) ends[i] = widths[i];
        d.SetPartWidths(n, ends);
    }
    void SetStatusBarText(int part, const char* text) override { d.SetPartText(text, part); }

    // The engine's notices, on the main thread.
    void OnNotifyData(uint32_t code, const void* bytes, uint64_t length) override {
        std::string text = bytes ? std::string(static_cast<const char*>(bytes), size_t(length)) : std::string();
        d.OnSyncNotify(int(code), text.c_str());
    }
};

void MainDialog::SyncPartsDelete::operator()(SyncParts* parts) const {
    if (!parts) return;
    // Neither the engine nor the item sync may post to a handler that is gone.
    SyncEngineStop();
    parts->itemSync.reset();
    parts->Destroy();
    delete parts;
}

MainDialog::SyncParts& MainDialog::Sync() {
    if (!m_sync) m_sync.reset(new SyncParts(*this));
    return *m_sync;
}

bool MainDialog::ShowSyncSettings(int page) {
    InventoryLinkSettings before = ReadInventoryLink(m_profile.get());
    bool saved = OpenOptionsDialog(m_profile.get(), GetViewHandle(), page);
    if (!IsAlive()) return saved;
    if (m_profile) LoadRegionalOptions(*m_profile);
    if (!(ReadInventoryLink(m_profile.get()) == before)) RestartInventorySync();
    if (saved) LSettingsSetUserString("Settings", "Viewed", "1");
    DeviceSyncApplyState(Sync(), 0.55, Sync().syncDone, &Sync());
    UpdateCompanyTitle();
    UpdateListItemStates();
    UpdateExplorerBarStates();
    return saved;
}

void MainDialog::SyncNow() { ::SyncNow(Sync(), Sync().syncDone, &Sync()); }

void MainDialog::StartDeviceSync() { DeviceSyncStartAtLaunch(&Sync()); }

void MainDialog::RestartDeviceSync() {
    SyncEngineStop();
    DeviceSyncStartAtLaunch(&Sync());
}

void MainDialog::SignalSyncDone() { Sync().syncDone.Signal(); }

void MainDialog::StopDeviceSync() {
    // Notices still queued go nowhere once the window is gone.
    m_sync.reset();
}

void MainDialog::RestartInventorySync() {
    if (!m_profile) return;
    SyncParts& parts = Sync();
    // A business switch hands the thread another data folder: a new thread reads it.
    parts.itemSync = std::make_unique<ItemSyncThread>(m_profile.get());
    parts.itemSync->RestartInventorySync(&parts);
}

bool MainDialog::StopInventorySync() {
    bool running = IsItemSyncRunning();
    if (m_sync) m_sync->itemSync.reset();
    return running;
}

bool MainDialog::IsItemSyncRunning() { return m_sync && m_sync->itemSync && m_sync->itemSync->IsRunning(); }

void MainDialog::WakeItemSync() {
    if (IsItemSyncRunning()) m_sync->itemSync->Wake();
}

bool MainDialog::HandleSyncCommand(int id) {
    if (id == kCommandItemSyncWake) {
        WakeItemSync();
        return true;
    }
    if (id == kCommandItemSyncRestart) {
        RestartInventorySync();
        return true;
    }
    return false;
}
