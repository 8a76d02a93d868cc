#pragma once
// What the main window does with a command line: its own launch arguments once it is
// ready, a second instance's, or launch properties kept from an open event. Main thread.
#include <string>
#include <vector>

#include "app/shell/AppleEvents.h"

class LCommandLineTarget : public LAppleEventTarget {
public:
    // At most 128 arguments; the first is treated as the program path.
    virtual void HandleCommandLine(const char* const* args, int count) = 0;
};

// A second instance with nothing but its program path raises the main window; every
// command line (at most 128 arguments) then goes to HandleCommandLine.
void HandleArguments(LCommandLineTarget& target, int count, const char* const* args);
// Splits the text (blanks separate, double quotes group, a backslash keeps a blank) and
// hands the arguments over as they are, without a program path in front; nothing for
// a text without any.
void HandleArgumentText(LCommandLineTarget& target, const char* text);
// The window is ready: a pending launch text wins (and is emptied), else the process's
// own arguments, each cut at 259 bytes.
void ProcessLaunchArguments(LCommandLineTarget& target, std::string& pendingText, int count, const char* const* args);
// The arguments of a launch text.
std::vector<std::string> SplitLaunchText(const char* text);
// Installs target as the receiver of second instances' command lines (null removes it).
void LaunchHandoffSetTarget(LCommandLineTarget* target);
