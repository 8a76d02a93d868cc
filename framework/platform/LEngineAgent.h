#pragma once
// The background engine as a per-user agent: a copy of the program named "OrvantaAgent"
// in the agent folder, and an agent file named after the agent label that runs it with
// "-service". Where the user's service manager answers, the file is a user unit the
// application starts and stops; elsewhere a desktop entry kept out of the session's
// start. Installing starts nothing. Main thread.
#include "framework/core/LStringShortTemplate.h"

class LTaskMonitor;

// "<bundle identifier>.agent": names the agent file and the unit.
const char* AgentLabel();
// $XDG_DATA_HOME/Solquen/Orvanta (~/.local/share/Solquen/Orvanta): the agent program's
// folder.
bool AgentFolderPath(LStringShortTemplate<char>& out);
// The folder of the agent file (the user units, else the autostart folder).
bool AgentPlistFolderPath(LStringShortTemplate<char>& out);
// The agent file itself.
bool AgentFilePath(LStringShortTemplate<char>& out);
bool AgentProgramPath(LStringShortTemplate<char>& out);
// True when the agent program is this program (same MD5) and the agent file exists.
bool AgentIsInstalled();
// Copies this program to the agent program (0700) and writes the agent file (0600),
// each through a temporary file renamed into place, so a running agent keeps its image;
// the service manager is told to read its units again. False when a step failed.
bool AgentInstall();

// Which back-end runs the agent: the user's service manager when it answers, else a
// process this program starts in its own session.
enum class AgentBackend { Automatic, ServiceManager, Spawner };
// Test seam: the tests force one back-end.
void AgentSetBackend(AgentBackend backend);
bool AgentUsesServiceManager();
// The program AgentInstall copies and AgentIsInstalled compares with; null: this program.
void AgentSetProgramSource(const char* path);

// The waits of the start and the stop.
struct AgentTimeouts {
    int startMs = 30000;  // until the engine pipe answers
    int stopMs = 15000;   // until the agent process has gone
    int pollMs = 100;
};
// Test seam: the tests shorten the waits and put them back.
void AgentSetTimeouts(const AgentTimeouts& timeouts);
const AgentTimeouts& AgentGetTimeouts();

// The spawned agent's process id ("%d"), 0600, in the Shared folder.
bool AgentPidFilePath(LStringShortTemplate<char>& out);
// True when a process of this user runs the agent program (also one replaced on disk
// since it started).
bool AgentIsRunning();
// Starts the agent: the service manager's start of the unit, or the agent program with
// "-service" in its own session. True when the start was accepted.
bool AgentLoad();
// Progress-task work: starts the agent and waits until the engine pipe answers.
// 0 started, 1 stopped by the monitor, 2 failed (AgentLastFailure says why).
int AgentStart(LTaskMonitor& monitor);
// Progress-task work: stops the agent and waits until its process has gone.
// 0 stopped, 1 stopped by the monitor, 2 failed.
int AgentStop(LTaskMonitor& monitor);
// Stops an agent of another version without a progress window (bounded wait).
bool AgentRemove();
// Why the last load, start or stop failed (Japanese, for the message box); "" when none.
const char* AgentLastFailure();
