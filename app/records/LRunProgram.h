#pragma once
// Starts a sibling program by its name with an argument vector, never through a shell.
// Where a name is found is one replaceable lookup, so tests can point it at a stand-in.
// Any thread; the lookup is set once, before use.
class LTaskMonitor;

// Writes the path of the named program into out (260 bytes); false when there is none.
using LProgramLookup = bool (*)(char* out, const char* name, void* context);

// Test seam: the tests point the program names at their own helpers.
// Replaces the lookup (null restores the default: the program's name on PATH).
void RunProgramSetLookup(LProgramLookup lookup, void* context);
// The path of the named program through the current lookup.
bool RunProgramFind(char* out, const char* name);

// Says "%sを実行します" on status line 0 and starts the named program with args (null-
// terminated, the program's own name not included); it runs on alone. 0 started, 1 stop
// requested before starting, 2 not found or not started (said through the monitor).
int LRunNamedProgram(LTaskMonitor& monitor, const char* name, const char* const args[]);
