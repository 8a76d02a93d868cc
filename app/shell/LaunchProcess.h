#pragma once
// Starts a program with one argument and does not wait for it. Any thread.

// argv is {path, argument}; true once the child exists. A child that cannot run the
// program ends at once (it never runs the caller's code).
bool LaunchProcess(const char* path, const char* argument);
