#pragma once
// Running a tool with administrator rights. This system offers no prompt-and-elevate
// service the program can rely on, so every request answers "failed" and callers take
// their non-privileged path; nothing is ever reported as done that was not.

enum { kAuthorizationDone = 0, kAuthorizationCanceled = 1, kAuthorizationFailed = 2 };

// Result as LAuthorizationExecute.
int LRunAsAdministrator(void* unused, const char* commandLine, bool copyOutput);
// 0 done, 1 cancelled by the user, 2 failed; status receives the tool's exit status
// (-1 when it did not run).
int LAuthorizationExecute(void* authorization, void* unused, const char* tool, const char* const* arguments,
                          bool copyOutput, const char* prompt, int& status);
