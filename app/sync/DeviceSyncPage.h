#pragma once
// The device-sync page's logic without its window: linking this device to the cloud
// account, choosing its prefix through the device list "devices.dat" in the cloud,
// unlinking, and storing the page. Control states are plain fields the window shows.
// Main thread.
#include <memory>

#include "app/sync/DeviceSyncHost.h"
#include "app/sync/LCloudStorageClient.h"

// Control ids of the page.
enum : int {
    kDeviceSyncEnableBox = 10002,
    kDeviceSyncDropboxChoice = 10005,
    kDeviceSyncPrefixField = 10008,
    kDeviceSyncLinkButton = 10010,
    kDeviceSyncUnlinkButton = 10011,
};

// How many times linking reads and writes the device list when another device wrote it
// in between.
constexpr int kDeviceListTries = 5;

class DeviceSyncPage {
public:
    explicit DeviceSyncPage(LDeviceSyncHost& host);

    void OnInit();
    void Refresh();
    void OnCommand(int id);
    // False keeps the Options dialog open.
    bool Save();
    void Disconnect();
    // Replaces the page's client by a new one (the stored token read).
    LCloudStorageClient& NewClient();

    LDeviceSyncHost& host;
    std::unique_ptr<LCloudStorageClient> client;
    char prefix[260] = {};
    bool linked = false;
    bool busy = false;
    // Controls.
    bool enableBox = false;
    bool enableBoxEnabled = true;
    bool dropboxChoice = false;
    bool dropboxChoiceEnabled = false;
    bool linkButtonEnabled = false;
    bool unlinkButtonEnabled = false;
    // The revision of the device list read while choosing the prefix ("" none).
    char listRevision[260] = {};
    // This link found no device list and writes the first one: it may only create it,
    // never replace a list another device made meanwhile.
    bool claimingMain = false;
};

void DeviceSyncLinkAccount(DeviceSyncPage& page);
// 0 and the next free prefix; 2 when the list could not be read (a missing list is
// not a failure: "A").
int DeviceSyncReadDevices(DeviceSyncPage& page, LTaskMonitor& monitor, char prefix[260]);
// Adds prefix to the cloud's list, conditionally on the revision read: 0 written,
// 2 failed, 4 another device wrote the list meanwhile (or, while claiming the main
// device, made it).
int DeviceSyncWriteDevices(DeviceSyncPage& page, LTaskMonitor& monitor, const char* prefix);
constexpr int kDeviceListChanged = 4;
// Told when another device became the main device while this one linked.
constexpr char kDeviceSyncMainTaken[] =
    "別のデバイスが先にメインデバイスとして接続されました。もう一度「接続」を押してください。";

// The prefix that follows the greatest field of a device list line ("A" for none).
void DeviceSyncNextPrefix(const char* listText, char prefix[260]);
