/*
 * Answers questions about the process and its host from the kernel, the group database and the
 * environment. The calls stand alone, except that the admin test begins with the root test, and
 * only the system version is kept between calls.
 */
#include "framework/core/LSystem.h"

#include <grp.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "framework/core/LFrameworkInit.h"
#include "framework/core/LUtf.h"
#include "framework/core/LStringShortTemplate.h"

const char* LBundleGetIdentifier() { return kBundleIdentifier; }

bool LProgramGetOwnPath(char* out) {
    // readlink writes no NUL, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", out, kShortTextSize - 1);
    if (n > 0) {
        out[n] = 0;
        return true;
    }
    const char* first = LArgsGetCount() > 0 ? LArgsGetVector()[0] : nullptr;
    snprintf(out, kShortTextSize, "%s", first ? first : "");
    return out[0] != 0;
}

bool LUserIsRoot() { return geteuid() == 0; }

bool LUserIsAdmin() {
    if (LUserIsRoot()) return true;
    long max = sysconf(_SC_NGROUPS_MAX);
    if (max < 0) max = 65536;
    // One extra entry, because getgroups may add the effective group to the supplementary ones.
    size_t room = static_cast<size_t>(max) + 1;
    gid_t* groups = new gid_t[room];
    int count = getgroups(static_cast<int>(room), groups);
    bool admin = false;
    // A failed getgroups gives -1, so the loop is skipped and the answer is false.
    for (int i = 0; i < count && !admin; i++) {
        struct group entry;
        struct group* found = nullptr;
        char buffer[4096];
        if (getgrgid_r(groups[i], &entry, buffer, sizeof buffer, &found) != 0 || !found) continue;
        admin = strcmp(found->gr_name, "admin") == 0 || strcmp(found->gr_name, "sudo") == 0 ||
                strcmp(found->gr_name, "wheel") == 0;
    }
    delete[] groups;
    return admin;
}

void LSystemGetOSVersion(int& major, int& minor, int& patch) {
    static int version[3];
    static std::once_flag once;
    // Threads arriving during the first call wait for it. A release text "1.2.3-x" gives 1, 2 and
    // 3; if uname fails, the zeros stay for good.
    std::call_once(once, [] {
        struct utsname name;
        if (uname(&name) == 0) sscanf(name.release, "%d.%d.%d", &version[0], &version[1], &version[2]);
    });
    major = version[0];
    minor = version[1];
    patch = version[2];
}

void StartupLoginName(char* out) {
    const char* name = getenv("LOGNAME");
    // An empty LOGNAME counts as missing.
    if (!name || !name[0]) name = getenv("USER");
    LTextCopyUtf8(out, name ? name : "", 260);
}
