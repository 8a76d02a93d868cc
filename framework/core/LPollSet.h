#pragma once
// A set of descriptors waited on together (POLLIN). A thread's wait appends its stop
// descriptor as one more entry, so callers fill at most 255 and rebuild the set before
// each wait.
#include <poll.h>

#include <cstdint>

struct LPollSet {
    static constexpr uint64_t kCapacity = 256;

    struct pollfd fds[kCapacity];
    uint64_t count = 0;

    // Appends fd with POLLIN; false when the set is full.
    bool Add(int fd) {
        if (count >= kCapacity) return false;
        fds[count].fd = fd;
        fds[count].events = POLLIN;
        fds[count].revents = 0;
        count++;
        return true;
    }
    void Clear() { count = 0; }
    bool IsReady(uint64_t index) const { return index < count && (fds[index].revents & POLLIN) != 0; }
};
