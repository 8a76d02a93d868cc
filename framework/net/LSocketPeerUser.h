#pragma once
// Which local user a TCP connection comes from when its other end is on this machine.
// Every local user reaches a server from the same loopback address (or from the
// machine's own address, when a browser follows a link to it), so the address alone
// cannot tell one user's connections from another's; the kernel can, since it keeps
// the peer socket's owner (what `ss -e` shows as uid). It is asked through the socket
// diagnostics interface (NETLINK_SOCK_DIAG, the socket looked up by the connection's
// four ends), which answers any user, else through the thread's /proc/net/tcp and tcp6
// tables. Any thread.
#include <sys/socket.h>

#include <cstdint>

// No user: the peer is not on this machine, or the kernel did not say whose it is.
constexpr uint32_t kSocketNoUser = 0xFFFFFFFFu;

// Whether the address is a loopback one: 127.0.0.0/8, ::1, or ::ffff:127.x.
bool LSocketIsLoopback(const struct sockaddr_storage& address);

// Whether the peer of the accepted socket (its address as accept gave it) is on this
// machine: a loopback address, or the connection's own address (no other machine can
// open a connection from it). When it is, user gets the uid owning the peer socket, or
// kSocketNoUser when that could not be learnt (the peer closed meanwhile, or neither
// interface answered).
bool LSocketLocalPeerUser(int fd, const struct sockaddr_storage& peer, uint32_t* user);

// The two ways of asking, for a connection given by its own address and its peer's:
// false when the kernel did not name the peer socket's owner.
bool LSocketPeerUserByDiag(const struct sockaddr_storage& local, const struct sockaddr_storage& peer,
                           uint32_t* user);
bool LSocketPeerUserByProcTable(const struct sockaddr_storage& local, const struct sockaddr_storage& peer,
                                uint32_t* user);
