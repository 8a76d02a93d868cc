#pragma once
// The background engine as a per-user agent: a copy of the program named "OrvantaAgent"
// in the agent folder, and an agent file named after the agent label that runs it with
// "-service". Where the user's service manager answers, the file is a user unit the
// application starts and stops; elsewhere a desktop entry kept out of the session's
// start. Installing starts nothing. Main thread.
#include "framework/core/LStringShortTemplate.h"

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
// Copies this program to the agent program and writes the agent file (0644); the
// service manager is told to read its units again. False when a step failed.
bool AgentInstall();
