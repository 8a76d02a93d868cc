#pragma once
// Whether the user's desktop session is ending (a log-out, restart or shut-down) as
// opposed to a plain request to end the program (kill, a service manager, Ctrl-C).
// On Linux the session manager (systemd-logind) marks a session that is logging out as
// "closing" in its state file; a desktop without logind never reports an end. Any thread.

// True while the session named by XDG_SESSION_ID is closing.
bool LSessionIsEnding();
// Test seam: the tests point the state folder (normally /run/systemd/sessions) at one
// of their own; nullptr restores it.
void LSessionStateSetFolder(const char* folder);
