/*
 * Runs the accept loop of a local socket on its own thread and passes each connection to the
 * derived class. The path must be set before the start; WaitListening then tells the starter how
 * opening the socket went.
 */
#include "framework/web/LPipeListener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/core/LLog.h"
#include "framework/web/LNamedPipe.h"

void LPipeListener::SetPipePath(const char* newPath) {
    LStringShortTemplate<char> copy(newPath);
    memcpy(path, copy.GetText(), strlen(copy.GetText()) + 1);
}

bool LPipeListener::WaitListening(int timeoutMs) { return listening.Wait(timeoutMs) && !listenFailed.load(); }

void LPipeListener::Run() {
    int fd = LNamedPipe::Listen(path);
    if (fd < 0) {
        LLogFormatError("エンジン: ソケット %s を開けません (%s)", path, strerror(errno));
        // Set before the signal, so a woken waiter already sees the failure.
        listenFailed.store(true);
        listening.Signal();
        return;
    }
    listening.Signal();
    while (!IsStopRequested()) {
        if (WaitForDescriptor(LDescriptorPair(fd, fd), -1) != kWaitReady) break;
        int accepted = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (accepted >= 0) {
            OnConnection(accepted);
            continue;
        }
        // The client may have gone between the wait and the accept; that costs one connection, not
        // the listener. Other errors end the loop.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) continue;
        break;
    }
    close(fd);
    unlink(path);
}

bool LPipeListenerWithThreads::StartClientThread(LDetachedThread* thread, int priority) {
    clientThreads.Add(thread);
    if (thread->Start(&clientThreads, priority) == 0) return true;
    delete thread;
    return false;
}
