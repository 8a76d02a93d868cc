#pragma once
// The web server's routing step at each start with Internet access on: the recheck
// when automatic routing is set up, else the wizard, which then sets it up; the public
// port stored afterwards. A forwarding this program made goes when Internet access goes
// off or the public port changes. Runs on a thread of its own (priority 4); Start and
// Stop from the engine's thread.
#include "framework/core/LThread.h"

class LAutoRoutingThread : public LThread {
protected:
    void Run() override;
};

// The server's start: the routing thread started with Internet access on, and a
// forwarding that no longer serves removed.
void WebServerStartAutoRouting();
// Stops the routing thread (the engine's end).
void WebServerStopAutoRouting();
// The routing step itself on the caller's monitor (the thread's body; tests run it).
void WebServerRunAutoRouting(LTaskMonitor& monitor);
