#pragma once
// The per-user run-lock file "_orvanta_rl_<user>" in the Caches folder: open while the
// windowed program runs, closed and deleted when the process ends. One process-wide
// object lives in the framework's statics. Main thread.
#include "framework/core/LStringShortTemplate.h"

class LRunLockFile {
public:
    // Makes the path (user from LOGNAME, else USER, else empty); opens nothing.
    LRunLockFile();
    // Closes and deletes the file when it was opened.
    ~LRunLockFile() { CloseAndDelete(); }
    LRunLockFile(const LRunLockFile&) = delete;
    LRunLockFile& operator=(const LRunLockFile&) = delete;

    // Creates (or opens) the file; false when it cannot be opened.
    bool Open();
    bool IsOpen() const { return fd >= 0; }
    void CloseAndDelete();

    LStringShortTemplate<char> path;
    int fd = -1;
};
