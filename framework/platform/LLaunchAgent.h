#pragma once
// Starting the program when the user logs in. Where the user's service manager answers
// (`systemctl --user`), a user unit named after the bundle identifier is written and
// enabled; elsewhere a desktop autostart entry is written, which the session starts at
// log-in. Main thread.

#include "framework/core/LStringLongTemplate.h"

// Writes the agent file for this program into path, making folder (0700) when missing.
bool LLaunchAgentWrite(const char* folder, const char* path);
// Deletes Settings/DisableLaunchAtLogin, writes the agent and enables it; true when enabled.
bool LLaunchAgentInstall();
// False when there is no agent file; an agent the service manager does not know is
// removed (and false returned); else whether the file is current.
bool LLaunchAgentCheck();
// True when the file starts this program at log-in, exactly as LLaunchAgentWrite does.
bool LLaunchAgentIsCurrent(const char* path);
// Disables and deletes the agent and stores Settings/DisableLaunchAtLogin = "1"; false
// when the file cannot be removed.
bool LLaunchAgentRemove();

// The preference (section "Settings") that tells the start-up to remove an agent left
// behind: an install deletes it, a removal sets it.
constexpr const char* kDisableLaunchAtLoginKey = "DisableLaunchAtLogin";

// True when `systemctl --user` reaches the user's service manager.
bool LSystemdUserAvailable();

// The folder agent files of a backend live in (260 bytes): the user units of systemd,
// else the desktop autostart folder.
bool LLaunchAgentFolder(bool systemd, char* folder);
// The text of an agent file that runs program (with argument when not null). atLogin:
// started at log-in; otherwise only when asked for, never restarted by the manager.
bool LLaunchAgentFileText(bool systemd, const char* program, const char* argument, bool atLogin, LLongString& text);
// Makes folder and its missing parents with owner-only access.
bool LLaunchAgentMakeFolders(const char* folder);
// Runs `systemctl --user a [b]`; its exit status, -1 when it could not run.
int LSystemctlUser(const char* a, const char* b = nullptr);
