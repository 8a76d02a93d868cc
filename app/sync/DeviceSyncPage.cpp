/*
 * Links this device to a Dropbox account, unlinks it and keeps the page's control states. Commands
 * enter through OnCommand, which ends in Refresh unless the page is busy, so the buttons follow
 * from enableBox and linked. Linking checks the account, looks for the device list in the cloud to
 * tell a first device from a later one, then writes the list with this device's prefix in it. The
 * outcome stays in the page's fields until Save stores it, except for the main-device mark, which
 * linking stores itself.
 */
#include "app/sync/DeviceSyncPage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/sync/LDropboxClient.h"
#include "app/sync/LSyncEngine.h"
#include "app/sync/LSyncFiles.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LCsvWriter.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"

namespace {

constexpr char kDevicesFile[] = "devices.dat";
constexpr char kChooseStorage[] = "倉庫を選択する。";

// An absent or empty value and "0" count as off; any other text counts as on.
bool SharedOn(const char* key) {
    char value[260];
    LSharedSettingsGetString("Sync", key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

bool UserOn(const char* key) {
    char value[260];
    LUserSettingsGetString("Sync", key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

std::string CachesFile(const char* name) {
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    return std::string(caches.GetText()) + "/" + name;
}

// Every field of every non-empty line.
void ListFields(const std::string& text, std::vector<std::string>& out) {
    size_t start = 0;
    while (start < text.size()) {
        // Either character ends a line, so a CRLF pair yields an empty line that is dropped:
        // "A,B\r\nC" gives A, B and C.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty()) {
            LCommaTokenizer fields;
            fields.Begin(line.c_str());
            while (!fields.IsEnd()) {
                out.push_back(fields.GetField());
                fields.Next();
            }
        }
        start = end + 1;
    }
}

// Signs in when the account asks for it (the result is the account check's).
void EnsureSignedIn(LCloudStorageClient& client, LTaskMonitor& monitor) {
    int state = 0;
    int r = client.CheckAccount(monitor, &state);
    // The login's result is dropped; callers act on the result of the download that follows.
    if (r == 2 || state == 2) client.Login(monitor);
}

// A new client, signed in when needed, downloads the device list into target while
// the page is busy: 0, kCloudNotFound or the failure.
int DownloadList(DeviceSyncPage& page, LTaskMonitor& monitor, const std::string& target, char revision[260]) {
    // This destroys the client the page held, so a reference taken before DownloadList is dead
    // after it.
    LCloudStorageClient& client = page.NewClient();
    EnsureSignedIn(client, monitor);
    bool wasEnabled = page.enableBoxEnabled;
    page.enableBoxEnabled = false;
    // OnCommand and Save refuse to work while this is set, so a click handled during the download
    // cannot replace the client in use.
    page.busy = true;
    int r = CloudDownload(client, monitor, kDevicesFile, target.c_str(), revision);
    page.busy = false;
    page.enableBoxEnabled = wasEnabled;
    return r;
}

}  // namespace

int LDeviceSyncHost::SignIn(LCloudStorageClient& client) {
    // The monitor is valid only until EndProgress, so the result is kept and the window closed
    // before returning, whether or not the login succeeded.
    int r = client.Login(BeginProgress("認証しています"));
    EndProgress();
    return r;
}

DeviceSyncPage::DeviceSyncPage(LDeviceSyncHost& owner) : host(owner) {}

LCloudStorageClient& DeviceSyncPage::NewClient() {
    // The old client is gone before the new one is constructed, so the page never holds two.
    client.reset();
    client.reset(new LDropboxClient());
    return *client;
}

void DeviceSyncPage::OnInit() {
    if (SharedOn("SyncDeviceEnabled")) {
        enableBox = true;
        LUserSettingsGetString("Sync", "SyncDevicePrefix", "", prefix);
        if (LSharedSettingsGetInt("Sync", "SyncDeviceStoragePlatform", 0) == 0) dropboxChoice = true;
    }
    linked = SharedOn("SyncDeviceEnabled");
    Refresh();
}

// Link and unlink are never enabled together, and both go off with the box. A cleared box also
// drops the storage choice, so a caller that wants to keep the choice must leave enableBox set.
void DeviceSyncPage::Refresh() {
    linkButtonEnabled = enableBox && !linked;
    unlinkButtonEnabled = enableBox && linked;
    dropboxChoiceEnabled = enableBox;
    if (!enableBox) dropboxChoice = false;
}

void DeviceSyncPage::OnCommand(int id) {
    if (busy) return;
    if (id == kDeviceSyncUnlinkButton) {
        Disconnect();
    } else if (id == kDeviceSyncLinkButton) {
        DeviceSyncLinkAccount(*this);
    } else if (id == kDeviceSyncEnableBox && SharedOn("SyncDeviceEnabled") && !enableBox) {
        // Clearing the box while sync is stored as on asks for a disconnect. Any answer but the
        // first puts the box back before Refresh runs, which would otherwise drop the storage
        // choice.
        static const char* const buttons[] = {"切断する", "いいえ"};
        if (host.Ask("サーバーの接続を切断しますか？", "同期", buttons, 2) == 0) {
            Disconnect();
        } else {
            enableBox = true;
            dropboxChoice = true;
        }
    }
    Refresh();
}

bool DeviceSyncPage::Save() {
    if (busy) return false;
    if (dropboxChoice) {
        LSharedSettingsSetValue("Sync", "SyncDeviceStoragePlatform", "0");
        LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", enableBox ? "1" : "0");
        // The main device stores an empty prefix whatever the page's field holds; with the box off
        // the stored prefix is left alone.
        if (enableBox)
            LSettingsSetUserString("Sync", "SyncDevicePrefix", UserOn("bIsHeadDevice") ? "" : prefix);
        return true;
    }
    if (enableBox) {
        host.ShowBubbleTip(kChooseStorage);
        return false;
    }
    if (SharedOn("SyncDeviceEnabled")) LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "0");
    return true;
}

// Takes effect at once, without Save. The switch goes off and the engine stops before the
// sign-out, and the empty cursor is saved last, through the same fresh client.
void DeviceSyncPage::Disconnect() {
    enableBox = false;
    dropboxChoice = false;
    LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "0");
    SyncEngineStop();
    if (LSharedSettingsGetInt("Sync", "SyncDeviceStoragePlatform", 0) == 0) {
        LCloudStorageClient& fresh = NewClient();
        fresh.SignOut();
        fresh.SaveCursor("");
        linked = false;
        Refresh();
    }
}

// Picks the greatest field in byte order and raises its first byte: "A,C,B" gives C and then "D".
// Empty fields never win, so a list written by the main device alone, which adds no field, gives
// "A" just as an empty text does.
void DeviceSyncNextPrefix(const char* listText, char prefix[260]) {
    std::vector<std::string> fields;
    ListFields(listText, fields);
    std::string greatest;
    for (const std::string& field : fields)
        if (strcmp(field.c_str(), greatest.c_str()) > 0) greatest = field;
    if (greatest.empty()) {
        snprintf(prefix, 260, "A");
        return;
    }
    greatest[0] = char(greatest[0] + 1);
    snprintf(prefix, 260, "%s", greatest.c_str());
}

// Leaves the list's revision in page.listRevision, which DeviceSyncWriteDevices compares with its
// own read. The two calls therefore belong together, in this order, whenever a prefix is being
// chosen.
int DeviceSyncReadDevices(DeviceSyncPage& page, LTaskMonitor& monitor, char prefix[260]) {
    if (!page.dropboxChoice) return 2;
    std::string copy = CachesFile(kDevicesFile);
    int r = DownloadList(page, monitor, copy, page.listRevision);
    if (r == kCloudNotFound) {
        page.listRevision[0] = 0;
        snprintf(prefix, 260, "A");
        return 0;
    }
    // Only "not found" means no list: any other failure could hide other devices' prefixes.
    if (r != 0) return 2;
    std::string text;
    if (SyncReadFile(copy.c_str(), text) != LSyncRead::kRead) return 2;
    DeviceSyncNextPrefix(text.c_str(), prefix);
    return 0;
}

// Reads the list afresh into a file and revision of its own, so that a change since the prefix was
// chosen shows as a difference from page.listRevision. The page's busy state is put back on the
// way out for each outcome.
int DeviceSyncWriteDevices(DeviceSyncPage& page, LTaskMonitor& monitor, const char* prefix) {
    if (!page.dropboxChoice) return 2;
    std::string copy = CachesFile("devices.read");
    char revision[260] = {};
    int r = DownloadList(page, monitor, copy, revision);
    // Taken only now, because DownloadList has just replaced the page's client.
    LCloudStorageClient& client = *page.client;
    bool wasEnabled = page.enableBoxEnabled;
    page.enableBoxEnabled = false;
    page.busy = true;
    std::vector<std::string> fields;
    std::string text;
    if (r == 0 && SyncReadFile(copy.c_str(), text) == LSyncRead::kRead) ListFields(text, fields);
    int result = 2;
    if (r != 0 && r != kCloudNotFound) {
        result = r == 1 ? 1 : 2;
    } else if (page.claimingMain && r == 0) {
        // The probe found no list, so one that exists now was made by another device in the
        // meantime.
        result = kDeviceListChanged;
    } else if (prefix[0] && strcmp(revision, page.listRevision) != 0) {
        // The list changed after the prefix was chosen: it may hold this prefix now.
        result = kDeviceListChanged;
    } else {
        // An entry equal to prefix is dropped and added again at the end, so it is listed once:
        // "A,B" with prefix "C" becomes "A,B,C". A main device that links again has an empty
        // prefix; the other devices' entries are kept and nothing is added.
        LCsvLineWriter line;
        for (const std::string& field : fields)
            if (field != prefix) line.AddField(field.c_str());
        if (prefix[0]) line.AddField(prefix);
        line.EndLine(-1);
        std::string outgoing = CachesFile("devices.write");
        if (SyncWriteFile(outgoing.c_str(), std::string(line.GetText()))) {
            // Conditional on the list read: two devices linking at once cannot both win.
            int u = client.UploadFile(monitor, kDevicesFile, outgoing.c_str(), false, revision[0] ? revision : nullptr);
            if (u == 0) {
                char shared[260];
                SyncGetSharedFolder(shared);
                // The local copy does not affect the result: once the cloud has accepted the list,
                // the device counts as listed.
                SyncWriteFile((std::string(shared) + "/" + kDevicesFile).c_str(), std::string(line.GetText()));
                result = 0;
            } else {
                result = u == 1 ? 1 : kDeviceListChanged;
            }
        }
    }
    page.busy = false;
    page.enableBoxEnabled = wasEnabled;
    return result;
}

void DeviceSyncLinkAccount(DeviceSyncPage& page) {
    LDeviceSyncHost& host = page.host;
    page.linkButtonEnabled = false;
    if (!page.dropboxChoice) {
        page.client.reset();
        host.ShowBubbleTip(kChooseStorage);
        page.linkButtonEnabled = true;
        return;
    }
    // This reference serves the account check alone; the list downloads further down replace the
    // client, so later steps go through page.client.
    LCloudStorageClient& client = page.NewClient();
    int state = 0;
    int r = client.CheckAccount(host.BeginProgress("Dropboxにリンク"), &state);
    host.EndProgress();
    // With the box cleared, Refresh also drops the storage choice and leaves both the link and the
    // unlink button disabled.
    auto stopUnlinked = [&page] {
        page.enableBox = false;
        page.linkButtonEnabled = true;
        page.Refresh();
    };
    if (r == 2 || state == 2) {
        int login = host.SignIn(*page.client);
        if (login != 0) {
            host.Tell("このデバイスをDropboxアカウントに接続するための認証が完了しませんでした。", "ログインに失敗しました");
            page.dropboxChoice = false;
            stopUnlinked();
            return;
        }
    } else if (r != 0) {
        // Box and storage stay as chosen, so linking can be tried again from the same state.
        page.linkButtonEnabled = true;
        return;
    }
    // Who this device is: only "not found" makes it the first.
    std::string probe = CachesFile("devices.probe");
    char revision[260] = {};
    int found = CloudDownload(*page.client, host.BeginProgress("Dropboxにリンク"), kDevicesFile, probe.c_str(), revision);
    host.EndProgress();
    bool choose = false;
    char headBefore[260] = "";
    page.claimingMain = false;
    if (found == kCloudNotFound) {
        static const char* const buttons[] = {"クラウドと同期", "いいえ"};
        if (host.Ask("ログインが完了しました\n\nこのデバイスの現在のバージョンをベースバージョンとしてDropboxと同期しますか？"
                     "この作業を行うとこのデバイスがOrvantaのメインデバイスとして設定されます。",
                     "クラウドと同期", buttons, 2) != 0) {
            stopUnlinked();
            return;
        }
        // Remembered so that a failed claim can put the setting back exactly as it was.
        LUserSettingsGetString("Sync", "bIsHeadDevice", "", headBefore);
        LSettingsSetUserString("Sync", "bIsHeadDevice", "1");
        page.claimingMain = true;
        page.prefix[0] = 0;
    } else if (found != 0) {
        page.linkButtonEnabled = true;
        return;
    } else if (UserOn("bIsHeadDevice")) {
        // A main device that links again keeps its empty prefix and has none to choose.
        page.prefix[0] = 0;
    } else {
        static const char* const buttons[] = {"バックアップせずに同期", "キャンセル"};
        if (host.Ask("ログインが完了しました。\n\nデスクトップ版Orvantaに保存されているデータを消去しない場合は必ず作業を一旦"
                     "キャンセルしデータのバックアップを行ってから再度同期を行って下さい。\n\nクラウド上に保存されている"
                     "バージョンのOrvantaを使って作業を行いますか？",
                     "クラウドと同期", buttons, 2) != 0) {
            stopUnlinked();
            return;
        }
        choose = true;
    }
    LTaskMonitor& progress = host.BeginProgress("同期設定中");
    int written = 2;
    // Each pass chooses anew from the current list. With "A" in the list this device picks "B"; if
    // another device writes "A,B" first, the write reports a changed list and the next pass picks
    // "C".
    for (int attempt = 0; attempt < kDeviceListTries; attempt++) {
        if (choose) {
            char next[260];
            // Leaving here keeps written at its last value, 2 on the first pass and never 0, so
            // the code after the loop handles it as a failure.
            if (DeviceSyncReadDevices(page, progress, next) != 0) break;
            snprintf(page.prefix, sizeof page.prefix, "%s", next);
        } else {
            page.listRevision[0] = 0;
        }
        written = DeviceSyncWriteDevices(page, progress, page.prefix);
        // A lost claim is not retried: the device that won is the main device.
        if (written != kDeviceListChanged || page.claimingMain) break;
    }
    host.EndProgress();
    if (page.claimingMain && written != 0) {
        // Two devices on an empty cloud: only the one whose list was created is main.
        page.claimingMain = false;
        LSettingsSetUserString("Sync", "bIsHeadDevice", headBefore);
        page.linked = false;
        if (written == kDeviceListChanged) {
            // The message asks the user to press "接続" again: the box and the storage
            // stay chosen so the button is there to press.
            host.Tell(kDeviceSyncMainTaken, "クラウドと同期");
            page.linkButtonEnabled = true;
            page.Refresh();
            return;
        }
        stopUnlinked();
        return;
    }
    page.claimingMain = false;
    if (written != 0) {
        // A list that does not hold this device's prefix would let another device take it.
        if (choose) page.prefix[0] = 0;
        page.linked = false;
        stopUnlinked();
        return;
    }
    // Only the page knows of the link so far; the sync switch and the prefix reach the settings in
    // Save.
    page.linked = true;
    page.linkButtonEnabled = true;
    page.Refresh();
}
