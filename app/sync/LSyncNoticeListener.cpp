/*
 * Takes one fixed-size message from a connection of the same user, closes the connection and hands
 * the path to the engine's QueueChange.
 */
#include "app/sync/LSyncNoticeListener.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "app/sync/LSyncEngine.h"
#include "framework/web/LNamedPipe.h"

namespace {
long long NowMs() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}
}  // namespace

void LSyncNoticeListener::OnConnection(int fd) {
    // Only this user's processes may name files to the sync.
    if (!LNamedPipe::PeerIsUser(fd, getuid())) {
        close(fd);
        return;
    }
    char message[kSyncNoticeMessageSize];
    size_t have = 0;
    // One deadline serves all waits of the connection: with a limit of 5000 ms, 3000 already spent
    // leave a wait of 2000.
    long long deadline = NowMs() + SyncEngineGetTimes().connectionLimitMs;
    while (have < sizeof message) {
        ssize_t n = recv(fd, message + have, sizeof message - have, 0);
        if (n > 0) {
            have += size_t(n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        long long left = deadline - NowMs();
        if (left <= 0) break;
        if (WaitForDescriptor(LDescriptorPair(fd, fd), int(left)) == kWaitStopped) break;
    }
    close(fd);
    // A message cut short is dropped whole, since part of a path could name another file.
    if (have < sizeof message || !message[0]) return;
    message[sizeof message - 1] = 0;
    engine.QueueChange(message);
}
