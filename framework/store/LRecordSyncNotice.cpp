/*
 * Tells a listening sync engine of a changed file by sending its path over a Unix stream socket as
 * one message of kShortTextSize bytes. The socket does not block; when it takes no more, the loop
 * waits in poll until a deadline set by the notice budget. A socket path that is too long or a
 * failed connect ends the call silently, while a message cut short is logged.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LFormat.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"

namespace {
constexpr const char* kNoticeSocketName = ".spipe.SolquenOrvanta";

// The sync engine listens in the user's caches folder.
bool NoticeSocketPath(char* out) {
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    return LFormatTo260(out, "%s/%s", caches.GetText(), kNoticeSocketName) < sizeof(sockaddr_un::sun_path);
}

long long NowMs() {
    // Monotonic, so a change of the system time cannot stretch or shorten the wait.
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

void RecordStoreSendSyncNotice(const char* path) {
    char socketPath[kShortTextSize];
    if (!NoticeSocketPath(socketPath)) return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, socketPath, strlen(socketPath) + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // No sync engine listening: nobody to tell.
        close(fd);
        return;
    }
    char message[kShortTextSize] = {};
    LStringShortTemplate<char> cut(path);
    memcpy(message, cut.GetText(), kShortTextSize);
    size_t sent = 0;
    long long deadline = NowMs() + RecordStoreGetNoticeBudget();
    while (sent < sizeof message) {
        // MSG_NOSIGNAL turns the SIGPIPE of an engine that closed its end into an error, which
        // ends the loop.
        ssize_t n = send(fd, message + sent, sizeof message - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        // All waits share one budget: of 1000 ms with 300 gone, poll gets 700.
        long long left = deadline - NowMs();
        if (left <= 0) break;
        struct pollfd entry = {fd, POLLOUT, 0};
        if (poll(&entry, 1, int(left)) < 0 && errno != EINTR) break;
    }
    close(fd);
    // A save never waits on a sync engine that does not read.
    if (sent < sizeof message) RecordStoreLog(2, "Sync change notice dropped for %s", path);
}
