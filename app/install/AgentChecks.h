#pragma once
// How the windowed application reacts to the background agent ("OrvantaAgent"): the
// quit question and giving up its own web server setting. Main thread.
#include "framework/core/LProcess.h"

constexpr const char* kHelperAgentProcessName = "OrvantaAgent";

// Only this user's agent counts: another user's agent serves that user's data.
bool IsHelperAgentRunning();
// The window's tear-down: when the agent runs, the web server setting is switched off
// (WebServerDisableIfEnabled), the agent serving the pages once the window has gone.
// True when the agent ran.
bool WebServerDisableIfAgentRunning();

// The process list the check walks (tests inject one; null restores LProcessForEach).
using AgentProcessLister = void (*)(LProcessVisitor visit, void* context);
void AgentChecksSetProcessLister(AgentProcessLister lister);
// Turns the web server setting off and tells the engine: the program installs the web
// access's WebServerDisableIfEnabled; without one it only logs. Null restores that.
using WebServerDisabler = bool (*)();
void AgentChecksSetWebServerDisabler(WebServerDisabler disabler);
