#pragma once
// Calls the shell makes into work that the window folders provide (the related-programs
// installation, the crash report's question and upload) or that a test replaces. The
// desktop program installs the windowed ones before the face that needs them runs; a
// process without them (a test) gets defaults that say so and answer false: none
// pretends work was done. Main thread.
#include <ctime>

struct ShellSeams {
    // The related-programs installation for the mask; true when it ran.
    bool (*runRelatedProgramsInstall)(unsigned mask);
    // The creation time of the program's newest crash report; false when there is none.
    bool (*findNewestCrashReport)(time_t* created);
    // Sends the crash report; fresh tells whether one appeared for this crash.
    bool (*uploadCrashReport)(bool fresh);
    // Unpacks a component archive into the components folder, keeping the archive.
    bool (*installComponentArchive)(const char* archive, const char* componentsFolder);
    // The crash dialog's question; true for its first button.
    bool (*askYesNo)(const char* heading, const char* detail, const char* first, const char* second);
    // Sleeps ms milliseconds (the crash handler's waits).
    void (*sleepMs)(unsigned ms);
    // The clock of the crash handler and the run-time bookkeeping.
    time_t (*now)();
};

ShellSeams& ShellSeamsCurrent();
// Test seam: the tests put the shell's defaults back.
// Puts every default back.
void ShellSeamsReset();
