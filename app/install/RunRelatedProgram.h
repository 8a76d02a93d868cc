#pragma once
// Starting the maker's other programs from the commands that hand work to them, and the
// general starter underneath. A companion is installed as a desktop entry: its Exec
// program and arguments start it, its "X-Solquen-Identifier" names it, and waiting for
// it to quit watches that program's process. Any other command runs as an argument
// vector, never through a shell. Every wait goes through the caller's task monitor
// (0 ready, 1 stopped, 2 failed). Thread of the calling progress task.
#include "app/install/RelatedPrograms.h"
#include "framework/core/LStringLongTemplate.h"

#include <string>

class LTaskMonitor;

constexpr unsigned kRunCommandWaitMs = 7200000;

struct RunCommand {
    LLongString command;
    bool wait = false;
};

// Marks the program as installed in its own preferences and starts it, waiting until
// it quits when the request asks. 2 when it is not installed.
int RunRelatedProgram(LTaskMonitor& monitor, const RelatedProgramRequest& request);
int RunProgramAndWait(LTaskMonitor& monitor, const RunCommand& command);
// The identifier a desktop entry's main group carries; empty when there is none or the
// file cannot be read.
std::string DesktopEntryIdentifier(const char* path);

// The install a missing program needs before it can run: the desktop program sets
// InstallRelatedProgram (the download and install) as it starts. Without an installer
// (the background engine, which never installs) a program that is not installed cannot
// be started (2). Null restores that.
using RelatedProgramInstaller = int (*)(LTaskMonitor& monitor, const RelatedProgramRequest& request);
void RunRelatedSetInstaller(RelatedProgramInstaller installer);
int RunRelatedInstall(LTaskMonitor& monitor, const RelatedProgramRequest& request);

// The work of the run task: install when missing, then run. 0, 1 or 2.
int RunOrInstallRelatedProgram(LTaskMonitor& monitor, const RelatedProgramRequest& request);
