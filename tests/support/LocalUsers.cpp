/*
 * Runs test code under another uid in a forked child, and gives the calling thread a network
 * namespace with a working loopback. The child's result travels back as its exit status, which
 * WaitForChild reads from the pid that RunInChild returned. The namespace object holds a
 * descriptor of the old namespace from construction to destruction, and must be destroyed on the
 * thread that built it, because setns moves only the caller.
 */
#include "support/LocalUsers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

uint32_t OtherUser() { return geteuid() == 65534 ? 65533 : 65534; }

bool CanTakeOtherUser() { return geteuid() == 0; }

pid_t RunInChild(bool asOther, const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (asOther) {
        uid_t other = OtherUser();
        gid_t group = other;
        // The uid goes last: once it is dropped, the process may no longer change its groups.
        // Real, effective and saved ids are all set, so the child cannot switch back.
        if (setgroups(1, &group) != 0 || setresgid(group, group, group) != 0 || setresuid(other, other, other) != 0)
            _exit(125);
    }
    // _exit skips the exit handlers and stdio buffers inherited from the parent. Only the low 8
    // bits of the result reach the parent.
    _exit(body());
}

int WaitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

bool SetUp(int fd, const char* name, uint32_t address, uint32_t mask) {
    struct ifreq request = {};
    strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    auto* in = reinterpret_cast<struct sockaddr_in*>(&request.ifr_addr);
    in->sin_family = AF_INET;
    in->sin_addr.s_addr = htonl(address);
    if (ioctl(fd, SIOCSIFADDR, &request) != 0) return false;
    in = reinterpret_cast<struct sockaddr_in*>(&request.ifr_netmask);
    in->sin_family = AF_INET;
    in->sin_addr.s_addr = htonl(mask);
    if (ioctl(fd, SIOCSIFNETMASK, &request) != 0) return false;
    // The flags share a union with the address and netmask in ifreq, so they are read afresh
    // before IFF_UP is added.
    if (ioctl(fd, SIOCGIFFLAGS, &request) != 0) return false;
    request.ifr_flags |= IFF_UP;
    return ioctl(fd, SIOCSIFFLAGS, &request) == 0;
}

}  // namespace

ScopedNetNamespace::ScopedNetNamespace() {
    m_previous = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_previous < 0 || unshare(CLONE_NEWNET) != 0) return;
    m_entered = true;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // On a loopback device the whole prefix of an address is local: 10.9.0.0/24 answers.
    bool ready = fd >= 0 && SetUp(fd, "lo", 0x7F000001u, 0xFF000000u) && SetUp(fd, "lo:9", Address(1), 0xFFFFFF00u);
    if (fd >= 0) close(fd);
    if (!ready) {
        setns(m_previous, CLONE_NEWNET);
        m_entered = false;
    }
}

ScopedNetNamespace::~ScopedNetNamespace() {
    if (m_entered) setns(m_previous, CLONE_NEWNET);
    if (m_previous >= 0) close(m_previous);
}

}  // namespace testsupport
