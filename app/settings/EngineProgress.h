#pragma once
// The engine's start and stop as the application shows them: modal progress windows
// over the window that owns them (the web access page while it exists, the main window
// at its close), or, without one, the same work with nothing shown. A failure is shown
// in a message box, or logged without a window. Main thread.
#include <functional>

#include "framework/gui/LWindow.h"

class LTaskMonitor;

// The window over which progress and failures are shown; 0: none.
void EngineProgressSetOwner(LViewHandle owner);
LViewHandle EngineProgressGetOwner();

// How failures reach the user; tests record them. Null restores the message box (or
// the log without an owner).
using EngineFailureShower = void (*)(const char* heading, const char* detail);
void EngineProgressSetFailureShower(EngineFailureShower shower);

// The wait for the engine's web server to say it listens (after the engine answers).
void EngineProgressSetListenTimeout(int ms);

// Tests: the monitor the work runs on in place of any window; null restores.
void EngineProgressSetMonitor(LTaskMonitor* monitor);

// Runs the work function under the progress window titled title (or a monitor that
// keeps the main loop going when there is no owner). Its result: 0, 1 stopped, 2 failed.
using EngineProgressWork = std::function<int(LTaskMonitor& monitor)>;
int EngineProgressRun(const char* title, EngineProgressWork work);

// The same over another owner window for this one run.
int EngineProgressRunOver(LViewHandle owner, const char* title, EngineProgressWork work);

// False when the agent runs already, when the start failed (shown) or was cancelled
// (nothing shown). Makes sure the process-wide engine link exists.
bool EngineStartWithProgress();
// False when no agent runs or the stop failed or was cancelled; otherwise the web
// server is switched off when the engine did not end itself on request.
bool EngineStopWithProgress();
// "-uninstall": stops the agent and switches the web server off.
bool WebServerStopWithProgress();

// Installs the start and stop as the engine link's startEngine/stopEngine, and the
// web server switch the install checks use.
void EngineProgressInstall();
