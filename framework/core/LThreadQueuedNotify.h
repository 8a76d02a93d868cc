#pragma once
// A notifier that carries nothing: Notify from the main thread calls OnNotify before
// it returns; from any other thread it queues the call for the main thread, in order.
// After Destroy (main thread) no call arrives, also none that was still queued.
#include "framework/core/LQueuedNotifyDataHandler.h"

class LThreadQueuedNotify {
public:
    LThreadQueuedNotify() : m_queue(this) {}
    virtual ~LThreadQueuedNotify() = default;
    LThreadQueuedNotify(const LThreadQueuedNotify&) = delete;
    LThreadQueuedNotify& operator=(const LThreadQueuedNotify&) = delete;

    // Main thread.
    virtual void OnNotify() = 0;

    // Any thread.
    // Interface: a call on the main thread from any thread, in order.
    void Notify();
    void Destroy() { m_queue.Destroy(); }

private:
    struct Queue : LQueuedNotifyDataHandler {
        explicit Queue(LThreadQueuedNotify* owner) : owner(owner) {}
        void OnNotifyData(uint32_t, const void*, uint64_t) override { owner->OnNotify(); }
        LThreadQueuedNotify* owner;
    };
    Queue m_queue;
};
