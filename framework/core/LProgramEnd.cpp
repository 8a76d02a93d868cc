/*
 * Ends the program in two stages: the registered stops run, newest first, and then the count of
 * live threads decides how to leave. With none left the status goes back to the caller; otherwise
 * the process leaves through _exit.
 */
#include "framework/core/LProgramEnd.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "framework/core/LFrameworkStatics.h"
#include "framework/core/LLog.h"
#include "framework/core/LThread.h"

namespace {
constexpr int kMostStops = 8;
std::mutex g_stopsLock;  // guards g_stops and g_stopCount
void (*g_stops[kMostStops])() = {};
int g_stopCount = 0;
}  // namespace

void LProgramEndAddStop(void (*stop)()) {
    std::lock_guard<std::mutex> guard(g_stopsLock);
    if (stop && g_stopCount < kMostStops) g_stops[g_stopCount++] = stop;
}

int LProgramEnd(int status) {
    for (;;) {
        void (*stop)() = nullptr;
        {
            // The lock covers only the removal, so a stop runs unlocked and may itself register
            // another, which the loop then picks up.
            std::lock_guard<std::mutex> guard(g_stopsLock);
            if (g_stopCount > 0) stop = g_stops[--g_stopCount];
        }
        if (!stop) break;
        stop();
    }
    LFrameworkStatics& statics = LFrameworkStaticsGet();
    // Error lines still waiting for their notice stay unsent, as at any end.
    statics.errorEmail.Stop();
    int left = LThreadLiveCount();
    if (left == 0) return status;
    LLogFormatError("The program ends with %d threads still running.", left);
    fprintf(stderr, "orvanta: the program ends with %d threads still running\n", left);
    // _exit runs no destructors and flushes no streams, so both are done by hand here.
    statics.runLock.CloseAndDelete();
    fflush(nullptr);
    _exit(status);
}
