/*
 * Gives each test a folder of its own and, through ScopedUserHome, a home inside it, along with
 * small helpers that write and read files. The environment is changed for the whole process, so
 * homes that overlap must be destroyed in reverse order for the right values to come back.
 */
#include "support/TempDir.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    // Zero lets the walk go on, so one entry that cannot be removed does not keep the rest.
    return 0;
}
const char* const kHomeVars[4] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
}  // namespace

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/orvanta-test-XXXXXX";
    // mkdtemp replaces the X characters within templ's own buffer. On failure the path stays
    // empty, and the destructor then removes nothing.
    char* made = mkdtemp(templ.data());
    m_path = made ? made : "";
}

TempDir::~TempDir() {
    if (!m_path.empty()) {
        // Make everything writable first so read-only fixtures can be removed too.
        nftw(m_path.c_str(), [](const char* p, const struct stat* s, int, struct FTW*) {
            // Only folders need this: removing an entry takes write permission on its folder, not
            // on the file.
            if (S_ISDIR(s->st_mode)) chmod(p, 0700);
            return 0;
        }, 32, FTW_PHYS);
        // FTW_DEPTH visits contents before their folder, which must be empty to be removed.
        // FTW_PHYS keeps symbolic links unfollowed, so only the link goes, not its target.
        nftw(m_path.c_str(), RemoveEntry, 32, FTW_DEPTH | FTW_PHYS);
    }
}

ScopedUserHome::ScopedUserHome() {
    const std::string values[4] = {m_dir.Path(), m_dir.Path() + "/.local/share", m_dir.Path() + "/.config",
                                   m_dir.Path() + "/.cache"};
    for (int i = 0; i < 4; i++) {
        const char* old = getenv(kHomeVars[i]);
        // Unset and empty are kept apart, so the destructor can unset a variable that did not
        // exist before.
        m_had[i] = old != nullptr;
        if (old) m_saved[i] = old;
        setenv(kHomeVars[i], values[i].c_str(), 1);
    }
}

ScopedUserHome::~ScopedUserHome() {
    for (int i = 0; i < 4; i++) {
        if (m_had[i]) setenv(kHomeVars[i], m_saved[i].c_str(), 1);
        else unsetenv(kHomeVars[i]);
    }
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteSparseFile(const std::string& path, unsigned long long bytes, const std::string& head) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // bytes is the whole length, head included: a 4-byte head and a length of 100 leave a hole of
    // 96 bytes.
    bool ok = fd >= 0 && write(fd, head.data(), head.size()) == ssize_t(head.size()) &&
              ftruncate(fd, off_t(bytes)) == 0;
    if (fd >= 0) close(fd);
    return ok;
}

}  // namespace testsupport
