#pragma once
// The inventory link's background thread: each pass sends the stock changes queued in
// SyncItems, then fetches the server's item list. A pass starts at once when woken,
// else every 15 minutes. Errors of a pass reach the bound handler as one data
// notification (kItemSyncErrorNotice, a 520-byte text). Start, Restart, Wake and the
// destructor run on the owner's thread; the fields below belong to the thread while it
// runs. A business context serves one thread at a time: the running thread reads its
// own, made from the owner's business when it starts.
#include "app/sync/InventoryLinkState.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LThread.h"

class LQueuedNotifyDataHandler;
class LProfile;

constexpr int kItemSyncErrorNotice = 400;
constexpr size_t kItemSyncSummarySize = 520;
constexpr int kItemSyncPriority = 4;
constexpr int kItemSyncPassIntervalMs = 900000;

class ItemSyncThread : public LThread {
public:
    explicit ItemSyncThread(LProfile* profile);
    ~ItemSyncThread() override;

    // Stops a running thread and forgets the download times; then, when the business
    // has the link on, binds the handler and starts again (the first pass downloads the
    // whole list).
    void RestartInventorySync(LQueuedNotifyDataHandler* handler);
    // Starts a pass now (stock changes were queued).
    void Wake() { wake.Signal(); }
    // One pass: push, then pull; the summary (empty when all went well) into summary520.
    void RunPass(LTaskMonitor& monitor, char* summary520);

    LQueuedNotifyDataHandler* notify = nullptr;
    InventoryLinkState state;
    LSignalObject wake;
    int passIntervalMs = kItemSyncPassIntervalMs;

protected:
    void Run() override;

private:
    LProfile* m_business;
    char m_folder[260] = {};
};

// True when Misc/Options ClientEnabled is on for the business.
bool InventoryLinkIsEnabled(const LProfile& profile);
