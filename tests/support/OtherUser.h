#pragma once
// Another local user, as tests that run as root play one: a uid with no name that the
// test becomes in a child process, and a folder any user may write, as /tmp is.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/TempDir.h"

namespace testsupport {

constexpr uid_t kOtherUserId = 4242;

// Writes bytes into the file at path in place (opened, emptied, written) as the other
// user; true when that user could.
inline bool WriteAsOtherUser(const std::string& path, const std::string& bytes) {
    pid_t child = fork();
    if (child == 0) {
        if (setresgid(kOtherUserId, kOtherUserId, kOtherUserId) != 0 ||
            setresuid(kOtherUserId, kOtherUserId, kOtherUserId) != 0)
            _exit(2);
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        _exit(written && close(fd) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
