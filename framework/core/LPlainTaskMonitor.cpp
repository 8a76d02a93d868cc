/*
 * Maps a task monitor's sleep and waits to plain nanosleep and poll calls, with a failed poll
 * reported as kWaitTimeout like an expired one.
 */
#include "framework/core/LPlainTaskMonitor.h"

#include <errno.h>
#include <time.h>

#include "framework/core/LPollSet.h"
#include "framework/core/LSignalObject.h"

void LSleepMs(unsigned ms) {
    // nanosleep needs nanoseconds below one second: 1500 ms becomes 1 s and 500000000 ns.
    struct timespec want = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    struct timespec left;
    while (nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

bool LPlainTaskMonitor::Sleep(unsigned ms) {
    LSleepMs(ms);
    return false;
}

int LPlainTaskMonitor::WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) {
    return LPollReadable(pair.ReadFd(), timeoutMs) > 0 ? kWaitReady : kWaitTimeout;
}

int LPlainTaskMonitor::WaitForDescriptors(LPollSet* set, int timeoutMs) {
    if (!set || set->count == 0) return kWaitTimeout;
    return LPollRetry(set->fds, set->count, timeoutMs) > 0 ? kWaitReady : kWaitTimeout;
}
