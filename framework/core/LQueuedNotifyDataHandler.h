#pragma once
// A handler whose OnNotifyData runs on the main thread: PostData copies the bytes and
// queues them from any thread; notifications arrive in the order they were posted.
// After Destroy (main thread) nothing more arrives, also what was still queued.
#include <cstddef>
#include <cstdint>

class LQueuedNotifyDataHandler {
public:
    LQueuedNotifyDataHandler();
    virtual ~LQueuedNotifyDataHandler();
    LQueuedNotifyDataHandler(const LQueuedNotifyDataHandler&) = delete;
    LQueuedNotifyDataHandler& operator=(const LQueuedNotifyDataHandler&) = delete;

    // Main thread. With bytes, lengthOrInt is their count; without (null), it is the
    // integer that was posted.
    virtual void OnNotifyData(uint32_t code, const void* bytes, uint64_t lengthOrInt) = 0;

    // Any thread. A null bytes pointer posts lengthOrInt as a plain integer: nothing
    // is read from the caller, so (7, nullptr, 42) arrives as (7, nullptr, 42).
    void PostData(uint32_t code, const void* bytes, uint64_t lengthOrInt);
    void Destroy();

    struct Impl;

private:
    static void Deliver(void* message);
    Impl* m_impl;
};
