/*
 * Finds the build tree by walking up from the running executable, then the source tree from the
 * environment or that build tree's CMake cache. BuildDir and the cached source path are worked out
 * once per process, while the environment variable is read at each SourceDir call and wins when it
 * is not empty. When a tree cannot be found, the process aborts with a message, so callers get no
 * empty path.
 */
#include "support/SourceDir.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <set>

namespace testsupport {

namespace {

bool IsFile(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string FindBuildDir() {
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) return "";
    std::string dir(self, static_cast<size_t>(length));
    // Each round cuts the last path component: /b/tests/run is looked up in /b/tests, then in /b.
    // The root folder itself is not tried.
    while (true) {
        size_t slash = dir.rfind('/');
        if (slash == std::string::npos || slash == 0) return "";
        dir.resize(slash);
        if (IsFile(dir + "/CMakeCache.txt")) return dir;
    }
}

// CMAKE_HOME_DIRECTORY:INTERNAL=<the source tree the build tree was configured from>
std::string SourceDirOfBuild() {
    std::ifstream cache(BuildDir() + "/CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    // The key must start the line; what follows it is the path, taken as it stands.
    for (std::string line; std::getline(cache, line);)
        if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
    return "";
}

// Paths handed out stay where they are (callers keep the pointers for exec calls), one
// copy of each.
const char* Keep(std::string path) {
    static std::mutex lock;
    static std::set<std::string> kept;
    std::lock_guard<std::mutex> hold(lock);
    // Set nodes do not move when others are inserted, so earlier pointers stay valid. An equal
    // path yields the pointer already handed out.
    return kept.insert(std::move(path)).first->c_str();
}

}  // namespace

const std::string& BuildDir() {
    static const std::string dir = [] {
        std::string found = FindBuildDir();
        if (found.empty()) {
            fprintf(stderr, "This test program lies in no build tree (no CMakeCache.txt above it): "
                            "the programs and files it needs cannot be found.\n");
            abort();
        }
        return found;
    }();
    return dir;
}

std::string SourceDir() {
    const char* set = getenv("ORVANTA_SOURCE_DIR");
    if (set && *set) return set;
    static const std::string configured = SourceDirOfBuild();
    if (configured.empty()) {
        fprintf(stderr, "ORVANTA_SOURCE_DIR is unset and %s/CMakeCache.txt names no source tree.\n",
                BuildDir().c_str());
        abort();
    }
    return configured;
}

const char* BuiltPath(const char* relative) { return Keep(BuildDir() + "/" + relative); }

const char* SourcePath(const char* relative) { return Keep(SourceDir() + "/" + relative); }

}  // namespace testsupport
