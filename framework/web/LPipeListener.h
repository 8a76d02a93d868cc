#pragma once
// The server end of a local stream socket: a thread that listens on the socket file
// and hands every accepted connection to OnConnection, and the variant that serves each
// connection on a detached thread of its own. Removes the socket file when it stops.
#include <atomic>

#include "framework/core/LDetachedThread.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LStringShortTemplate.h"

class LPipeListener : public LThread {
public:
    // The socket file's path; before Start.
    void SetPipePath(const char* newPath);
    const char* GetPipePath() const { return path; }
    // True once Run listens on the socket, false when it could not (or no answer came
    // within timeoutMs).
    bool WaitListening(int timeoutMs);

protected:
    // Until stopped: accepted sockets (non-blocking, close-on-exec) go to OnConnection,
    // which owns them. A stale socket file is replaced.
    void Run() override;
    virtual void OnConnection(int fd) = 0;

    char path[kShortTextSize] = {};

private:
    LSignalObject listening;
    std::atomic<bool> listenFailed{false};
};

class LPipeListenerWithThreads : public LPipeListener {
public:
    // Stops every client thread and waits for them. Once the listener has stopped: a
    // thread its Run is still starting would be deleted under it.
    void StopClients() { clientThreads.StopAll(); }
    size_t ClientThreadCount() { return clientThreads.Count(); }

protected:
    // Lists and starts a client thread; a thread that cannot start is deleted. True
    // when it runs.
    bool StartClientThread(LDetachedThread* thread, int priority);

private:
    LDetachedThreadList clientThreads;
};
