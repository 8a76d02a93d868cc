#pragma once
// The faces that open windows (the windowed application and the crash dialog) run in
// the desktop program beside this one: the background service must never load the
// window libraries, so this process becomes that program, same process and arguments.
// Main thread.

constexpr char kDesktopProgramName[] = "orvanta-desktop";

// The desktop program's path: beside this program, else in <prefix>/lib/orvanta.
bool DesktopProgramPath(char* out260);
// The entry program (`orvanta`) seen from the desktop program: beside it, else
// <prefix>/bin/orvanta for one in <prefix>/lib/orvanta. The background agent is a copy
// of it: the desktop program cannot serve "-service".
bool EntryProgramPath(char* out260);
// Replaces the process with the desktop program; returns only on failure (1).
int RunWindowedApplication(int count, char** args);
int RunCrashHandlerFace();
