#pragma once
// The data-folder sync engine: one background thread that keeps this device's shared
// data folder and a cloud folder equal through three copies of every synced file (the
// local file, the mirror of the cloud's version under "Cloud" and the agreed version
// under "Reference"). Local changes arrive as paths on the background list, cloud
// changes through the provider's long poll and change listing. Entries that cannot be
// applied now (a lock, a failed transfer, a conflict on upload) go back on the list
// and are tried at a later cycle; nothing is ever decided on a stale mirror copy.
#include <atomic>
#include <string>
#include <vector>

#include "app/sync/LCloudStorageClient.h"
#include "app/sync/LSyncFolderFilter.h"
#include "app/sync/LSyncNoticeListener.h"
#include "framework/core/LQueuedNotifyDataHandler.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LThread.h"

// Notices posted to the handler.
enum : int { kSyncNoticeDone = 500, kSyncNoticeApplying = 501, kSyncNoticeNotApplied = 502, kSyncNoticeRefused = 503 };

// Waits and ages of the engine; tests shorten them.
struct LSyncEngineTimes {
    int cycleWaitMs = 60000;        // after each cloud poll, unless a local change wakes
    int lockAgeSeconds = 120;       // a lock older than this (server time) is stale
    int lockGiveUpMs = 180000;      // then another device's lock is removed
    int lockRenewMs = 60000;        // a held lock is rewritten this often
    int lockBackoffFirstMs = 2000;  // first pause after a "held" answer, doubled
    int lockBackoffMaxMs = 30000;
    int connectionLimitMs = 5000;   // one notice connection at most this long
};

struct LSyncItem {
    std::string relative;
    bool deleted = false;
};

class LSyncEngine : public LThread {
public:
    LSyncEngine();
    ~LSyncEngine() override;

    void SetListPath(const char* path);
    // The data root's folders of this user (main thread, before a start).
    void PrepareFolders();
    // Listener thread: lists the path once and wakes the engine.
    void QueueChange(const char* path);
    void StartNoticeListener();
    void StopNoticeListener();

    // Applies items in the order given (the engine gives them as SyncSortChanges orders
    // their change list: one folder after the other, so each folder's lock is taken
    // once); those not applied are returned in notApplied. 0 when all were applied, 2
    // otherwise or without a client.
    int SyncFolder(const std::vector<LSyncItem>& items, std::vector<std::string>& notApplied);

    LQueuedNotifyDataHandler* handler = nullptr;
    char listPath[260] = {};
    LCloudStorageClient* client = nullptr;
    LSignalObject wake;
    bool fullSyncRequested = false;
    bool uploadLocalBase = false;
    LSyncFolderFilter* folderFilter = nullptr;

protected:
    void Run() override;

private:
    friend class LSyncNoticeListener;
    enum class Outcome { kDone, kRequeue };

    void CheckAccount();
    void SyncAll();
    int UpdateCloudFiles(LTaskMonitor& monitor, const std::string& relativeFolder);
    void ScanForChanges();
    void PullCloudChanges();
    void RunListedChanges();
    Outcome ApplyItem(const LSyncItem& item);
    // The three copies as read (has = the file exists).
    struct Copies {
        bool hasLocal = false, hasMirror = false, hasReference = false;
        std::string local, mirror, reference;
    };
    Outcome ReconcileFile(const std::string& rel, const Copies& copies, const char* revision);
    Outcome ReconcileMissingCloudCopy(const std::string& rel, const Copies& copies);
    int TakeCloudLock(LTaskMonitor& monitor, const std::string& folder);
    void RemoveCloudLock(LTaskMonitor& monitor, const std::string& folder);
    // 0 held, 1 stopped.
    int HoldFolderLock(const std::string& folder);
    void ReleaseFolderLock();
    int Upload(const std::string& rel, const std::string& bytes, const char* revision);
    void KeepConflictCopy(const std::string& rel, const std::string& bytes, const char* why);
    void Post(int id);

    // Relative path of a queued absolute path; false when outside the shared folder or
    // not a synced path.
    bool RelativeOfLocal(const char* path, std::string& rel);
    bool IsSyncedPath(const std::string& rel);
    // Appends lines to the background list unless listed (exclusive lock); wake as told.
    void AppendToList(const std::vector<std::string>& paths, bool wakeEngine);
    void TakeList(std::vector<std::string>& lines);
    void FinishTake(const std::vector<std::string>& notApplied);
    std::string Local(const std::string& rel) const { return sharedFolder + "/" + rel; }
    std::string Mirror(const std::string& rel) const { return mirrorFolder + "/" + rel; }
    std::string Reference(const std::string& rel) const { return referenceFolder + "/" + rel; }

    LSyncNoticeListener listener;
    std::string dataRoot, sharedFolder, mirrorFolder, referenceFolder;
    std::string heldLock;
    bool holdingLock = false;
    long long lockTakenMs = 0;
    int backoffMs = 0;
};

// The process-wide engine (main thread).
void SyncEngineStart(LCloudStorageClient* client, LQueuedNotifyDataHandler* handler, LSyncFolderFilter* filter);
int SyncEngineStop();
// Around a restore: stops a running engine (true when it ran) and starts it again
// afterwards with the client, handler and filter it had, on the folder now in place.
bool SyncEnginePause();
void SyncEngineResume(bool wasRunning);
void SyncEngineRequestFullSync(bool uploadLocalBase);
void SyncGetSharedFolder(char out[260]);
LSyncEngine& SyncEngineGet();

// Test seam: the tests shorten the engine's waits and lock ages.
void SyncEngineSetTimes(const LSyncEngineTimes& times);
const LSyncEngineTimes& SyncEngineGetTimes();
// Test seam: the tests and their helper programs watch every notice.
// Called with every notice on the engine thread besides the handler (tests, helpers).
using LSyncNoticeHook = void (*)(int id, void* context);
void SyncEngineSetNoticeHook(LSyncNoticeHook hook, void* context);

// Change lists of cloud entries. An entry for a queued path: its last component as
// name, a file; none for a path ending in "/" or too long for an entry.
void SyncAddChangeEntry(LCloudFileEntry** list, const char* path);
// Folders first, then by path in byte order; changes of one path keep their list order.
// False, the list untouched, for fewer than two entries.
bool SyncSortChanges(LCloudFileEntry** list);

// The data root's folder of conflict copies; never synced, never read as records.
constexpr char kSyncConflictsFolder[] = "Conflicts";
