/*
 * Keeps an IPv4 listening socket alive: AcceptLoop calls ServeOnce, which builds the socket and
 * accepts until a failure or a stop, and then sleeps before the next attempt. One poll waits on
 * the socket, the stop signal and the derived class's wake descriptor. Each accepted descriptor
 * passes through TakeConnection into a holder and on to OnAccept. The port is published after
 * OnBound and OnSocketOpen but before OnListening, and cleared before OnClosing.
 */
#include "framework/net/LTCPListener.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/core/LThreadNames.h"
#include "framework/net/LSocketFd.h"

void LTCPListener::Run() {
    LThreadSetName("LTCPListener");
    LNetIgnoreSigPipe();
    AcceptLoop();
}

void LTCPListener::TakeConnection(int* holder, int descriptor) {
    int on = 1;
    ioctl(descriptor, FIONBIO, &on);
    // A descriptor still in the holder would leak if overwritten; a negative value means the
    // holder is empty.
    if (*holder >= 0) close(*holder);
    *holder = descriptor;
}

void LTCPListener::AcceptLoop() {
    for (;;) {
        ServeOnce();
        if (Sleep(retryDelayMs)) return;
    }
}

void LTCPListener::ServeOnce() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    int sendSize = kSocketSendBufferSize, on = 1;
    // Set on the listening socket because accepted connections inherit the size.
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendSize, sizeof sendSize);
    // Has to precede bind; it lets a rebuilt socket take the port while old connections linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);

    struct sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = bindAddress;
    if (bind(fd, reinterpret_cast<struct sockaddr*>(&local), sizeof local) != 0) {
        if (errno == EADDRINUSE) OnBindFailed();
        close(fd);
        return;
    }
    if (listen(fd, kBacklog) != 0) {
        close(fd);
        return;
    }
    // With port 0 the system has chosen one; reading the address back gives the number to publish.
    socklen_t size = sizeof local;
    getsockname(fd, reinterpret_cast<struct sockaddr*>(&local), &size);
    OnBound();
    OnSocketOpen(fd);
    m_listeningPort = ntohs(local.sin_port);
    OnListening();

    for (;;) {
        bool watch = WatchesSocket();
        // poll ignores negative descriptors, so an unwatched socket or an absent wake descriptor
        // simply never reports.
        struct pollfd fds[3] = {{watch ? fd : -1, POLLIN, 0}, {stop.ReadFd(), POLLIN, 0}, {WatchWakeFd(), POLLIN, 0}};
        // The wait has no time-out, so a result of 0 or less is a failure. The stop signal is
        // tested before the socket and wins over a waiting connection.
        if (LPollRetry(fds, 3, -1) <= 0 || fds[1].revents) break;
        if (!fds[0].revents) continue;  // only the wake: look again whether to watch
        // An error or hang-up flag, even beside POLLIN, ends this socket and leads to a rebuild.
        if (fds[0].revents != POLLIN) break;
        socklen_t peerSize = sizeof peerAddress;
        // The socket is non-blocking, so when another thread has already taken the connection this
        // fails with EAGAIN instead of hanging.
        int connection = accept4(fd, reinterpret_cast<struct sockaddr*>(&peerAddress), &peerSize, SOCK_CLOEXEC);
        if (connection >= 0) {
            int holder = -1;
            TakeConnection(&holder, connection);
            OnAccept(&holder);
            memset(&peerAddress, 0, sizeof peerAddress);
            if (holder >= 0) close(holder);
        } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            OnAcceptShortage(errno);
            // Out of descriptors or memory for a moment: the socket itself is sound.
            // Closing it would refuse every client for the whole retry delay; a short
            // pause lets connections end and give their descriptors back.
            if (Sleep(kShortageDelayMs)) break;
        } else if (errno != ECONNABORTED && errno != EAGAIN && errno != EINTR) {
            // A client that gave up while queued is skipped; anything else rebuilds.
            memset(&peerAddress, 0, sizeof peerAddress);
            break;
        }
        if (IsStopRequested()) break;
    }
    m_listeningPort = 0;
    OnClosing(fd);
    close(fd);
}
