#pragma once
// What may lie at a name the program reads instead of the file it expects: a pipe with
// no writer, a sparse 2 GiB file starting with the expected bytes, a symbolic link to a
// file outside holding them, a hard link to a file kept elsewhere (a record) and a folder,
// beside the file itself. A test plants each in turn and checks that the program shows
// only the file itself, answers at once and changes neither the file outside nor the one
// kept elsewhere.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/TempDir.h"

namespace testsupport {

struct PlantedKind {
    const char* what;
    bool sound;  // the file the name is for, which the program takes
    // A regular file: the file itself, or the record under a second name, which a reader
    // of a file the user hands over takes for what it holds.
    bool regular;
    // Puts the kind at path: sound the bytes of the file the name is for, outside a file
    // beyond the data folder that holds them, kept a file kept elsewhere.
    bool (*make)(const std::string& path, const std::string& sound, const std::string& outside, const std::string& kept);
};

inline const PlantedKind kPlantedKinds[] = {
    {"the file itself", true, true,
     [](const std::string& p, const std::string& s, const std::string&, const std::string&) { return WriteFile(p, s); }},
    {"a pipe", false, false,
     [](const std::string& p, const std::string&, const std::string&, const std::string&) {
         return mkfifo(p.c_str(), 0600) == 0;
     }},
    {"a sparse 2 GiB file", false, false,
     [](const std::string& p, const std::string& s, const std::string&, const std::string&) {
         return WriteSparseFile(p, 2ull << 30, s);
     }},
    {"a symbolic link to the file outside", false, false,
     [](const std::string& p, const std::string&, const std::string& o, const std::string&) {
         return symlink(o.c_str(), p.c_str()) == 0;
     }},
    {"a hard link to a record", false, true,
     [](const std::string& p, const std::string&, const std::string&, const std::string& k) {
         return link(k.c_str(), p.c_str()) == 0;
     }},
    {"a folder", false, false,
     [](const std::string& p, const std::string&, const std::string&, const std::string&) {
         return mkdir(p.c_str(), 0700) == 0;
     }},
};

// Runs use in a child process that an alarm ends after stuckSeconds: whether it ended by
// itself, with status 0. The bound tells a wait without end from a loaded machine, and
// measures nothing.
inline bool EndsInAChild(const std::function<void()>& use, unsigned stuckSeconds = 60) {
    pid_t child = fork();
    if (child == 0) {
        alarm(stuckSeconds);
        use();
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
