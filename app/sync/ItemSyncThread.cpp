/*
 * Keeps stock in step with the server by repeating passes on a thread of its own. The owner's side
 * prepares the fields while the thread is stopped; the thread then builds a private business
 * context and alternates between a pass and a wait on the wake signal. In a pass the queue records
 * are marked and summed, pushed, written back if unsent, and cleaned up before the pull begins.
 */
#include "app/sync/ItemSyncThread.h"

#include <stdio.h>
#include <string.h>

#include "app/records/LProfile.h"
#include "app/sync/InventoryLinkPull.h"
#include "app/sync/InventoryLinkPush.h"
#include "framework/core/LQueuedNotifyDataHandler.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// Takes every queued change into the pass. A record counts only once its mark is on
// disk, so a change can never be both sent and left unmarked for the next pass.
void CollectQueue(const LRecordTable& queue, LNamedDoubleList& quantities) {
    LRecord record;
    char name[260];
    for (LRecordEnumerator* walk = queue.EnumerateRecords(record);; walk->Next(record)) {
        if (!record.IsBound()) {
            walk->DeleteThis();
            break;
        }
        record.GetString("Name", "", name);
        if (!name[0]) continue;
        // The mark separates records summed in this pass from those queued later, which stay
        // unmarked and survive the cleanup. Records of 2 and 3 for one item go out as a single 5.
        record.SetString("SafeToDelete", "1");
        if (record.Flush()) quantities.Add(name, record.GetDouble("Qty"));
    }
}

bool QueueHasRecords(const LRecordTable& queue) {
    LRecord record;
    LRecordEnumerator* walk = queue.EnumerateRecords(record);
    // Read before the enumerator is released; the first record is enough to answer.
    bool any = record.IsBound();
    walk->DeleteThis();
    return any;
}

}  // namespace

bool InventoryLinkIsEnabled(const LProfile& profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    return options.GetBool("ClientEnabled", 0);
}

ItemSyncThread::ItemSyncThread(LProfile* profile) : m_business(profile) { state.profile = profile; }

ItemSyncThread::~ItemSyncThread() {
    // The thread waits on wake, so it must have ended before wake is closed.
    Stop();
    wake.Close();
}

void ItemSyncThread::RestartInventorySync(LQueuedNotifyDataHandler* handler) {
    // Stopping comes first because the thread uses the fields set below. If the link is off, the
    // thread simply stays stopped.
    Stop();
    state.profile = m_business;
    state.lastFullTime = 0;
    state.lastPullTime = 0;
    if (!InventoryLinkIsEnabled(*state.profile)) return;
    notify = handler;
    // Copied while the thread is stopped, so that Run can open its own context without reading the
    // owner's.
    snprintf(m_folder, sizeof m_folder, "%s", m_business->dataFolder);
    Start(kItemSyncPriority);
}

void ItemSyncThread::RunPass(LTaskMonitor& monitor, char* summary) {
    summary[0] = 0;
    state.message[0] = 0;
    LRecordTable queue;
    queue.OpenFolder(state.profile->dataFolder, "SyncItems");
    if (wake.IsSignalled() || QueueHasRecords(queue)) {
        // Drained before the queue is read: a change queued during the walk signals again and gets
        // another pass, whereas a later drain could swallow that signal.
        wake.Drain();
        state.quantities.DeleteAll();
        CollectQueue(queue, state.quantities);
        if (InventoryLinkPushChanges(&monitor, &state) != 0)
            snprintf(summary, kItemSyncSummarySize, "%s", state.message);
        // What was not sent goes back as one record per item, unmarked.
        for (auto* node = state.quantities.GetHead(); node; node = node->next) {
            LRecord entry;
            queue.NewRecord(entry);
            entry.SetString("Name", node->name.GetText());
            entry.SetDouble("Qty", node->value);
            entry.Flush();
        }
        state.quantities.DeleteAll();
        // Comes after the write-back: the originals of unsent items are marked and go, while their
        // replacements have no mark and stay.
        InventoryLinkDeleteMarked(state.profile->dataFolder, nullptr);
    }
    state.message[0] = 0;
    // Both halves often fail alike, for instance when the server is unreachable, and the same text
    // is then reported once.
    if (InventoryLinkPullItems(&monitor, &state) != 0 && strcmp(state.message, summary) != 0) {
        size_t used = strlen(summary);
        // Two different texts fit exactly: 259 bytes, a newline, 259 bytes and the final zero make
        // 520.
        snprintf(summary + used, kItemSyncSummarySize - used, "%s%s", used ? "\n" : "", state.message);
    }
}

void ItemSyncThread::Run() {
    // The owner's context changes under its windows (the Options dialog reloads its
    // money format): the passes read a context of this thread's own.
    LProfile business;
    SelectBusiness(business, m_folder);
    state.profile = &business;
    // Declared after business, so it is destroyed first and the state never points at a dead
    // context, whichever return is taken.
    struct Restore {
        ItemSyncThread& t;
        ~Restore() { t.state.profile = t.m_business; }
    } restore{*this};
    state.lastFullTime = 0;
    state.lastPullTime = 0;
    char summary[kItemSyncSummarySize];
    for (;;) {
        // The whole buffer is posted, not just its text, so all of it is cleared.
        memset(summary, 0, sizeof summary);
        RunPass(*this, summary);
        if (summary[0] && notify) notify->PostData(kItemSyncErrorNotice, summary, sizeof summary);
        // Checked on both sides of the wait: a stop during the pass skips the wait, and one during
        // the wait skips the next pass.
        if (IsStopRequested()) return;
        WaitForDescriptor(wake, passIntervalMs);
        if (IsStopRequested()) return;
    }
}
