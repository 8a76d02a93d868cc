// One device of a two-device sync test: its own HOME and XDG folders (from the
// environment), its records saved and deleted through the record store, its sync
// engine on the test's fake provider. Commands on standard input, one per line; each
// answered by one line on standard output.
//   link <answer>...     links through the device-sync page (answers are button indexes
//                        for its questions, in order), stores the page and applies the
//                        state as the sync command does (full pass, wait for the first
//                        finished poll): "linked <prefix|-> <head 0|1>" or "unlinked"
//   start                starts the engine as at start-up: "started"
//   save <table> <id> <name>=<value>...   "saved"
//   delete <table> <id>  "deleted"
//   stop                 stops the engine: "stopped"
//   quit
// Environment: ORVANTA_CLOUD_URLS (web api content notify), ORVANTA_CA, ORVANTA_TOKEN,
// ORVANTA_SYNC_CYCLE_MS, ORVANTA_SYNC_LOCK_BACKOFF_MS, ORVANTA_SYNC_LOCK_BACKOFF_MAX_MS,
// ORVANTA_SYNC_LOCK_RENEW_MS, ORVANTA_SYNC_LOCK_AGE (seconds).
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <deque>
#include <iostream>
#include <sstream>
#include <string>

#include "app/sync/DeviceSyncCommands.h"
#include "app/sync/DeviceSyncPage.h"
#include "app/sync/LDropboxClient.h"
#include "app/sync/LSyncEngine.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LStandardFolders.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/platform/LTlsSession.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LNamedPipe.h"

namespace {

class Host : public LDeviceSyncHost {
public:
    int Ask(const char*, const char*, const char* const*, int) override {
        if (answers.empty()) return 1;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    void Tell(const char*, const char*) override {}
    void ShowBubbleTip(const char*) override {}
    LTaskMonitor& BeginProgress(const char*) override { return monitor; }
    void EndProgress() override {}
    bool WaitForSignal(const LSignalObject& signal) override {
        for (int i = 0; i < 6000; i++) {
            LMainLoopIterate(false);
            if (signal.Wait(10)) return true;
        }
        return false;
    }
    int MainWindowWidth() override { return 1000; }
    void SetStatusBarParts(const int*, int) override {}
    void SetStatusBarText(int, const char*) override {}

    std::deque<int> answers;
    LPlainTaskMonitor monitor;
};

Host g_host;
LSignalObject g_syncDone;

class Handler : public LQueuedNotifyDataHandler {
public:
    // As the main window's answer does: a finished poll ends the wait.
    void OnNotifyData(uint32_t code, const void*, uint64_t) override {
        if (code == kSyncNoticeDone) g_syncDone.Signal();
    }
};

void Say(const std::string& line) {
    printf("%s\n", line.c_str());
    fflush(stdout);
}

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    static std::string urls[4];
    std::istringstream hosts(getenv("ORVANTA_CLOUD_URLS") ? getenv("ORVANTA_CLOUD_URLS") : "");
    for (std::string& url : urls) hosts >> url;
    static LOAuthProviders providers;
    providers.cloudAppKey = "appkey";
    providers.cloudWebUrl = urls[0].c_str();
    providers.cloudApiUrl = urls[1].c_str();
    providers.cloudContentUrl = urls[2].c_str();
    providers.cloudNotifyUrl = urls[3].c_str();
    LOAuthSetProviders(&providers);
    if (const char* ca = getenv("ORVANTA_CA")) LTlsSetCaBundlePath(ca);
    if (const char* token = getenv("ORVANTA_TOKEN")) LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, token);
    LSyncEngineTimes times;
    if (const char* ms = getenv("ORVANTA_SYNC_CYCLE_MS")) times.cycleWaitMs = atoi(ms);
    if (const char* ms = getenv("ORVANTA_SYNC_LOCK_BACKOFF_MS")) times.lockBackoffFirstMs = atoi(ms);
    if (const char* ms = getenv("ORVANTA_SYNC_LOCK_BACKOFF_MAX_MS")) times.lockBackoffMaxMs = atoi(ms);
    if (const char* ms = getenv("ORVANTA_SYNC_LOCK_RENEW_MS")) times.lockRenewMs = atoi(ms);
    if (const char* seconds = getenv("ORVANTA_SYNC_LOCK_AGE")) times.lockAgeSeconds = atoi(seconds);
    SyncEngineSetTimes(times);
    Handler handler;
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);

    std::string line;
    while (std::getline(std::cin, line)) {
        LMainLoopIterate(false);
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "link") {
            int answer;
            while (words >> answer) g_host.answers.push_back(answer);
            DeviceSyncPage page(g_host);
            page.OnInit();
            page.enableBox = true;
            page.dropboxChoice = true;
            page.Refresh();
            page.OnCommand(kDeviceSyncLinkButton);
            if (!page.linked) {
                Say("unlinked");
                continue;
            }
            page.Save();
            DeviceSyncApplyState(g_host, 0.6, g_syncDone, &handler);
            char head[260];
            LUserSettingsGetString("Sync", "bIsHeadDevice", "", head);
            Say(std::string("linked ") + (page.prefix[0] ? page.prefix : "-") + " " + (head[0] ? head : "0"));
        } else if (command == "start") {
            DeviceSyncStartAtLaunch(&handler);
            // Listening once a connection is taken (the probe sends nothing).
            for (int i = 0; i < 500; i++) {
                int probe = LNamedPipe::Connect(kSyncNoticePipeName);
                if (probe >= 0) {
                    close(probe);
                    break;
                }
                usleep(10000);
            }
            Say("started");
        } else if (command == "save" || command == "delete") {
            std::string table, id;
            words >> table >> id;
            LRecordTable records;
            records.Open(shared.GetText(), table.c_str(), "ID");
            bool ok;
            if (command == "delete") {
                ok = records.DeleteRecord(id.c_str());
            } else {
                LRecord record;
                records.OpenOrCreateRecord(record, id.c_str());
                std::string pair;
                while (words >> pair) {
                    size_t equals = pair.find('=');
                    record.SetString(pair.substr(0, equals).c_str(), pair.substr(equals + 1).c_str());
                }
                ok = records.WriteRecord(record);
            }
            Say(ok ? command + "d" : "failed");
        } else if (command == "stop") {
            SyncEngineStop();
            Say("stopped");
        } else if (command == "quit") {
            break;
        }
    }
    SyncEngineStop();
    handler.Destroy();
    return 0;
}
