#pragma once
// Other users and other machines for the network tests, made on this machine: a child
// process running as another uid (only root may take one), and a network namespace of
// the test's own whose loopback device also answers for 10.9.0.0/24, so clients can
// connect from addresses that are not loopback ones. Tests talk to nothing else.
#include <sys/types.h>

#include <cstdint>
#include <functional>

namespace testsupport {

// The uid the child takes: nobody's, or the one below when that is this process's.
uint32_t OtherUser();

// Whether this process may run a child as another user.
bool CanTakeOtherUser();
// Runs body in a child process, as OtherUser() when asOther is set (root only; without
// root the child keeps this user, and the caller names it otherwise); the child ends
// with body's result. The pid, -1 when no child could be made.
pid_t RunInChild(bool asOther, const std::function<int()>& body);
// Waits for the child; its exit status, -1 when it did not exit normally.
int WaitForChild(pid_t pid);

// The calling thread (and every thread it starts from now on) in a new network
// namespace while the object lives: lo up, with 127.0.0.0/8 and 10.9.0.0/24 on it.
// Entered() is false when the system allows none (no CAP_SYS_ADMIN): the test says so
// and skips.
class ScopedNetNamespace {
public:
    ScopedNetNamespace();
    ~ScopedNetNamespace();
    ScopedNetNamespace(const ScopedNetNamespace&) = delete;
    ScopedNetNamespace& operator=(const ScopedNetNamespace&) = delete;
    bool Entered() const { return m_entered; }
    // 10.9.0.n in host order.
    static uint32_t Address(int n) { return 0x0A090000u | uint32_t(n); }

private:
    int m_previous = -1;
    bool m_entered = false;
};

}  // namespace testsupport
