#pragma once
// A handler whose OnNotify runs on the main thread: PostData copies the bytes and
// queues them from any thread; notifications arrive in the order they were posted.
// After Destroy (main thread) nothing more arrives, also what was still queued.
#include <cstddef>

class LQueuedNotifyDataHandler {
public:
    LQueuedNotifyDataHandler();
    virtual ~LQueuedNotifyDataHandler();
    LQueuedNotifyDataHandler(const LQueuedNotifyDataHandler&) = delete;
    LQueuedNotifyDataHandler& operator=(const LQueuedNotifyDataHandler&) = delete;

    // Main thread.
    virtual void OnNotify(int id, const void* data, size_t length) = 0;

    void PostData(int id, const void* bytes, size_t length);
    void Destroy();

    struct Impl;

private:
    static void Deliver(void* message);
    Impl* m_impl;
};
