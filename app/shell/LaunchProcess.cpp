/*
 * Spawns a program from the path as given, without a PATH search, passing on the caller's
 * environment.
 */
#include "app/shell/LaunchProcess.h"

#include <spawn.h>

extern char** environ;

bool LaunchProcess(const char* path, const char* argument) {
    if (!path || !path[0]) return false;
    char* const argv[] = {const_cast<char*>(path), const_cast<char*>(argument ? argument : ""), nullptr};
    pid_t pid;
    return posix_spawn(&pid, path, nullptr, nullptr, argv, environ) == 0;
}
