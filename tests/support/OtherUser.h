#pragma once
// Another local user's hand on files, as tests that run as root play it: a write made
// as OtherUser() in a child process, and a folder any user may write, as /tmp is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/LocalUsers.h"
#include "support/TempDir.h"

namespace testsupport {

// Writes bytes into the file at path in place (opened, emptied, written) as the other
// user (OtherUser()); true when that user could.
inline bool WriteAsOtherUser(const std::string& path, const std::string& bytes) {
    pid_t child = RunInChild(true, [&] {
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        return written && close(fd) == 0 ? 0 : 1;
    });
    return child > 0 && WaitForChild(child) == 0;
}

// A folder every local user may write (sticky, as /tmp is), removed with the test.
struct OpenToAllFolder {
    OpenToAllFolder() { chmod(dir.Path().c_str(), 01777); }
    std::string Sub(const std::string& name) const { return dir.Sub(name); }
    TempDir dir;
};

// A second name of the file at path in the other user's reach (in folder), the file
// handed to that user (readable and writable by everyone).
inline bool GiveSecondName(const std::string& path, const std::string& other) {
    return link(path.c_str(), other.c_str()) == 0 && chmod(other.c_str(), 0666) == 0;
}

}  // namespace testsupport
