/*
 * Chooses between a direct call and an empty queued message.
 */
#include "framework/core/LThreadQueuedNotify.h"

#include "framework/core/LMainLoop.h"

void LThreadQueuedNotify::Notify() {
    if (LMainLoopIsMainThread()) OnNotify();
    else m_queue.PostData(0, nullptr, 0);
}
