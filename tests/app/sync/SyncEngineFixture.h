/*
 * Runs the one sync engine of the process against a fake provider, with short waits and a home of
 * its own for each test. SetUp stores the token, sets the times and the notice hook, and prepares
 * the folders; the engine does not run until the test calls Start. Tests then save files, wait for
 * cloud polls to end and compare the shared, Cloud and Reference folders. As engine, times, hook
 * and cached path are process-wide, TearDown has to undo them in a fixed order.
 */
#pragma once
// One device in this process: the process-wide engine on a fake provider, a home of
// its own, and the engine's notices counted.
#include <atomic>
#include <mutex>
#include <vector>

#include "CloudClientFixture.h"
#include "app/sync/LDropboxClient.h"
#include "app/sync/LSyncEngine.h"
#include "app/sync/LSyncFiles.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"

namespace synctest {

class NullHandler : public LQueuedNotifyDataHandler {
public:
    void OnNotifyData(uint32_t, const void*, uint64_t) override {}
};

class SyncEngineTest : public CloudClientTest {
protected:
    void SetUp() override {
        CloudClientTest::SetUp();
        // Has to come before the folders are prepared below, or they could be made under the home
        // of an earlier test.
        LSharedFolderPathCachedReset();
        server->AddToken("engine-token");
        server->SetNow(0);
        server->SetLongPollMs(50);
        // The same token was added to the server above, so requests made with the stored one are
        // accepted.
        LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, "engine-token");
        LSyncEngineTimes times;
        times.cycleWaitMs = 100;
        times.lockBackoffFirstMs = 20;
        times.lockBackoffMaxMs = 100;
        times.connectionLimitMs = 500;
        SyncEngineSetTimes(times);
        SyncEngineSetNoticeHook(&SyncEngineTest::Notice, this);
        SyncEngineGet().PrepareFolders();
        char shared[260];
        SyncGetSharedFolder(shared);
        sharedFolder = shared;
        // Cutting the last part off the shared folder gives the root where Cloud and Reference lie
        // beside it.
        dataRoot = sharedFolder.substr(0, sharedFolder.rfind('/'));
        client = std::make_unique<LDropboxClient>();
    }
    void TearDown() override {
        // The engine stops first, as it uses the client, the handler and the filter by pointer.
        // The hook goes next, and the main loop then runs dry while the handler still exists to
        // receive what was queued.
        SyncEngineStop();
        SyncEngineSetNoticeHook(nullptr, nullptr);
        while (LMainLoopIterate(false)) {
        }
        handler.Destroy();
        SyncEngineSetTimes(LSyncEngineTimes());
        client.reset();
        CloudClientTest::TearDown();
        LSharedFolderPathCachedReset();
    }
    static void Notice(int id, void* context) {
        auto* self = static_cast<SyncEngineTest*>(context);
        // The hook may be called while the test thread reads the list, so every access to it takes
        // this lock.
        std::lock_guard<std::mutex> guard(self->noticeLock);
        self->notices.push_back(id);
    }
    void Start() { SyncEngineStart(client.get(), &handler, &filter); }
    size_t NoticeCount() {
        std::lock_guard<std::mutex> guard(noticeLock);
        return notices.size();
    }
    // Waits until n more cloud polls have ended (500 or 502).
    bool WaitPolls(int n, int timeoutMs = 10000) {
        // Notices from before the call are not counted, but a poll already under way is, once it
        // ends. A test that needs a poll begun after its change should therefore wait for more
        // than one.
        size_t from;
        {
            std::lock_guard<std::mutex> guard(noticeLock);
            from = notices.size();
        }
        return Eventually(
            [&] {
                std::lock_guard<std::mutex> guard(noticeLock);
                int seen = 0;
                for (size_t i = from; i < notices.size(); i++) seen += notices[i] == 500 || notices[i] == 502;
                return seen >= n;
            },
            timeoutMs);
    }
    static bool Eventually(const std::function<bool()>& check, int timeoutMs) {
        // Counts the sleeps and not the clock, so a slow check makes the wait longer than
        // timeoutMs.
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            if (check()) return true;
            usleep(10000);
        }
        return check();
    }
    std::string Local(const std::string& rel) { return sharedFolder + "/" + rel; }
    std::string Mirror(const std::string& rel) { return dataRoot + "/Cloud/" + rel; }
    std::string Reference(const std::string& rel) { return dataRoot + "/Reference/" + rel; }
    void SaveLocal(const std::string& rel, const std::string& bytes, bool queue = true) {
        // A failed assertion returns from this helper, so a file that could not be written is not
        // queued. With queue false the file changes without the engine being told.
        ASSERT_TRUE(SyncWriteFile(Local(rel).c_str(), bytes));
        if (queue) SyncEngineGet().QueueChange(Local(rel).c_str());
    }
    std::string Read(const std::string& path) { return testsupport::ReadFile(path); }

    NullHandler handler;
    LSyncWebFolderFilter filter;
    // Created in SetUp and handed to the engine as a plain pointer, so it must not be reset before
    // the engine has stopped.
    std::unique_ptr<LDropboxClient> client;
    std::string sharedFolder, dataRoot;
    std::mutex noticeLock;
    std::vector<int> notices;
};

}  // namespace synctest
